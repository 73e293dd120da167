// Counting the heap blocks a piece of work allocates, through the sanitizer's allocator hooks
// (so only in sanitized builds: QUARN_ADDRESS_SANITIZER). Counts the calling thread's blocks.
#pragma once

#include "Runtime/Allocator/AddressSanitizer.h"

#include <functional>

#if QUARN_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>

#include <gtest/gtest.h>

namespace allocationcount
{
inline thread_local bool t_Counting = false;
inline thread_local int t_Allocations = 0;
inline void CountAllocation(const volatile void*, size_t)
{
    if (t_Counting)
        ++t_Allocations;
}
inline void IgnoreFree(const volatile void*) {}
} // namespace allocationcount

// Heap blocks allocated on this thread while `work` runs.
inline int AllocationsDuring(const std::function<void()>& work)
{
    using namespace allocationcount;
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreFree) != 0;
    EXPECT_TRUE(installed);
    t_Allocations = 0;
    t_Counting = true;
    work();
    t_Counting = false;
    return t_Allocations;
}
#endif
