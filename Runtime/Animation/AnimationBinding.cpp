/*
 * Turns hashed curve bindings into write targets and moves floats through them. BindGeneric takes
 * one of three routes (the game object's active flag, a custom binding, or a field table searched
 * by attribute hash) and leaves the result in a BoundProperty. SetFloatValue and GetFloatValue
 * then work from that BoundProperty alone and don't search the tables again. Native class tables
 * are built at first use and live as long as the registry, while script tables last until
 * ClearScriptFieldTables. A BoundProperty holds raw object pointers, so it must not be used after
 * its target is destroyed.
 */
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/RendererAnimationBinding.h"

#include "Runtime/Animation/AnimationCurveBinding.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace
{
constexpr uint32_t kMetaFlagNotAnimatable = 0x800000;

// Fields of any other type, integers included, answer kPropertyUnbound and so get no table entry;
// a curve on one is refused at bind time.
int PropertyKindOfNode(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kPropertyFloatField;
    if (IsTruthValueNode(node))
        return kPropertyBoolField;
    return kPropertyUnbound;
}

// Every float and bool field below `node` at a known byte offset, by the CRC-32 of its dotted
// path below the root. Children are walked whether or not their parent made an entry.
void CollectFieldEntries(const TypeTree& node, const std::string& path, std::vector<AnimationBindingRegistry::FieldEntry>& out)
{
    for (const TypeTree& child : node.m_Children)
    {
        // The root's own name is left out: a child "a" of the root is hashed as "a", and its child
        // "b" as "a.b". The clip's attribute hash must come from the same spelling.
        const std::string childPath = path.empty() ? child.m_Name : path + "." + child.m_Name;
        const int kind = PropertyKindOfNode(child);
        // A negative offset means the field has no fixed place in the object, so there would be
        // nothing to add to the base address when writing.
        if (kind != kPropertyUnbound && !(child.m_MetaFlag & kMetaFlagNotAnimatable) && child.m_ByteOffset >= 0)
            out.push_back({ComputeCRC32(childPath), child.m_ByteOffset, kind});
        CollectFieldEntries(child, childPath, out);
    }
}

void SortEntries(std::vector<AnimationBindingRegistry::FieldEntry>& entries)
{
    // FindEntry's binary search needs this order. The sort is stable, so if two paths share a
    // hash, the one met first in the walk stays first and is the one found.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.attributeHash < b.attributeHash; });
}

const AnimationBindingRegistry::FieldEntry* FindEntry(const AnimationBindingRegistry::FieldTable& table, uint32_t hash)
{
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(), hash, [](const auto& e, uint32_t h) { return e.attributeHash < h; });
    return it != table.entries.end() && it->attributeHash == hash ? &*it : nullptr;
}

// Curves carry flags as floats, so a flag is on outside a small band around zero: 1, 0.5 and -1
// are on, 0.0005 and 0.001 itself are off.
bool IsOn(float value) { return value > 0.001f || value < -0.001f; }

// The address that bound.target is added to: the native object itself, or the managed instance of
// a script. Null when there is no target or no instance, and callers must then skip the access.
// Use the result at once and don't store it.
char* FieldBase(const BoundProperty& bound)
{
    if (!bound.targetObject)
        return nullptr;
    if (!bound.scriptField)
        return reinterpret_cast<char*>(bound.targetObject);
    // The collector may have moved the managed instance since binding: find it now.
    const ScriptFieldResolver& resolver = GetScriptFieldResolver();
    return resolver.instanceAddress ? static_cast<char*>(resolver.instanceAddress(*bound.targetObject)) : nullptr;
}
} // namespace

uint32_t ComputeCRC32(const std::string& text)
{
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

// The binding arrays are already zeroed by their member initializers when the body runs, so
// bindings can be registered through the reference passed here.
AnimationBindingRegistry::AnimationBindingRegistry() : m_IsActiveHash(ComputeCRC32("m_IsActive")) { CreateRendererAnimationBindings(*this); }

AnimationBindingRegistry::~AnimationBindingRegistry()
{
    DestroyRendererAnimationBindings(*this);
    for (FieldTable*& table : m_ClassTables)
    {
        delete table;
        table = nullptr;
    }
    ClearScriptFieldTables();
}

void AnimationBindingRegistry::RegisterBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomTypeCount)
        return;
    // An existing entry for the same pair is dropped first, so registering twice leaves one entry
    // and a null binding leaves none. The registry stores the pointer without owning it; its
    // destructor doesn't delete bindings.
    auto same = [&](const Registration& r) { return r.classID == classID && r.customType == customType; };
    m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(), same), m_Registrations.end());
    if (binding)
        m_Registrations.push_back({classID, customType});
    m_CustomBindings[customType] = binding;
}

