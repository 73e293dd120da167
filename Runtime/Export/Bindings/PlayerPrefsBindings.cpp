// Internal calls of QuarnEngine.PlayerPrefs over the engine's preference store.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/PlayerPrefs.h"

// Passes script preference reads and writes to PlayerPrefs, converting script strings to standard
// strings on the way in and back on the way out.
extern "C" ScriptingBool QuarnEngine_PlayerPrefs_TrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefs::SetInt(ScriptingStringToStdString(key), value);
}

extern "C" ScriptingBool QuarnEngine_PlayerPrefs_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    // The store's result goes back to script, so the caller can act on it.
    return PlayerPrefs::SetString(ScriptingStringToStdString(key), ScriptingStringToStdString(value));
}

extern "C" int32_t QuarnEngine_PlayerPrefs_GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringToStdString(key), defaultValue);
}

extern "C" ScriptingStringPtr QuarnEngine_PlayerPrefs_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The default is converted too, so a returned default is made from its text and is not the
    // script object passed in.
    return StdStringToScriptingString(PlayerPrefs::GetString(ScriptingStringToStdString(key), ScriptingStringToStdString(defaultValue)));
}

extern "C" void QuarnEngine_PlayerPrefs_Save() { PlayerPrefs::Sync(); }
