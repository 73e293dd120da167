#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWorldStop.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/profiler.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint32_t kFieldLiteral = 0x40;
constexpr size_t kMinimumCapacity = 1000;
constexpr uint32_t kNone = UINT32_MAX;
// Largest static value copied to the stack for its references (a copy off the stack would not
// be seen by the collector when the threads could not be stopped).
constexpr size_t kMaxStaticValueSize = 64 * 1024;

LivenessWalkGate g_Gate;
std::atomic<int> g_SocketSecurityEnabled{0};

// ---- Memory for work done while the other threads are stopped ----

[[noreturn]] void OutOfAddressSpace()
{
    static const char kMessage[] = "The liveness walk could not map memory for its snapshot\n";
    ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;
    std::abort();
}

// A growable array in pages of its own (mmap, mremap): no allocator lock is ever taken, so it
// may grow while other threads are stopped. New pages are zero.
template <typename T>
class MappedArray
{
public:
    MappedArray() = default;
    ~MappedArray()
    {
        if (m_Data)
            munmap(m_Data, m_Bytes);
    }
    MappedArray(const MappedArray&) = delete;
    MappedArray& operator=(const MappedArray&) = delete;

    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    void Reserve(size_t count)
    {
        if (count > Capacity())
            Grow(count);
    }
    void PushBack(const T& value)
    {
        if (m_Size == Capacity())
            Grow(m_Size + 1);
        m_Data[m_Size++] = value;
    }
    T PopBack() { return m_Data[--m_Size]; }
    void Swap(MappedArray& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Bytes, other.m_Bytes);
    }
    // A fresh array of `count` zero elements.
    void AssignZeroed(size_t count)
    {
        if (m_Data)
            munmap(m_Data, m_Bytes);
        m_Data = nullptr;
        m_Bytes = 0;
        m_Size = 0;
        Grow(count);
        m_Size = count;
    }

private:
    size_t Capacity() const { return m_Bytes / sizeof(T); }
    void Grow(size_t atLeast)
    {
        size_t bytes = std::max(m_Bytes * 2, size_t(64 * 1024));
        while (bytes / sizeof(T) < atLeast)
            bytes *= 2;
        void* p = m_Data ? mremap(m_Data, m_Bytes, bytes, MREMAP_MAYMOVE)
                         : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            OutOfAddressSpace();
        m_Data = static_cast<T*>(p);
        m_Bytes = bytes;
    }

    T* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Bytes = 0;
};

// Address to index, open addressing over mapped pages; grows at half load.
class AddressMap
{
public:
    explicit AddressMap(size_t expected)
    {
        size_t capacity = 64;
        while (capacity < expected * 2)
            capacity *= 2;
        m_Slots.AssignZeroed(capacity);
    }
    uint32_t Find(const void* key) const
    {
        const size_t mask = m_Slots.Size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            const Slot& slot = m_Slots[i];
            if (slot.key == key)
                return slot.value;
            if (!slot.key)
                return kNone;
        }
    }
    void Insert(const void* key, uint32_t value)
    {
        if ((m_Count + 1) * 2 > m_Slots.Size())
            Rehash(m_Slots.Size() * 2);
        Place(m_Slots, key, value);
        ++m_Count;
    }

private:
    struct Slot
    {
        const void* key;
        uint32_t value;
    };
    static size_t Hash(const void* key) { return size_t((uintptr_t(key) >> 3) * 0x9E3779B97F4A7C15ull >> 17); }
    static void Place(MappedArray<Slot>& slots, const void* key, uint32_t value)
    {
        const size_t mask = slots.Size() - 1;
        size_t i = Hash(key) & mask;
        while (slots[i].key)
            i = (i + 1) & mask;
        slots[i] = Slot{key, value};
    }
    void Rehash(size_t capacity)
    {
        MappedArray<Slot> larger;
        larger.AssignZeroed(capacity);
        for (size_t i = 0; i < m_Slots.Size(); ++i)
            if (m_Slots[i].key)
                Place(larger, m_Slots[i].key, m_Slots[i].value);
        m_Slots.Swap(larger);
    }

    MappedArray<Slot> m_Slots;
    size_t m_Count = 0;
};

// ---- What can hold a reference ----
//
// Everything here reads class data the runtime has set up already (the classes of live objects,
// of their fields and of vtables that exist): no class is made and no lock is taken.

