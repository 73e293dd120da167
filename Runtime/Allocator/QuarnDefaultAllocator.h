// The general-purpose label allocator: blocks from the system-memory layer with a size
// header, every block recorded in a page map so that Contains answers exactly.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/PageMap.h"
#include "Runtime/Threads/Mutex.h"

template <class LLAlloc>
class QuarnDefaultAllocator : public BaseAllocator
{
public:
    explicit QuarnDefaultAllocator(const char* name);
    ~QuarnDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    size_t BlockSize(const void* block) const override;
    const void* BlockHeader(const void* block) const override;

private:
    bool RecordBlock(const void* block, size_t size);
    void ForgetBlock(const void* block, size_t size);

    PageMap m_PageMap;
    Mutex m_Mutex;
};

extern template class QuarnDefaultAllocator<LowLevelAllocator>;
