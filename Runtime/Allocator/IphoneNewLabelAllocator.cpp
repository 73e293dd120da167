/*
 * Passes requests to the C library's heap and records each block in m_Blocks, which Contains and
 * BlockSize consult. A block that cannot be recorded is freed again and reported as null.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// The system heap aligns every block to 16 bytes; larger alignments are asked for.
void* SystemAllocate(size_t size, size_t alignment)
{
    if (alignment <= 16)
        return std::malloc(size);
    if (size > SIZE_MAX - alignment)
        return nullptr;
    // aligned_alloc is given a multiple of the alignment: 100 bytes at 64 become 128. The check
    // above keeps this rounding from overflowing.
    return std::aligned_alloc(alignment, AlignUpSize(size ? size : 1, alignment));
}
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* block = SystemAllocate(size, alignment);
    if (block && !m_Blocks.Add(block))
    {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* IphoneNewLabelAllocator::Reallocate(void* block, size_t size, size_t alignment)
{
    if (!block)
        return Allocate(size, alignment);
    if (alignment > 16 && reinterpret_cast<uintptr_t>(block) % alignment != 0)
    {
        void* fresh = Allocate(size, alignment);
        if (!fresh)
            return nullptr;
        // The requested size is not recorded, so the usable size bounds the copy.
        const size_t old = malloc_usable_size(block);
        std::memcpy(fresh, block, old < size ? old : size);
        Deallocate(block);
        return fresh;
    }
    // Forgotten before the C library may release it, re-recorded when it stays.
    m_Blocks.Remove(block);
    // Size 0 is raised to 1, because realloc with 0 may free the block and return null.
    void* fresh = std::realloc(block, size ? size : 1);
    if (!fresh)
    {
        m_Blocks.Add(block);
        return nullptr;
    }
    if (!m_Blocks.Add(fresh))
    {
        std::free(fresh);
        return nullptr;
    }
    return fresh;
}

void IphoneNewLabelAllocator::Deallocate(void* block)
{
    if (!block)
        return;
    // Removed before the free: afterwards another thread may receive the same address and record
    // it, and a late removal would erase that record.
    m_Blocks.Remove(block);
    std::free(block);
}

bool IphoneNewLabelAllocator::Contains(const void* block) { return m_Blocks.Contains(block); }

size_t IphoneNewLabelAllocator::BlockSize(const void* block) const
{
    return m_Blocks.Contains(block) ? malloc_usable_size(const_cast<void*>(block)) : 0;
}
