/*
 * Allocate advances a pointer in the last block only. When a request does not fit there, a new
 * block is appended, and the room left in the older one stays unused until Reset. Reset either
 * frees the whole list or rewinds the first block and frees the others.
 */
#include "Runtime/Utilities/ForwardBlockAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr size_t kBlockAlignment = 16;

// Bytes to skip to reach the next multiple of the alignment: address 21 with alignment 8 rounds up
// to 24, a gap of 3. An aligned address gives 0.
size_t GapFor(const char* current, size_t alignment)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(current);
    return ((at + alignment - 1) & ~(uintptr_t(alignment) - 1)) - at;
}
} // namespace

ForwardBlockAllocator::~ForwardBlockAllocator() { Reset(true); }

ForwardBlockAllocator::Block* ForwardBlockAllocator::AddBlock(size_t request)
{
    auto* block = static_cast<Block*>(QUARN_MALLOC_ALIGNED(kMemPoolAlloc, sizeof(Block), kBlockAlignment));
    // A request above the usual size gets a block of exactly its own length.
    block->size = std::max(m_BlockSize, request);
    block->label = m_Label;
    block->begin = static_cast<char*>(QUARN_MALLOC_ALIGNED(m_Label, block->size, kBlockAlignment));
    block->current = block->begin;
    block->next = nullptr;
    block->previous = m_Last;
    if (m_Last)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    return block;
}

void ForwardBlockAllocator::FreeBlock(Block* block)
{
    QUARN_FREE(block->label, block->begin);
    QUARN_FREE(kMemPoolAlloc, block);
}

void* ForwardBlockAllocator::Allocate(size_t size, size_t alignment)
{
    Block* block = m_Last ? m_Last : AddBlock(size);
    size_t gap = GapFor(block->current, alignment);
    const size_t room = size_t(block->begin + block->size - block->current);
    // Testing the gap first keeps room - gap from wrapping, and subtracting rather than adding
    // keeps a huge size from overflowing.
    if (gap > room || size > room - gap)
    {
        block = AddBlock(size);
        gap = GapFor(block->current, alignment);
    }
    char* result = block->current + gap;
    block->current = result + size;
    return result;
}

void ForwardBlockAllocator::Reset(bool freeAll)
{
    if (!m_First)
        return;
    Block* keep = freeAll ? nullptr : m_First;
    Block* block = freeAll ? m_First : m_First->next;
    while (block)
    {
        // The link is read before its block is freed.
        Block* next = block->next;
        FreeBlock(block);
        block = next;
    }
    if (keep)
    {
        // The blocks after the kept one are gone, so its link must be cut.
        keep->next = nullptr;
        keep->current = keep->begin;
        m_Last = keep;
    }
    else
        m_First = m_Last = nullptr;
}

size_t ForwardBlockAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (Block* block = m_First; block; block = block->next)
        ++count;
    return count;
}
