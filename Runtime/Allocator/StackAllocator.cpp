#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

StackAllocator::StackAllocator(size_t size, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(SizedMalloc(size))), m_BlockSize(m_Block ? size : 0)
{
    m_Free = reinterpret_cast<Address>(m_Block);
    m_FastLimit = FastLimitOfBlock();
    m_ReservedBytes = m_BlockSize;
    QUARN_POISON_MEMORY(m_Block, m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    while (TopBlock())
        ReleaseTop();
    QUARN_UNPOISON_MEMORY(m_Block, m_BlockSize);
    SizedFree(m_Block);
}

void* StackAllocator::AllocateSlow(size_t size, size_t alignment)
{
    alignment = HeaderAlignment(alignment);
    if (alignment > SIZE_MAX / 8 || size > SIZE_MAX / 4 - 2 * alignment - kHeaderSize)
        return nullptr;
    const size_t room = HeaderRoom(alignment);
    const size_t total = AlignUpSize(size + room, alignment);
    char* position = reinterpret_cast<char*>(AlignUpAddress(reinterpret_cast<uintptr_t>(FreePosition()), alignment));

    if (InBlock(position) && total < static_cast<size_t>(m_Block + m_BlockSize - position))
        return Push(position, room, size, FreePosition());
    char* region = static_cast<char*>(AllocateMemory(total, alignment, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
    if (!region)
        return nullptr;
    void* block = Push(region, room, size, region);
    m_FastLimit = 0; // an overflow allocation on top: everything above it overflows too
    return block;
}

void StackAllocator::ReleaseTop()
{
    char* block = TopBlock();
    Header* h = HeaderOf(block);
    char* region = h->start;
    char* previous = Untag(h->previous);
    if (h->sizeAndReleased & 1)
        --m_MarkedCount;
    const bool inBlock = InBlock(block);
    if (inBlock)
        PoisonReleased(block);
    SetTop(previous);
    if (!inBlock)
        FreeMemory(region, kMemTempOverflow);
}

void StackAllocator::DeallocateSlow(void* block)
{
    if (!block)
        return;
    if (block == TopBlock())
    {
        ReleaseTop();
        ReleaseMarkedRun();
        return;
    }
    Header* h = HeaderOf(block);
    if (h->sizeAndReleased & 1)
        return; // released before: already marked
    h->sizeAndReleased |= 1;
    ++m_MarkedCount;
    if (InBlock(block))
        QUARN_POISON_MEMORY(block, SizeOf(block)); // the header stays readable for the chain
}

// A run of allocations released out of order goes with the one above them.
void StackAllocator::ReleaseMarkedRun()
{
    while (m_MarkedCount != 0 && TopBlock() && (HeaderOf(TopBlock())->sizeAndReleased & 1))
        ReleaseTop();
}

void* StackAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (!block)
        return Allocate(size, alignment);
    alignment = HeaderAlignment(alignment);
    if (alignment > SIZE_MAX / 8 || size > SIZE_MAX / 4 - 2 * alignment - kHeaderSize)
        return nullptr;
    const size_t room = HeaderRoom(alignment);
    Header* h = HeaderOf(block);
    const size_t oldSize = SizeOf(block);
    char* b = static_cast<char*>(block);

    // In place: an aligned block of the stack that shrinks, or the top when the growth fits.
    if (InBlock(block) && reinterpret_cast<uintptr_t>(block) % alignment == 0 && (size <= oldSize || b == TopBlock()))
    {
        const char* position = reinterpret_cast<char*>(AlignUpAddress(reinterpret_cast<uintptr_t>(FreePosition()), alignment));
        const ptrdiff_t space = m_Block + m_BlockSize - position;
        const ptrdiff_t growth = static_cast<ptrdiff_t>(size) - static_cast<ptrdiff_t>(oldSize);
        if (growth <= 0 || growth < space)
        {
            if (size < oldSize)
                QUARN_POISON_MEMORY(b + size, oldSize - size);
            else
                QUARN_UNPOISON_MEMORY(b, size);
            h->sizeAndReleased = uint64_t(size) * 2 | (h->sizeAndReleased & 1);
            if (b == TopBlock())
                SetTop(b);
            else if (size < oldSize)
                MoveStartAbove(b);
            return block;
        }
    }

    // An overflow allocation keeps its header room: its region is resized by the general
    // allocator and the chain is pointed at the new place.
    if (!InBlock(block) && static_cast<size_t>(b - h->start) == room &&
        reinterpret_cast<uintptr_t>(h->start) % alignment == 0)
    {
        // The allocation above it in the chain, found before anything moves: a block that
        // cannot be found there is reported and left as it is.
        Header* above = nullptr;
        if (b != TopBlock())
        {
            for (char* a = TopBlock(); a && !InBlock(a); a = PreviousOf(a))
            {
                if (PreviousOf(a) == b)
                {
                    above = HeaderOf(a);
                    break;
                }
            }
            if (!above)
            {
                LogMessage("Allocation no found in temp allocation list", 0, "", __LINE__, kLogModeFatal, 0, 0);
                return nullptr;
            }
        }
        char* region = static_cast<char*>(ReallocateMemory(h->start, AlignUpSize(size + room, alignment), alignment,
                                                           kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
        if (!region)
            return nullptr;
        char* fresh = region + room;
        Header* nh = HeaderOf(fresh);
        nh->sizeAndReleased = uint64_t(size) * 2 | (nh->sizeAndReleased & 1);
        nh->start = region;
        if (above)
            above->previous = TagOf(fresh);
        else
            SetTop(fresh);
        return fresh;
    }

    void* fresh = Allocate(size, alignment);
    if (!fresh)
        return nullptr;
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return fresh;
}

// An allocation of the block below the top shrank: the one placed directly above it (when in
// the block) now starts from its new end, so releasing that one gives the new end back.
void StackAllocator::MoveStartAbove(char* block)
{
    for (char* a = TopBlock(); a; a = PreviousOf(a))
    {
        if (PreviousOf(a) == block)
        {
            if (InBlock(a))
                HeaderOf(a)->start = block + SizeOf(block);
            return;
        }
    }
}

bool StackAllocator::ContainsSlow(const void* block) const
{
    if (!TopBlock())
        return false;
    if (InBlock(block))
        return true;
    for (const char* a = TopBlock(); a && !InBlock(a); a = PreviousOf(a))
        if (a == block)
            return true;
    return false;
}

size_t StackAllocator::AllocatedBytes() const
{
    size_t total = 0;
    for (const char* a = TopBlock(); a; a = PreviousOf(a))
        total += SizeOf(a);
    return total;
}

size_t StackAllocator::UsedBytesWithOverhead() const
{
    size_t total = 0;
    for (const char* a = TopBlock(); a; a = PreviousOf(a))
        total += SizeOf(a) + kHeaderSize;
    return total;
}

size_t StackAllocator::BlockSize(const void* block) const { return SizeOf(block); }
