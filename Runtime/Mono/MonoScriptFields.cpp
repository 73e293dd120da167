/*
 * Moves the stored fields of managed script objects between the managed heap and a transfer, which
 * is a type tree, a binary read, a binary write or a remap of references. Four entry points at the
 * end instantiate one template walk. The walk fetches a cached ClassPlan that says which fields of
 * a class are stored and how, visits base classes before derived ones, and descends into nested
 * objects and arrays. The kinds must agree on order and on where they stop, because a field is
 * found by its position. Plans are shared between threads under a mutex until
 * ClearScriptFieldPlans drops them.
 */
#include "Runtime/Mono/MonoScriptFields.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Utf8.h"

#include <mono/metadata/attrdefs.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kFieldMetaFlags = 0x800;
// Bool fields and bool arrays carry the bit 0x100 on top of the flags of other fields.
constexpr uint32_t kBoolFieldMetaFlags = 0x900;
// Deepest nesting of script objects below the script object.
constexpr int kMaxNestingDepth = 7;
// The line numbers that the log message for an unsupported enum carries: one when the field itself
// is the enum, the other when it is the element type of an array or list, which tells the two
// cases apart in the log.
constexpr int kUnsupportedEnumLine = 559;
constexpr int kUnsupportedEnumElementLine = 547;

// ECMA-335 attributes.
constexpr uint32_t kFieldAccessMask = 0x7;
constexpr uint32_t kTypeSerializable = 0x2000, kTypeAbstract = 0x80, kTypeInterface = 0x20;

// The managed value types are laid out as these records (checked by the tests against the
// runtime's layouts).
static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16 && sizeof(Quaternionf) == 16);
// TransferInPlace copies sizeof(Record) bytes into the object, so a record larger than its managed
// twin would overwrite the neighbouring field.
static_assert(sizeof(Rectf) == 16 && sizeof(Matrix4x4f) == 64 && sizeof(AABB) == 24 && sizeof(ColorRGBAf) == 16);
static_assert(sizeof(ColorRGBA32) == 4 && sizeof(BitField) == 4);

enum class FieldKind
{
    None,
    Bool,
    Byte,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Rect,
    Quaternion,
    Matrix4x4,
    Bounds,
    Color,
    Color32,
    LayerMask,
    EngineReference,
    AnimationCurve,
    Gradient,
    RectOffset,
    GUIStyle,
    Nested,
    Array
};

// The class whose declared fields are being classified.
struct PlanContext
{
    ScriptingClassPtr klass = nullptr;
    bool serializePrivate = false;
    const CommonScriptingClasses* commonClasses = nullptr;
};

struct ClassPlan;

// One step of the walk: an object and the plan it is walked with. The plan may be that of a base
// class of the object, and the instance may also be null when the object could not be made; the
// walk then still passes through the stream.
struct ScriptTransferContext
{
    ScriptingObjectPtr instance = nullptr; // null for the type tree of array elements
    const ClassPlan* plan = nullptr;
    const CommonScriptingClasses* commonClasses = nullptr;
    int depth = 0;
};

template <typename TransferFunction>
constexpr bool kIsTypeTree = TransferFunction::kKind == TransferKind::TypeTree;
template <typename TransferFunction>
constexpr bool kIsRead = TransferFunction::kKind == TransferKind::BinaryRead;
template <typename TransferFunction>
constexpr bool kIsWrite = TransferFunction::kKind == TransferKind::BinaryWrite;
template <typename TransferFunction>
constexpr bool kIsRemap = TransferFunction::kKind == TransferKind::RemapPPtr;

// Whether the transfer stores what it visits back into the managed fields: a read does, and a
// remap that writes its answers back. The remap of the unused-asset collection only visits:
// storing a reference would resolve its instance ID, which loads an unloaded asset from disk
// in the middle of the collection.
template <typename TransferFunction>
bool StoresIntoFields(const TransferFunction& transfer)
{
    if constexpr (kIsRead<TransferFunction>)
        return true;
    else if constexpr (kIsRemap<TransferFunction>)
        return transfer.IsWritingPPtr();
    else
        return false;
}

// Null before the scripting manager exists; the callers then treat the class as having nothing to
// store and no attributes.
const CommonScriptingClasses* GetCommonClassesOrNull()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// For fields of reference type alone: the runtime writes as many bytes as the field has, and there
// is room here for one pointer.
ScriptingObjectPtr GetFieldObject(ScriptingObjectPtr holder, MonoClassField* field)
{
    ScriptingObjectPtr value = nullptr;
    mono_field_get_value(holder, field, &value);
    return value;
}

// Stores a reference with the collector's write barrier.
void SetFieldObject(ScriptingObjectPtr holder, MonoClassField* field, ScriptingObjectPtr value)
{
    // For a reference field the runtime takes the object itself as the value, not the address of a
    // variable holding it as it does for a value type (compare SetArray's count).
    mono_field_set_value(holder, field, value);
}

// A new object of the class, built by its parameterless constructor (an exception is logged).
std::atomic<bool> g_AllocationsFail{false};

ScriptingObjectPtr NewConstructedObject(ScriptingClassPtr klass)
{
    // Set by SetScriptFieldAllocationsFailForTests, so that the paths for objects and arrays that
    // cannot be made can be run.
    if (g_AllocationsFail.load(std::memory_order_relaxed))
        return nullptr;
    ScriptingObjectPtr object = mono_object_new(mono_domain_get(), klass);
    // The object is returned even when its constructor threw. Fields the constructor did not reach
    // keep the zeroes of a fresh object.
    if (object)
        ScriptingInvokeDefaultConstructorLogged(object);
    return object;
}

// A new array for a field; null when it cannot be made.
ScriptingArrayPtr NewFieldArray(ScriptingClassPtr elementClass, size_t count)
{
    return g_AllocationsFail.load(std::memory_order_relaxed) ? nullptr : ScriptingArrayNew(elementClass, count);
}

// The field's object, or a new constructed one stored into the field; null without a holder.
ScriptingObjectPtr GetOrCreateFieldObject(ScriptingClassPtr klass, MonoClassField* field, ScriptingObjectPtr holder)
{
    if (!holder)
        return nullptr;
    // An object already in the field is reused, so a read fills it in place and other references
    // to it see the new values.
    ScriptingObjectPtr value = GetFieldObject(holder, field);
    if (!value)
    {
        value = NewConstructedObject(klass);
        if (value)
            SetFieldObject(holder, field, value);
    }
    return value;
}

// The field's object to visit. A remap creates none: a missing object holds no reference, and
// its constructor (script code) must not run inside the unused-asset collection.
template <typename TransferFunction>
ScriptingObjectPtr FieldObjectToVisit(ScriptingClassPtr klass, MonoClassField* field, ScriptingObjectPtr holder)
{
    if constexpr (kIsRemap<TransferFunction>)
        return holder ? GetFieldObject(holder, field) : nullptr;
    else
        return GetOrCreateFieldObject(klass, field, holder);
}

// UTF-16 to UTF-8 over the whole length (a U+0000 unit stays in the text); false for a lone
// surrogate, which the runtime's own conversion refuses as well.
bool UTF16ToUTF8(const mono_unichar2* units, size_t count, std::string& out)
{
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            // A high surrogate needs a low one right behind it. The bound is tested first, so a
            // high surrogate as the last unit is refused without reading past the end.
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            // Worked through for D83D DE00: 10000 + (3D shifted left by 10, which is F400) + 200
            // gives 1F600, all in hexadecimal. The step of i below then skips the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
        AppendUTF8(out, uint32_t(c));
    }
    return true;
}

// The text a managed string is stored as: the empty text for null or for a string the runtime
// cannot convert.
std::string ManagedStringToStored(MonoString* s)
{
    std::string text;
    if (s && !UTF16ToUTF8(mono_string_chars(s), size_t(ScriptingStringLength(s)), text))
        text.clear();
    return text;
}

