/*
 * Files free blocks in lists by size class, with two levels of bitmaps telling which lists hold
 * anything, so that finding a fit takes bit scans instead of a walk. The control structure sits at
 * the start of the caller's memory and the blocks follow it back to back up to a zero-size
 * sentinel. Allocation unlinks a block of a large enough class and files its surplus again;
 * release first merges the block with free physical neighbours, so two free blocks never touch.
 * Nothing here takes a lock, so calls on one heap must not overlap.
 */
#include "Runtime/Allocator/TLSF.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace TlsfLayout;

namespace
{
struct BlockHeader
{
    // Lies in the last word of the block before, so writing it while that block is in use
    // overwrites the caller's data.
    BlockHeader* prevPhysical;
    size_t size;
    // The links occupy the first 16 bytes of the block's own memory, which is why no block may be
    // smaller than 24 bytes.
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

// Sizes are multiples of 8, which leaves the low bits free for flags: a free block of 128 bytes
// behind a used one stores 129.
constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
// From a block header to its memory: past the previous-physical pointer and the size.
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);

static_assert(sizeof(BlockHeader) == 32, "64-bit block header");
static_assert(kBlockSizeMin == sizeof(BlockHeader) - sizeof(BlockHeader*), "minimum block");

struct Control
{
    // Ends every free list in place of a null pointer, so linking and unlinking can write to both
    // neighbours without testing for the end.
    BlockHeader nullBlock;
    unsigned firstLevelBitmap;
    unsigned secondLevelBitmap[kFirstLevelCount];
    BlockHeader* blocks[kFirstLevelCount][kSecondLevelCount];
};

inline int FindFirstSet(unsigned word) { return word ? __builtin_ctz(word) : -1; }
inline int FindLastSet(size_t word) { return word ? 63 - __builtin_clzll(word) : -1; }

inline size_t BlockSize(const BlockHeader* b) { return b->size & ~(kFreeBit | kPrevFreeBit); }
inline void SetSize(BlockHeader* b, size_t size) { b->size = size | (b->size & (kFreeBit | kPrevFreeBit)); }
inline bool IsLast(const BlockHeader* b) { return BlockSize(b) == 0; }
inline bool IsFree(const BlockHeader* b) { return (b->size & kFreeBit) != 0; }
inline void SetFree(BlockHeader* b) { b->size |= kFreeBit; }
inline void SetUsed(BlockHeader* b) { b->size &= ~kFreeBit; }
inline bool IsPrevFree(const BlockHeader* b) { return (b->size & kPrevFreeBit) != 0; }
inline void SetPrevFree(BlockHeader* b) { b->size |= kPrevFreeBit; }
inline void SetPrevUsed(BlockHeader* b) { b->size &= ~kPrevFreeBit; }

inline BlockHeader* FromPointer(const void* p)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - kBlockStartOffset);
}
inline void* ToPointer(const BlockHeader* b) { return const_cast<char*>(reinterpret_cast<const char*>(b)) + kBlockStartOffset; }
inline BlockHeader* OffsetToBlock(const void* p, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) + offset);
}
inline BlockHeader* PrevBlock(const BlockHeader* b) { return b->prevPhysical; }
inline BlockHeader* NextBlock(const BlockHeader* b)
{
    // The next header begins one word before this block's memory ends: with 24 bytes at b + 16 it
    // is at b + 32. The sentinel has no next block.
    return OffsetToBlock(ToPointer(b), static_cast<ptrdiff_t>(BlockSize(b) - kBlockHeaderOverhead));
}
inline BlockHeader* LinkNext(BlockHeader* b)
{
    BlockHeader* next = NextBlock(b);
    // Overwrites the last word of b's memory, so b must be free or that word must not hold caller
    // data yet.
    next->prevPhysical = b;
    return next;
}
inline void MarkAsFree(BlockHeader* b)
{
    BlockHeader* next = LinkNext(b);
    SetPrevFree(next);
    SetFree(b);
}
inline void MarkAsUsed(BlockHeader* b)
{
    BlockHeader* next = NextBlock(b);
    SetPrevUsed(next);
    SetUsed(b);
}

inline size_t AlignUp(size_t x, size_t a) { return (x + (a - 1)) & ~(a - 1); }
inline size_t AlignDown(size_t x, size_t a) { return x - (x & (a - 1)); }