IAnimationBinding* AnimationBindingRegistry::FindBinding(int classID, int customType) const
{
    if (customType < 0 || customType >= kCustomTypeCount)
        return nullptr;
    for (const Registration& r : m_Registrations)
        if (r.classID == classID && r.customType == customType)
            return m_CustomBindings[customType];
    return nullptr;
}

const AnimationBindingRegistry::FieldTable* AnimationBindingRegistry::GetClassTable(Object& component, int classID)
{
    // A reference to the slot, so the assignment below fills the cache. The index isn't checked
    // here; BindGeneric has already refused class ids of kClassTableCount and above.
    FieldTable*& table = m_ClassTables[classID];
    if (!table)
    {
        table = new FieldTable();
        table->classID = classID;
        TypeTree tree;
        // The first component of the class to be bound supplies the layout, and its offsets are
        // then used for every later component bound under the same class id.
        GenerateTypeTree(component, tree);
        CollectFieldEntries(tree, std::string(), table->entries);
        SortEntries(table->entries);
    }
    return table;
}

const AnimationBindingRegistry::FieldTable* AnimationBindingRegistry::GetScriptTable(Object& component, void* managedClass)
{
    // Tables are keyed by the managed class pointer, which is only meaningful until scripts
    // reload. A stale table left behind could match a new class placed at the same address.
    for (FieldTable* table : m_ScriptTables)
        if (table->managedClass == managedClass)
            return table;
    const ScriptFieldResolver& resolver = GetScriptFieldResolver();
    // Nothing is cached in this case, so a later call tries again once a resolver that lists
    // fields is installed.
    if (!resolver.listFields)
        return nullptr;
    std::vector<ScriptFieldInfo> fields;
    resolver.listFields(component, fields);
    auto* table = new FieldTable();
    table->classID = kMonoBehaviourClassID;
    table->managedClass = managedClass;
    for (const ScriptFieldInfo& field : fields)
        table->entries.push_back({ComputeCRC32(field.path), int32_t(field.offset), int32_t(field.kind)});
    SortEntries(table->entries);
    m_ScriptTables.push_back(table);
    return table;
}

void AnimationBindingRegistry::ClearScriptFieldTables()
{
    // Properties bound earlier hold copies of offset and kind, not pointers into these tables, so
    // they don't dangle here. Their offsets still describe the old classes, though, and they need
    // binding again after a reload.
    for (FieldTable* table : m_ScriptTables)
        delete table;
    m_ScriptTables.clear();
}