// The managed string of stored text, at its stored length; the empty string when the text is
// not well-formed UTF-8.
MonoString* StoredToManagedString(const std::string& text)
{
    return ScriptingStringWithLength(text.data(), text.size());
}

// For a class named Texture this gives PPtr<$Texture>.
std::string MakeScriptPPtrTypeName(ScriptingClassPtr klass)
{
    return std::string("PPtr<$") + mono_class_get_name(klass) + ">";
}

void LogUnsupportedEnum(MonoType* fieldType, ScriptingClassPtr walked, const char* fieldName, int line)
{
    const std::string message = FormatUnsupportedEnumTypeMessage(fieldType, mono_class_get_type(walked), fieldName);
    LogMessage(message.c_str(), 0, "", line, kLogModeError, 0, 0);
}

// ---- Classification ----

struct FieldClassification
{
    FieldKind kind = FieldKind::None;
    ScriptingClassPtr klass = nullptr; // the field's class (references, holders, nested)
};

// Matches by class identity rather than by name, so a script's own struct called Vector3 is not
// taken for the engine's. A class that was not found is null among the common classes and matches
// nothing.
FieldKind ValueTypeKind(ScriptingClassPtr klass, const CommonScriptingClasses& c)
{
    if (klass == c.vector3)
        return FieldKind::Vector3;
    if (klass == c.vector2)
        return FieldKind::Vector2;
    if (klass == c.vector4)
        return FieldKind::Vector4;
    if (klass == c.rect)
        return FieldKind::Rect;
    if (klass == c.quaternion)
        return FieldKind::Quaternion;
    if (klass == c.matrix4x4)
        return FieldKind::Matrix4x4;
    if (klass == c.bounds)
        return FieldKind::Bounds;
    if (klass == c.color)
        return FieldKind::Color;
    if (klass == c.color32)
        return FieldKind::Color32;
    if (klass == c.layerMask)
        return FieldKind::LayerMask;
    return FieldKind::None;
}

// Byte or Int for an enum of those underlying types; None (and the error logged) otherwise.
FieldKind EnumKind(ScriptingClassPtr enumClass, MonoType* fieldType, ScriptingClassPtr walked, const char* fieldName, int line)
{
    MonoType* base = mono_class_enum_basetype(enumClass);
    const int code = base ? mono_type_get_type(base) : 0;
    if (code == MONO_TYPE_U1)
        return FieldKind::Byte;
    if (code == MONO_TYPE_I4)
        return FieldKind::Int;
    // An enum based on short, for example, ends here and its field is not stored. The error comes
    // up while a plan is built, not with each object transferred.
    LogUnsupportedEnum(fieldType, walked, fieldName, line);
    return FieldKind::None;
}

// Sorts a field by its declared type, not by the object it happens to hold, so the result is good
// for all instances of the class. A struct that is neither a known engine type nor an enum stays
// None, and so do the number types not listed, such as long.
FieldClassification ClassifyField(const PlanContext& ctx, MonoClassField* field)
{
    const CommonScriptingClasses& c = *ctx.commonClasses;
    MonoType* type = mono_field_get_type(field);
    FieldClassification out;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN: out.kind = FieldKind::Bool; break;
    case MONO_TYPE_U1: out.kind = FieldKind::Byte; break;
    case MONO_TYPE_I4: out.kind = FieldKind::Int; break;
    case MONO_TYPE_R4: out.kind = FieldKind::Float; break;
    case MONO_TYPE_R8: out.kind = FieldKind::Double; break;
    case MONO_TYPE_STRING: out.kind = FieldKind::String; break;
    case MONO_TYPE_VALUETYPE:
    {
        ScriptingClassPtr klass = mono_class_from_mono_type(type);
        out.kind = ValueTypeKind(klass, c);
        if (out.kind == FieldKind::None && mono_class_is_enum(klass))
            out.kind = EnumKind(klass, type, ctx.klass, mono_field_get_name(field), kUnsupportedEnumLine);
        break;
    }
    case MONO_TYPE_CLASS:
    {
        ScriptingClassPtr klass = mono_class_from_mono_type(type);
        out.klass = klass;
        // Delegates are classes too and have to be caught first, or they would end up as Nested at
        // the bottom. The test for engine objects likewise comes before the class comparisons. A
        // field of the very class being walked is left out, so a Node with a field Node next does
        // not store next; an array of Node is not covered by this and is bounded by the nesting
        // depth instead.
        if (c.systemMulticastDelegate && mono_class_is_subclass_of(klass, c.systemMulticastDelegate, false))
            out.kind = FieldKind::None;
        else if (ScriptingClassIsEngineObject(klass) != -1)
            out.kind = FieldKind::EngineReference;
        else if (klass == c.animationCurve)
            out.kind = FieldKind::AnimationCurve;
        else if (klass == c.gradient)
            out.kind = FieldKind::Gradient;
        else if (klass == c.rectOffset)
            out.kind = FieldKind::RectOffset;
        else if (klass == c.gUIStyle)
            out.kind = FieldKind::GUIStyle;
        else if (klass == ctx.klass)
            out.kind = FieldKind::None;
        else
            out.kind = FieldKind::Nested;
        break;
    }
    // Any generic instance passes for an array at this point; PlanArrayField then keeps the core
    // library's List<T> and turns the others down.
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY: out.kind = FieldKind::Array; break;
    default: break;
    }
    return out;
}

// Decides by the field's attributes whether it is stored at all. Private, internal and protected
// fields need the SerializeField attribute or the class-wide switch in the context; public ones
// need nothing.
bool FieldQualifies(const PlanContext& ctx, MonoClassField* field)
{
    const uint32_t flags = mono_field_get_flags(field);
    // Static, readonly and NonSerialized fields are out before the access is looked at, so a
    // SerializeField attribute cannot bring them back.
    if (flags & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_INIT_ONLY | MONO_FIELD_ATTR_NOT_SERIALIZED))
        return false;
    switch (flags & kFieldAccessMask)
    {
    case 1: // private
    case 3: // assembly
    case 4: // family
    case 5: // family or assembly
        return ctx.serializePrivate || HasSerializeField(ctx.klass, field);
    default: return true;
    }
}

enum class ElementKind
{
    None,
    Byte,
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Matrix4x4,
    Color,
    Color32,
    Rect,
    LayerMask,
    RectOffset,
    GUIStyle,
    EngineReference,
    Nested
};

// The two members of the core library's List<T> that hold its items: the item array and the
// item count, found by name and type once per list class.
struct ListMembers
{
    MonoClassField* items = nullptr;
    MonoClassField* size = nullptr;
};

// Guards the two variables below. It is taken while g_PlansMutex is held during planning, so code
// that needs both must take g_PlansMutex first, as ClearScriptFieldPlans does.
Mutex g_ListMembersMutex;
std::map<ScriptingClassPtr, ListMembers> g_ListMembers;
bool g_ListMembersErrorLogged = false;

// Finds the item array and the count of a list class and remembers the answer per class, List<int>
// and List<string> being different classes. Gives false when the layout is not the expected one,
// which makes PlanArrayField leave the field out.
bool FindListMembers(ScriptingClassPtr listClass, ListMembers& out)
{
    Mutex::AutoLock lock(g_ListMembersMutex);
    auto it = g_ListMembers.find(listClass);
    if (it == g_ListMembers.end())
    {
        ListMembers members;
        void* iterator = nullptr;
        while (MonoClassField* f = mono_class_get_fields(listClass, &iterator))
        {
            if (mono_field_get_flags(f) & MONO_FIELD_ATTR_STATIC)
                continue;
            const char* fieldName = mono_field_get_name(f);
            const int code = mono_type_get_type(mono_field_get_type(f));
            if (std::strcmp(fieldName, "_items") == 0 && code == MONO_TYPE_SZARRAY)
                members.items = f;
            else if (std::strcmp(fieldName, "_size") == 0 && code == MONO_TYPE_I4)
                members.size = f;
        }
        if (!members.items || !members.size)
        {
            // Both members are cleared if one is missing, so that the test of items alone at the
            // end covers both. The failure is remembered like a success, and the message is logged
            // once, however many list classes fail.
            members = ListMembers();
            if (!g_ListMembersErrorLogged)
            {
                g_ListMembersErrorLogged = true;
                LogMessage("The core library's List<T> has no '_items' array or '_size' count: list fields are not stored", 0, "",
                           0, kLogModeError, 0, 0);
            }
        }
        it = g_ListMembers.emplace(listClass, members).first;
    }
    out = it->second;
    return out.items != nullptr;
}