// Whether a field's value can hold a managed reference that the walk follows.
bool TypeCanHoldReferences(MonoType* type)
{
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_TYPEDBYREF: return true;
    case MONO_TYPE_VALUETYPE: return !mono_class_is_enum(mono_class_from_mono_type(type));
    // A generic instance: of a reference type, or of a value type that is not an enumeration.
    case MONO_TYPE_GENERICINST: return mono_type_is_reference(type) || mono_type_is_struct(type);
    case MONO_TYPE_CLASS:
    case MONO_TYPE_ARRAY:
    case MONO_TYPE_OBJECT:
    case MONO_TYPE_SZARRAY: return true;
    default: return false; // primitives, strings, pointers, generic parameters
    }
}

bool FieldCanHoldReferences(MonoClassField* field)
{
    if (mono_field_get_flags(field) & kFieldLiteral)
        return false;
    return TypeCanHoldReferences(mono_field_get_type(field));
}

// Whether a class has a static field, other than a thread or context static, that can hold a
// reference.
bool HasStaticReferences(MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) && FieldCanHoldReferences(field) && int(mono_field_get_offset(field)) >= 0)
            return true;
    return false;
}

// A field whose value is embedded in its holder (a value type that is not an enumeration); its
// class exists, since the holder's layout needed its size.
bool IsEmbeddedValueField(MonoType* type, MonoClass*& klass)
{
    const int code = mono_type_get_type(type);
    if (code == MONO_TYPE_GENERICINST ? !mono_type_is_struct(type) : code != MONO_TYPE_VALUETYPE && code != MONO_TYPE_TYPEDBYREF)
        return false;
    klass = mono_class_from_mono_type(type);
    return klass && mono_class_is_valuetype(klass) && !mono_class_is_enum(klass);
}

