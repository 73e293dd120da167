/*
 * Reads the connected SDL controllers and turns each into a plain state record. Every poll lists
 * the devices again, carries handles that are already open over by instance id, opens new ones and
 * closes those whose device has gone. The list of open handles lasts between polls, because it
 * also remembers whether start was down. When the SDL subsystem could not be started, polling
 * answers an empty list and shutdown leaves SDL alone.
 */
#include "Platform/GameController/GameControllers.h"

#include <SDL.h>

namespace Quarn
{
SdlGameControllers::SdlGameControllers()
{
    m_Available = SDL_WasInit(SDL_INIT_GAMECONTROLLER) || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGameControllers::~SdlGameControllers()
{
    for (Open& o : m_Open)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(o.controller));
    if (m_Available)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<GameControllerState> SdlGameControllers::Poll()
{
    std::vector<GameControllerState> states;
    if (!m_Available)
        return states;
    SDL_GameControllerUpdate();
    std::vector<Open> open;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        if (!SDL_IsGameController(i))
            continue;
        // The index i can shift when a device is plugged in or removed; the instance id stays with
        // the device, so it is the key for finding its handle.
        const int instance = SDL_JoystickGetDeviceInstanceID(i);
        Open entry{instance, nullptr, false};
        for (Open& o : m_Open)
            if (o.instance == instance)
            {
                entry = o;
                // Ownership moves to `entry`; the null keeps the closing loop below from closing a
                // handle still in use.
                o.controller = nullptr; // kept
            }
        if (!entry.controller)
            entry.controller = SDL_GameControllerOpen(i);
        if (entry.controller)
            open.push_back(entry);
    }
    for (Open& o : m_Open)
        if (o.controller)
            SDL_GameControllerClose(static_cast<SDL_GameController*>(o.controller));
    m_Open = open;

    auto axis = [](SDL_GameController* c, SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a) / 32767.0f; };
    for (Open& o : m_Open)
    {
        auto* c = static_cast<SDL_GameController*>(o.controller);
        auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
        GameControllerState s;
        s.leftX = axis(c, SDL_CONTROLLER_AXIS_LEFTX);
        s.leftY = -axis(c, SDL_CONTROLLER_AXIS_LEFTY); // SDL's y points down
        s.rightX = axis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        s.rightY = -axis(c, SDL_CONTROLLER_AXIS_RIGHTY);
        s.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        s.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        s.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        s.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        s.dpadX = (s.right ? 1.0f : 0.0f) - (s.left ? 1.0f : 0.0f);
        s.dpadY = (s.up ? 1.0f : 0.0f) - (s.down ? 1.0f : 0.0f);
        s.a = button(SDL_CONTROLLER_BUTTON_A);
        s.b = button(SDL_CONTROLLER_BUTTON_B);
        s.x = button(SDL_CONTROLLER_BUTTON_X);
        s.y = button(SDL_CONTROLLER_BUTTON_Y);
        s.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        s.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        // Triggers are reported as buttons: a raw 16384 gives just over 0.5 and counts as pressed,
        // 16383 does not.
        s.leftTrigger = axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
        s.rightTrigger = axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
        const bool start = button(SDL_CONTROLLER_BUTTON_START);
        // Counts only the change from up to down, so holding start over several polls yields a
        // single press.
        s.pausePresses = start && !o.startWasDown ? 1 : 0;
        o.startWasDown = start;
        states.push_back(s);
    }
    return states;
}
} // namespace Quarn
