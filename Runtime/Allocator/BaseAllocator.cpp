/*
 * Numbers each allocator and supplies neutral defaults for the optional operations, so a derived
 * class overrides only what it supports.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

namespace
{
// Allocator numbers start at 16 and grow by one per allocator created.
std::atomic<int> g_NextAllocatorNumber{16};
} // namespace

// The atomic increment keeps numbers distinct across threads. Only the name pointer is stored, so
// the string must outlive the allocator.
BaseAllocator::BaseAllocator(const char* name) : m_Name(name), m_AllocatorNumber(g_NextAllocatorNumber.fetch_add(1)) {}

void* BaseAllocator::Reallocate(void*, size_t, size_t) { return nullptr; }
void BaseAllocator::FreeBlockHistogram(int*, int) {}
void BaseAllocator::UsedBlockHistogram(int*, int) {}
size_t BaseAllocator::BlockSize(const void*) const { return 0; }
const void* BaseAllocator::BlockHeader(const void*) const { return nullptr; }
void BaseAllocator::ThreadInitialize(BaseAllocator*) {}
void BaseAllocator::FrameMaintenance(bool) {}