ScriptingObjectPtr ReadReference(const char* address)
{
    ScriptingObjectPtr value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

// ---- The classes with static storage ----
//
// The runtime makes a vtable, with the class's static storage, for every class when it is
// first used; the walk reads the statics of every vtable it was told of. The list only grows
// (a vtable of an unloaded domain is cleared, never freed) and is published with one atomic
// store per entry, so a walk reads it while a stopped thread may be adding to it.
struct StaticsEntry
{
    std::atomic<MonoVTable*> vtable;
    std::atomic<int> hasReferences{-1}; // -1 not yet known
    StaticsEntry* next = nullptr;
};
std::atomic<StaticsEntry*> g_StaticsHead{nullptr};

void NoteVTable(MonoProfiler*, MonoVTable* vtable)
{
    if (mono_class_get_image(mono_vtable_class(vtable)) == mono_get_corlib())
        return;
    auto* entry = new StaticsEntry;
    entry->vtable.store(vtable, std::memory_order_relaxed);
    entry->next = g_StaticsHead.load(std::memory_order_relaxed);
    while (!g_StaticsHead.compare_exchange_weak(entry->next, entry, std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

void ForgetDomainVTables(MonoProfiler*, MonoDomain* domain)
{
    for (StaticsEntry* e = g_StaticsHead.load(std::memory_order_acquire); e; e = e->next)
        if (MonoVTable* vtable = e->vtable.load(std::memory_order_acquire))
            if (mono_vtable_domain(vtable) == domain)
                e->vtable.store(nullptr, std::memory_order_release);
}

MonoString* Environment_get_EmbeddingHostName()
{
    static const char* const kHostName = "mono";
    return mono_string_new(mono_domain_get(), kHostName);
}

mono_bool Environment_get_SocketSecurityEnabled() { return g_SocketSecurityEnabled.load(std::memory_order_relaxed); }
} // namespace

// ---- The snapshot ----

// The reference graph the walks run over, taken while the other threads are stopped: a node
// for every object that has references or is of the filter class (each pinned until the state
// ends), its references as node indices, and entries for where walks start (entry 0: the static
// fields; then one per root). Each node's and entry's references lie in one run of the edge
// list, so an array's elements are all read before anything they reach.
class LivenessSnapshot
{
public:
    struct Node
    {
        ScriptingObjectPtr object;
        uint32_t firstEdge;
        uint32_t edgeCount;
        uint32_t reported;
    };
    struct Entry
    {
        uint32_t firstEdge;
        uint32_t edgeCount;
    };

    LivenessSnapshot(ScriptingClassPtr filterClass, size_t capacity)
        : m_FilterClass(filterClass), m_Index(capacity * 4), m_LayoutIndex(256), m_ValueSlotIndex(64)
    {
        m_Nodes.Reserve(capacity * 4);
        m_Pins.Reserve(capacity * 4);
        m_Edges.Reserve(capacity * 8);
        m_Pending.Reserve(capacity);
    }
    ~LivenessSnapshot()
    {
        for (size_t i = 0; i < m_Pins.Size(); ++i)
            mono_gchandle_free(m_Pins[i]);
    }

    uint32_t AddStaticsEntry();
    uint32_t AddRootEntry(ScriptingObjectPtr root);
    // Reads the references of every node added since the last call.
    void Complete();
    // What could not be said while the threads were stopped.
    void LogDeferred();

    size_t NodeCount() const { return m_Nodes.Size(); }
    const Node& GetNode(uint32_t i) const { return m_Nodes[i]; }
    const Entry& GetEntry(uint32_t i) const { return m_Entries[i]; }
    uint32_t Edge(uint32_t i) const { return m_Edges[i]; }

private:
    // How the walk reads a class's objects: the offsets of their reference slots (of each
    // element for arrays of values), or the element references of an array of references.
    struct ClassLayout
    {
        enum Kind : uint8_t
        {
            kLeaf,           // nothing to follow
            kObject,         // slots from the object's start
            kReferenceArray, // every element
            kValueArray      // slots from each element's start
        };
        Kind kind;
        uint8_t reported; // an instance of the filter class
        int32_t elementSize;
        uint32_t firstSlot;
        uint32_t slotCount;
    };
    struct SlotRange
    {
        uint32_t first;
        uint32_t count;
    };
    struct PendingNode
    {
        uint32_t node;
        uint32_t layout;
    };

    uint32_t Layout(ScriptingClassPtr klass);
    SlotRange ValueSlots(ScriptingClassPtr valueClass);
    void PrepareValueSlots(ScriptingClassPtr klass, bool embeddedValue);
    void AppendReferenceSlots(ScriptingClassPtr klass, int start, bool embeddedValue);
    uint32_t AddTarget(ScriptingObjectPtr object);
    void AddEdge(ScriptingObjectPtr object);
    void AppendEdgesOf(ScriptingObjectPtr object, const ClassLayout& layout);
    void AddClassStatics(MonoClass* klass, MonoVTable* vtable);
    void AddStaticValue(MonoVTable* vtable, MonoClassField* field, MonoClass* valueClass);

    ScriptingClassPtr m_FilterClass;
    MappedArray<Node> m_Nodes;
    MappedArray<uint32_t> m_Pins;
    MappedArray<uint32_t> m_Edges;
    MappedArray<Entry> m_Entries;
    MappedArray<PendingNode> m_Pending;
    AddressMap m_Index;
    MappedArray<ClassLayout> m_Layouts;
    AddressMap m_LayoutIndex;
    MappedArray<int32_t> m_Slots;
    MappedArray<SlotRange> m_ValueSlotRanges;
    AddressMap m_ValueSlotIndex;
    bool m_StaticValueTooLarge = false;
};

// Value classes met inside `klass`'s fields get their slot lists first, so that the holder's own
// list is appended in one run.
void LivenessSnapshot::PrepareValueSlots(ScriptingClassPtr klass, bool embeddedValue)
{
    for (MonoClass* k = klass; k; k = mono_class_get_parent(k))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(k, &iterator))
        {
            MonoClass* valueClass = nullptr;
            if (!(mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) && FieldCanHoldReferences(field) &&
                IsEmbeddedValueField(mono_field_get_type(field), valueClass))
                ValueSlots(valueClass);
        }
        if (embeddedValue)
            break; // value types have no fields in their bases
    }
}

// The reference slots of a value laid out at `start` (an object's own fields when not embedded;
// a value type's fields, whose offsets count the object header a boxed copy would have, when
// embedded), embedded values flattened into their holder.
void LivenessSnapshot::AppendReferenceSlots(ScriptingClassPtr klass, int start, bool embeddedValue)
{
    const int base = embeddedValue ? start - int(sizeof(MonoObject)) : start;
    for (MonoClass* k = klass; k; k = mono_class_get_parent(k))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(k, &iterator))
        {
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) || !FieldCanHoldReferences(field))
                continue;
            const int offset = int(mono_field_get_offset(field));
            if (offset < 0)
                continue;
            MonoClass* valueClass = nullptr;
            if (IsEmbeddedValueField(mono_field_get_type(field), valueClass))
            {
                const SlotRange inner = ValueSlots(valueClass);
                for (uint32_t i = 0; i < inner.count; ++i)
                {
                    const int32_t slot = m_Slots[inner.first + i];
                    m_Slots.PushBack(base + offset + slot);
                }
            }
            else
                m_Slots.PushBack(base + offset);
        }
        if (embeddedValue)
            break;
    }
}

