// The global service that maps the identity of an object in a serialized file (file index,
// path ID) to an instance ID and back, owns the open files, loads objects on demand by
// instance ID, loads files on the loading thread and hands what it loaded to the main thread
// in time slices.
#pragma once

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class AwakeAfterLoadQueue;
class Object;

// Maps (file index, path ID) to instance IDs. Instance IDs handed out here are positive and
// even. During a scene load a block of IDs may be reserved for one file: its IDs are
// start + 2 × path ID and nothing is stored for them.
class Remapper
{
public:
    bool InstanceIDToSerializedIdentifier(int instanceID, int& fileIndex, int& pathID) const;
    int GetOrCreateInstanceID(int fileIndex, int pathID);
    // Binds an identity to an ID chosen elsewhere (objects made by the content tools).
    void SetupRemapping(int fileIndex, int pathID, int instanceID);
    void RemoveInstanceID(int instanceID);
    void RemoveFile(int fileIndex, std::vector<int>* removed);
    void CollectLiveInstanceIDs(int fileIndex, std::set<int>& out) const;
    bool IsInReservedBlock(int instanceID) const
    {
        return m_Reserved.fileIndex != -1 && instanceID >= m_Reserved.start && instanceID <= m_Reserved.end;
    }

    int m_HighestID = 0;
    struct ReservedBlock
    {
        int start = 0;
        int end = 0;
        int fileIndex = -1;
    } m_Reserved;

private:
    // The two maps' nodes come from the general allocator of the standard containers, not from
    // a fixed-size "Remapper pool": the containers are this system's own choice, and nothing
    // depends on where a node lives.
    std::map<std::pair<int, int>, int> m_SerializedToInstanceID;
    std::unordered_map<int, std::pair<int, int>> m_InstanceIDToSerialized;
};

// Progress of a load, filled by the preload manager.
struct LoadProgress
{
    float* output = nullptr;
    float weight = 1.0f;
    int totalCount = 0;
    int doneCount = 0;
    void Add(int n);
};

class PersistentManager
{
public:
    virtual ~PersistentManager();
    virtual int RegisterFileIdentifierPath(const FileIdentifier& identifier, bool create);
    virtual int RegisterPathName(const std::string& path, bool create) = 0;
    virtual std::string FileIndexToPathName(int fileIndex) = 0;
    virtual FileIdentifier FileIndexToFileIdentifier(int fileIndex);

    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }

    // Registry and files.
    SerializedFile* GetStream(int fileIndex);
    SerializedFile* GetSerializedFile(const std::string& path);
    bool IsStreamLoaded(const std::string& path);
    bool LoadSerializedFile(const std::string& path, unsigned char** blocks, size_t startOffset, size_t length);
    bool IsPathLoaded(const std::string& path);
    void UnloadStream(const std::string& path);
    void UnloadNonDirtySerializedFiles();
    void SetPathRemap(const std::string& path, const std::string& actualPath);

    // Identities.
    int GetInstanceIDFromPathAndLocalID(const std::string& path, int pathID);
    int GetSerializedClassID(const std::string& path, int pathID);
    int SerializedIdentifierToInstanceID(int fileID, int pathID);
    void InstanceIDToSerializedIdentifier(int instanceID, int& fileID, int& pathID);
    // The path of the file an object belongs to; empty for an object of no file.
    std::string InstanceIDToPathName(int instanceID);
    void MakeObjectUnpersistent(int instanceID, bool destroyInFile);
    // Gives a live object an identity in a file (the content tools, before they write it).
    void MakeObjectPersistent(int instanceID, const std::string& path, int pathID);
    bool ForgetFileInstanceIDs(const std::string& path);
    void CollectLiveInstanceIDsOfFile(const std::string& path, std::set<int>& out);
    bool IsObjectAvailable(int instanceID);
    void AfterGlobalManagersLoaded();
    // The file whose objects are being read or written, innermost on top.
    void PushActiveFile(int fileIndex) { m_ActiveFiles.push_back(fileIndex); }
    void PopActiveFile() { m_ActiveFiles.pop_back(); }
    // File indices of a file's references, by local file ID (0 is the file itself).
    std::vector<int> GetLocalFileIndices(int fileIndex);
    Remapper& GetRemapper() { return m_Remapper; }

    // Loading.
    Object* LoadObjectFromDisk(int instanceID);
    bool ReloadFromDisk(Object* object);
    Object* LoadObjectOnLoadingThread(int instanceID);
    // Answers true on failure and false on success.
    bool LoadFileObjectsOnLoadingThread(const std::string& path, const int* pathIDs, std::vector<int>& instanceIDs, int count,
                                        bool sceneMode, LoadProgress* progress);
    void LoadObjectsOnLoadingThread(const int* instanceIDs, int count, LoadProgress* progress);

    bool HasThreadLoadedObjects();
    // Whether a main-thread integration pass can take objects now: some wait and the loading
    // thread allows their integration.
    bool CanIntegrateThreadLoadedObjects();
    void PrepareAllThreadLoadedObjects();
    void IntegrateThreadLoadedObjects(double budgetSeconds);
    void IntegrateAllThreadLoadedObjects();
    Object* ActivateThreadLoadedObject(int instanceID);
    void AwakeQueueAsThreadLoaded(AwakeAfterLoadQueue& queue);
    // Moves every thread-loaded object into the queue, neither registered nor awakened: the
    // caller integrates them (a level load).
    void TakeThreadLoadedObjects(AwakeAfterLoadQueue& queue);

