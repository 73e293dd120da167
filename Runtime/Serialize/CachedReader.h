// Reads bytes of one object out of a CacheReaderBase, one locked block at a time. Small
// reads inside the locked block take the inline path: one pointer compare and a copy.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImageSlots.h"

#include <cstddef>
#include <cstring>

class CachedReader
{
public:
    CachedReader() = default;
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;
    ~CachedReader();

    // Reads [start, start + size) of the cacher.
    void Attach(CacheReaderBase* cacher, size_t start, size_t size);
    // Answers the absolute position and releases the locked block.
    size_t Finish();

    template <typename T>
    void Read(T& value)
    {
        if (m_Cache + sizeof(T) <= m_CacheEnd)
        {
            std::memcpy(&value, m_Cache, sizeof(T));
            m_Cache += sizeof(T);
        }
        else
            UpdateReadCache(&value, sizeof(T));
    }
    void Read(void* destination, size_t size);
    void Skip(size_t size);
    void Align4();
    // Slow path of a read that leaves the locked block (spans at most two blocks).
    void UpdateReadCache(void* destination, size_t size);

    size_t GetPosition() const { return size_t(m_Cache - m_CacheStart) + m_Block * m_BlockSize; }
    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    bool HasFailed() const { return m_OutOfBounds; }
    // Damaged data found by the caller: later reads that leave the locked block give zeros.
    void SetFailed() { m_OutOfBounds = true; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }

    // Resource images of the file being read (ResourceImage.cpp).
    void SetResourceImages(ResourceImage* const images[kResourceImageSlotCount]);
    void SetActiveResourceImage(ResourceImageSlot slot);
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    bool HasResourceImage(ResourceImageSlot slot) const { return slot >= 0 && slot < kResourceImageSlotCount && m_ResourceImages[slot]; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    // The address of [offset, offset + size) of the active image; null (logged) without an
    // active image or when the range is not inside the image.
    const void* FetchResourceImageData(size_t offset, size_t size);
    // Where the data of a streamed image lies; false (logged) without an active image.
    bool GetStreamedResourceRecord(uint32_t offset, uint32_t size, StreamedResource& out);

private:
    // False (after one message) when the read of `size` bytes at `position` leaves the file or
    // the range; once failed, every later check fails silently.
    bool CheckBounds(size_t position, size_t size);
    void LockBlock(size_t block);
    void LockBlockForPosition(size_t position);
    void Unlock();

    unsigned char* m_Cache = nullptr;
    unsigned char* m_CacheStart = nullptr;
    unsigned char* m_CacheEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    size_t m_Block = 0;
    bool m_Locked = false;
    size_t m_BlockSize = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    bool m_OutOfBounds = false;
    ResourceImage* m_ResourceImages[kResourceImageSlotCount] = {};
    ResourceImage* m_ActiveResourceImage = nullptr;
};
