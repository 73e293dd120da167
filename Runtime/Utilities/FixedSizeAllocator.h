// Fixed-size pools: memory is taken in blocks from a memory label and cut into equal
// elements chained on a free list, so that taking and returning an element is a pointer
// swap. Elements are at least pointer-sized (the free-list link lives in the element).
// Elements of one block are handed out in address order. No locking: the owner serialises
// its use.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

class FixedSizeAllocator
{
public:
    // The registration flag and the name are not kept. No memory is taken until the first
    // allocation.
    FixedSizeAllocator(bool registered, const char* name, size_t elementSize, size_t blockSize, MemLabelId label);
    ~FixedSizeAllocator();
    FixedSizeAllocator(const FixedSizeAllocator&) = delete;
    FixedSizeAllocator& operator=(const FixedSizeAllocator&) = delete;

    void* Allocate() { return AllocateSize(m_ElementSize); }
    // Null (with an error) when size exceeds the element size or no block can be taken.
    void* AllocateSize(size_t size);
    // Null is ignored; the element goes to the front of the free list.
    void Deallocate(void* element);
    // Takes one more block and puts its elements in front of the free list.
    void AddBlock();
    // Returns every block to the label and empties the free list; elements handed out
    // become invalid.
    void FreeAllBlocks();

    size_t GetElementSize() const { return m_ElementSize; }
    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetElementsPerBlock() const { return m_ElementsPerBlock; }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    MemLabelId GetLabel() const { return m_Label; }

private:
    size_t m_ElementSize;
    size_t m_BlockSize;
    size_t m_ElementsPerBlock;
    dynamic_array<void*> m_Blocks;
    void* m_FreeList = nullptr;
    MemLabelId m_Label;
};

// Hands the pool to the process-wide registry, which frees its blocks and the pool itself
// (under label PoolAlloc, so the pool must have been made with QUARN_NEW under that label)
// at shut-down. False, leaving the pool with the caller, when the registry does not exist
// (before the start-up callbacks ran or after the shut-down callbacks).
bool RegisterFixedSizeAllocator(FixedSizeAllocator* pool);
