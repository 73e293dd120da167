/*
 * Serves fixed-size blocks of data held in memory as begin and end pointers, so callers work on
 * the bytes in place, and copies ranges out for reads that skip the blocks. One reader slices a
 * single byte array, another looks up separately stored blocks by index. The writer grows its
 * array as blocks are acquired and is cut to the real length by CompleteWriting at the end.
 */
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>
#include <cstring>

namespace
{
// Where a block outside the data "begins" and ends: an empty range at a valid address, so
// the reader's pointer compares stay defined.
unsigned char g_EmptyBlock[1];
} // namespace

void MemoryCacheReader::ReadBypassingBlocks(void* destination, size_t position, size_t size)
{
    std::memcpy(destination, m_Data.data() + position, size);
}

void MemoryCacheReader::AcquireBlock(size_t block, unsigned char** begin, unsigned char** end)
{
    ++m_LockCount;
    // With 600 bytes, block 2 starts at 512 and ends 88 bytes later; block 3 would start at 768
    // and gets the empty range.
    const size_t offset = block * kBlockSize;
    if (offset >= m_Data.size())
    {
        *begin = *end = g_EmptyBlock;
        return;
    }
    *begin = const_cast<uint8_t*>(m_Data.data()) + offset;
    *end = *begin + std::min(kBlockSize, m_Data.size() - offset);
}

void MemoryCacheWriter::AcquireBlock(size_t block, unsigned char** begin, unsigned char** end)
{
    ++m_LockCount;
    const size_t needed = kBlockSize * (block + 1);
    if (m_Data.size() < needed)
    {
        // Capacity at least doubles, so block-by-block writing does not reallocate each time: 1024
        // bytes that need 1280 become 2048. Growth can move the array, so pointers from earlier
        // blocks must not be kept across it.
        if (m_Data.capacity() < needed)
            m_Data.reserve(m_Data.capacity() * 2 > needed ? m_Data.capacity() * 2 : needed);
        m_Data.resize_uninitialized(needed);
    }
    *begin = m_Data.data() + kBlockSize * block;
    *end = *begin + kBlockSize;
}

bool MemoryCacheWriter::CompleteWriting(size_t finalSize)
{
    // Until here the size is a whole number of blocks; this drops the unused tail of the last one.
    m_Data.resize_uninitialized(finalSize);
    m_Data.shrink_to_fit();
    return true;
}

void MemoryCacherReadBlocks::ReadBypassingBlocks(void* destination, size_t position, size_t size)
{
    unsigned char* out = static_cast<unsigned char*>(destination);
    while (size > 0)
    {
        const size_t block = position / m_BlockSize;
        const size_t offset = position % m_BlockSize;
        // A piece stops at the block's end: with blocks of 100, 50 bytes from position 180 are
        // copied as 20 from block 1 and 30 from block 2.
        const size_t piece = std::min(size, m_BlockSize - offset);
        std::memcpy(out, m_Blocks[block] + offset, piece);
        out += piece;
        position += piece;
        size -= piece;
    }
}

void MemoryCacherReadBlocks::AcquireBlock(size_t block, unsigned char** begin, unsigned char** end)
{
    const size_t offset = block * m_BlockSize;
    if (offset >= m_Length)
    {
        *begin = *end = g_EmptyBlock;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - offset);
}
