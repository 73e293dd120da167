// A thread's scratch stack: allocations are stacked in one block and normally released in
// reverse order. Requests that do not fit go to the general allocator under the label
// TempOverflow; releases out of order are marked and completed once everything above them
// is gone.
//
// Every allocation has a 24-byte header directly in front of it: size * 2 + R (R marks an
// allocation released out of order), the previous top allocation (tagged, see below), and
// where its region starts: for an allocation in the block, the free position it was placed from (the end of
// the allocation below; the region begins there, rounded up to the alignment), so that
// releasing the top gives the free position back from its own header; for an overflow
// allocation, the block the general allocator returned. For an alignment a the header room
// is 24 rounded up to a, and a request of size s occupies s plus the header room rounded up
// to a.
//
// The top is kept tagged, and so is each header's previous allocation: an allocation in the
// block as its address, an overflow allocation as its address with every bit inverted (no
// address a program is given looks like that), no allocation as all bits set. A release is
// of the top in the block, the common case, exactly when the block equals the tagged top, so
// that one comparison decides it and restoring the top is one copy.
//
// Under AddressSanitizer the part of the block above the top allocation and the user bytes
// of allocations released out of order are poisoned.
#pragma once

#include "Runtime/Allocator/AsanPoison.h"
#include "Runtime/Allocator/BaseAllocator.h"

#include <cstdint>

class StackAllocator final : public BaseAllocator
{
public:
    struct Header
    {
        uint64_t sizeAndReleased;
        uint64_t previous; // tagged
        char* start; // in the block: the free position before it; overflow: the general allocator's block
    };
    static constexpr size_t kHeaderSize = sizeof(Header); // 24

    StackAllocator(size_t size, const char* name);
    ~StackAllocator() override;

    // The common cases (a request that fits, a release of the top) are inline: scratch
    // memory is taken and given back many times in every frame.
    void* Allocate(size_t size, size_t alignment) override
    {
        alignment = HeaderAlignment(alignment);
        if (alignment <= kMaxFastAlignment)
        {
            if (void* block = AllocateFast(size, alignment))
                return block;
        }
        return AllocateSlow(size, alignment);
    }
    void Deallocate(void* block) override
    {
        if (!DeallocateFast(block))
            DeallocateSlow(block);
    }
    // The inline part of a request (alignment up to 16): the block when it fits in the block
    // and no overflow allocation is on top, otherwise null (then Allocate takes it).
    void* AllocateFast(size_t size, size_t alignment)
    {
        if (size > kMaxFastSize)
            return nullptr;
        const size_t room = HeaderRoom(alignment);
        const Address free = m_Free;
        // The header room is a multiple of the alignment, so the allocation's address is
        // the free position plus the room, rounded up: one rounding on the path from one
        // request's free position to the next.
        const Address block = (free + room + alignment - 1) & ~Address(alignment - 1);
        const Address end = block + size;
        // The request rounded up to the alignment ends below the block's end when its exact
        // end lies no further than the fast limit, 16 bytes before it; requests in those
        // last bytes take the exact test of the slow path. The free position never lies
        // below the block, and while an overflow allocation is on top the limit is 0: one
        // comparison decides.
        if (end > m_FastLimit)
            return nullptr;
        char* b = reinterpret_cast<char*>(block);
        QUARN_UNPOISON_MEMORY(b - room, room + size);
        Header* h = HeaderOf(b);
        h->sizeAndReleased = uint64_t(size) * 2;
        h->previous = m_TopTag;
        h->start = reinterpret_cast<char*>(free);
        m_TopTag = block;
        m_Free = end;
        return b;
    }
    // The inline part of a release: true when the block was the top and in the block, and is
    // now released; false for everything else (then Deallocate takes it).
    bool DeallocateFast(void* block)
    {
        // Only the top in the block is tagged as itself; a null block never equals the tag.
        if (reinterpret_cast<Address>(block) != m_TopTag)
            return false;
        // Its header holds the free position it was placed from: the end of the one below,
        // which lies in the block too, or there is none.
        const Header* h = HeaderOf(block);
        const Address previous = h->previous;
        const Address free = reinterpret_cast<Address>(h->start);
        PoisonReleased(static_cast<char*>(block));
        m_TopTag = previous;
        m_Free = free;
        // The count, not the header below, says whether a marked run may follow: the
        // common release then waits on no load of the allocation below.
        if (m_MarkedCount != 0)
            ReleaseMarkedRun();
        return true;
    }
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    bool Contains(const void* block) override
    {
        if (block == TopBlock())
            return block != nullptr;
        return ContainsSlow(block);
    }
    size_t AllocatedBytes() const override;
    size_t UsedBytesWithOverhead() const override;
    size_t ReservedBytes() const override { return m_BlockSize; }
    size_t BlockSize(const void* block) const override;

