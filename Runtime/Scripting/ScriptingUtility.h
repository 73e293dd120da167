// The rules internal-call bodies share and the thin layer over the runtime that the
// scripting host calls instead of the runtime directly: wrapper fields, strings, arrays,
// GC handles, raising managed exceptions, method and class queries, the default
// constructor and the text of an exception.
//
// Raising from an internal call: the Raise* functions set the exception as the thread's
// pending exception (the runtime throws it once the internal call returns; this runtime's
// mono_raise_exception would unwind the C++ frames of the body without their destructors,
// so it is never called) and then leave
// the body by throwing ScriptingPendingException, a C++ exception that the generated
// boundary around every internal call catches. C++ destructors of the body run; managed
// frames are never unwound by C++ and C++ frames never by the runtime. Call them only from
// inside an internal call.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

class ScriptingMethodRegistry;
class ScriptingTypeRegistry;

// --- Engine-object wrappers ------------------------------------------------------------
// The first two instance fields of QuarnEngine.Object: the instance id (int) and the
// cached native pointer (IntPtr). Their offsets are read from the class when the engine
// module is loaded; until then they are those of a 64-bit object header (16 bytes).
void SetScriptingWrapperLayout(ScriptingClassPtr objectClass);
void ScriptingWrapperSetInstanceID(ScriptingObjectPtr wrapper, int instanceID);
void ScriptingWrapperSetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject);

// The two reads are inline: every per-frame call and every internal call on an engine object
// makes one.
namespace ScriptingWrapperLayout
{
extern std::atomic<size_t> instanceIDOffset;
extern std::atomic<size_t> cachedPtrOffset;
} // namespace ScriptingWrapperLayout

inline int ScriptingWrapperGetInstanceID(ScriptingObjectPtr wrapper)
{
    if (!wrapper)
        return 0;
    int id;
    std::memcpy(&id, reinterpret_cast<const char*>(wrapper) + ScriptingWrapperLayout::instanceIDOffset.load(std::memory_order_relaxed),
                sizeof(id));
    return id;
}

inline void* ScriptingWrapperGetCachedPtr(ScriptingObjectPtr wrapper)
{
    if (!wrapper)
        return nullptr;
    void* p;
    std::memcpy(&p, reinterpret_cast<const char*>(wrapper) + ScriptingWrapperLayout::cachedPtrOffset.load(std::memory_order_relaxed),
                sizeof(p));
    return p;
}

// Class test of a cached native pointer. A wrapper's cached pointer may name an object of
// another class than the one a binding expects; the object model installs this hook, which
// answers whether the native object derives from the engine class `classID`. Without it
// (before the object model exists) cached pointers are not tested.
using ScriptingNativeClassTest = bool (*)(void* nativeObject, int classID);
void SetScriptingNativeClassTest(ScriptingNativeClassTest test);
// The cached pointer when it is set and passes the class test; null otherwise.
void* ScriptingWrapperGetCheckedCachedPtr(ScriptingObjectPtr wrapper, int classID);

// --- Objects ---------------------------------------------------------------------------
// Native-record holders (RectOffset, TouchScreenKeyboard and the like) keep the address of
// their engine record in their first instance field; null for a null holder.
void* ScriptingNativeRecordGet(ScriptingObjectPtr holder);
void ScriptingNativeRecordSet(ScriptingObjectPtr holder, void* record);

// A new, unconstructed object of the class; null for a null class, so it is also what the
// scripting manager's ScriptingObjectNewOrNull answers.
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
constexpr ScriptingObjectPtr ScriptingNullObject = nullptr;
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
// True only for a non-null boxed System.Boolean whose value is true.
bool ScriptingObjectIsBoxedTrue(ScriptingObjectPtr object);

// --- Strings ---------------------------------------------------------------------------
constexpr int kScriptingFastStringLength = 256;
std::string ScriptingStringToCpp(ScriptingStringPtr s); // empty for null
inline std::string ScriptingStringToStdString(ScriptingStringPtr s) { return ScriptingStringToCpp(s); }
// The length in UTF-16 units; 0 for null.
int ScriptingStringLength(ScriptingStringPtr s);
ScriptingStringPtr CStringToScriptingString(const char* utf8); // never null
inline ScriptingStringPtr StdStringToScriptingString(const std::string& s) { return CStringToScriptingString(s.c_str()); }
ScriptingStringPtr UTF16ToScriptingString(const ScriptingChar* utf16); // NUL-terminated; never null
ScriptingStringPtr ScriptingStringWithLength(const char* utf8, size_t byteCount); // never null
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF): the runtime converts malformed text instead of refusing it.
bool IsValidUTF8(const char* text, size_t length);
bool IsUTF16ASCII(const ScriptingChar* units, size_t count);
// Copies each unit as one byte; false at the first unit of 128 or more.
bool CopyUTF16ToASCII(char* destination, const ScriptingChar* units, size_t count);

