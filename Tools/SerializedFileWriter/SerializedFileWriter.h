// Writes serialized files the engine's reader opens: the 20-byte big-endian header, the
// metadata (engine version, target platform, object table sorted by path ID, external
// references) and each object's bytes from its class's binary write transfer, aligned to 8
// bytes. Arrays an object keeps in resource images go to "<file>.resG", "<file>.res" and
// "<file>.resS" beside it.
#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;

// How the file is laid out. The defaults are what the engine reads; the content tests change
// them to make files the reader must refuse.
struct SerializedFileLayout
{
    std::string engineVersion = SerializedFile::kEngineVersion;
    int32_t targetPlatform = SerializedFile::kTargetPlatform;
    uint32_t formatVersion = SerializedFile::kCurrentFormatVersion;
    bool bigEndian = false;    // byte order of the metadata (object data stays as written)
    bool largePathIDs = false; // 64-bit path IDs in the object table
    uint32_t objectAlignment = 8;
};

// One object's entry and bytes.
struct SerializedObjectData
{
    int64_t pathID = 0;
    int32_t classID = 0;
    int32_t typeID = 0;
    ByteArray data;
};

// Lays out a whole file (version 9, or version 5 to 8 with the metadata at the end) from
// objects already written, in the order given (callers sort by path ID).
ByteArray LayoutSerializedFile(const std::vector<SerializedObjectData>& objects, const std::vector<FileIdentifier>& externals,
                               const SerializedFileLayout& layout = SerializedFileLayout());

// Writes objects through the persistent manager's identities: each added object gets the
// identity (path, path ID), and references to objects of other files become external
// references of this one.
class SerializedFileWriter
{
public:
    // `path` is the file's name in the persistent manager (GetPersistentManager must exist).
    explicit SerializedFileWriter(const std::string& path);

    void AddObject(Object& object, int pathID);
    // Writes every object (sorted by path ID) and lays out the file; images receive the
    // arrays kept in resource images.
    ByteArray Build(ResourceImageBuilder* images = nullptr, const SerializedFileLayout& layout = SerializedFileLayout());
    // Builds and writes the file to `diskPath`, and each non-empty resource image beside it.
    bool WriteToDisk(const std::string& diskPath, const SerializedFileLayout& layout = SerializedFileLayout());

private:
    std::string m_Path;
    std::vector<std::pair<int, Object*>> m_Objects;
};

// Bytes of one object from its binary write transfer, with references as (file ID, path ID)
// of the active file.
ByteArray WriteObjectBytes(Object& object);
