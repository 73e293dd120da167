/*
 * Serves requests from TLSF pools, with reuse lists for small released blocks in front and single
 * system blocks behind. Allocate tries a kept block, then AllocateFromPools on the small or large
 * list, then a large allocation with its own record. Deallocate finds the owner by address and
 * goes through KeepBlock or ReleaseBlockToPool, or takes the record off the large list. A pool's
 * liveCount includes its kept blocks, so the gap between liveCount and keptCount is what callers
 * still hold. Slack and kept blocks are poisoned and must be unpoisoned before anything writes
 * there.
 */
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AsanPoison.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <cstring>

namespace AH = AllocationHeader;

namespace
{
// Holds the mutex when the allocator locks (or always, for the list changes).
class OptionalLock
{
public:
    // A null m_Mutex means nothing was taken and nothing is released. HeapLock is recursive, so a
    // forced lock for a list change may nest inside one already held.
    OptionalLock(HeapLock& m, bool lock) : m_Mutex(lock ? &m : nullptr)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    ~OptionalLock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    HeapLock* m_Mutex;
};

// v must not be 0, for which __builtin_clzll has no defined result.
int FloorLog2(size_t v) { return 63 - __builtin_clzll(v); }

// A pool block handed out: everything behind the requested bytes up to the end of its TLSF
// block stays poisoned until it is released.
void PoisonPoolBlockSlack(char* raw, const char* block, size_t size)
{
    const char* end = raw + TlsfBlockSize(raw);
    QUARN_POISON_MEMORY(block + size, static_cast<size_t>(end - (block + size)));
}

// Before TLSF or the reuse lists write into a block again.
void UnpoisonPoolBlock(char* raw) { QUARN_UNPOISON_MEMORY(raw, TlsfBlockSize(raw)); }
} // namespace

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t smallPoolLimit, bool useLocking, const char* name)
    : BaseAllocator(name), m_SmallPoolLimit(smallPoolLimit), m_UseLocking(useLocking), m_PoolSize(poolSize)
{
    // Each list is a ring through a sentinel that is no pool itself; an empty one points at
    // itself, so linking needs no null checks.
    m_SmallPools.prev = m_SmallPools.next = &m_SmallPools;
    m_LargePools.prev = m_LargePools.next = &m_LargePools;
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    // Kept blocks need no visit, since they lie inside pool memory that is freed as a whole.
    for (PoolElement* list : {&m_SmallPools, &m_LargePools})
    {
        while (!IsEmpty(*list))
        {
            PoolElement* p = list->next;
            Unlink(p);
            TlsfDestroy(p->tlsf);
            QUARN_UNPOISON_MEMORY(p->memory, p->size);
            LLAlloc::Free(p->memory);
            LLAlloc::Free(p);
        }
    }
    while (m_LargeAllocations)
    {
        LargeAllocation* l = m_LargeAllocations;
        m_LargeAllocations = l->next;
        QUARN_UNPOISON_MEMORY(l->raw, SizedBlockSize(l->raw));
        LLAlloc::Free(l->raw);
        LLAlloc::Free(l);
    }
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::RoundRequestSize(size_t n)
{
    if (n <= 32)
        return n;
    // Each power of two has 32 steps, so rounding adds less than a thirty-second of n. For n =
    // 1000, FloorLog2 is 9 and the step 16, which gives 1008.
    const size_t step = size_t(1) << (FloorLog2(n) - 5);
    return (n + step - 1) & ~(step - 1);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolElement* p)
{
    p->prev->next = p->next;
    p->next->prev = p->prev;
    p->prev = p->next = p;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolElement& list, PoolElement* p)
{
    p->next = list.next;
    p->prev = &list;
    list.next->prev = p;
    list.next = p;
}

// Compares addresses and reads nothing at p, so any pointer may be asked about. An address in the
// middle of a pool matches too; null means a large allocation or a foreign pointer.
template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::PoolContaining(const void* p) const
{
    const char* c = static_cast<const char*>(p);
    // The front pools serve most requests: asked first.
    for (const PoolElement* list : {&m_LargePools, &m_SmallPools})
    {
        PoolElement* front = list->next;
        if (front != list && c >= front->memory && c < front->memory + front->size)
            return front;
    }
    for (const PoolElement* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* e = list->next; e != list; e = e->next)
            if (c >= e->memory && c < e->memory + e->size)
                return e;
    return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLarge(const void* block,
                                                                                                    LargeAllocation** previous) const
{
    LargeAllocation* prev = nullptr;
    for (LargeAllocation* l = m_LargeAllocations; l; prev = l, l = l->next)
    {
        // Only the exact address handed out matches. previous is written on a hit alone, and a
        // null there means the record heads the list.
        if (l->block == block)
        {
            if (previous)
                *previous = prev;
            return l;
        }
    }
    return nullptr;
}

// n is the rounded raw size asked of TLSF, size the caller's own request. The caller must count
// the returned block in liveCount; null sends it on to a large allocation.
template <class LLAlloc>
char* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(PoolElement& list, size_t n, size_t size, PoolElement** pool)
{
    if (!IsEmpty(list))
    {
        if (char* raw = static_cast<char*>(TlsfMalloc(list.next->tlsf, n)))
        {
            *pool = list.next;
            return raw;
        }
    }
    // With a pool size of 1 MiB, a request of 256 KiB or more stops here once the front pool has
    // failed.
    if (size >= m_PoolSize / 4)
        return nullptr;

    // Every pool from the back towards the front; the one that serves moves to the front,
    // so the next request of the same kind succeeds at the first try.
    for (PoolElement* p = list.prev; p != &list; p = p->prev)
    {
        if (char* raw = static_cast<char*>(TlsfMalloc(p->tlsf, n)))
        {
            // Taken even when the allocator runs without locking, since Contains on another thread
            // walks these lists under the lock.
            OptionalLock lock(m_Mutex, true);
            Unlink(p);
            PushFront(list, p);
            *pool = p;
            return raw;
        }
    }

    // A new pool: halve the size while the system refuses it, down to twice the request.
    size_t c = m_PoolSize;
    char* memory = nullptr;
    // With a 1 MiB pool size and a 100 KiB request this tries 1 MiB, 512 KiB and 256 KiB; 128 KiB
    // is not above 200 KiB.
    while (c > 2 * size)
    {
        memory = static_cast<char*>(LLAlloc::Malloc(c));
        if (memory)
            break;
        c /= 2;
    }
    if (!memory)
        return nullptr;
    PoolElement* p = static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement)));
    tlsf_t tlsf = p ? tlsf_create(memory, c) : nullptr;
    // A null p leaves tlsf null as well, so one branch undoes both failures; Free accepts null.
    if (!tlsf)
    {
        LLAlloc::Free(p);
        LLAlloc::Free(memory);
        return nullptr;
    }
    std::memset(p, 0, sizeof(*p));
    p->tlsf = tlsf;
    p->memory = memory;
    p->size = c;
    char* raw = static_cast<char*>(TlsfMalloc(tlsf, n));
    // c was measured against size, while n also holds the alignment and may not fit. The pool is
    // not linked yet, so freeing its two allocations is enough.
    if (!raw)
    {
        LLAlloc::Free(memory);
        LLAlloc::Free(p);
        return nullptr;
    }
    m_ReservedBytes += c;
    {
        OptionalLock lock(m_Mutex, true);
        PushFront(list, p);
    }
    *pool = p;
    return raw;
}

