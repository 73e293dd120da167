#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
EventManager* g_EventManager = nullptr;
constexpr size_t kPoolBlockSize = 4096;
} // namespace

struct EventManager::Block
{
    Block* next;
};

EventManager::EventManager() = default;

EventManager::~EventManager()
{
    while (m_Blocks)
    {
        Block* next = m_Blocks->next;
        QUARN_FREE(kMemPoolAlloc, m_Blocks);
        m_Blocks = next;
    }
}

EventEntry* EventManager::Allocate()
{
    if (!m_FreeList)
    {
        void* memory = QUARN_MALLOC(kMemPoolAlloc, kPoolBlockSize);
        Block* block = static_cast<Block*>(memory);
        block->next = m_Blocks;
        m_Blocks = block;
        const size_t first = (sizeof(Block) + alignof(EventEntry) - 1) / alignof(EventEntry) * alignof(EventEntry);
        unsigned char* bytes = static_cast<unsigned char*>(memory);
        for (size_t offset = first; offset + sizeof(EventEntry) <= kPoolBlockSize; offset += sizeof(EventEntry))
        {
            EventEntry* entry = reinterpret_cast<EventEntry*>(bytes + offset);
            entry->next = m_FreeList;
            m_FreeList = entry;
        }
    }
    EventEntry* entry = m_FreeList;
    m_FreeList = entry->next;
    ++m_Live;
    return entry;
}

void EventManager::Free(EventEntry* entry)
{
    entry->next = m_FreeList;
    entry->callback = nullptr;
    m_FreeList = entry;
    --m_Live;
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
