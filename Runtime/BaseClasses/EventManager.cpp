/*
 * Keeps event subscriptions as singly linked lists whose entries come from one shared fixed-size
 * pool. The caller owns the head pointer: adding or removing can change it, so the returned head
 * has to be stored back. CreateEventManager has to run before GetEventManager is used, since the
 * accessor dereferences the global pointer without a test.
 */
#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
EventManager* g_EventManager = nullptr;
constexpr size_t kPoolBlockSize = 4096;
} // namespace

EventManager::EventManager() : m_Pool(true, "EventManager", sizeof(EventEntry), kPoolBlockSize, kMemPoolAlloc) {}

EventManager::~EventManager() = default;

EventEntry* EventManager::Allocate()
{
    ++m_Live;
    return static_cast<EventEntry*>(m_Pool.Allocate());
}

void EventManager::Free(EventEntry* entry)
{
    --m_Live;
    m_Pool.Deallocate(entry);
}

EventEntry* EventManager::AddEvent(EventEntry* list, Object::EventCallback callback, void* userData)
{
    EventEntry* entry = Allocate();
    entry->userData = userData;
    entry->callback = callback;
    entry->next = list;
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* list, Object::EventCallback callback, void* userData)
{
    // `link` points at the pointer that leads to the current entry, either the local head or the
    // previous entry's `next`, so removing the first entry needs no special case.
    EventEntry** link = &list;
    for (EventEntry* e = list; e; link = &e->next, e = e->next)
        if (e->callback == callback && e->userData == userData)
        {
            *link = e->next;
            Free(e);
            break;
        }
    return list;
}

bool EventManager::HasEvent(const EventEntry* list, Object::EventCallback callback, void* userData)
{
    for (const EventEntry* e = list; e; e = e->next)
        if (e->callback == callback && e->userData == userData)
            return true;
    return false;
}

void EventManager::InvokeEvents(EventEntry* list, Object* sender, int eventType)
{
    for (EventEntry* e = list; e;)
    {
        EventEntry* next = e->next;
        e->callback(e->userData, sender, eventType);
        e = next;
    }
}

void EventManager::FreeEventList(EventEntry* list)
{
    while (list)
    {
        // The successor is read first because Free hands this entry's memory back to the pool.
        EventEntry* next = list->next;
        Free(list);
        list = next;
    }
}

EventManager& GetEventManager() { return *g_EventManager; }

void CreateEventManager()
{
    if (!g_EventManager)
        g_EventManager = QUARN_NEW(EventManager, kMemManager)();
}

void DestroyEventManager()
{
    QUARN_DELETE(g_EventManager, kMemManager);
    g_EventManager = nullptr;
}
