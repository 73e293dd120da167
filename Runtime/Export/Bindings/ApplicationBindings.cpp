// Internal calls of Application and AsyncOperation: quitting, levels, folders, version and
// platform facts, the frame-rate target, URLs, log forwarding, user authorization and the
// handles of asynchronous operations.
#include "Runtime/Export/Bindings/ApplicationBindings.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Platform services supplied from outside. Each use below tests its hook first and falls back when
// it is null: false for running in background, English for the language, 0 for reachability, and
// no action for the setter and for opening an address.
ApplicationBindingHooks g_Hooks;

constexpr const char* kQuarnVersion = "4.3.4r1";
constexpr int kIPhonePlayerPlatform = 8;
constexpr int kEnglish = 10;

// The managed AsyncOperation keeps the native operation's address in its field "m_Ptr".
AsyncOperation** AsyncOperationField(ScriptingObjectPtr wrapper)
{
    MonoClass* klass = mono_object_get_class(wrapper);
    MonoClassField* field = nullptr;
    // Climbs from the object's own class towards its base classes and stops at the first match, so
    // an object of a class derived from AsyncOperation works too.
    for (; klass && !field; klass = mono_class_get_parent(klass))
        field = mono_class_get_field_from_name(klass, "m_Ptr");
    // Mono counts a field's offset from the start of the object, header included, so it is added
    // to the object pointer itself. Null means that no class in the chain has the field.
    return field ? reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(wrapper) + mono_field_get_offset(field)) : nullptr;
}

// Expects a wrapper that is not null; the callers test it beforehand.
AsyncOperation* ScriptingAsyncOperationGetPtr(ScriptingObjectPtr wrapper)
{
    AsyncOperation** field = AsyncOperationField(wrapper);
    return field ? *field : nullptr;
}

void ScriptingAsyncOperationSetPtr(ScriptingObjectPtr wrapper, AsyncOperation* operation)
{
    if (AsyncOperation** field = AsyncOperationField(wrapper))
        *field = operation;
}

InputManager* GlobalInputManager() { return GetInputManager(); }

// A new managed AsyncOperation that takes over the caller's reference to the operation.
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation)
{
    // No operation, for example after a request that started nothing, becomes null in script.
    if (!operation)
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->GetCommonClasses().asyncOperation : nullptr;
    ScriptingObjectPtr wrapper = klass ? ScriptingObjectNew(klass) : nullptr;
    if (!wrapper)
    {
        // Without a wrapper nobody would own the reference handed in, so it is given back here.
        operation->Release();
        return nullptr;
    }
    // From here the managed object owns the reference, until InternalDestroy gives it up.
    ScriptingAsyncOperationSetPtr(wrapper, operation);
    return wrapper;
}

AsyncOperation* AsyncOperationOrThrow(ScriptingObjectPtr self)
{
    // Three cases raise below: a null self, a class without the field, and a field that
    // InternalDestroy has already cleared.
    AsyncOperation* operation = self ? ScriptingAsyncOperationGetPtr(self) : nullptr;
    if (!operation)
        RaiseNullExceptionFormat("%s", "");
    return operation;
}
} // namespace

// Replaces the whole set at once, so a member left null in the new set drops the hook that was
// there before.
void SetApplicationBindingHooks(const ApplicationBindingHooks& hooks) { g_Hooks = hooks; }

bool IsOpenableURL(const char* url)
{
    if (!url)
        return false;
    const size_t length = std::strlen(url);
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(url[i]) < 0x20 || url[i] == 0x7f)
            return false;
    for (const char* scheme : {"http://", "https://"})
    {
        const size_t n = std::strlen(scheme);
        if (length > n && strncasecmp(url, scheme, n) == 0)
            return true;
    }
    return false;
}

