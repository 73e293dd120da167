/*
 * Bridges engine code and Mono: it reads and writes native values inside managed objects, converts
 * strings and arrays, queries methods and classes, and turns native errors into managed
 * exceptions. Most functions are thin calls that keep nothing; the state held here is the
 * wrapper's two field offsets and the native class test, all atomic. The raising functions format
 * their text, set a pending exception and throw, so control does not come back to their caller.
 * Records and classes derived from runtime pointers go through the two registries, which own the
 * caching.
 */
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// While this is null, ScriptingWrapperGetCheckedCachedPtr accepts any non-null pointer without
// looking at the class ID.
std::atomic<ScriptingNativeClassTest> s_NativeClassTest{nullptr};

using ScriptingWrapperLayout::cachedPtrOffset;
using ScriptingWrapperLayout::instanceIDOffset;

// The offset counts from the start of the object, header included.
char* FieldAddress(ScriptingObjectPtr object, size_t offset) { return reinterpret_cast<char*>(object) + offset; }

const char* SafeText(const char* s) { return s ? s : ""; }

void LogError(const std::string& message, int mode = kLogModeError, int instanceID = 0)
{
    LogMessage(message.c_str(), 0, "", __LINE__, mode, instanceID, 0);
}

// Ends in RaisePendingException, whose throw is what keeps the noreturn promise. The message is
// already formatted, so a percent sign in it has no effect here.
[[noreturn]] void RaiseFromCorlib(const char* namespaze, const char* className, const std::string& message)
{
    RaisePendingException(mono_exception_from_name_msg(mono_get_corlib(), namespaze, className, message.c_str()));
}

// Formats the raise's message from its variable arguments.
#define QUARN_FORMAT_RAISE_MESSAGE(format, message) \
    va_list args;                                 \
    va_start(args, format);                       \
    const std::string message = FormatScriptingExceptionMessage(format, args); \
    va_end(args)
} // namespace

// --- Wrappers ------------------------------------------------------------------------------

// Offsets of the wrapper's instance id and cached pointer; a 64-bit object header is two
// pointers (vtable, synchronisation).
std::atomic<size_t> ScriptingWrapperLayout::instanceIDOffset{16};
// The id is a four-byte int at 16 to 19; the pointer needs eight-byte alignment, so it starts at
// 24 and not at 20.
std::atomic<size_t> ScriptingWrapperLayout::cachedPtrOffset{24};

// Learns the real offsets from the class: its first instance field is taken as the id, the second
// as the cached pointer. With a null class or fewer than two such fields, the offsets stay as they
// were.
void SetScriptingWrapperLayout(ScriptingClassPtr objectClass)
{
    if (!objectClass)
        return;
    MonoClassField* instanceFields[2] = {};
    int found = 0;
    void* iter = nullptr;
    while (MonoClassField* field = mono_class_get_fields(objectClass, &iter))
    {
        // Static fields have no place inside the object; counting one would shift both offsets to
        // the wrong fields.
        if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
            continue;
        instanceFields[found++] = field;
        if (found == 2)
            break;
    }
    if (found < 2)
    {
        LogError("QuarnEngine.Object does not declare the instance id and the cached pointer as its first fields");
        return;
    }
    // For a field of a reference class Mono's offset includes the object header, so it can be
    // added directly to the object pointer.
    instanceIDOffset = mono_field_get_offset(instanceFields[0]);
    cachedPtrOffset = mono_field_get_offset(instanceFields[1]);
}

void ScriptingWrapperSetInstanceID(ScriptingObjectPtr wrapper, int instanceID)
{
    // The relaxed load is enough because only the offset's own value is needed, and it orders no
    // other memory. The wrapper must not be null.
    std::memcpy(FieldAddress(wrapper, instanceIDOffset.load(std::memory_order_relaxed)), &instanceID, sizeof(instanceID));
}

