/*
 * Maps objects in serialized files to instance IDs and back, opens those files on demand, and
 * loads objects from them. The main thread can read an object directly, or a loading thread reads
 * objects into a pending list from which they are later activated, one by one or all together.
 * m_MainLock guards files and identities, m_IntegrationLock the pending list; where both are
 * needed, m_MainLock is taken first. While an object is read, its file is pushed as the active
 * one, because file references stored in it are relative to that file.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

namespace
{
PersistentManager* g_PersistentManager = nullptr;
constexpr size_t kFileBlockSize = 7168;
constexpr int kFirstManagerFreeID = 10000;

// Compares without regard to case, and expects the path as it was registered, before any
// remapping.
bool IsBuiltinResourcesPath(const std::string& path)
{
    const std::string lower = ToLowerString(path);
    return lower == "library/quarn default resources" || lower == "library/quarn_web_old" ||
           lower == "library/quarn editor resources";
}

// These free functions are what the object system calls; each one gives an empty answer when there
// is no manager, so they can be called before it is made or after it is gone.
Object* HookLoadObjectFromDisk(int id) { return g_PersistentManager ? g_PersistentManager->LoadObjectFromDisk(id) : nullptr; }
Object* HookLoadObjectOnLoadingThread(int id)
{
    return g_PersistentManager ? g_PersistentManager->LoadObjectOnLoadingThread(id) : nullptr;
}
bool HookIsObjectAvailable(int id) { return g_PersistentManager && g_PersistentManager->IsObjectAvailable(id); }
void HookMakeObjectUnpersistent(int id, bool destroyInFile)
{
    if (g_PersistentManager)
        g_PersistentManager->MakeObjectUnpersistent(id, destroyInFile);
}
void HookInstanceIDToFileIDAndPathID(int id, LocalSerializedObjectIdentifier& out)
{
    // Cleared first, so that the caller gets a defined result even without a manager.
    out = {};
    if (g_PersistentManager)
        g_PersistentManager->InstanceIDToSerializedIdentifier(id, out.localSerializedFileIndex, out.localIdentifierInFile);
}
void HookFileIDAndPathIDToInstanceID(const LocalSerializedObjectIdentifier& in, int& out)
{
    out = g_PersistentManager ? g_PersistentManager->SerializedIdentifierToInstanceID(in.localSerializedFileIndex, in.localIdentifierInFile) : 0;
}
} // namespace

// ---- Remapper -------------------------------------------------------------------------

bool Remapper::InstanceIDToSerializedIdentifier(int instanceID, int& fileIndex, int& pathID) const
{
    if (IsInReservedBlock(instanceID))
    {
        fileIndex = m_Reserved.fileIndex;
        // Inverse of the formula in GetOrCreateInstanceID: in a block starting at 10002, instance
        // ID 10008 gives path ID 3. Nothing is stored in the maps for such objects.
        pathID = (instanceID - m_Reserved.start) / 2;
        return true;
    }
    auto it = m_InstanceIDToSerialized.find(instanceID);
    if (it == m_InstanceIDToSerialized.end())
    {
        fileIndex = -1;
        pathID = 0;
        return false;
    }
    fileIndex = it->second.first;
    pathID = it->second.second;
    return true;
}

int Remapper::GetOrCreateInstanceID(int fileIndex, int pathID)
{
    if (fileIndex == -1)
        return 0;
    // A path ID read from a damaged file may lie outside the block (negative, or past the
    // file's highest): doubling it would overflow or land on IDs handed out before. Such an
    // identity is no object of the file and gets an ID of its own.
    if (m_Reserved.fileIndex == fileIndex && pathID >= 0 && pathID <= (m_Reserved.end - m_Reserved.start) / 2)
        return m_Reserved.start + 2 * pathID;
    // An identity keeps the instance ID it was first given until it is removed, so repeated
    // references to one object agree.
    auto it = m_SerializedToInstanceID.find({fileIndex, pathID});
    if (it != m_SerializedToInstanceID.end())
        return it->second;
    // A damaged scene file can reserve a block up to the largest ID: past it there is none to
    // hand out, and the identity names no object.
    if (m_HighestID > INT_MAX - 2)
    {
        ErrorString("No instance ID is left for another object of the loaded files");
        return 0;
    }
    // IDs advance in steps of two, the same spacing as in a reserved block, so the two ways of
    // handing them out share one counter.
    m_HighestID += 2;
    SetupRemapping(fileIndex, pathID, m_HighestID);
    return m_HighestID;
}

// Writes both directions together. The two maps must mirror each other, as removal looks up in one
// what it erases from the other.
void Remapper::SetupRemapping(int fileIndex, int pathID, int instanceID)
{
    m_SerializedToInstanceID[{fileIndex, pathID}] = instanceID;
    m_InstanceIDToSerialized[instanceID] = {fileIndex, pathID};
}

void Remapper::RemoveInstanceID(int instanceID)
{
    auto it = m_InstanceIDToSerialized.find(instanceID);
    if (it == m_InstanceIDToSerialized.end())
        return;
    // The forward entry goes first, since its key is read from the reverse entry that the next
    // line destroys.
    m_SerializedToInstanceID.erase(it->second);
    m_InstanceIDToSerialized.erase(it);
}

void Remapper::RemoveFile(int fileIndex, std::vector<int>* removed)
{
    // Keys are ordered by file and then path ID, so the smallest possible path ID finds the file's
    // first entry, and its entries follow one another from there.
    auto it = m_SerializedToInstanceID.lower_bound({fileIndex, INT_MIN});
    while (it != m_SerializedToInstanceID.end() && it->first.first == fileIndex)
    {
        if (removed)
            removed->push_back(it->second);
        m_InstanceIDToSerialized.erase(it->second);
        it = m_SerializedToInstanceID.erase(it);
    }
}

// Looks objects up without locking, so the caller must hold the object table lock. Identities
// whose object is not loaded are left out.
void Remapper::CollectLiveInstanceIDs(int fileIndex, std::set<int>& out) const
{
    for (auto it = m_SerializedToInstanceID.lower_bound({fileIndex, INT_MIN});
         it != m_SerializedToInstanceID.end() && it->first.first == fileIndex; ++it)
        if (LookupInstanceIDNoLock(it->second))
            out.insert(it->second);
}

void LoadProgress::Add(int n)
{
    // The count is clamped, so progress cannot run past its weight. With 4 objects and a weight of
    // 0.5, the first one done reports 0.125; with nothing to load the result is 1 at once.
    doneCount = std::min(doneCount + n, totalCount);
    if (output)
        *output = totalCount == 0 ? 1.0f : float(doneCount) * weight / float(totalCount);
}

// ---- Registry and files ---------------------------------------------------------------

PersistentManager::PersistentManager()
{
    // Set before the hooks are installed, because they reach the manager through this pointer.
    g_PersistentManager = this;
    PersistentManagerHooks hooks;
    hooks.loadObjectFromDisk = HookLoadObjectFromDisk;
    hooks.loadObjectOnLoadingThread = HookLoadObjectOnLoadingThread;
    hooks.isObjectAvailableOnDisk = HookIsObjectAvailable;
    hooks.makeObjectUnpersistent = HookMakeObjectUnpersistent;
    hooks.instanceIDToFileIDAndPathID = HookInstanceIDToFileIDAndPathID;
    hooks.fileIDAndPathIDToInstanceID = HookFileIDAndPathIDToInstanceID;
    SetPersistentManagerHooks(hooks);

    // The global managers find theirs in the first data file through this manager.
    GlobalManagerFileHooks managerHooks;
    managerHooks.lock = [] { GetPersistentManager().Lock(); };
    managerHooks.unlock = [] { GetPersistentManager().Unlock(); };
    managerHooks.collectObjectsInFile = [](const std::string& path, std::vector<std::pair<int, int>>& out) {
        PersistentManager& manager = GetPersistentManager();
        SerializedFile* file = manager.GetSerializedFile(path);
        if (!file)
            return false;
        // Destroyed entries are passed over. The rest get an instance ID here if they have none
        // yet, but are not loaded.
        for (const SerializedObjectEntry& entry : file->GetObjects())
            if (!entry.isDestroyed)
                out.emplace_back(entry.classID, manager.GetInstanceIDFromPathAndLocalID(path, entry.pathID));
        return true;
    };
    managerHooks.postLoadGlobalManagers = [] { GetPersistentManager().AfterGlobalManagersLoaded(); };
    SetGlobalManagerFileHooks(managerHooks);
    RegisterBuiltinTypeRenames();
}

PersistentManager::~PersistentManager()
{
    // The files are closed while the rest of the manager still exists.
    for (StreamSlot& slot : m_Streams)
        slot.file.reset();
    // Hooks are reset only if they still lead to this manager; a later one that has replaced it
    // keeps its own.
    if (g_PersistentManager == this)
    {
        g_PersistentManager = nullptr;
        SetPersistentManagerHooks(PersistentManagerHooks());
        SetGlobalManagerFileHooks(GlobalManagerFileHooks());
    }
    ClearRenameRegistries();
}

int PersistentManager::RegisterFileIdentifierPath(const FileIdentifier& identifier, bool create)
{
    return RegisterPathName(identifier.pathName, create);
}

FileIdentifier PersistentManager::FileIndexToFileIdentifier(int fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = FileIndexToPathName(fileIndex);
    return identifier;
}

// The three arrays are indexed by file index and must grow together, in step with the list of path
// names; RegisterPathName calls this once for each new path.
void PersistentManager::AddStreamSlot()
{
    m_Streams.emplace_back();
    m_LocalToGlobal.emplace_back();
    m_GlobalToLocal.emplace_back();
}

std::string PersistentManager::ResolvePath(const std::string& path)
{
    // Remap keys are stored in lower case, so the lookup has to be made in lower case too.
    const std::string lower = ToLowerString(path);
    // A relative replacement ("Resources/quarn_builtin_extra") is read from the data folder, as
    // unmapped paths are, not from wherever the process was started.
    for (const auto& entry : m_PathRemap)
        if (entry.first == lower)
            return PathToAbsolutePath(entry.second);
    return PathToAbsolutePath(path);
}

// Keeps the list sorted by key, which the binary search below relies on. An empty actual path
// removes the mapping, and removing one that does not exist does nothing. A file that is already
// open stays open under its old location, as paths are resolved only on opening.
void PersistentManager::SetPathRemap(const std::string& path, const std::string& actualPath)
{
    Mutex::AutoLock lock(m_MainLock);
    const std::string lower = ToLowerString(path);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), lower,
                               [](const auto& e, const std::string& key) { return e.first < key; });
    const bool present = it != m_PathRemap.end() && it->first == lower;
    if (actualPath.empty())
    {
        if (present)
            m_PathRemap.erase(it);
    }
    else if (present)
        it->second = actualPath;
    else
        m_PathRemap.insert(it, {lower, actualPath});
}

// Returns the open file, or opens it on first use. The result is null for an index out of range, a
// missing file or one that fails to initialize; a failure is not remembered, so the next call
// tries again. The pointer is valid only until the stream is closed or replaced.
SerializedFile* PersistentManager::GetStream(int fileIndex)
{
    Mutex::AutoLock lock(m_MainLock);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    StreamSlot& slot = m_Streams[size_t(fileIndex)];
    if (slot.file)
        return slot.file.get();
    const std::string path = FileIndexToPathName(fileIndex);
    if (path.empty())
        return nullptr;
    const std::string resolved = ResolvePath(path);
    if (!FileExists(resolved))
        return nullptr;
    // Judged by the registered path, so built-in resources keep their option even when a remap
    // reads them from elsewhere.
    const bool builtin = IsBuiltinResourcesPath(path);

    auto file = std::make_unique<SerializedFile>();
    ResourceImage* images[kResourceImageSlotCount] = {};
    for (int i = 0; i < kResourceImageSlotCount; ++i)
    {
        // Resource images lie beside the file under its full name plus a suffix; a slot stays null
        // when its file does not exist.
        const std::string imagePath = resolved + "." + kResourceImageSuffixes[i];
        if (FileExists(imagePath))
            images[i] = new ResourceImage(imagePath, i == kResourceImageStreamed);
    }
    if (!file->InitializeRead(resolved, images, kFileBlockSize, m_MaximumCachedBlocks,
                              builtin ? uint32_t(TransferOption_BuiltinResources) : 0u, 0))
        return nullptr;
    SerializedFile* opened = file.get();
    slot.file = std::move(file);
    // Registering the references may add slots: `slot` is not used after this.
    RegisterExternalReferences(fileIndex);
    return opened;
}

// Fills the tables that translate between the file's own numbering and global file indices. Local
// 0 is the file itself, and external reference n is local n + 1, so the first reference is 1.
// Referenced paths are registered but not opened.
void PersistentManager::RegisterExternalReferences(int fileIndex)
{
    SerializedFile& file = *m_Streams[size_t(fileIndex)].file;
    m_Streams[size_t(fileIndex)].highestID = std::max(m_Streams[size_t(fileIndex)].highestID, file.GetHighestID());
    for (size_t n = 0; n < file.GetExternalReferenceCount(); ++n)
    {
        // Registering can add a slot and move the arrays, so the tables are indexed afresh each
        // time and no reference to them is held. The file object itself is held by pointer and
        // does not move.
        const int global = RegisterFileIdentifierPath(file.GetExternalReference(n), true);
        m_GlobalToLocal[size_t(fileIndex)][global] = int(n + 1);
        m_LocalToGlobal[size_t(fileIndex)][int(n + 1)] = global;
    }
    m_GlobalToLocal[size_t(fileIndex)][fileIndex] = 0;
    m_LocalToGlobal[size_t(fileIndex)][0] = fileIndex;
}

SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    // The functions called below take m_MainLock again on the same thread, so it has to be a
    // re-entrant lock.
    Mutex::AutoLock lock(m_MainLock);
    return GetStream(RegisterPathName(path, true));
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = RegisterPathName(path, false);
    return index >= 0 && m_Streams[size_t(index)].file != nullptr;
}

// Opens a file from blocks already in memory and puts it in the slot of its path, replacing a file
// that was there. If reading its header data fails, the slot is left as it was, though the path
// stays registered.
bool PersistentManager::LoadSerializedFile(const std::string& path, unsigned char** blocks, size_t startOffset, size_t length)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = RegisterPathName(path, true);
    auto file = std::make_unique<SerializedFile>();
    const uint32_t options = IsBuiltinResourcesPath(path) ? 0x1000100u : 0x100u;
    if (!file->InitializeReadFromMemory(path, blocks, length, startOffset, options))
        return false;
    m_Streams[size_t(index)].file = std::move(file);
    RegisterExternalReferences(index);
    // A separate lock lets IsPathLoaded answer without waiting for m_MainLock, which is held
    // through whole loads.
    Mutex::AutoLock pathsLock(m_LoadedPathsLock);
    m_LoadedPaths.insert(ToLowerString(path));
    return true;
}

bool PersistentManager::IsPathLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadedPathsLock);
    return m_LoadedPaths.count(ToLowerString(path)) != 0;
}

// The caller holds m_MainLock. The slot, its index and the instance IDs of the file's objects
// survive, so a later GetStream can reopen the file under the same identities and refill the
// tables.
void PersistentManager::CloseStream(int fileIndex)
{
    m_Streams[size_t(fileIndex)].file.reset();
    m_LocalToGlobal[size_t(fileIndex)].clear();
    m_GlobalToLocal[size_t(fileIndex)].clear();
}

void PersistentManager::UnloadStream(const std::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    // Looked up without creating: unloading an unknown path must not register it.
    const int index = RegisterPathName(path, false);
    if (index < 0 || !m_Streams[size_t(index)].file)
        return;
    CloseStream(index);
    Mutex::AutoLock pathsLock(m_LoadedPathsLock);
    m_LoadedPaths.erase(ToLowerString(path));
}

void PersistentManager::UnloadNonDirtySerializedFiles()
{
    Mutex::AutoLock lock(m_MainLock);
    int closed = 0, kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        if (!m_Streams[i].file)
            continue;
        // Files read from memory are kept, because GetStream can bring back only files that exist
        // on disk.
        if (m_Streams[i].file->IsMemoryBacked())
            ++kept;
        else
        {
            CloseStream(int(i));
            ++closed;
        }
    }
    char text[256];
    std::snprintf(text, sizeof(text), "Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                  closed, kept, 0);
    LogString(text);
}

// Turns the table into a list indexed by local file number. Numbers with no entry hold -1: entries
// 0 and 2 alone give a list of three with -1 in the middle.
std::vector<int> PersistentManager::GetLocalFileIndices(int fileIndex)
{
    Mutex::AutoLock lock(m_MainLock);
    std::vector<int> out;
    if (fileIndex < 0 || size_t(fileIndex) >= m_LocalToGlobal.size())
        return out;
    for (const auto& [local, global] : m_LocalToGlobal[size_t(fileIndex)])
    {
        if (size_t(local) >= out.size())
            out.resize(size_t(local) + 1, -1);
        out[size_t(local)] = global;
    }
    return out;
}

// ---- Identities -----------------------------------------------------------------------

int PersistentManager::GetInstanceIDFromPathAndLocalID(const std::string& path, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    return m_Remapper.GetOrCreateInstanceID(RegisterPathName(path, true), pathID);
}

// Answers from the file's object table without loading the object; -1 means that the file cannot
// be opened or has no such object.
int PersistentManager::GetSerializedClassID(const std::string& path, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedFile* file = GetStream(RegisterPathName(path, true));
    return file && file->IsAvailable(pathID) ? file->GetClassID(pathID) : -1;
}

// Resolves a reference as stored in the active file. The result is 0, meaning no object, when the
// path ID is 0, no file is active, or the file number is not in the active file's table. Otherwise
// an instance ID is made if needed, without checking that the object exists.
int PersistentManager::SerializedIdentifierToInstanceID(int fileID, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    if (pathID == 0)
        return 0;
    int fileIndex = CurrentFile();
    if (fileIndex < 0)
        return 0;
    if (fileID != 0)
    {
        const auto& map = m_LocalToGlobal[size_t(fileIndex)];
        auto it = map.find(fileID);
        if (it == map.end())
            return 0;
        // For example, file number 2 becomes whatever global index the active file's second
        // external reference was registered under.
        fileIndex = it->second;
    }
    return m_Remapper.GetOrCreateInstanceID(fileIndex, pathID);
}

// The reverse direction, for writing a reference into the active file. Both outputs stay 0 when
// the object has no identity or no file is active.
void PersistentManager::InstanceIDToSerializedIdentifier(int instanceID, int& fileID, int& pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    fileID = 0;
    pathID = 0;
    int global = -1, localPath = 0;
    const int current = CurrentFile();
    if (instanceID == 0 || current < 0 || !m_Remapper.InstanceIDToSerializedIdentifier(instanceID, global, localPath))
        return;
    auto& globalToLocal = m_GlobalToLocal[size_t(current)];
    auto& localToGlobal = m_LocalToGlobal[size_t(current)];
    // The tables are empty when the active file has not been opened, so its own entry 0 is made
    // first; otherwise the next reference would be numbered 0 and mean the file itself.
    if (localToGlobal.empty())
    {
        globalToLocal[current] = 0;
        localToGlobal[0] = current;
    }
    auto it = globalToLocal.find(global);
    if (it != globalToLocal.end())
        fileID = it->second;
    else
    {
        // A file not yet referenced: it becomes the current file's next external reference.
        fileID = int(localToGlobal.size());
        if (SerializedFile* file = m_Streams[size_t(current)].file.get())
            fileID = file->AddExternalReference(FileIndexToFileIdentifier(global));
        globalToLocal[global] = fileID;
        localToGlobal[fileID] = global;
    }
    pathID = localPath;
}

std::string PersistentManager::InstanceIDToPathName(int instanceID)
{
    int fileIndex = -1, pathID = 0;
    {
        Mutex::AutoLock lock(m_MainLock);
        if (!m_Remapper.InstanceIDToSerializedIdentifier(instanceID, fileIndex, pathID))
            return std::string();
    }
    return FileIndexToPathName(fileIndex);
}

// Cuts the link between an object and its file, and on request marks its entry in the file as
// destroyed. It also works for an ID whose object is not loaded; a loaded object that is not
// persistent is left alone.
void PersistentManager::MakeObjectUnpersistent(int instanceID, bool destroyInFile)
{
    Object* object = LookupInstanceID(instanceID);
    if (object && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_MainLock);
    int fileIndex = -1, pathID = 0;
    if (m_Remapper.InstanceIDToSerializedIdentifier(instanceID, fileIndex, pathID))
    {
        // Done before the identity is removed, as the path ID and file come from it.
        if (destroyInFile)
            if (SerializedFile* file = GetStream(fileIndex))
                file->DestroyObject(pathID);
        m_Remapper.RemoveInstanceID(instanceID);
    }
    if (object)
        object->SetIsPersistent(false);
}

void PersistentManager::MakeObjectPersistent(int instanceID, const std::string& path, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    const int fileIndex = RegisterPathName(path, true);
    // An earlier identity is dropped first, or the old file and path ID would still lead to this
    // instance ID.
    m_Remapper.RemoveInstanceID(instanceID);
    m_Remapper.SetupRemapping(fileIndex, pathID, instanceID);
    if (Object* object = LookupInstanceID(instanceID))
        object->SetIsPersistent(true);
}

// Objects already loaded are not touched, but the file's identities will get new instance IDs when
// next asked for. Returns false only for a path that was never registered.
bool PersistentManager::ForgetFileInstanceIDs(const std::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = RegisterPathName(path, false);
    if (index < 0)
        return false;
    m_Remapper.RemoveFile(index, nullptr);
    return true;
}

void PersistentManager::CollectLiveInstanceIDsOfFile(const std::string& path, std::set<int>& out)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = RegisterPathName(path, false);
    if (index < 0)
        return;
    // Held over the whole walk, since the remapper looks up each object without locking.
    LockObjectTable();
    m_Remapper.CollectLiveInstanceIDs(index, out);
    UnlockObjectTable();
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        // An object that the loading thread has listed counts as available, even if its reading is
        // not finished.
        if (m_ThreadLoadedMap.count(instanceID) || m_InBatch.count(instanceID))
            return true;
    }
    int fileIndex = -1, pathID = 0;
    if (!m_Remapper.InstanceIDToSerializedIdentifier(instanceID, fileIndex, pathID))
        return false;
    SerializedFile* file = GetStream(fileIndex);
    if (!file || !file->IsAvailable(pathID))
        return false;
    // Being in the file is not enough: the class must be known and able to produce instances.
    const ClassRecord* record = Object::FindClassRecord(file->GetClassID(pathID));
    return record && record->factory && !record->isAbstract;
}

void PersistentManager::AfterGlobalManagersLoaded()
{
    Mutex::AutoLock lock(m_MainLock);
    // Raises the counter to at least 10000, so the next new identity gets 10002 or higher and
    // lower IDs stay with what was loaded before. A counter already past that is not lowered.
    if (m_Remapper.m_HighestID < kFirstManagerFreeID)
        m_Remapper.m_HighestID = kFirstManagerFreeID;
    InitializeRuntimeInstanceIDCounter();
}

// ---- Loading --------------------------------------------------------------------------

Object* PersistentManager::LoadObjectFromDisk(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    // Locked by hand rather than by scope, because ActivateEntry releases this lock itself; the
    // other paths must unlock it explicitly.
    m_IntegrationLock.Lock();
    auto listed = m_ThreadLoadedMap.find(instanceID);
    if (listed != m_ThreadLoadedMap.end())
    {
        // The entry may still be without its data, so it is neither activated nor read a second
        // time.
        if (!listed->second->completed)
        {
            m_IntegrationLock.Unlock();
            ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
            return nullptr;
        }
        return ActivateEntry(listed->second);
    }
    m_IntegrationLock.Unlock();

    // An object that is already live is answered as it is: reading its entry again would make a
    // second object under the same instance ID, and references would reach one or the other
    // depending on which was made last.
    if (Object* live = LookupInstanceIDNoLock(instanceID))
        return live;

    int fileIndex = -1, pathID = 0;
    if (!m_Remapper.InstanceIDToSerializedIdentifier(instanceID, fileIndex, pathID))
        return nullptr;
    SerializedFile* file = GetStream(fileIndex);
    if (!file)
        return nullptr;
    Object* object = nullptr;
    // References inside the object are resolved against the file on top of this stack. Reading may
    // load further objects from other files, which push and pop their own.
    PushActiveFile(fileIndex);
    file->ReadObject(pathID, instanceID, false, true, object);
    PopActiveFile();
    if (object)
        CallAwakeAfterLoad(*object, kDidLoadFromDisk);
    return object;
}

// Reads the stored data into the existing object, so its address and instance ID stay the same. It
// is awakened again afterwards whatever the read returned, and that result is passed on.
bool PersistentManager::ReloadFromDisk(Object* object)
{
    Mutex::AutoLock lock(m_MainLock);
    int fileIndex = -1, pathID = 0;
    if (!object || !m_Remapper.InstanceIDToSerializedIdentifier(object->GetInstanceID(), fileIndex, pathID))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetStream(fileIndex);
    if (!file || !file->IsAvailable(pathID))
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    PushActiveFile(fileIndex);
    const bool read = file->ReadObject(pathID, object->GetInstanceID(), false, true, object);
    PopActiveFile();
    CallAwakeAfterLoad(*object, kDidLoadFromDisk);
    return read;
}

// Reads one object on the loading thread and lists it for the main thread. The caller holds
// m_MainLock and has pushed the file. The entry's iterator stays valid while nested reads append
// to the list and the main thread removes others.
Object* PersistentManager::ReadObjectThreaded(SerializedFile& file, int pathID, int instanceID, bool persistent)
{
    std::list<ThreadLoadedEntry>::iterator entry;
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        m_ThreadLoaded.push_back({instanceID, nullptr, false});
        entry = std::prev(m_ThreadLoaded.end());
        m_ThreadLoadedMap[instanceID] = entry;
        // The batch set still knows the object after the main thread has activated it and taken it
        // out of the map, which keeps the batch from reading it twice.
        m_InBatch.insert(instanceID);
    }
    // Listed as soon as it exists: an object that it refers to while it is read, and that refers
    // back to it (two scripts of a scene), finds it rather than nothing. Only the loading
    // thread reads an entry that has not completed.
    Object* object = nullptr;
    file.ReadObject(pathID, instanceID, true, persistent, object, [&](Object& produced) {
        Mutex::AutoLock integration(m_IntegrationLock);
        entry->object = &produced;
    });
    // Runs before the entry is marked completed, so the main thread cannot activate the object
    // while its loading-thread awake is still going on.
    if (object)
        object->AwakeAfterLoadOnLoadingThread();
    Mutex::AutoLock integration(m_IntegrationLock);
    // A failed read leaves null here. The entry still completes, so that it does not hold up
    // integration, and activation then just discards it.
    entry->object = object;
    entry->completed = true;
    return object;
}

// Serves references met while another object is read. A listed object is returned even if
// unfinished, which is what ends a cycle: A reads B, B asks for A and gets the pointer already
// listed.
Object* PersistentManager::LoadObjectOnLoadingThread(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        auto listed = m_ThreadLoadedMap.find(instanceID);
        if (listed != m_ThreadLoadedMap.end())
            return listed->second->object;
    }
    int fileIndex = -1, pathID = 0;
    if (!m_Remapper.InstanceIDToSerializedIdentifier(instanceID, fileIndex, pathID))
        return nullptr;
    SerializedFile* file = GetStream(fileIndex);
    if (!file)
        return nullptr;
    PushActiveFile(fileIndex);
    // Objects of the scene being loaded are not persistent; their IDs lie in the reserved block,
    // which is how they are told apart here.
    Object* object = ReadObjectThreaded(*file, pathID, instanceID, !m_Remapper.IsInReservedBlock(instanceID));
    PopActiveFile();
    return object;
}

// Reads the given path IDs, or all objects of the file when count is -1. Returns true on failure
// and false on success. On success instanceIDs runs parallel to the path IDs, with 0 for an object
// that was already loaded or has no valid ID.
bool PersistentManager::LoadFileObjectsOnLoadingThread(const std::string& path, const int* pathIDs, std::vector<int>& instanceIDs,
                                                       int count, bool sceneMode, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_MainLock);
    const int fileIndex = RegisterPathName(path, true);
    SerializedFile* file = GetStream(fileIndex);
    if (!file)
        return true;

    std::vector<int> ids;
    if (count == -1)
    {
        file->GetAllFileIDs(ids);
        if (progress)
            progress->totalCount += int(ids.size());
    }
    else if (count > 0 && pathIDs)
        ids.assign(pathIDs, pathIDs + count);
    instanceIDs.assign(ids.size(), 0);

    if (sceneMode)
    {
        // IDs of a reserved block are start + 2 × path ID: the block must hold the largest
        // path ID without overflow, and path IDs below 1 would fall on IDs handed out before.
        const int largest = std::max(0, file->GetHighestID());
        // Computed in 64 bits, since adding 2 to a counter near INT_MAX would overflow an int.
        const int64_t next = int64_t(m_Remapper.m_HighestID) + 2;
        const int start = next > INT_MAX ? -1 : int(next);
        // Written as a division so that the check cannot overflow either. With a start of 10002
        // and a largest path ID of 5 the block ends at 10012, and path ID 3 becomes 10008.
        if (start < 0 || largest > (INT_MAX - start) / 2)
        {
            ErrorString(std::string("Failed to read file '") + file->GetPathName() + "' because it is corrupted.");
            return true;
        }
        // The counter moves to the block's end before anything is read, so objects of other files
        // met on the way get IDs beyond it.
        m_Remapper.m_HighestID = start + 2 * largest;
        m_Remapper.m_Reserved = {start, m_Remapper.m_HighestID, fileIndex};
        for (size_t i = 0; i < ids.size(); ++i)
            instanceIDs[i] = ids[i] > 0 ? start + 2 * ids[i] : 0;
    }
    else
    {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const int id = m_Remapper.GetOrCreateInstanceID(fileIndex, ids[i]);
            bool taken;
            {
                // An object can already exist in two places: waiting in the pending list, or
                // activated and in the object table. Both are checked before any reading starts.
                Mutex::AutoLock integration(m_IntegrationLock);
                taken = m_ThreadLoadedMap.count(id) != 0;
            }
            if (!taken)
            {
                LockObjectTable();
                taken = LookupInstanceIDNoLock(id) != nullptr;
                UnlockObjectTable();
            }
            instanceIDs[i] = taken ? 0 : id;
        }
    }

    PushActiveFile(fileIndex);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const int id = instanceIDs[i];
        bool skip = id == 0;
        if (!skip)
        {
            // An earlier object of this batch may have pulled this one in through a reference, in
            // which case it has been read already.
            Mutex::AutoLock integration(m_IntegrationLock);
            skip = m_InBatch.count(id) != 0;
        }
        if (!skip)
            ReadObjectThreaded(*file, ids[i], id, !sceneMode);
        // Skipped objects count as well, otherwise progress would stop short of its end.
        if (progress)
            progress->Add(1);
    }
    PopActiveFile();
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        m_InBatch.clear();
    }
    // The block serves one load only. Left in place, a second load of the same scene would resolve
    // its references to the instance IDs of the first.
    if (sceneMode)
        m_Remapper.m_Reserved = Remapper::ReservedBlock();
    return false;
}

// Like the batch above, but for instance IDs that may belong to different files, so the file is
// looked up and pushed for each object. IDs with no identity or no readable file are skipped
// silently and still counted as progress.
void PersistentManager::LoadObjectsOnLoadingThread(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0 || !instanceIDs)
        return;
    Mutex::AutoLock lock(m_MainLock);
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    // IDs that are loaded or pending are set to 0 in a copy; the caller's array is not changed.
    for (int& id : ids)
    {
        bool taken;
        {
            Mutex::AutoLock integration(m_IntegrationLock);
            taken = m_ThreadLoadedMap.count(id) != 0;
        }
        if (!taken)
        {
            LockObjectTable();
            taken = LookupInstanceIDNoLock(id) != nullptr;
            UnlockObjectTable();
        }
        if (taken)
            id = 0;
    }
    for (int id : ids)
    {
        bool skip = id == 0;
        if (!skip)
        {
            Mutex::AutoLock integration(m_IntegrationLock);
            skip = m_InBatch.count(id) != 0;
        }
        int fileIndex = -1, pathID = 0;
        SerializedFile* file = nullptr;
        if (!skip && m_Remapper.InstanceIDToSerializedIdentifier(id, fileIndex, pathID))
            file = GetStream(fileIndex);
        if (file)
        {
            PushActiveFile(fileIndex);
            ReadObjectThreaded(*file, pathID, id, true);
            PopActiveFile();
        }
        if (progress)
            progress->Add(1);
    }
    Mutex::AutoLock integration(m_IntegrationLock);
    m_InBatch.clear();
}

// ---- Hand-over to the main thread -----------------------------------------------------

Object* PersistentManager::ActivateEntry(std::list<ThreadLoadedEntry>::iterator entry)
{
    Object* object = entry->object;
    m_ThreadLoadedMap.erase(entry->instanceID);
    m_ThreadLoaded.erase(entry);
    // Noted while the lock is held; afterwards the loading thread may add entries again.
    const bool drained = m_ThreadLoaded.empty();
    m_IntegrationLock.Unlock();
    // Called only after unlocking. The waiter holds the drained mutex while it takes
    // m_IntegrationLock, so taking them here in the opposite order could deadlock.
    if (drained)
        NotifyDrained();
    if (object)
    {
        // Entered in the ID map before it awakes, so that code run by the awake can find the
        // object by its ID.
        object->InsertInIDMapLocked();
        CallAwakeAfterLoad(*object, kDidLoadThreaded);
    }
    return object;
}

// Does not take m_MainLock, so it does not wait for a batch in progress. Null means that the
// object is not listed, is unfinished, or failed to load.
Object* PersistentManager::ActivateThreadLoadedObject(int instanceID)
{
    m_IntegrationLock.Lock();
    auto listed = m_ThreadLoadedMap.find(instanceID);
    if (listed == m_ThreadLoadedMap.end() || !listed->second->completed)
    {
        m_IntegrationLock.Unlock();
        return nullptr;
    }
    return ActivateEntry(listed->second);
}

bool PersistentManager::HasThreadLoadedObjects()
{
    Mutex::AutoLock integration(m_IntegrationLock);
    return !m_ThreadLoaded.empty();
}

bool PersistentManager::CanIntegrateThreadLoadedObjects()
{
    // The flag is set only while PrepareAllThreadLoadedObjects waits; until then pending objects
    // are not integrated step by step.
    return m_AllowIntegration && HasThreadLoadedObjects();
}

void PersistentManager::NotifyDrained()
{
    // Under the mutex: the waiter checks the list and starts waiting while holding it, so the
    // emptying cannot fall between the two.
    std::lock_guard<std::mutex> lock(m_DrainedMutex);
    m_Drained.notify_all();
}

// Blocks the calling thread until the list is empty, so it must not run on the thread that does
// the integrating.
void PersistentManager::PrepareAllThreadLoadedObjects()
{
    m_AllowIntegration = true;
    // Waits in steps of 0.1 s until the main thread has integrated every object; whatever
    // empties the list ends the step at once, so the step is only the longest a missed wake
    // could cost.
    {
        std::unique_lock<std::mutex> lock(m_DrainedMutex);
        while (HasThreadLoadedObjects())
            m_Drained.wait_for(lock, std::chrono::milliseconds(100));
    }
    m_AllowIntegration = false;
}

// Activates pending objects in list order until the budget is used up. Time is checked after each
// object, so at least one is activated however small the budget, and the last may overrun it: with
// 2 ms allowed, a first object of 5 ms still completes.
void PersistentManager::IntegrateThreadLoadedObjects(double budgetSeconds)
{
    // Only tries the lock, so a frame is not held up by the loading thread; the work is picked up
    // at the next call.
    if (!m_AllowIntegration || !m_IntegrationLock.TryLock())
        return;
    const auto start = std::chrono::steady_clock::now();
    while (!m_ThreadLoaded.empty())
    {
        auto first = m_ThreadLoaded.begin();
        if (!first->completed)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        ActivateEntry(first); // releases the integration lock
        // If the lock is not regained the function must leave without unlocking, as it no longer
        // holds it.
        if (!m_AllowIntegration || !m_IntegrationLock.TryLock())
            return;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budgetSeconds)
            break;
    }
    m_IntegrationLock.Unlock();
}

// Finishes all pending objects in one go. All IDs are registered before the first awake, so
// objects can find one another whatever their order, unlike activation one at a time.
void PersistentManager::IntegrateAllThreadLoadedObjects()
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    TakeThreadLoadedObjects(queue);
    queue.RegisterObjectInstanceIDs();
    queue.AwakeQueuesInOrder(kDidLoadThreaded);
}

// Moves the pending objects into the queue and empties the list; the caller must then register and
// awake them. Entries whose read failed are dropped.
void PersistentManager::TakeThreadLoadedObjects(AwakeAfterLoadQueue& queue)
{
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        queue.Reserve(m_ThreadLoaded.size());
        for (ThreadLoadedEntry& entry : m_ThreadLoaded)
            if (entry.object)
                queue.Add(*entry.object);
        m_ThreadLoaded.clear();
        m_ThreadLoadedMap.clear();
    }
    // Outside the scope above, so m_IntegrationLock is free again before the drained mutex is
    // taken.
    NotifyDrained();
}

void PersistentManager::AwakeQueueAsThreadLoaded(AwakeAfterLoadQueue& queue) { queue.AwakeQueuesInOrder(kDidLoadThreaded); }

// ---- Path names -----------------------------------------------------------------------

PathNamePersistentManager::PathNamePersistentManager() = default;
PathNamePersistentManager::~PathNamePersistentManager() = default;

// Gives each path a fixed index, which is its position in the path list and is not reused. Case is
// ignored for matching, but the spelling of the first registration is kept. Without create, an
// unknown path gives -1.
int PathNamePersistentManager::RegisterPathName(const std::string& path, bool create)
{
    Mutex::AutoLock lock(m_MainLock);
    const std::string lower = ToLowerString(path);
    auto it = m_PathToIndex.find(lower);
    if (it != m_PathToIndex.end())
        return it->second;
    if (!create)
        return -1;
    const int index = int(m_Paths.size());
    m_PathToIndex.emplace(lower, index);
    m_Paths.push_back(path);
    // Adds the matching stream slot under the same lock, so that a valid path index is also a
    // valid slot index.
    AddStreamSlot();
    return index;
}

// Returns a copy, as the list may grow once the lock is released; an unknown index gives an empty
// name.
std::string PathNamePersistentManager::FileIndexToPathName(int fileIndex)
{
    Mutex::AutoLock lock(m_MainLock);
    return fileIndex >= 0 && size_t(fileIndex) < m_Paths.size() ? m_Paths[size_t(fileIndex)] : std::string();
}

PersistentManager* GetPersistentManagerPtr() { return g_PersistentManager; }
// Requires an existing manager. Callers that may run before or after its lifetime use the pointer
// form above and test it.
PersistentManager& GetPersistentManager() { return *g_PersistentManager; }

// Harmless when there is no manager. The destructor clears the global pointer, so a second call
// does nothing.
void DestroyPersistentManager() { delete g_PersistentManager; }

uint64_t GetTickNanoseconds(uint64_t ticks)
{
    // The monotonic clock counts nanoseconds: its timebase is 1/1.
    static const uint64_t numerator = 1, denominator = 1;
    return ticks * numerator / denominator;
}
