/*
 * Threads a singly linked free list through the unused elements themselves: AllocateSize pops the
 * head, Deallocate pushes onto it, and AddBlock refills it when it runs empty. m_Blocks remembers
 * the block addresses so that FreeAllBlocks can return them. The registry at the end owns the
 * pools given to it; static-init callbacks create it and later delete it together with its pools.
 */
#include "Runtime/Utilities/FixedSizeAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <cstdio>
#include <cstring>

namespace
{
// The link of a free element is its first word. Elements need not be pointer-aligned
// (12-byte elements), so the link is copied rather than dereferenced.
inline void* NextFree(void* element)
{
    void* next;
    std::memcpy(&next, element, sizeof(next));
    return next;
}

inline void SetNextFree(void* element, void* next) { std::memcpy(element, &next, sizeof(next)); }
} // namespace

// m_ElementsPerBlock is computed from the raised m_ElementSize, so that member must stay declared
// before it. With 12-byte elements and 1024-byte blocks a block holds 85 elements, and its last 4
// bytes go unused.
FixedSizeAllocator::FixedSizeAllocator(bool, const char*, size_t elementSize, size_t blockSize, MemLabelId label)
    : m_ElementSize(elementSize < sizeof(void*) ? sizeof(void*) : elementSize)
    , m_BlockSize(blockSize)
    , m_ElementsPerBlock(blockSize / m_ElementSize)
    , m_Blocks(label)
    , m_Label(label)
{
}

FixedSizeAllocator::~FixedSizeAllocator()
{
    FreeAllBlocks();
    m_Blocks.clear_dealloc();
}

void* FixedSizeAllocator::AllocateSize(size_t size)
{
    if (size > m_ElementSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %zu, blocksize: %zu",
                      size, m_ElementSize);
        ErrorString(message);
        return nullptr;
    }
    if (!m_FreeList)
        AddBlock();
    // Still empty means that AddBlock failed and has already logged why.
    if (!m_FreeList)
        return nullptr;
    void* element = m_FreeList;
    m_FreeList = NextFree(element);
    return element;
}

void FixedSizeAllocator::Deallocate(void* element)
{
    if (!element)
        return;
    // The link overwrites the element's first bytes. The element must come from this pool and not
    // be free already: returned twice, it would link to itself and be handed out again and again.
    SetNextFree(element, m_FreeList);
    m_FreeList = element;
}

void FixedSizeAllocator::AddBlock()
{
    if (m_ElementsPerBlock == 0)
    {
        // A block too small for one element would hand out memory outside the block.
        ErrorString("FixedSizeAllocator: the block size is smaller than the element size");
        return;
    }
    char* block = static_cast<char*>(AllocateMemory(m_BlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (!block)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Blocks.push_back(block);
    // Links each element to the one after it. For three elements of 16 bytes, offset 0 points to
    // 16 and 16 to 32; the last is linked separately, to the list as it was before.
    for (size_t i = 0; i + 1 < m_ElementsPerBlock; ++i)
        SetNextFree(block + i * m_ElementSize, block + (i + 1) * m_ElementSize);
    SetNextFree(block + (m_ElementsPerBlock - 1) * m_ElementSize, m_FreeList);
    m_FreeList = block;
}

void FixedSizeAllocator::FreeAllBlocks()
{
    for (void* block : m_Blocks)
        QUARN_FREE(m_Label, block);
    m_Blocks.clear_dealloc();
    // The old list ran through the blocks just freed, so it must be dropped with them.
    m_FreeList = nullptr;
}

// ---------------------------------------------------------------------------------------
// The registry of pools released together at shut-down.

namespace
{
dynamic_array<FixedSizeAllocator*>* s_Registry;

void CreatePoolRegistry()
{
    if (!s_Registry)
        s_Registry = QUARN_NEW(dynamic_array<FixedSizeAllocator*>, kMemPoolAlloc)(kMemPoolAlloc);
}

void DestroyPoolRegistry()
{
    if (!s_Registry)
        return;
    for (FixedSizeAllocator* pool : *s_Registry)
        QUARN_DELETE(pool, kMemPoolAlloc);
    QUARN_DELETE(s_Registry, kMemPoolAlloc);
    // Null makes a later RegisterFixedSizeAllocator fail with an error instead of using the
    // deleted array.
    s_Registry = nullptr;
}

QUARN_STATIC_INIT_CALLBACKS(FixedSizeAllocatorRegistry, &CreatePoolRegistry, &DestroyPoolRegistry, 0);
} // namespace

bool RegisterFixedSizeAllocator(FixedSizeAllocator* pool)
{
    if (!s_Registry)
    {
        ErrorString("RegisterFixedSizeAllocator: the pool registry does not exist");
        return false;
    }
    s_Registry->push_back(pool);
    return true;
}
