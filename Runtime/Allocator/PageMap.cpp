/*
 * Keeps sets of block addresses as bits in a sparse tree: an address picks a root slot, an entry
 * in each of two node levels, then a bit in one of a leaf's 64-bit words. Both maps walk the same
 * path, and a null link on the way means the address is absent. PageMap uses plain memory accesses
 * and takes no lock, so its callers must keep changes apart from other use; it frees nodes once
 * they hold nothing. ConcurrentBlockMap works with atomic operations alone and keeps every
 * installed node, so a reader never follows a link to freed memory.
 */
#include "Runtime/Allocator/PageMap.h"

#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstdlib>

using namespace PageMapLayout;

// Frees children before their parent, because the only links to them are stored in the parent.
PageMap::~PageMap()
{
    for (void*& e1 : m_Root)
    {
        Node* n2 = static_cast<Node*>(e1);
        if (!n2)
            continue;
        for (void* e2 : n2->entries)
        {
            Node* n3 = static_cast<Node*>(e2);
            if (!n3)
                continue;
            for (void* leaf : n3->entries)
                SizedFree(leaf);
            SizedFree(n3);
        }
        SizedFree(n2);
        e1 = nullptr;
    }
}

// Builds any missing part of the path aside and links it in only once nothing more can fail, so a
// failed call leaves the tree, the counts and bookkeeping as they were. The first block in an
// empty map adds two Nodes and one Leaf to bookkeeping; a second block in the same leaf adds 0.
bool PageMap::Add(const void* block, size_t& bookkeeping)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (!Representable(a))
        return false;
    void*& e1 = m_Root[Index1(a)];
    Node* n2 = static_cast<Node*>(e1);
    size_t added = 0;
    if (!n2)
    {
        n2 = static_cast<Node*>(SizedCalloc(1, sizeof(Node)));
        if (!n2)
            return false;
        added += sizeof(Node);
    }
    void*& e2 = n2->entries[Index2(a)];
    Node* n3 = static_cast<Node*>(e2);
    bool newN3 = false;
    if (!n3)
    {
        n3 = static_cast<Node*>(SizedCalloc(1, sizeof(Node)));
        if (!n3)
        {
            // The root slot is not written until success, so a null here still means that n2 was
            // made by this call and must be freed by it.
            if (!e1)
                SizedFree(n2);
            return false;
        }
        newN3 = true;
        added += sizeof(Node);
    }
    void*& e3 = n3->entries[Index3(a)];
    Leaf* leaf = static_cast<Leaf*>(e3);
    if (!leaf)
    {
        leaf = static_cast<Leaf*>(SizedCalloc(1, sizeof(Leaf)));
        if (!leaf)
        {
            if (newN3)
                SizedFree(n3);
            if (!e1)
                SizedFree(n2);
            return false;
        }
        added += sizeof(Leaf);
    }
    uint64_t& word = leaf->words[WordIndex(a)];
    // A set bit implies that the whole path existed already, since new leaves start zeroed;
    // nothing allocated above can be lost by returning here.
    if (word & BitMask(a))
    {
        // Already recorded: nothing new below any node.
        return true;
    }
    word |= BitMask(a);
    e1 = n2;
    e2 = n3;
    e3 = leaf;
    // Each count is the number of blocks recorded below that node, not of its children. Remove
    // relies on this to know when a node is empty.
    ++leaf->count;
    ++n3->count;
    ++n2->count;
    ++m_Count;
    bookkeeping += added;
    return true;
}

// An address that was never recorded changes nothing, so the counts cannot drop below the bits
// actually set.
void PageMap::Remove(const void* block, size_t& bookkeeping)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (!Representable(a))
        return;
    void*& e1 = m_Root[Index1(a)];
    Node* n2 = static_cast<Node*>(e1);
    if (!n2)
        return;
    void*& e2 = n2->entries[Index2(a)];
    Node* n3 = static_cast<Node*>(e2);
    if (!n3)
        return;
    void*& e3 = n3->entries[Index3(a)];
    Leaf* leaf = static_cast<Leaf*>(e3);
    if (!leaf)
        return;
    uint64_t& word = leaf->words[WordIndex(a)];
    if (!(word & BitMask(a)))
        return;
    word &= ~BitMask(a);
    --m_Count;
    // Works upwards from the leaf: e3 lies inside n3 and e2 inside n2, so each link must be
    // cleared before the node holding it is freed. With two blocks in different leaves of one n3,
    // removing the first frees its leaf but leaves n3 with a count of 1.
    if (--leaf->count == 0)
    {
        SizedFree(leaf);
        e3 = nullptr;
        bookkeeping -= sizeof(Leaf);
    }
    if (--n3->count == 0)
    {
        SizedFree(n3);
        e2 = nullptr;
        bookkeeping -= sizeof(Node);
    }
    if (--n2->count == 0)
    {
        SizedFree(n2);
        e1 = nullptr;
        bookkeeping -= sizeof(Node);
    }
}

bool PageMap::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    // Add refuses such addresses, so absent is the right answer.
    if (!Representable(a))
        return false;
    const Node* n2 = static_cast<const Node*>(m_Root[Index1(a)]);
    if (!n2)
        return false;
    const Node* n3 = static_cast<const Node*>(n2->entries[Index2(a)]);
    if (!n3)
        return false;
    const Leaf* leaf = static_cast<const Leaf*>(n3->entries[Index3(a)]);
    if (!leaf)
        return false;
    return (leaf->words[WordIndex(a)] & BitMask(a)) != 0;
}

