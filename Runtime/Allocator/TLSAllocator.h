// The one label allocator of TempAlloc: it finds the calling thread's stack through a
// thread-local key and forwards every request to it.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"

#include <atomic>

class MemoryLabelManager;

namespace TLSAllocatorDetail
{
// The calling thread's stack: a thread-local slot, the same for every instance (there is
// one). The allocator is linked into executables only, so the initial-exec model (one
// load relative to the thread pointer) is always available.
inline thread_local __attribute__((tls_model("initial-exec"))) void* t_CurrentStack = nullptr;
// Whether the process's memory manager serves TempAlloc from the threads' stacks: set once its
// allocators are up, cleared before they are torn down. The labelled calls' inline path asks
// it, as the manager asks itself whether it is active.
inline std::atomic<bool> g_ProcessServesScratch{false};
} // namespace TLSAllocatorDetail

template <class StackAlloc>
class TLSAllocator final : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    // The manager through which thread stacks are released (the process's one when null).
    explicit TLSAllocator(const char* name, MemoryLabelManager* manager = nullptr);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override
    {
        StackAlloc* stack = GetCurrentAllocator();
        return stack ? stack->Allocate(size, alignment) : nullptr;
    }
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    // The manager asks only after Contains answered true.
    void Deallocate(void* block) override
    {
        if (StackAlloc* stack = GetCurrentAllocator())
            stack->Deallocate(block);
    }
    bool Contains(const void* block) override
    {
        StackAlloc* stack = GetCurrentAllocator();
        return stack && stack->Contains(block);
    }
    bool IsAvailable() override { return GetCurrentAllocator() != nullptr; }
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
    StackAlloc* GetCurrentAllocator() const { return static_cast<StackAlloc*>(TLSAllocatorDetail::t_CurrentStack); }

private:
    std::atomic<StackAlloc*> m_ThreadTable[kMaxThreads] = {};
    MemoryLabelManager* m_Manager;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
