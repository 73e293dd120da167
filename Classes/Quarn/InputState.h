// The input manager as the shell sees it: key states (mouse buttons are the keys 323-325),
// the mouse position and delta, the joystick axis table, key codes by name, and the queue the
// emulated mouse events go to. `InputState` is the native form the player runs on until the
// engine's input manager takes its place behind the same interface.
#pragma once

#include <bitset>
#include <string>
#include <vector>

namespace Quarn
{
constexpr int kKeyMouse0 = 323;
constexpr int kKeyMouse1 = 324;
constexpr int kKeyMouse2 = 325;
constexpr int kKeyJoystickButton0 = 330;      // "joystick button 0" (any joystick)
constexpr int kKeyJoystickButtonsPerStick = 20;
constexpr int kKeyCount = 512;
constexpr int kJoystickCount = 4;             // joysticks 1-4 have their own keys
constexpr int kJoystickAxisCount = 20;

// An emulated mouse event for the immediate-mode GUI: type 0 mouse down, 1 mouse up, 2 mouse
// move, 3 mouse drag.
struct EmulatedMouseEvent
{
    int type = 0;
    int button = 0;
    float mouseX = 0, mouseY = 0; // GUI coordinates: origin top left
    float deltaX = 0, deltaY = 0;
    float pressure = 1.0f;
    int clickCount = 1;
};

class IInputManager
{
public:
    virtual ~IInputManager() = default;
    virtual void SetKeyState(int key, bool down) = 0;
    virtual bool GetKey(int key) const = 0;      // held
    virtual bool GetKeyDown(int key) const = 0;  // went down this frame
    virtual bool GetKeyUp(int key) const = 0;    // went up this frame
    virtual void SetMousePosition(float x, float y) = 0;
    virtual void GetMousePosition(float& x, float& y) const = 0;
    virtual void SetMouseDelta(float dx, float dy, float dz) = 0;
    virtual void GetMouseDelta(float& dx, float& dy, float& dz) const = 0;
    virtual void QueueMouseEvent(const EmulatedMouseEvent& event) = 0;
    virtual void SetJoystickPosition(int joystick, int axis, float value) = 0;
    virtual int GetKeyCodeByName(const std::string& name) const = 0; // 0: no such key
    // End of frame: clears the went-down and went-up marks and the mouse delta.
    virtual void EndFrame() = 0;
};

class InputState : public IInputManager
{
public:
    void SetKeyState(int key, bool down) override;
    bool GetKey(int key) const override { return Valid(key) && m_Held[key]; }
    bool GetKeyDown(int key) const override { return Valid(key) && m_Down[key]; }
    bool GetKeyUp(int key) const override { return Valid(key) && m_Up[key]; }
    void SetMousePosition(float x, float y) override { m_MouseX = x, m_MouseY = y; }
    void GetMousePosition(float& x, float& y) const override { x = m_MouseX, y = m_MouseY; }
    void SetMouseDelta(float dx, float dy, float dz) override { m_Delta[0] = dx, m_Delta[1] = dy, m_Delta[2] = dz; }
    void GetMouseDelta(float& dx, float& dy, float& dz) const override { dx = m_Delta[0], dy = m_Delta[1], dz = m_Delta[2]; }
    void QueueMouseEvent(const EmulatedMouseEvent& event) override { m_Events.push_back(event); }
    void SetJoystickPosition(int joystick, int axis, float value) override;
    int GetKeyCodeByName(const std::string& name) const override;

    float JoystickPosition(int joystick, int axis) const;
    // The events queued since the last call, oldest first.
    std::vector<EmulatedMouseEvent> TakeMouseEvents();
    void EndFrame() override;

private:
    static bool Valid(int key) { return key > 0 && key < kKeyCount; }
    std::bitset<kKeyCount> m_Held, m_Down, m_Up;
    float m_MouseX = 0, m_MouseY = 0;
    float m_Delta[3] = {0, 0, 0};
    float m_Axes[kJoystickCount + 1][kJoystickAxisCount] = {};
    std::vector<EmulatedMouseEvent> m_Events;
};
} // namespace Quarn
