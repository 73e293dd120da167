/*
 * Finds and runs the tests of one managed image. RunManagedTests walks the type table, filters
 * methods through HasTestAttribute and passes each match to RunOne, whose boolean result goes into
 * the printed line and the counts. Tests run one after another, and a failure does not stop the
 * run.
 */
#include "Runtime/Scripting/ManagedTestRunner.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
bool HasTestAttribute(MonoMethod* method)
{
    MonoCustomAttrInfo* info = mono_custom_attrs_from_method(method);
    if (!info)
        return false;
    bool found = false;
    MonoArray* attributes = mono_custom_attrs_construct(info);
    mono_custom_attrs_free(info);
    for (size_t i = 0; attributes && i < ScriptingArrayLength(attributes) && !found; ++i)
    {
        MonoObject* attribute = ScriptingArrayGetObjectElement(attributes, i);
        // Compares the bare class name without its namespace, so a TestAttribute declared in any
        // namespace marks a test.
        found = attribute && std::strcmp(mono_class_get_name(mono_object_get_class(attribute)), "TestAttribute") == 0;
    }
    return found;
}

bool RunOne(MonoClass* klass, MonoMethod* method)
{
    ScriptingManager& manager = GetMonoManager();
    ScriptingInvocation invocation(manager.GetScriptingMethodRegistry().GetMethod(method));
    if (invocation.method->isInstance)
    {
        invocation.object = ScriptingObjectNew(klass);
        ScriptingObjectPtr exception = nullptr;
        ScriptingInvokeDefaultConstructor(invocation.object, &exception);
        // A throwing constructor counts as a failed test, and the method itself is not run.
        if (exception)
        {
            LogScriptingException(exception, 0, "Test class constructor failed: ");
            return false;
        }
    }
    if (!invocation.Check())
        return false;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}
} // namespace

ManagedTestCounts RunManagedTests(ScriptingImagePtr image)
{
    ManagedTestCounts counts;
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata rows count from 1, hence the inclusive bound: with three rows, rows 2 and 3 are
    // visited.
    for (int row = 2; row <= typeCount; ++row) // row 1 is the <Module> pseudo-type
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        if (!klass)
            continue;
        // Mono keeps its position in iter, which must start as null for every class.
        void* iter = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iter))
        {
            if (!HasTestAttribute(method))
                continue;
            const std::string name = std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) + "." +
                                     mono_method_get_name(method);
            // Pushes out buffered output before managed code runs, so earlier results survive if
            // the test aborts the process.
            std::fflush(stdout);
            const bool passed = RunOne(klass, method);
            std::printf("[%s] %s\n", passed ? "PASS" : "FAIL", name.c_str());
            std::fflush(stdout);
            ++(passed ? counts.passed : counts.failed);
        }
    }
    return counts;
}
