// Internal calls of the scripting host's own plumbing: the console writer and the
// unhandled-exception hook of the engine module.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/InternalCallBoundary.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

void ScriptingInternalCallFailed() noexcept
{
    try
    {
        throw;
    }
    catch (const ScriptingPendingException&)
    {
        // The managed exception is pending already.
    }
    catch (const std::exception& e)
    {
        mono_runtime_set_pending_exception(mono_get_exception_execution_engine(e.what()), 1);
    }
    catch (...)
    {
        mono_runtime_set_pending_exception(mono_get_exception_execution_engine("native exception in an internal call"), 1);
    }
}

// Scripts' console output goes to the engine's console output, unchanged.
extern "C" void QuarnEngine_QuarnLogWriter_WriteStringToQuarnLog(ScriptingStringPtr text)
{
    if (!text)
        return;
    PrintToConsole("%s", ScriptingStringToCpp(text).c_str());
}

// An unhandled managed exception on the main thread ends the process abnormally, so the
// platform's crash reporting records the state; on other threads nothing happens.
extern "C" void QuarnEngine_UnhandledExceptionHandler_HandleUnhandledException(ScriptingObjectPtr, ScriptingObjectPtr)
{
    if (IsScriptingMainThread())
        std::abort();
}