// --- Arrays ----------------------------------------------------------------------------
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t count);
size_t ScriptingArrayLength(ScriptingArrayPtr array); // 0 for null
size_t ScriptingArrayLengthUnchecked(ScriptingArrayPtr array);
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize); // no bounds check
void* ScriptingArrayElementAddress4(ScriptingArrayPtr array, size_t index);
uint32_t ScriptingArrayGetElement4(ScriptingArrayPtr array, size_t index);
void ScriptingArraySetElement4(ScriptingArrayPtr array, size_t index, uint32_t value);
// Stores a reference with the collector's write barrier.
void ScriptingArraySetObjectElement(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value);
ScriptingObjectPtr ScriptingArrayGetObjectElement(ScriptingArrayPtr array, size_t index);

// --- GC handles --------------------------------------------------------------------------
uint32_t ScriptingGCHandleNew(ScriptingObjectPtr object); // pinned
void ScriptingGCHandleFree(uint32_t handle);
ScriptingObjectPtr ScriptingGCHandleGetTarget(uint32_t handle);

// --- Raising managed exceptions (internal calls only; see the top of this file) ------------
struct ScriptingPendingException
{
};
constexpr size_t kScriptingExceptionMessageSize = 5120; // longer messages are cut

[[noreturn]] void RaiseManagedException(const char* namespaze, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseNullExceptionFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseQuarnException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.NullReferenceException with the empty message; the argument is the wrapper that
// failed to resolve and does not change the message.
[[noreturn]] void RaiseNullException(ScriptingObjectPtr failedWrapper);
template <typename T>
T* RaiseNullExceptionIfNull(T* pointer)
{
    if (!pointer)
        RaiseNullExceptionFormat("(null)");
    return pointer;
}
// Makes the exception pending and leaves the body (the boundary's part of every raise).
[[noreturn]] void RaisePendingException(ScriptingExceptionPtr exception);
// The message a raise builds: vsnprintf into kScriptingExceptionMessageSize bytes.
std::string FormatScriptingExceptionMessage(const char* format, va_list args);

// --- Methods and classes -------------------------------------------------------------------
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int ScriptingMethodGetParamCount(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetReturnClass(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetFirstParamClass(ScriptingMethodPtr method, ScriptingTypeRegistry& types);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base); // interfaces included
// Appends the registry's record of every method the class itself declares, in the
// runtime's order.
void ScriptingClassGetMethods(ScriptingClassPtr klass, ScriptingMethodRegistry& registry, std::vector<ScriptingMethodPtr>& out);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method,
                                                   ScriptingMethodRegistry& registry);
ScriptingSystemTypeObjectPtr ScriptingClassToSystemType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr type, ScriptingTypeRegistry& types);
ScriptingClassPtr ScriptingTypeGetClass(MonoType* type);
// For a generic instance (type code 0x15) of the core library's List`1: its backing array
// field (the second field the runtime enumerates); otherwise null.
MonoClassField* GetListElementArrayField(int typeCode, MonoType* type);
ScriptingClassPtr GetEngineScriptingClass(const char* name, bool optional = false);
std::string FormatUnsupportedEnumTypeMessage(MonoType* fieldType, MonoType* classType, const char* fieldName);

// --- Threads ------------------------------------------------------------------------------
// Whether the calling thread is attached to the runtime (it has a current domain).
bool IsCurrentThreadAttachedToScripting();
// Logs "Thread is not attached to scripting runtime" (mode 0x40001).
void LogThreadNotAttachedToScripting();

// --- Constructors -------------------------------------------------------------------------
// Runs the parameterless constructor that the object's own class declares (inherited ones
// are not considered); the exception slot receives what it raised, null otherwise.
void ScriptingInvokeDefaultConstructor(ScriptingObjectPtr object, ScriptingObjectPtr* exception);
void ScriptingInvokeDefaultConstructorLogged(ScriptingObjectPtr object);

// --- Exception text -----------------------------------------------------------------------
struct ScriptingExceptionText
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = -1;
};
void ExtractScriptingExceptionText(ScriptingObjectPtr exception, ScriptingExceptionText& out);
// The source position of a processed stack trace: the file and line of the first
// "(at FILE:LINE" marker, or of the first later one whose file is relative when the first
// names an absolute file outside `currentDirectory`. False without a marker.
bool FindScriptingSourcePosition(const std::string& processedStackTrace, const std::string& currentDirectory,
                                 std::string& file, int& line);

// The folder relative paths are taken from (the core's current directory): the data folder,
// which the player start-up sets. Stack-trace positions and the managed project folder are
// compared against it.
void SetScriptingCurrentDirectory(const std::string& folder);
const std::string& GetScriptingCurrentDirectory();
