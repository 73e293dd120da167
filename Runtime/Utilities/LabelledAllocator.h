// A standard-library allocator that takes its memory from one memory label, for standard
// containers and strings whose storage must be counted under that label.
#pragma once

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstddef>
#include <new>

template <typename T, MemLabelIdentifier Label>
class LabelledAllocator
{
public:
    using value_type = T;
    template <typename U>
    struct rebind
    {
        using other = LabelledAllocator<U, Label>;
    };

    LabelledAllocator() noexcept = default;
    template <typename U>
    LabelledAllocator(const LabelledAllocator<U, Label>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        const size_t align = alignof(T) > QUARN_DEFAULT_ALIGN ? alignof(T) : QUARN_DEFAULT_ALIGN;
        void* p = QUARN_MALLOC_ALIGNED(Label, count * sizeof(T), align);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { QUARN_FREE(Label, p); }

    template <typename U>
    bool operator==(const LabelledAllocator<U, Label>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const LabelledAllocator<U, Label>&) const noexcept
    {
        return false;
    }
};