// Concurrent map ------------------------------------------------------------------------

struct ConcurrentBlockMap::Leaf
{
    std::atomic<uint64_t> words[kLeafWords];
};

struct ConcurrentBlockMap::Node
{
    std::atomic<void*> entries[kLevelEntries];
};

namespace
{
// Every node ever installed, so that nodes stay reachable for the life of the process
// (readers on other threads may hold them at any time).
struct RetiredNode
{
    RetiredNode* next;
};
std::atomic<RetiredNode*> g_AllConcurrentNodes{nullptr};

// A zero-filled node from the C library with a list link in front of it.
void* NewConcurrentNode(size_t bytes)
{
    // With 8-byte pointers this is 8 + bytes + 8: the link sits at offset 0 and the node starts at
    // 16. The zero fill stands for null links and empty words.
    char* raw = static_cast<char*>(std::calloc(1, sizeof(RetiredNode) + bytes + 8));
    if (!raw)
        return nullptr;
    return raw + 16; // keeps 16-byte alignment of the node
}

// Only for a node that lost the race to be installed: no other thread has seen it, and it is not
// on the list.
void ForgetUnusedNode(void* node) { std::free(static_cast<char*>(node) - 16); }

void KeepNode(void* node)
{
    RetiredNode* link = reinterpret_cast<RetiredNode*>(static_cast<char*>(node) - 16);
    RetiredNode* head = g_AllConcurrentNodes.load(std::memory_order_relaxed);
    // A failed exchange reloads head, so the link is rewritten before each new try. Nodes are only
    // ever pushed, never taken off.
    do
        link->next = head;
    while (!g_AllConcurrentNodes.compare_exchange_weak(head, link, std::memory_order_release, std::memory_order_relaxed));
}

// The child in slot, creating it when absent; null when it cannot be created.
template <typename Child, typename Slot>
Child* GetOrCreate(Slot& slot)
{
    void* current = slot.load(std::memory_order_acquire);
    if (current)
        return static_cast<Child*>(current);
    void* fresh = NewConcurrentNode(sizeof(Child));
    if (!fresh)
        return nullptr;
    void* expected = nullptr;
    // Several threads may build the same child, but one exchange wins. The losers find the
    // winner's node in expected, free their own and carry on with the shared one.
    if (slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        KeepNode(fresh);
        return static_cast<Child*>(fresh);
    }
    ForgetUnusedNode(fresh);
    return static_cast<Child*>(expected);
}
} // namespace

bool ConcurrentBlockMap::Add(const void* block)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (!Representable(a))
        return false;
    // The root slots hold Node* while the inner entries hold void*, so this level repeats the
    // steps of GetOrCreate with its own pointer type.
    std::atomic<Node*>& rootSlot = m_Root[Index1(a)];
    Node* n2 = rootSlot.load(std::memory_order_acquire);
    if (!n2)
    {
        Node* fresh = static_cast<Node*>(NewConcurrentNode(sizeof(Node)));
        if (!fresh)
            return false;
        Node* expected = nullptr;
        if (rootSlot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            KeepNode(fresh);
            n2 = fresh;
        }
        else
        {
            ForgetUnusedNode(fresh);
            n2 = expected;
        }
    }
    Node* n3 = GetOrCreate<Node>(n2->entries[Index2(a)]);
    // Nodes installed before a failure stay in place, empty; a later Add finds and uses them.
    if (!n3)
        return false;
    Leaf* leaf = GetOrCreate<Leaf>(n3->entries[Index3(a)]);
    if (!leaf)
        return false;
    // An atomic OR, because other threads may be changing other bits of the same word; a separate
    // load and store could lose their change. Adding a recorded block again has no effect and also
    // returns true.
    leaf->words[WordIndex(a)].fetch_or(BitMask(a), std::memory_order_release);
    return true;
}

// Clears the bit only. Leaves and nodes stay even when empty, since another thread may be reading
// them.
void ConcurrentBlockMap::Remove(const void* block)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (!Representable(a))
        return;
    Node* n2 = m_Root[Index1(a)].load(std::memory_order_acquire);
    if (!n2)
        return;
    Node* n3 = static_cast<Node*>(n2->entries[Index2(a)].load(std::memory_order_acquire));
    if (!n3)
        return;
    Leaf* leaf = static_cast<Leaf*>(n3->entries[Index3(a)].load(std::memory_order_acquire));
    if (!leaf)
        return;
    leaf->words[WordIndex(a)].fetch_and(~BitMask(a), std::memory_order_release);
}

bool ConcurrentBlockMap::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (!Representable(a))
        return false;
    const Node* n2 = m_Root[Index1(a)].load(std::memory_order_acquire);
    if (!n2)
        return false;
    const Node* n3 = static_cast<const Node*>(n2->entries[Index2(a)].load(std::memory_order_acquire));
    if (!n3)
        return false;
    const Leaf* leaf = static_cast<const Leaf*>(n3->entries[Index3(a)].load(std::memory_order_acquire));
    if (!leaf)
        return false;
    // This acquire load pairs with the release in Add: a thread that sees the bit also sees what
    // the adding thread wrote before it.
    return (leaf->words[WordIndex(a)].load(std::memory_order_acquire) & BitMask(a)) != 0;
}
