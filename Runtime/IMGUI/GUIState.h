// The one state every immediate-mode GUI call reads and writes: the current event, the GUI
// colours, the enabled and changed flags, the depth, tooltips, the clip stack, and the hot and
// keyboard controls. Controls find themselves again from one event to the next through
// control IDs, handed out in call order per hint from a list that each script behaviour (and
// each window) owns, so the same control gets the same ID in every event. The keyboard
// control, named controls and windows outlive an event in the GUI manager's persistent state,
// which is lent to this state for each dispatch; the hot control and the ID counter live for
// the whole run. Main thread only.
#pragma once

#include "Runtime/BaseClasses/InputEvent.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Text/UTF16String.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GUIWindows;

// How a control takes part in keyboard focus: 1 keyboard-focusable; 0 and 2 are not, and 2
// (passive) takes no control name either.
enum FocusType
{
    kFocusTypeNative = 0,
    kFocusTypeKeyboard = 1,
    kFocusTypePassive = 2,
};

// The part of the GUI state that lives for the whole run.
struct GUIPermanentState
{
    int m_NextPermanentControlID = 1; // taken by post-increment
    int m_HotControl = 0;             // the control that captured the pointer; 0 none
    // Set by the window pass before each repaint, so that controls under an overlapping
    // window do not draw hovered.
    bool m_AllowHover = true;
};

// The control IDs of one script behaviour or window, in the order they were first asked for.
// Entries are never removed, so a control skipped in one event keeps its ID.
struct ControlIDList
{
    struct Entry
    {
        int hint;
        int controlID;
        int focusable;
        Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f};
    };

    // Tab scanning in the current key press: 1 before the keyboard control was met, 2 just
    // after it, 3 once the control after it was met.
    int m_TabControlSearchState = 1;
    int m_FirstKeyControl = -1;
    int m_LastKeyControl = -1;
    int m_PreviousKeyControl = -1;
    int m_NextKeyControl = -1;
    bool m_HasKeyboardControl = false;
    std::vector<Entry> m_IDs;
    int m_Index = 0; // where the next lookup searches from

    // The per-event reset: everything above but the entries.
    void BeginOnGUI();
};

// What a script behaviour keeps of the GUI between its OnGUI calls (made on the first one).
struct ObjectGUIState
{
    ControlIDList m_IDList;
};

struct NamedControl
{
    int controlID = 0;
    int windowID = -1;
};
// By name, ordered by byte-wise comparison.
using NamedControls = std::map<std::string, NamedControl>;

// What the GUI manager holds between events and lends the state for each dispatch.
struct GUIPersistentState
{
    int m_KeyboardControl = 0;
    bool m_KeyboardFocusShown = true;
    GUIWindows* m_Windows = nullptr;         // owned
    NamedControls* m_NamedControls = nullptr; // owned
};

class GUIState
{
public:
    GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Brackets one behaviour's or window's GUI function. Begin makes the list current and
    // resets the colours, enabled, changed and the depth (to 1); it answers the new nesting
    // depth. End drops the next control name and both tooltips and clears the current list;
    // callers that nest restore their own list afterwards.
    int BeginOnGUI(ControlIDList& list);
    void EndOnGUI();

    // The dispatch lends the state the manager's persistent part and takes it back.
    void MoveInPersistentState(GUIPersistentState& persistent);
    void MoveOutPersistentState(GUIPersistentState& persistent);

    InputEvent& GetEvent() { return *m_CurrentEvent; }
    const InputEvent& GetEvent() const { return *m_CurrentEvent; }
    // Repoints the current event (the script side's master event); no copy.
    void SetEvent(InputEvent& event) { m_CurrentEvent = &event; }
    // The state's own record, current until a script side event is installed.
    InputEvent& GetOwnEvent() { return m_OwnEvent; }

    int GetHotControl() const { return m_PermanentState->m_HotControl; }
    void SetHotControl(int id) { m_PermanentState->m_HotControl = id; }
    int GetPermanentControlID() { return m_PermanentState->m_NextPermanentControlID++; }
    GUIPermanentState& GetPermanentState() { return *m_PermanentState; }

    // Tooltips. The script tooltip sets both; reading it yields the mouse tooltip when set,
    // else the keyboard tooltip, else null.
    void SetTooltip(const UTF16String& text);
    void SetMouseTooltip(const UTF16String& text);
    void SetKeyboardTooltip(const UTF16String& text);
    const UTF16String* GetTooltip() const;
    const UTF16String* GetMouseTooltip() const { return m_MouseTooltip.get(); }

    // Named keyboard focus.
    void SetNextControlName(const std::string& name) { m_NextControlName = name; }
    std::string GetNameOfFocusedControl() const;
    // A known name's control gets the keyboard and its window the window focus; an unknown
    // one clears both (keyboard control 0, window focus -1).
    void FocusControl(const std::string& name);

    // A windows state exists and holds a modal window.
    bool HasModalWindow() const;
    // The window whose function is running, -1 outside windows.
    int GetCurrentWindowID() const;

    int m_KeyboardControl = 0;
    NamedControls* m_NamedControls = nullptr; // the persistent state's, during a dispatch
    GUIWindows* m_Windows = nullptr;          // likewise
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_BackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_ContentColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_Enabled = true;
    bool m_Changed = false;
    int m_Depth = 0; // GUI.depth of the running GUI call
    // False while the GUI runs inside a window without the window focus, so that no control
    // there draws as keyboard-focused.
    bool m_KeyboardFocusShown = true;
    std::optional<std::string> m_NextControlName;
    std::unique_ptr<UTF16String> m_MouseTooltip;
    std::unique_ptr<UTF16String> m_KeyboardTooltip;
    ControlIDList* m_ObjectGUIState = nullptr; // the current list, null outside GUI calls
    GUIClipState m_CanvasGUIState;
    bool m_MouseUsed = false; // the GUI handled or hovered the pointer in this event
    int m_OnGUIDepth = 0;     // GUI calls begun and not yet ended

private:
    InputEvent m_OwnEvent;
    InputEvent* m_CurrentEvent = &m_OwnEvent;
    GUIPermanentState* m_PermanentState;
};

// The one state, made together with the GUI manager.
GUIState& GetGUIState();

namespace GUIUtility
{
// A control ID for the hint, in call order (see ControlIDList). Outside a GUI call, a new
// permanent ID; on a used event, -1. A key press also records the list's tab neighbours of
// the keyboard control, and GetNextControlID keeps the rectangle of focusable controls.
int GetControlID(GUIState& state, int hint, int focusType);
int GetNextControlID(GUIState& state, int hint, int focusType, const Rectf& rect);
} // namespace GUIUtility

// The keyboard control that Tab (forward) or Shift-Tab moves to over the lists in the order
// given; 0 when no list has a focusable control.
int CycleKeyboardFocus(const std::vector<ControlIDList*>& lists, bool forward);
