#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/profiler.h>
#include <mono/metadata/row-indexes.h>

#include <alloca.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
constexpr uint32_t kFieldLiteral = 0x40;
// Elements of a large array after which the work stack is drained, so it stays short.
constexpr size_t kArrayDrainInterval = 64;
constexpr size_t kMinimumCapacity = 1000;
// Largest static value copied to the stack for its references (bigger ones are refused with
// an error: a copy off the stack would not be seen by the collector).
constexpr size_t kMaxStaticValueSize = 64 * 1024;

LivenessWalkGate g_Gate;

// Whether a field's value can hold a managed reference that the walk follows.
bool TypeCanHoldReferences(MonoType* type)
{
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_TYPEDBYREF: return true;
    case MONO_TYPE_VALUETYPE: return !mono_class_is_enum(mono_class_from_mono_type(type));
    case MONO_TYPE_GENERICINST:
    {
        MonoClass* klass = mono_class_from_mono_type(type);
        return klass && !(mono_class_is_valuetype(klass) && mono_class_is_enum(klass));
    }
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

// A field whose value is embedded in its holder (a value type that is not an enumeration).
bool IsEmbeddedValueField(MonoType* type, MonoClass*& klass)
{
    const int code = mono_type_get_type(type);
    if (code != MONO_TYPE_VALUETYPE && code != MONO_TYPE_GENERICINST && code != MONO_TYPE_TYPEDBYREF)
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

// The rows of the type-definition table that are generic definitions (they own generic
// parameters): they have no static storage of their own.
std::set<uint32_t> GenericTypeDefinitionRows(MonoImage* image)
{
    std::set<uint32_t> rows;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
    const int count = table ? mono_table_info_get_rows(table) : 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t columns[MONO_GENERICPARAM_SIZE];
        mono_metadata_decode_row(table, i, columns, MONO_GENERICPARAM_SIZE);
        const uint32_t owner = columns[MONO_GENERICPARAM_OWNER];
        if ((owner & 1) == MONO_TYPEORMETHOD_TYPE)
            rows.insert(owner >> MONO_TYPEORMETHOD_BITS);
    }
    return rows;
}

// The static storage of a generic class used with given arguments comes with the vtable the
// runtime makes for that instantiation when it is first used; the images' metadata names only
// the generic definitions. The walk learns of these vtables as the runtime makes them.
std::mutex& GenericVTablesMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<MonoVTable*>& GenericVTables()
{
    static std::vector<MonoVTable*> vtables;
    return vtables;
}

void NoteVTable(MonoProfiler*, MonoVTable* vtable)
{
    MonoClass* klass = mono_vtable_class(vtable);
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_GENERICINST || mono_class_get_image(klass) == mono_get_corlib())
        return;
    std::lock_guard<std::mutex> lock(GenericVTablesMutex());
    GenericVTables().push_back(vtable);
}

void ForgetDomainVTables(MonoProfiler*, MonoDomain* domain)
{
    std::lock_guard<std::mutex> lock(GenericVTablesMutex());
    std::vector<MonoVTable*>& vtables = GenericVTables();
    vtables.erase(std::remove_if(vtables.begin(), vtables.end(), [domain](MonoVTable* v) { return mono_vtable_domain(v) == domain; }),
                  vtables.end());
}
} // namespace

void StartGenericStaticsWatch()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    MonoProfilerHandle handle = mono_profiler_create(nullptr);
    mono_profiler_set_vtable_loaded_callback(handle, &NoteVTable);
    mono_profiler_set_domain_unloading_callback(handle, &ForgetDomainVTables);
}

void SetLivenessWalkGate(const LivenessWalkGate& gate) { g_Gate = gate; }

LivenessState::LivenessState(ScriptingClassPtr filterClass, size_t capacity, Callback callback, void* userData)
    : m_FilterClass(filterClass), m_Callback(callback), m_UserData(userData)
{
    m_Visited.reserve(capacity * 4);
    m_Pins.reserve(capacity * 4);
    m_VisitedSet.set_empty_key(nullptr);
    m_VisitedSet.resize(capacity * 4);
    m_WorkStack.reserve(capacity);
}

LivenessState* LivenessState::Create(ScriptingClassPtr filterClass, size_t initialCapacity, Callback callback, void* userData)
{
    if (g_Gate.hold)
        g_Gate.hold();
    HoldScriptingCallThreads();
    return new LivenessState(filterClass, std::max(initialCapacity, kMinimumCapacity), callback, userData);
}

