// The GUI's input-event record, filled by the shell's touch and mouse input and consumed by
// the immediate-mode GUI.
#pragma once

#include "Runtime/Math/Vector2.h"

#include <cstdint>

struct InputEvent
{
    enum Type : int
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11, // a new event
        kUsed = 12,   // a script has used it
    };

    int type = kIgnore;
    Vector2f mousePosition{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int button = 0;
    int modifiers = 0;
    float pressure = 0.0f;
    int clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    char* commandName = nullptr; // owned

    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    void Use() { type = kUsed; }
    // Replaces the command text with a copy of `name` (null clears it).
    void SetCommandName(const char* name);
};