// The value is a native address, not a managed reference, so it is written without a GC write
// barrier.
void ScriptingWrapperSetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject)
{
    std::memcpy(FieldAddress(wrapper, cachedPtrOffset.load(std::memory_order_relaxed)), &nativeObject, sizeof(nativeObject));
}

void SetScriptingNativeClassTest(ScriptingNativeClassTest test) { s_NativeClassTest = test; }

// Gives the cached pointer only if the installed test accepts it for classID. Null means either
// that the wrapper holds no pointer or that the object is of another class.
void* ScriptingWrapperGetCheckedCachedPtr(ScriptingObjectPtr wrapper, int classID)
{
    void* p = ScriptingWrapperGetCachedPtr(wrapper);
    if (!p)
        return nullptr;
    // Loaded once into a local, so the null check and the call use the same function even if
    // another thread replaces it in between.
    ScriptingNativeClassTest test = s_NativeClassTest.load();
    if (test && !test(p, classID))
        return nullptr;
    return p;
}

// --- Objects -------------------------------------------------------------------------------

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return klass ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) { return object ? mono_object_get_class(object) : nullptr; }

namespace
{
// Offset of the first instance field of the class or its nearest base that has one; -1 when
// none has.
int FirstInstanceFieldOffsetOf(ScriptingClassPtr klass)
{
    // mono_class_get_fields lists only what a class itself declares, hence the walk. If both a
    // class and its base have instance fields, the class's own first field wins; an empty subclass
    // falls through to its base.
    for (ScriptingClassPtr k = klass; k; k = mono_class_get_parent(k))
    {
        void* iter = nullptr;
        while (MonoClassField* field = mono_class_get_fields(k, &iter))
        {
            if (!(mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC))
                return int(mono_field_get_offset(field));
        }
    }
    return -1;
}
} // namespace

// Reads the native pointer kept in the holder's first instance field, found the same way as in
// ScriptingNativeRecordSet, so the two agree on the place. A null holder, or one without instance
// fields, gives null.
void* ScriptingNativeRecordGet(ScriptingObjectPtr holder)
{
    const int offset = holder ? FirstInstanceFieldOffsetOf(mono_object_get_class(holder)) : -1;
    void* record = nullptr;
    if (offset >= 0)
        std::memcpy(&record, reinterpret_cast<const char*>(holder) + offset, sizeof(record));
    return record;
}

// Does nothing for a null holder or one without instance fields, and reports neither case to the
// caller.
void ScriptingNativeRecordSet(ScriptingObjectPtr holder, void* record)
{
    const int offset = holder ? FirstInstanceFieldOffsetOf(mono_object_get_class(holder)) : -1;
    if (offset >= 0)
        std::memcpy(reinterpret_cast<char*>(holder) + offset, &record, sizeof(record));
}

bool ScriptingObjectIsBoxedTrue(ScriptingObjectPtr object)
{
    // The exact class is checked before unboxing, since mono_object_unbox only gives the address
    // of the value: a boxed int would otherwise have its first byte read as a bool.
    if (!object || mono_object_get_class(object) != mono_get_boolean_class())
        return false;
    return *static_cast<MonoBoolean*>(mono_object_unbox(object)) != 0;
}

// --- Strings -------------------------------------------------------------------------------

bool IsUTF16ASCII(const ScriptingChar* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

// Checks and copies in one pass, so on false the destination already holds the units before the
// first non-ASCII one. It needs room for count characters and gets no terminator.
bool CopyUTF16ToASCII(char* destination, const ScriptingChar* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        destination[i] = static_cast<char>(units[i]);
    }
    return true;
}

int ScriptingStringLength(ScriptingStringPtr s) { return s ? mono_string_length(s) : 0; }

