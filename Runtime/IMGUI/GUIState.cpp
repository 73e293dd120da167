/*
 * Gives controls stable IDs, tracks which one has the keyboard and filters events per control.
 * BeginOnGUI installs a ControlIDList and rewinds it, and the ID calls then walk that list in call
 * order. During a key press the same walk notes the neighbours of the keyboard control, which
 * CycleKeyboardFocus reads after the lists have run. Window and name data are borrowed:
 * MoveInPersistentState must come before a dispatch and MoveOutPersistentState after it, or
 * objects made meanwhile are lost.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIWindows.h"

namespace
{
bool Focusable(int focusType) { return focusType != kFocusTypeNative && focusType != kFocusTypePassive; }

// The permanent state is made on first use and never freed: the hot control and the ID
// counter outlive every GUI manager of the process.
GUIPermanentState& PermanentState()
{
    static GUIPermanentState* state = new GUIPermanentState;
    return *state;
}

// Shared by both ID calls; a null rect means there is no rectangle to remember. A used event
// yields -1 and leaves the list and its index untouched.
int NextControlID(GUIState& state, int hint, int focusType, const Rectf* rect)
{
    ControlIDList* list = state.m_ObjectGUIState;
    if (!list)
        return state.GetPermanentControlID();
    const InputEvent& event = state.GetEvent();
    int id = -1;
    if (event.type != InputEvent::kUsed)
    {
        ControlIDList::Entry* entry = nullptr;
        // The search runs forward from the last match, so repeated hints stay apart. With hints 7,
        // 9, 7 and index 0, asking for 9 moves the index to 2, and asking for 7 then finds the
        // third entry, not the first.
        for (size_t i = size_t(list->m_Index); i < list->m_IDs.size(); ++i)
            if (list->m_IDs[i].hint == hint)
            {
                entry = &list->m_IDs[i];
                list->m_Index = int(i) + 1;
                break;
            }
        if (!entry)
        {
            // A miss appends and puts the index at the end, so later lookups before the next
            // BeginOnGUI append as well.
            list->m_IDs.push_back(ControlIDList::Entry{hint, state.GetPermanentControlID(), Focusable(focusType) ? 1 : 0});
            list->m_Index = int(list->m_IDs.size());
            entry = &list->m_IDs.back();
        }
        id = entry->controlID;

        if (event.type == InputEvent::kKeyDown && state.m_Enabled && Focusable(focusType))
        {
            // Say controls 11, 12 and 13 are asked for in turn and 12 has the keyboard. 11 becomes
            // first and previous, 12 switches to state 2, and 13 becomes next and switches to
            // state 3. Last follows each of them and ends at 13.
            if (list->m_TabControlSearchState == 2)
            {
                list->m_NextKeyControl = id;
                list->m_TabControlSearchState = 3;
            }
            else if (list->m_TabControlSearchState == 1)
            {
                if (list->m_FirstKeyControl == -1)
                    list->m_FirstKeyControl = id;
                if (id == state.m_KeyboardControl)
                {
                    list->m_TabControlSearchState = 2;
                    list->m_HasKeyboardControl = true;
                }
                else
                    list->m_PreviousKeyControl = id;
            }
            list->m_LastKeyControl = id;
        }
        if (rect && Focusable(focusType) && event.type != InputEvent::kLayout)
            entry->rect = *rect;
    }

    // A passive control leaves the pending name in place for the next control that can take it.
    if (focusType != kFocusTypePassive && state.m_NextControlName)
    {
        // The map is made on first need. It reaches its owner when MoveOutPersistentState copies
        // the pointer back.
        if (!state.m_NamedControls)
            state.m_NamedControls = new NamedControls;
        (*state.m_NamedControls)[*state.m_NextControlName] = NamedControl{id, state.GetCurrentWindowID()};
        state.m_NextControlName.reset();
    }
    return id;
}
} // namespace

void ControlIDList::BeginOnGUI()
{
    m_TabControlSearchState = 1;
    m_FirstKeyControl = m_LastKeyControl = m_PreviousKeyControl = m_NextKeyControl = -1;
    m_HasKeyboardControl = false;
    m_Index = 0;
}

GUIState::GUIState() : m_PermanentState(&PermanentState()) {}

int GUIState::BeginOnGUI(ControlIDList& list)
{
    m_ObjectGUIState = &list;
    m_Color = m_BackgroundColor = m_ContentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Enabled = true;
    m_Changed = false;
    m_Depth = 1;
    list.BeginOnGUI();
    return ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_NextControlName.reset();
    m_MouseTooltip.reset();
    m_KeyboardTooltip.reset();
    m_ObjectGUIState = nullptr;
    --m_OnGUIDepth;
}

// Copies pointers, not contents: until the next move both sides refer to the same windows and
// names.
void GUIState::MoveInPersistentState(GUIPersistentState& persistent)
{
    m_KeyboardControl = persistent.m_KeyboardControl;
    m_KeyboardFocusShown = persistent.m_KeyboardFocusShown;
    m_Windows = persistent.m_Windows;
    m_NamedControls = persistent.m_NamedControls;
}

void GUIState::MoveOutPersistentState(GUIPersistentState& persistent)
{
    persistent.m_KeyboardControl = m_KeyboardControl;
    persistent.m_KeyboardFocusShown = m_KeyboardFocusShown;
    persistent.m_Windows = m_Windows;
    persistent.m_NamedControls = m_NamedControls;
}

void GUIState::SetTooltip(const UTF16String& text)
{
    SetMouseTooltip(text);
    SetKeyboardTooltip(text);
}

void GUIState::SetMouseTooltip(const UTF16String& text) { m_MouseTooltip = std::make_unique<UTF16String>(text); }
void GUIState::SetKeyboardTooltip(const UTF16String& text) { m_KeyboardTooltip = std::make_unique<UTF16String>(text); }

const UTF16String* GUIState::GetTooltip() const
{
    if (m_MouseTooltip)
        return m_MouseTooltip.get();
    return m_KeyboardTooltip.get();
}

// A linear search by ID. If two names share the control, the one that sorts first is returned.
std::string GUIState::GetNameOfFocusedControl() const
{
    if (m_NamedControls)
        for (const auto& [name, control] : *m_NamedControls)
            if (control.controlID == m_KeyboardControl)
                return name;
    return "";
}

void GUIState::FocusControl(const std::string& name)
{
    if (m_NamedControls)
        if (auto it = m_NamedControls->find(name); it != m_NamedControls->end())
        {
            m_KeyboardControl = it->second.controlID;
            GUIWindows::FocusWindow(*this, it->second.windowID);
            return;
        }
    m_KeyboardControl = 0;
    GUIWindows::FocusWindow(*this, -1);
}

bool GUIState::HasModalWindow() const { return m_Windows && m_Windows->m_ModalWindow; }

int GUIState::GetCurrentWindowID() const { return m_Windows && m_Windows->m_CurrentWindow ? m_Windows->m_CurrentWindow->m_ID : -1; }

GUIState& GetGUIState() { return GetGUIManager().GetGUIState(); }

int GUIUtility::GetControlID(GUIState& state, int hint, int focusType) { return NextControlID(state, hint, focusType, nullptr); }

int GUIUtility::GetNextControlID(GUIState& state, int hint, int focusType, const Rectf& rect)
{
    return NextControlID(state, hint, focusType, &rect);
}

// The event type as seen with no particular control in mind. A disabled GUI still gets repaint,
// layout and used, so it can draw and lay out but not react. Outside the top clip, presses,
// releases and drags are ignored while other types pass.
int InputEvent::GetType(const GUIState& state) const
{
    const int t = type;
    if (!state.m_Enabled)
        return (t == kRepaint || t == kLayout || t == kUsed) ? t : kIgnore;
    if (state.m_CanvasGUIState.insideTop || t > 10)
        return t;
    if (t == kMouseDown || t == kMouseUp || t == kDragUpdated || t == kDragPerform)
        return kIgnore;
    return t;
}

// With a hot control, pointer events outside the top clip go to that control alone, and key and
// scroll events also reach the keyboard control. The range tests depend on the numeric order of
// the event types, so keys and scrolling must be sorted out first.
int InputEvent::GetTypeForControl(const GUIState& state, int controlID) const
{
    const int hot = state.GetHotControl();
    if (hot == 0)
        return GetType(state);
    const int t = type;
    const bool inside = state.m_CanvasGUIState.insideTop;
    if (t == kKeyDown || t == kKeyUp || t == kScrollWheel)
    {
        if (!state.m_Enabled)
            return kIgnore;
        return (inside || controlID == hot || controlID == state.m_KeyboardControl) ? t : kIgnore;
    }
    if (t >= kRepaint)
        return t;
    if (t >= kMouseDown)
    {
        if (!state.m_Enabled)
            return kIgnore;
        return (inside || controlID == hot) ? t : kIgnore;
    }
    return t;
}

// Works from what the last key press left in the lists; running BeginOnGUI on a list wipes its
// part.
int CycleKeyboardFocus(const std::vector<ControlIDList*>& lists, bool forward)
{
    const int n = int(lists.size());
    if (n == 0)
        return 0;
    int q = -1;
    for (int i = 0; i < n; ++i)
        if (lists[size_t(i)]->m_HasKeyboardControl)
        {
            q = i;
            break;
        }
    if (forward)
    {
        if (q >= 0 && lists[size_t(q)]->m_NextKeyControl != -1)
            return lists[size_t(q)]->m_NextKeyControl;
        // The search begins after the list with the keyboard and ends with that list itself. With
        // three lists and q = 0 the order is 1, 2, 0, so Tab wraps round to the first control.
        const int start = q >= 0 ? (q + 1) % n : 0;
        int i = start;
        do
        {
            if (lists[size_t(i)]->m_FirstKeyControl != -1)
                return lists[size_t(i)]->m_FirstKeyControl;
            i = (i + 1) % n;
        } while (i != start);
        return 0;
    }
    if (q >= 0 && lists[size_t(q)]->m_PreviousKeyControl != -1)
        return lists[size_t(q)]->m_PreviousKeyControl;
    // Adding n keeps the index from going negative: with n = 3 and q = 0 the search starts at 2.
    const int start = q >= 0 ? (q - 1 + n) % n : n - 1;
    int i = start;
    do
    {
        if (lists[size_t(i)]->m_LastKeyControl != -1)
            return lists[size_t(i)]->m_LastKeyControl;
        i = (i - 1 + n) % n;
    } while (i != start);
    return 0;
}
