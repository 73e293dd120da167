// The engine's input manager behind the shell's input interface. Emulated mouse events wait in
// a queue here until the GUI manager takes them.
#pragma once

#include "Classes/Quarn/InputState.h"
#include "Runtime/Input/InputManager.h"

#include <vector>

namespace Quarn
{
// Forwards keys, mouse, joystick axes and the end of the frame to the engine's input manager, and
// keeps only the emulated mouse events itself. Forwarded calls act on the engine's manager
// directly, so code that reads that manager sees the same input. Mouse events take another path:
// QueueMouseEvent appends them in order, and TakeMouseEvents hands over the whole batch and leaves
// the queue empty, so each event is taken once. EndFrame leaves that queue alone, so events not
// yet taken wait on. The manager is held by reference and must outlive this object.
class EngineInputManager : public IInputManager
{
public:
    explicit EngineInputManager(::InputManager& input) : m_Input(input) {}

    void SetKeyState(int key, bool down) override { m_Input.SetKeyState(key, down); }
    bool GetKey(int key) const override { return m_Input.GetKey(key); }
    bool GetKeyDown(int key) const override { return m_Input.GetKeyDown(key); }
    bool GetKeyUp(int key) const override { return m_Input.GetKeyUp(key); }
    void SetMousePosition(float x, float y) override { m_Input.SetMousePosition(x, y); }
    void GetMousePosition(float& x, float& y) const override
    {
        x = m_Input.GetMousePositionX();
        y = m_Input.GetMousePositionY();
    }
    void SetMouseDelta(float dx, float dy, float dz) override { m_Input.SetMouseDelta(dx, dy, dz); }
    void GetMouseDelta(float& dx, float& dy, float& dz) const override
    {
        const float* d = m_Input.GetMouseDelta();
        dx = d[0], dy = d[1], dz = d[2];
    }
    void QueueMouseEvent(const EmulatedMouseEvent& event) override { m_Events.push_back(event); }
    void SetJoystickPosition(int joystick, int axis, float value) override { m_Input.SetJoystickPosition(joystick, axis, value); }
    int GetKeyCodeByName(const std::string& name) const override { return ::InputManager::GetKeyCodeByName(name); }
    void EndFrame() override { m_Input.InputEndFrame(); }

    std::vector<EmulatedMouseEvent> TakeMouseEvents()
    {
        std::vector<EmulatedMouseEvent> events;
        events.swap(m_Events);
        return events;
    }
    ::InputManager& Engine() { return m_Input; }

private:
    ::InputManager& m_Input;
    std::vector<EmulatedMouseEvent> m_Events;
};
} // namespace Quarn