// The request rounded to the granularity with the minimum block size; 0 when it cannot be
// served.
size_t AdjustRequestSize(size_t size)
{
    // Tested before rounding, so a huge size cannot wrap around to a small one. Otherwise 10
    // becomes 24 and 100 becomes 104.
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, kAlign);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int* fl, int* sl)
{
    // Small sizes step by 8: 104 maps to (0, 13). Larger ones split each power of two into 32
    // parts: for 300 the top bit is 8, 300 >> 3 is 37, and dropping the leading bit gives (1, 5),
    // the class of 296 to 303.
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
    }
    else
    {
        const int f = FindLastSet(size);
        *sl = static_cast<int>(size >> (f - kSecondLevelLog2)) ^ (1 << kSecondLevelLog2);
        *fl = f - (kFirstLevelShift - 1);
    }
}

// Rounds the request up to the next second-level class so that any block of the class found
// is large enough.
void MappingSearch(size_t size, int* fl, int* sl)
{
    // The class holding 1000 starts at 992, so its blocks may be too small. Adding 15 gives 1015,
    // which maps to the class starting at 1008. Below 256 each class holds a single size and needs
    // no rounding.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - kSecondLevelLog2)) - 1;
    MappingInsert(size, fl, sl);
}

BlockHeader* SearchSuitableBlock(Control* c, int* fli, int* sli)
{
    int fl = *fli;
    int sl = *sli;
    // Rounding up a request close to the maximum can give a class past the end of the tables.
    if (fl >= kFirstLevelCount)
        return nullptr;
    unsigned slMap = c->secondLevelBitmap[fl] & (~0u << sl);
    if (!slMap)
    {
        const unsigned flMap = fl + 1 < 32 ? c->firstLevelBitmap & (~0u << (fl + 1)) : 0;
        if (!flMap)
            return nullptr;
        // A first-level bit is set only while its second-level word is non-zero, so the scan below
        // finds a list.
        fl = FindFirstSet(flMap);
        *fli = fl;
        slMap = c->secondLevelBitmap[fl];
    }
    sl = FindFirstSet(slMap);
    *sli = sl;
    return c->blocks[fl][sl];
}

// The class passed must be the one the block is filed under, or the wrong list head and bits would
// be tested.
void RemoveFreeBlock(Control* c, BlockHeader* b, int fl, int sl)
{
    BlockHeader* prev = b->prevFree;
    BlockHeader* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (c->blocks[fl][sl] == b)
    {
        c->blocks[fl][sl] = next;
        if (next == &c->nullBlock)
        {
            c->secondLevelBitmap[fl] &= ~(1u << sl);
            if (!c->secondLevelBitmap[fl])
                c->firstLevelBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* c, BlockHeader* b, int fl, int sl)
{
    BlockHeader* current = c->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &c->nullBlock;
    // For an empty list this writes to nullBlock, whose links are never followed.
    current->prevFree = b;
    c->blocks[fl][sl] = b;
    c->firstLevelBitmap |= 1u << fl;
    c->secondLevelBitmap[fl] |= 1u << sl;
}

// The class is computed from the current size, so a block must be removed before its size changes.
void BlockRemove(Control* c, BlockHeader* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), &fl, &sl);
    RemoveFreeBlock(c, b, fl, sl);
}

void BlockInsert(Control* c, BlockHeader* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), &fl, &sl);
    InsertFreeBlock(c, b, fl, sl);
}

// The margin pays for the remainder's size word and its minimum of 24 bytes: a block of 160 can
// give 128 and keep a remainder of exactly 24.
bool CanSplit(const BlockHeader* b, size_t size) { return BlockSize(b) >= kSplitMargin + size; }

BlockHeader* Split(BlockHeader* b, size_t size)
{
    BlockHeader* rest = OffsetToBlock(ToPointer(b), static_cast<ptrdiff_t>(size - kBlockHeaderOverhead));
    const size_t restSize = BlockSize(b) - (size + kBlockHeaderOverhead);
    // SetSize keeps the two low bits, which here are whatever the memory held. MarkAsFree settles
    // the free bit; the previous-free bit is left to the caller.
    SetSize(rest, restSize);
    SetSize(b, size);
    // Needs the remainder's size in place, because it finds the following block through it.
    MarkAsFree(rest);
    return rest;
}

BlockHeader* Absorb(BlockHeader* prev, BlockHeader* b)
{
    // Adding the masked size keeps prev's own flags; the absorbed block's size word becomes usable
    // memory.
    prev->size += BlockSize(b) + kBlockHeaderOverhead;
    LinkNext(prev);
    return prev;
}

