// Counts the process's allocations: the benchmark program's own malloc, forwarding to glibc's.
// Include once per benchmark program.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
inline std::atomic<long> g_Allocations{0};
extern "C" void* malloc(size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