// Short ASCII text is copied through a stack buffer, which avoids the runtime's allocation; longer
// or non-ASCII text is converted by Mono. A null string gives an empty one.
std::string ScriptingStringToCpp(ScriptingStringPtr s)
{
    if (!s)
        return std::string();
    const int length = ScriptingStringLength(s);
    const ScriptingChar* units = mono_string_chars(s);
    // A length equal to the buffer size still fits, because the std::string is built from an
    // explicit length and no terminator is stored.
    if (length <= kScriptingFastStringLength)
    {
        char buffer[kScriptingFastStringLength];
        if (CopyUTF16ToASCII(buffer, units, static_cast<size_t>(length)))
            return std::string(buffer, static_cast<size_t>(length));
    }
    char* utf8 = mono_string_to_utf8(s);
    std::string text = utf8 ? utf8 : "";
    // The runtime allocated this buffer, so it goes back through mono_free, after the text has
    // been copied out.
    mono_free(utf8);
    return text;
}

namespace
{
ScriptingStringPtr EmptyScriptingString() { return mono_string_new_wrapper(""); }
} // namespace

// Strict check: one lead byte picks the sequence length, the continuation bytes build the code
// point, and the result is tested against its allowed range. Zero length is valid.
bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char c = s[i];
        size_t extra;
        uint32_t cp;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
        // leads above 0xF4 lie beyond U+10FFFF, so all of these fall through to false.
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, cp = c & 0x07;
        else
            return false;
        // The last byte of the sequence is at i + extra and must lie inside the text. With length
        // 3, i 1 and extra 2 it would be index 3, so the sequence is cut off and refused.
        if (i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 decodes to 0), values past U+10FFFF and surrogates (ED
        // A0 80 decodes to 0xD800). Two-byte sequences need no test here, because the smallest
        // lead, 0xC2, already gives at least 0x80.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

ScriptingStringPtr CStringToScriptingString(const char* utf8)
{
    // mono_string_new_wrapper(NULL) crashes on this runtime and it converts invalid UTF-8
    // instead of refusing it, so both are answered here.
    ScriptingStringPtr s = utf8 && IsValidUTF8(utf8, std::strlen(utf8)) ? mono_string_new_wrapper(utf8) : nullptr;
    // Callers get an empty managed string in place of null input, invalid UTF-8 or a failed
    // conversion, so they cannot tell these cases from real empty text.
    return s ? s : EmptyScriptingString();
}

// The input must end in a zero unit, as Mono finds the length by searching for it. The const_cast
// only satisfies Mono's signature.
ScriptingStringPtr UTF16ToScriptingString(const ScriptingChar* utf16)
{
    ScriptingStringPtr s = utf16 ? mono_string_from_utf16(const_cast<ScriptingChar*>(utf16)) : nullptr;
    return s ? s : EmptyScriptingString();
}

// Takes exactly byteCount bytes and needs no terminator. A count that cuts a character gives the
// empty string, not a shortened one: C3 A9 with a count of 1 fails the UTF-8 check.
ScriptingStringPtr ScriptingStringWithLength(const char* utf8, size_t byteCount)
{
    ScriptingStringPtr s = utf8 && IsValidUTF8(utf8, byteCount)
                               ? mono_string_new_len(mono_domain_get(), utf8, static_cast<unsigned>(byteCount))
                               : nullptr;
    return s ? s : EmptyScriptingString();
}

// --- Arrays --------------------------------------------------------------------------------

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t count)
{
    return mono_array_new(mono_domain_get(), elementClass, count);
}

size_t ScriptingArrayLength(ScriptingArrayPtr array) { return array ? mono_array_length(array) : 0; }
// Unlike ScriptingArrayLength, this requires a non-null array.
size_t ScriptingArrayLengthUnchecked(ScriptingArrayPtr array) { return mono_array_length(array); }

// Makes no bounds check: the index must be below the array's length, and elementSize must be the
// real size of an element, or the address lands elsewhere.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return mono_array_addr_with_size(array, static_cast<int>(elementSize), index);
}

void* ScriptingArrayElementAddress4(ScriptingArrayPtr array, size_t index) { return ScriptingArrayElementAddress(array, index, 4); }

// Moves the four bytes as they are, so the element may be any four-byte value, such as a float,
// and keeps its bits.
uint32_t ScriptingArrayGetElement4(ScriptingArrayPtr array, size_t index)
{
    uint32_t v;
    std::memcpy(&v, ScriptingArrayElementAddress4(array, index), 4);
    return v;
}

