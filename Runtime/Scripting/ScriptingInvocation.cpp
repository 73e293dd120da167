/*
 * Carries native calls into Mono methods and gathers what they raise. Invocation objects funnel
 * through InvokeWith, which clears the exception outputs, checks the thread and hands over to
 * ScriptingMethodInvoke; that picks a direct thunk or mono_runtime_invoke from a decision cached
 * in the shared method record. InvokeReturnsTrue has a thunk branch of its own that avoids boxing
 * the bool. The static calls find a MonoMethod by name and run it through InvokeScriptingMethod,
 * without a method record or an argument block. Exceptions that get logged pass through
 * LogScriptingException, which turns the managed object into text.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodFactory.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <string>

namespace
{
void LogInvocationError(const std::string& message, int instanceID = 0)
{
    LogMessage(message.c_str(), 0, "", __LINE__, kLogModeError, instanceID, 0);
}

using VoidThunk = void (*)(MonoObject*, MonoException**);
using ObjectThunk = MonoObject* (*)(MonoObject*, MonoException**);
using BoolThunk = MonoBoolean (*)(MonoObject*, MonoException**);

// Decides once per record whether it has fast code: an instance method of a reference type
// without parameters that returns nothing, a reference or a bool gets the runtime's
// unmanaged thunk, which the invocation calls directly instead of mono_runtime_invoke.
// The thunk dispatches virtually while mono_runtime_invoke calls exactly the method it is
// given, so methods that can be overridden (virtual and not final) keep the general path
// and both paths run the same code.
uint8_t ResolveFastCall(ScriptingMethod& method)
{
    // Acquire pairs with the release store at the end: a thread that reads a resolved kind also
    // sees the thunk stored before it. There is no lock, so threads that meet an unresolved record
    // together each work out the kind and store it.
    uint8_t kind = method.fastKind.load(std::memory_order_acquire);
    if (kind != kFastCallUnresolved)
        return kind;
    kind = kFastCallNone;
    MonoMethodSignature* sig = mono_method_signature(method.monoMethod);
    const uint32_t flags = mono_method_get_flags(method.monoMethod, nullptr);
    // A C# method that implements an interface without being declared virtual is emitted as
    // virtual and final, so it counts as not overridable and can still get a thunk.
    const bool overridable = (flags & MONO_METHOD_ATTR_VIRTUAL) && !(flags & MONO_METHOD_ATTR_FINAL);
    if (method.isInstance && sig && mono_signature_get_param_count(sig) == 0 && !overridable &&
        !(flags & MONO_METHOD_ATTR_ABSTRACT) && !mono_class_is_valuetype(mono_method_get_class(method.monoMethod)))
    {
        MonoType* ret = mono_signature_get_return_type(sig);
        const int code = ret ? mono_type_get_type(ret) : MONO_TYPE_VOID;
        // Other return types match no branch and stay kFastCallNone. An int, for example, would
        // come back from a thunk unboxed, while ScriptingMethodInvoke has to return an object.
        if (code == MONO_TYPE_VOID)
            kind = kFastCallVoid;
        else if (code == MONO_TYPE_BOOLEAN)
            kind = kFastCallBool;
        else if (mono_type_is_reference(ret))
            kind = kFastCallObject;
        if (kind != kFastCallNone)
        {
            void* thunk = mono_method_get_unmanaged_thunk(method.monoMethod);
            if (thunk)
                method.fastCode.store(thunk, std::memory_order_relaxed);
            else
                kind = kFastCallNone;
        }
    }
    // Stored after fastCode, because readers take a resolved kind as proof that the thunk is
    // there. A failed thunk request is recorded too, as kFastCallNone, so it is not repeated.
    method.fastKind.store(kind, std::memory_order_release);
    return kind;
}
} // namespace

// --- Argument block ------------------------------------------------------------------------

void ScriptingArguments::Clear()
{
    for (int i = 0; i < kMaxArgs; ++i)
    {
        values[i].i = 0;
        arguments[i] = nullptr;
        kinds[i] = 0;
    }
    count = 0;
}

// Tests for a free slot without taking one; the adders raise count themselves. With count at 9 the
// last slot, index 9, is still granted; at 10 the addition is refused.
bool ScriptingArguments::Reserve()
{
    if (count < kMaxArgs)
        return true;
    LogInvocationError("Too many arguments for a scripting invocation (at most 10); the argument is dropped");
    return false;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (!Reserve())
        return;
    values[count].i = value ? 1 : 0;
    // mono_runtime_invoke takes a value-type argument as a pointer to its storage. The pointer
    // leads into this block, so the block has to stay alive and at the same address until the call
    // is made.
    arguments[count] = &values[count];
    kinds[count++] = kBoolean;
}

void ScriptingArguments::AddInt(int value)
{
    if (!Reserve())
        return;
    values[count].i = value;
    arguments[count] = &values[count];
    kinds[count++] = kInt;
}

void ScriptingArguments::AddFloat(float value)
{
    if (!Reserve())
        return;
    values[count].f = value;
    arguments[count] = &values[count];
    kinds[count++] = kFloat;
}

// Returns the count after the addition, so the first string in an empty block answers 1. A full
// block answers 10 unchanged and creates no managed string.
int ScriptingArguments::AddString(const char* utf8)
{
    if (!Reserve())
        return count;
    arguments[count] = CStringToScriptingString(utf8);
    kinds[count++] = kString;
    return count;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr value)
{
    if (!Reserve())
        return;
    arguments[count] = value;
    kinds[count++] = kObject;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr value)
{
    if (!Reserve())
        return;
    arguments[count] = value;
    kinds[count++] = kArray;
}

void ScriptingArguments::AdjustArgumentCount(ScriptingMethodPtr method)
{
    // Trims and never pads: three arguments for a one-parameter method become one, while one
    // argument for a three-parameter method stays one and then fails CheckAgainstMethod.
    if (method)
        count = std::min(count, ScriptingMethodGetParamCount(method));
}

bool ScriptingArguments::CheckAgainstMethod(ScriptingMethodPtr method) const
{
    MonoMethodSignature* sig = mono_method_signature(method->monoMethod);
    if (!sig || static_cast<int>(mono_signature_get_param_count(sig)) != count)
        return false;
    void* iter = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Fetched before the skip below, because the iterator has to advance with i; otherwise a
        // later object would be compared with an earlier parameter's type.
        MonoType* param = mono_signature_get_params(sig, &iter);
        if (kinds[i] != kObject || !arguments[i])
            continue;
        MonoClass* expected = mono_class_from_mono_type(param);
        MonoClass* actual = mono_object_get_class(static_cast<MonoObject*>(arguments[i]));
        // The final 0 leaves interfaces out of the test, so an object passed for an interface
        // parameter fails here even if its class implements that interface.
        if (actual != expected && !mono_class_is_subclass_of(actual, expected, 0))
            return false;
    }
    return true;
}

// --- Invocation ----------------------------------------------------------------------------

ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingArguments& arguments,
                                         ScriptingObjectPtr* exception)
{
    if (object && arguments.count == 0)
    {
        const uint8_t kind = ResolveFastCall(*method);
        // A kFastCallBool method falls through: its thunk returns a raw MonoBoolean, whereas
        // mono_runtime_invoke returns the boxed object this function has to hand back.
        if (kind == kFastCallVoid || kind == kFastCallObject)
        {
            void* code = method->fastCode.load(std::memory_order_relaxed);
            MonoException* raised = nullptr;
            MonoObject* result = nullptr;
            if (kind == kFastCallVoid)
                reinterpret_cast<VoidThunk>(code)(object, &raised);
            else
                result = reinterpret_cast<ObjectThunk>(code)(object, &raised);
            *exception = reinterpret_cast<MonoObject*>(raised);
            return raised ? nullptr : result;
        }
    }
    return mono_runtime_invoke(method->monoMethod, object, arguments.InvokeArguments(), exception);
}

// Shared body of both Invoke versions; exc must not be null. Both exception outputs are cleared
// before anything can return, so a null result with a null exception may mean a missing method, an
// unattached thread, a void method or a method that returned null.
ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWith(ScriptingArguments& args, ScriptingObjectPtr* exc)
{
    *exc = nullptr;
    exception = nullptr;
    if (!method)
        return nullptr;
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return nullptr;
    }
    ScriptingObjectPtr result = ScriptingMethodInvoke(method, object, args, exc);
    if (!*exc)
        return result;
    // Kept even when logging is off, so a caller that passed a temporary, as InvokeNoException
    // does, can still inspect the exception here.
    exception = *exc;
    if (logException)
        LogScriptingException(*exc, logContext, "");
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingObjectPtr* exc)
{
    ScriptingArguments none;
    return InvokeWith(none, exc);
}

// Invoke does not run these tests; InvokeChecked does. The method is tested first because the
// later tests read its record.
bool ScriptingInvocationNoArgs::Check()
{
    if (!method)
    {
        LogInvocationError("Failed to call function because it was null");
        return false;
    }
    if (method->isInstance && !object)
    {
        LogInvocationError(std::string("Failed to call instance function ") + ScriptingMethodGetName(method) +
                               " because the no object was provided",
                           logContext);
        return false;
    }
    if (!method->isInstance && object)
    {
        LogInvocationError(std::string("Failed to call static function ") + ScriptingMethodGetName(method) +
                               " because an object was provided",
                           logContext);
        return false;
    }
    return true;
}

// Flags of 0 accept static and instance methods with any parameter count. A failed lookup leaves
// method null, which Invoke answers with null and Check reports.
ScriptingInvocation::ScriptingInvocation(const char* namespaze, const char* className, const char* methodName)
    : ScriptingInvocationNoArgs(ScriptingMethodFactory_FindMethodByNames(namespaze, className, methodName, 0))
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
{
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        method = manager->GetScriptingMethodRegistry().FindMethod(klass, methodName, 0);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingObjectPtr* exc) { return InvokeWith(arguments, exc); }

// The order matters: the base check rejects a null method, which CheckAgainstMethod would
// dereference. Arguments that do not fit yield false without a log line.
bool ScriptingInvocation::Check() { return ScriptingInvocationNoArgs::Check() && arguments.CheckAgainstMethod(method); }

ScriptingObjectPtr ScriptingInvocation::InvokeChecked()
{
    if (!Check())
        return nullptr;
    return InvokeNoException();
}

bool ScriptingInvocation::InvokeReturnsTrue(ScriptingObjectPtr* exc)
{
    *exc = nullptr;
    exception = nullptr;
    // This branch bypasses InvokeWith and so repeats its tests for the method and the thread.
    // ResolveFastCall comes last, so that a thunk is requested only on an attached thread.
    if (method && object && arguments.count == 0 && IsCurrentThreadAttachedToScripting() &&
        ResolveFastCall(*method) == kFastCallBool)
    {
        MonoException* raised = nullptr;
        const MonoBoolean result = reinterpret_cast<BoolThunk>(method->fastCode.load(std::memory_order_relaxed))(object, &raised);
        if (!raised)
            return result != 0;
        *exc = exception = reinterpret_cast<MonoObject*>(raised);
        if (logException)
            LogScriptingException(*exc, logContext, "");
        return false;
    }
    // Static methods, calls with arguments and methods without a bool thunk arrive here and get a
    // boxed result, which is read only if nothing was raised.
    ScriptingObjectPtr result = Invoke(exc);
    return !*exc && ScriptingObjectIsBoxedTrue(result);
}

// --- Static calls --------------------------------------------------------------------------

ScriptingObjectPtr InvokeScriptingMethod(MonoMethod* method, void** arguments, ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return nullptr;
    }
    // The null target limits this to static methods. The caller's array must match the parameters,
    // as nothing here compares it with the signature.
    ScriptingObjectPtr result = mono_runtime_invoke(method, nullptr, arguments, exception);
    if (*exception)
    {
        LogScriptingException(*exception, 0, "");
        return nullptr;
    }
    return result;
}

ScriptingObjectPtr CallStaticMethodImpl(ScriptingClassPtr klass, const char* methodName, void** arguments,
                                        ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    // A count of -1 matches any number of parameters, so among overloads the first one found is
    // taken, and arguments has to fit that one.
    MonoMethod* method = klass ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (!method)
    {
        LogInvocationError(std::string("Couldn't call method ") + methodName + " in class " +
                           (klass ? mono_class_get_name(klass) : "(null)") + " because it wasn't found.");
        return nullptr;
    }
    return InvokeScriptingMethod(method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethod(ScriptingClassPtr klass, const char* methodName, void** arguments)
{
    ScriptingObjectPtr exc = nullptr;
    return CallStaticMethodImpl(klass, methodName, arguments, &exc);
}

ScriptingObjectPtr CallStaticMethodByClassNameImpl(const char* className, const char* methodName, void** arguments,
                                                   ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    MonoMethod* method = IsMonoManagerCreated() ? GetMonoManager().FindStaticMethodByClassName(className, methodName) : nullptr;
    if (!method)
    {
        LogInvocationError(std::string("Couldn't call method ") + methodName + " because the class " + className +
                           " couldn't be found.");
        return nullptr;
    }
    return InvokeScriptingMethod(method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments)
{
    ScriptingObjectPtr exc = nullptr;
    return CallStaticMethodByClassNameImpl(className, methodName, arguments, &exc);
}

// --- Logging exceptions ----------------------------------------------------------------------

void LogScriptingException(ScriptingObjectPtr exception, int contextInstanceID, const char* prefix)
{
    if (!exception)
        return;
    ScriptingExceptionText text;
    ExtractScriptingExceptionText(exception, text);
    if (text.message.empty() && text.stackTrace.empty())
    {
        // Without the engine module's stack-trace utility the exception's own ToString stands
        // in. It is called through mono_runtime_invoke: this runtime's mono_object_to_string
        // does not leave the embedder's GC-safe state and aborts when the call blocks.
        MonoMethod* toString = mono_class_get_method_from_name(mono_get_object_class(), "ToString", 0);
        // mono_runtime_invoke does not dispatch virtually, so the override belonging to the
        // exception's own class is looked up first; System.Object's version would give just the
        // type name.
        MonoMethod* own = toString ? mono_object_get_virtual_method(exception, toString) : nullptr;
        MonoObject* second = nullptr;
        // ToString can raise as well. That second exception is caught and not logged, and the
        // class name, for example NullReferenceException, becomes the message.
        MonoObject* s = own ? mono_runtime_invoke(own, exception, nullptr, &second) : nullptr;
        text.message = s && !second ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(s))
                                    : std::string(mono_class_get_name(mono_object_get_class(exception)));
    }
    const std::string message = (prefix ? prefix : "") + text.message;
    // The entry handler receives the processed stack trace, the console the runtime's own.
    LogMessageCore(message.c_str(), text.processedStackTrace.c_str(), text.stackTrace.c_str(), text.errorNum, text.file.c_str(),
                   text.line, kLogModeScriptingException, contextInstanceID, 0);
}
