// Two-level segregated fit heap inside one pool of memory: constant-time allocation and
// release. Laid out for 64-bit pointers: 8-byte granularity, 32 second-level lists per
// first-level class, sizes below 256 bytes mapped linearly, blocks of at most 1 << 30 bytes.
#pragma once

#include <cstddef>

using tlsf_t = void*;

namespace TlsfLayout
{
constexpr int kSecondLevelLog2 = 5;
constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;        // 32
constexpr int kAlignLog2 = 3;
constexpr size_t kAlign = size_t(1) << kAlignLog2;               // 8
constexpr int kFirstLevelMax = 30;
constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;   // 8
constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1; // 23
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift; // 256
constexpr size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;

// A block: the previous physical block (stored in the last word of that block, valid only
// while it is free), the size with the free and previous-free bits, and the free-list links
// (only while free). A used block costs one size word.
constexpr size_t kBlockHeaderOverhead = sizeof(size_t);                       // 8
constexpr size_t kBlockSizeMin = 4 * sizeof(void*) - sizeof(void*);           // 24
// Splitting leaves a remainder of at least one whole block header.
constexpr size_t kSplitMargin = 4 * sizeof(void*);                            // 32
} // namespace TlsfLayout

// Bytes taken by the control structure at the start of the pool.
size_t TlsfControlSize();
// Control structure plus the first block's size word and the closing sentinel's.
size_t TlsfOverhead();
size_t TlsfPoolMinimum();
size_t TlsfPoolMaximum();

// Builds a heap over bytes of memory (8-byte aligned); null, with the pool-size message on
// standard output, when the size is outside the allowed range.
tlsf_t tlsf_create(void* memory, size_t bytes);
void* TlsfMalloc(tlsf_t tlsf, size_t size);
void TlsfFree(tlsf_t tlsf, void* block);
void* TlsfRealloc(tlsf_t tlsf, void* block, size_t size);
void TlsfDestroy(tlsf_t tlsf);
// The number of inconsistencies found in the bitmaps, free lists and blocks.
int TlsfCheck(tlsf_t tlsf);
using TlsfWalker = void (*)(void* block, size_t size, int used, void* user);
// Calls the walker for every block of the pool in address order (prints them without one).
void TlsfWalk(tlsf_t tlsf, TlsfWalker walker, void* user);
// The usable size of a block: its size word (just in front of it) without the two flag bits.
inline size_t TlsfBlockSize(const void* block)
{
    return block ? *reinterpret_cast<const size_t*>(static_cast<const char*>(block) - sizeof(size_t)) & ~size_t(3) : 0;
}
