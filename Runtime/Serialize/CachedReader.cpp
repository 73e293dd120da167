#include "Runtime/Serialize/CachedReader.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <string>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

CachedReader::~CachedReader() { Unlock(); }

void CachedReader::Unlock()
{
    if (m_Locked)
        m_Cacher->ReleaseBlock(m_Block);
    m_Locked = false;
}

void CachedReader::LockBlock(size_t block)
{
    unsigned char* begin = nullptr;
    unsigned char* end = nullptr;
    // Acquire the new block before releasing the old one, so a re-lock of the same block
    // never evicts it in between.
    m_Cacher->AcquireBlock(block, &begin, &end);
    Unlock();
    m_Block = block;
    m_Locked = true;
    m_CacheStart = begin;
    m_CacheEnd = end;
    m_Cache = begin;
    // The inline path never reads past the range: a block that holds the range end ends there.
    const size_t blockEndPosition = block * m_BlockSize + size_t(end - begin);
    if (blockEndPosition > m_RangeEnd)
        m_CacheEnd -= std::min(blockEndPosition - m_RangeEnd, size_t(end - begin));
}

void CachedReader::LockBlockForPosition(size_t position)
{
    size_t block = position / m_BlockSize;
    size_t offset = position % m_BlockSize;
    // A position at the very end of the data on a block boundary stays at the end of the
    // last block instead of locking a block that does not exist.
    if (offset == 0 && block > 0 && position >= m_Cacher->TotalLength())
    {
        --block;
        offset = m_BlockSize;
    }
    LockBlock(block);
    m_Cache = m_CacheStart + std::min<size_t>(offset, size_t(m_CacheEnd - m_CacheStart));
}

void CachedReader::Attach(CacheReaderBase* cacher, size_t start, size_t size)
{
    Unlock();
    m_Cacher = cacher;
    m_BlockSize = cacher->BlockSize();
    m_RangeStart = start;
    m_RangeEnd = start + size;
    m_OutOfBounds = false;
    LockBlockForPosition(start);
}

size_t CachedReader::Finish()
{
    const size_t position = GetPosition();
    // A skip may have carried the cursor out of the range without a read to check it.
    if (m_Cacher)
        CheckBounds(position, 0);
    Unlock();
    m_Block = size_t(-1);
    return position;
}

bool CachedReader::CheckBounds(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return false;
    const size_t end = position + size;
    const char* sign = nullptr;
    size_t limit = 0;
    if (end > m_Cacher->TotalLength())
        sign = ">", limit = m_Cacher->TotalLength();
    else if (end > m_RangeEnd)
        sign = ">", limit = m_RangeEnd;
    else if (position < m_RangeStart)
        sign = "<", limit = m_RangeStart;
    if (!sign)
        return true;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "The file '%s' is corrupted! Remove it and launch quarn again!\n[Position out of bounds! %zu %s %zu]",
                  m_Cacher->SourceName(), end, sign, limit);
    ErrorString(text);
    m_OutOfBounds = true;
    return false;
}

void CachedReader::UpdateReadCache(void* destination, size_t size)
{
    const size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    unsigned char* out = static_cast<unsigned char*>(destination);
    LockBlock(position / m_BlockSize);
    m_Cache = m_CacheStart + position % m_BlockSize;
    const size_t first = std::min(size, size_t(m_CacheEnd - m_Cache));
    std::memcpy(out, m_Cache, first);
    m_Cache += first;
    if (first < size)
    {
        LockBlock(m_Block + 1);
        std::memcpy(out + first, m_Cache, size - first);
        m_Cache += size - first;
    }
}

void CachedReader::Read(void* destination, size_t size)
{
    if (m_Cache + size <= m_CacheEnd)
    {
        std::memcpy(destination, m_Cache, size);
        m_Cache += size;
        return;
    }
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    unsigned char* out = static_cast<unsigned char*>(destination);
    if (position % m_BlockSize != 0)
    {
        const size_t head = std::min(size, m_BlockSize - position % m_BlockSize);
        UpdateReadCache(out, head);
        out += head;
        size -= head;
        position += head;
    }
    const size_t limit = std::min(m_Cacher->TotalLength(), position + size);
    const size_t whole = limit > position ? (limit - position) / m_BlockSize * m_BlockSize : 0;
    if (whole > 0)
    {
        m_Cacher->ReadBypassingBlocks(out, position, whole);
        out += whole;
        size -= whole;
        position += whole;
        LockBlockForPosition(position);
    }
    while (size > 0)
    {
        const size_t piece = std::min(size, m_BlockSize);
        UpdateReadCache(out, piece);
        out += piece;
        size -= piece;
    }
}

void CachedReader::Skip(size_t size)
{
    if (m_Cache + size <= m_CacheEnd)
    {
        m_Cache += size;
        return;
    }
    // A skip that leaves the block is checked like a read before the block at its end is
    // locked: a count from a damaged file could otherwise carry the cursor past the file, where
    // no block exists to lock, or out of the object's range. A refused skip is reported once,
    // as a read is, and leaves the cursor where it is.
    const size_t position = GetPosition();
    if (!CheckBounds(position, size))
        return;
    LockBlockForPosition(position + size);
}

void CachedReader::Align4()
{
    const size_t offset = size_t(m_Cache - m_CacheStart);
    m_Cache = m_CacheStart + ((offset + 3) & ~size_t(3));
}