LivenessSnapshot::SlotRange LivenessSnapshot::ValueSlots(ScriptingClassPtr valueClass)
{
    const uint32_t known = m_ValueSlotIndex.Find(valueClass);
    if (known != kNone)
        return m_ValueSlotRanges[known];
    PrepareValueSlots(valueClass, true);
    SlotRange range{uint32_t(m_Slots.Size()), 0};
    AppendReferenceSlots(valueClass, 0, true);
    range.count = uint32_t(m_Slots.Size()) - range.first;
    m_ValueSlotIndex.Insert(valueClass, uint32_t(m_ValueSlotRanges.Size()));
    m_ValueSlotRanges.PushBack(range);
    return range;
}

// What a class's objects hold, worked out once per snapshot: the walk then reads each object's
// references straight from its slots.
uint32_t LivenessSnapshot::Layout(ScriptingClassPtr klass)
{
    const uint32_t known = m_LayoutIndex.Find(klass);
    if (known != kNone)
        return known;
    ClassLayout layout{ClassLayout::kLeaf, 0, 0, 0, 0};
    layout.reported = !m_FilterClass || mono_class_is_subclass_of(klass, m_FilterClass, true);
    if (mono_class_get_rank(klass) > 0)
    {
        MonoClass* element = mono_class_get_element_class(klass);
        layout.elementSize = mono_array_element_size(klass);
        if (mono_class_is_valuetype(element))
        {
            const SlotRange range = ValueSlots(element);
            layout.firstSlot = range.first;
            layout.slotCount = range.count;
            layout.kind = range.count ? ClassLayout::kValueArray : ClassLayout::kLeaf;
        }
        else if (mono_type_get_type(mono_class_get_type(element)) != MONO_TYPE_STRING)
            layout.kind = ClassLayout::kReferenceArray;
    }
    else if (klass != mono_get_string_class())
    {
        PrepareValueSlots(klass, false);
        layout.firstSlot = uint32_t(m_Slots.Size());
        AppendReferenceSlots(klass, 0, false);
        layout.slotCount = uint32_t(m_Slots.Size()) - layout.firstSlot;
        layout.kind = layout.slotCount ? ClassLayout::kObject : ClassLayout::kLeaf;
    }
    const uint32_t index = uint32_t(m_Layouts.Size());
    m_Layouts.PushBack(layout);
    m_LayoutIndex.Insert(klass, index);
    return index;
}

// The node of an object, made when new; kNone for null and for objects that have nothing to
// follow or report (they are not nodes).
uint32_t LivenessSnapshot::AddTarget(ScriptingObjectPtr object)
{
    if (!object)
        return kNone;
    const uint32_t known = m_Index.Find(object);
    if (known != kNone)
        return known;
    const uint32_t layoutIndex = Layout(mono_object_get_class(object));
    const ClassLayout& layout = m_Layouts[layoutIndex];
    if (layout.kind == ClassLayout::kLeaf && !layout.reported)
        return kNone;
    const uint32_t index = uint32_t(m_Nodes.Size());
    m_Nodes.PushBack(Node{object, 0, 0, layout.reported});
    m_Index.Insert(object, index);
    // The reference is on this frame's stack, which pins it until the handle does.
    m_Pins.PushBack(mono_gchandle_new(object, true));
    if (layout.kind != ClassLayout::kLeaf)
        m_Pending.PushBack(PendingNode{index, layoutIndex});
    return index;
}

void LivenessSnapshot::AddEdge(ScriptingObjectPtr object)
{
    const uint32_t target = AddTarget(object);
    if (target != kNone)
        m_Edges.PushBack(target);
}

