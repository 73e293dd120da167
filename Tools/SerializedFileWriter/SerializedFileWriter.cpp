/*
 * Turns live objects into the bytes of one serialized file and its resource images. AddObject
 * registers an object's identity at once; Build then sorts the objects, runs their write transfers
 * with this file active in the persistent manager, gathers the external references and hands
 * everything to LayoutSerializedFile. That function works on plain data only: it settles object
 * offsets first, then the metadata that lists them, then copies all parts into one buffer.
 * WriteToDisk runs Build and saves the results. Objects are held as plain pointers, so they must
 * stay alive until the last Build.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FileUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// Appends values in one byte order.
class ByteSink
{
public:
    ByteSink(ByteArray& out, bool bigEndian) : m_Out(out), m_BigEndian(bigEndian) {}
    template <typename T>
    void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // Reversing gives big-endian bytes because the value starts in the little-endian order of
        // the host.
        if (m_BigEndian)
            std::reverse(bytes, bytes + sizeof(T));
        Append(bytes, sizeof(T));
    }
    // The extra byte is the terminating zero that c_str() guarantees.
    void PutString(const std::string& text) { Append(text.c_str(), text.size() + 1); }
    void Append(const void* data, size_t size)
    {
        const size_t at = m_Out.size();
        m_Out.resize_uninitialized(at + size);
        // Empty data may come with a null pointer, which memcpy must not be given even for size 0.
        if (size)
            std::memcpy(m_Out.data() + at, data, size);
    }

private:
    ByteArray& m_Out;
    bool m_BigEndian;
};

// Shifts give the same bytes on any host: 0x01020304 is stored as 01 02 03 04. The header fields
// use this whatever layout.bigEndian says.
void PutBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// Next multiple of the alignment: 13 with 8 gives 20 / 8 * 8 = 16, and 16 stays 16. Alignment 0
// leaves the value alone and avoids a division by zero.
size_t RoundUp(size_t value, size_t alignment) { return alignment ? (value + alignment - 1) / alignment * alignment : value; }
} // namespace

ByteArray LayoutSerializedFile(const std::vector<SerializedObjectData>& objects, const std::vector<FileIdentifier>& externals,
                               const SerializedFileLayout& layout)
{
    const uint32_t version = layout.formatVersion;
    // Byte starts, relative to the data offset (version 9) or to the file (older versions,
    // whose data starts right after the header).
    std::vector<uint32_t> starts;
    size_t dataSize = 0;
    for (const SerializedObjectData& object : objects)
    {
        // Rounding before the start is recorded puts padding in front of an object and none after
        // the last. With alignment 8, objects of 5 and 10 bytes start at 0 and 8, and dataSize
        // ends at 18.
        dataSize = RoundUp(dataSize, layout.objectAlignment);
        starts.push_back(uint32_t(dataSize));
        dataSize += object.data.size();
    }

    ByteArray metadata;
    ByteSink meta(metadata, layout.bigEndian);
    if (version >= 7)
        meta.PutString(layout.engineVersion);
    if (version >= 8)
        meta.Put<int32_t>(layout.targetPlatform);
    meta.Put<int32_t>(0); // no type trees
    if (version >= 7)
        meta.Put<int32_t>(layout.largePathIDs ? 1 : 0);
    meta.Put<int32_t>(int32_t(objects.size()));
    // Added to each offset in the table. For older versions the 20 header bytes at alignment 8
    // give 24, so an object whose start is 8 is listed at 32.
    const uint32_t oldDataStart = version >= 9 ? 0 : uint32_t(RoundUp(SerializedFile::kHeaderSize, layout.objectAlignment));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (layout.largePathIDs)
            meta.Put<int64_t>(objects[i].pathID);
        else
            meta.Put<int32_t>(int32_t(objects[i].pathID));
        meta.Put<uint32_t>(starts[i] + oldDataStart);
        meta.Put<uint32_t>(uint32_t(objects[i].data.size()));
        // Type ID 0 counts as not given and the class ID takes its place, as happens for the
        // entries Build makes.
        meta.Put<int32_t>(objects[i].typeID ? objects[i].typeID : objects[i].classID);
        meta.Put<int16_t>(int16_t(objects[i].classID));
        meta.Put<uint16_t>(0);
    }
    meta.Put<int32_t>(int32_t(externals.size()));
    for (const FileIdentifier& external : externals)
    {
        if (version >= 6)
            meta.PutString("");
        if (version >= 5)
        {
            for (uint32_t word : external.guid)
                meta.Put<uint32_t>(word);
            meta.Put<int32_t>(external.type);
        }
        meta.PutString(external.pathName);
    }
    if (version >= 5)
        meta.PutString("");

    // The metadata must be complete here, since its length decides where the data begins: 20 + 50
    // bytes round up to 80.
    const size_t dataOffset = version >= 9 ? RoundUp(SerializedFile::kHeaderSize + metadata.size(), 16) : 0;
    // One more for the endianness byte, which older versions count as metadata; version 9 keeps it
    // in the header and stores the bare size.
    const size_t metadataSize = metadata.size() + 1;
    const size_t fileSize = version >= 9 ? dataOffset + dataSize : oldDataStart + dataSize + metadataSize;
    // The whole file at once: growing it object by object copied everything written so far for
    // every object after a large one (a picture of several megabytes early in a file of
    // hundreds of objects was copied hundreds of times).
    ByteArray file;
    file.reserve(fileSize);
    // The order flag has no effect here, as only Append is used; the metadata bytes already have
    // their order from meta.
    ByteSink out(file, false);
    // Zeroed so that bytes neither branch sets, such as 17 to 19 in version 9, are written as 0.
    uint8_t header[SerializedFile::kHeaderSize] = {};
    if (version >= 9)
    {
        PutBigEndian32(header, uint32_t(metadata.size()));
        PutBigEndian32(header + 4, uint32_t(fileSize));
        PutBigEndian32(header + 8, version);
        PutBigEndian32(header + 12, uint32_t(dataOffset));
        header[16] = layout.bigEndian ? 1 : 0;
        out.Append(header, sizeof(header));
        out.Append(metadata.data(), metadata.size());
        file.resize_initialized(dataOffset, 0);
    }
    else
    {
        // Older layout: header, objects, then the endianness byte and the metadata at the end.
        PutBigEndian32(header, uint32_t(metadataSize));
        PutBigEndian32(header + 4, uint32_t(fileSize));
        PutBigEndian32(header + 8, version);
        out.Append(header, sizeof(header));
        file.resize_initialized(oldDataStart, 0);
    }
    // Both branches have padded the file up to its data start, so starts[i] counts from here in
    // either layout.
    const size_t base = file.size();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        file.resize_initialized(base + starts[i], 0);
        out.Append(objects[i].data.data(), objects[i].data.size());
    }
    if (version < 9)
    {
        const uint8_t endianness = layout.bigEndian ? 1 : 0;
        out.Append(&endianness, 1);
        out.Append(metadata.data(), metadata.size());
    }
    return file;
}

// References are written relative to the manager's active file, so a caller must push one first,
// as Build does. CompleteWriting has to run before the bytes are returned.
ByteArray WriteObjectBytes(Object& object)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(TransferOption_FileReferences).InitWrite(cacher);
    object.WriteTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

SerializedFileWriter::SerializedFileWriter(const std::string& path) : m_Path(path) {}

void SerializedFileWriter::AddObject(Object& object, int pathID)
{
    // Done on adding rather than in Build, so every added object has its identity before any of
    // them is written and they can refer to each other in any order.
    GetPersistentManager().MakeObjectPersistent(object.GetInstanceID(), m_Path, pathID);
    m_Objects.emplace_back(pathID, &object);
}

ByteArray SerializedFileWriter::Build(ResourceImageBuilder* images, const SerializedFileLayout& layout)
{
    PersistentManager& manager = GetPersistentManager();
    std::sort(m_Objects.begin(), m_Objects.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int fileIndex = manager.RegisterPathName(m_Path, true);
    std::vector<SerializedObjectData> objects;
    ResourceImageBuilder* previous = GetActiveResourceImageBuilder();
    // Active only while the objects are written; the previous builder is put back afterwards, so
    // calls can nest.
    SetActiveResourceImageBuilder(images);
    manager.Lock();
    manager.PushActiveFile(fileIndex);
    for (const auto& [pathID, object] : m_Objects)
    {
        SerializedObjectData entry;
        entry.pathID = pathID;
        entry.classID = object->GetClassID();
        entry.data = WriteObjectBytes(*object);
        objects.push_back(std::move(entry));
    }
    manager.PopActiveFile();
    // Read after the loop, because writing the objects is what turns references to other files
    // into local indices.
    const std::vector<int> locals = manager.GetLocalFileIndices(fileIndex);
    manager.Unlock();
    SetActiveResourceImageBuilder(previous);

    std::vector<FileIdentifier> externals;
    // Local index 0 gets no entry, so externals[0] belongs to local index 1.
    for (size_t local = 1; local < locals.size(); ++local)
        externals.push_back(manager.FileIndexToFileIdentifier(locals[local]));
    return LayoutSerializedFile(objects, externals, layout);
}

bool SerializedFileWriter::WriteToDisk(const std::string& diskPath, const SerializedFileLayout& layout)
{
    ResourceImageBuilder images;
    const ByteArray bytes = Build(&images, layout);
    // The main file goes first, and the first failed write ends the call with false, leaving files
    // already written in place.
    if (!WriteBytesToFile(bytes.data(), bytes.size(), diskPath))
        return false;
    for (int slot = 0; slot < kResourceImageSlotCount; ++slot)
        if (!images.images[slot].empty() &&
            !WriteBytesToFile(images.images[slot].data(), images.images[slot].size(), diskPath + "." + kResourceImageSuffixes[slot]))
            return false;
    return true;
}