int AnimationBindingRegistry::BindGeneric(const GenericBinding& binding, Transform& transform, BoundProperty& out)
{
    // Reset first, so that each refusal below leaves the caller with an unbound property, which
    // SetFloatValue ignores.
    out = BoundProperty();
    Quarn::GameObject* go = transform.GetGameObjectPtr();
    if (!go)
        return kBindingRefused;
    const int classID = binding.classID;
    // The table of classes is indexed by class id: nothing beyond it binds.
    if (classID >= kClassTableCount)
        return kBindingRefused;
    if (classID == kAnimatorClassID)
        return kBindingValueFloat; // consumed by the Animator itself
    if (classID == Quarn::GameObject::kClassID)
    {
        // The animated root's own active state is never animated.
        if (binding.attribute != m_IsActiveHash || binding.path == 0)
            return kBindingRefused;
        out.kind = kPropertyGameObjectActive;
        out.targetObject = go;
        return kBindingValueIntOrBool;
    }
    Object* script = binding.script.Resolve();
    if (binding.customType != 0)
    {
        // A game object can carry several scripts, all under the one MonoBehaviour class id, so
        // the script reference picks the component when there is one.
        Object* component = classID == kMonoBehaviourClassID && script ? go->FindComponentOrScript(kMonoBehaviourClassID, script) : go->FindComponentDerived(classID);
        IAnimationBinding* custom = binding.customType < kCustomTypeCount ? m_CustomBindings[binding.customType] : nullptr;
        if (!component || !custom)
            return kBindingRefused;
        // Kind and binding are filled in before BindValue runs, so the binding can read or replace
        // them. If it refuses, whatever it wrote is wiped again.
        out.kind = binding.customType;
        out.binding = custom;
        const int result = custom->BindValue(component, binding, out);
        if (result == kBindingRefused)
            out = BoundProperty();
        return result;
    }
    const FieldTable* table = nullptr;
    Object* component = nullptr;
    if (classID == kMonoBehaviourClassID)
    {
        component = script ? go->FindComponentOrScript(kMonoBehaviourClassID, script) : nullptr;
        const ScriptFieldResolver& resolver = GetScriptFieldResolver();
        // The instance address is only tested here, not kept: a script component without a managed
        // instance has no fields to write.
        if (!component || !resolver.instanceAddress || !resolver.instanceAddress(*component))
            return kBindingRefused;
        void* managedClass = GetComponentScriptClass(*static_cast<Quarn::Component*>(component));
        if (!managedClass)
            return kBindingRefused;
        table = GetScriptTable(*component, managedClass);
    }
    else
    {
        component = go->FindComponentDerived(classID);
        if (!component)
            return kBindingRefused;
        table = GetClassTable(*component, classID);
    }
    // The table is null when the resolver can't list script fields; that is refused just like an
    // unknown hash.
    const FieldEntry* entry = table ? FindEntry(*table, binding.attribute) : nullptr;
    if (!entry)
        return kBindingRefused;
    out.target = entry->offset;
    out.kind = entry->kind;
    out.targetObject = component;
    out.scriptField = classID == kMonoBehaviourClassID;
    return entry->kind == kPropertyBoolField ? kBindingValueIntOrBool : kBindingValueFloat;
}

void AnimationBindingRegistry::SetFloatValue(const BoundProperty& bound, float value) const
{
    switch (bound.kind)
    {
    case kPropertyUnbound:
        return;
    case kPropertyFloatField:
        // Only the bytes are written; the component isn't told. memcpy copies the float without
        // assuming that the address is aligned for one.
        if (char* base = FieldBase(bound))
            std::memcpy(base + bound.target, &value, sizeof(float));
        return;
    case kPropertyBoolField:
        if (char* base = FieldBase(bound))
            base[bound.target] = IsOn(value) ? 1 : 0;
        return;
    case kPropertyGameObjectActive:
        if (auto* go = static_cast<Quarn::GameObject*>(bound.targetObject))
            go->SetActive(IsOn(value));
        return;
    // Custom kinds equal their custom type, for example 20, so they match none of the cases above
    // and go to the binding stored by BindGeneric.
    default:
        if (bound.binding)
            bound.binding->SetFloatValue(bound, value);
    }
}

float AnimationBindingRegistry::GetFloatValue(const BoundProperty& bound) const
{
    switch (bound.kind)
    {
    case kPropertyUnbound:
        return 0.0f;
    case kPropertyFloatField:
    {
        float value = 0.0f;
        if (const char* base = FieldBase(bound))
            std::memcpy(&value, base + bound.target, sizeof(float));
        return value;
    }
    case kPropertyBoolField:
    {
        // A missing target or instance reads as 0, the same as a false flag; the caller can't tell
        // the two apart.
        const char* base = FieldBase(bound);
        return base && base[bound.target] ? 1.0f : 0.0f;
    }
    case kPropertyGameObjectActive:
    {
        auto* go = static_cast<Quarn::GameObject*>(bound.targetObject);
        return go && go->IsSelfActive() ? 1.0f : 0.0f;
    }
    default:
        return bound.binding ? bound.binding->GetFloatValue(bound) : 0.0f;
    }
}

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    // Built on the first call. Code run by the constructor must use the registry reference it is
    // given: calling this function again before construction ends is undefined behaviour.
    static AnimationBindingRegistry registry;
    return registry;
}
