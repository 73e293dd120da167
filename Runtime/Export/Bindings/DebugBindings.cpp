// Internal calls of Debug: script messages into the engine's log.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/ScriptStackTrace.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <string>

namespace
{
// The script's stack as StackTraceUtility.ExtractStackTrace writes it; empty when it fails.
// The engine's own walk gives the same text at a fraction of the cost; frames it does not
// know are left to the utility.
std::string ScriptStackTrace()
{
    std::string walked;
    if (BuildScriptStackTrace(walked))
        return walked;
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr method = manager ? manager->GetCommonClasses().stackTraceUtilityExtractStackTrace : nullptr;
    if (!method)
        return std::string();
    ScriptingInvocation invocation(method);
    invocation.logException = false;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr trace = invocation.Invoke(&exception);
    return trace && !exception ? ScriptingStringToCpp(reinterpret_cast<ScriptingStringPtr>(trace)) : std::string();
}

// FindScriptingSourcePosition, kept for the last trace and folder it was asked for: a script
// that logs in a loop logs the same trace again and again.
bool SourcePosition(const std::string& trace, std::string& file, int& line)
{
    thread_local std::string lastTrace, lastDirectory, lastFile;
    thread_local int lastLine = -1;
    thread_local bool lastFound = false, any = false;
    const std::string& directory = GetScriptingCurrentDirectory();
    if (!any || trace != lastTrace || directory != lastDirectory)
    {
        lastFound = FindScriptingSourcePosition(trace, directory, lastFile, lastLine);
        lastTrace = trace;
        lastDirectory = directory;
        any = true;
    }
    file = lastFile;
    line = lastLine;
    return lastFound;
}
} // namespace

// Level 0 a script log entry, 1 a script warning, anything else a script error. The entry
// carries the script's stack trace and points at the first script frame with a source
// position (Debug's own frames have none). The context's instance id is read without
// resolving it, so a destroyed context still names its object.
extern "C" void QuarnEngine_Debug_Internal_Log(int32_t level, ScriptingStringPtr msg, ScriptingObjectPtr obj)
{
    const std::string text = ScriptingStringToStdString(msg);
    const int mode = level == 0 ? kLogModeScriptingLog : level == 1 ? kLogModeScriptingWarning : kLogModeScriptingError;
    const int context = obj ? ScriptingWrapperGetInstanceID(obj) : 0;
    const std::string trace = ScriptStackTrace();
    std::string file;
    int line = -1;
    if (!SourcePosition(trace, file, line))
    {
        file = __FILE__;
        line = __LINE__;
    }
    LogMessageCore(text.c_str(), trace.c_str(), trace.c_str(), 0, file.c_str(), line, mode, context, 0);
}

extern "C" ScriptingBool QuarnEngine_Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings && settings->isDebugBuild;
}
