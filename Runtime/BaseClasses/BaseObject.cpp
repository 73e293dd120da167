/*
 * Gives engine objects their identity and keeps a map from instance ID to pointer, so that an ID
 * can be turned back into a live object. Creation runs the class's factory, stores the ID and
 * class bits and normally enters the object in the map; destruction notifies listeners, takes the
 * entry out, runs the destructor and frees the memory. One mutex guards the map, and the functions
 * with NoLock in their name leave taking it to the caller. Files and script twins are reached
 * through two hook tables whose entries may be null. StaticInitializeBaseObject must have run
 * before the first object is registered.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMapChanges.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/InternedName.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <algorithm>
#include <atomic>

void CreateClassTables();
void DestroyClassTables();

namespace Quarn::detail
{
InstanceIDMap* g_IDToPointer = nullptr;
std::atomic<uint32_t> g_IDMapChanges{0};
}

namespace
{
using Quarn::detail::g_IDToPointer;
using Quarn::detail::InstanceIDMap;

constexpr size_t kInstanceIDMapBuckets = 0x20000;

Mutex g_ObjectTableMutex;
// Run-time IDs count down by two from here, so the first is -12 and the next -14: always even and
// negative. Positive IDs are the ones that can be loaded from disk.
int g_RuntimeInstanceIDCounter = -10;
std::atomic<int> g_DisableImmediateDestruction{0};
PersistentManagerHooks g_PersistentHooks;
ScriptingObjectHooks g_ScriptingHooks;
} // namespace

void SetPersistentManagerHooks(const PersistentManagerHooks& hooks) { g_PersistentHooks = hooks; }
void SetScriptingObjectHooks(const ScriptingObjectHooks& hooks) { g_ScriptingHooks = hooks; }

void StaticInitializeBaseObject()
{
    CreateClassTables();
    if (!g_IDToPointer)
    {
        void* memory = QUARN_MALLOC(kMemBaseObject, sizeof(InstanceIDMap));
        // The map is sized by the items it holds below its grow threshold (half full): one
        // fewer than half the buckets gives it exactly kInstanceIDMapBuckets.
        g_IDToPointer = new (memory) InstanceIDMap(kInstanceIDMapBuckets / 2 - 1);
        // The map marks empty and erased buckets with these two keys, so no object may carry the
        // ID -1 or -2. Both must be set before the map is used.
        g_IDToPointer->set_empty_key(-1);
        g_IDToPointer->set_deleted_key(-2);
    }
    CreateEventManager();
    CreateCommonStringTable();
}

void StaticDestroyBaseObject()
{
    DestroyCommonStringTable();
    DestroyEventManager();
    if (g_IDToPointer)
    {
        // The map was built with placement new in labelled memory, so its destructor is called by
        // hand and the block goes back under the same label.
        g_IDToPointer->~InstanceIDMap();
        QUARN_FREE(kMemBaseObject, g_IDToPointer);
        g_IDToPointer = nullptr;
    }
    DestroyClassTables();
}

bool IsObjectUnitMainThread() { return CurrentThreadIsMainThread(); }

// The unit's tables exist from the engine's start-up callbacks to its shut-down callbacks.
QUARN_STATIC_INIT_CALLBACKS(BaseObject, &StaticInitializeBaseObject, &StaticDestroyBaseObject, 1);

void InitializeRuntimeInstanceIDCounter()
{
    Mutex::AutoLock lock(g_ObjectTableMutex);
    // The counter only ever moves down. If it has already passed -10000 it stays, because raising
    // it would hand out IDs a second time; otherwise the next ID is -10002.
    if (g_RuntimeInstanceIDCounter > -10000)
        g_RuntimeInstanceIDCounter = -10000;
}

Object::Object(MemLabelId label, ObjectCreationMode)
{
    // The label sits in the low 13 bits for the object's whole life, because
    // DeleteObjectWithoutUnregister needs it to free the memory.
    m_Bits = uint32_t(label) & kLabelMask;
    // Whether the label's allocator keeps a block header for the object's memory.
    if (label < kMemLabelCount)
        if (BaseAllocator* allocator = GetMemoryLabelManager().AllocatorForLabel(label))
            if (allocator->BlockHeader(this))
                m_Bits |= kBlockHeaderBit;
}

std::atomic<uint32_t> Object::s_DestroyedObjectCount{0};

Object::~Object()
{
    s_DestroyedObjectCount.fetch_add(1, std::memory_order_relaxed);
    // Detaches the script twin, so its wrapper no longer points at this memory, and frees the
    // handle.
    SetCachedScriptingObject(nullptr);
}

// Only the low four bits of the flags are kept: 29 is stored as 13. The other fields of the word
// are untouched.
void Object::SetHideFlags(int flags) { m_Bits = (m_Bits & ~kHideFlagsMask) | ((uint32_t(flags) & 0xF) << kHideFlagsShift); }

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~kPersistentBit;
}

void Object::SetInstanceIDAndClassBits(int instanceID)
{
    m_InstanceID = instanceID;
    // Keeps the low 20 bits and writes the class ID above them, which leaves 12 bits, or IDs up to
    // 4095. GetClassID is virtual, so this must run after construction is complete. Until then
    // DynamicCast and IsDerivedFrom see class 0.
    m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (uint32_t(GetClassID()) << kClassIDShift);
}

void Object::SetClassIDAndInsert()
{
    SetInstanceIDAndClassBits(m_InstanceID);
    InsertInIDMap();
}

// The caller holds the table lock. An entry with the same ID is overwritten, and the earlier
// object stays alive but can no longer be found by its ID.
void Object::InsertInIDMap()
{
    (*g_IDToPointer)[m_InstanceID] = this;
    Quarn::detail::g_IDMapChanges.fetch_add(1, std::memory_order_relaxed);
}

uint32_t GetInstanceIDMapChangeCount() { return Quarn::detail::g_IDMapChanges.load(std::memory_order_relaxed); }

void Object::InsertInIDMapLocked()
{
    Mutex::AutoLock lock(g_ObjectTableMutex);
    InsertInIDMap();
}

Object* Object::AssignNewInstanceIDNoLock()
{
    g_RuntimeInstanceIDCounter -= 2;
    SetInstanceIDAndClassBits(g_RuntimeInstanceIDCounter);
    InsertInIDMap();
    return this;
}

Object* Object::AssignNewInstanceID()
{
    Mutex::AutoLock lock(g_ObjectTableMutex);
    return AssignNewInstanceIDNoLock();
}

Object* Object::CreateByClassID(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    // An unknown class, a class without a factory and a failed allocation all answer null, and no
    // ID is used up.
    const ClassRecord* record = FindClassRecord(classID);
    if (!record || !record->factory)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (!object)
        return nullptr;
    if (instanceID != 0)
    {
        // With a given ID, kCreateObjectFromNonMainThread stores the ID and class bits but makes
        // no map entry; SetClassIDAndInsert can enter the object later.
        object->SetInstanceIDAndClassBits(instanceID);
        if (mode == kCreateObjectDefault)
            object->InsertInIDMapLocked();
        else if (mode == kCreateObjectDefaultNoLock)
            object->InsertInIDMap();
    }
    else if (mode == kCreateObjectDefaultNoLock)
        object->AssignNewInstanceIDNoLock();
    else
        object->AssignNewInstanceID();
    return object;
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    if (object)
    {
        // Setting the same twin again keeps its handle instead of freeing it and making another.
        if (object == m_CachedScriptingObject && m_GCHandle)
            return;
        // A twin that is replaced lets go of this object and of its handle, so neither the
        // old wrapper nor its handle outlives the link.
        if (m_CachedScriptingObject && m_CachedScriptingObject != object && g_ScriptingHooks.setCachedPtr)
            g_ScriptingHooks.setCachedPtr(m_CachedScriptingObject, nullptr);
        if (m_GCHandle && g_ScriptingHooks.freeGCHandle)
            g_ScriptingHooks.freeGCHandle(m_GCHandle);
        m_GCHandle = g_ScriptingHooks.newGCHandle ? g_ScriptingHooks.newGCHandle(object) : 0;
        m_CachedScriptingObject = object;
    }
    else if (m_CachedScriptingObject)
    {
        if (g_ScriptingHooks.setCachedPtr)
            g_ScriptingHooks.setCachedPtr(m_CachedScriptingObject, nullptr);
        if (m_GCHandle && g_ScriptingHooks.freeGCHandle)
            g_ScriptingHooks.freeGCHandle(m_GCHandle);
        m_GCHandle = 0;
        m_CachedScriptingObject = nullptr;
    }
}

void Object::AddEvent(EventCallback callback, void* userData)
{
    // The event manager returns the list to use from now on, so the result must be stored back.
    m_EventIndex = GetEventManager().AddEvent(m_EventIndex, callback, userData);
}

void Object::RemoveEvent(EventCallback callback, void* userData)
{
    m_EventIndex = GetEventManager().RemoveEvent(m_EventIndex, callback, userData);
}

bool Object::HasEvent(EventCallback callback, void* userData) const
{
    return EventManager::HasEvent(m_EventIndex, callback, userData);
}

void Object::InvokeEvent(int eventType) { EventManager::InvokeEvents(m_EventIndex, this, eventType); }

// Takes no lock, so the caller must hold it. A second call does nothing, since the event list is
// then null and the ID 0.
void Object::UnregisterInstance()
{
    if (m_EventIndex)
    {
        // Listeners are told first, while the object still has its ID and its map entry.
        EventManager::InvokeEvents(m_EventIndex, this, kWillDestroyEvent);
        GetEventManager().FreeEventList(m_EventIndex);
        m_EventIndex = nullptr;
    }
    if (g_IDToPointer && m_InstanceID != 0)
    {
        auto it = g_IDToPointer->find(m_InstanceID);
        // The entry may belong to a later object that took the same ID; that one must stay in the
        // map.
        if (it != g_IDToPointer->end() && it->second == this)
        {
            g_IDToPointer->erase(it);
            Quarn::detail::g_IDMapChanges.fetch_add(1, std::memory_order_relaxed);
        }
    }
    m_InstanceID = 0;
}

// Takes no lock, and `collect` must not create or destroy objects, because that would change the
// map during the walk.
template <typename Collect>
static int WalkObjectsOfType(int classID, Collect collect)
{
    int count = 0;
    if (!g_IDToPointer)
        return 0;
    for (const auto& entry : *g_IDToPointer)
        if (entry.second && IsDerivedFromClassID(entry.second->GetCachedClassID(), classID))
        {
            collect(entry.second);
            ++count;
        }
    return count;
}

int Object::FindInstanceIDsOfType(int classID, std::vector<int>* out, bool sorted)
{
    const size_t start = out ? out->size() : 0;
    const int count = WalkObjectsOfType(classID, [&](Object* o) {
        if (out)
            out->push_back(o->GetInstanceID());
    });
    // Results are appended, and only the new part is sorted: with three IDs already in the vector,
    // sorting starts at index 3.
    if (out && sorted)
        std::sort(out->begin() + ptrdiff_t(start), out->end());
    return count;
}

int Object::FindObjectsOfType(int classID, std::vector<Object*>* out, bool sorted)
{
    const size_t start = out ? out->size() : 0;
    const int count = WalkObjectsOfType(classID, [&](Object* o) {
        if (out)
            out->push_back(o);
    });
    if (out && sorted)
        std::sort(out->begin() + ptrdiff_t(start), out->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

Object* LookupInstanceIDNoLock(int instanceID) { return Quarn::detail::ProbeInstanceID(instanceID); }

Object* LookupInstanceID(int instanceID)
{
    Mutex::AutoLock lock(g_ObjectTableMutex);
    return LookupInstanceIDNoLock(instanceID);
}

Object* LoadObjectForInstanceID(int instanceID)
{
    if (instanceID <= 0 || !g_PersistentHooks.loadObjectFromDisk)
        return nullptr;
    return g_PersistentHooks.loadObjectFromDisk(instanceID);
}

Object* ResolveInstanceIDThreadSafe(int instanceID)
{
    // The main thread looks up without the lock and loads directly. Other threads look up under
    // the lock, which LookupInstanceID gives up before the loading-thread hook is called.
    if (IsObjectUnitMainThread())
    {
        if (Object* o = LookupInstanceIDNoLock(instanceID))
            return o;
        return LoadObjectForInstanceID(instanceID);
    }
    if (Object* o = LookupInstanceID(instanceID))
        return o;
    if (instanceID <= 0 || !g_PersistentHooks.loadObjectOnLoadingThread)
        return nullptr;
    return g_PersistentHooks.loadObjectOnLoadingThread(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (LookupInstanceIDNoLock(instanceID))
        return true;
    return g_PersistentHooks.isObjectAvailableOnDisk && g_PersistentHooks.isObjectAvailableOnDisk(instanceID);
}

void ClearLiveInstanceIDs(int* instanceIDs, int count)
{
    // IDs of objects in memory become 0 and the rest stay: with only 12 loaded, {12, 14} turns
    // into {0, 14}.
    for (int i = 0; i < count; ++i)
        if (LookupInstanceIDNoLock(instanceIDs[i]))
            instanceIDs[i] = 0;
}

void InstanceIDToFileIDAndPathID(int instanceID, LocalSerializedObjectIdentifier& out)
{
    out = LocalSerializedObjectIdentifier();
    if (g_PersistentHooks.instanceIDToFileIDAndPathID)
        g_PersistentHooks.instanceIDToFileIDAndPathID(instanceID, out);
}

void FileIDAndPathIDToInstanceID(const LocalSerializedObjectIdentifier& in, int& outInstanceID)
{
    outInstanceID = 0;
    if (g_PersistentHooks.fileIDAndPathIDToInstanceID)
        g_PersistentHooks.fileIDAndPathIDToInstanceID(in, outInstanceID);
}

void LockObjectTable() { g_ObjectTableMutex.Lock(); }
void UnlockObjectTable() { g_ObjectTableMutex.Unlock(); }

void ReleaseObjectTableAround(void (*function)(void*), void* userData)
{
    if (!g_ObjectTableMutex.IsHeldByCurrentThread())
    {
        function(userData);
        return;
    }
    // The mutex can be held several times over. If it was locked twice, both holds are dropped and
    // then restored, so the callers' own unlocks still balance. Other threads may change the table
    // meanwhile, so pointers looked up earlier must be looked up again.
    const int depth = g_ObjectTableMutex.UnlockFully();
    function(userData);
    g_ObjectTableMutex.RelockFully(depth);
}

void DeleteObjectWithoutUnregister(Object* object)
{
    if (!object)
        return;
    // The label is read before the destructor runs, since the flags word is gone afterwards. The
    // map is not touched here, so an object that was entered must be unregistered first.
    const MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeMemory(object, label);
}

void DestroyObjectNoLock(Object* object)
{
    if (!object)
        return;
    object->UnregisterInstance();
    DeleteObjectWithoutUnregister(object);
}

void DestroyObjectWithLock(Object* object)
{
    if (!object)
        return;
    Mutex::AutoLock lock(g_ObjectTableMutex);
    DestroyObjectNoLock(object);
}

void DestroySingleObject(Object* object)
{
    if (!object)
        return;
    // The hook needs the instance ID, which UnregisterInstance sets to 0, so it is called first,
    // and before this function takes the lock.
    if (object->IsPersistent() && g_PersistentHooks.makeObjectUnpersistent)
        g_PersistentHooks.makeObjectUnpersistent(object->GetInstanceID(), true);
    Mutex::AutoLock lock(g_ObjectTableMutex);
    DestroyObjectNoLock(object);
}

void MakeObjectUnpersistent(Object& object)
{
    if (g_PersistentHooks.makeObjectUnpersistent)
        g_PersistentHooks.makeObjectUnpersistent(object.GetInstanceID(), true);
    object.SetIsPersistent(false);
}

void DestroyObjectFromInstanceID(int instanceID)
{
    // The hook is called even if no object with this ID is in memory, and with false where
    // DestroySingleObject passes true.
    if (g_PersistentHooks.makeObjectUnpersistent)
        g_PersistentHooks.makeObjectUnpersistent(instanceID, false);
    if (Object* object = LookupInstanceID(instanceID))
        DestroyObjectWithLock(object);
}

void SetDisableImmediateDestruction(int value) { g_DisableImmediateDestruction = value; }
// Only the lowest bit counts: 1 and 3 disable immediate destruction, 0 and 2 do not.
bool IsImmediateDestructionDisabled() { return (g_DisableImmediateDestruction.load() & 1) != 0; }
