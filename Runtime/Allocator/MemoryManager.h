// The memory manager: maps each memory label to its label allocator, routes allocation,
// reallocation and release to it, finds the owner of a block released under the wrong
// label, reports exhausted memory, gives each engine thread its scratch stack for TempAlloc
// and keeps the registry of blocks allocated outside the label allocators.
//
// The process's manager (GetMemoryLabelManager) is built on first use inside a static arena,
// so the very first allocation of the process succeeds without any heap; until the main
// thread sets up the real allocators every label is served by the fallback heap.
#pragma once

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/QuarnDefaultAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace MemoryArena
{
constexpr size_t Slot(size_t bytes) { return (bytes + 63) & ~size_t(63); }
} // namespace MemoryArena

class MemoryLabelManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kFallbackPoolSize = 1048576;
    static constexpr size_t kMainThreadStackSize = 131072;
    static constexpr size_t kThreadStackSize = 65536;

    MemoryLabelManager();
    // Destroys what the manager built. The process's manager is never destroyed; separate
    // managers (tests) are.
    ~MemoryLabelManager();
    MemoryLabelManager(const MemoryLabelManager&) = delete;
    MemoryLabelManager& operator=(const MemoryLabelManager&) = delete;

    // Scratch memory (TempAlloc) of a thread with a stack takes the inline path: a bump
    // allocation on the stack and a release of its top, with no call and no lock.
    void* Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
    {
        if (label == kMemTempAlloc && alignment <= 16 && m_TempAllocator && IsActive())
        {
            if (StackAllocator* stack = m_TempAllocator->GetCurrentAllocator())
            {
                if (void* block = stack->Allocate(size, 16))
                    return block;
            }
        }
        return AllocateGeneral(size, alignment, label, options, file, line);
    }
    void Deallocate(void* block, MemLabelId label)
    {
        if (label == kMemTempAlloc && block && m_TempAllocator && IsActive())
        {
            StackAllocator* stack = m_TempAllocator->GetCurrentAllocator();
            if (stack && stack->Contains(block))
            {
                stack->Deallocate(block);
                return;
            }
        }
        DeallocateGeneral(block, label);
    }
    void* Reallocate(void* block, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void DeallocateByOwner(void* block);

    // The allocation step of the global operator new: a size of 0 becomes 4, the label is
    // NewDelete. Never null unless mayFail: exhaustion is reported and the process aborts.
    void* NewDeleteAllocate(size_t size, size_t alignment, bool mayFail, const char* file);

    BaseAllocator* AllocatorForLabel(MemLabelId label) const;
    BaseAllocator* AllocatorOwningPointer(const void* block) const;

    void ThreadInitialize(size_t stackSize);
    void ThreadCleanup();
    void InitializeAllocators();
    void FrameMaintenance(bool cleanup);

    void OutOfMemoryError(size_t size, size_t alignment, MemLabelId label, int line, const char* file);
    void PrintOverview(std::string& text) const;

    void OnAssetScanBegin() {}
    void OnAssetScanEnd() {}

    bool IsActive() const { return m_Active.load(std::memory_order_acquire); }
    bool AllocatorsInitialized() const { return m_AllocatorsInitialized; }
    int RegisteredAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* RegisteredAllocator(int i) const { return m_Allocators[i]; }
    BaseAllocator* FallbackAllocator() const { return m_FallbackAllocator; }
    TLSAllocator<StackAllocator>* TemporaryAllocator() const { return m_TempAllocator; }

private:
    void* AllocateGeneral(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void DeallocateGeneral(void* block, MemLabelId label);
    void* PlaceInArena(size_t size);
    template <typename T, typename... Args>
    T* CreateInArena(Args&&... args);
    void RegisterAllocator(BaseAllocator* allocator);

    TLSAllocator<StackAllocator>* m_TempAllocator = nullptr;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator = nullptr;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int m_NumAllocators = 0;
    BaseAllocator* m_LabelTable[kMemLabelCount] = {};
    bool m_AllocatorsInitialized = false;
    std::atomic<bool> m_Active{false};

public:
    // The arena holds the allocator objects the manager creates, one after the other:
    // the fallback heap, the temporary allocator and the five registered allocators. It is
    // sized from those objects rather than a fixed count of bytes, since their sizes follow the
    // pointer size; the manager itself lives in storage of its own beside it (see
    // GetMemoryLabelManager), which serves the same purpose: no heap before the first request.
    static constexpr size_t kArenaSize = MemoryArena::Slot(sizeof(DynamicHeapAllocator<LowLevelAllocator>)) +
                                         MemoryArena::Slot(sizeof(TLSAllocator<StackAllocator>)) +
                                         4 * MemoryArena::Slot(sizeof(QuarnDefaultAllocator<LowLevelAllocator>)) +
                                         MemoryArena::Slot(sizeof(IphoneNewLabelAllocator));

private:
    // Nothing placed in the arena is ever released.
    alignas(64) unsigned char m_Arena[kArenaSize];
    size_t m_ArenaUsed = 0;
};

// The process's manager, built on first call.
MemoryLabelManager& GetMemoryLabelManager();

void InitializeThreadMemory();
void CleanupThreadMemory();

// Reports exhausted memory through the process's manager: the fixed text, the request and
// the overview of all allocators, printed and logged as fatal. The caller carries on.
void OutOfMemoryError(size_t size, size_t alignment, MemLabelId label, int line, const char* file);

// Memory the graphics device obtains outside the label allocators.
void RegisterExternalAllocation(void* block, size_t size, void* owner, const char* file, int line);
void UnregisterExternalAllocation(void* block);
// The number of registered external blocks, and their bytes.
size_t ExternalAllocationCount();
size_t ExternalAllocationBytes();
