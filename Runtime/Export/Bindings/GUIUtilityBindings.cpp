// Internal calls of QuarnEngine.GUIUtility, GUIClip and GUILayoutUtility: control ids, the hot
// and keyboard controls, the GUI depth, skins, the copy buffer, the clip stack and window
// rectangles, each on the one GUI state.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
InputManager* InputForGUI() { return GetInputManager(); }
} // namespace

// QuarnEngine.GUIUtility ---------------------------------------------------------------

extern "C" int32_t QuarnEngine_GUIUtility_GetControlID(int32_t hint, int32_t focus)
{
    return GUIUtility::GetControlID(GetGUIState(), hint, focus);
}

// The first call answers the counter's start value.
extern "C" int32_t QuarnEngine_GUIUtility_GetPermanentControlID() { return GetGUIState().GetPermanentControlID(); }

extern "C" int32_t QuarnEngine_GUIUtility_Internal_GetHotControl() { return GetGUIState().GetHotControl(); }
extern "C" void QuarnEngine_GUIUtility_Internal_SetHotControl(int32_t value) { GetGUIState().SetHotControl(value); }
extern "C" int32_t QuarnEngine_GUIUtility_get_keyboardControl() { return GetGUIState().m_KeyboardControl; }
extern "C" void QuarnEngine_GUIUtility_set_keyboardControl(int32_t value) { GetGUIState().m_KeyboardControl = value; }
extern "C" int32_t QuarnEngine_GUIUtility_Internal_GetGUIDepth() { return GetGUIState().m_OnGUIDepth; }
extern "C" ScriptingBool QuarnEngine_GUIUtility_get_mouseUsed() { return GetGUIState().m_MouseUsed; }
extern "C" void QuarnEngine_GUIUtility_set_mouseUsed(ScriptingBool value) { GetGUIState().m_MouseUsed = value; }
extern "C" ScriptingBool QuarnEngine_GUIUtility_get_hasModalWindow() { return GetGUIState().HasModalWindow(); }

extern "C" void QuarnEngine_GUIUtility_SetDidGUIWindowsEatLastEvent(ScriptingBool value) { GetGUIManager().SetDidGUIWindowsEatLastEvent(value); }

// Tells the input layer that a text field takes keyboard input.
extern "C" ScriptingBool QuarnEngine_GUIUtility_get_textFieldInput()
{
    const InputManager* input = InputForGUI();
    return input && input->GetTextFieldInput();
}

extern "C" void QuarnEngine_GUIUtility_set_textFieldInput(ScriptingBool value)
{
    if (InputManager* input = InputForGUI())
        input->SetTextFieldInput(value);
}

// A text the shell keeps for the whole run, empty at start.
extern "C" ScriptingStringPtr QuarnEngine_GUIUtility_get_systemCopyBuffer() { return StdStringToScriptingString(GetSystemCopyBuffer()); }
extern "C" void QuarnEngine_GUIUtility_set_systemCopyBuffer(ScriptingStringPtr value) { SetSystemCopyBuffer(ScriptingStringToStdString(value)); }

// The skin mode is accepted and not used: there is one default skin.
extern "C" ScriptingObjectPtr QuarnEngine_GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    Object* skin = GetDefaultGUISkin();
    return skin ? GetOrCreateScriptingWrapper(skin) : ScriptingNullObject;
}

extern "C" ScriptingObjectPtr QuarnEngine_GUIUtility_Internal_GetBuiltinSkin(int32_t skin)
{
    Object* object = GetBuiltinGUISkin(skin);
    return object ? GetOrCreateScriptingWrapper(object) : ScriptingNullObject;
}

extern "C" void QuarnEngine_GUIUtility_UpdateUndoName() {}
extern "C" void QuarnEngine_GUIUtility_Internal_ExitGUI() {}

// Whether the behaviour that owned GUI state objects or a layout tree still exists.
extern "C" ScriptingBool QuarnEngine_GUIUtility_Internal_IsOwnerAlive(int32_t instanceID) { return LookupInstanceID(instanceID) != nullptr; }

// QuarnEngine.GUIClip ------------------------------------------------------------------

extern "C" void QuarnEngine_GUIClip_INTERNAL_CALL_Push(Rectf* screenRect, Vector2f* scrollOffset, Vector2f* renderOffset, ScriptingBool resetOffset)
{
    GUIState& state = GetGUIState();
    GUIClip::Push(state.m_CanvasGUIState, state.GetEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset);
}

extern "C" void QuarnEngine_GUIClip_Pop()
{
    GUIState& state = GetGUIState();
    GUIClip::Pop(state.m_CanvasGUIState, state.GetEvent());
}

extern "C" void QuarnEngine_GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* pos) { *pos = GUIClip::Unclip(GetGUIState().m_CanvasGUIState, *pos); }
extern "C" void QuarnEngine_GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* absolutePos) { *absolutePos = GUIClip::Clip(GetGUIState().m_CanvasGUIState, *absolutePos); }
extern "C" void QuarnEngine_GUIClip_GetMatrix(Matrix4x4f* m) { *m = GetGUIState().m_CanvasGUIState.matrix; }

// A matrix that cannot be inverted is ignored (and logged by the clip stack).
extern "C" void QuarnEngine_GUIClip_INTERNAL_CALL_SetMatrix(Matrix4x4f* m)
{
    GUIState& state = GetGUIState();
    GUIClip::SetMatrix(state.m_CanvasGUIState, state.GetEvent(), *m);
}

// QuarnEngine.GUILayoutUtility ---------------------------------------------------------

extern "C" void QuarnEngine_GUILayoutUtility_Internal_GetWindowRect(Rectf* value, int32_t windowID)
{
    *value = GUIWindows::GetWindowRect(GetGUIState(), windowID);
}

extern "C" void QuarnEngine_GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rectf* r)
{
    GUIWindows::MoveWindow(GetGUIState(), windowID, *r);
}