// Runs on the thread that logged (any thread when the callback is threaded). The log's re-entry
// guard drops whatever the callback itself logs, so it never runs nested. A thread the runtime
// does not know cannot call managed code and is skipped.
void ForwardLogEntryToScripts(const char* message, const char* stackTrace, int logType)
{
    // Lines can be logged while no scripting manager exists; the creation test comes first so that
    // the manager is only asked for when it is there.
    ScriptingManager* manager = IsMonoManagerCreated() ? GetScriptingManagerPtr() : nullptr;
    if (!manager || !IsCurrentThreadAttachedToScripting())
        return;
    ScriptingMethodPtr method = manager->GetCommonClasses().applicationCallLogCallback;
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    // The arguments are positional and must keep the order of the managed callback's parameters:
    // message, stack trace, type.
    invocation.arguments.AddString(message);
    invocation.arguments.AddString(stackTrace);
    invocation.arguments.AddInt(logType);
    // An exception thrown by the script's callback ends here, so that logging does not throw into
    // the code that logged.
    invocation.InvokeIgnoringException();
}

namespace
{
// Adapts the log's handler signature, with its LogType, to the integer that the managed callback
// receives.
void LogEntryToScripts(const char* message, const char* handlerText, LogType type)
{
    ForwardLogEntryToScripts(message, handlerText, static_cast<int>(type));
}
} // namespace

// ---- Quitting ----------------------------------------------------------------------------

extern "C" void QuarnEngine_Application_Quit()
{
    // Only raises a flag, so the call returns to script as usual, and CancelQuit can lower the
    // flag again until it is acted on.
    if (InputManager* input = GlobalInputManager())
        input->SetShouldQuit(true);
}

extern "C" void QuarnEngine_Application_CancelQuit()
{
    if (InputManager* input = GlobalInputManager())
        input->SetShouldQuit(false);
}

// ---- Levels ------------------------------------------------------------------------------

extern "C" int32_t QuarnEngine_Application_get_loadedLevel() { return GetLoadedLevel(); }

extern "C" ScriptingStringPtr QuarnEngine_Application_get_loadedLevelName() { return StdStringToScriptingString(GetLoadedLevelName()); }

extern "C" ScriptingBool QuarnEngine_Application_get_isLoadingLevel() { return IsLoadingLevel(); }

extern "C" int32_t QuarnEngine_Application_get_levelCount() { return GetLevelCount(); }

