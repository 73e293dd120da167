/*
 * Turns the current event into clicks, tooltips and drawing for labels, buttons and toggles.
 * Buttons and toggles share one reaction, which claims the hot control on a press, answers at the
 * release and draws on repaint; their callers decide what a click means. The state between events
 * lives in the GUIState passed in, so press and release can arrive in separate calls.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
constexpr int kButtonHint = 2001146706;

// The shared reaction of push buttons and toggles; true when the control was clicked.
bool ClickableControl(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int controlID, bool on)
{
    InputEvent& event = state.GetEvent();
    const bool inside = rect.Contains(event.mousePosition.x, event.mousePosition.y);
    switch (event.GetTypeForControl(state, controlID))
    {
    case InputEvent::kMouseDown:
        if (inside)
        {
            // Being hot ties the later drag and release to this control, wherever the pointer has
            // moved by then.
            state.SetHotControl(controlID);
            event.Use();
        }
        return false;
    case InputEvent::kMouseUp:
        if (state.GetHotControl() != controlID)
            return false;
        // The hot control is cleared and the release used even when the pointer has left the
        // rectangle; such a release is no click and leaves m_Changed alone.
        state.SetHotControl(0);
        event.Use();
        if (!inside)
            return false;
        state.m_Changed = true;
        return true;
    case InputEvent::kMouseDrag:
        if (state.GetHotControl() == controlID)
            event.Use();
        return false;
    case InputEvent::kKeyDown:
        if (event.character != 32 || state.m_KeyboardControl != controlID)
            return false;
        event.Use();
        state.m_Changed = true;
        return true;
    case InputEvent::kRepaint:
        style.Draw2(state, rect, content, controlID, on);
        return false;
    default: return false;
    }
}
} // namespace

void GUI::DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    const InputEvent& event = state.GetEvent();
    if (event.type != InputEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    const Vector2f p = event.mousePosition;
    const Rectf& visible = state.m_CanvasGUIState.visibleRect;
    if (content.m_Tooltip.length > 0 && rect.Contains(p.x, p.y) && visible.Contains(p.x, p.y))
        state.SetMouseTooltip(content.m_Tooltip);
}

bool GUI::DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // The ID is taken whatever the event type is, because the release must be matched with the ID
    // that the press made hot.
    const int controlID = GUIUtility::GetNextControlID(state, kButtonHint, kFocusTypeNative, rect);
    return ClickableControl(state, rect, content, style, controlID, false);
}

bool GUI::DoToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style, int controlID)
{
    return ClickableControl(state, rect, content, style, controlID, value) ? !value : value;
}