protected:
    PersistentManager();
    // Called when a path is registered: a stream slot and two empty maps.
    void AddStreamSlot();

    Mutex m_MainLock;

private:
    struct StreamSlot
    {
        std::unique_ptr<SerializedFile> file;
        int highestID = 0;
    };
    struct ThreadLoadedEntry
    {
        int instanceID = 0;
        Object* object = nullptr;
        bool completed = false;
    };

    void RegisterExternalReferences(int fileIndex);
    void CloseStream(int fileIndex);
    std::string ResolvePath(const std::string& path);
    int CurrentFile() const { return m_ActiveFiles.empty() ? -1 : m_ActiveFiles.back(); }
    // Reads one object on the loading thread into a thread-loaded entry; the main lock is held.
    Object* ReadObjectThreaded(SerializedFile& file, int pathID, int instanceID, bool persistent);
    // Takes an entry off the list (integration lock held), releases the integration lock,
    // registers the object and awakens it with mode 3.
    Object* ActivateEntry(std::list<ThreadLoadedEntry>::iterator entry);
    // Wakes PrepareAllThreadLoadedObjects after the list was emptied.
    void NotifyDrained();

    std::vector<StreamSlot> m_Streams;
    std::vector<std::map<int, int>> m_LocalToGlobal;
    std::vector<std::map<int, int>> m_GlobalToLocal;
    Remapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap; // lower-cased path, actual path
    size_t m_MaximumCachedBlocks = 2;
    std::vector<int> m_ActiveFiles;
    std::set<std::string> m_LoadedPaths; // lower-cased, as the registry compares paths

    Mutex m_IntegrationLock;
    Mutex m_LoadedPathsLock;
    std::atomic<bool> m_AllowIntegration{false};
    // Wakes the loading thread's wait for the integration of its objects as soon as the list
    // is emptied (it would otherwise sleep out its step).
    std::mutex m_DrainedMutex;
    std::condition_variable m_Drained;
    // As the Remapper's, these nodes come from the general allocator rather than from the
    // "Remapper pool" and "RemapperMap pool" of fixed-size nodes.
    std::list<ThreadLoadedEntry> m_ThreadLoaded;
    std::unordered_map<int, std::list<ThreadLoadedEntry>::iterator> m_ThreadLoadedMap;
    std::set<int> m_InBatch;
};

// Names files by path; paths are compared with ASCII upper case folded to lower case.
class PathNamePersistentManager final : public PersistentManager
{
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;
    int RegisterPathName(const std::string& path, bool create) override;
    std::string FileIndexToPathName(int fileIndex) override;

private:
    std::unordered_map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_Paths;
};

PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
void DestroyPersistentManager();

// Nanoseconds for a count of the monotonic clock's ticks.
uint64_t GetTickNanoseconds(uint64_t ticks);
