#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// Alignments are raised to at least 16 and to a power of two (1-16 become 16, 17-32 become
// 32, 33-64 become 64): the allocators' address arithmetic needs powers of two.
size_t RaiseAlignment(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    if (alignment > (SIZE_MAX >> 1) + 1)
        return (SIZE_MAX >> 1) + 1;
    return size_t(1) << (64 - __builtin_clzll(alignment - 1));
}

bool IsTempLabel(MemLabelId label) { return label == kMemTempAlloc; }

// Storage of the process's manager: built there on first use and never destroyed.
alignas(MemoryLabelManager) unsigned char g_ManagerStorage[sizeof(MemoryLabelManager)];
std::atomic<MemoryLabelManager*> g_Manager{nullptr};

// The process's manager once built, without the local static's guard on every request.
inline MemoryLabelManager& Manager()
{
    MemoryLabelManager* m = g_Manager.load(std::memory_order_acquire);
    return m ? *m : GetMemoryLabelManager();
}
} // namespace

MemoryLabelManager& GetMemoryLabelManager()
{
    // The first call may come from any static initialiser of the process, before threads
    // exist; a thread-safe local static keeps a racing second caller out all the same.
    static MemoryLabelManager* const manager = [] {
        MemoryLabelManager* m = new (g_ManagerStorage) MemoryLabelManager();
        g_Manager.store(m, std::memory_order_release);
        return m;
    }();
    return *manager;
}

void* MemoryLabelManager::PlaceInArena(size_t size)
{
    const size_t slot = MemoryArena::Slot(size);
    if (m_ArenaUsed + slot > kArenaSize)
        std::abort(); // the arena is sized for exactly the objects the manager creates
    void* p = m_Arena + m_ArenaUsed;
    m_ArenaUsed += slot;
    return p;
}

template <typename T, typename... Args>
T* MemoryLabelManager::CreateInArena(Args&&... args)
{
    return new (PlaceInArena(sizeof(T))) T(std::forward<Args>(args)...);
}

MemoryLabelManager::MemoryLabelManager()
{
    m_FallbackAllocator = CreateInArena<DynamicHeapAllocator<LowLevelAllocator>>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    for (BaseAllocator*& entry : m_LabelTable)
        entry = m_FallbackAllocator;
}

MemoryLabelManager::~MemoryLabelManager()
{
    if (m_TempAllocator)
    {
        m_TempAllocator->ThreadCleanup();
        m_TempAllocator->~TLSAllocator();
    }
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->~BaseAllocator();
    m_FallbackAllocator->~DynamicHeapAllocator();
}

namespace
{
// Blocks of 1 MB and more (texture pixels read for an upload, the driver's copies, mesh and
// sound data) get mappings of their own, so that their pages go back to the system when they
// are freed. Left to itself, the C library raises that limit to the size of the largest block
// freed so far: the next texture then comes from a thread's heap and stays resident after its
// upload. Few blocks are that large and none is made every frame, so the fixed limit costs no
// system calls in a frame.
void GiveLargeBlocksTheirOwnMappings()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
} // namespace

void MemoryLabelManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