void ScriptingArraySetElement4(ScriptingArrayPtr array, size_t index, uint32_t value)
{
    std::memcpy(ScriptingArrayElementAddress4(array, index), &value, 4);
}

// Stores through the write barrier, because a generational collector must learn that an old array
// now refers to a younger object; a plain store could let that object be collected while in use.
void ScriptingArraySetObjectElement(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value)
{
    mono_gc_wbarrier_set_arrayref(array, ScriptingArrayElementAddress(array, index, sizeof(void*)), value);
}

ScriptingObjectPtr ScriptingArrayGetObjectElement(ScriptingArrayPtr array, size_t index)
{
    return *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

// --- GC handles ----------------------------------------------------------------------------

uint32_t ScriptingGCHandleNew(ScriptingObjectPtr object) { return mono_gchandle_new(object, 1); }
// A handle from ScriptingGCHandleNew is pinned (the 1 passed there), so its object stays alive and
// in place until the handle is freed here. Each handle must be freed, or the object is kept for
// good.
void ScriptingGCHandleFree(uint32_t handle) { mono_gchandle_free(handle); }
ScriptingObjectPtr ScriptingGCHandleGetTarget(uint32_t handle) { return mono_gchandle_get_target(handle); }

// --- Raising -------------------------------------------------------------------------------

std::string FormatScriptingExceptionMessage(const char* format, va_list args)
{
    char buffer[kScriptingExceptionMessageSize];
    const int n = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
    // A negative result is a formatting error, and the buffer's content is then not used.
    if (n < 0)
        return std::string();
    // vsnprintf returns the length the full text would have had, not what it wrote. A longer
    // message is therefore clamped to the buffer size less one for the terminator.
    return std::string(buffer, std::min(static_cast<size_t>(n), sizeof(buffer) - 1));
}

// The pending exception must be set first, since the throw leaves the function. The 1 lets it
// replace an exception already pending; the throw then unwinds the native frames, running their
// destructors.
void RaisePendingException(ScriptingExceptionPtr exception)
{
    mono_runtime_set_pending_exception(exception, 1);
    throw ScriptingPendingException{};
}

void RaiseManagedException(const char* namespaze, const char* className, const char* format, ...)
{
    // The macro declares message and calls va_end before the raise. The raise throws, so a va_end
    // placed after it would not be reached.
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    RaiseFromCorlib(namespaze, className, message);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    RaiseFromCorlib("System", className, message);
}

void RaiseNullExceptionFormat(const char* format, ...)
{
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    RaiseFromCorlib("System", "NullReferenceException", message);
}

void RaiseOutOfRangeException(const char* format, ...)
{
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    RaiseFromCorlib("System", "IndexOutOfRangeException", message);
}

void RaiseArgumentException(const char* format, ...)
{
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    RaiseFromCorlib("System", "ArgumentException", message);
}

void RaiseSecurityException(const char* format, ...)
{
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    RaiseFromCorlib("System.Security", "SecurityException", message);
}

void RaiseQuarnException(const char* format, ...)
{
    QUARN_FORMAT_RAISE_MESSAGE(format, message);
    MonoImage* engine = IsMonoManagerCreated() ? GetMonoManager().GetEngineImage() : nullptr;
    if (!engine)
        RaisePendingException(mono_exception_from_name_msg(mono_get_corlib(), "System", "Exception", message.c_str()));
    // Reached only with an engine image, because the raise above leaves by throwing.
    RaisePendingException(mono_exception_from_name_msg(engine, "QuarnEngine", "QuarnException", message.c_str()));
}

void RaiseNullException(ScriptingObjectPtr) { RaiseNullExceptionFormat("%s", ""); }

// --- Methods and classes -------------------------------------------------------------------

const char* ScriptingMethodGetName(ScriptingMethodPtr method) { return mono_method_get_name(method->monoMethod); }

// Counts declared parameters only, without the instance. An unreadable signature also gives 0, the
// same answer as for a method without parameters.
int ScriptingMethodGetParamCount(ScriptingMethodPtr method)
{
    MonoMethodSignature* sig = mono_method_signature(method->monoMethod);
    return sig ? static_cast<int>(mono_signature_get_param_count(sig)) : 0;
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method) { return method->isInstance; }

ScriptingClassPtr ScriptingMethodGetReturnClass(ScriptingMethodPtr method)
{
    MonoMethodSignature* sig = mono_method_signature(method->monoMethod);
    MonoType* ret = sig ? mono_signature_get_return_type(sig) : nullptr;
    return ret ? mono_class_from_mono_type(ret) : nullptr;
}

// One step of the parameter iterator gives the first parameter. The answer is null when there is
// no signature or no parameter.
ScriptingClassPtr ScriptingMethodGetFirstParamClass(ScriptingMethodPtr method, ScriptingTypeRegistry& types)
{
    MonoMethodSignature* sig = mono_method_signature(method->monoMethod);
    if (!sig)
        return nullptr;
    void* iter = nullptr;
    MonoType* first = mono_signature_get_params(sig, &iter);
    return first ? types.GetTypeFromNativeType(mono_class_from_mono_type(first)) : nullptr;
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    MonoCustomAttrInfo* info = mono_custom_attrs_from_method(method->monoMethod);
    if (!info)
        return false;
    // The result is taken before the attribute info is freed, which this function has to do
    // itself.
    const bool has = mono_custom_attrs_has_attr(info, attributeClass);
    mono_custom_attrs_free(info);
    return has;
}

const char* ScriptingClassGetName(ScriptingClassPtr klass) { return mono_class_get_name(klass); }
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass) { return mono_class_get_namespace(klass); }
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass) { return mono_class_get_parent(klass); }
bool ScriptingClassIsEnum(ScriptingClassPtr klass) { return mono_class_is_enum(klass); }