// The image test keeps out a script's own class that happens to be named List with one type
// parameter.
bool IsCoreLibraryList(ScriptingClassPtr klass)
{
    return klass && mono_class_get_image(klass) == mono_get_corlib() && std::strcmp(mono_class_get_name(klass), "List`1") == 0;
}

// The counterpart of ClassifyField for the elements of an array or list, with a smaller choice: a
// double or Bounds field is stored, but an array of them is not. An array of arrays or a list of
// lists gives None as well, since those element types are not plain classes.
ElementKind ChooseElementKind(const PlanContext& ctx, const char* fieldName, ScriptingClassPtr elementClass)
{
    const CommonScriptingClasses& c = *ctx.commonClasses;
    const int code = mono_type_get_type(mono_class_get_type(elementClass));
    if (code == MONO_TYPE_U1)
        return ElementKind::Byte;
    if (code == MONO_TYPE_I4)
        return ElementKind::Int;
    if (code == MONO_TYPE_R4)
        return ElementKind::Float;
    if (code == MONO_TYPE_STRING)
        return ElementKind::String;
    if (elementClass == c.vector3)
        return ElementKind::Vector3;
    if (elementClass == c.vector2)
        return ElementKind::Vector2;
    if (elementClass == c.vector4)
        return ElementKind::Vector4;
    if (elementClass == c.quaternion)
        return ElementKind::Quaternion;
    if (elementClass == c.matrix4x4)
        return ElementKind::Matrix4x4;
    if (elementClass == c.color)
        return ElementKind::Color;
    if (elementClass == c.color32)
        return ElementKind::Color32;
    if (elementClass == c.rect)
        return ElementKind::Rect;
    if (elementClass == c.layerMask)
        return ElementKind::LayerMask;
    if (code == MONO_TYPE_BOOLEAN)
        return ElementKind::Bool;
    if (elementClass == c.rectOffset)
        return ElementKind::RectOffset;
    if (elementClass == c.gUIStyle)
        return ElementKind::GUIStyle;
    // The type code of an enum is that of a value type, so it has passed the integer tests above
    // and is sorted here by its underlying type: byte and int are stored as such, others are
    // logged and left out.
    if (mono_class_is_enum(elementClass))
    {
        MonoType* base = mono_class_enum_basetype(elementClass);
        const int baseCode = base ? mono_type_get_type(base) : 0;
        if (baseCode == MONO_TYPE_U1)
            return ElementKind::Byte;
        if (baseCode == MONO_TYPE_I4)
            return ElementKind::Int;
        LogUnsupportedEnum(mono_class_get_type(elementClass), ctx.klass, fieldName, kUnsupportedEnumElementLine);
        return ElementKind::None;
    }
    const bool engine = ScriptingClassIsEngineObject(elementClass) != -1;
    // A class that is no engine object counts as nested when it may be serialized. A struct fails
    // the type code test, so an array of a script's own structs is not stored.
    if (!engine && code == MONO_TYPE_CLASS)
        return IsSerializableScriptClass(elementClass) ? ElementKind::Nested : ElementKind::None;
    if (engine)
        return ElementKind::EngineReference;
    return ElementKind::None;
}

// The stored fields of one class, found once: the runtime's answers (fields, flags, types,
// attributes) do not change until the assemblies are loaded again, when the plans are dropped.
struct PlannedField
{
    MonoClassField* field = nullptr;
    size_t offset = 0; // the field's offset in its object, asked of the runtime once
    const char* name = nullptr;
    FieldKind kind = FieldKind::None;
    ScriptingClassPtr klass = nullptr; // the field's class (references, holders, nested)
    // False for a nested class that may not be stored. Such a field stays in the plan all the
    // same, because TransferNestedField tests the depth before this flag and may end the walk at
    // it.
    bool serializableNested = false;
    ElementKind elementKind = ElementKind::None;
    ScriptingClassPtr elementClass = nullptr;
    bool isList = false;
    ListMembers list;
};

// What the walk needs to know about one class. It covers the fields that class declares itself;
// those of its bases are reached through parent, which points to another plan owned by g_Plans.
struct ClassPlan
{
    ScriptingClassPtr klass = nullptr;
    const ClassPlan* parent = nullptr; // walked first as a context of its own
    bool isGUIStyle = false;
    std::vector<PlannedField> fields;
};

Mutex g_PlansMutex;
std::map<ScriptingClassPtr, std::unique_ptr<ClassPlan>> g_Plans;

// Completes the plan of an array or list field with its element class and kind. False means that
// the field is not stored.
bool PlanArrayField(const PlanContext& ctx, PlannedField& planned)
{
    MonoType* type = mono_field_get_type(planned.field);
    ScriptingClassPtr fieldClass = mono_class_from_mono_type(type);
    if (!fieldClass)
        return false;
    if (mono_type_get_type(type) == MONO_TYPE_SZARRAY)
        planned.elementClass = mono_class_get_element_class(fieldClass);
    else
    {
        if (!IsCoreLibraryList(fieldClass) || !FindListMembers(fieldClass, planned.list))
            return false;
        // For a list, klass becomes the list class, so that ResolveScriptArrayField can construct
        // one for a null field. The element class is read off the item array: a field of type
        // int[] in List<int> gives int.
        planned.isList = true;
        planned.klass = fieldClass;
        planned.elementClass = mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(planned.list.items)));
    }
    if (!planned.elementClass)
        return false;
    planned.elementKind = ChooseElementKind(ctx, planned.name, planned.elementClass);
    return planned.elementKind != ElementKind::None;
}

// Raised whenever the plans are dropped; it tells the threads that the plan they keep at hand has
// died.
std::atomic<uint32_t> g_PlanGeneration{0};

const ClassPlan* FindOrBuildClassPlan(ScriptingClassPtr klass, const CommonScriptingClasses& c);

// The plan of the class; the last one a thread asked for is kept at hand, since a transfer
// usually meets many objects of one class in a row.
const ClassPlan* GetClassPlan(ScriptingClassPtr klass, const CommonScriptingClasses& c)
{
    thread_local ScriptingClassPtr lastClass = nullptr;
    thread_local const ClassPlan* lastPlan = nullptr;
    thread_local uint32_t lastGeneration = 0;
    // Read before the lookup on purpose. If the plans are dropped in between, the entry is marked
    // with the older number and the next call looks again; read afterwards, the number could make
    // a dead plan pass for a current one.
    const uint32_t generation = g_PlanGeneration.load(std::memory_order_acquire);
    if (klass != lastClass || generation != lastGeneration || !lastPlan)
    {
        lastPlan = FindOrBuildClassPlan(klass, c);
        lastClass = klass;
        lastGeneration = generation;
    }
    return lastPlan;
}