void LivenessSnapshot::AppendEdgesOf(ScriptingObjectPtr object, const ClassLayout& layout)
{
    char* address = reinterpret_cast<char*>(object);
    switch (layout.kind)
    {
    case ClassLayout::kObject:
        for (uint32_t s = 0; s < layout.slotCount; ++s)
            AddEdge(ReadReference(address + m_Slots[layout.firstSlot + s]));
        break;
    case ClassLayout::kReferenceArray:
    case ClassLayout::kValueArray:
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(object);
        const size_t length = mono_array_length(array);
        for (size_t i = 0; i < length; ++i)
        {
            char* element = mono_array_addr_with_size(array, layout.elementSize, i);
            if (layout.kind == ClassLayout::kReferenceArray)
                AddEdge(ReadReference(element));
            else
                for (uint32_t s = 0; s < layout.slotCount; ++s)
                    AddEdge(ReadReference(element + m_Slots[layout.firstSlot + s]));
        }
        break;
    }
    case ClassLayout::kLeaf: break;
    }
}

void LivenessSnapshot::Complete()
{
    while (!m_Pending.Empty())
    {
        const PendingNode pending = m_Pending.PopBack();
        const uint32_t first = uint32_t(m_Edges.Size());
        // Copied: the layout and node arrays may move while references are added.
        const ClassLayout layout = m_Layouts[pending.layout];
        AppendEdgesOf(m_Nodes[pending.node].object, layout);
        m_Nodes[pending.node].firstEdge = first;
        m_Nodes[pending.node].edgeCount = uint32_t(m_Edges.Size()) - first;
    }
}

uint32_t LivenessSnapshot::AddRootEntry(ScriptingObjectPtr root)
{
    Entry entry{uint32_t(m_Edges.Size()), 0};
    // The root is read without becoming a node, so it is reported only when reached again.
    if (root)
    {
        const ClassLayout layout = m_Layouts[Layout(mono_object_get_class(root))];
        AppendEdgesOf(root, layout);
    }
    entry.edgeCount = uint32_t(m_Edges.Size()) - entry.firstEdge;
    m_Entries.PushBack(entry);
    return uint32_t(m_Entries.Size() - 1);
}

// A static value is copied to this frame (which the collector scans conservatively), then its
// reference slots are read from the copy.
void LivenessSnapshot::AddStaticValue(MonoVTable* vtable, MonoClassField* field, MonoClass* valueClass)
{
    uint32_t alignment = 0;
    const size_t size = size_t(mono_class_value_size(valueClass, &alignment));
    if (size > kMaxStaticValueSize)
    {
        m_StaticValueTooLarge = true;
        return;
    }
    alignas(16) char copy[kMaxStaticValueSize];
    std::memset(copy, 0, size);
    mono_field_static_get_value(vtable, field, copy);
    const SlotRange range = ValueSlots(valueClass);
    for (uint32_t s = 0; s < range.count; ++s)
        AddEdge(ReadReference(copy + m_Slots[range.first + s]));
}

void LivenessSnapshot::AddClassStatics(MonoClass* klass, MonoVTable* vtable)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if (!(mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) || !FieldCanHoldReferences(field))
            continue;
        if (int(mono_field_get_offset(field)) < 0)
            continue; // thread and context statics
        MonoClass* valueClass = nullptr;
        if (IsEmbeddedValueField(mono_field_get_type(field), valueClass))
            AddStaticValue(vtable, field, valueClass);
        else
        {
            ScriptingObjectPtr value = nullptr;
            mono_field_static_get_value(vtable, field, &value);
            AddEdge(value);
        }
    }
}

uint32_t LivenessSnapshot::AddStaticsEntry()
{
    Entry entry{uint32_t(m_Edges.Size()), 0};
    MonoDomain* domain = mono_domain_get();
    for (StaticsEntry* e = g_StaticsHead.load(std::memory_order_acquire); e; e = e->next)
    {
        MonoVTable* vtable = e->vtable.load(std::memory_order_acquire);
        if (!vtable || mono_vtable_domain(vtable) != domain)
            continue;
        MonoClass* klass = mono_vtable_class(vtable);
        int known = e->hasReferences.load(std::memory_order_relaxed);
        if (known < 0)
        {
            known = HasStaticReferences(klass) ? 1 : 0;
            e->hasReferences.store(known, std::memory_order_relaxed);
        }
        if (known)
            AddClassStatics(klass, vtable);
    }
    entry.edgeCount = uint32_t(m_Edges.Size()) - entry.firstEdge;
    m_Entries.PushBack(entry);
    return uint32_t(m_Entries.Size() - 1);
}

