// The immediate-mode GUI's manager turns input into GUI calls. The shell queues pointer and
// key events; once a frame the player loop has every queued event dispatched, and after the
// cameras have rendered, one repaint. A dispatch runs the OnGUI of every registered script
// behaviour: a layout pass in registration order that also reads each behaviour's GUI.depth,
// then the event itself, front to back for input (stopping at the first behaviour that uses
// it) or back to front for repaint (the front-most draws last), with the windows slotted in
// at depth 0. Afterwards a Tab that no control took moves the keyboard focus. While a
// permission request is pending its dialog is the only behaviour called. The manager owns
// the GUI state and the keyboard state that outlives an event. Main thread only.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/InputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/LinkedList.h"

#include <deque>
#include <memory>
#include <vector>

// A script behaviour's place in the GUI manager's list (the behaviour owns it).
struct GUIScriptNode : ListNode<GUIScriptNode>
{
    Behaviour* behaviour = nullptr;

    explicit GUIScriptNode(Behaviour* owner = nullptr) : behaviour(owner) {}
    GUIScriptNode(const GUIScriptNode&) = delete;
    GUIScriptNode& operator=(const GUIScriptNode&) = delete;
    ~GUIScriptNode() { RemoveFromList(); }
};

class GUIManager
{
public:
    GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;
    ~GUIManager();

    // A move (2) only becomes the last event, which repaints are made from; an ignore (11) is
    // dropped; any other event is copied into the queue (presses, releases and key presses
    // also stamp the last input time).
    void QueueEvent(const InputEvent& event);
    size_t GetQueuedEventCount() const { return m_Queue.size(); }
    // Dispatches every queued event front to back, oldest first.
    void ProcessInputEvents();
    // Clears the input manager's text-field flag and dispatches a repaint made from the last
    // event, back to front.
    void Repaint();
    void DispatchEvent(const InputEvent& event, bool frontToBack);

    // Whether the GUI handled or hovered the pointer in the last dispatch (the mouse messages
    // of scripts skip what the GUI took).
    bool GetMouseUsed() const { return m_MouseUsed; }
    // The realtime of the last press, release or key press: the text cursor blinks from it.
    float GetCursorFlashOffset() const { return m_LastInputEventTime; }
    // Kept for the script side; it changes nothing here.
    void SetDidGUIWindowsEatLastEvent(bool) {}

    // Script behaviours with an OnGUI link their node in at the end when they are added to
    // their managers and unlink it when they are removed.
    void AddGUIScript(GUIScriptNode& node) { m_GUIScripts.PushBack(node); }
    void RemoveGUIScript(GUIScriptNode& node) { node.RemoveFromList(); }

    GUIState& GetGUIState() { return *m_State; }
    GUIPersistentState& GetPersistentState() { return m_Persistent; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }

private:
    struct DispatchEntry
    {
        int depth;
        int instanceID; // behaviours are looked up again before each call: an OnGUI may destroy another
    };

    Behaviour* Resolve(int instanceID) const;

    List<GUIScriptNode> m_GUIScripts;
    std::deque<InputEvent> m_Queue;
    bool m_MouseUsed = false;
    float m_LastInputEventTime = 0.0f;
    InputEvent m_LastEvent;
    GUIPersistentState m_Persistent;
    std::unique_ptr<GUIState> m_State;
};

// The process's manager, made on first use (with its GUI state); CleanupGUIManager destroys it
// at engine shut-down.
GUIManager& GetGUIManager();
void CleanupGUIManager();
