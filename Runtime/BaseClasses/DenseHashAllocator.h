// The allocator interface sparsehash's tables expect (the full pre-C++11 set of member
// types and functions), taking memory from one memory label.
#pragma once

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstddef>
#include <new>
#include <utility>

template <typename T, MemLabelIdentifier Label>
struct DenseHashAllocator
{
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    template <typename U>
    struct rebind
    {
        using other = DenseHashAllocator<U, Label>;
    };
    DenseHashAllocator() = default;
    template <typename U>
    DenseHashAllocator(const DenseHashAllocator<U, Label>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(QUARN_MALLOC(Label, n * sizeof(T))); }
    void deallocate(T* p, size_t) { QUARN_FREE(Label, p); }
    size_t max_size() const { return size_t(-1) / sizeof(T); }
    T* address(T& x) const { return &x; }
    const T* address(const T& x) const { return &x; }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        new (p) U(std::forward<Args>(args)...);
    }
    template <typename U>
    void destroy(U* p)
    {
        p->~U();
    }
    bool operator==(const DenseHashAllocator&) const { return true; }
    bool operator!=(const DenseHashAllocator&) const { return false; }
};