void LivenessState::Finalize(LivenessState* state)
{
    if (!state)
        return;
    for (uint32_t pin : state->m_Pins)
        mono_gchandle_free(pin);
    delete state;
    ReleaseScriptingCallThreads();
    if (g_Gate.release)
        g_Gate.release();
}

// The reference slots of a value laid out at `start` (an object's own fields when not
// embedded; a value type's fields, whose offsets count the object header a boxed copy would
// have, when embedded), embedded values flattened into their holder.
void LivenessState::AppendReferenceSlots(ScriptingClassPtr klass, int start, bool embeddedValue, std::vector<int>& slots)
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
                const std::vector<int>& inner = ValueSlots(valueClass);
                for (int slot : inner)
                    slots.push_back(base + offset + slot);
            }
            else
                slots.push_back(base + offset);
        }
        if (embeddedValue)
            break; // value types have no fields in their bases
    }
}

const std::vector<int>& LivenessState::ValueSlots(ScriptingClassPtr valueClass)
{
    auto it = m_ValueSlots.find(valueClass);
    if (it != m_ValueSlots.end())
        return it->second;
    std::vector<int> slots;
    AppendReferenceSlots(valueClass, 0, true, slots);
    return m_ValueSlots.emplace(valueClass, std::move(slots)).first->second;
}

// What a class's objects hold, worked out once per state: the walk then reads each object's
// references straight from its slots.
const LivenessState::ClassLayout& LivenessState::Layout(ScriptingClassPtr klass)
{
    auto it = m_Layouts.find(klass);
    if (it != m_Layouts.end())
        return it->second;
    ClassLayout layout;
    layout.reported = !m_FilterClass || mono_class_is_subclass_of(klass, m_FilterClass, true);
    if (mono_class_get_rank(klass) > 0)
    {
        MonoClass* element = mono_class_get_element_class(klass);
        layout.elementSize = mono_array_element_size(klass);
        if (mono_class_is_valuetype(element))
        {
            layout.kind = ClassLayout::kValueArray;
            layout.slots = ValueSlots(element);
            if (layout.slots.empty())
                layout.kind = ClassLayout::kLeaf;
        }
        else
            layout.kind = mono_type_get_type(mono_class_get_type(element)) != MONO_TYPE_STRING ? ClassLayout::kReferenceArray : ClassLayout::kLeaf;
    }
    else if (klass != mono_get_string_class())
    {
        AppendReferenceSlots(klass, 0, false, layout.slots);
        layout.kind = layout.slots.empty() ? ClassLayout::kLeaf : ClassLayout::kObject;
    }
    return m_Layouts.emplace(klass, std::move(layout)).first->second;
}

void LivenessState::AddObject(ScriptingObjectPtr object)
{
    if (!object || m_VisitedSet.count(object))
        return;
    // The reference is on this frame's stack, which pins it until the handle does.
    const ClassLayout& layout = Layout(mono_object_get_class(object));
    if (layout.kind == ClassLayout::kLeaf && !layout.reported)
        return; // leaves: nothing to follow and nothing to report
    m_Pins.push_back(mono_gchandle_new(object, true));
    m_Visited.push_back(object);
    m_VisitedSet.insert(object);
    if (layout.reported)
        m_Matches.push_back(object);
    if (layout.kind != ClassLayout::kLeaf)
        m_WorkStack.push_back({object, &layout});
}

void LivenessState::ProcessWorkStack()
{
    while (!m_WorkStack.empty())
    {
        const PendingObject pending = m_WorkStack.back();
        m_WorkStack.pop_back();
        Traverse(pending.object, *pending.layout);
    }
}

void LivenessState::Traverse(ScriptingObjectPtr object, const ClassLayout& layout)
{
    char* address = reinterpret_cast<char*>(object);
    switch (layout.kind)
    {
    case ClassLayout::kObject:
        for (int slot : layout.slots)
            AddObject(ReadReference(address + slot));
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
                AddObject(ReadReference(element));
            else
                for (int slot : layout.slots)
                    AddObject(ReadReference(element + slot));
            if ((i + 1) % kArrayDrainInterval == 0)
                ProcessWorkStack();
        }
        break;
    }
    case ClassLayout::kLeaf: break;
    }
}

void LivenessState::TraverseStatics(MonoImage* image)
{
    MonoDomain* domain = mono_domain_get();
    const std::set<uint32_t> generic = GenericTypeDefinitionRows(image);
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 2; row <= rows; ++row) // row 1 is the module's pseudo-class
    {
        if (generic.count(uint32_t(row)))
            continue;
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | uint32_t(row));
        if (!klass || mono_type_is_generic_parameter(mono_class_get_type(klass)))
            continue;
        if (!HasStaticReferences(klass))
            continue;
        // The vtable holds the static storage; making it runs no static constructor.
        if (MonoVTable* vtable = mono_class_vtable(domain, klass))
            TraverseClassStatics(klass, vtable);
    }
}

