// Every call native code makes into managed code: an argument block with typed entries,
// an invocation naming the method, the target and the log context, validation against the
// method's signature, and uniform exception handling: a managed exception raised by the
// call is caught, kept and (by default) logged with its stack trace; it never unwinds
// native frames.
#pragma once

#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The argument block: inline storage for bool, int and float arguments, references as
// they are. Capacity 10; further additions are refused (logged, not stored).
struct ScriptingArguments
{
    enum Kind : int
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kArray = 6,
    };
    static constexpr int kMaxArgs = 10;

    union Value
    {
        int32_t i;
        float f;
        MonoBoolean b; // read as a managed bool: one byte
    };
    Value values[kMaxArgs];
    void* arguments[kMaxArgs];
    int kinds[kMaxArgs];
    int count;

    ScriptingArguments() { Clear(); }
    void Clear();
    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    int AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr value);
    void AddArray(ScriptingArrayPtr value);
    void AdjustArgumentCount(ScriptingMethodPtr method);
    // False when the count differs from the method's parameter count, or an object argument
    // is not of its parameter's class or a class derived from it (null objects pass).
    bool CheckAgainstMethod(ScriptingMethodPtr method) const;
    void** InvokeArguments() { return count ? arguments : nullptr; }

private:
    bool Reserve();
};

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr m) : method(m) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Calls the method; a raised exception lands in `exception` (and in the invocation's
    // field, and the log when logException is set) and the result is null.
    virtual ScriptingObjectPtr Invoke(ScriptingObjectPtr* exception);
    // Whether the method, the object and (for ScriptingInvocation) the arguments fit.
    virtual bool Check();

    ScriptingObjectPtr InvokeNoException()
    {
        ScriptingObjectPtr exc = nullptr;
        return Invoke(&exc);
    }

    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    int logContext = 0;          // instance id reported with a logged exception
    bool logException = true;
    ScriptingObjectPtr exception = nullptr;

protected:
    ScriptingObjectPtr InvokeWith(ScriptingArguments& arguments, ScriptingObjectPtr* exception);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr m) : ScriptingInvocationNoArgs(m) {}
    ScriptingInvocation(const char* namespaze, const char* className, const char* methodName);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);

    ScriptingObjectPtr Invoke(ScriptingObjectPtr* exception) override;
    bool Check() override;

    ScriptingObjectPtr InvokeIgnoringException() { return InvokeNoException(); }
    // Check, then Invoke; null and nothing called when the check fails.
    ScriptingObjectPtr InvokeChecked();
    // Invoke of a bool method: false on an exception.
    bool InvokeReturnsTrue(ScriptingObjectPtr* exception);
    bool InvokeReturnsTrue()
    {
        ScriptingObjectPtr exc = nullptr;
        return InvokeReturnsTrue(&exc);
    }
    void AdjustArgumentCountToMethod() { arguments.AdjustArgumentCount(method); }

    ScriptingArguments arguments;
};

// Calls the method through its fast code when it has one, else through mono_runtime_invoke.
ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingArguments& arguments,
                                         ScriptingObjectPtr* exception);

// The per-frame form: an instance method without arguments whose result is not wanted. A
// method whose fast code is known to return nothing is called straight through it; every
// other goes through ScriptingMethodInvoke (which decides its fast code on the first call).
// Its first half alone: false, and nothing called, unless the fast code returns nothing.
__attribute__((always_inline)) inline bool ScriptingMethodTryInvokeVoid(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingObjectPtr* exception)
{
    if (method->fastKind.load(std::memory_order_acquire) != kFastCallVoid)
        return false;
    MonoException* raised = nullptr;
    reinterpret_cast<void (*)(MonoObject*, MonoException**)>(method->fastCode.load(std::memory_order_relaxed))(object, &raised);
    *exception = reinterpret_cast<ScriptingObjectPtr>(raised);
    return true;
}

__attribute__((always_inline)) inline void ScriptingMethodInvokeWithoutArguments(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingObjectPtr* exception)
{
    if (ScriptingMethodTryInvokeVoid(method, object, exception))
        return;
    ScriptingArguments none;
    ScriptingMethodInvoke(method, object, none, exception);
}

// Static calls by class and method name (any parameter count); a missing class or method is
// logged and answers null. Exceptions are logged.
ScriptingObjectPtr CallStaticMethod(ScriptingClassPtr klass, const char* methodName, void** arguments);
ScriptingObjectPtr CallStaticMethodImpl(ScriptingClassPtr klass, const char* methodName, void** arguments,
                                        ScriptingObjectPtr* exception);
ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments);
ScriptingObjectPtr CallStaticMethodByClassNameImpl(const char* className, const char* methodName, void** arguments,
                                                   ScriptingObjectPtr* exception);
ScriptingObjectPtr InvokeScriptingMethod(MonoMethod* method, void** arguments, ScriptingObjectPtr* exception);

// Logs a managed exception as a scripting exception (mode 0x20104) with its message, its
// processed stack trace and the source position of its first script frame.
void LogScriptingException(ScriptingObjectPtr exception, int contextInstanceID, const char* prefix);
