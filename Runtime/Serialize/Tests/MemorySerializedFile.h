// A serialized file read from bytes in memory, as the engine reads a file it holds in one
// memory block: the bytes are copied into a block of the reader's block size, which lives
// as long as the file reading from it.
#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <cstring>
#include <string>

struct MemorySerializedFile
{
    ByteArray block{SerializedFile::kMemoryBlockSize, kMemDefault};
    unsigned char* blocks[1] = {block.data()};
    SerializedFile file;

    MemorySerializedFile() = default;
    MemorySerializedFile(const MemorySerializedFile&) = delete;
    MemorySerializedFile& operator=(const MemorySerializedFile&) = delete;

    // False when the bytes do not fit one block or the reader refuses them.
    bool Open(const std::string& name, const ByteArray& bytes, uint32_t options = 0)
    {
        if (bytes.size() > block.size())
            return false;
        std::memcpy(block.data(), bytes.data(), bytes.size());
        return file.InitializeReadFromMemory(name, blocks, bytes.size(), 0, options);
    }
};
