// The immediate-mode GUI's manager, as far as input needs it so far: the queue of input
// events that the shell's touch and mouse input fills and the next GUI pass handles.
#pragma once

#include "Runtime/BaseClasses/InputEvent.h"

#include <deque>

class GUIManager
{
public:
    // Copies the event into the queue (the copy owns its own command text).
    void QueueEvent(const InputEvent& event) { m_Queue.push_back(event); }
    // Takes the oldest queued event; false when the queue is empty.
    bool PopEvent(InputEvent& out);
    size_t GetQueuedEventCount() const { return m_Queue.size(); }

private:
    std::deque<InputEvent> m_Queue;
};

// The process-wide manager, created on first use.
GUIManager& GetGUIManager();
