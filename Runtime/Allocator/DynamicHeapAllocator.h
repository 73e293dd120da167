// A heap of TLSF pools: the allocator that serves every label before the memory manager is
// set up (and after it is torn down). Requests of a quarter of the pool size or more that
// the front pool cannot serve skip the pools and become large allocations of their own.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/TLSF.h"
#include "Runtime/Threads/Mutex.h"

template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t smallPoolLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    bool CheckIntegrity() override;
    void FreeBlockHistogram(int* counts, int bucketCount) override;
    void UsedBlockHistogram(int* counts, int bucketCount) override;
    size_t BlockSize(const void* block) const override;
    const void* BlockHeader(const void* block) const override;

    // The raw request n = size + alignment + 7 raised, above 32, to the next multiple of
    // one thirty-second of its power of two (its second-level class).
    static size_t RoundRequestSize(size_t n);

    int PoolCount() const;
    int LargeAllocationCount() const;

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        tlsf_t tlsf;
        char* memory;
        size_t size;
        int liveCount;
        size_t liveBytes;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        char* raw;
        void* block;
        size_t size;
    };

    static bool IsEmpty(const PoolElement& list) { return list.next == &list; }
    static void Unlink(PoolElement* p);
    static void PushFront(PoolElement& list, PoolElement* p);
    PoolElement* PoolContaining(const void* p) const;
    LargeAllocation* FindLarge(const void* block, LargeAllocation** previous) const;
    char* AllocateFromPools(PoolElement& list, size_t n, size_t size, PoolElement** pool);

    size_t m_SmallPoolLimit;
    PoolElement m_SmallPools;
    PoolElement m_LargePools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations = nullptr;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
