/*
 * Puts a size header in front of each block from LLAlloc and keeps the block's address in a page
 * map, so that ownership is answered by lookup. Allocate and Reallocate record a block before
 * handing it out, while Deallocate and Reallocate forget it before its memory goes back. The map
 * and the reserved total change only under m_Mutex, which is not held during the LLAlloc calls.
 */
#include "Runtime/Allocator/QuarnDefaultAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"

#include <cstring>

namespace AH = AllocationHeader;

template <class LLAlloc>
QuarnDefaultAllocator<LLAlloc>::QuarnDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc>
QuarnDefaultAllocator<LLAlloc>::~QuarnDefaultAllocator()
{
}

template <class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::RecordBlock(const void* block, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    // On false nothing has been counted, so the caller only has the raw memory to undo.
    if (!m_PageMap.Add(block, m_BookkeepingBytes))
        return false;
    RegisterAllocationStatistics(size, AH::kBookkeeping);
    m_ReservedBytes += size + AH::kBookkeeping;
    return true;
}

template <class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::ForgetBlock(const void* block, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    RegisterDeallocationStatistics(size, AH::kBookkeeping);
    m_ReservedBytes -= size + AH::kBookkeeping;
    m_PageMap.Remove(block, m_BookkeepingBytes);
}

template <class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    const size_t rawSize = AH::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (!raw)
        return nullptr;
    char* block = AH::Write(raw, size, alignment);
    if (!RecordBlock(block, size))
    {
        // An unrecorded block would be denied by Contains, so it is not handed out.
        LLAlloc::Free(raw);
        return nullptr;
    }
    return block;
}

template <class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Reallocate(void* block, size_t size, size_t alignment)
{
    if (!block)
        return Allocate(size, alignment);
    const size_t rawSize = AH::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    // Size, gap and raw start come from the old header, so they are read before Realloc can move
    // or release it.
    const size_t oldSize = AH::Size(block);
    const size_t oldGap = AH::Gap(block);
    char* oldRaw = AH::RawStart(block);

    // The old block is forgotten before its memory may move, so that an address the
    // system heap hands out again is never recorded twice.
    ForgetBlock(block, oldSize);
    char* raw = static_cast<char*>(LLAlloc::Realloc(oldRaw, AH::ResizedRawSize(rawSize, oldGap, oldSize, size)));
    if (!raw)
    {
        // A failed Realloc leaves the old memory in place, so the block is recorded again and
        // stays the caller's.
        RecordBlock(block, oldSize);
        return nullptr;
    }
    const size_t gap = AH::GapFor(raw, alignment);
    // The gap depends on the raw address, so a moved region can need another one. The user bytes
    // move before Write, since with a larger gap the new header would land on them. Shrinking from
    // 100 to 40 bytes moves 40.
    if (gap != oldGap)
        std::memmove(raw + gap + AH::kHeaderSize, raw + oldGap + AH::kHeaderSize, oldSize < size ? oldSize : size);
    char* fresh = AH::Write(raw, size, alignment);
    if (!RecordBlock(fresh, size))
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    return fresh;
}

template <class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::Deallocate(void* block)
{
    if (!block)
        return;
    // Forgetting comes first: once freed, the address may be handed to another thread, which would
    // record it while the old entry still stood.
    ForgetBlock(block, AH::Size(block));
    LLAlloc::Free(AH::RawStart(block));
}

template <class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::Contains(const void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PageMap.Contains(block);
}

template <class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::BlockSize(const void* block) const
{
    return AH::Size(block);
}

template <class LLAlloc>
const void* QuarnDefaultAllocator<LLAlloc>::BlockHeader(const void* block) const
{
    // Yields the block address itself, not that of the header in front of it.
    return block;
}

template class QuarnDefaultAllocator<LowLevelAllocator>;
