/*
 * Runs scripts' GUI code for queued input and for the repaint. A dispatch copies the event into
 * the GUI state, moves the persistent windows and names in, calls behaviours without layout at
 * once, and gives the others a layout pass that yields their depths. The sorted depths then decide
 * who gets the event and where the windows come. Persistent state must be moved out again on every
 * way out of a dispatch.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIScriptingHooks.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"

#include <algorithm>

namespace
{
GUIManager* s_Manager = nullptr;
GUIScriptingHooks s_Hooks;

float Realtime()
{
    // Without a time manager the clock reads 0, so events can be queued before the player loop is
    // set up.
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}
} // namespace

void SetGUIScriptingHooks(const GUIScriptingHooks& hooks) { s_Hooks = hooks; }
const GUIScriptingHooks& GetGUIScriptingHooks() { return s_Hooks; }

GUIManager::GUIManager() : m_State(std::make_unique<GUIState>()) {}

GUIManager::~GUIManager()
{
    // The state may hold the persistent parts if a dispatch was cut short.
    if (m_State->m_Windows != m_Persistent.m_Windows)
        delete m_State->m_Windows;
    if (m_State->m_NamedControls != m_Persistent.m_NamedControls)
        delete m_State->m_NamedControls;
    // The comparisons above keep a part that both sides point to from being deleted twice; it is
    // deleted once here.
    delete m_Persistent.m_Windows;
    delete m_Persistent.m_NamedControls;
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kMouseMove)
    {
        m_LastEvent = event;
        return;
    }
    if (event.type == InputEvent::kIgnore)
        return;
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp || event.type == InputEvent::kKeyDown)
        m_LastInputEventTime = Realtime();
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void GUIManager::ProcessInputEvents()
{
    while (!m_Queue.empty())
    {
        // The event is copied and removed before any script runs, so the queue may grow during the
        // dispatch; events added then are handled by this same loop.
        const InputEvent event = m_Queue.front();
        m_Queue.pop_front();
        DispatchEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    if (InputManager* input = GetPlayerLoopContext().input)
        input->SetTextFieldInput(false);
    InputEvent event = m_LastEvent;
    event.type = InputEvent::kRepaint;
    DispatchEvent(event, false);
}

Behaviour* GUIManager::Resolve(int instanceID) const { return DynamicCast<Behaviour>(LookupInstanceID(instanceID)); }

void GUIManager::DispatchEvent(const InputEvent& source, bool frontToBack)
{
    GUIState& state = *m_State;
    if (s_Hooks.makeMasterEventCurrent)
        s_Hooks.makeMasterEventCurrent();
    // A reference to the state's own event: controls see the type changes made below, and this
    // method sees when one of them uses the event.
    InputEvent& event = state.GetEvent();
    event = source;
    state.MoveInPersistentState(m_Persistent);

    Behaviour* dialog = DynamicCast<Behaviour>(GetUserAuthorizationManager().GetAuthorizationDialog());
    if ((!dialog && m_GUIScripts.Empty()) || !s_Hooks.doGUI)
    {
        m_MouseUsed = false;
        state.MoveOutPersistentState(m_Persistent);
        return;
    }

    int tab = 0;
    // Both characters start a focus move, but Shift alone sets the direction: 25 without Shift
    // still moves forward.
    if (event.type == InputEvent::kKeyDown && (event.character == 9 || event.character == 25))
        tab = (event.modifiers & InputEvent::kShiftModifier) ? -1 : 1;

    // Collection. The walk moves every node to a ring of its own and puts each back just
    // before visiting it, so a behaviour may leave (or disable another) during the walk.
    std::vector<int> collected;
    bool used = false;
    if (dialog)
        collected.push_back(dialog->GetInstanceID());
    else
    {
        List<GUIScriptNode> pending;
        pending.SpliceBack(m_GUIScripts);
        while (!pending.Empty())
        {
            GUIScriptNode* node = pending.First();
            m_GUIScripts.PushBack(*node);
            Behaviour& behaviour = *node->behaviour;
            if (s_Hooks.getUseGUILayout(behaviour))
                collected.push_back(behaviour.GetInstanceID());
            else if (!used)
                used = s_Hooks.doGUI(behaviour, 0, 0);
        }
    }

    // Read once before the layout pass so that the window passes of this dispatch agree, even if a
    // script opens or closes a modal window meanwhile.
    const bool noModal = !state.HasModalWindow();
    GUIClipState& clip = state.m_CanvasGUIState;
    std::vector<DispatchEntry> entries;
    if (!collected.empty())
    {
        const int type = event.type;
        // The real type is put back after the layout pass; it may already be kUsed if a behaviour
        // above took the event.
        event.type = InputEvent::kLayout;
        GUIWindows::BeginWindows(state, true, noModal);
        for (int id : collected)
            if (Behaviour* behaviour = Resolve(id))
            {
                s_Hooks.doGUI(*behaviour, 1, 0);
                entries.push_back(DispatchEntry{state.m_Depth, id});
            }
        GUIClip::BeginOnGUI(clip, event);
        GUIWindows::EndWindows(state, noModal);
        GUIClip::EndOnGUI(clip, event);
        // The lowest depth comes first and is front-most. Equal depths keep their registration
        // order, so the earlier one gets input first and draws last.
        std::stable_sort(entries.begin(), entries.end(), [](const DispatchEntry& a, const DispatchEntry& b) { return a.depth < b.depth; });
        event.type = type;
    }

    if (frontToBack)
    {
        state.m_MouseUsed = m_MouseUsed;
        // Windows share the turn of the first entry with depth 1 or more, else of the last entry:
        // depths -1, 0, 2, 5 give slot 2, and -1, 0 give slot 1. A modal window moves them to slot
        // 0, ahead of the other entries' turns.
        size_t windowSlot = entries.empty() ? 0 : entries.size() - 1;
        if (!noModal)
            windowSlot = 0;
        else
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].depth >= 1)
                {
                    windowSlot = i;
                    break;
                }
        for (size_t i = 0; i < entries.size() && !used; ++i)
        {
            const bool windows = i == windowSlot;
            if (windows)
                GUIWindows::BeginWindows(state, true, noModal);
            if (Behaviour* behaviour = Resolve(entries[i].instanceID))
                used = s_Hooks.doGUI(*behaviour, 1, 0);
            else
                used = event.type == InputEvent::kUsed;
            if (windows)
                GUIWindows::EndWindows(state, noModal);
        }
        // The source is tested because the state's event has become kUsed once a control took it.
        // A press nobody used drops the keyboard focus.
        if (source.type == InputEvent::kMouseDown && !used)
            state.m_KeyboardControl = 0;
        // The flag gathers over the presses and releases of several dispatches until a repaint
        // clears it.
        if (source.type == InputEvent::kMouseDown || source.type == InputEvent::kMouseUp)
            state.m_MouseUsed = state.m_MouseUsed || used;
    }
    else
    {
        state.m_MouseUsed = m_MouseUsed = false;
        GUIWindows::BeginWindows(state, true, noModal);
        auto drawWindows = [&] {
            GUIClip::BeginOnGUI(clip, event);
            GUIWindows::EndWindows(state, noModal);
            GUIClip::EndOnGUI(clip, event);
        };
        bool windowsDrawn = false;
        // Walks from the highest depth down and draws the windows just before the first entry at
        // depth 0 or below: depths -1, 0, 2, 5 draw as 5, 2, windows, 0, -1.
        for (size_t i = entries.size(); i-- > 0;)
        {
            if (!windowsDrawn && entries[i].depth <= 0)
            {
                drawWindows();
                windowsDrawn = true;
            }
            if (Behaviour* behaviour = Resolve(entries[i].instanceID))
                s_Hooks.doGUI(*behaviour, 1, 0);
        }
        if (!windowsDrawn)
            drawWindows();
        // Asked again instead of using noModal, so a modal window opened during this repaint is
        // drawn too, on top of everything else.
        if (state.HasModalWindow())
        {
            GUIClip::BeginOnGUI(clip, event);
            GUIWindows::RepaintModalWindow(state);
            GUIClip::EndOnGUI(clip, event);
        }
    }

    if (tab != 0 && !used && event.type != InputEvent::kUsed && !entries.empty())
    {
        std::vector<ControlIDList*> lists;
        GUIWindows* windows = state.m_Windows;
        GUIWindow* focused = windows ? windows->FindWindow(windows->m_FocusedWindow) : nullptr;
        // The modal window is checked separately for when FindWindow does not return it.
        if (windows && !focused && windows->m_ModalWindow && windows->m_ModalWindow->m_ID == windows->m_FocusedWindow)
            focused = windows->m_ModalWindow;
        // A focused window confines Tab to its own controls; otherwise the focus moves through the
        // behaviours' controls in depth order, front to back.
        if (focused)
            lists.push_back(&focused->m_ObjectGUIState);
        else
            for (const DispatchEntry& entry : entries)
                if (Behaviour* behaviour = Resolve(entry.instanceID))
                    lists.push_back(&s_Hooks.getObjectGUIState(*behaviour).m_IDList);
        state.m_KeyboardControl = CycleKeyboardFocus(lists, tab == 1);
    }

    // Done while the state still holds the windows, before they move back to the persistent state.
    GUIWindows::ReleaseScriptObjects(state);
    state.MoveOutPersistentState(m_Persistent);
    m_MouseUsed = state.m_MouseUsed;
}

GUIManager& GetGUIManager()
{
    if (!s_Manager)
        s_Manager = new GUIManager;
    return *s_Manager;
}

void CleanupGUIManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}