extern "C" ScriptingObjectPtr QuarnEngine_Application_LoadLevelAsync(ScriptingStringPtr monoLevelName, int32_t index, ScriptingBool additive,
                                                                     ScriptingBool mustCompleteNextFrame)
{
    std::string levelPath, sharedAssetsPath;
    int levelIndex = -1;
    // The name and index are resolved to paths before anything is queued. If that fails, script
    // gets null and no load is started.
    if (!ResolveLevelPaths(ScriptingStringToStdString(monoLevelName), index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    AsyncOperation* operation = GetPreloadManager().LoadLevelAsync(levelPath, sharedAssetsPath, levelIndex,
                                                                   additive ? kLevelLoadAdditive : kLevelLoadReplace,
                                                                   mustCompleteNextFrame);
    // The wrapper takes over the reference to the operation, which script can then poll through
    // isDone.
    return WrapAsyncOperation(operation);
}

extern "C" float QuarnEngine_Application_GetStreamProgressForLevelByName(ScriptingStringPtr) { return 1.0f; }

extern "C" float QuarnEngine_Application_GetStreamProgressForLevel(int32_t levelIndex)
{
    // Levels count as fully streamed or not there at all: with 3 levels, index 2 gives 1 and index
    // 3 gives 0. The variant by name above answers 1 without looking at the name.
    return levelIndex >= 0 && levelIndex < GetLevelCount() ? 1.0f : 0.0f;
}

extern "C" int32_t QuarnEngine_Application_get_streamedBytes() { return 0; }

extern "C" ScriptingBool QuarnEngine_Application_CanStreamedLevelBeLoaded(int32_t levelIndex)
{
    return levelIndex >= 0 && levelIndex < GetLevelCount();
}

extern "C" ScriptingBool QuarnEngine_Application_CanStreamedLevelBeLoadedByName(ScriptingStringPtr levelName)
{
    const std::string name = ScriptingStringToStdString(levelName);
    const BuildSettings* settings = GetBuildSettingsPtr();
    // The build's own level list is tried first, where -1 means not found. Only a miss, or absent
    // build settings, leaves the answer to the engine's CanStreamedLevelBeLoaded, which takes a
    // name, unlike the index-based call above.
    if (settings && settings->GetLevelIndexByName(name) != -1)
        return true;
    return CanStreamedLevelBeLoaded(name);
}

extern "C" void QuarnEngine_Application_DontDestroyOnLoad(ScriptingObjectPtr mono)
{
    // An object that no longer resolves is ignored without an exception. The mark is made by
    // instance id, not by pointer.
    if (Object* object = ScriptingObjectTo<Object>(mono))
        DontDestroyOnLoad(object->GetInstanceID());
}

// ---- Player facts ------------------------------------------------------------------------

extern "C" ScriptingBool QuarnEngine_Application_get_isPlaying() { return IsPlayModeActive(); }
// The editor and web player answers are constants, so script branches that depend on them always
// go the same way in this player.
extern "C" ScriptingBool QuarnEngine_Application_get_isEditor() { return false; }
extern "C" ScriptingBool QuarnEngine_Application_get_isWebPlayer() { return false; }
extern "C" int32_t QuarnEngine_Application_get_platform() { return kIPhonePlayerPlatform; }

extern "C" void QuarnEngine_Application_CaptureScreenshot(ScriptingStringPtr filename, int32_t superSize)
{
    CaptureScreenshot(ScriptingStringToStdString(filename), superSize);
}

extern "C" ScriptingBool QuarnEngine_Application_get_runInBackground()
{
    return g_Hooks.getRunInBackground && g_Hooks.getRunInBackground();
}

extern "C" void QuarnEngine_Application_set_runInBackground(ScriptingBool value)
{
    if (g_Hooks.setRunInBackground)
        g_Hooks.setRunInBackground(value);
}

extern "C" ScriptingStringPtr QuarnEngine_Application_get_dataPath() { return StdStringToScriptingString(GetDataFolderPath()); }
extern "C" ScriptingStringPtr QuarnEngine_Application_get_streamingAssetsPath()
{
    return StdStringToScriptingString(GetRawDataFolderPath());
}
extern "C" ScriptingStringPtr QuarnEngine_Application_get_persistentDataPath()
{
    return StdStringToScriptingString(GetPersistentDataPath());
}
extern "C" ScriptingStringPtr QuarnEngine_Application_get_temporaryCachePath()
{
    return StdStringToScriptingString(GetTemporaryCachePath());
}

// Nothing in this player sets the two texts an embedding page would give.
extern "C" ScriptingStringPtr QuarnEngine_Application_get_srcValue() { return CStringToScriptingString(""); }
extern "C" ScriptingStringPtr QuarnEngine_Application_get_absoluteURL() { return CStringToScriptingString(""); }

extern "C" ScriptingStringPtr QuarnEngine_Application_get_quarnVersion() { return CStringToScriptingString(kQuarnVersion); }

extern "C" int32_t QuarnEngine_Application_GetBuildQuarnVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Answers 0 while no build settings are loaded.
    return settings ? int32_t(settings->GetParsedVersion()) : 0;
}

extern "C" int32_t QuarnEngine_Application_GetNumericQuarnVersion(ScriptingStringPtr version)
{
    return int32_t(ParseVersionString(ScriptingStringToStdString(version)));
}

extern "C" ScriptingBool QuarnEngine_Application_get_webSecurityEnabled() { return false; }
extern "C" ScriptingStringPtr QuarnEngine_Application_get_webSecurityHostUrl() { return CStringToScriptingString(""); }

// Only an http or https address reaches the system, and never through a shell: any other text
// (a file, a custom scheme, a command) is dropped.
extern "C" void QuarnEngine_Application_OpenURL(ScriptingStringPtr url)
{
    const std::string text = ScriptingStringToStdString(url);
    // The hook gets a pointer into a local string that is gone after this call; a hook that opens
    // the address later has to copy it first.
    if (IsOpenableURL(text.c_str()) && g_Hooks.openURL)
        g_Hooks.openURL(text.c_str());
}

extern "C" void QuarnEngine_Application_Internal_ExternalCall(ScriptingStringPtr script)
{
    // There is no page to run the script in, so its text is written to the log and not executed.
    const std::string text = "External Call: " + ScriptingStringToStdString(script);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeLog, 0, 0);
}

