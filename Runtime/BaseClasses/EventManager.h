// Event lists of objects: callbacks subscribed to one object, kept in one pool of entries.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"

struct EventEntry
{
    void* userData;
    EventEntry* next;
    Object::EventCallback callback;
};

class EventManager
{
public:
    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Puts a new entry at the front of the list.
    EventEntry* AddEvent(EventEntry* list, Object::EventCallback callback, void* userData);
    // Unlinks and frees the first entry matching both; answers the new list head.
    EventEntry* RemoveEvent(EventEntry* list, Object::EventCallback callback, void* userData);
    static bool HasEvent(const EventEntry* list, Object::EventCallback callback, void* userData);
    // Front to back; each entry's successor is read before its callback runs, so a callback
    // may remove its own entry.
    static void InvokeEvents(EventEntry* list, Object* sender, int eventType);
    void FreeEventList(EventEntry* list);

    size_t GetLiveEntryCount() const { return m_Live; }

private:
    EventEntry* Allocate();
    void Free(EventEntry* entry);
    FixedSizeAllocator m_Pool; // "EventManager": entries in 4096-byte blocks
    size_t m_Live = 0;
};

EventManager& GetEventManager();
void CreateEventManager();
void DestroyEventManager();
