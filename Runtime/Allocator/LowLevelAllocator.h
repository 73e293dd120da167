// The system-memory layer under the label allocators: blocks from the C library with a
// 16-byte header holding their size, so that they keep the C library's 16-byte alignment.
#pragma once

#include <cstddef>

constexpr size_t kSizedBlockHeader = 16;

void* SizedMalloc(size_t size);
void* SizedCalloc(size_t count, size_t size);
void* SizedRealloc(void* block, size_t size);
void SizedFree(void* block);
// The size recorded for a sized block.
size_t SizedBlockSize(const void* block);

struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return SizedMalloc(size); }
    static void* Realloc(void* block, size_t size) { return SizedRealloc(block, size); }
    static void Free(void* block) { SizedFree(block); }
};
