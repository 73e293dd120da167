// Hands out aligned pieces of memory by advancing a pointer through a list of large blocks and
// takes them all back at once. An owner allocates many small records in a frame and resets
// afterwards; every pointer handed out becomes invalid at the next reset, and the allocator
// calls no destructors.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

class ForwardBlockAllocator
{
public:
    ForwardBlockAllocator(size_t blockSize, MemLabelId label) : m_BlockSize(blockSize), m_Label(label) {}
    ~ForwardBlockAllocator();
    ForwardBlockAllocator(const ForwardBlockAllocator&) = delete;
    ForwardBlockAllocator& operator=(const ForwardBlockAllocator&) = delete;

    // `alignment` is a power of two, at most 16 (the blocks' own alignment).
    void* Allocate(size_t size, size_t alignment);
    // `freeAll` false keeps the oldest block (emptied) for the next frame.
    void Reset(bool freeAll);

    size_t GetBlockCount() const;

private:
    struct Block
    {
        Block* previous;
        Block* next;
        char* begin;
        char* current;
        size_t size;
        MemLabelId label;
    };
    Block* AddBlock(size_t request);
    void FreeBlock(Block* block);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    size_t m_BlockSize;
    MemLabelId m_Label;
};