// Returns the shared plan of a class, building it on first use. The plan stays owned by g_Plans,
// and its address holds until ClearScriptFieldPlans.
const ClassPlan* FindOrBuildClassPlan(ScriptingClassPtr klass, const CommonScriptingClasses& c)
{
    // Held while the plan is built, so two threads do not build the same one. The call for the
    // parent class below takes it again on the same thread, which relies on the mutex allowing
    // that.
    Mutex::AutoLock lock(g_PlansMutex);
    auto it = g_Plans.find(klass);
    if (it != g_Plans.end())
        return it->second.get();
    auto plan = std::make_unique<ClassPlan>();
    plan->klass = klass;
    plan->isGUIStyle = c.gUIStyle && klass == c.gUIStyle;
    ScriptingClassPtr parent = mono_class_get_parent(klass);
    // The chain of parents ends below MonoBehaviour and ScriptableObject, whose own fields are not
    // part of this walk. For a plain nested class it runs up to System.Object, which has no
    // parent.
    if (parent && parent != c.monoBehaviour && parent != c.scriptableObject)
        plan->parent = FindOrBuildClassPlan(parent, c);
    PlanContext ctx;
    ctx.klass = klass;
    ctx.serializePrivate = HasSerializePrivateVariables(klass);
    // Nested classes are not planned here but when a walk meets them. Two classes that refer to
    // each other would otherwise make the planning recurse without end.
    ctx.commonClasses = &c;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // Fields are kept in the order the runtime lists them, which is the order they take in the
        // stream.
        if (!FieldQualifies(ctx, field))
            continue;
        const FieldClassification what = ClassifyField(ctx, field);
        if (what.kind == FieldKind::None)
            continue;
        PlannedField planned;
        planned.field = field;
        planned.offset = mono_field_get_offset(field);
        planned.name = mono_field_get_name(field);
        planned.kind = what.kind;
        planned.klass = what.klass;
        if (what.kind == FieldKind::Nested)
            planned.serializableNested = IsSerializableScriptClass(what.klass);
        // Arrays with unsupported elements are dropped here, so a walk does not meet one with
        // ElementKind::None.
        if (what.kind == FieldKind::Array && !PlanArrayField(ctx, planned))
            continue;
        plan->fields.push_back(planned);
    }
    return g_Plans.emplace(klass, std::move(plan)).first->second.get();
}

// ---- Single values ----

// A value stored in place in the managed object: copied byte for byte between the field and a
// native record of the same layout, so that a field at any offset is addressed safely.
template <typename Record, typename TransferFunction>
void TransferInPlace(TransferFunction& transfer, ScriptingObjectPtr instance, size_t offset, const char* name, uint32_t metaFlags)
{
    // Plain values hold no references, so a remap has nothing to visit in them.
    if constexpr (kIsRemap<TransferFunction>)
        return;
    else
    {
        // Without an instance the zeroed record is transferred in its place, so the type tree and
        // the stream get the same form as with one.
        Record value{};
        char* address = instance ? reinterpret_cast<char*>(instance) + offset : nullptr;
        if constexpr (kIsWrite<TransferFunction>)
            if (address)
                std::memcpy(&value, address, sizeof(Record));
        // A read starts from the zeroed record and not from the field, and its result is then
        // copied over the whole field.
        transfer.Transfer(value, name, metaFlags);
        if constexpr (kIsRead<TransferFunction>)
            if (address)
                std::memcpy(address, &value, sizeof(Record));
    }
}

// Bool and byte fields take one byte and are followed by an alignment step, which is why they do
// not go through TransferInPlace.
template <typename TransferFunction>
void TransferByteField(TransferFunction& transfer, ScriptingObjectPtr instance, size_t offset, const char* name, uint32_t metaFlags,
                       bool truthValue)
{
    if constexpr (!kIsRemap<TransferFunction>)
    {
        uint8_t value = 0;
        char* address = instance ? reinterpret_cast<char*>(instance) + offset : nullptr;
        if (address)
            std::memcpy(&value, address, 1);
        transfer.Transfer(value, name, metaFlags);
        transfer.Align();
        if constexpr (kIsRead<TransferFunction>)
            if (address)
            {
                // A managed bool holds 0 or 1; a damaged stream may hold any byte.
                if (truthValue)
                    value = value != 0;
                // With truthValue set, a stored byte such as 0x37 has become 1 by now; a byte
                // field keeps it as it is.
                std::memcpy(address, &value, 1);
            }
    }
}

// TransferScriptStringTypeTree, TransferScriptStringRead and TransferScriptStringWrite in one.
template <typename TransferFunction>
void TransferStringField(TransferFunction& transfer, ScriptingObjectPtr instance, MonoClassField* field, const char* name)
{
    if constexpr (!kIsRemap<TransferFunction>)
    {
        std::string text;
        // A null string and an empty one are written alike, so the difference between them does
        // not survive a round trip.
        if constexpr (kIsWrite<TransferFunction>)
            if (instance)
                text = ManagedStringToStored(reinterpret_cast<MonoString*>(GetFieldObject(instance, field)));
        transfer.Transfer(text, name, kFieldMetaFlags);
        if constexpr (kIsRead<TransferFunction>)
            if (instance)
                SetFieldObject(instance, field, reinterpret_cast<ScriptingObjectPtr>(StoredToManagedString(text)));
    }
}

// A referenced object is kept only when it is an instance of the class the field declares:
// storing any other object would break the runtime's type safety.
ScriptingObjectPtr CheckedReference(ScriptingObjectPtr object, ScriptingClassPtr klass)
{
    // An instance of a derived class passes, and an object of an unrelated class becomes null.
    // This can come up when the script's field was given another type after the data was stored.
    return object && klass && mono_object_isinst(object, klass) ? object : nullptr;
}

// Goes by way of the instance ID: the object in the field gives the ID, the transfer carries or
// changes it, and the ID is turned back into a managed object. A null field stands as the
// reference's default value.
template <typename TransferFunction>
void TransferReferenceField(TransferFunction& transfer, ScriptingObjectPtr instance, MonoClassField* field, const char* name,
                            ScriptingClassPtr klass)
{
    PPtr<Object> reference;
    if constexpr (!kIsRead<TransferFunction>)
        if (instance)
            if (ScriptingObjectPtr target = GetFieldObject(instance, field))
                reference.SetInstanceID(ScriptingWrapperGetInstanceID(target));
    // The type tree names the declared class of the field, so it needs a type string where the
    // other kinds transfer a plain reference.
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        const std::string typeName = MakeScriptPPtrTypeName(klass);
        transfer.TransferWithTypeString(reference, name, typeName.c_str(), kFieldMetaFlags);
    }
    else
        transfer.Transfer(reference, name, kFieldMetaFlags);
    if constexpr (kIsRead<TransferFunction> || kIsRemap<TransferFunction>)
        if (instance && StoresIntoFields(transfer))
        {
            // The flag selects the lookup in ScriptReferenceToObject; the loading thread needs the
            // one made for use off the main thread.
            const bool loadingThread = (transfer.GetFlags() & TransferOption_LoadingThread) != 0;
            SetFieldObject(instance, field, CheckedReference(ScriptReferenceToObject(reference.GetInstanceID(), loadingThread), klass));
        }
}

// Curves, gradients, offsets and styles: the native record that the field's (possibly new)
// managed object owns (GetOrCreateFieldAnimationCurve, GetOrCreateFieldGradient,
// GetOrCreateFieldRectOffset and GetOrCreateFieldGUIStyle in one); a scratch record where
// there is none (no holder, or a constructor that failed), so the stream keeps its form. The
// record is transferred by its own class's transfer (GUIStyle's and RectOffset's type-tree,
// read, write and remap steps are their Transfer templates).
template <typename Record, typename TransferFunction>
void TransferRecordHolderField(TransferFunction& transfer, ScriptingObjectPtr instance, MonoClassField* field, const char* name,
                               ScriptingClassPtr klass, bool remapRecord)
{
    ScriptingObjectPtr holder = FieldObjectToVisit<TransferFunction>(klass, field, instance);
    Record* record = holder ? static_cast<Record*>(ScriptingNativeRecordGet(holder)) : nullptr;
    // Stands in for the missing record: a read consumes the stored bytes into it and drops them, a
    // write puts out default values.
    Record scratch;
    if (!record)
        record = &scratch;
    if constexpr (kIsRemap<TransferFunction>)
    {
        // True for GUIStyle alone among the callers; curves, gradients and offsets are passed over
        // by a remap.
        if (remapRecord)
            transfer.Transfer(*record, name, kFieldMetaFlags);
    }
    else
        transfer.Transfer(*record, name, kFieldMetaFlags);
}

