// Writes bytes into a CacheWriterBase one locked block at a time.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstddef>
#include <cstring>

class CachedWriter
{
public:
    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void InitWrite(CacheWriterBase& cacher);

    template <typename T>
    void Write(const T& value)
    {
        if (m_Cache + sizeof(T) < m_CacheEnd)
        {
            std::memcpy(m_Cache, &value, sizeof(T));
            m_Cache += sizeof(T);
        }
        else
            UpdateWriteCache(&value, sizeof(T));
    }
    void Write(const void* source, size_t size);
    void Align4();
    size_t GetPosition() const { return size_t(m_Cache - m_CacheStart) + m_Block * m_BlockSize; }
    // Slow path of a write that reaches the end of the locked block (at most one block long).
    void UpdateWriteCache(const void* source, size_t size);
    void LockBlockAt(size_t position);
    // Releases the locked block and ends writing at the current position.
    bool CompleteWriting();
    CacheWriterBase* GetCacher() const { return m_Cacher; }

private:
    unsigned char* m_Cache = nullptr;
    unsigned char* m_CacheStart = nullptr;
    unsigned char* m_CacheEnd = nullptr;
    size_t m_Block = 0;
    size_t m_BlockSize = 0;
    bool m_Locked = false;
    CacheWriterBase* m_Cacher = nullptr;
};