// The 1 makes Mono count interfaces too, so a class passes for an interface it implements. A class
// also counts as a subclass of itself.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass && base && mono_class_is_subclass_of(klass, base, 1);
}

// Appends records of the methods this class itself declares;
// ScriptingMethodRegistry::GetAllMethods does the walk over the bases. The registry supplies the
// records and keeps owning them.
void ScriptingClassGetMethods(ScriptingClassPtr klass, ScriptingMethodRegistry& registry, std::vector<ScriptingMethodPtr>& out)
{
    void* iter = nullptr;
    while (MonoMethod* m = mono_class_get_methods(klass, &iter))
        if (ScriptingMethodPtr record = registry.GetMethod(m))
            out.push_back(record);
}

// Finds the implementation that a virtual call on this object would run: for a base method
// overridden in the object's class, the override. The record comes from GetMethod, so its pointer
// can differ from one FindMethod gave for the same runtime method.
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method,
                                                   ScriptingMethodRegistry& registry)
{
    MonoMethod* target = mono_object_get_virtual_method(object, method->monoMethod);
    return target ? registry.GetMethod(target) : nullptr;
}

ScriptingSystemTypeObjectPtr ScriptingClassToSystemType(ScriptingClassPtr klass)
{
    return klass ? mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)) : nullptr;
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr type, ScriptingTypeRegistry& types)
{
    if (!type)
        return nullptr;
    // Goes through the registry's native-type cache, so the provider is asked once per class until
    // that cache is cleared.
    return types.GetTypeFromNativeType(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

ScriptingClassPtr ScriptingTypeGetClass(MonoType* type) { return type ? mono_type_get_class(type) : nullptr; }

MonoClassField* GetListElementArrayField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST || !type)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    // Comparing the image with corlib keeps out a script class that merely has the same name as
    // the system's generic list.
    if (!klass || mono_class_get_image(klass) != mono_get_corlib() || std::strcmp(mono_class_get_name(klass), "List`1") != 0)
        return nullptr;
    void* iter = nullptr;
    // This call only moves the iterator past the first field; the next one returns the second,
    // which is the result.
    mono_class_get_fields(klass, &iter);
    return mono_class_get_fields(klass, &iter);
}