template <typename TransferFunction>
bool WalkScriptObject(const ScriptTransferContext& ctx, TransferFunction& transfer);

template <typename TransferFunction>
void TransferScriptArray(const ScriptTransferContext& ctx, const PlannedField& planned, TransferFunction& transfer);

// A nested object: false when the walk of the context must end here (too deep). The nested
// context is prepared here (PrepareNestedScriptObject): the field's object, made when null.
template <typename TransferFunction>
bool TransferNestedField(const ScriptTransferContext& ctx, const PlannedField& planned, TransferFunction& transfer)
{
    // The script object has depth 0. An object at depth 7 still has its nested fields visited, and
    // those get depth 8; there 8 > 7 holds and the walk of that object ends, leaving out the
    // fields after this one as well. Since the test does not depend on the kind of transfer, type
    // tree, read and write stop at the same field.
    if (ctx.depth > kMaxNestingDepth)
        return false;
    if (!planned.serializableNested)
        return true;
    ScriptingClassPtr klass = planned.klass;
    const char* name = planned.name;
    ScriptTransferContext nested;
    nested.instance = FieldObjectToVisit<TransferFunction>(klass, planned.field, ctx.instance);
    nested.plan = GetClassPlan(klass, *ctx.commonClasses);
    nested.commonClasses = ctx.commonClasses;
    // This count is also what ends the descent for classes that contain each other, such as A with
    // a field of B and B with a field of A.
    nested.depth = ctx.depth + 1;
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(name, mono_class_get_name(klass), nullptr, kFieldMetaFlags);
        // The result is ignored on purpose: an inner object that stopped at the depth limit ends
        // its own walk, and the fields after it in the outer object are still visited.
        WalkScriptObject(nested, transfer);
        transfer.EndTransfer();
    }
    else if (nested.instance || !kIsRemap<TransferFunction>)
        // An object that could not be made still has its stored form read, or written with
        // default values, so the fields after it stay where they are in the stream.
        WalkScriptObject(nested, transfer);
    return true;
}

// One field by its kind; false when the walk of the context must end.
template <typename TransferFunction>
bool TransferScriptField(const ScriptTransferContext& ctx, const PlannedField& what, TransferFunction& transfer)
{
    MonoClassField* field = what.field;
    const char* name = what.name;
    ScriptingObjectPtr instance = ctx.instance;
    // Value kinds are addressed by the offset kept in the plan, while strings and references go
    // through the field handle, so that the runtime stores them with its write barrier.
    switch (what.kind)
    {
    case FieldKind::None: break;
    case FieldKind::Bool: TransferByteField(transfer, instance, what.offset, name, kBoolFieldMetaFlags, true); break;
    case FieldKind::Byte: TransferByteField(transfer, instance, what.offset, name, kFieldMetaFlags, false); break;
    case FieldKind::Int: TransferInPlace<int32_t>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Float: TransferInPlace<float>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    // 8 bytes through the cached reader's and writer's own 8-byte steps (which cross a block
    // like any read), in place of CacheReadCursor::ReadDouble and CacheWriteCursor::WriteDouble.
    case FieldKind::Double: TransferInPlace<double>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::String: TransferStringField(transfer, instance, field, name); break;
    case FieldKind::Vector2: TransferInPlace<Vector2f>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Vector3: TransferInPlace<Vector3f>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Vector4: TransferInPlace<Vector4f>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Rect: TransferInPlace<Rectf>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Quaternion: TransferInPlace<Quaternionf>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Matrix4x4: TransferInPlace<Matrix4x4f>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Bounds: TransferInPlace<AABB>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Color: TransferInPlace<ColorRGBAf>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::Color32: TransferInPlace<ColorRGBA32>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::LayerMask: TransferInPlace<BitField>(transfer, instance, what.offset, name, kFieldMetaFlags); break;
    case FieldKind::EngineReference: TransferReferenceField(transfer, instance, field, name, what.klass); break;
    case FieldKind::AnimationCurve:
        TransferRecordHolderField<AnimationCurve>(transfer, instance, field, name, what.klass, false);
        break;
    case FieldKind::Gradient: TransferRecordHolderField<GradientNEW>(transfer, instance, field, name, what.klass, false); break;
    case FieldKind::RectOffset: TransferRecordHolderField<RectOffset>(transfer, instance, field, name, what.klass, false); break;
    case FieldKind::GUIStyle: TransferRecordHolderField<GUIStyle>(transfer, instance, field, name, what.klass, true); break;
    // Of all the kinds, this one alone can end the walk; an array that lies too deep is left out
    // and the walk goes on.
    case FieldKind::Nested: return TransferNestedField(ctx, what, transfer);
    case FieldKind::Array: TransferScriptArray(ctx, what, transfer); break;
    }
    return true;
}

// Runs the managed GUIStyle.Apply on a style whose fields were just stored.
void ApplyGUIStyleAfterTransfer(const ScriptTransferContext& ctx)
{
    // A walk through a base class carries that class's plan, so for an object derived from
    // GUIStyle this runs after the style's own fields and before those of the derived class.
    if (!ctx.instance || !ctx.plan->isGUIStyle)
        return;
    MonoMethod* apply = mono_class_get_method_from_name(ctx.plan->klass, "Apply", 0);
    if (!apply)
        return;
    // Taking the exception here keeps it out of the native code that runs the transfer; it is
    // logged and the walk goes on.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(apply, ctx.instance, nullptr, &exception);
    if (exception)
        LogScriptingException(exception, 0, "");
}

// The walk of one context: base classes first, then the fields the class declares. False
// when it ended early at a nesting too deep.
template <typename TransferFunction>
bool WalkScriptObject(const ScriptTransferContext& ctx, TransferFunction& transfer)
{
    if (ctx.plan->parent)
    {
        // The object and the depth stay the same and just the plan changes: a base class is not a
        // level of nesting.
        ScriptTransferContext base = ctx;
        base.plan = ctx.plan->parent;
        // A base class that ended early does not stop the derived one; its fields are visited all
        // the same, in each kind of transfer.
        WalkScriptObject(base, transfer);
    }
    for (const PlannedField& field : ctx.plan->fields)
        if (!TransferScriptField(ctx, field, transfer))
            return false;
    if constexpr (kIsRead<TransferFunction>)
        ApplyGUIStyleAfterTransfer(ctx);
    else if constexpr (kIsRemap<TransferFunction>)
        if (transfer.IsWritingPPtr())
            ApplyGUIStyleAfterTransfer(ctx);
    return true;
}

// Starts the walk at the script object. Without a class or the common classes it returns at once
// and leaves the transfer untouched.
template <typename TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    const CommonScriptingClasses* common = GetCommonClassesOrNull();
    if (!klass || !common)
        return;
    ScriptTransferContext ctx;
    ctx.instance = instance;
    ctx.plan = GetClassPlan(klass, *common);
    ctx.commonClasses = common;
    ctx.depth = 0;
    WalkScriptObject(ctx, transfer);
}

// ======== Arrays and lists ========

// Where an array or list field keeps its items: the field holding the array (the script
// object's field, or a list's item array) and, for a list, the list and its count field.
// With the element's context made in TransferNestedArray it is the ScriptArrayTransferContext
// of a nested-object array (PrepareNestedScriptArray).
struct ResolvedArrayField
{
    ScriptingObjectPtr holder = nullptr; // the object whose field holds the array
    MonoClassField* arrayField = nullptr;
    ScriptingObjectPtr list = nullptr;   // the list object (lists only)
    bool listCreated = false;            // made here for a null list field
    MonoClassField* sizeField = nullptr; // the list's item count (lists only)
    ScriptingClassPtr elementClass = nullptr;
};