void LivenessState::TraverseGenericInstanceStatics(const std::vector<MonoImage*>& images)
{
    std::vector<MonoVTable*> vtables;
    {
        std::lock_guard<std::mutex> lock(GenericVTablesMutex());
        vtables = GenericVTables();
    }
    MonoDomain* domain = mono_domain_get();
    for (MonoVTable* vtable : vtables)
    {
        MonoClass* klass = mono_vtable_class(vtable);
        if (mono_vtable_domain(vtable) == domain && std::find(images.begin(), images.end(), mono_class_get_image(klass)) != images.end() &&
            HasStaticReferences(klass))
            TraverseClassStatics(klass, vtable);
    }
}

void LivenessState::TraverseClassStatics(ScriptingClassPtr klass, MonoVTable* vtable)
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
        {
            uint32_t alignment = 0;
            const size_t size = size_t(mono_class_value_size(valueClass, &alignment));
            if (size > kMaxStaticValueSize)
            {
                LogMessage("A static value field is too large for the liveness walk; the objects it references may be unloaded", 0,
                           "", 0, kLogModeError, 0, 0);
                continue;
            }
            // A copy on this frame's stack, which the collector scans conservatively.
            char* copy = static_cast<char*>(alloca(size + 16));
            std::memset(copy, 0, size + 16);
            mono_field_static_get_value(vtable, field, copy);
            for (int slot : ValueSlots(valueClass))
                AddObject(ReadReference(copy + slot));
        }
        else
        {
            ScriptingObjectPtr value = nullptr;
            mono_field_static_get_value(vtable, field, &value);
            AddObject(value);
        }
    }
    ProcessWorkStack();
}

void LivenessState::ReportMatches()
{
    ScriptingObjectPtr batch[kBatchSize];
    int count = 0;
    for (size_t i = m_FirstUnreported; i < m_Matches.size(); ++i)
    {
        batch[count++] = m_Matches[i];
        if (count == kBatchSize)
        {
            m_Callback(batch, count, m_UserData);
            count = 0;
        }
    }
    if (count > 0)
        m_Callback(batch, count, m_UserData);
    m_FirstUnreported = m_Matches.size();
}

void LivenessState::WalkFromStatics()
{
    m_FirstUnreported = m_Matches.size();
    m_WorkStack.clear();
    std::vector<MonoImage*> images;
    if (MonoManager* manager = GetMonoManagerPtr())
        for (size_t i = 0; i < manager->GetAssemblyNames().size(); ++i)
            if (MonoImage* image = manager->GetAssemblyImage(i))
                if (image != mono_get_corlib())
                {
                    images.push_back(image);
                    TraverseStatics(image);
                }
    TraverseGenericInstanceStatics(images);
    ProcessWorkStack();
    ReportMatches();
}

void LivenessState::WalkFromRoot(ScriptingObjectPtr root)
{
    m_FirstUnreported = m_Matches.size();
    m_WorkStack.clear();
    if (!root)
        return;
    // The root is traversed without being marked, so it is reported only when reached again.
    const uint32_t rootPin = mono_gchandle_new(root, true);
    Traverse(root, Layout(mono_object_get_class(root)));
    ProcessWorkStack();
    mono_gchandle_free(rootPin);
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
} // namespace

void* BeginScriptHeapWalk(size_t capacity, void (*reached)(int instanceID, void* data), void* data)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr wrapperClass = manager ? manager->GetCommonClasses().object : nullptr;
    if (!wrapperClass || !reached)
        return nullptr;
    auto* walk = new ScriptHeapWalk{nullptr, reached, data};
    walk->state = LivenessState::Create(wrapperClass, capacity, &ReportReachedWrappers, walk);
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
    if (ScriptingObjectPtr instance = behaviour->GetInstance())
        state.WalkFromRoot(instance);
    ListHead& coroutines = behaviour->GetActiveCoroutines();
    for (ListElement* node = coroutines.First(); node != coroutines.End(); node = node->next)
        if (ScriptingObjectPtr enumerator = static_cast<Coroutine*>(node)->enumerator)
            state.WalkFromRoot(enumerator);
}

void EndScriptHeapWalk(void* walk)
{
    if (!walk)
        return;
    auto* owned = static_cast<ScriptHeapWalk*>(walk);
    LivenessState::Finalize(owned->state);
    delete owned;
}
