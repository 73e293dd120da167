// The size header of the header-keeping allocators (the default allocator and the dynamic
// heap). The 64-bit word just before each block holds size * 2 + P; P (bit 0) says that an
// alignment gap precedes the header, and then the word before the header holds the gap length.
// The words are 64 bits, not 32: a 32-bit word could not hold the size of a block of 2 GB or
// more, and the C library aligns raw memory to 16 bytes on this machine, so the padding and the
// per-block bookkeeping below grow by the same 4 bytes.
//
// Raw memory for a block is size + alignment + 7 bytes: the raw start is at least 8-byte
// aligned, so the gap is 0 or at least 8 (room for the gap word) and at most alignment - 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace AllocationHeader
{
constexpr size_t kHeaderSize = sizeof(uint64_t);
// Extra raw bytes asked for a block beyond its size and alignment.
constexpr size_t kRawPadding = kHeaderSize - 1;
// Fixed bookkeeping counted per block: the raw padding of a 16-byte aligned block.
constexpr size_t kBookkeeping = 16 + kRawPadding;

// Raw bytes for a block; 0 when the size cannot be served.
inline size_t RawSize(size_t size, size_t alignment)
{
    if (alignment > SIZE_MAX / 8 || size > SIZE_MAX / 4 - alignment)
        return 0;
    return size + alignment + kRawPadding;
}

// alignment is a power of two.
inline size_t GapFor(const void* raw, size_t alignment)
{
    const uintptr_t after = reinterpret_cast<uintptr_t>(raw) + kHeaderSize;
    return static_cast<size_t>((0 - after) & (alignment - 1));
}

// Raw bytes for resizing a block in place: enough for the new block, and enough to still
// hold the kept content at its old offset until it is moved to the new one.
inline size_t ResizedRawSize(size_t rawSize, size_t oldGap, size_t oldSize, size_t size)
{
    const size_t keep = oldGap + kHeaderSize + (oldSize < size ? oldSize : size);
    return rawSize > keep ? rawSize : keep;
}

inline uint64_t ReadWord(const void* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void WriteWord(void* p, uint64_t v) { std::memcpy(p, &v, sizeof(v)); }

// Writes the header (and the gap word) for a block of size bytes in raw memory; returns
// the block.
inline char* Write(void* raw, size_t size, size_t alignment)
{
    const size_t gap = GapFor(raw, alignment);
    char* block = static_cast<char*>(raw) + gap + kHeaderSize;
    WriteWord(block - kHeaderSize, uint64_t(size) * 2 + (gap ? 1 : 0));
    if (gap)
        WriteWord(block - 2 * kHeaderSize, gap);
    return block;
}

inline uint64_t Word(const void* block) { return ReadWord(static_cast<const char*>(block) - kHeaderSize); }
inline size_t Size(const void* block) { return static_cast<size_t>(Word(block) / 2); }
inline size_t Gap(const void* block)
{
    return (Word(block) & 1) ? static_cast<size_t>(ReadWord(static_cast<const char*>(block) - 2 * kHeaderSize)) : 0;
}
inline char* RawStart(void* block) { return static_cast<char*>(block) - kHeaderSize - Gap(block); }
} // namespace AllocationHeader