// A null list field gets a new list unless `createList` is false (a remap, which leaves it out).
void ResolveScriptArrayField(const ScriptTransferContext& ctx, const PlannedField& planned, bool createList, ResolvedArrayField& out)
{
    // For an array field the holder is the script object itself. For a list it is the list object,
    // whose item array takes the part of the field, so the functions below can treat both alike.
    out.elementClass = planned.elementClass;
    if (!planned.isList)
    {
        out.holder = ctx.instance;
        out.arrayField = planned.field;
        return;
    }
    out.arrayField = planned.list.items;
    out.sizeField = planned.list.size;
    if (ctx.instance)
    {
        out.list = GetFieldObject(ctx.instance, planned.field);
        // A write and a type tree with an instance make the list too, not just a read. After a
        // write, a field that was null therefore holds an empty list.
        if (!out.list && createList)
        {
            out.list = NewConstructedObject(planned.klass);
            // The new list is not in the field yet; TransferScriptArray stores it there after the
            // items have been dealt with.
            out.listCreated = true;
        }
        out.holder = out.list;
    }
}

ScriptingArrayPtr GetArray(const ResolvedArrayField& r)
{
    return r.holder ? reinterpret_cast<ScriptingArrayPtr>(GetFieldObject(r.holder, r.arrayField)) : nullptr;
}

// The count that a write or remap stores: the list's item count (never beyond its array) or the
// array's length.
size_t StoredCount(const ResolvedArrayField& r, ScriptingArrayPtr array)
{
    // Spare room in a list's array must not be stored: with an array of 8 and a count of 3 the
    // result is 3. A count of 10 over an array of 8 gives 8, and a negative one gives 0, so the
    // element loops stay inside the array.
    const size_t length = ScriptingArrayLength(array);
    if (!r.list)
        return length;
    int32_t size = 0;
    mono_field_get_value(r.list, r.sizeField, &size);
    return size < 0 ? 0 : std::min(size_t(size), length);
}

// Replaces the items of the field. For a list the count changes together with the array, as a
// count larger than the new array would let managed code index past its end.
void SetArray(const ResolvedArrayField& r, ScriptingArrayPtr array, size_t count)
{
    if (!r.holder)
        return;
    SetFieldObject(r.holder, r.arrayField, reinterpret_cast<ScriptingObjectPtr>(array));
    if (r.list)
    {
        int32_t size = int32_t(count);
        mono_field_set_value(r.list, r.sizeField, &size);
    }
}

// A count read from the stream: negative or beyond the bytes left is damaged data, read as
// empty with the reader failed (as every array count).
int32_t ReadCheckedCount(BinaryReadTransfer& transfer, size_t minimumElementBytes)
{
    int32_t count = 0;
    transfer.TransferBasicData(count);
    const size_t left = transfer.BytesLeft();
    // With 100 bytes left and at least 8 bytes an element, 12 elements can fit, so a count of 13
    // is damaged. A minimum of 0 means the element size is unknown; the division is then skipped
    // and the count is held to the number of bytes left. This runs before anything is allocated,
    // so a damaged count cannot ask for a huge array.
    if (count < 0 || size_t(count) > left || (minimumElementBytes && size_t(count) > left / minimumElementBytes))
    {
        // Once the reader has failed, later counts are likely to be nonsense too; just the first
        // failure is worth a message.
        if (!transfer.GetCachedReader().HasFailed())
            LogMessage(("A stored array count of " + std::to_string(count) + " does not fit the bytes left").c_str(), 0, "", 0,
                       kLogModeError, 0, 0);
        transfer.GetCachedReader().SetFailed();
        count = 0;
    }
    return count;
}

// Value elements: copied byte for byte between the managed array and a native vector.
template <typename Record, typename TransferFunction>
void TransferValueArray(const ResolvedArrayField& r, const char* name, uint32_t metaFlags, bool alignAfter, bool truthValues,
                        TransferFunction& transfer)
{
    if constexpr (kIsRemap<TransferFunction>)
        return;
    else
    {
        // Stays empty for a type tree, where the form of an element counts and not the values.
        std::vector<Record> values;
        ScriptingArrayPtr array = GetArray(r);
        if constexpr (kIsWrite<TransferFunction>)
        {
            values.resize(StoredCount(r, array));
            // The runtime's element size has to equal the record's before bytes are copied, or the
            // copy would run over the array or split elements. An empty array has no first element
            // to address.
            if (!values.empty() && mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array))) == int(sizeof(Record)))
                std::memcpy(values.data(), ScriptingArrayElementAddress(array, 0, sizeof(Record)), values.size() * sizeof(Record));
        }
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
            transfer.TransferSTLStyleArray(values);
            if (alignAfter)
                transfer.Align();
            transfer.EndTransfer();
        }
        else
        {
            transfer.TransferSTLStyleArray(values);
            if (alignAfter)
                transfer.Align();
        }
        if constexpr (kIsRead<TransferFunction>)
        {
            // Checked after the transfer: the stored elements have been consumed by now, so the
            // fields that follow are found where they should be.
            if (!r.holder)
                return;
            // Compiled for one-byte records alone, since the comparison with 0 has no meaning for
            // records such as Vector3f.
            if constexpr (sizeof(Record) == 1)
                if (truthValues)
                    for (Record& v : values)
                        v = Record(v != 0);
            // A read makes a new array of the declared element class, so an enum array stays an
            // array of that enum although its elements travel as integers. Code that still holds
            // the old array does not see the new values. If no array can be made, the field keeps
            // what it had.
            ScriptingArrayPtr fresh = NewFieldArray(r.elementClass, values.size());
            if (!fresh)
                return;
            if (!values.empty() && mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(fresh))) == int(sizeof(Record)))
                std::memcpy(ScriptingArrayElementAddress(fresh, 0, sizeof(Record)), values.data(), values.size() * sizeof(Record));
            SetArray(r, fresh, values.size());
        }
    }
}

template <typename TransferFunction>
void TransferStringArray(const ResolvedArrayField& r, const char* name, TransferFunction& transfer)
{
    if constexpr (kIsRemap<TransferFunction>)
        return;
    else
    {
        std::vector<std::string> texts;
        ScriptingArrayPtr array = GetArray(r);
        if constexpr (kIsWrite<TransferFunction>)
        {
            texts.resize(StoredCount(r, array));
            // A null element is stored as empty text and keeps its place, so the indexes of the
            // elements after it do not move.
            for (size_t i = 0; i < texts.size(); ++i)
                texts[i] = ManagedStringToStored(reinterpret_cast<MonoString*>(ScriptingArrayGetObjectElement(array, i)));
        }
        transfer.Transfer(texts, name, kFieldMetaFlags);
        if constexpr (kIsRead<TransferFunction>)
        {
            if (!r.holder)
                return;
            ScriptingArrayPtr fresh = NewFieldArray(r.elementClass, texts.size());
            if (!fresh)
                return;
            for (size_t i = 0; i < texts.size(); ++i)
                ScriptingArraySetObjectElement(fresh, i, reinterpret_cast<ScriptingObjectPtr>(StoredToManagedString(texts[i])));
            SetArray(r, fresh, texts.size());
        }
    }
}

