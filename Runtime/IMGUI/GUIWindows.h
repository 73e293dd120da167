// Movable windows of the immediate-mode GUI. A script's GUI.Window call records the window
// (by id) and gets back its current rectangle; the window's function runs later, inside the
// window's own clip, at depth 0 of the GUI order. Windows persist between events by id,
// ordered front to back, are focused by clicks, raised and lowered by scripts and dragged by a
// drag area; at most one is modal and takes all input. A window not called in a layout pass
// is gone at its end. The state belongs to the GUI manager's persistent state and is lent to
// the GUI state during a dispatch. Script objects of a window call (function, skin, style)
// are held by strong handles from the call to the end of that dispatch only.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

struct GUIStyle;

struct GUIWindow
{
    int m_ID = 0;
    ControlIDList m_ObjectGUIState;
    Rectf m_Position;
    int m_Depth = -1; // -1 new; 0 to n-1 after sorting
    GUIContent m_Title;
    bool m_Used = false;  // set by every window call, cleared by the layout pass
    bool m_Moved = false; // moved itself: the next call keeps this rectangle
    bool m_ForceRect = false;
    uint32_t m_Delegate = 0, m_Skin = 0, m_Style = 0; // strong handles of the last call
    const GUIStyle* m_StyleRecord = nullptr;          // the style's record, alive while m_Style holds it
    ColorRGBAf m_Color, m_BackgroundColor, m_ContentColor;
    bool m_Enabled = true;
    Matrix4x4f m_Matrix = Matrix4x4f::identity;

    void ReleaseHandles();
    ~GUIWindow() { ReleaseHandles(); }
};

struct GUIWindows
{
    std::vector<GUIWindow*> m_Windows; // front to back
    int m_FocusedWindow = -1;
    bool m_LayersChanged = false; // the array must be sorted again
    GUIWindow* m_CurrentWindow = nullptr;
    GUIWindow* m_ModalWindow = nullptr;

    GUIWindows() = default;
    GUIWindows(const GUIWindows&) = delete;
    GUIWindows& operator=(const GUIWindows&) = delete;
    ~GUIWindows();

    GUIWindow* FindWindow(int id) const;
    void SortWindows();
    void ReleaseScriptObjects();

    // The window call of scripts: the window's rectangle (clientRect when refused).
    static Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr function, const GUIContent& title,
                          ScriptingObjectPtr style, const GUIStyle* styleRecord, ScriptingObjectPtr skin, bool forceRect, bool isModal);
    static void DragWindow(GUIState& state, const Rectf& dragRect);
    static void BringWindowToFront(GUIState& state, int id);
    static void BringWindowToBack(GUIState& state, int id);
    static void FocusWindow(GUIState& state, int id);
    static void MoveWindow(GUIState& state, int id, const Rectf& rect);
    // (0, 0, 0, 0) for an id without a window.
    static Rectf GetWindowRect(GUIState& state, int id);
    // The passes the dispatcher slots in at depth 0 (and the script side's own
    // Internal_BeginWindows/EndWindows with pushClip false and noModal true).
    static void BeginWindows(GUIState& state, bool pushClip, bool noModal);
    static void EndWindows(GUIState& state, bool noModal);
    // After a back-to-front dispatch, when a modal window exists: it is drawn last.
    static void RepaintModalWindow(GUIState& state);
    // The delegates held by the windows for this event are released.
    static void ReleaseScriptObjects(GUIState& state);
};
