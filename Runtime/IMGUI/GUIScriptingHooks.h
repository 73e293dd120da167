// Where the immediate-mode GUI reaches the scripting host, which sits above it: the script
// behaviours' GUI calls, the script side's master event, window functions and the strong
// handles that keep a window call's script objects alive until the end of its dispatch. The
// host fills the table at start-up; unfilled, no behaviour is called and windows call nothing.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>

class Behaviour;
struct ObjectGUIState;

struct GUIScriptingHooks
{
    // The behaviour's GUI call (clip and state bracketed, its OnGUI run): true when the
    // event was used afterwards.
    bool (*doGUI)(Behaviour& behaviour, int layoutType, int skinMode) = nullptr;
    ObjectGUIState& (*getObjectGUIState)(Behaviour& behaviour) = nullptr;
    bool (*getUseGUILayout)(Behaviour& behaviour) = nullptr;
    // Event.Internal_MakeMasterEventCurrent: installs the script side's master event record
    // as the GUI state's current event.
    void (*makeMasterEventCurrent)() = nullptr;
    // GUI.CallWindowDelegate(function, id, skin, forceRect, width, height, style); an exception
    // is offered to GUIUtility.EndGUIFromException and logged when it is not taken.
    void (*callWindowDelegate)(uint32_t function, int id, uint32_t skin, bool forceRect, float width, float height, uint32_t style) = nullptr;
    // Strong handles; 0 is no handle.
    uint32_t (*newHandle)(ScriptingObjectPtr object) = nullptr;
    void (*freeHandle)(uint32_t handle) = nullptr;
};
void SetGUIScriptingHooks(const GUIScriptingHooks& hooks);
const GUIScriptingHooks& GetGUIScriptingHooks();