// Offsets and styles: native records for the stream, new managed holders after a read.
template <typename Record, typename TransferFunction>
void TransferRecordArray(const ResolvedArrayField& r, const char* name, TransferFunction& transfer)
{
    // Works on copies: the records are gathered from their managed holders, go through the
    // transfer, and are copied back into holders where the transfer stores.
    std::vector<Record> records;
    ScriptingArrayPtr array = GetArray(r);
    if constexpr (!kIsRead<TransferFunction> && !kIsTypeTree<TransferFunction>)
    {
        records.resize(StoredCount(r, array));
        // A null element, or a holder without a record, leaves the default record at its index, so
        // the count and the order are kept.
        for (size_t i = 0; i < records.size(); ++i)
            if (ScriptingObjectPtr holder = ScriptingArrayGetObjectElement(array, i))
                if (Record* record = static_cast<Record*>(ScriptingNativeRecordGet(holder)))
                    records[i] = *record;
    }
    if constexpr (kIsRemap<TransferFunction>)
    {
        // Styles are the records here that a remap visits, one element at a time under the flags
        // the field would have; offsets are passed over.
        if constexpr (std::is_same_v<Record, GUIStyle>)
        {
            transfer.PushMetaFlag(kFieldMetaFlags);
            for (Record& record : records)
                transfer.Transfer(record, "data");
            transfer.PopMetaFlag();
        }
    }
    else
        transfer.Transfer(records, name, kFieldMetaFlags);
    if constexpr (kIsRead<TransferFunction> || kIsRemap<TransferFunction>)
    {
        if (!r.holder || !StoresIntoFields(transfer))
            return;
        ScriptingArrayPtr target = array;
        // A remap reuses the array when its length is the item count. A list with 3 items in an
        // array of 8 gets a new array of 3, and its elements are then made anew from the records.
        if (kIsRead<TransferFunction> || ScriptingArrayLength(array) != records.size())
            target = NewFieldArray(r.elementClass, records.size());
        if (!target)
            return;
        for (size_t i = 0; i < records.size(); ++i)
        {
            ScriptingObjectPtr holder = kIsRead<TransferFunction> ? nullptr : ScriptingArrayGetObjectElement(target, i);
            if (!holder)
            {
                holder = NewConstructedObject(r.elementClass);
                // The slot stays null when its object cannot be made, and the other elements are
                // still filled.
                if (!holder)
                    continue;
                ScriptingArraySetObjectElement(target, i, holder);
            }
            // The record is copied by value into the one the holder owns, so holders do not share
            // a record with the vector or with each other.
            if (Record* record = static_cast<Record*>(ScriptingNativeRecordGet(holder)))
                *record = records[i];
        }
        SetArray(r, target, records.size());
    }
}

// References to engine objects, carried as instance IDs. Reading and remapping first collect the
// IDs in a vector and turn them into objects in a second pass.
template <typename TransferFunction>
void TransferReferenceArray(const ResolvedArrayField& r, const char* name, TransferFunction& transfer)
{
    const bool loadingThread = (transfer.GetFlags() & TransferOption_LoadingThread) != 0;
    ScriptingArrayPtr array = GetArray(r);
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // The array is described step by step, because the element needs a type string with the
        // class name, as in TransferReferenceField.
        int32_t size = 0;
        PPtr<Object> element;
        const std::string typeName = MakeScriptPPtrTypeName(r.elementClass);
        transfer.BeginTransfer(name, "vector", nullptr, kFieldMetaFlags);
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        transfer.TransferWithTypeString(element, "data", typeName.c_str());
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsWrite<TransferFunction>)
    {
        const size_t count = StoredCount(r, array);
        // The count goes first, as ReadCheckedCount expects it, and then the references in order.
        int32_t stored = int32_t(count);
        transfer.TransferBasicData(stored);
        for (size_t i = 0; i < count; ++i)
        {
            PPtr<Object> element;
            if (ScriptingObjectPtr target = ScriptingArrayGetObjectElement(array, i))
                element.SetInstanceID(ScriptingWrapperGetInstanceID(target));
            transfer.Transfer(element, "data");
        }
    }
    else
    {
        std::vector<int> ids;
        if constexpr (kIsRead<TransferFunction>)
        {
            // 8 is taken as the least number of bytes a stored reference occupies.
            ids.resize(size_t(ReadCheckedCount(transfer, 8)));
            for (int& id : ids)
            {
                PPtr<Object> element;
                transfer.Transfer(element, "data");
                id = element.GetInstanceID();
            }
        }
        else
        {
            ids.resize(StoredCount(r, array));
            // Null elements keep the 0 that resize gave them, and ScriptReferenceToObject turns 0
            // back into null.
            for (size_t i = 0; i < ids.size(); ++i)
                if (ScriptingObjectPtr target = ScriptingArrayGetObjectElement(array, i))
                    ids[i] = ScriptingWrapperGetInstanceID(target);
            transfer.PushMetaFlag(kFieldMetaFlags);
            for (int& id : ids)
            {
                // The call is made for each element even when its answer is not kept, since that
                // is how a remap that just visits learns of the reference.
                const int remapped = transfer.GenerateInstanceID(id);
                if (transfer.IsWritingPPtr())
                    id = remapped;
            }
            transfer.PopMetaFlag();
        }
        if (!r.holder || !StoresIntoFields(transfer))
            return;
        ScriptingArrayPtr target = array;
        if (kIsRead<TransferFunction> || ScriptingArrayLength(array) != ids.size())
            target = NewFieldArray(r.elementClass, ids.size());
        if (!target)
            return;
        // A reference that fails the class check leaves null at its index and does not shift the
        // others.
        for (size_t i = 0; i < ids.size(); ++i)
            ScriptingArraySetObjectElement(target, i, CheckedReference(ScriptReferenceToObject(ids[i], loadingThread), r.elementClass));
        SetArray(r, target, ids.size());
    }
}

// The element at the index, made with its parameterless constructor when null.
ScriptingObjectPtr GetOrCreateArrayElement(ScriptingArrayPtr array, size_t index, ScriptingClassPtr elementClass)
{
    // Storing the new object into the array means that a write, too, changes the script's data:
    // null elements become default objects.
    ScriptingObjectPtr element = ScriptingArrayGetObjectElement(array, index);
    if (!element)
    {
        element = NewConstructedObject(elementClass);
        if (element)
            ScriptingArraySetObjectElement(array, index, element);
    }
    return element;
}

// For a read of a nested-object array: the array to read into, kept when it fits.
ScriptingArrayPtr ResizeNestedScriptArray(const ResolvedArrayField& r, size_t count)
{
    // Must be called with a holder. Keeping the array also keeps its objects, so a read fills the
    // existing elements in place and references that scripts hold to them remain good.
    ScriptingArrayPtr array = GetArray(r);
    const size_t length = ScriptingArrayLength(array);
    bool keep;
    if (r.list)
    {
        int32_t size = 0;
        mono_field_get_value(r.list, r.sizeField, &size);
        // A list with an array of 8 and 3 items keeps its array for a count of 5, as the two
        // further slots are inside it. With 6 items and a count of 5 it gets a new array;
        // otherwise the sixth object would remain in the spare room, kept alive but outside the
        // list. A plain array cannot change its length and has to match exactly.
        keep = array && length >= count && size >= 0 && size_t(size) <= count;
    }
    else
        keep = array && length == count;
    if (!keep)
    {
        array = NewFieldArray(r.elementClass, count);
        // Returns before the list's count is touched, so a list whose new array could not be made
        // stays as it was.
        if (!array)
            return nullptr;
        SetFieldObject(r.holder, r.arrayField, reinterpret_cast<ScriptingObjectPtr>(array));
    }
    if (r.list)
    {
        int32_t size = int32_t(count);
        mono_field_set_value(r.list, r.sizeField, &size);
    }
    return array;
}

