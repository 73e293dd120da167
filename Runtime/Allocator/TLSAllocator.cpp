/*
 * Gives each thread its own stack allocator, reached through a thread-local pointer, and lists the
 * stacks in a shared table so that totals can cover all registered threads. ThreadInitialize sets
 * the pointer and claims a table slot; ThreadCleanup undoes both on the same thread, then destroys
 * the stack and frees its memory. Slots change by compare-exchange, so no lock is taken.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Counts live instances across the process, because t_CurrentStack belongs to no particular
// instance.
std::atomic<int> g_Instances{0};

void SetCurrentStack(void* stack) { TLSAllocatorDetail::t_CurrentStack = stack; }
} // namespace

template <class StackAlloc>
TLSAllocator<StackAlloc>::TLSAllocator(const char* name, MemoryLabelManager* manager) : BaseAllocator(name), m_Manager(manager)
{
    if (g_Instances.load() > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
    g_Instances.fetch_add(1);
}

template <class StackAlloc>
TLSAllocator<StackAlloc>::~TLSAllocator()
{
    g_Instances.fetch_sub(1);
}

template <class StackAlloc>
void* TLSAllocator<StackAlloc>::Reallocate(void* block, size_t size, size_t alignment)
{
    StackAlloc* stack = GetCurrentAllocator();
    // A block from another thread's stack gives null and is left untouched. So does a null block,
    // which no stack contains: unlike the stack's own Reallocate, this does not turn into an
    // allocation.
    if (!stack || !stack->Contains(block))
        return nullptr;
    return stack->Reallocate(block, size, alignment);
}

template <class StackAlloc>
size_t TLSAllocator<StackAlloc>::AllocatedBytes() const
{
    size_t total = 0;
    // The acquire load pairs with the exchange that stored the pointer, so the stack's
    // construction is visible here.
    for (const auto& entry : m_ThreadTable)
        if (StackAlloc* s = entry.load(std::memory_order_acquire))
            total += s->AllocatedBytes();
    return total;
}

template <class StackAlloc>
size_t TLSAllocator<StackAlloc>::UsedBytesWithOverhead() const
{
    size_t total = 0;
    for (const auto& entry : m_ThreadTable)
        if (StackAlloc* s = entry.load(std::memory_order_acquire))
            total += s->UsedBytesWithOverhead();
    return total;
}

template <class StackAlloc>
size_t TLSAllocator<StackAlloc>::ReservedBytes() const
{
    size_t total = 0;
    for (const auto& entry : m_ThreadTable)
        if (StackAlloc* s = entry.load(std::memory_order_acquire))
            total += s->ReservedBytes();
    return total;
}

template <class StackAlloc>
size_t TLSAllocator<StackAlloc>::BlockSize(const void* block) const
{
    // Halving drops the released mark in the lowest bit: 100 bytes are stored as 200, or 201 once
    // marked, and both give 100.
    return static_cast<size_t>(StackAlloc::HeaderOf(block)->sizeAndReleased / 2);
}

template <class StackAlloc>
void TLSAllocator<StackAlloc>::ThreadInitialize(BaseAllocator* stack)
{
    StackAlloc* s = static_cast<StackAlloc*>(stack);
    SetCurrentStack(s);
    for (auto& entry : m_ThreadTable)
    {
        // Reset on every turn, because a failed exchange overwrites it with the slot's occupant.
        StackAlloc* expected = nullptr;
        if (entry.compare_exchange_strong(expected, s))
            break;
    }
}

template <class StackAlloc>
void TLSAllocator<StackAlloc>::ThreadCleanup()
{
    StackAlloc* s = GetCurrentAllocator();
    if (!s)
        return;
    SetCurrentStack(nullptr);
    // The slot is emptied before the stack is destroyed, so that later totals do not find it.
    for (auto& entry : m_ThreadTable)
    {
        StackAlloc* expected = s;
        if (entry.compare_exchange_strong(expected, nullptr))
            break;
    }
    // The destructor runs by hand because the memory is returned separately, under kMemManager.
    s->~StackAlloc();
    if (m_Manager)
        m_Manager->Deallocate(s, kMemManager);
    else
        FreeMemory(s, kMemManager);
}

template class TLSAllocator<StackAllocator>;
