// Labelled allocation: the calls every engine allocation goes through.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"

#include <cstddef>
#include <new>
#include <utility>

// Allocation options (bit set passed with every request).
enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1, // "may fail": answer null silently
};

void* AllocateMemoryOutOfLine(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
void* ReallocateMemory(void* block, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
void FreeMemoryOutOfLine(void* block, MemLabelId label);

// The calling thread's scratch stack while the process's memory manager serves TempAlloc from
// it, or null.
inline StackAllocator* InlineScratchStack()
{
    if (!TLSAllocatorDetail::g_ProcessServesScratch.load(std::memory_order_acquire))
        return nullptr;
    return static_cast<StackAllocator*>(TLSAllocatorDetail::t_CurrentStack);
}

// Scratch memory (TempAlloc) of alignment up to 16 that fits in the calling thread's stack is a
// bump of its free position and a compare, and releasing the top resets it, both at the call
// site; everything else (other labels, overflow, releases out of order) is one call into the
// memory manager, which answers as it always does.
inline void* AllocateMemory(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (label == kMemTempAlloc && alignment <= 16)
    {
        if (StackAllocator* stack = InlineScratchStack())
        {
            if (void* block = stack->AllocateFast(size, 16))
                return block;
        }
    }
    return AllocateMemoryOutOfLine(size, alignment, label, options, file, line);
}

inline void FreeMemory(void* block, MemLabelId label)
{
    if (label == kMemTempAlloc)
    {
        if (StackAllocator* stack = InlineScratchStack())
        {
            if (stack->DeallocateFast(block))
                return;
        }
    }
    FreeMemoryOutOfLine(block, label);
}
void* AllocateMemoryForNew(size_t size, MemLabelId label, size_t count, size_t alignment, const char* file, int line);

#define QUARN_DEFAULT_ALIGN 16

#define QUARN_MALLOC(label, size) AllocateMemory((size), QUARN_DEFAULT_ALIGN, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define QUARN_MALLOC_ALIGNED(label, size, align) AllocateMemory((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define QUARN_MALLOC_NULL(label, size) \
    AllocateMemory((size), QUARN_DEFAULT_ALIGN, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define QUARN_REALLOC(label, block, size) \
    ReallocateMemory((block), (size), QUARN_DEFAULT_ALIGN, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define QUARN_REALLOC_ALIGNED(label, block, size, align) \
    ReallocateMemory((block), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define QUARN_FREE(label, block) FreeMemory((block), (label))

// Labelled new and delete of one object:
//   Foo* f = QUARN_NEW(Foo, kMemDefault)(args...);   QUARN_DELETE(f, kMemDefault);
namespace Quarn::detail
{
template <typename T>
struct LabelledNew
{
    MemLabelId label;
    const char* file;
    int line;
    template <typename... Args>
    T* operator()(Args&&... args) const
    {
        void* p = AllocateMemoryForNew(sizeof(T), label, 1, alignof(T) > 16 ? alignof(T) : 16, file, line);
        return new (p) T(std::forward<Args>(args)...);
    }
};

template <typename T>
void LabelledDelete(T* object, MemLabelId label)
{
    if (object)
    {
        object->~T();
        FreeMemory(const_cast<void*>(static_cast<const volatile void*>(object)), label);
    }
}
} // namespace Quarn::detail

#define QUARN_NEW(type, label) (::Quarn::detail::LabelledNew<type>{(label), __FILE__, __LINE__})
#define QUARN_DELETE(object, label) ::Quarn::detail::LabelledDelete((object), (label))
