/*
 * Keeps key, axis and mouse state between calls, bounds-checking key and axis access. SetKeyState
 * turns level changes into per-frame marks, which last until EndFrame, so readers must run before
 * it; queued mouse events wait for TakeMouseEvents instead.
 */
#include "Classes/Quarn/InputState.h"

#include <cstdio>

namespace Quarn
{
void InputState::SetKeyState(int key, bool down)
{
    if (!Valid(key))
        return;
    // Repeating a state adds no mark. A press and release within one frame leaves both marks set
    // and the key not held.
    if (down && !m_Held[key])
        m_Down[key] = true;
    if (!down && m_Held[key])
        m_Up[key] = true;
    m_Held[key] = down;
}

void InputState::SetJoystickPosition(int joystick, int axis, float value)
{
    // Joystick 0 is "any joystick"; 1-4 are the controllers.
    if (joystick < 0 || joystick > kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_Axes[joystick][axis] = value;
}

float InputState::JoystickPosition(int joystick, int axis) const
{
    if (joystick < 0 || joystick > kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_Axes[joystick][axis];
}

int InputState::GetKeyCodeByName(const std::string& name) const
{
    int joystick = 0, button = 0, used = 0;
    const int nameLength = static_cast<int>(name.size());
    // %n records how much was consumed, so trailing text such as "joystick button 3x" is refused.
    if (std::sscanf(name.c_str(), "joystick button %d%n", &button, &used) == 1 && used == nameLength)
        joystick = 0;
    else if (std::sscanf(name.c_str(), "joystick %d button %d%n", &joystick, &button, &used) == 2 && used == nameLength)
    {
        if (joystick < 1 || joystick > kJoystickCount)
            return 0;
    }
    else
        return 0;
    if (button < 0 || button >= kKeyJoystickButtonsPerStick)
        return 0;
    // Joystick 2 button 5 gives 330 + 40 + 5 = 375.
    return kKeyJoystickButton0 + joystick * kKeyJoystickButtonsPerStick + button;
}

std::vector<EmulatedMouseEvent> InputState::TakeMouseEvents()
{
    std::vector<EmulatedMouseEvent> events;
    events.swap(m_Events);
    return events;
}

void InputState::EndFrame()
{
    m_Down.reset();
    m_Up.reset();
    m_Delta[0] = m_Delta[1] = m_Delta[2] = 0.0f;
}
} // namespace Quarn
