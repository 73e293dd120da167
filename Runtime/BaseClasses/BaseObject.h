// The root of every engine object: identity (an even instance ID), the flags word (memory
// label, hide flags, persistence, class ID), the event list and the handle of the object's
// script-side twin; the global instance-ID map, creation by class ID and destruction.
#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class TypeTreeTransfer;
class BinaryReadTransfer;
class BinaryWriteTransfer;
class RemapPPtrTransfer;
struct EventEntry;
class Object;

// The managed twin of an object as the scripting host hands it over (a Mono object; the
// same type as the scripting layer's ScriptingObjectPtr, so both headers can meet).
struct _MonoObject;
using ScriptingObjectPtr = _MonoObject*;

enum ObjectCreationMode : int
{
    kCreateObjectDefault = 0,           // insert into the instance-ID map under the lock
    kCreateObjectFromNonMainThread = 1, // do not insert; the caller registers the object later
    kCreateObjectDefaultNoLock = 2,     // insert without locking; the caller holds the lock
};

// The occasion of an awake-after-load call.
enum AwakeFromLoadMode : int
{
    kDefaultAwakeFromLoad = 0,      // code changed the object's inputs; re-run activation
    kDidLoadFromDisk = 1,           // loaded on demand on the main thread
    kDidLoadThreaded = 3,           // finished on the loading thread, or with a level's managers
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,     // a game object being activated
};

// Event types delivered to an object's event list.
enum ObjectEventType : int
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3,
};

// Class identity of one class; every engine class opens with it.
#define QUARN_DECLARE_OBJECT_CLASS(ClassName, BaseName, classID, abstract)                \
public:                                                                                   \
    using Super = BaseName;                                                               \
    static constexpr int kClassID = classID;                                              \
    static constexpr bool kIsAbstract = abstract;                                         \
    static int GetClassIDStatic() { return classID; }                                     \
    static const char* GetClassStringStatic() { return #ClassName; }                      \
    int GetClassID() const override { return classID; }

// The four transfer operations of a class that describes its fields in a member template
// `Transfer`; QUARN_IMPLEMENT_OBJECT_SERIALIZE (in ObjectSerialize.h) defines them.
#define QUARN_DECLARE_OBJECT_SERIALIZE()                                                  \
public:                                                                                   \
    template <typename TransferFunction>                                                  \
    void Transfer(TransferFunction& transfer);                                            \
    void WriteTransfer(BinaryWriteTransfer& transfer) override;                           \
    void ReadTransfer(BinaryReadTransfer& transfer) override;                             \
    void RemapTransfer(RemapPPtrTransfer& transfer, uint32_t metaFlags) override;         \
    void TypeTreeTransfer(::TypeTreeTransfer& transfer) override;

// Identity of an object inside a serialized file: the file's index in the current file's
// external references (0 = the current file) and the object's path ID there.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int32_t localIdentifierInFile = 0;
};

// Where the object model reaches the persistent manager; it installs these when it
// exists. Until then objects have no files: nothing is loaded, nothing is available on disk,
// references convert to (0, 0) and back to 0.
struct PersistentManagerHooks
{
    Object* (*loadObjectFromDisk)(int instanceID) = nullptr;
    Object* (*loadObjectOnLoadingThread)(int instanceID) = nullptr;
    bool (*isObjectAvailableOnDisk)(int instanceID) = nullptr;
    void (*makeObjectUnpersistent)(int instanceID, bool destroyInFile) = nullptr;
    void (*instanceIDToFileIDAndPathID)(int instanceID, LocalSerializedObjectIdentifier& out) = nullptr;
    void (*fileIDAndPathIDToInstanceID)(const LocalSerializedObjectIdentifier& in, int& outInstanceID) = nullptr;
};
void SetPersistentManagerHooks(const PersistentManagerHooks& hooks);

// Where the object model reaches the scripting host for the managed twins of objects.
struct ScriptingObjectHooks
{
    uint32_t (*newGCHandle)(ScriptingObjectPtr object) = nullptr;
    void (*freeGCHandle)(uint32_t handle) = nullptr;
    // Sets the native pointer inside the managed wrapper (null detaches it).
    void (*setCachedPtr)(ScriptingObjectPtr object, Object* native) = nullptr;
};
void SetScriptingObjectHooks(const ScriptingObjectHooks& hooks);

