/*
 * Streams bytes into fixed-size blocks, holding one locked at a time. Short writes stay inside the
 * locked block; a write that reaches its end goes through UpdateWriteCache, which has LockBlockAt
 * swap blocks. InitWrite must come first and CompleteWriting last, as it hands the final position
 * to the cacher as the size.
 */
#include "Runtime/Serialize/CachedWriter.h"

#include <algorithm>

void CachedWriter::InitWrite(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_BlockSize = cacher.BlockSize();
    m_Block = 0;
    cacher.AcquireBlock(0, &m_CacheStart, &m_CacheEnd);
    m_Locked = true;
    m_Cache = m_CacheStart;
}

void CachedWriter::LockBlockAt(size_t position)
{
    const size_t block = position / m_BlockSize;
    if (block != m_Block || !m_Locked)
    {
        unsigned char* begin = nullptr;
        unsigned char* end = nullptr;
        if (m_Locked)
            m_Cacher->ReleaseBlock(m_Block);
        m_Cacher->AcquireBlock(block, &begin, &end);
        m_Locked = true;
        m_Block = block;
        m_CacheStart = begin;
        m_CacheEnd = end;
    }
    m_Cache = m_CacheStart + position % m_BlockSize;
}

void CachedWriter::UpdateWriteCache(const void* source, size_t size)
{
    const unsigned char* in = static_cast<const unsigned char*>(source);
    const size_t position = GetPosition();
    const size_t first = std::min(size, size_t(m_CacheEnd - m_Cache));
    std::memcpy(m_Cache, in, first);
    // With 16-byte blocks, 4 bytes at position 14 put 2 in the old block; position 18 then locks
    // block 1 with the cursor at 2, and the other 2 go to its start.
    LockBlockAt(position + size);
    if (first < size)
        std::memcpy(m_CacheStart, in + first, size - first);
}

void CachedWriter::Write(const void* source, size_t size)
{
    // Strictly less, so that a write that exactly fills the block takes the slow path and locks
    // the next one.
    if (m_Cache + size < m_CacheEnd)
    {
        std::memcpy(m_Cache, source, size);
        m_Cache += size;
        return;
    }
    const unsigned char* in = static_cast<const unsigned char*>(source);
    while (size > 0)
    {
        const size_t piece = std::min(size, m_BlockSize);
        UpdateWriteCache(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::Align4()
{
    const unsigned char zero = 0;
    // The offset counts from the block start, which changes if a zero fills the block.
    while ((m_Cache - m_CacheStart) & 3)
        Write(zero);
}

bool CachedWriter::CompleteWriting()
{
    const size_t position = GetPosition();
    if (m_Locked)
        m_Cacher->ReleaseBlock(m_Block);
    m_Locked = false;
    return m_Cacher->CompleteWriting(position);
}