void LivenessSnapshot::LogDeferred()
{
    if (m_StaticValueTooLarge)
        LogMessage("A static value field is too large for the liveness walk; the objects it references may be unloaded", 0, "", 0,
                   kLogModeError, 0, 0);
    m_StaticValueTooLarge = false;
}

// ---- The state ----

void StartLivenessWatch()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    MonoProfilerHandle handle = mono_profiler_create(nullptr);
    mono_profiler_set_vtable_loaded_callback(handle, &NoteVTable);
    mono_profiler_set_domain_unloading_callback(handle, &ForgetDomainVTables);
    StartScriptingThreadWatch();
}

void SetLivenessWalkGate(const LivenessWalkGate& gate) { g_Gate = gate; }

void SetSocketSecurityEnabled(bool enabled) { g_SocketSecurityEnabled.store(enabled ? 1 : 0, std::memory_order_relaxed); }

void RegisterRuntimeAdditions()
{
    mono_add_internal_call("System.Environment::get_SocketSecurityEnabled", reinterpret_cast<const void*>(&Environment_get_SocketSecurityEnabled));
    mono_add_internal_call("System.Environment::get_EmbeddingHostName", reinterpret_cast<const void*>(&Environment_get_EmbeddingHostName));
}

LivenessState::LivenessState(ScriptingClassPtr filterClass, size_t capacity, Callback callback, void* userData)
    : m_Callback(callback), m_UserData(userData), m_Snapshot(new LivenessSnapshot(filterClass, capacity))
{
    m_Marked.reserve(capacity * 4);
    m_MarkOrder.reserve(capacity * 4);
    m_WorkStack.reserve(capacity);
}

LivenessState::~LivenessState() { delete m_Snapshot; }

LivenessState* LivenessState::Create(ScriptingClassPtr filterClass, size_t initialCapacity, Callback callback, void* userData,
                                     const std::vector<ScriptingObjectPtr>& roots)
{
    if (g_Gate.hold)
        g_Gate.hold();
    HoldScriptingCallThreads();
    auto* state = new LivenessState(filterClass, std::max(initialCapacity, kMinimumCapacity), callback, userData);
    LivenessSnapshot& snapshot = *state->m_Snapshot;
    const bool stopped = StopScriptingWorld();
    snapshot.AddStaticsEntry();
    for (ScriptingObjectPtr root : roots)
        snapshot.AddRootEntry(root);
    snapshot.Complete();
    if (stopped)
        RestartScriptingWorld();
    snapshot.LogDeferred();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i])
            state->m_RootEntries.emplace(roots[i], uint32_t(i + 1));
    state->m_Marked.resize(snapshot.NodeCount(), 0);
    return state;
}

void LivenessState::Finalize(LivenessState* state)
{
    if (!state)
        return;
    delete state;
    ReleaseScriptingCallThreads();
    if (g_Gate.release)
        g_Gate.release();
}

void LivenessState::Mark(uint32_t node)
{
    if (m_Marked[node])
        return;
    m_Marked[node] = 1;
    m_MarkOrder.push_back(node);
    m_WorkStack.push_back(node);
}

void LivenessState::WalkEntry(uint32_t entryIndex)
{
    const LivenessSnapshot::Entry entry = m_Snapshot->GetEntry(entryIndex);
    for (uint32_t e = 0; e < entry.edgeCount; ++e)
        Mark(m_Snapshot->Edge(entry.firstEdge + e));
    while (!m_WorkStack.empty())
    {
        const LivenessSnapshot::Node& node = m_Snapshot->GetNode(m_WorkStack.back());
        m_WorkStack.pop_back();
        for (uint32_t e = 0; e < node.edgeCount; ++e)
            Mark(m_Snapshot->Edge(node.firstEdge + e));
    }
}

