#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ResourceImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr int kScriptComponentClassID = 114;
constexpr int kHideAllFlags = 0xF;

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A bounded cursor over the metadata: every read checks the end first, and a failed read
// sticks, so a parse can check once after a group of reads.
template <bool kSwap>
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* data, size_t size) : m_Data(data), m_End(data + size), m_Cursor(data) {}

    template <typename T>
    bool Read(T& value)
    {
        if (m_Failed || size_t(m_End - m_Cursor) < sizeof(T))
            return Fail();
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if constexpr (kSwap)
            Quarn::detail::SwapBytes(value);
        return true;
    }
    // Characters up to a NUL; the cursor passes the NUL. A string that runs to the end of the
    // metadata without a NUL ends there (the cursor at the end).
    bool ReadString(std::string& out)
    {
        if (m_Failed)
            return false;
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(m_Cursor, 0, size_t(m_End - m_Cursor)));
        const uint8_t* stop = nul ? nul : m_End;
        out.assign(reinterpret_cast<const char*>(m_Cursor), size_t(stop - m_Cursor));
        m_Cursor = nul ? nul + 1 : m_End;
        return true;
    }
    size_t Left() const { return size_t(m_End - m_Cursor); }
    bool Failed() const { return m_Failed; }
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

private:
    const uint8_t* m_Data;
    const uint8_t* m_End;
    const uint8_t* m_Cursor;
    bool m_Failed = false;
};

void LogCorrupted(const char* path)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "Failed to read file '%s' because it is corrupted.", path);
    ErrorString(text);
}

bool IsExpectedEngineVersion(const std::string& version)
{
    const size_t lineFeed = version.find('\n');
    if (lineFeed != std::string::npos)
        return version.compare(lineFeed + 1, std::string::npos, "1") == 0;
    return version == SerializedFile::kEngineVersion;
}
} // namespace

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile()
{
    delete m_Cacher;
    for (ResourceImage*& image : m_ResourceImages)
    {
        delete image;
        image = nullptr;
    }
}

const char* SerializedFile::GetPathName() const
{
    if (m_MemoryBacked || !m_Cacher)
        return m_MemoryName.c_str();
    return m_Cacher->SourceName();
}

bool SerializedFile::InitializeRead(const std::string& path, ResourceImage* images[kResourceImageSlotCount], size_t blockSize,
                                    size_t maximumCachedBlocks, uint32_t options, size_t startOffset)
{
    for (int i = 0; i < kResourceImageSlotCount; ++i)
        m_ResourceImages[i] = images ? images[i] : nullptr;
    m_Cacher = new FileCacherRead(path, blockSize, maximumCachedBlocks);
    m_StartOffset = startOffset;
    return FinalizeInitRead(options);
}

bool SerializedFile::InitializeReadFromMemory(const std::string& path, unsigned char** blocks, size_t length, size_t startOffset,
                                              uint32_t options)
{
    m_MemoryBacked = true;
    // Kept for messages only: the file is known by its cacher, which has no name.
    m_MemoryName = path;
    m_Cacher = new MemoryCacherReadBlocks(blocks, length, kMemoryBlockSize);
    m_StartOffset = startOffset;
    return FinalizeInitRead(options);
}

bool SerializedFile::FinalizeInitRead(uint32_t options)
{
    m_Options = options | TransferOption_SerializedFile;
    m_SwapEndianness = (m_Options & TransferOption_SwapEndianness) != 0;
    if (!m_Cacher)
        return true;
    return ReadHeader();
}

bool SerializedFile::ReadHeader()
{
    const uint64_t cacherLength = m_Cacher->TotalLength();
    if (cacherLength < kHeaderSize || uint64_t(m_StartOffset) > cacherLength - kHeaderSize)
        return false;
    uint8_t header[kHeaderSize];
    m_Cacher->ReadBypassingBlocks(header, m_StartOffset, kHeaderSize);
    const uint32_t metadataSize = BigEndian32(header);
    const uint64_t fileSize = BigEndian32(header + 4);
    const uint32_t version = BigEndian32(header + 8);
    uint64_t dataOffset = BigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > kCurrentFormatVersion)
        return false;

    uint64_t metadataStart = 0;
    uint64_t metadataLength = 0;
    uint64_t limit = 0;
    uint8_t endianness = 0;
    if (version >= 9)
    {
        if (m_StartOffset + fileSize > cacherLength || dataOffset > fileSize)
            return false;
        // The metadata must lie inside the file, between the header and the end.
        if (uint64_t(kHeaderSize) + metadataSize > fileSize)
        {
            LogCorrupted(GetPathName());
            return false;
        }
        metadataStart = m_StartOffset + kHeaderSize;
        metadataLength = metadataSize;
        endianness = header[16];
        limit = fileSize;
    }
    else
    {
        if (metadataSize == 0 || m_StartOffset + fileSize > cacherLength || metadataSize > fileSize)
            return false;
        metadataStart = m_StartOffset + fileSize - metadataSize;
        m_Cacher->ReadBypassingBlocks(&endianness, metadataStart, 1);
        metadataStart += 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        limit = fileSize - metadataSize;
    }
    if (endianness > 1)
        return false;
    m_SwapEndianness = endianness != 0;

    std::unique_ptr<uint8_t[]> metadata(new uint8_t[metadataLength ? metadataLength : 1]);
    if (metadataLength)
        m_Cacher->ReadBypassingBlocks(metadata.get(), metadataStart, metadataLength);
    const bool parsed = m_SwapEndianness ? ParseMetadata<true>(metadata.get(), metadataLength, version, dataOffset, limit)
                                         : ParseMetadata<false>(metadata.get(), metadataLength, version, dataOffset, limit);
    if (!parsed)
    {
        m_Objects.clear();
        m_Externals.clear();
        return false;
    }
    return true;
}