// Null before the Mono manager is created, so callers must be ready for null even when optional is
// false.
ScriptingClassPtr GetEngineScriptingClass(const char* name, bool optional)
{
    return IsMonoManagerCreated() ? GetMonoManager().GetEngineClass(name, optional) : nullptr;
}

std::string FormatUnsupportedEnumTypeMessage(MonoType* fieldType, MonoType* classType, const char* fieldName)
{
    char* fieldTypeName = mono_type_get_name(fieldType);
    char* classTypeName = mono_type_get_name(classType);
    char buffer[1024];
    // The runtime's names are copied into the buffer before they are freed below. SafeText matters
    // because a null given to a string conversion is undefined, and text past 1023 characters is
    // cut.
    std::snprintf(buffer, sizeof(buffer), "Unsupported enum type '%s' used for field '%s' in class '%s'", SafeText(fieldTypeName),
                  SafeText(fieldName), SafeText(classTypeName));
    mono_free(fieldTypeName);
    mono_free(classTypeName);
    return buffer;
}

// --- Threads -------------------------------------------------------------------------------

bool IsCurrentThreadAttachedToScripting()
{
    // mono_thread_current aborts on a thread that is not attached; an attached thread always
    // has a current domain.
    return mono_domain_get() != nullptr;
}

void LogThreadNotAttachedToScripting() { LogError("Thread is not attached to scripting runtime", 0x40001); }

// --- Constructors --------------------------------------------------------------------------

void ScriptingInvokeDefaultConstructor(ScriptingObjectPtr object, ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    // Only the object's own class is searched, as constructors are not inherited. Without a
    // parameterless one nothing runs, and the exception stays null.
    MonoClass* klass = mono_object_get_class(object);
    void* iter = nullptr;
    while (MonoMethod* m = mono_class_get_methods(klass, &iter))
    {
        MonoMethodSignature* sig = mono_method_signature(m);
        if (!sig)
        {
            LogError(std::string("Error looking up signature for method ") + mono_class_get_name(klass) + "." + mono_method_get_name(m));
            // An unreadable signature costs only that method; the search goes on to the next.
            continue;
        }
        // A static constructor is named .cctor, so it does not match here.
        if (std::strcmp(mono_method_get_name(m), ".ctor") != 0 || mono_signature_get_param_count(sig) != 0)
            continue;
        if (!IsCurrentThreadAttachedToScripting())
        {
            LogThreadNotAttachedToScripting();
            return;
        }
        // A script exception comes back through the out parameter and is not thrown in native
        // code, so the caller has to look at it.
        mono_runtime_invoke(m, object, nullptr, exception);
        return;
    }
}

// For callers with no use for the exception: it is logged, and the object is left as far as its
// constructor got.
void ScriptingInvokeDefaultConstructorLogged(ScriptingObjectPtr object)
{
    if (!object)
        return;
    ScriptingObjectPtr exception = nullptr;
    ScriptingInvokeDefaultConstructor(object, &exception);
    if (exception)
        LogScriptingException(exception, 0, "");
}

// --- Exception text ------------------------------------------------------------------------

void SetScriptingCurrentDirectory(const std::string& folder) { SetCurrentDirectoryString(folder); }
const std::string& GetScriptingCurrentDirectory() { return GetCurrentDirectoryString(); }

