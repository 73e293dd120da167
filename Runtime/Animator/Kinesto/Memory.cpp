/*
 * Serves memory in three ways: by moving a cursor through a chain of large blocks, by moving one
 * through a caller's buffer, and by forwarding to the engine heap. The chain's cursor lies in
 * m_Current, the last block linked, while earlier blocks keep their contents until Reset walks the
 * chain from m_First. A request that fails returns null and leaves the cursor where earlier pieces
 * ended.
 */
#include "Runtime/Animator/Kinesto/Memory.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace kinesto::memory
{
namespace
{
inline uint8_t* AlignUp(uint8_t* p, size_t alignment)
{
    // Adding a - 1 and clearing the low bits works for powers of two: 0x1009 with 16 becomes
    // 0x1018, then 0x1010.
    const uintptr_t a = uintptr_t(alignment);
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + a - 1) & ~(a - 1));
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
{
    // Block keeps its capacity in 32 bits, so a larger one would be stored cut short.
    if (capacity > UINT32_MAX)
        return nullptr;
    void* memory = AllocateMemory(kDataOffset + capacity, 16, kMemAnimation, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart = static_cast<uint8_t*>(memory) + kDataOffset;
    block->capacity = uint32_t(capacity);
    return block;
}

void ChainedAllocator::EnsureFirstBlock()
{
    if (m_First)
        return;
    Block* block = NewBlock(m_ChunkSize);
    if (!block)
        return;
    m_First = m_Current = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    EnsureFirstBlock();
    if (!m_Current)
        return nullptr;
    // Judged with the worst-case padding, as the block's end is.
    const size_t left = size_t(m_Current->dataStart + m_Current->capacity - m_Cursor);
    // Size is tested first so that left - size cannot wrap. With 40 bytes left, 32 bytes at
    // alignment 16 open a new block even if the cursor is aligned already, because 15 > 8.
    if (size > left || alignment - 1 > left - size)
    {
        Block* block = NewBlock(size > m_ChunkSize ? size : m_ChunkSize);
        if (!block)
            return nullptr;
        m_Current->next = block;
        m_Current = block;
        m_Cursor = block->dataStart;
    }
    uint8_t* p = AlignUp(m_Cursor, alignment);
    m_Cursor = p + size;
    return p;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    if (!m_First)
    {
        Block* block = NewBlock(size);
        if (!block)
            return;
        m_First = m_Current = block;
        m_Cursor = block->dataStart;
        return;
    }
    Block* block = NewBlock(size > m_ChunkSize ? size : m_ChunkSize);
    if (!block)
        return;
    m_Current->next = block;
    m_Current = block;
    m_Cursor = block->dataStart;
}

void ChainedAllocator::Reset()
{
    Block* block = m_First;
    while (block)
    {
        // Read before the block is freed, since the link lives inside it.
        Block* next = block->next;
        FreeMemory(block, kMemAnimation);
        block = next;
    }
    m_First = m_Current = nullptr;
    m_Cursor = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (Block* b = m_First; b; b = b->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetTotalCapacity() const
{
    size_t total = 0;
    for (Block* b = m_First; b; b = b->next)
        total += b->capacity;
    return total;
}

size_t ChainedAllocator::GetCurrentBlockCapacity() const { return m_Current ? m_Current->capacity : 0; }

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    uint8_t* p = AlignUp(m_Cursor, alignment);
    // The first test catches a round-up that wrapped past the end of the address space; the second
    // keeps the last subtraction from wrapping.
    if (p < m_Start || size_t(p - m_Start) > m_Size || size > m_Size - size_t(p - m_Start))
        return nullptr;
    m_Cursor = p + size;
    return p;
}

void* KinestoAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateMemory(size, alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void KinestoAllocator::Deallocate(void* pointer) { FreeMemory(pointer, m_Label); }
} // namespace kinesto::memory
