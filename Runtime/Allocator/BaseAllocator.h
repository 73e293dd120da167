// The interface of every label allocator, with per-allocator statistics.
#pragma once

#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* block, size_t size, size_t alignment);
    virtual void Deallocate(void* block) = 0;
    virtual bool Contains(const void* block) = 0;
    // May this allocator answer for the calling thread.
    virtual bool IsAvailable() { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidateState() { return true; }

    virtual size_t AllocatedBytes() const { return m_AllocatedBytes; }
    virtual size_t UsedBytesWithOverhead() const { return m_AllocatedBytes + m_BookkeepingBytes; }
    virtual size_t ReservedBytes() const { return m_ReservedBytes; }
    virtual size_t PeakAllocatedBytes() const { return m_PeakAllocatedBytes; }
    virtual void FreeBlockHistogram(int* counts, int bucketCount);
    virtual void UsedBlockHistogram(int* counts, int bucketCount);
    // The size recorded for a block this allocator owns.
    virtual size_t BlockSize(const void* block) const;
    // Non-null when the allocator keeps a size header in front of its blocks.
    virtual const void* BlockHeader(const void* block) const;
    virtual const char* Name() const { return m_Name; }
    virtual void ThreadInitialize(BaseAllocator* threadAllocator);
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup);

    int AllocatorNumber() const { return m_AllocatorNumber; }
    size_t BookkeepingBytes() const { return m_BookkeepingBytes; }
    int AllocationCount() const { return m_AllocationCount; }

protected:
    // Statistics of one block entering or leaving the allocator.
    void RegisterAllocationStatistics(size_t size, size_t overhead)
    {
        m_AllocatedBytes += size;
        m_BookkeepingBytes += overhead;
        if (m_AllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_AllocatedBytes;
        ++m_AllocationCount;
    }
    void RegisterDeallocationStatistics(size_t size, size_t overhead)
    {
        m_AllocatedBytes -= size;
        m_BookkeepingBytes -= overhead;
        --m_AllocationCount;
    }

    const char* m_Name;
    int m_AllocatorNumber;
    size_t m_AllocatedBytes = 0;
    size_t m_ReservedBytes = 0;
    size_t m_BookkeepingBytes = 0;
    size_t m_PeakAllocatedBytes = 0;
    int m_AllocationCount = 0;
};

// Rounds value up to a multiple of alignment (a power of two).
inline uintptr_t AlignUpAddress(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~uintptr_t(alignment - 1); }
inline size_t AlignUpSize(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