    static size_t HeaderRoom(size_t alignment) { return AlignUpSize(kHeaderSize, alignment); }
    // Allocations are placed at least 8-aligned, so that the header in front of each is
    // aligned for its 64-bit fields.
    static size_t HeaderAlignment(size_t alignment) { return alignment < alignof(Header) ? alignof(Header) : alignment; }
    static Header* HeaderOf(const void* block)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - kHeaderSize);
    }

    const char* Block() const { return m_Block; }
    size_t BlockBytes() const { return m_BlockSize; }
    const void* Top() const { return TopBlock(); }
    // The allocation below `block` in the chain, or null.
    static char* PreviousOf(const void* block) { return Untag(HeaderOf(block)->previous); }
    // Without a block the block size is 0, so nothing lies in it.
    bool InBlock(const void* p) const { return Offset(p) < m_BlockSize; }

private:
    // The distance from the block start; addresses below the block wrap to large values.
    size_t Offset(const void* p) const { return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_Block); }

    static constexpr size_t kMaxFastAlignment = 16;
    static constexpr size_t kMaxFastSize = size_t(1) << 40;
    static constexpr uint64_t kNoTop = ~uint64_t(0);

    static char* Untag(uint64_t tag) { return reinterpret_cast<char*>(int64_t(tag) < 0 ? ~tag : tag); }
    char* TopBlock() const { return Untag(m_TopTag); }
    uint64_t TagOf(const char* block) const
    {
        if (!block)
            return kNoTop;
        const uint64_t address = reinterpret_cast<uintptr_t>(block);
        return InBlock(block) ? address : ~address;
    }

    // start: the free position the region was placed from (in the block), or the region.
    char* Push(char* region, size_t room, size_t size, char* start)
    {
        char* block = region + room;
        if (InBlock(region))
            QUARN_UNPOISON_MEMORY(region, room + size);
        Header* h = HeaderOf(block);
        h->sizeAndReleased = uint64_t(size) * 2;
        h->previous = m_TopTag;
        h->start = start;
        m_TopTag = TagOf(block);
        m_Free = reinterpret_cast<Address>(block + size);
        return block;
    }
    // The free position follows the top: its end, or the block start when empty.
    void SetTop(char* top)
    {
        m_TopTag = TagOf(top);
        m_Free = reinterpret_cast<Address>(top ? top + SizeOf(top) : m_Block);
        m_FastLimit = !top || InBlock(top) ? FastLimitOfBlock() : 0;
    }
    // An in-block allocation leaving the stack: from the free position it was placed from to
    // its end.
    void PoisonReleased(char* block)
    {
        const Header* h = HeaderOf(block);
        QUARN_POISON_MEMORY(h->start, static_cast<size_t>(block + SizeOf(block) - h->start));
    }
    void* AllocateSlow(size_t size, size_t alignment);
    void DeallocateSlow(void* block);
    void ReleaseMarkedRun();
    void MoveStartAbove(char* block);
    bool ContainsSlow(const void* block) const;

    static size_t SizeOf(const void* block) { return static_cast<size_t>(HeaderOf(block)->sizeAndReleased / 2); }
    char* FreePosition() const { return reinterpret_cast<char*>(m_Free); }
    void ReleaseTop();

    char* m_Block;
    size_t m_BlockSize;
    // The free position: the end of the top allocation, kept so that a request reads one
    // field. Held as an integer type that the header stores (pointers and 64-bit words)
    // cannot alias, so that inlined requests in a row keep it in a register.
    using Address = unsigned long long;
    Address m_Free;
    // Where requests of the fast path must end by: 16 bytes before the block's end, or 0
    // while an overflow allocation is on top (then every request goes the slow way).
    Address FastLimitOfBlock() const
    {
        return m_BlockSize > 16 ? reinterpret_cast<Address>(m_Block) + m_BlockSize - 16 : 0;
    }
    Address m_FastLimit;
    // The top allocation, tagged.
    Address m_TopTag = kNoTop;
    // Allocations released out of order and still on the stack.
    size_t m_MarkedCount = 0;
};
