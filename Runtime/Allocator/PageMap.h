// Records of block addresses, one bit per 16-byte unit of the 47-bit user address space
// of x86-64 Linux, for answering "did this allocator hand out this block" exactly.
//
// Both maps are four-level radix trees: the root (indexed by address bits 37-46) lives in
// the owner, level 2 by bits 27-36, level 3 by bits 17-26, and the leaf holds 128 words of
// 64 bits (word by bits 10-16, bit by bits 4-9). A query is four indexed loads and one bit
// test. Addresses with bits above 46 set are never recorded.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace PageMapLayout
{
constexpr int kAddressBits = 47;
constexpr int kUnitShift = 4;
constexpr int kLevelBits = 10;
constexpr size_t kLevelEntries = size_t(1) << kLevelBits;
constexpr int kLeafBits = kAddressBits - kUnitShift - 3 * kLevelBits; // 13
constexpr size_t kLeafWords = (size_t(1) << kLeafBits) / 64;          // 128
constexpr int kLevel1Shift = kAddressBits - kLevelBits;               // 37
constexpr int kLevel2Shift = kLevel1Shift - kLevelBits;               // 27
constexpr int kLevel3Shift = kLevel2Shift - kLevelBits;               // 17
constexpr int kWordShift = kUnitShift + 6;                            // 10

inline bool Representable(uintptr_t a) { return (a >> kAddressBits) == 0 && (a & ((1u << kUnitShift) - 1)) == 0; }
inline size_t Index1(uintptr_t a) { return (a >> kLevel1Shift) & (kLevelEntries - 1); }
inline size_t Index2(uintptr_t a) { return (a >> kLevel2Shift) & (kLevelEntries - 1); }
inline size_t Index3(uintptr_t a) { return (a >> kLevel3Shift) & (kLevelEntries - 1); }
inline size_t WordIndex(uintptr_t a) { return (a >> kWordShift) & (kLeafWords - 1); }
inline uint64_t BitMask(uintptr_t a) { return uint64_t(1) << ((a >> kUnitShift) & 63); }
} // namespace PageMapLayout

// The map of one allocator, used under that allocator's mutex. Nodes are created zero-filled
// when the first block below them is recorded and released when their count of recorded
// blocks falls to zero; their sizes are reported through the bookkeeping counter.
class PageMap
{
public:
    struct Node
    {
        void* entries[PageMapLayout::kLevelEntries];
        uint32_t count;
    };
    struct Leaf
    {
        uint64_t words[PageMapLayout::kLeafWords];
        uint32_t count;
    };

    PageMap() = default;
    ~PageMap();
    PageMap(const PageMap&) = delete;
    PageMap& operator=(const PageMap&) = delete;

    // Records a block; false (nothing recorded) when the address cannot be represented or a
    // node cannot be created. bookkeeping grows by the sizes of new nodes.
    bool Add(const void* block, size_t& bookkeeping);
    // Forgets a recorded block; bookkeeping shrinks by the sizes of released nodes.
    void Remove(const void* block, size_t& bookkeeping);
    bool Contains(const void* block) const;

private:
    void* m_Root[PageMapLayout::kLevelEntries] = {};
    uint32_t m_Count = 0;
};

// A map that any thread may query and change at once without a lock: bits are set and
// cleared atomically and nodes, once installed, are never released (they stay reachable
// from a process-wide list). A block's bit must be cleared before the block is returned to
// the system heap and set after it was obtained, so that a reused address is recorded
// after its previous owner forgot it.
class ConcurrentBlockMap
{
public:
    ConcurrentBlockMap() = default;
    ConcurrentBlockMap(const ConcurrentBlockMap&) = delete;
    ConcurrentBlockMap& operator=(const ConcurrentBlockMap&) = delete;

    bool Add(const void* block);
    void Remove(const void* block);
    bool Contains(const void* block) const;

    struct Node;
    struct Leaf;

private:
    std::atomic<Node*> m_Root[PageMapLayout::kLevelEntries] = {};
};
