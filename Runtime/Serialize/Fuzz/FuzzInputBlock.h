// A fuzz input as the single memory block a serialized file is read from: the bytes copied to
// the block's start, the rest zeroed, as a file in memory is handed over.
#pragma once

#include "Runtime/Serialize/SerializedFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class FuzzInputBlock
{
public:
    // False when the input does not fit one block; the target then skips it.
    bool Assign(const uint8_t* data, size_t size)
    {
        if (size > SerializedFile::kMemoryBlockSize)
            return false;
        m_Block.assign(SerializedFile::kMemoryBlockSize, 0);
        if (size)
            std::memcpy(m_Block.data(), data, size);
        m_Blocks[0] = m_Block.data();
        return true;
    }
    unsigned char** Blocks() { return m_Blocks; }

private:
    std::vector<unsigned char> m_Block;
    unsigned char* m_Blocks[1] = {nullptr};
};
