/*
 * Keeps a record for each window ID between GUI events and decides when its script function runs.
 * On layout, BeginWindows marks the records unused, DoWindow refreshes those the scripts ask for,
 * and EndWindows deletes the rest and calls the remaining windows. Input goes from BeginWindows to
 * at most one window; repaint is left to EndWindows, which paints back to front, and to
 * RepaintModalWindow. Sorting orders the array front to back by depth, and the modal window is
 * owned outside it.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIScriptingHooks.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// The drag in progress (one pointer): the pointer's offset from the window's corner and the
// window's size when the drag began.
Vector2f s_DragOffset(0.0f, 0.0f);
Vector2f s_DragSize(0.0f, 0.0f);

uint32_t NewHandle(ScriptingObjectPtr object)
{
    const GUIScriptingHooks& hooks = GetGUIScriptingHooks();
    return object && hooks.newHandle ? hooks.newHandle(object) : 0;
}

// What a window call or pass saves of the state and gives back afterwards.
struct SavedGUIState
{
    GUIState& state;
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled;
    explicit SavedGUIState(GUIState& s)
        : state(s), matrix(s.m_CanvasGUIState.matrix), color(s.m_Color), backgroundColor(s.m_BackgroundColor), contentColor(s.m_ContentColor),
          enabled(s.m_Enabled)
    {
    }
    // CallWindowFunction overwrites these values without putting them back, so each pass that
    // calls windows holds one of these around its calls.
    ~SavedGUIState()
    {
        if (state.m_CanvasGUIState.matrix != matrix)
            GUIClip::SetMatrix(state.m_CanvasGUIState, state.GetEvent(), matrix);
        state.m_Color = color;
        state.m_BackgroundColor = backgroundColor;
        state.m_ContentColor = contentColor;
        state.m_Enabled = enabled;
    }
};

GUIWindow* WindowUnderPointer(GUIState& state)
{
    GUIWindows& windows = *state.m_Windows;
    const Vector2f p = state.GetEvent().mousePosition;
    if (windows.m_ModalWindow && windows.m_ModalWindow->m_Position.Contains(p.x, p.y))
        return windows.m_ModalWindow;
    // In a sorted array the first hit is the topmost window. The pointer is taken into each
    // window's own space by the inverse of its recorded matrix; a window whose matrix cannot be
    // inverted is passed over.
    for (GUIWindow* window : windows.m_Windows)
    {
        Matrix4x4f inverse;
        if (!InvertMatrix4x4Full(window->m_Matrix, inverse))
            continue;
        const Vector2f q = TransformGUIPoint(inverse, p);
        if (window->m_Position.Contains(q.x, q.y))
            return window;
    }
    return nullptr;
}

// Applies what DoWindow recorded, paints the frame on repaint, then calls the script inside a clip
// and a control ID list of the window's own. The current window, ID list and focus flag are put
// back at the end, so that calls can nest; colours and matrix are left to the caller's
// SavedGUIState.
void CallWindowFunction(GUIState& state, GUIWindow& window)
{
    GUIWindows& windows = *state.m_Windows;
    InputEvent& event = state.GetEvent();
    state.m_Color = window.m_Color;
    state.m_BackgroundColor = window.m_BackgroundColor;
    state.m_ContentColor = window.m_ContentColor;
    state.m_Enabled = window.m_Enabled;
    GUIClip::SetMatrix(state.m_CanvasGUIState, event, window.m_Matrix);
    GUIWindow* previousWindow = windows.m_CurrentWindow;
    windows.m_CurrentWindow = &window;
    const bool focused = windows.m_FocusedWindow == window.m_ID;

    if (event.type == InputEvent::kRepaint)
    {
        const Vector2f p = event.mousePosition;
        const bool inRect = window.m_Position.Contains(p.x, p.y);
        if (inRect)
            state.m_MouseUsed = true;
        // Painted before the clip is pushed, since m_Position is in the coordinates outside the
        // window. Focus is passed as the "on" argument, so a focused window asks for the style's
        // "on" states.
        if (window.m_StyleRecord)
            window.m_StyleRecord->Draw(state, window.m_Position, window.m_Title, inRect, false, focused, false);
    }

    GUIClip::Push(state.m_CanvasGUIState, event, window.m_Position, Vector2f(0, 0), Vector2f(0, 0), false);
    ControlIDList* savedList = state.m_ObjectGUIState;
    state.BeginOnGUI(window.m_ObjectGUIState);
    const bool savedFocusShown = state.m_KeyboardFocusShown;
    state.m_KeyboardFocusShown = focused;

    const GUIScriptingHooks& hooks = GetGUIScriptingHooks();
    if (hooks.callWindowDelegate && window.m_Delegate)
        hooks.callWindowDelegate(window.m_Delegate, window.m_ID, window.m_Skin, window.m_ForceRect, window.m_Position.width,
                                 window.m_Position.height, window.m_Style);

    state.EndOnGUI();
    state.m_ObjectGUIState = savedList;
    GUIClip::Pop(state.m_CanvasGUIState, state.GetEvent());
    windows.m_CurrentWindow = previousWindow;
    state.m_KeyboardFocusShown = savedFocusShown;
}

// A window function may call windows of its own, which changes the array: passes walk a copy
// and skip windows that went in the meantime.
bool StillListed(const GUIWindows& windows, const GUIWindow* window)
{
    return window == windows.m_ModalWindow || std::find(windows.m_Windows.begin(), windows.m_Windows.end(), window) != windows.m_Windows.end();
}

void CallIfListed(GUIState& state, GUIWindow* window)
{
    if (window && window->m_Delegate && StillListed(*state.m_Windows, window))
        CallWindowFunction(state, *window);
}
} // namespace

// Zeroing each handle makes a second call do nothing and leaves the window without a function to
// call until DoWindow sets it up again. The style record goes too, because it belongs to the
// script style that m_Style held.
void GUIWindow::ReleaseHandles()
{
    const GUIScriptingHooks& hooks = GetGUIScriptingHooks();
    for (uint32_t* handle : {&m_Delegate, &m_Skin, &m_Style})
    {
        if (*handle && hooks.freeHandle)
            hooks.freeHandle(*handle);
        *handle = 0;
    }
    m_StyleRecord = nullptr;
}

GUIWindows::~GUIWindows()
{
    for (GUIWindow* window : m_Windows)
        delete window;
    delete m_ModalWindow;
}

// Looks in the array only; callers that also accept the modal window compare its ID themselves.
GUIWindow* GUIWindows::FindWindow(int id) const
{
    for (GUIWindow* window : m_Windows)
        if (window->m_ID == id)
            return window;
    return nullptr;
}

void GUIWindows::SortWindows()
{
    // Lower depth is nearer the front, and the stable sort keeps equal depths in their order.
    // Renumbering from 0 lets a later depth of -1 put a window before all others: 0, 1, -1 sort to
    // -1, 0, 1 and become 0, 1, 2.
    std::stable_sort(m_Windows.begin(), m_Windows.end(), [](const GUIWindow* a, const GUIWindow* b) { return a->m_Depth < b->m_Depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = int(i);
    m_LayersChanged = false;
}

void GUIWindows::ReleaseScriptObjects()
{
    for (GUIWindow* window : m_Windows)
        window->ReleaseHandles();
    if (m_ModalWindow)
        m_ModalWindow->ReleaseHandles();
}

// Records what a script asked for; the function itself runs in BeginWindows, EndWindows or
// RepaintModalWindow. The result is the rectangle to pass in next time, as it carries any drag or
// move.
Rectf GUIWindows::DoWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr function, const GUIContent& title,
                           ScriptingObjectPtr style, const GUIStyle* styleRecord, ScriptingObjectPtr skin, bool forceRect, bool isModal)
{
    if (!state.m_Windows)
        state.m_Windows = new GUIWindows;
    GUIWindows& windows = *state.m_Windows;
    GUIWindow* window = windows.FindWindow(id);
    if (!window && windows.m_ModalWindow && windows.m_ModalWindow->m_ID == id)
        window = windows.m_ModalWindow;
    if (!window)
    {
        if (isModal && windows.m_ModalWindow)
        {
            ErrorString("You cannot show two modal windows at once");
            return clientRect;
        }
        window = new GUIWindow;
        window->m_ID = id;
        if (isModal)
            windows.m_ModalWindow = window;
        else
        {
            windows.m_Windows.push_back(window);
            windows.m_LayersChanged = true;
        }
    }
    else if (isModal && window != windows.m_ModalWindow)
    {
        // Ownership moves from the array to the modal slot; were the window left in both, the
        // destructor would delete it twice.
        if (!windows.m_ModalWindow)
        {
            windows.m_Windows.erase(std::find(windows.m_Windows.begin(), windows.m_Windows.end(), window));
            windows.m_LayersChanged = true;
            windows.m_ModalWindow = window;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    // A position set by DragWindow or MoveWindow wins over the caller's rectangle once, and the
    // script gets it as the result. A script that keeps passing its old rectangle sees the window
    // jump back on the following call.
    if (window->m_Moved)
        window->m_Moved = false;
    else
        window->m_Position = clientRect;
    window->m_Title = title;
    window->ReleaseHandles();
    window->m_Delegate = NewHandle(function);
    window->m_Skin = NewHandle(skin);
    window->m_Style = NewHandle(style);
    // When a style object was given but no handle could be made for it, nothing here keeps it
    // alive, so its record is not kept either.
    window->m_StyleRecord = window->m_Style || !style ? styleRecord : nullptr;
    window->m_Used = true;
    window->m_Enabled = state.m_Enabled;
    window->m_Color = state.m_Color;
    window->m_BackgroundColor = state.m_BackgroundColor;
    window->m_ContentColor = state.m_ContentColor;
    window->m_Matrix = state.m_CanvasGUIState.matrix;
    window->m_ForceRect = forceRect;
    return window->m_Position;
}

void GUIWindows::DragWindow(GUIState& state, const Rectf& dragRect)
{
    GUIWindow* window = state.m_Windows ? state.m_Windows->m_CurrentWindow : nullptr;
    if (!window)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    const int id = GUIUtility::GetControlID(state, 0, kFocusTypePassive);
    InputEvent& event = state.GetEvent();
    const Vector2f absolute = state.m_CanvasGUIState.absoluteMousePosition;
    switch (event.GetTypeForControl(state, id))
    {
    case InputEvent::kMouseDown:
        if (dragRect.Contains(event.mousePosition.x, event.mousePosition.y))
        {
            state.SetHotControl(id);
            event.Use();
            // With an identity matrix, a corner at (100, 50) and a press at (110, 60) store the
            // offset (10, 10); a drag to (150, 90) then puts the corner at (140, 80).
            s_DragOffset = absolute - TransformGUIPoint(window->m_Matrix, Vector2f(window->m_Position.x, window->m_Position.y));
            s_DragSize = Vector2f(window->m_Position.width, window->m_Position.height);
        }
        break;
    case InputEvent::kMouseUp:
        if (state.GetHotControl() == id)
        {
            state.SetHotControl(0);
            event.Use();
        }
        break;
    case InputEvent::kMouseDrag:
        if (state.GetHotControl() == id)
        {
            Matrix4x4f inverse;
            if (InvertMatrix4x4Full(window->m_Matrix, inverse))
            {
                // The offset is taken in absolute space and the result brought back through the
                // inverse matrix, as m_Position is stored before the matrix applies. m_Moved makes
                // the next DoWindow keep it.
                const Vector2f corner = TransformGUIPoint(inverse, absolute - s_DragOffset);
                window->m_Position = Rectf(corner.x, corner.y, s_DragSize.x, s_DragSize.y);
                window->m_Moved = true;
            }
            event.Use();
        }
        break;
    default: break;
    }
}

// A window of the array (never the modal one) goes in front of or behind all others at the
// next sort.
static void ReorderWindow(GUIState& state, int id, bool toFront)
{
    GUIWindows* windows = state.m_Windows;
    GUIWindow* window = windows ? windows->FindWindow(id) : nullptr;
    if (!window || window == windows->m_ModalWindow)
        return;
    // Among depths 0, 1, 2 the front becomes -1 and the back 3. Two calls to the front before a
    // sort give -1 and then -2, so the later one ends up first.
    int extreme = 0;
    for (const GUIWindow* w : windows->m_Windows)
        extreme = toFront ? std::min(extreme, w->m_Depth) : std::max(extreme, w->m_Depth);
    window->m_Depth = toFront ? extreme - 1 : extreme + 1;
    windows->m_LayersChanged = true;
}

void GUIWindows::BringWindowToFront(GUIState& state, int id) { ReorderWindow(state, id, true); }
void GUIWindows::BringWindowToBack(GUIState& state, int id) { ReorderWindow(state, id, false); }

void GUIWindows::FocusWindow(GUIState& state, int id)
{
    GUIWindows* windows = state.m_Windows;
    if (!windows)
        return;
    // While a modal window exists only it can take the focus. An ID without a window is accepted
    // here and reset to -1 by the next layout in EndWindows.
    if (!windows->m_ModalWindow || windows->m_ModalWindow->m_ID == id)
        windows->m_FocusedWindow = id;
}

void GUIWindows::MoveWindow(GUIState& state, int id, const Rectf& rect)
{
    GUIWindows* windows = state.m_Windows;
    if (!windows)
        return;
    GUIWindow* window = windows->FindWindow(id);
    if (!window && windows->m_ModalWindow && windows->m_ModalWindow->m_ID == id)
        window = windows->m_ModalWindow;
    // An unchanged rectangle does not set m_Moved, so the script's own rectangle is still taken on
    // the next DoWindow.
    if (window && window->m_Position != rect)
    {
        window->m_Position = rect;
        window->m_Moved = true;
    }
}

Rectf GUIWindows::GetWindowRect(GUIState& state, int id)
{
    GUIWindows* windows = state.m_Windows;
    if (!windows)
        return Rectf(0, 0, 0, 0);
    GUIWindow* window = windows->FindWindow(id);
    if (!window && windows->m_ModalWindow && windows->m_ModalWindow->m_ID == id)
        window = windows->m_ModalWindow;
    return window ? window->m_Position : Rectf(0, 0, 0, 0);
}

void GUIWindows::BeginWindows(GUIState& state, bool pushClip, bool noModal)
{
    if (!state.m_Windows)
        return;
    GUIWindows& windows = *state.m_Windows;
    InputEvent& event = state.GetEvent();
    {
        // The inner block makes the saved matrix return while the clip begun below is still in
        // place, before EndOnGUI ends it.
        SavedGUIState saved(state);
        if (pushClip)
            GUIClip::BeginOnGUI(state.m_CanvasGUIState, event);
        if (windows.m_LayersChanged)
            windows.SortWindows();
        GUIWindow* modal = noModal ? nullptr : windows.m_ModalWindow;
        GUIWindow* target = nullptr;
        bool call = true;
        switch (event.type)
        {
        case InputEvent::kMouseDown:
            windows.m_FocusedWindow = -1;
            target = modal ? modal : WindowUnderPointer(state);
            if (target)
            {
                // Depth -1 sorts ahead of the renumbered 0 and up, which brings the clicked window
                // to the front at once. A press on no window leaves the focus at -1.
                target->m_Depth = -1;
                windows.SortWindows();
                windows.m_FocusedWindow = target->m_ID;
            }
            break;
        case InputEvent::kMouseUp:
        case InputEvent::kMouseMove:
        case InputEvent::kMouseDrag:
            // While a control is hot the event follows the focused window, not the pointer, so a
            // drag that leaves its window still reaches it.
            target = modal ? modal : (state.GetHotControl() != 0 ? windows.FindWindow(windows.m_FocusedWindow) : WindowUnderPointer(state));
            break;
        case InputEvent::kScrollWheel:
        case InputEvent::kDragUpdated:
        case InputEvent::kDragPerform:
        case InputEvent::kDragExited:
            target = modal ? modal : WindowUnderPointer(state);
            break;
        case InputEvent::kRepaint:
            // Controls outside windows may show hover only when no window covers the pointer and,
            // unless noModal is set, no modal window exists.
            state.GetPermanentState().m_AllowHover = (noModal || !windows.m_ModalWindow) ? WindowUnderPointer(state) == nullptr : false;
            call = false;
            break;
        case InputEvent::kLayout:
            for (GUIWindow* window : windows.m_Windows)
                window->m_Used = false;
            if (!noModal && windows.m_ModalWindow)
                windows.m_ModalWindow->m_Used = false;
            call = false;
            break;
        default: target = modal ? modal : windows.FindWindow(windows.m_FocusedWindow); break;
        }
        if (call)
        {
            CallIfListed(state, target);
            if (modal)
            {
                // Once the modal window has had its turn, presses and scrolling become kIgnore so
                // that nothing behind it reacts. Moves, drags and releases do so only when no
                // control is hot, which lets a hot control finish its drag. The range test relies
                // on the order of the event type values.
                const int type = event.type;
                if (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel ||
                    (type >= InputEvent::kMouseUp && type <= InputEvent::kMouseDrag && state.GetHotControl() == 0))
                    event.type = InputEvent::kIgnore;
            }
        }
    }
    if (pushClip)
        GUIClip::EndOnGUI(state.m_CanvasGUIState, event);
}

void GUIWindows::EndWindows(GUIState& state, bool noModal)
{
    if (!state.m_Windows)
        return;
    GUIWindows& windows = *state.m_Windows;
    InputEvent& event = state.GetEvent();
    GUIPermanentState& permanent = state.GetPermanentState();
    {
        SavedGUIState saved(state);
        if (event.type == InputEvent::kRepaint)
        {
            // Found once, before window functions run and can change the array. Only this window
            // may show hover, and none may while a modal window exists.
            GUIWindow* noted = windows.m_ModalWindow ? windows.m_ModalWindow : WindowUnderPointer(state);
            // A reversed copy, so that front windows are painted last, over those behind them.
            const std::vector<GUIWindow*> backToFront(windows.m_Windows.rbegin(), windows.m_Windows.rend());
            for (GUIWindow* window : backToFront)
            {
                permanent.m_AllowHover = window == noted && !windows.m_ModalWindow;
                CallIfListed(state, window);
            }
            permanent.m_AllowHover = noModal || !windows.m_ModalWindow;
        }
        else if (event.type == InputEvent::kLayout)
        {
            for (auto it = windows.m_Windows.begin(); it != windows.m_Windows.end();)
            {
                if ((*it)->m_Used)
                {
                    ++it;
                    continue;
                }
                delete *it;
                it = windows.m_Windows.erase(it);
                windows.m_LayersChanged = true;
            }
            if (!noModal && windows.m_ModalWindow && !windows.m_ModalWindow->m_Used)
            {
                delete windows.m_ModalWindow;
                windows.m_ModalWindow = nullptr;
            }
            // Checked after the deletions, so that a focus on a window just deleted falls back to
            // -1.
            const bool focusRemains = windows.FindWindow(windows.m_FocusedWindow) ||
                                      (windows.m_ModalWindow && windows.m_ModalWindow->m_ID == windows.m_FocusedWindow);
            if (!focusRemains)
                windows.m_FocusedWindow = -1;
            if (windows.m_LayersChanged)
                windows.SortWindows();
            if (!noModal)
                CallIfListed(state, windows.m_ModalWindow);
            const std::vector<GUIWindow*> frontToBack = windows.m_Windows;
            for (GUIWindow* window : frontToBack)
                CallIfListed(state, window);
        }
    }
    // Handles outlive layout because BeginWindows calls window functions on input events before
    // DoWindow can renew them. With a modal window they are kept further, until RepaintModalWindow
    // has used them.
    if (event.type != InputEvent::kLayout && (noModal || !windows.m_ModalWindow))
        windows.ReleaseScriptObjects();
}

// EndWindows does not paint the modal window; this call does, with hover allowed, and then frees
// the handles that EndWindows held back.
void GUIWindows::RepaintModalWindow(GUIState& state)
{
    GUIWindows* windows = state.m_Windows;
    if (!windows || !windows->m_ModalWindow)
        return;
    InputEvent& event = state.GetEvent();
    if (event.type == InputEvent::kRepaint)
    {
        state.GetPermanentState().m_AllowHover = true;
        SavedGUIState saved(state);
        CallIfListed(state, windows->m_ModalWindow);
    }
    if (event.type != InputEvent::kLayout)
        windows->ReleaseScriptObjects();
}

void GUIWindows::ReleaseScriptObjects(GUIState& state)
{
    if (state.m_Windows)
        state.m_Windows->ReleaseScriptObjects();
}