BlockHeader* MergePrev(Control* c, BlockHeader* b)
{
    if (IsPrevFree(b))
    {
        // The pointer is valid only under the flag just tested. The merged block starts at prev,
        // so callers must go on with the returned one.
        BlockHeader* prev = PrevBlock(b);
        BlockRemove(c, prev);
        b = Absorb(prev, b);
    }
    return b;
}

BlockHeader* MergeNext(Control* c, BlockHeader* b)
{
    BlockHeader* next = NextBlock(b);
    // The sentinel is marked used, which stops merging at the end of the pool.
    if (IsFree(next))
    {
        BlockRemove(c, next);
        b = Absorb(b, next);
    }
    return b;
}

void TrimFree(Control* c, BlockHeader* b, size_t size)
{
    if (CanSplit(b, size))
    {
        BlockHeader* rest = Split(b, size);
        // The front part is still free at this point, so the remainder records it as a free
        // predecessor until PrepareUsed marks it used.
        LinkNext(b);
        SetPrevFree(rest);
        BlockInsert(c, rest);
    }
}

void TrimUsed(Control* c, BlockHeader* b, size_t size)
{
    if (CanSplit(b, size))
    {
        BlockHeader* rest = Split(b, size);
        SetPrevUsed(rest);
        // The block was in use, so a free block may follow it directly; filing the remainder
        // unmerged would leave two free blocks touching.
        rest = MergeNext(c, rest);
        BlockInsert(c, rest);
    }
}

BlockHeader* LocateFree(Control* c, size_t size)
{
    if (!size)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    BlockHeader* b = SearchSuitableBlock(c, &fl, &sl);
    if (!b || b == &c->nullBlock)
        return nullptr;
    // The search has updated fl and sl to the list where the block was found, which may be a
    // larger class than the one asked for.
    RemoveFreeBlock(c, b, fl, sl);
    return b;
}

void* PrepareUsed(Control* c, BlockHeader* b, size_t size)
{
    if (!b)
        return nullptr;
    // Trimming comes first: MarkAsUsed then clears the previous-free bit in whichever block now
    // follows.
    TrimFree(c, b, size);
    MarkAsUsed(b);
    return ToPointer(b);
}

void BlockFreeInternal(Control* c, BlockHeader* b)
{
    // Filing comes last, because merging changes the size and with it the class.
    MarkAsFree(b);
    b = MergePrev(c, b);
    b = MergeNext(c, b);
    BlockInsert(c, b);
}

BlockHeader* FirstBlock(Control* c)
{
    // The control structure takes 6016 bytes, so the first block's memory starts at offset 6024.
    // Blocks are therefore aligned to 8 bytes and no more is promised.
    return OffsetToBlock(reinterpret_cast<char*>(c) + sizeof(Control), -static_cast<ptrdiff_t>(kBlockHeaderOverhead));
}
} // namespace

size_t TlsfControlSize() { return sizeof(Control); }
size_t TlsfOverhead() { return sizeof(Control) + 2 * kBlockHeaderOverhead; }
size_t TlsfPoolMinimum() { return TlsfOverhead() + kBlockSizeMin; }
size_t TlsfPoolMaximum() { return TlsfOverhead() + kBlockSizeMax; }

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    const size_t rounded = AlignDown(bytes, kAlign);
    if (!memory || rounded < TlsfPoolMinimum() || rounded > TlsfPoolMaximum() ||
        reinterpret_cast<uintptr_t>(memory) % kAlign != 0)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n", static_cast<unsigned>(TlsfPoolMinimum()),
                    static_cast<unsigned>(TlsfPoolMaximum()));
        return nullptr;
    }
    Control* c = static_cast<Control*>(memory);
    c->nullBlock.nextFree = &c->nullBlock;
    c->nullBlock.prevFree = &c->nullBlock;
    c->nullBlock.prevPhysical = nullptr;
    c->nullBlock.size = 0;
    c->firstLevelBitmap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        c->secondLevelBitmap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            c->blocks[i][j] = &c->nullBlock;
    }

    // One free block over the rest of the pool, then a used zero-size sentinel. The first
    // block's previous-physical word overlaps the end of the control structure and is never
    // read: its previous-free bit stays clear.
    const size_t poolBytes = AlignDown(rounded - TlsfOverhead(), kAlign);
    BlockHeader* b = FirstBlock(c);
    // Assigned directly, since SetSize would keep stray flag bits from the raw memory.
    b->size = poolBytes;
    SetFree(b);
    SetPrevUsed(b);
    BlockInsert(c, b);
    BlockHeader* sentinel = LinkNext(b);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return c;
}