// The hide flags of the objects the engine makes for itself (built-in materials and shaders):
// hidden in the hierarchy, never saved, not editable.
constexpr int kBuiltinHideFlags = 13;

class Object
{
public:
    using Super = void;
    static constexpr int kClassID = 0;
    static constexpr bool kIsAbstract = true;
    static int GetClassIDStatic() { return 0; }
    static const char* GetClassStringStatic() { return "Object"; }

    Object(MemLabelId label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    // How many objects have been destroyed so far: a holder of object pointers that sees the
    // count unchanged knows that none of them has gone.
    static uint32_t GetDestroyedObjectCount() { return s_DestroyedObjectCount.load(std::memory_order_relaxed); }

    // Virtual operations, in slot order after the destructor.
    virtual bool ReleaseMainThreadResources() { return false; }
    virtual void AwakeAfterLoad(AwakeFromLoadMode) {}
    virtual void AwakeAfterLoadOnLoadingThread() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetForNewComponent() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual bool IsIgnoredByUnusedAssetScan() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassID() const { return 0; }
    virtual bool HasPerObjectTypeTree() const { return false; }
    virtual void WriteTransfer(BinaryWriteTransfer&) {}
    virtual void ReadTransfer(BinaryReadTransfer&) {}
    virtual void RemapTransfer(RemapPPtrTransfer&, uint32_t) {}
    virtual void TypeTreeTransfer(::TypeTreeTransfer&) {}

    // The root transfers no fields; every class's Transfer calls its base's first. A class's
    // four transfer steps (TransferTypeTree, TransferRead, TransferWrite, TransferRemap) are
    // this one member template, instantiated with the type-tree, binary read, binary write
    // and remap transfers, so the four can never list different fields.
    template <typename TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    int GetInstanceID() const { return m_InstanceID; }
    MemLabelId GetMemoryLabel() const { return MemLabelId(m_Bits & kLabelMask); }
    int GetHideFlags() const { return int((m_Bits >> kHideFlagsShift) & 0xF); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    bool HasBlockHeader() const { return (m_Bits & kBlockHeaderBit) != 0; }
    // The class ID written into the flags when the object entered the map.
    int GetCachedClassID() const { return int(m_Bits >> kClassIDShift); }
    uint32_t GetFlagsWord() const { return m_Bits; }

    template <typename T>
    bool IsDerivedFrom() const
    {
        return IsDerivedFromClassID(GetCachedClassID(), T::kClassID);
    }

    // Identity.
    void SetClassIDAndInsert();
    Object* AssignNewInstanceID();
    Object* AssignNewInstanceIDNoLock();
    void InsertInIDMap();
    void InsertInIDMapLocked();
    // Stores an ID (and the class bits) without entering the map.
    void SetInstanceIDAndClassBits(int instanceID);
    void UnregisterInstance();

    static Object* CreateByClassID(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);

    // The managed twin.
    void SetCachedScriptingObject(ScriptingObjectPtr object);
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    uint32_t GetGCHandle() const { return m_GCHandle; }

    // Event list (the entries live in the event manager's pool).
    using EventCallback = void (*)(void* userData, Object* sender, int eventType);
    void AddEvent(EventCallback callback, void* userData);
    void RemoveEvent(EventCallback callback, void* userData);
    bool HasEvent(EventCallback callback, void* userData) const;
    void InvokeEvent(int eventType);

    // Class registry.
    static void RegisterClass(int classID, int baseClassID, const char* name, int size, ObjectFactory factory, bool isAbstract);
    static const ClassRecord* FindClassRecord(int classID);
    static const std::string& ClassNameForID(int classID);
    static const std::string& ClassName(const Object* object);
    static int ClassIDForName(const std::string& name);
    static int ClassIDForNameCStr(const char* name);
    static int BaseClassID(int classID);
    static void FindAllDerivedClasses(int baseClassID, std::vector<int>& out, bool onlyConcrete);

    // Walks the whole map: every live object whose class derives from `classID`; answers the
    // count. A null vector only counts; `sorted` orders by instance ID.
    static int FindInstanceIDsOfType(int classID, std::vector<int>* out, bool sorted);
    static int FindObjectsOfType(int classID, std::vector<Object*>* out, bool sorted);

private:
    static std::atomic<uint32_t> s_DestroyedObjectCount;
    friend void DestroyObjectNoLock(Object*);
    friend void DeleteObjectWithoutUnregister(Object*);

    static constexpr uint32_t kLabelMask = 0x1FFF;
    static constexpr uint32_t kBlockHeaderBit = 1u << 13;
    static constexpr uint32_t kUnusedBit = 1u << 14;
    static constexpr int kHideFlagsShift = 15;
    static constexpr uint32_t kHideFlagsMask = 0xFu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr int kClassIDShift = 20;

    int32_t m_InstanceID = 0;
    uint32_t m_Bits = 0;
    EventEntry* m_EventIndex = nullptr;
    uint32_t m_GCHandle = 0;
    ScriptingObjectPtr m_CachedScriptingObject = nullptr;
};

// The engine's dynamic cast: one bit test of the derived-class matrix on the class ID the
// object carries in its flags.
template <typename T>
T* DynamicCast(Object* object)
{
    return object && IsDerivedFromClassID(object->GetCachedClassID(), T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// Creation and registration helpers for a class `T` declared with QUARN_DECLARE_OBJECT_CLASS.
template <typename T>
Object* ProduceObject(MemLabelId label, ObjectCreationMode mode)
{
    // Objects of a cache line or more start on a line: what a per-frame walk reads of an
    // object (its class, flags and first members) then costs one line, not two.
    constexpr size_t kAlignment = sizeof(T) >= 64 ? 64 : 16;
    void* memory = QUARN_MALLOC_ALIGNED(label, sizeof(T), kAlignment);
    return memory ? new (memory) T(label, mode) : nullptr;
}

// Registers `T` (its base first, when the base has no record yet).
template <typename T>
void RegisterObjectClass()
{
    if (Object::FindClassRecord(T::kClassID))
        return;
    if constexpr (std::is_same_v<T, Object>)
        Object::RegisterClass(0, -1, "Object", int(sizeof(Object)), nullptr, true);
    else
    {
        RegisterObjectClass<typename T::Super>();
        ObjectFactory factory = nullptr;
        if constexpr (!T::kIsAbstract)
            factory = &ProduceObject<T>;
        Object::RegisterClass(T::kClassID, T::Super::kClassID, T::GetClassStringStatic(), int(sizeof(T)), factory, T::kIsAbstract);
    }
}

// Object unit set-up and tear-down: the instance-ID map and the class tables.
void StaticInitializeBaseObject();
void StaticDestroyBaseObject();

// The run-time ID counter: moved to -10000 once the global managers are loaded.
void InitializeRuntimeInstanceIDCounter();

// Lookups.
Object* LookupInstanceIDNoLock(int instanceID);
Object* LookupInstanceID(int instanceID);
Object* LoadObjectForInstanceID(int instanceID);
Object* ResolveInstanceIDThreadSafe(int instanceID);
bool IsObjectAvailable(int instanceID);
void ClearLiveInstanceIDs(int* instanceIDs, int count);
void InstanceIDToFileIDAndPathID(int instanceID, LocalSerializedObjectIdentifier& out);
void FileIDAndPathIDToInstanceID(const LocalSerializedObjectIdentifier& in, int& outInstanceID);
void LockObjectTable();
void UnlockObjectTable();
// Runs `function` with the object table unlocked when the calling thread holds it (a
// destructor that waits for another thread), and locks it again to the same depth after.
void ReleaseObjectTableAround(void (*function)(void*), void* userData);

// Destruction.
void DestroyObjectNoLock(Object* object);
void DestroyObjectWithLock(Object* object);
void DestroySingleObject(Object* object);
void DestroyObjectFromInstanceID(int instanceID);
void DeleteObjectWithoutUnregister(Object* object);
// Tells the persistent manager to forget the object's file identity and clears its
// persistent flag.
void MakeObjectUnpersistent(Object& object);

void SetDisableImmediateDestruction(int value);
bool IsImmediateDestructionDisabled();

// True on the engine's main thread.
bool IsObjectUnitMainThread();
