// A serialized file opened for reading: the 20-byte big-endian header, the metadata (engine
// version, target platform, object table, external references) and, on request, single
// objects produced and read through their class's binary read transfer.
//
// Everything read from the file is checked before use: the header against the file's length,
// every metadata value against the metadata's end, every object's range against the data it
// may occupy. A file that fails any check is refused as a whole.
#pragma once

#include "Runtime/Serialize/ResourceImageSlots.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CacheReaderBase;
class Object;

// A file another file refers to.
struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {};
};

struct SerializedObjectEntry
{
    int32_t pathID = 0;
    uint32_t byteStart = 0; // absolute: the data offset is already added
    uint32_t byteSize = 0;
    int32_t typeID = 0;
    int16_t classID = 0;
    uint16_t isDestroyed = 0;
};

class SerializedFile
{
public:
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kCurrentFormatVersion = 9;
    static constexpr int kTargetPlatform = 9;
    static constexpr const char* kEngineVersion = "4.3.4r1";
    static constexpr size_t kMemoryBlockSize = 102400;

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens a file on disk. The file takes the images (any slot may be null) on success and on
    // failure alike.
    bool InitializeRead(const std::string& path, ResourceImage* images[kResourceImageSlotCount], size_t blockSize,
                        size_t maximumCachedBlocks, uint32_t options, size_t startOffset);
    // Opens a file held in memory blocks of kMemoryBlockSize bytes (not owned).
    bool InitializeReadFromMemory(const std::string& path, unsigned char** blocks, size_t length, size_t startOffset,
                                  uint32_t options);
    bool FinalizeInitRead(uint32_t options);

    bool IsAvailable(int pathID) const;
    int GetClassID(int pathID) const;
    // Path IDs of entries not destroyed whose class can be produced, in table order.
    void GetAllFileIDs(std::vector<int>& out) const;
    int GetHighestID() const;
    bool DestroyObject(int pathID);

    // Produces (when `object` is null) and reads the object stored under `pathID`. False, with
    // `object` left null when it was produced here, when the entry is missing or destroyed,
    // the class cannot be produced, or the read failed or consumed a different number of
    // bytes than the entry holds. `onProduced` sees an object produced here before it is read.
    bool ReadObject(int pathID, int instanceID, bool onLoadingThread, bool persistent, Object*& object,
                    const std::function<void(Object& produced)>& onProduced = {});

    int AddExternalReference(const FileIdentifier& identifier);
    size_t GetExternalReferenceCount() const { return m_Externals.size(); }
    const FileIdentifier& GetExternalReference(size_t index) const { return m_Externals[index]; }

    const std::vector<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    bool IsMemoryBacked() const { return m_MemoryBacked; }
    bool IsModified() const { return m_Modified; }
    bool IsSwappingEndianness() const { return m_SwapEndianness; }
    uint32_t GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    const char* GetPathName() const;
    ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }

private:
    bool ReadHeader();
    template <bool kSwap>
    bool ParseMetadata(const uint8_t* data, size_t size, uint32_t version, uint64_t dataOffset, uint64_t limit);
    const SerializedObjectEntry* Find(int pathID) const;

    size_t m_StartOffset = 0;
    std::vector<SerializedObjectEntry> m_Objects;
    bool m_SwapEndianness = false;
    bool m_Modified = false;
    bool m_MemoryBacked = false;
    uint32_t m_Options = 0;
    int m_TargetPlatform = -2;
    std::deque<FileIdentifier> m_Externals;
    CacheReaderBase* m_Cacher = nullptr;
    std::string m_MemoryName;
    ResourceImage* m_ResourceImages[kResourceImageSlotCount] = {};
};
