// Provisional bodies of the labelled allocation calls over the C library. The memory
// manager with its label allocators replaces them.
#include "Runtime/Allocator/MemoryMacros.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* AllocateMemory(size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    if (alignment < 16)
        alignment = 16;
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}

void* ReallocateMemory(void* block, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (alignment <= 16)
        return std::realloc(block, size);
    void* p = AllocateMemory(size, alignment, label, options, file, line);
    if (p && block)
    {
        const size_t old = malloc_usable_size(block);
        std::memcpy(p, block, old < size ? old : size);
        std::free(block);
    }
    return p;
}

void FreeMemory(void* block, MemLabelId) { std::free(block); }

void* AllocateMemoryForNew(size_t size, MemLabelId label, size_t, size_t alignment, const char* file, int line)
{
    return AllocateMemory(size, alignment, label, kAllocateOptionNone, file, line);
}
