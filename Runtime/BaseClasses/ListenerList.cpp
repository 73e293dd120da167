/*
 * Maintains two-sided links in unordered arrays, where each side records its index in the other.
 * Attach and ConnectMutual append entries, and RemoveAt fills a hole with the last entry, then
 * corrects the index held by that entry's peer. Clear unlinks every peer from the back, and
 * SendMessageToAll walks backwards so that such removals do not disturb the entries still to be
 * visited.
 */
#include "Runtime/BaseClasses/ListenerList.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"

#include <algorithm>

void ListenerHandle::Attach(ListenerList& list)
{
    Detach();
    m_List = &list;
    m_Position = int(list.m_Entries.size());
    list.m_Entries.push_back(ListenerList::Entry{this, -1});
}

void ListenerHandle::Detach()
{
    if (!m_List)
        return;
    ListenerList* list = m_List;
    const int position = m_Position;
    m_List = nullptr;
    m_Position = -1;
    list->RemoveAt(position);
}

void ListenerList::ConnectMutual(ListenerList& a, ListenerList& b)
{
    // Both indices are read before either push: with 2 entries in a and 5 in b, a[2] records 5 and
    // b[5] records 2.
    const int inA = int(a.m_Entries.size());
    const int inB = int(b.m_Entries.size());
    a.m_Entries.push_back(Entry{&b, inB});
    b.m_Entries.push_back(Entry{&a, inA});
}

// Removes this side only; Detach and Clear take care of the other side themselves. Removing
// position 1 of 4 moves entry 3 into slot 1 and tells its peer the new position, 1.
void ListenerList::RemoveAt(int position)
{
    const int last = int(m_Entries.size()) - 1;
    if (position < 0 || position > last)
        return;
    if (position != last)
    {
        m_Entries[size_t(position)] = m_Entries[size_t(last)];
        const Entry& moved = m_Entries[size_t(position)];
        if (moved.backIndex < 0)
            static_cast<ListenerHandle*>(moved.peer)->m_Position = position;
        else
            static_cast<ListenerList*>(moved.peer)->m_Entries[size_t(moved.backIndex)].backIndex = position;
    }
    m_Entries.pop_back();
}

void ListenerList::Clear()
{
    while (!m_Entries.empty())
    {
        const Entry entry = m_Entries.back();
        m_Entries.pop_back();
        if (entry.backIndex < 0)
        {
            ListenerHandle* handle = static_cast<ListenerHandle*>(entry.peer);
            handle->m_List = nullptr;
            handle->m_Position = -1;
        }
        else
            static_cast<ListenerList*>(entry.peer)->RemoveAt(entry.backIndex);
    }
    m_Entries.clear_dealloc();
}

void ListenerList::SendMessageToAll(const MessageIdentifier& message)
{
    for (int i = int(m_Entries.size()) - 1; i >= 0;)
    {
        const Entry& entry = m_Entries[size_t(i)];
        Object* owner = entry.backIndex < 0 ? static_cast<ListenerHandle*>(entry.peer)->GetOwner()
                                            : static_cast<ListenerList*>(entry.peer)->GetOwner();
        if (owner)
        {
            MessageData data;
            SendMessageDirect(*owner, message, data);
        }
        // The list may have shrunk during the call. If the receiver at 1 of 5 unlinks itself, the
        // already notified last entry drops into slot 1 and the walk goes on at 0; the clamp
        // covers larger removals.
        i = std::min(i - 1, int(m_Entries.size()) - 1);
    }
}