template <class LLAlloc>
char* DynamicHeapAllocator<LLAlloc>::TakeKeptBlock(size_t n, PoolElement** pool)
{
    // Rounded up here but down in KeepBlock, so a kept block is never too small: a raw request of
    // 100 bytes looks in class 7, whose blocks have at least 112.
    const size_t cls = (n + 15) / 16;
    if (cls >= kKeptClasses)
        return nullptr;
    KeptBlock* kept = m_Kept[cls];
    if (!kept)
        return nullptr;
    m_Kept[cls] = kept->next;
    --m_KeptCount[cls];
    m_KeptBytes -= TlsfBlockSize(kept);
    *pool = kept->pool;
    // liveCount stays as it is, because the block was counted there all the time it was kept.
    --kept->pool->keptCount;
    UnpoisonPoolBlock(reinterpret_cast<char*>(kept));
    return reinterpret_cast<char*>(kept);
}

// Puts a released block on the reuse list of its class, or answers false and leaves it for
// ReleaseBlockToPool. The block itself still counts as live here: with liveCount 5 and keptCount 4
// it is the last one.
template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::KeepBlock(char* raw, PoolElement* pool)
{
    // The pool's last live block is never kept: the pool is then released.
    if (pool->liveCount - pool->keptCount <= 1)
        return false;
    const size_t blockSize = TlsfBlockSize(raw);
    if (blockSize > kKeptBlockMax)
        return false;
    const size_t cls = blockSize / 16; // serves every request of this class and below
    if (m_KeptCount[cls] >= kKeptPerClass || m_KeptBytes + blockSize > kKeptBytesMax)
        return false;
    m_KeptBytes += blockSize;
    KeptBlock* kept = reinterpret_cast<KeptBlock*>(raw);
    kept->next = m_Kept[cls];
    kept->pool = pool;
    m_Kept[cls] = kept;
    ++m_KeptCount[cls];
    ++pool->keptCount;
    // Only the list links stay addressable while the block waits for reuse.
    QUARN_POISON_MEMORY(raw + sizeof(KeptBlock), blockSize - sizeof(KeptBlock));
    return true;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleaseKeptBlocks(PoolElement* pool)
{
    for (int cls = 0; cls < kKeptClasses; ++cls)
    {
        // link is the pointer that leads to the current block, so removal needs no previous node.
        // After a removal it already leads to the next block and must not advance.
        KeptBlock** link = &m_Kept[cls];
        while (*link)
        {
            KeptBlock* kept = *link;
            if (pool && kept->pool != pool)
            {
                link = &kept->next;
                continue;
            }
            *link = kept->next;
            --m_KeptCount[cls];
            m_KeptBytes -= TlsfBlockSize(kept);
            // The owner is read before TlsfFree, which may overwrite the links with its own. An
            // emptied pool is not released here; ReleaseBlockToPool does that.
            PoolElement* owner = kept->pool;
            --owner->keptCount;
            --owner->liveCount;
            UnpoisonPoolBlock(reinterpret_cast<char*>(kept));
            TlsfFree(owner->tlsf, kept);
        }
    }
}

// Gives a pool block back to TLSF; releases the pool when no live block is left in it.
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleaseBlockToPool(char* raw, PoolElement* pool)
{
    pool->liveCount -= 1;
    TlsfFree(pool->tlsf, raw);
    // Only kept blocks are left: with liveCount 3 and keptCount 2, releasing the last live one
    // gives 2 and 2, and the flush brings both to 0.
    if (pool->liveCount == pool->keptCount && pool->keptCount > 0)
        ReleaseKeptBlocks(pool);
    if (pool->liveCount == 0)
    {
        {
            // Once unlinked under the lock, the pool cannot be reached by a list walk on another
            // thread, so its memory can be freed after this scope.
            OptionalLock listLock(m_Mutex, true);
            Unlink(pool);
        }
        TlsfDestroy(pool->tlsf);
        QUARN_UNPOISON_MEMORY(pool->memory, pool->size);
        LLAlloc::Free(pool->memory);
        m_ReservedBytes -= pool->size;
        LLAlloc::Free(pool);
    }
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    OptionalLock lock(m_Mutex, m_UseLocking);
    const size_t rawSize = AH::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    // A kept block of the request's 16-byte class is large enough without the rounding below.
    PoolElement* pool = nullptr;
    char* raw = TakeKeptBlock(rawSize, &pool);
    if (raw)
    {
        pool->liveBytes += size;
        RegisterAllocationStatistics(size, AH::kBookkeeping);
        char* block = AH::Write(raw, size, alignment);
        PoisonPoolBlockSlack(raw, block, size);
        return block;
    }
    const size_t n = RoundRequestSize(rawSize);
    PoolElement& list = n < m_SmallPoolLimit ? m_SmallPools : m_LargePools;
    raw = AllocateFromPools(list, n, size, &pool);
    char* block;
    if (raw)
    {
        // Only a block fresh from TLSF raises liveCount; the reuse path above must not.
        pool->liveCount += 1;
        pool->liveBytes += size;
        block = AH::Write(raw, size, alignment);
        PoisonPoolBlockSlack(raw, block, size);
    }
    else
    {
        LargeAllocation* record = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
        raw = record ? static_cast<char*>(LLAlloc::Malloc(n)) : nullptr;
        if (!raw)
        {
            LLAlloc::Free(record);
            PrintToConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        block = AH::Write(raw, size, alignment);
        QUARN_POISON_MEMORY(block + size, static_cast<size_t>(raw + n - (block + size)));
        record->raw = raw;
        record->block = block;
        record->size = size;
        // Counted by the caller's size, not by n; Deallocate subtracts the same measure.
        m_ReservedBytes += size;
        OptionalLock listLock(m_Mutex, true);
        record->next = m_LargeAllocations;
        m_LargeAllocations = record;
    }
    RegisterAllocationStatistics(size, AH::kBookkeeping);
    return block;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* block)
{
    if (!block)
        return;
    OptionalLock lock(m_Mutex, m_UseLocking);
    // The owner is found from the block's address before its header is read, so that a
    // block this heap never handed out is reported without touching it or the statistics.
    if (PoolElement* pool = PoolContaining(block))
    {
        const size_t size = AH::Size(block);
        RegisterDeallocationStatistics(size, AH::kBookkeeping);
        // Updated before the block goes, since ReleaseBlockToPool may free the pool record itself.
        pool->liveBytes -= size;
        char* raw = AH::RawStart(block);
        // KeepBlock writes its links, and TLSF its own, into the raw memory, so the poison has to
        // go first.
        UnpoisonPoolBlock(raw);
        if (!KeepBlock(raw, pool))
            ReleaseBlockToPool(raw, pool);
        return;
    }
    OptionalLock listLock(m_Mutex, true);
    LargeAllocation* previous = nullptr;
    LargeAllocation* record = FindLarge(block, &previous);
    if (!record)
    {
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
        return;
    }
    RegisterDeallocationStatistics(record->size, AH::kBookkeeping);
    m_ReservedBytes -= record->size;
    (previous ? previous->next : m_LargeAllocations) = record->next;
    QUARN_UNPOISON_MEMORY(record->raw, SizedBlockSize(record->raw));
    LLAlloc::Free(record->raw);
    LLAlloc::Free(record);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* block, size_t size, size_t alignment)
{
    if (!block)
        return Allocate(size, alignment);
    OptionalLock lock(m_Mutex, m_UseLocking);
    const size_t rawSize = AH::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    PoolElement* pool = PoolContaining(block);
    if (!pool && !FindLarge(block, nullptr))
    {
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
        return nullptr;
    }
    const size_t oldSize = AH::Size(block);
    if (pool)
    {
        // Read before TlsfRealloc, which may move the raw block and release the old one.
        const size_t oldGap = AH::Gap(block);
        char* oldRaw = AH::RawStart(block);
        UnpoisonPoolBlock(oldRaw);
        char* raw = static_cast<char*>(TlsfRealloc(pool->tlsf, oldRaw, AH::ResizedRawSize(rawSize, oldGap, oldSize, size)));
        // The old block is still in use after a failure, so its slack is marked again before the
        // fallback below.
        if (!raw)
            PoisonPoolBlockSlack(oldRaw, static_cast<char*>(block), oldSize);
        if (raw)
        {
            const size_t gap = AH::GapFor(raw, alignment);
            // TlsfRealloc carries the data over at the old gap, but the new raw start or alignment
            // may need another. From gap 8 to 24 the data shifts up by 16 bytes; the ranges can
            // overlap, hence memmove, and it must run before Write places the new header.
            if (gap != oldGap)
                std::memmove(raw + gap + AH::kHeaderSize, raw + oldGap + AH::kHeaderSize, oldSize < size ? oldSize : size);
            RegisterDeallocationStatistics(oldSize, AH::kBookkeeping);
            RegisterAllocationStatistics(size, AH::kBookkeeping);
            // Unsigned wrap-around makes shrinking work: going from 100 to 40 bytes lowers
            // liveBytes by 60. liveCount is unchanged, as one block stays one block.
            pool->liveBytes += size - oldSize;
            char* fresh = AH::Write(raw, size, alignment);
            PoisonPoolBlockSlack(raw, fresh, size);
            return fresh;
        }
    }
    // Moves to a new block; the old one stays valid when that fails.
    void* fresh = Allocate(size, alignment);
    if (!fresh)
        return nullptr;
    // Large allocations come this way even to shrink, so the copy is limited to the smaller size.
    // Allocate and Deallocate re-enter a lock already held, which relies on HeapLock being
    // recursive.
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return fresh;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* block)
{
    // Without m_UseLocking, threads other than the main one still lock here, which pairs with the
    // forced lock around list changes.
    OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThreadIsMainThread());
    return PoolContaining(block) != nullptr || FindLarge(block, nullptr) != nullptr;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    OptionalLock lock(m_Mutex, true);
    // TLSF sees kept blocks as allocated, so they go back first. This cannot empty a pool: a block
    // is kept only beside a live one, and the pool goes with its last live block.
    ReleaseKeptBlocks(nullptr);
    bool ok = true;
    for (const PoolElement* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* e = list->next; e != list; e = e->next)
        {
            // TlsfCheck stands to the left of ok, so later pools are checked even after one has
            // failed.
            ok = TlsfCheck(e->tlsf) == 0 && ok;
            TlsfWalk(e->tlsf, [](void*, size_t, int, void*) {}, nullptr);
        }
    return ok;
}

namespace
{
struct HistogramWalk
{
    int* counts;
    int bucketCount;
    int used;
};

void AddToHistogram(void*, size_t size, int used, void* user)
{
    HistogramWalk* h = static_cast<HistogramWalk*>(user);
    // Both flags are compared as truth values. Size 0 is skipped because FloorLog2 cannot take it.
    if ((used != 0) != (h->used != 0) || size == 0)
        return;
    const int bucket = FloorLog2(size);
    // Bucket k counts sizes from 2^k to below 2^(k+1), and the last takes all larger ones: 100
    // bytes go to bucket 6, and with 8 buckets 4096 bytes go to bucket 7 instead of 12.
    h->counts[bucket < h->bucketCount - 1 ? bucket : h->bucketCount - 1] += 1;
}
} // namespace

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::FreeBlockHistogram(int* counts, int bucketCount)
{
    if (bucketCount <= 0)
        return;
    std::memset(counts, 0, sizeof(int) * static_cast<size_t>(bucketCount));
    OptionalLock lock(m_Mutex, true);
    ReleaseKeptBlocks(nullptr);
    HistogramWalk h{counts, bucketCount, 0};
    for (const PoolElement* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* e = list->next; e != list; e = e->next)
            TlsfWalk(e->tlsf, AddToHistogram, &h);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::UsedBlockHistogram(int* counts, int bucketCount)
{
    if (bucketCount <= 0)
        return;
    OptionalLock lock(m_Mutex, true);
    // Otherwise blocks waiting for reuse would count as used. Large allocations lie outside the
    // pools and do not appear.
    ReleaseKeptBlocks(nullptr);
    HistogramWalk h{counts, bucketCount, 1};
    for (const PoolElement* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* e = list->next; e != list; e = e->next)
            TlsfWalk(e->tlsf, AddToHistogram, &h);
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::BlockSize(const void* block) const
{
    // Reads the header without an ownership check, so block must be a live one from this heap.
    return AH::Size(block);
}

template <class LLAlloc>
const void* DynamicHeapAllocator<LLAlloc>::BlockHeader(const void* block) const
{
    return block;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::PoolCount() const
{
    OptionalLock lock(m_Mutex, true);
    int count = 0;
    for (const PoolElement* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* e = list->next; e != list; e = e->next)
            ++count;
    return count;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::LargeAllocationCount() const
{
    OptionalLock lock(m_Mutex, true);
    int count = 0;
    for (LargeAllocation* l = m_LargeAllocations; l; l = l->next)
        ++count;
    return count;
}

// The header declares this instantiation extern, so it has to exist here. Another LLAlloc needs
// its own line, and its blocks must carry the size header that SizedBlockSize reads.
template class DynamicHeapAllocator<LowLevelAllocator>;
