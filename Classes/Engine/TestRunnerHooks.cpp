/*
 * Gives managed tests native functions that put input into the player and control or query its
 * drawing. RegisterTestRunnerHooks binds each function to a managed method name; from then on a
 * test's call arrives here and goes on to the GUI manager's queue, the keyboard kit or the
 * controller's touch source. The one state kept here is the draw-every-frame flag, which a test
 * sets and the player reads through TestRunnerDrawsEveryFrame.
 */
#include "Classes/Engine/TestRunnerHooks.h"
#include "Classes/QuarnAppController.h"
#include "Classes/Quarn/TouchEventSource.h"
#include "Platform/UIKit/TextInput.h"
#include "Runtime/BaseClasses/InputEvent.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <SDL_events.h>

#include <cstdio>
#include <string>

namespace Quarn
{
namespace
{
// Stays as last set: a test that turns it on has to turn it off again, or later frames are still
// drawn.
bool gDrawEveryFrame = false;

void DrawEveryFrame(bool on) { gDrawEveryFrame = on; }

// Answers 0 when there is no device, so a test may ask at any time.
int UndrawnFrameReads() { return IsGfxDeviceCreated() ? GetGfxDevice().UndrawnFrameReads() : 0; }

void QueueGUIEvent(int type, float x, float y, float deltaX, float deltaY, int button, int keyCode, int character, int modifiers, int clickCount)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.delta = Vector2f(deltaX, deltaY);
    event.button = button;
    // Key code and character keep only their low 16 bits: 0x1F600 would arrive as 0xF600, so a
    // character beyond that range does not fit one event.
    event.keyCode = static_cast<uint16_t>(keyCode);
    event.character = static_cast<uint16_t>(character);
    event.modifiers = modifiers;
    event.clickCount = clickCount;
    GetGUIManager().QueueEvent(event);
}

// Text as the keyboard's text input delivers it, in pieces that fit one SDL text event.
void TypeKeyboardText(ScriptingStringPtr text)
{
    const std::string utf8 = ScriptingStringToStdString(text);
    size_t at = 0;
    while (at < utf8.size())
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // One byte is left for the closing zero. With SDL2's 32-byte field a piece holds up to 31
        // bytes: 40 ASCII letters go as 31 and 9. For 30 letters followed by a two-byte character,
        // byte 31 is a continuation byte, so the piece shrinks to 30 and the whole character opens
        // the next event.
        size_t n = std::min(utf8.size() - at, sizeof e.text.text - 1);
        while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
            --n; // keep a character's bytes together
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.substr(at, n).c_str());
        KeyboardKit::Shared().HandleEvent(e);
        at += n;
    }
}

void PressKeyboardKey(int sdlKey, int sdlModifiers)
{
    // Only the key-down is sent; no key-up follows.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.mod = static_cast<uint16_t>(sdlModifiers);
    KeyboardKit::Shared().HandleEvent(e);
}
// A touch of the pointer's finger, as the window's mouse gives it (phase 0 began, 1 moved,
// 2 ended); the next frame's input update folds it into the touches and the mouse.
void PointerTouch(int phase, float x, float y)
{
    QuarnAppController* controller = QuarnAppController::Shared();
    TouchEventSource* source = controller ? controller->TouchSource() : nullptr;
    if (!source)
        return;
    // Time is counted in presented frames, not read from a clock, so it follows the run's own
    // pace: 120 frames at 1/60 s give 2.0 s. Without a display link it is 0.
    const double now = controller->Link() ? controller->Link()->TickDuration() * controller->PresentedFrames() : 0.0;
    // Any phase other than 0 and 1 ends the touch. All three use the same finger, so a test can
    // hold one such touch at a time.
    if (phase == 0)
        source->Began(TouchEventSource::kMouseFinger, x, y, now);
    else if (phase == 1)
        source->Moved(TouchEventSource::kMouseFinger, x, y, now);
    else
        source->Ended(TouchEventSource::kMouseFinger, x, y, now);
}
} // namespace

bool TestRunnerDrawsEveryFrame() { return gDrawEveryFrame; }

void RegisterTestRunnerHooks()
{
    // The cast drops the function's type, so nothing here checks the match: a changed parameter
    // list must be changed in the managed declaration too, as must the class and method name.
    mono_add_internal_call("QuarnTests.TestRunner::DrawEveryFrame", reinterpret_cast<const void*>(&DrawEveryFrame));
    mono_add_internal_call("QuarnTests.TestRunner::UndrawnFrameReads", reinterpret_cast<const void*>(&UndrawnFrameReads));
    mono_add_internal_call("QuarnTests.PlayerHooks::QueueGUIEvent", reinterpret_cast<const void*>(&QueueGUIEvent));
    mono_add_internal_call("QuarnTests.PlayerHooks::TypeKeyboardText", reinterpret_cast<const void*>(&TypeKeyboardText));
    mono_add_internal_call("QuarnTests.PlayerHooks::PressKeyboardKey", reinterpret_cast<const void*>(&PressKeyboardKey));
    mono_add_internal_call("QuarnTests.PlayerHooks::PointerTouch", reinterpret_cast<const void*>(&PointerTouch));
}
} // namespace Quarn