void MemoryLabelManager::InitializeAllocators()
{
    if (m_AllocatorsInitialized)
        return;
    m_TempAllocator = CreateInArena<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD", this);

    BaseAllocator* defaultAllocator = CreateInArena<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    for (BaseAllocator*& entry : m_LabelTable)
        entry = defaultAllocator;
    m_LabelTable[kMemTempAlloc] = m_TempAllocator;
    m_LabelTable[kMemStaticString] = m_FallbackAllocator;

    BaseAllocator* newDelete = CreateInArena<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_LabelTable[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = CreateInArena<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    m_LabelTable[kMemBaseObject] = gameObject;

    BaseAllocator* gfx = CreateInArena<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_GFX");
    RegisterAllocator(gfx);
    for (MemLabelId label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_LabelTable[label] = gfx;

    BaseAllocator* profiler = CreateInArena<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_PROFILER");
    RegisterAllocator(profiler);
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelTable[label] = profiler;

    m_AllocatorsInitialized = true;
    m_Active.store(true, std::memory_order_release);
    if (this == g_Manager.load(std::memory_order_acquire))
    {
        TLSAllocatorDetail::g_ProcessServesScratch.store(true, std::memory_order_release);
        GiveLargeBlocksTheirOwnMappings();
    }
}

BaseAllocator* MemoryLabelManager::AllocatorForLabel(MemLabelId label) const
{
    const int i = static_cast<int>(label);
    return i >= 0 && i < kMemLabelCount ? m_LabelTable[i] : nullptr;
}

void* MemoryLabelManager::AllocateGeneral(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    alignment = RaiseAlignment(alignment);
    if (!IsActive())
        return m_FallbackAllocator->Allocate(size, alignment);

    if (IsTempLabel(label))
    {
        if (void* block = m_TempAllocator ? m_TempAllocator->Allocate(size, alignment) : nullptr)
            return block;
        label = kMemDefault;
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    void* block = allocator ? allocator->Allocate(size, alignment) : nullptr;
    if (!block && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        OutOfMemoryError(size, alignment, label, line, file);
    return block;
}

void MemoryLabelManager::DeallocateGeneral(void* block, MemLabelId label)
{
    if (!block)
        return;
    if (!IsActive())
    {
        DeallocateByOwner(block);
        return;
    }
    if (IsTempLabel(label))
    {
        if (m_TempAllocator && m_TempAllocator->Contains(block))
        {
            m_TempAllocator->Deallocate(block);
            return;
        }
        DeallocateByOwner(block);
        return;
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    if (allocator && allocator->Contains(block))
    {
        allocator->Deallocate(block);
        return;
    }
    DeallocateByOwner(block);
}

void MemoryLabelManager::DeallocateByOwner(void* block)
{
    if (BaseAllocator* owner = AllocatorOwningPointer(block))
    {
        owner->Deallocate(block);
        return;
    }
    // No allocator owns it: it did not come from the engine's allocators, so it is never
    // handed to the C library. While the manager is active that is a caller's error;
    // before set-up and after tear-down it is left alone.
    if (IsActive())
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Releasing memory that no allocator owns: %p", block);
        ErrorString(text);
    }
}

BaseAllocator* MemoryLabelManager::AllocatorOwningPointer(const void* block) const
{
    if (m_TempAllocator && m_TempAllocator->Contains(block))
        return m_TempAllocator;
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* a = m_Allocators[i];
        if (a->IsAvailable() && a->Contains(block))
            return a;
    }
    if (m_FallbackAllocator->Contains(block))
        return m_FallbackAllocator;
    return nullptr;
}

void* MemoryLabelManager::Reallocate(void* block, size_t size, size_t alignment, MemLabelId label, int options, const char* file,
                                     int line)
{
    if (!block)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RaiseAlignment(alignment);
    if (!IsActive())
        return m_FallbackAllocator->Reallocate(block, size, alignment);

    if (IsTempLabel(label))
    {
        if (m_TempAllocator && m_TempAllocator->Contains(block))
        {
            if (void* fresh = m_TempAllocator->Reallocate(block, size, alignment))
                return fresh;
        }
        label = kMemDefault;
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    if (allocator && allocator->Contains(block))
    {
        void* fresh = allocator->Reallocate(block, size, alignment);
        if (!fresh && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            OutOfMemoryError(size, alignment, label, line, file);
        return fresh;
    }

    // The block belongs to another allocator: move it into this label's allocator.
    BaseAllocator* owner = AllocatorOwningPointer(block);
    if (!owner)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Reallocating memory that no allocator owns: %p", block);
        ErrorString(text);
        return nullptr;
    }
    void* fresh = Allocate(size, alignment, label, options, file, line);
    if (!fresh)
        return nullptr;
    const size_t oldSize = owner->BlockSize(block);
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    DeallocateByOwner(block);
    return fresh;
}

void* MemoryLabelManager::NewDeleteAllocate(size_t size, size_t alignment, bool mayFail, const char* file)
{
    if (size == 0)
        size = 4;
    void* block = Allocate(size, alignment, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, file, 0);
    if (!block && !mayFail)
    {
        OutOfMemoryError(size, RaiseAlignment(alignment), kMemNewDelete, 0, file);
        std::abort();
    }
    return block;
}

void MemoryLabelManager::ThreadInitialize(size_t stackSize)
{
    size_t size = kThreadStackSize;
    if (CurrentThreadIsMainThread() && !m_AllocatorsInitialized)
    {
        InitializeAllocators();
        size = kMainThreadStackSize;
    }
    if (stackSize != 0)
        size = stackSize;
    if (!m_TempAllocator)
        return; // no scratch stacks before set-up or after tear-down
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (!memory)
        return;
    m_TempAllocator->ThreadInitialize(new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

void MemoryLabelManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_TempAllocator)
        m_TempAllocator->ThreadCleanup();

    if (!CurrentThreadIsMainThread())
        return;
    // Tear-down: the manager goes back to the fallback heap for good.
    if (this == g_Manager.load(std::memory_order_acquire))
        TLSAllocatorDetail::g_ProcessServesScratch.store(false, std::memory_order_release);
    m_Active.store(false, std::memory_order_release);
    if (m_TempAllocator)
    {
        m_TempAllocator->~TLSAllocator();
        m_TempAllocator = nullptr;
    }
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->~BaseAllocator();
    m_NumAllocators = 0;
    for (BaseAllocator*& entry : m_LabelTable)
        entry = m_FallbackAllocator;
}

void MemoryLabelManager::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

namespace
{
// A text buffer that never comes from the engine's heap: the report of exhausted memory
// is built in it. Pages from the system, else a small buffer of its own.
class ReportBuffer
{
public:
    explicit ReportBuffer(size_t capacity)
    {
        void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED)
        {
            m_Text = static_cast<char*>(p);
            m_Capacity = capacity;
            m_Mapped = true;
        }
        m_Text[0] = '\0';
    }
    ~ReportBuffer()
    {
        if (m_Mapped)
            munmap(m_Text, m_Capacity);
    }
    ReportBuffer(const ReportBuffer&) = delete;
    ReportBuffer& operator=(const ReportBuffer&) = delete;

    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_Length + 1 >= m_Capacity)
            return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(m_Text + m_Length, m_Capacity - m_Length, format, args);
        va_end(args);
        if (n > 0)
            m_Length = std::min(m_Capacity - 1, m_Length + static_cast<size_t>(n));
    }
    const char* Text() const { return m_Text; }

private:
    char m_Local[1024];
    char* m_Text = m_Local;
    size_t m_Capacity = sizeof(m_Local);
    size_t m_Length = 0;
    bool m_Mapped = false;
};

void AppendOverview(ReportBuffer& out, BaseAllocator* const* allocators, int count)
{
    out.Append("Memory overview\n\n");
    for (int i = 0; i < count; ++i)
    {
        BaseAllocator* a = allocators[i];
        out.Append("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->Name(), a->AllocatedBytes(), a->PeakAllocatedBytes(),
                   a->ReservedBytes());
    }
}
} // namespace

void MemoryLabelManager::PrintOverview(std::string& text) const
{
    ReportBuffer buffer(30720);
    AppendOverview(buffer, m_Allocators, m_NumAllocators);
    text += buffer.Text();
}

void MemoryLabelManager::OutOfMemoryError(size_t size, size_t alignment, MemLabelId label, int line, const char* file)
{
    ReportBuffer text(30720);
    text.Append("Could not allocate memory: System out of memory!\n");
    text.Append("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, static_cast<int>(alignment),
                GetMemoryLabelName(label));
    text.Append("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
    AppendOverview(text, m_Allocators, m_NumAllocators);
    PrintToConsole("%s", text.Text());
    LogMessage(text.Text(), 0, "", __LINE__, kLogModeFatal, 0, 0);
}

void OutOfMemoryError(size_t size, size_t alignment, MemLabelId label, int line, const char* file)
{
    GetMemoryLabelManager().OutOfMemoryError(size, alignment, label, line, file);
}

void InitializeThreadMemory() { GetMemoryLabelManager().ThreadInitialize(0); }
void CleanupThreadMemory() { GetMemoryLabelManager().ThreadCleanup(); }

// Labelled allocation ---------------------------------------------------------------------

void* AllocateMemoryOutOfLine(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return Manager().Allocate(size, alignment, label, options, file, line);
}

void* ReallocateMemory(void* block, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return Manager().Reallocate(block, size, alignment, label, options, file, line);
}

void FreeMemoryOutOfLine(void* block, MemLabelId label)
{
    if (block)
        Manager().Deallocate(block, label);
}

void* AllocateMemoryForNew(size_t size, MemLabelId label, size_t, size_t alignment, const char* file, int line)
{
    return Manager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

// External allocations --------------------------------------------------------------------

namespace
{
struct ExternalAllocation
{
    size_t size;
    void* owner;
    const char* file;
    int line;
};

// Built on first use rather than by a static initialiser of its own: a registration made
// from another unit's static initialiser then finds it all the same.
Mutex& ExternalAllocationMutex()
{
    static Mutex mutex;
    return mutex;
}

// The map and its nodes come from the global operator new (NewDelete), not from a label
// allocator (MemoryProfiler): the graphics device gives its blocks back after the allocators
// have been torn down, and a node released then would belong to no allocator and never be freed.
using ExternalAllocationMap = std::map<void*, ExternalAllocation>;

ExternalAllocationMap*& ExternalAllocations()
{
    static ExternalAllocationMap* map = nullptr;
    return map;
}
} // namespace

void RegisterExternalAllocation(void* block, size_t size, void* owner, const char* file, int line)
{
    Mutex::AutoLock lock(ExternalAllocationMutex());
    auto*& map = ExternalAllocations();
    if (!map)
        map = new ExternalAllocationMap();
    auto found = map->find(block);
    if (found != map->end())
    {
        char text[1024];
        std::snprintf(text, sizeof(text), "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?", block,
                      found->second.file ? found->second.file : "", found->second.line, static_cast<int>(found->second.size),
                      file ? file : "", line, static_cast<int>(size));
        ErrorString(text);
        return;
    }
    map->emplace(block, ExternalAllocation{size, owner ? owner : block, file, line});
}

void UnregisterExternalAllocation(void* block)
{
    if (!block)
        return;
    Mutex::AutoLock lock(ExternalAllocationMutex());
    if (auto* map = ExternalAllocations())
        map->erase(block);
}

size_t ExternalAllocationBytes()
{
    Mutex::AutoLock lock(ExternalAllocationMutex());
    size_t total = 0;
    if (auto* map = ExternalAllocations())
        for (const auto& entry : *map)
            total += entry.second.size;
    return total;
}

size_t ExternalAllocationCount()
{
    Mutex::AutoLock lock(ExternalAllocationMutex());
    auto* map = ExternalAllocations();
    return map ? map->size() : 0;
}