namespace
{
// The decimal number at `digits`, read as atoi reads it (leading blanks, a sign, digits up to
// the first other character, 0 when there are none), except that a number beyond the int range
// gives its nearest end: atoi leaves that case undefined, and a trace is script-made text.
int ReadLineNumber(const char* digits)
{
    // Reading stops at the first non-digit, so text starting with "12)" gives 12. strtoll itself
    // stops at the long long range, so the int limits below also hold for longer digit runs:
    // 3000000000 becomes 2147483647.
    const long long value = std::strtoll(digits, nullptr, 10);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

// Reads the next "(at path:line" at or after from. "(at Assets/A.cs:12)" gives Assets/A.cs and 12,
// and from moves past the colon, so repeated calls go forward through the trace. On false, file,
// line and from are unchanged.
bool NextPositionMarker(const std::string& text, size_t& from, std::string& file, int& line)
{
    const size_t at = text.find("(at ", from);
    if (at == std::string::npos)
        return false;
    const size_t colon = text.find(':', at + 4);
    if (colon == std::string::npos)
        return false;
    file = text.substr(at + 4, colon - (at + 4));
    // Slashes are unified here because IsAbsolute and the folder comparison in
    // FindScriptingSourcePosition only know the forward one.
    std::replace(file.begin(), file.end(), '\\', '/');
    line = ReadLineNumber(text.c_str() + colon + 1);
    from = colon + 1;
    return true;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
} // namespace

// Picks the position to show for a trace. The first marker is kept if it is relative or inside the
// current directory; otherwise the first later relative one replaces it. "(at /lib/x.cs:5)"
// followed by "(at Assets/P.cs:12)" gives Assets/P.cs and 12. False means there was no marker at
// all.
bool FindScriptingSourcePosition(const std::string& text, const std::string& currentDirectory, std::string& file, int& line)
{
    size_t from = 0;
    if (!NextPositionMarker(text, from, file, line))
        return false;
    // An empty directory is ruled out first, because it would count as a prefix of every path.
    const bool insideCurrent = !currentDirectory.empty() && file.compare(0, currentDirectory.size(), currentDirectory) == 0;
    if (insideCurrent || !IsAbsolute(file))
        return true;
    // Later markers are read into separate variables, so the first position survives when none of
    // them is relative.
    std::string laterFile;
    int laterLine = 0;
    while (NextPositionMarker(text, from, laterFile, laterLine))
    {
        if (!IsAbsolute(laterFile))
        {
            file = laterFile;
            line = laterLine;
            break;
        }
    }
    return true;
}

// Runs a managed helper that splits the exception into message and stack trace, then derives the
// processed trace and source position from it. On each early return, out keeps what it held
// before, so callers should pass it initialised.
void ExtractScriptingExceptionText(ScriptingObjectPtr exception, ScriptingExceptionText& out)
{
    if (!IsMonoManagerCreated())
        return;
    ScriptingMethodPtr extract = GetMonoManager().GetCommonClasses().stackTraceUtilityExtractStringFromExceptionInternal;
    if (!extract || !exception)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return;
    }
    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    // Mono takes a reference argument as the object pointer itself, and a by-reference one as the
    // address of a variable, which the helper fills.
    void* args[] = {exception, &message, &stackTrace};
    MonoObject* second = nullptr;
    // The null instance means the helper is called as a static method.
    mono_runtime_invoke(extract->monoMethod, nullptr, args, &second);
    if (second)
    {
        LogError(std::string("Couldn't extract exception string from exception (another exception of class '") +
                 mono_class_get_name(mono_object_get_class(second)) + "' was thrown while processing the stack trace)");
        return;
    }
    out.message = ScriptingStringToCpp(message);
    out.processedStackTrace.clear();
    out.stackTrace.clear();
    out.errorNum = 0;
    out.file.clear();
    // The line stays -1, with an empty file, when there is no trace or no marker in it.
    out.line = -1;
    const std::string raw = ScriptingStringToCpp(stackTrace);
    if (!raw.empty())
    {
        out.stackTrace = raw;
        std::string processed;
        GetMonoManager().PostprocessStackTrace(raw.c_str(), processed);
        out.processedStackTrace = processed;
        // The position is looked up in the processed trace, not the raw one, so it matches the
        // text stored beside it.
        FindScriptingSourcePosition(processed, GetScriptingCurrentDirectory(), out.file, out.line);
    }
}