// Mode 0 stops the process at once, without clean-up, after its line: abort() rather than the
// null dereference the line names, which is undefined behaviour and may not stop at all.
extern "C" void QuarnEngine_Application_CommitSuicide(int32_t mode)
{
    switch (mode)
    {
    case 0:
        PrintToConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // abort() need not flush the standard streams, so without this the line above could be
        // lost in the buffer.
        std::fflush(stdout);
        std::abort();
    case 1:
        // Goes through the log's fatal mode instead of ending the process here; if the log call
        // returns, so does this function. Mode 2 aborts without a message, and other values do
        // nothing.
        LogMessage("Intentionally caused fatal error", 0, __FILE__, __LINE__, kLogModeFatal, 0, 0);
        break;
    case 2:
        std::abort();
    default:
        break;
    }
}

extern "C" int32_t QuarnEngine_Application_get_targetFrameRate() { return GetTargetFrameRate(); }

extern "C" void QuarnEngine_Application_set_targetFrameRate(int32_t value) { SetTargetFrameRate(value); }

extern "C" int32_t QuarnEngine_Application_get_systemLanguage()
{
    return g_Hooks.getSystemLanguage ? g_Hooks.getSystemLanguage() : kEnglish;
}

extern "C" int32_t QuarnEngine_Application_get_backgroundLoadingPriority() { return GetPreloadManager().GetThreadPriority(); }

extern "C" void QuarnEngine_Application_set_backgroundLoadingPriority(int32_t value) { GetPreloadManager().SetThreadPriority(value); }

extern "C" int32_t QuarnEngine_Application_get_internetReachability()
{
    return g_Hooks.getInternetReachability ? g_Hooks.getInternetReachability() : 0;
}

// ---- User authorization ------------------------------------------------------------------

extern "C" ScriptingObjectPtr QuarnEngine_Application_RequestUserAuthorization(int32_t mode)
{
    // Hands the request's reference to a wrapper, so script can wait for the user's answer as it
    // waits for a level load.
    return WrapAsyncOperation(GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

extern "C" ScriptingBool QuarnEngine_Application_HasUserAuthorization(int32_t mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(mode);
}

extern "C" void QuarnEngine_Application_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool remember)
{
    GetUserAuthorizationManager().ReplyToRequest(reply, remember);
}

extern "C" int32_t QuarnEngine_Application_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetAuthorizationRequestMode();
}

// ---- Log forwarding ------------------------------------------------------------------------

extern "C" void QuarnEngine_Application_SetLogCallbackDefined(ScriptingBool defined, ScriptingBool threaded)
{
    // With defined false the handler becomes null, which ends the forwarding. The threaded flag
    // decides whether LogEntryToScripts may run on the thread that logged instead of being
    // confined to the main one.
    SetLogEntryHandler(defined ? LogEntryToScripts : nullptr, threaded);
}

// ---- AsyncOperation ------------------------------------------------------------------------

// Clears the field before releasing, so a second call raises instead of releasing twice. The
// finaliser thread hands the release to the main thread, where the operation's last reference
// may delete it alongside the loads that use it.
extern "C" void QuarnEngine_AsyncOperation_InternalDestroy(ScriptingObjectPtr self)
{
    AsyncOperation* operation = AsyncOperationOrThrow(self);
    ScriptingAsyncOperationSetPtr(self, nullptr);
    ReleaseAsyncOperationOnMainThread(operation);
}

// Asks the native operation on each call, so a polling script sees the change as soon as it
// happens. After InternalDestroy the field is empty and the call raises.
extern "C" ScriptingBool QuarnEngine_AsyncOperation_get_isDone(ScriptingObjectPtr self) { return AsyncOperationOrThrow(self)->IsDone(); }
