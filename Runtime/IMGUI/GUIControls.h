// The three controls scripts call most (label, push button, toggle), made natively. Each is
// one immediate-mode control: it reacts to the current event through the hot and keyboard
// controls and draws itself with a style on repaint.
#pragma once

#include "Runtime/Math/Rect.h"

class GUIState;
struct GUIContent;
struct GUIStyle;

namespace GUI
{
void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// True in the event in which the button is clicked (released inside after a press inside, or
// Space while it has the keyboard control).
bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The new value; the script side takes the toggle's control ID itself.
bool DoToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style, int controlID);
} // namespace GUI