template <bool kSwap>
bool SerializedFile::ParseMetadata(const uint8_t* data, size_t size, uint32_t version, uint64_t dataOffset, uint64_t limit)
{
    MetadataCursor<kSwap> in(data, size);
    const char* path = GetPathName();

    std::string engineVersion;
    if (version >= 7)
        in.ReadString(engineVersion);

    if (version >= 8)
    {
        int32_t platform = 0;
        if (!in.Read(platform))
            return LogCorrupted(path), false;
        m_TargetPlatform = platform;
        if (platform != kTargetPlatform)
        {
            char text[512];
            std::snprintf(text, sizeof(text),
                          "The file can not be loaded because it was created for another build target that is not compatible "
                          "with this platform.\nPlease make sure to build asset bundles using the build target platform that "
                          "it is used by.\nFile's Build target is: %d\n",
                          platform);
            ErrorString(text);
            return false;
        }
    }

    int32_t typeTreeCount = 0;
    if (!in.Read(typeTreeCount))
        return LogCorrupted(path), false;
    if (typeTreeCount != 0)
    {
        // Type trees cannot be skipped: the fields after them would be read from the wrong
        // place, so such a file is refused rather than misread.
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");
        LogCorrupted(path);
        return false;
    }

    int32_t largePathIDs = 0;
    if (version >= 7 && !in.Read(largePathIDs))
        return LogCorrupted(path), false;

    int32_t objectCount = 0;
    if (!in.Read(objectCount))
        return LogCorrupted(path), false;
    const size_t entrySize = (largePathIDs ? 8 : 4) + 4 + 4 + 4 + 2 + 2;
    if (objectCount < 0 || size_t(objectCount) > in.Left() / entrySize)
        return LogCorrupted(path), false;
    m_Objects.clear();
    m_Objects.reserve(size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry;
        if (largePathIDs)
        {
            // Only the low word is kept; two IDs that become one are refused below.
            int64_t wide = 0;
            in.Read(wide);
            entry.pathID = int32_t(uint32_t(uint64_t(wide)));
        }
        else
            in.Read(entry.pathID);
        uint32_t byteStart = 0;
        in.Read(byteStart);
        in.Read(entry.byteSize);
        in.Read(entry.typeID);
        in.Read(entry.classID);
        in.Read(entry.isDestroyed);
        if (in.Failed())
            return LogCorrupted(path), false;
        const uint64_t start = uint64_t(byteStart) + dataOffset;
        if (start > uint64_t(INT32_MAX) || entry.byteSize > uint32_t(INT32_MAX) || start + entry.byteSize > limit)
            return LogCorrupted(path), false;
        entry.byteStart = uint32_t(start);
        if (entry.typeID == 1012)
            entry.typeID = 1011;
        if (entry.classID == 1012)
            entry.classID = 1011;
        m_Objects.push_back(entry);
    }
    // The table is searched by binary search: it must be in ascending order, with every path
    // ID once.
    for (size_t i = 1; i < m_Objects.size(); ++i)
        if (m_Objects[i - 1].pathID >= m_Objects[i].pathID)
            return LogCorrupted(path), false;

    if (!m_Objects.empty() && !(m_Options & TransferOption_BuiltinResources) && !IsExpectedEngineVersion(engineVersion))
    {
        std::string text = std::string("Invalid serialized file version. File: \"") + path +
                           "\". Expected version: " + kEngineVersion + ". Actual version: " + engineVersion + ".";
        ErrorString(text);
        return false;
    }

    int32_t externalCount = 0;
    if (!in.Read(externalCount))
        return LogCorrupted(path), false;
    // Each reference takes at least its path's NUL.
    if (externalCount < 0 || size_t(externalCount) > in.Left())
        return LogCorrupted(path), false;
    m_Externals.clear();
    m_Externals.resize(size_t(externalCount));
    for (FileIdentifier& reference : m_Externals)
    {
        std::string ignored;
        if (version >= 6)
            in.ReadString(ignored);
        if (version >= 5)
        {
            for (uint32_t& word : reference.guid)
                in.Read(word);
            in.Read(reference.type);
        }
        in.ReadString(reference.pathName);
        if (in.Failed())
            return LogCorrupted(path), false;
    }
    if (version >= 5)
    {
        std::string ignored;
        in.ReadString(ignored);
    }
    return !in.Failed();
}

