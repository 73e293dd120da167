// The GUI's input-event record, filled by the shell's touch and mouse input and consumed by
// the immediate-mode GUI.
#pragma once

#include "Runtime/Math/Vector2.h"

#include <cstdint>

class GUIState;

struct InputEvent
{
    enum Type : int
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7, // the only type on which anything is drawn
        kLayout = 8,  // sent to every GUI behaviour before each other event
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11, // a new event; what a filtered type reads as
        kUsed = 12,   // a control has used it
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kDragExited = 15,
        kContextClick = 16,
    };
    // Modifier bit 0: Shift held.
    static constexpr int kShiftModifier = 1;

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

    // The type as GUI code sees it under the GUI state: with the GUI disabled only repaint,
    // layout and used pass; with it enabled, presses, releases and drags onto the GUI read as
    // ignore while the pointer is outside the innermost clip. GetTypeForControl lets the hot
    // control (and, for keys and the wheel, the keyboard control) see its events from
    // anywhere. Defined by the GUI (Runtime/IMGUI/GUIState.cpp), which owns the state.
    int GetType(const GUIState& state) const;
    int GetTypeForControl(const GUIState& state, int controlID) const;
    // Replaces the command text with a copy of `name` (null clears it).
    void SetCommandName(const char* name);
};