void LivenessState::ReportMatches()
{
    ScriptingObjectPtr batch[kBatchSize];
    int count = 0;
    for (size_t i = m_FirstUnreported; i < m_MarkOrder.size(); ++i)
    {
        const LivenessSnapshot::Node& node = m_Snapshot->GetNode(m_MarkOrder[i]);
        if (!node.reported)
            continue;
        batch[count++] = node.object;
        if (count == kBatchSize)
        {
            m_Callback(batch, count, m_UserData);
            count = 0;
        }
    }
    if (count > 0)
        m_Callback(batch, count, m_UserData);
    m_FirstUnreported = m_MarkOrder.size();
}

void LivenessState::WalkFromStatics()
{
    m_FirstUnreported = m_MarkOrder.size();
    m_WorkStack.clear();
    WalkEntry(0);
    ReportMatches();
}

void LivenessState::WalkFromRoot(ScriptingObjectPtr root)
{
    m_FirstUnreported = m_MarkOrder.size();
    m_WorkStack.clear();
    if (!root)
        return;
    uint32_t entry;
    auto known = m_RootEntries.find(root);
    if (known != m_RootEntries.end())
        entry = known->second;
    else
    {
        // A root the state was not given: read in a stop of its own.
        const bool stopped = StopScriptingWorld();
        entry = m_Snapshot->AddRootEntry(root);
        m_Snapshot->Complete();
        if (stopped)
            RestartScriptingWorld();
        m_Snapshot->LogDeferred();
        m_RootEntries.emplace(root, entry);
        m_Marked.resize(m_Snapshot->NodeCount(), 0);
    }
    WalkEntry(entry);
    ReportMatches();
}

namespace
{
struct ScriptHeapWalk
{
    LivenessState* state = nullptr;
    void (*reached)(int instanceID, void* data) = nullptr;
    void* data = nullptr;
};

void ReportReachedWrappers(ScriptingObjectPtr* wrappers, int count, void* userData)
{
    auto* walk = static_cast<ScriptHeapWalk*>(userData);
    for (int i = 0; i < count; ++i)
        walk->reached(ScriptingWrapperGetInstanceID(wrappers[i]), walk->data);
}

// Where a script component's walks start: its managed instance and its coroutines'
// enumerators, all pinned while they are held.
void AppendScriptRoots(MonoBehaviour& behaviour, std::vector<ScriptingObjectPtr>& roots)
{
    if (ScriptingObjectPtr instance = behaviour.GetInstance())
        roots.push_back(instance);
    ListHead& coroutines = behaviour.GetActiveCoroutines();
    for (ListElement* node = coroutines.First(); node != coroutines.End(); node = node->next)
        if (ScriptingObjectPtr enumerator = static_cast<Coroutine*>(node)->enumerator)
            roots.push_back(enumerator);
}
} // namespace

void* BeginScriptHeapWalk(size_t capacity, void (*reached)(int instanceID, void* data), void* data)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr wrapperClass = manager ? manager->GetCommonClasses().object : nullptr;
    if (!wrapperClass || !reached)
        return nullptr;
    // Every script component is a root the marking may come to: all are read at one instant.
    std::vector<ScriptingObjectPtr> roots;
    std::vector<Object*> components;
    Object::FindObjectsOfType(MonoBehaviour::kClassID, &components, false);
    for (Object* component : components)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(component))
            AppendScriptRoots(*behaviour, roots);
    auto* walk = new ScriptHeapWalk{nullptr, reached, data};
    walk->state = LivenessState::Create(wrapperClass, capacity, &ReportReachedWrappers, walk, roots);
    return walk;
}

void WalkScriptHeapFromStatics(void* walk)
{
    if (walk)
        static_cast<ScriptHeapWalk*>(walk)->state->WalkFromStatics();
}

void WalkScriptHeapFromScript(void* walk, Object& scriptComponent)
{
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&scriptComponent);
    if (!walk || !behaviour)
        return;
    LivenessState& state = *static_cast<ScriptHeapWalk*>(walk)->state;
    std::vector<ScriptingObjectPtr> roots;
    AppendScriptRoots(*behaviour, roots);
    for (ScriptingObjectPtr root : roots)
        state.WalkFromRoot(root);
}

void EndScriptHeapWalk(void* walk)
{
    if (!walk)
        return;
    auto* owned = static_cast<ScriptHeapWalk*>(walk);
    LivenessState::Finalize(owned->state);
    delete owned;
}
