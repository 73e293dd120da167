// Links between objects that must hear about each other's changes without owning each
// other. Every link is stored on both sides with the position of the other side, so either
// side unlinks itself in constant time.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
class ListenerList;

// Embedded in a listening object; attached to at most one list.
class ListenerHandle
{
public:
    explicit ListenerHandle(Object* owner) : m_Owner(owner) {}
    ~ListenerHandle() { Detach(); }
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;

    void Attach(ListenerList& list);
    void Detach();
    Object* GetOwner() const { return m_Owner; }
    ListenerList* GetList() const { return m_List; }
    int GetPosition() const { return m_Position; }

private:
    friend class ListenerList;
    Object* m_Owner;
    ListenerList* m_List = nullptr;
    int m_Position = -1;
};

// Embedded in an announcing object.
class ListenerList
{
public:
    ListenerList(Object* owner, MemLabelId label) : m_Owner(owner), m_Entries(label) {}
    ~ListenerList() { Clear(); }
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    struct Entry
    {
        void* peer;      // a ListenerHandle, or a ListenerList when backIndex >= 0
        int backIndex;   // -1 for a handle; else the matching entry's position in the peer list
    };

    static void ConnectMutual(ListenerList& a, ListenerList& b);
    void RemoveAt(int position);
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }
    // Sends the message to every peer's owner (a component or an asset), last entry first; a
    // receiver may unlink itself during the walk.
    void SendMessageToAll(const MessageIdentifier& message);

    Object* GetOwner() const { return m_Owner; }
    size_t Size() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t i) const { return m_Entries[i]; }

private:
    friend class ListenerHandle;
    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};
