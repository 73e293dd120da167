/*
 * Stores a name as one tagged word that points either into the common string table or at
 * characters in a counted block. Set looks the text up in the table first and allocates a block
 * only on a miss; Assign adds a share to the other name's block, and Release gives one back,
 * freeing the block with the last share. CreateCommonStringTable has to run before Add, which
 * writes through g_CommonStrings, whereas Find and Size treat a missing table as empty.
 */
#include "Runtime/BaseClasses/InternedName.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstring>

namespace
{
// Header of an owned name's block, right before the characters. The share count is a full
// 32-bit word and saturates: a name shared more often than it can count is kept for the
// rest of the run instead of being freed while still in use.
struct NameHeader
{
    std::atomic<uint32_t> count;
    // Kept in the block because Release has no label argument, and whichever sharer lets go last
    // must free under the label Set used.
    uint32_t label;
};
// With the block aligned to 16, characters at offset 8 have an even address, which leaves bit 0
// free for the owned tag.
static_assert(sizeof(NameHeader) == 8, "the characters follow an 8-byte header");
constexpr uint32_t kSaturatedCount = 0xFFFFFFFFu;

// Drops the tag, then steps back over the header: word 0x1009 means characters at 0x1008 and a
// header at 0x1000.
NameHeader* HeaderOf(uintptr_t word) { return reinterpret_cast<NameHeader*>((word & ~uintptr_t(1)) - sizeof(NameHeader)); }

struct CommonStrings
{
    dynamic_array<char*> strings{kMemDynamicArray};
};
CommonStrings* g_CommonStrings = nullptr;
CommonStringTable g_CommonStringTable;

const char* EmptyName()
{
    static const char kEmpty[1] = "";
    return g_CommonStrings && !g_CommonStrings->strings.empty() ? g_CommonStrings->strings[0] : kEmpty;
}
} // namespace

void CreateCommonStringTable()
{
    if (g_CommonStrings)
        return;
    g_CommonStrings = QUARN_NEW(CommonStrings, kMemString)();
    // Has to be the first entry, since EmptyName returns strings[0].
    g_CommonStringTable.Add("");
    g_CommonStringTable.Add("TextMesh");
}

void DestroyCommonStringTable()
{
    if (!g_CommonStrings)
        return;
    for (char* s : g_CommonStrings->strings)
        QUARN_FREE(kMemStaticString, s);
    QUARN_DELETE(g_CommonStrings, kMemString);
    g_CommonStrings = nullptr;
}

CommonStringTable& GetCommonStringTable() { return g_CommonStringTable; }

void CommonStringTable::Add(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(QUARN_MALLOC(kMemStaticString, length + 1));
    std::memcpy(copy, text, length + 1);
    g_CommonStrings->strings.push_back(copy);
}

const char* CommonStringTable::Find(const char* text) const
{
    if (!g_CommonStrings)
        return nullptr;
    for (const char* s : g_CommonStrings->strings)
        if (std::strcmp(s, text) == 0)
            return s;
    return nullptr;
}

size_t CommonStringTable::Size() const { return g_CommonStrings ? g_CommonStrings->strings.size() : 0; }

InternedName::InternedName() : m_Word(reinterpret_cast<uintptr_t>(EmptyName())) {}

// Relies on m_Word starting at 0, because Assign releases the old word before storing the new one.
InternedName::InternedName(const InternedName& other) { Assign(other); }

void InternedName::Release()
{
    if (m_Word & 1)
    {
        NameHeader* header = HeaderOf(m_Word);
        uint32_t count = header->count.load(std::memory_order_relaxed);
        for (;;)
        {
            if (count == kSaturatedCount)
                break; // kept for the rest of the run
            // A failed exchange reloads count, so the saturation test runs again on the fresh
            // value. On success count still holds the value before the decrement, so 1 means this
            // was the last share.
            if (header->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            {
                if (count == 1)
                    FreeMemory(header, MemLabelId(header->label));
                break;
            }
        }
    }
    m_Word = 0;
}

void InternedName::InitEmpty()
{
    Release();
    m_Word = reinterpret_cast<uintptr_t>(EmptyName());
}

void InternedName::Assign(const InternedName& other)
{
    // The new share is taken before the old one is released. If both names already share a block
    // with count 2, it goes to 3 and back to 2 and cannot reach zero in between.
    const uintptr_t word = other.m_Word;
    if (word & 1)
    {
        NameHeader* header = HeaderOf(word);
        uint32_t count = header->count.load(std::memory_order_relaxed);
        while (count != kSaturatedCount &&
               !header->count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
        {
        }
    }
    Release();
    m_Word = word;
}

void InternedName::Set(const char* text, MemLabelId label)
{
    if (!text)
        text = "";
    Release();
    if (const char* common = GetCommonStringTable().Find(text))
    {
        m_Word = reinterpret_cast<uintptr_t>(common);
        return;
    }
    // One allocation holds header, characters and terminator: "Hero" takes 8 + 4 + 1 = 13 bytes.
    const size_t length = std::strlen(text);
    void* block = AllocateMemory(sizeof(NameHeader) + length + 1, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    NameHeader* header = new (block) NameHeader;
    header->count.store(1, std::memory_order_relaxed);
    header->label = uint32_t(label);
    char* characters = reinterpret_cast<char*>(header + 1);
    std::memcpy(characters, text, length + 1);
    m_Word = reinterpret_cast<uintptr_t>(characters) | 1;
}

uint32_t InternedName::GetShareCount() const { return (m_Word & 1) ? HeaderOf(m_Word)->count.load() : 0; }