void* TlsfMalloc(tlsf_t tlsf, size_t size)
{
    Control* c = static_cast<Control*>(tlsf);
    // An adjusted size of 0 passes through LocateFree and PrepareUsed and comes out as null.
    const size_t adjusted = AdjustRequestSize(size);
    return PrepareUsed(c, LocateFree(c, adjusted), adjusted);
}

void TlsfFree(tlsf_t tlsf, void* block)
{
    if (block)
        BlockFreeInternal(static_cast<Control*>(tlsf), FromPointer(block));
}

void* TlsfRealloc(tlsf_t tlsf, void* block, size_t size)
{
    Control* c = static_cast<Control*>(tlsf);
    if (block && size == 0)
    {
        TlsfFree(tlsf, block);
        return nullptr;
    }
    if (!block)
        return TlsfMalloc(tlsf, size);

    BlockHeader* b = FromPointer(block);
    BlockHeader* next = NextBlock(b);
    const size_t current = BlockSize(b);
    const size_t combined = current + BlockSize(next) + kBlockHeaderOverhead;
    const size_t adjusted = AdjustRequestSize(size);
    // Returns null with the old block still live and unchanged, unlike a request for size 0, which
    // has released it.
    if (adjusted == 0)
        return nullptr;

    // Growing in place counts the next block's size word too: 104 bytes followed by 200 free ones
    // offer 312, enough for a request of 300 rounded to 304.
    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* fresh = TlsfMalloc(tlsf, size);
        if (fresh)
        {
            std::memcpy(fresh, block, current < size ? current : size);
            TlsfFree(tlsf, block);
        }
        return fresh;
    }
    if (adjusted > current)
    {
        MergeNext(c, b);
        // The block after the absorbed one still had its previous-free bit set; this clears it.
        MarkAsUsed(b);
    }
    TrimUsed(c, b, adjusted);
    return block;
}

// The heap's whole state lives in the caller's memory, so there is nothing to release.
void TlsfDestroy(tlsf_t) {}

static_assert(kBlockStartOffset == 2 * sizeof(size_t) && offsetof(BlockHeader, size) == sizeof(size_t),
              "the size word sits just in front of a block");

void TlsfWalk(tlsf_t tlsf, TlsfWalker walker, void* user)
{
    Control* c = static_cast<Control*>(tlsf);
    BlockHeader* b = FirstBlock(c);
    while (b && !IsLast(b))
    {
        if (walker)
            walker(ToPointer(b), BlockSize(b), !IsFree(b), user);
        else
            std::printf("\t%p %s size: %x (%p)\n", ToPointer(b), IsFree(b) ? "free" : "used",
                        static_cast<unsigned>(BlockSize(b)), static_cast<void*>(b));
        // The size is read after the walker returns, so a walker must not release or resize the
        // block it is given.
        b = NextBlock(b);
    }
}

int TlsfCheck(tlsf_t tlsf)
{
    Control* c = static_cast<Control*>(tlsf);
    int status = 0;
    // Counts a failed condition and carries on, so the result is a total and 0 means consistent.
    auto expect = [&status](bool condition) {
        if (!condition)
            ++status;
    };
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            const bool flBit = (c->firstLevelBitmap & (1u << i)) != 0;
            const bool slBit = (c->secondLevelBitmap[i] & (1u << j)) != 0;
            const BlockHeader* b = c->blocks[i][j];
            if (!flBit)
                expect(!c->secondLevelBitmap[i]);
            if (!slBit)
            {
                expect(b == &c->nullBlock);
                continue;
            }
            expect(b != &c->nullBlock);
            while (b != &c->nullBlock)
            {
                expect(IsFree(b));
                expect(!IsPrevFree(b));
                expect(!IsFree(NextBlock(b)));
                expect(IsPrevFree(NextBlock(b)));
                expect(BlockSize(b) >= kBlockSizeMin);
                int fl, sl;
                MappingInsert(BlockSize(b), &fl, &sl);
                expect(fl == i && sl == j);
                b = b->nextFree;
            }
        }
    }
    // Physical walk: free flags agree with the next block's previous-free bit and no two
    // free blocks touch.
    BlockHeader* b = FirstBlock(c);
    bool prevFree = false;
    while (!IsLast(b))
    {
        expect(IsPrevFree(b) == prevFree);
        if (prevFree)
            expect(!IsFree(b));
        prevFree = IsFree(b);
        b = NextBlock(b);
    }
    expect(IsPrevFree(b) == prevFree);
    return status;
}
