// A heap of TLSF pools: the allocator that serves every label before the memory manager is
// set up (and after it is torn down). Requests of a quarter of the pool size or more that
// the front pool cannot serve skip the pools and become large allocations of their own.
//
// Small blocks released to a pool that still holds other live blocks are kept in a short
// list per 16-byte size class and handed out again before TLSF is asked: the common
// allocate/release churn of small objects then costs a list push and pop. A pool whose
// last live block goes gives its kept blocks back to TLSF and is released as before.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/TLSF.h"
#include "Runtime/Allocator/HeapLock.h"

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
        int liveCount; // blocks taken from TLSF: live ones and kept ones
        size_t liveBytes;
        int keptCount;
    };
    // A released block kept for reuse, written over the start of its raw memory.
    struct KeptBlock
    {
        KeptBlock* next;
        PoolElement* pool;
    };
    static constexpr size_t kKeptBlockMax = 512; // TLSF block sizes kept, in bytes
    static constexpr int kKeptClasses = kKeptBlockMax / 16 + 1;
    static constexpr int kKeptPerClass = 32;
    static constexpr size_t kKeptBytesMax = 65536; // memory held back from TLSF in all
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
    char* TakeKeptBlock(size_t n, PoolElement** pool);
    bool KeepBlock(char* raw, PoolElement* pool);
    void ReleaseKeptBlocks(PoolElement* pool); // null: of every pool
    void ReleaseBlockToPool(char* raw, PoolElement* pool);

    size_t m_SmallPoolLimit;
    PoolElement m_SmallPools;
    PoolElement m_LargePools;
    mutable HeapLock m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations = nullptr;
    KeptBlock* m_Kept[kKeptClasses] = {};
    int m_KeptCount[kKeptClasses] = {};
    size_t m_KeptBytes = 0;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
