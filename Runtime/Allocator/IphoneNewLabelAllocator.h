// The allocator of the label NewDelete (the global operator new and delete): the plain
// system heap. It keeps its own record of the blocks it handed out (a lock-free map), so
// that Contains answers for any pointer without asking the C library about a block the
// allocator does not own: the platform's malloc_size answers 0 for a foreign pointer, while
// this C library's counterpart (malloc_usable_size) reads a header that a foreign pointer
// does not have. It keeps no statistics.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/PageMap.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    // The usable size the system heap reports for an owned block (0 for others).
    size_t BlockSize(const void* block) const override;
    size_t SystemBlockSize(const void* block) const { return BlockSize(block); }

private:
    ConcurrentBlockMap m_Blocks;
};
