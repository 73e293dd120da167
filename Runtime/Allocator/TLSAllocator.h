// The one label allocator of TempAlloc: it finds the calling thread's stack through a
// thread-local key and forwards every request to it.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

class MemoryLabelManager;

template <class StackAlloc>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    // The manager through which thread stacks are released (the process's one when null).
    explicit TLSAllocator(const char* name, MemoryLabelManager* manager = nullptr);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    bool IsAvailable() override;
    bool CheckIntegrity() override { return true; }
    size_t AllocatedBytes() const override;
    size_t UsedBytesWithOverhead() const override;
    size_t ReservedBytes() const override;
    size_t BlockSize(const void* block) const override;
    const void* BlockHeader(const void*) const override { return nullptr; }
    // Makes the stack the calling thread's.
    void ThreadInitialize(BaseAllocator* stack) override;
    // Destroys the calling thread's stack.
    void ThreadCleanup() override;
    void FrameMaintenance(bool) override {}

    // The calling thread's stack, or null.
    StackAlloc* GetCurrentAllocator() const;

private:
    std::atomic<StackAlloc*> m_ThreadTable[kMaxThreads] = {};
    MemoryLabelManager* m_Manager;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