// TransferNestedScriptArrayTypeTree, Read, Write and Remap in one template.
template <typename TransferFunction>
void TransferNestedArray(const ScriptTransferContext& ctx, const ResolvedArrayField& r, const char* name, TransferFunction& transfer)
{
    ScriptTransferContext element;
    // The plan is fetched once for all elements. It belongs to the declared element class, so what
    // an object of a derived class adds is not stored.
    element.plan = GetClassPlan(r.elementClass, *ctx.commonClasses);
    element.commonClasses = ctx.commonClasses;
    // An array counts as one level, as a nested field does, so an array of the containing class
    // ends at the same limit.
    element.depth = ctx.depth + 1;
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        int32_t size = 0;
        transfer.BeginTransfer(name, mono_class_get_name(r.elementClass), nullptr, kFieldMetaFlags);
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // The instance is still null here: a type tree describes one element, whatever the array
        // holds.
        WalkScriptObject(element, transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsRead<TransferFunction>)
    {
        // The stored size of an element depends on its class and is not known here, so the count
        // is checked against the bytes left alone.
        const int32_t count = ReadCheckedCount(transfer, 0);
        ScriptingArrayPtr array = r.holder ? ResizeNestedScriptArray(r, size_t(count)) : nullptr;
        // An element with nothing to read into (the list, the array or the element could not be
        // made) still has its stored form read, so the fields after the array stay in place.
        for (int32_t i = 0; i < count; ++i)
        {
            element.instance = array ? GetOrCreateArrayElement(array, size_t(i), r.elementClass) : nullptr;
            WalkScriptObject(element, transfer);
        }
    }
    else
    {
        ScriptingArrayPtr array = GetArray(r);
        const size_t count = StoredCount(r, array);
        if constexpr (kIsWrite<TransferFunction>)
        {
            int32_t stored = int32_t(count);
            transfer.TransferBasicData(stored);
        }
        else
            transfer.PushMetaFlag(kFieldMetaFlags);
        // A remap leaves null elements out, for it has no stream to keep in step. A write must put
        // out exactly the number of elements it has announced.
        for (size_t i = 0; i < count; ++i)
        {
            if constexpr (kIsRemap<TransferFunction>)
                element.instance = ScriptingArrayGetObjectElement(array, i);
            else
                element.instance = GetOrCreateArrayElement(array, i, r.elementClass);
            // A write of an element that could not be made writes its default form in its place.
            if (element.instance || kIsWrite<TransferFunction>)
                WalkScriptObject(element, transfer);
        }
        if constexpr (kIsRemap<TransferFunction>)
            transfer.PopMetaFlag();
    }
}

// TransferScriptArrayTypeTree, TransferScriptArrayRead, TransferScriptArrayWrite and
// TransferScriptArrayRemap in one template.
template <typename TransferFunction>
void TransferScriptArray(const ScriptTransferContext& ctx, const PlannedField& planned, TransferFunction& transfer)
{
    // Returning before the field is resolved means that no list is created for a field that is
    // left out.
    const ElementKind kind = planned.elementKind;
    // A container at depth 8 leaves out an array of nested objects.
    if (kind == ElementKind::Nested && ctx.depth > kMaxNestingDepth)
        return;
    const char* name = planned.name;
    ResolvedArrayField r;
    // A remap asks for no new list, since constructing one would run managed code for a field
    // without references.
    ResolveScriptArrayField(ctx, planned, !kIsRemap<TransferFunction>, r);
    switch (kind)
    {
    case ElementKind::None: break;
    // Byte and bool arrays ask for alignment after the elements, as their length in bytes may be
    // odd; the records below are made of four-byte units or smaller parts that fill one.
    case ElementKind::Byte: TransferValueArray<uint8_t>(r, name, kFieldMetaFlags, true, false, transfer); break;
    case ElementKind::Bool: TransferValueArray<uint8_t>(r, name, kBoolFieldMetaFlags, true, true, transfer); break;
    case ElementKind::Int: TransferValueArray<int32_t>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Float: TransferValueArray<float>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Vector2: TransferValueArray<Vector2f>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Vector3: TransferValueArray<Vector3f>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Vector4: TransferValueArray<Vector4f>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Quaternion: TransferValueArray<Quaternionf>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Matrix4x4: TransferValueArray<Matrix4x4f>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Color: TransferValueArray<ColorRGBAf>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Color32: TransferValueArray<ColorRGBA32>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::Rect: TransferValueArray<Rectf>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::LayerMask: TransferValueArray<BitField>(r, name, kFieldMetaFlags, false, false, transfer); break;
    case ElementKind::String: TransferStringArray(r, name, transfer); break;
    case ElementKind::RectOffset: TransferRecordArray<RectOffset>(r, name, transfer); break;
    case ElementKind::GUIStyle: TransferRecordArray<GUIStyle>(r, name, transfer); break;
    case ElementKind::EngineReference: TransferReferenceArray(r, name, transfer); break;
    case ElementKind::Nested: TransferNestedArray(ctx, r, name, transfer); break;
    }
    // A new list goes into the field last, when its array and count are in place.
    if (r.listCreated && ctx.instance)
        SetFieldObject(ctx.instance, planned.field, r.list);
}
} // namespace

void SetScriptFieldAllocationsFailForTests(bool fail) { g_AllocationsFail.store(fail, std::memory_order_relaxed); }

// Has to run when the assemblies are loaded again, as the plans hold class and field handles of
// the old ones. It destroys the plans, so no transfer may be under way: a walk keeps bare pointers
// to them.
void ClearScriptFieldPlans()
{
    Mutex::AutoLock lock(g_PlansMutex);
    // Raised under the lock and before the clearing. A thread that sees the new number goes to
    // FindOrBuildClassPlan, waits for the lock and then finds the map empty.
    g_PlanGeneration.fetch_add(1, std::memory_order_acq_rel);
    g_Plans.clear();
    Mutex::AutoLock listLock(g_ListMembersMutex);
    g_ListMembers.clear();
}

// Looks for the class-wide attribute that has private fields stored. The answer is false while the
// common classes are not available or the attribute class was not found.
bool HasSerializePrivateVariables(ScriptingClassPtr klass)
{
    const CommonScriptingClasses* common = GetCommonClassesOrNull();
    if (!klass || !common || !common->serializePrivateVariables)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    if (!attributes)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, common->serializePrivateVariables);
    // The attribute record belongs to the caller and has to be freed once the answer is taken; a
    // null record, for a class without attributes, has returned above.
    mono_custom_attrs_free(attributes);
    return has;
}

// Asks about one field; klass must be the class that declares it, which is how FieldQualifies
// calls it.
bool HasSerializeField(ScriptingClassPtr klass, MonoClassField* field)
{
    const CommonScriptingClasses* common = GetCommonClassesOrNull();
    if (!klass || !field || !common || !common->serializeField)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field);
    if (!attributes)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, common->serializeField);
    mono_custom_attrs_free(attributes);
    return has;
}

// Whether objects of the class may be stored inside a script object. It must be marked
// Serializable, be neither abstract nor an interface, since an instance has to be constructed on a
// read, and come from an assembly that the Mono manager lists.
bool IsSerializableScriptClass(ScriptingClassPtr klass)
{
    if (!klass)
        return false;
    const uint32_t flags = mono_class_get_flags(klass);
    if (!(flags & kTypeSerializable) || (flags & (kTypeAbstract | kTypeInterface)))
        return false;
    const int code = mono_type_get_type(mono_class_get_type(klass));
    // A type parameter such as T stands for no class of its own and cannot be constructed.
    if (code == MONO_TYPE_VAR || code == MONO_TYPE_MVAR)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    // Core library classes are refused although many of them are marked Serializable.
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager && manager->GetAssemblyIndexForImage(image) != -1;
}

// Turns a stored instance ID into the managed object for it. The caller must say which thread it
// is on; ID 0 is the null reference and is not looked up.
ScriptingObjectPtr ScriptReferenceToObject(int instanceID, bool onLoadingThread)
{
    if (instanceID == 0)
        return nullptr;
    if (onLoadingThread)
        return GetOrCreateScriptingWrapper(ResolveInstanceIDThreadSafe(instanceID));
    return GetScriptingWrapperForInstanceID(instanceID);
}

// This function and the three after it give the template walk a fixed signature for each kind of
// transfer, so callers need none of the templates above.
void TransferScriptFieldsTypeTree(TypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    TransferScriptFields(transfer, instance, klass);
}

void TransferScriptFieldsRead(BinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    TransferScriptFields(transfer, instance, klass);
}

void TransferScriptFieldsWrite(BinaryWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    TransferScriptFields(transfer, instance, klass);
}

// Depending on the transfer this either visits the references or also stores the remapped ones;
// StoresIntoFields makes that choice.
void TransferScriptFieldsRemap(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    TransferScriptFields(transfer, instance, klass);
}
