// Internal calls of QuarnEngine.GUI over the GUI state: colours, the enabled and changed flags,
// depth, tooltips, named controls, windows, the clip texture and the GUI's texture materials.
// The labels, buttons and toggles are the native controls' own bindings.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/GUIBindingRules.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <string>

namespace
{
// A tooltip as a managed string; null when there is none or it is empty.
ScriptingStringPtr TooltipText(const UTF16String* text)
{
    if (!text || text->length <= 0 || !text->text)
        return nullptr;
    std::u16string terminated(reinterpret_cast<const char16_t*>(text->text), size_t(text->length));
    return UTF16ToScriptingString(reinterpret_cast<const ScriptingChar*>(terminated.c_str()));
}

const GUIStyle& WindowStyle(ScriptingObjectPtr style)
{
    auto* record = style ? static_cast<const GUIStyle*>(ScriptingNativeRecordGet(style)) : nullptr;
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return *record;
}
} // namespace

extern "C" void QuarnEngine_GUI_INTERNAL_get_color(ColorRGBAf* value) { *value = GetGUIState().m_Color; }
extern "C" void QuarnEngine_GUI_INTERNAL_set_color(ColorRGBAf* value) { GetGUIState().m_Color = *value; }
extern "C" void QuarnEngine_GUI_INTERNAL_get_backgroundColor(ColorRGBAf* value) { *value = GetGUIState().m_BackgroundColor; }
extern "C" void QuarnEngine_GUI_INTERNAL_set_backgroundColor(ColorRGBAf* value) { GetGUIState().m_BackgroundColor = *value; }
extern "C" void QuarnEngine_GUI_INTERNAL_get_contentColor(ColorRGBAf* value) { *value = GetGUIState().m_ContentColor; }
extern "C" void QuarnEngine_GUI_INTERNAL_set_contentColor(ColorRGBAf* value) { GetGUIState().m_ContentColor = *value; }
extern "C" ScriptingBool QuarnEngine_GUI_get_changed() { return GetGUIState().m_Changed; }
extern "C" void QuarnEngine_GUI_set_changed(ScriptingBool value) { GetGUIState().m_Changed = value; }
extern "C" ScriptingBool QuarnEngine_GUI_get_enabled() { return GetGUIState().m_Enabled; }
extern "C" void QuarnEngine_GUI_set_enabled(ScriptingBool value) { GetGUIState().m_Enabled = value; }
extern "C" int32_t QuarnEngine_GUI_get_depth() { return GetGUIState().m_Depth; }
extern "C" void QuarnEngine_GUI_set_depth(int32_t value) { GetGUIState().m_Depth = value; }

// Replaces both tooltips.
extern "C" void QuarnEngine_GUI_Internal_SetTooltip(ScriptingStringPtr value)
{
    GetGUIState().SetTooltip(UTF16String(ScriptingStringToStdString(value).c_str()));
}

extern "C" ScriptingStringPtr QuarnEngine_GUI_Internal_GetTooltip() { return TooltipText(GetGUIState().GetTooltip()); }
extern "C" ScriptingStringPtr QuarnEngine_GUI_Internal_GetMouseTooltip() { return TooltipText(GetGUIState().GetMouseTooltip()); }

extern "C" void QuarnEngine_GUI_SetNextControlName(ScriptingStringPtr name) { GetGUIState().SetNextControlName(ScriptingStringToStdString(name)); }

extern "C" ScriptingStringPtr QuarnEngine_GUI_GetNameOfFocusedControl()
{
    return StdStringToScriptingString(GetGUIState().GetNameOfFocusedControl());
}

// An unknown name clears the keyboard control and unfocuses the windows.
extern "C" void QuarnEngine_GUI_FocusControl(ScriptingStringPtr name) { GetGUIState().FocusControl(ScriptingStringToStdString(name)); }

extern "C" void QuarnEngine_GUI_INTERNAL_CALL_DoWindow(Rectf* value, int32_t id, Rectf* clientRect, ScriptingObjectPtr func, ScriptingObjectPtr title,
                                                      ScriptingObjectPtr style, ScriptingObjectPtr skin, ScriptingBool forceRectOnLayout)
{
    const GUIStyle& record = WindowStyle(style);
    *value = GUIWindows::DoWindow(GetGUIState(), id, *clientRect, func, GetTempGUIContent(title), style, &record, skin, forceRectOnLayout, false);
}

// A modal window always takes its rectangle as given.
extern "C" void QuarnEngine_GUI_INTERNAL_CALL_DoModalWindow(Rectf* value, int32_t id, Rectf* clientRect, ScriptingObjectPtr func, ScriptingObjectPtr content,
                                                           ScriptingObjectPtr style, ScriptingObjectPtr skin)
{
    const GUIStyle& record = WindowStyle(style);
    *value = GUIWindows::DoWindow(GetGUIState(), id, *clientRect, func, GetTempGUIContent(content), style, &record, skin, true, true);
}

extern "C" void QuarnEngine_GUI_INTERNAL_CALL_DragWindow(Rectf* position) { GUIWindows::DragWindow(GetGUIState(), *position); }
extern "C" void QuarnEngine_GUI_BringWindowToFront(int32_t windowID) { GUIWindows::BringWindowToFront(GetGUIState(), windowID); }
extern "C" void QuarnEngine_GUI_BringWindowToBack(int32_t windowID) { GUIWindows::BringWindowToBack(GetGUIState(), windowID); }
extern "C" void QuarnEngine_GUI_FocusWindow(int32_t windowID) { GUIWindows::FocusWindow(GetGUIState(), windowID); }
extern "C" void QuarnEngine_GUI_UnfocusWindow() { GUIWindows::FocusWindow(GetGUIState(), -1); }

// The window pass inside a script's own GUI call: the clip is not pushed, modal windows are
// not handled.
extern "C" void QuarnEngine_GUI_Internal_BeginWindows() { GUIWindows::BeginWindows(GetGUIState(), false, true); }
extern "C" void QuarnEngine_GUI_Internal_EndWindows() { GUIWindows::EndWindows(GetGUIState(), true); }

extern "C" void QuarnEngine_GUI_InitializeGUIClipTexture() { InitializeGUIClipTexture(); }

extern "C" ScriptingObjectPtr QuarnEngine_GUI_get_blendMaterial()
{
    Material* material = GUI::GetBlendMaterial();
    return material ? GetOrCreateScriptingWrapper(material) : ScriptingNullObject;
}

extern "C" ScriptingObjectPtr QuarnEngine_GUI_get_blitMaterial()
{
    Material* material = GUI::GetBlitMaterial();
    return material ? GetOrCreateScriptingWrapper(material) : ScriptingNullObject;
}

extern "C" ScriptingBool QuarnEngine_GUI_get_usePageScrollbars() { return true; }
extern "C" void QuarnEngine_GUI_InternalRepaintEditorWindow() {}