const SerializedObjectEntry* SerializedFile::Find(int pathID) const
{
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                               [](const SerializedObjectEntry& e, int id) { return e.pathID < id; });
    return it != m_Objects.end() && it->pathID == pathID ? &*it : nullptr;
}

bool SerializedFile::IsAvailable(int pathID) const
{
    const SerializedObjectEntry* entry = Find(pathID);
    return entry && !entry->isDestroyed;
}

int SerializedFile::GetClassID(int pathID) const
{
    const SerializedObjectEntry* entry = Find(pathID);
    return entry ? entry->classID : -1;
}

void SerializedFile::GetAllFileIDs(std::vector<int>& out) const
{
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.isDestroyed)
            continue;
        const ClassRecord* record = Object::FindClassRecord(entry.classID);
        if (record && record->factory)
            out.push_back(entry.pathID);
    }
}

int SerializedFile::GetHighestID() const { return m_Objects.empty() ? 0 : m_Objects.back().pathID; }

bool SerializedFile::DestroyObject(int pathID)
{
    m_Modified = true;
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                               [](const SerializedObjectEntry& e, int id) { return e.pathID < id; });
    if (it != m_Objects.end() && it->pathID == pathID)
    {
        it->isDestroyed = 1;
        return true;
    }
    SerializedObjectEntry entry;
    entry.pathID = pathID;
    entry.isDestroyed = 1;
    m_Objects.insert(it, entry);
    return false;
}

int SerializedFile::AddExternalReference(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
    return int(m_Externals.size());
}

bool SerializedFile::ReadObject(int pathID, int instanceID, bool onLoadingThread, bool persistent, Object*& object,
                                const std::function<void(Object& produced)>& onProduced)
{
    const SerializedObjectEntry* entry = Find(pathID);
    if (!entry || entry->isDestroyed || !m_Cacher)
        return false;

    // Object data is little-endian; a big-endian file's objects would be read as garbage, so
    // none is produced.
    if (m_SwapEndianness)
    {
        ErrorString(std::string("The file '") + GetPathName() + "' holds big-endian object data, which this platform cannot read.");
        return false;
    }

    bool produced = false;
    if (!object)
    {
        object = Object::CreateByClassID(entry->classID, instanceID, kMemBaseObject,
                                         onLoadingThread ? kCreateObjectFromNonMainThread : kCreateObjectDefault);
        if (!object)
        {
            ErrorString("Could not produce class with ID " + std::to_string(entry->classID));
            return false;
        }
        produced = true;
        if (onProduced)
            onProduced(*object);
    }
    object->SetIsPersistent(persistent);

    const size_t start = m_StartOffset + entry->byteStart;
    BinaryReadTransfer transfer(m_Options | TransferOption_FileReferences | (onLoadingThread ? uint32_t(TransferOption_LoadingThread) : 0u));
    CachedReader& reader = transfer.GetCachedReader();
    reader.Attach(m_Cacher, start, entry->byteSize);
    reader.SetResourceImages(m_ResourceImages);
    object->ReadTransfer(transfer);
    const bool outOfBounds = reader.HasFailed();
    const size_t consumed = reader.Finish() - start;

    bool ok = !outOfBounds;
    if (consumed != entry->byteSize)
    {
        char text[1024];
        if (entry->classID == kScriptComponentClassID)
            std::snprintf(text, sizeof(text),
                          "A script behaviour has a different serialization layout when loading. (Read %d bytes but expected %d "
                          "bytes)\nDid you #ifdef QUARN_EDITOR a section of your serialized properties in any of your scripts?",
                          int(consumed), int(entry->byteSize));
        else
            std::snprintf(text, sizeof(text), "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                          Object::ClassNameForID(entry->classID).c_str(), int(consumed), int(entry->byteSize));
        ErrorString(text);
        ok = false;
    }
    if (!ok)
    {
        // Fields of a failed read are not trusted: an object made here is discarded.
        if (produced)
        {
            if (onLoadingThread)
                DeleteObjectWithoutUnregister(object);
            else
                DestroyObjectWithLock(object);
            object = nullptr;
        }
        return false;
    }
    if (m_Options & TransferOption_BuiltinResources)
        object->SetHideFlags(object->GetHideFlags() | kHideAllFlags);
    return true;
}
