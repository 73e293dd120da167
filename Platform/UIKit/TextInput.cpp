/*
 * Keeps one first responder and edits its text from SDL events. BecomeFirstResponder sets
 * m_FirstResponder, HandleEvent works on it and ResignFirstResponder clears it; while it is null,
 * events are left to the caller. The kit holds only a pointer, so an input must resign before it
 * is destroyed. Observers get frames as text that FormatKeyboardFrame writes and
 * ParseKeyboardFrame reads.
 */
#include "Platform/UIKit/TextInput.h"

#include "Platform/UIKit/NotificationCenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace Quarn
{
const char* const kUIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kUIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kUIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kUIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

bool ParseKeyboardFrame(const std::string& text, Rect& frame)
{
    char extra = 0;
    // The trailing %c catches leftovers: "0 160 480 160" converts 4 values, while "0 160 480 160
    // x" converts 5 and is refused. Fields converted before a mismatch are already written to
    // frame.
    return std::sscanf(text.c_str(), "%f %f %f %f %c", &frame.x, &frame.y, &frame.width, &frame.height, &extra) == 4;
}

std::string FormatKeyboardFrame(const Rect& frame)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%g %g %g %g", frame.x, frame.y, frame.width, frame.height);
    return buffer;
}

KeyboardKit& KeyboardKit::Shared()
{
    static KeyboardKit kit;
    return kit;
}

Rect KeyboardKit::HostBounds() const
{
    if (m_Host)
        return m_Host->bounds;
    return Rect{0, 0, 480, 320};
}

Rect KeyboardKit::KeyboardFrame() const
{
    const Rect host = HostBounds();
    // At most half the host: 320 high gives a band of 160 at y = 160, while 1024 high gives 216 at
    // y = 808.
    const float height = std::min(216.0f, host.height / 2);
    return Rect{0, host.height - height, host.width, height};
}

void KeyboardKit::Post(const char* name, const Rect& frame)
{
    Notification notification;
    notification.name = name;
    notification.object = this;
    notification.userInfo[kUIKeyboardFrameEndUserInfoKey] = FormatKeyboardFrame(frame);
    NotificationCenter::Default().Post(notification);
}

void KeyboardKit::BecomeFirstResponder(TextInputView* input)
{
    if (!input)
        return;
    // Read before the pointer changes, so moving between inputs posts only the frame change, not a
    // second did-show.
    const bool wasShown = m_FirstResponder != nullptr;
    m_FirstResponder = input;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
    if (!wasShown)
        Post(kUIKeyboardDidShowNotification, KeyboardFrame());
    Post(kUIKeyboardDidChangeFrameNotification, KeyboardFrame());
}

void KeyboardKit::ResignFirstResponder(TextInputView* input)
{
    if (!input || input != m_FirstResponder)
        return;
    // Posted before the pointer is cleared, so observers can still ask FirstResponder() which
    // input is leaving.
    Post(kUIKeyboardWillHideNotification, KeyboardFrame());
    m_FirstResponder = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

void KeyboardKit::ChangeKeyboardFrame(const Rect& frame) { Post(kUIKeyboardDidChangeFrameNotification, frame); }

namespace
{
void RemoveLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    size_t at = text.size() - 1;
    // Continuation bytes look like 10xxxxxx. For "é" (C3 A9) the loop steps from A9 back to C3 and
    // both bytes go.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at; // back to the first byte of a UTF-8 sequence
    text.erase(at);
}
} // namespace

bool KeyboardKit::HandleEvent(const SDL_Event& event)
{
    TextInputView* input = m_FirstResponder;
    if (!input)
        return false;
    if (event.type == SDL_TEXTINPUT)
    {
        input->text += event.text.text;
        return true;
    }
    if (event.type != SDL_KEYDOWN)
        return false;
    switch (event.key.keysym.sym)
    {
    case SDLK_BACKSPACE:
        RemoveLastCharacter(input->text);
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (input->multiline)
        {
            if (event.key.keysym.mod & KMOD_CTRL)
            {
                if (m_Actions.done)
                    m_Actions.done();
            }
            else
                input->text += '\n';
        }
        else if (m_Actions.shouldReturn)
            m_Actions.shouldReturn(*input);
        // Return and Escape count as handled even with no action set, so they do not reach other
        // key handling.
        return true;
    case SDLK_ESCAPE:
        if (m_Actions.cancel)
            m_Actions.cancel();
        return true;
    default:
        return false;
    }
}
} // namespace Quarn
