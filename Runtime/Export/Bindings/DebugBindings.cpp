// Internal calls of Debug: script messages into the engine's log.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <string>

// Level 0 a script log entry, 1 a script warning, anything else a script error. The context's
// instance id is read without resolving it, so a destroyed context still names its object.
extern "C" void QuarnEngine_Debug_Internal_Log(int32_t level, ScriptingStringPtr msg, ScriptingObjectPtr obj)
{
    const std::string text = ScriptingStringToStdString(msg);
    const int mode = level == 0 ? kLogModeScriptingLog : level == 1 ? kLogModeScriptingWarning : kLogModeScriptingError;
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, mode, obj ? ScriptingWrapperGetInstanceID(obj) : 0, 0);
}

extern "C" ScriptingBool QuarnEngine_Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings && settings->isDebugBuild;
}
