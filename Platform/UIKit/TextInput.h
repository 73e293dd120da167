// Stand-in for the platform's text field, text view and on-screen keyboard. On Linux the
// keyboard is SDL text input: making a text input first responder starts it, resigning stops
// it. The kit posts the keyboard's frame (a band along the bottom of the host view) through
// "UIKeyboardDidShowNotification", "UIKeyboardDidChangeFrameNotification" and
// "UIKeyboardWillHideNotification" (user-info key "UIKeyboardFrameEndUserInfoKey", text
// "x y width height" in the host view's points), so whoever places views over the keyboard
// runs as on a device. Nothing is drawn.
//
// Keys: typed text goes into the first responder; Backspace removes the last character;
// Return is the return key (a line break in a multi-line input, where Ctrl+Return presses the
// bar's Done instead); Escape presses the bar's Cancel.
#pragma once

#include "Platform/UIKit/UIView.h"

#include <SDL_events.h>

#include <functional>
#include <string>

namespace Quarn
{
extern const char* const kUIKeyboardDidShowNotification;
extern const char* const kUIKeyboardWillHideNotification;
extern const char* const kUIKeyboardDidChangeFrameNotification;
extern const char* const kUIKeyboardFrameEndUserInfoKey;

struct TextInputView
{
    Rect frame;
    bool hidden = false;
    bool multiline = false; // a text view; else a text field
    bool inHostView = false;
    std::string text, placeholder;
    int keyboardType = 0, autocorrectionType = 0, keyboardAppearance = 0;
    int returnKeyType = 0; // 0 default, 9 Done
    bool secureTextEntry = false;
};

// Parses the frame text of a keyboard notification; false when malformed.
bool ParseKeyboardFrame(const std::string& text, Rect& frame);
std::string FormatKeyboardFrame(const Rect& frame);

class KeyboardKit
{
public:
    static KeyboardKit& Shared();

    // The view the keyboard's frame is given in (the engine view); without one, 480 x 320.
    void SetHostView(const UIView* view) { m_Host = view; }
    Rect HostBounds() const;

    // What the keys do beyond editing: the return key of a single-line input (answers whether
    // the input should handle it further: ignored here), the bar's Done and Cancel.
    struct Actions
    {
        std::function<bool(TextInputView&)> shouldReturn;
        std::function<void()> done;
        std::function<void()> cancel;
    };
    void SetActions(Actions actions) { m_Actions = std::move(actions); }

    // Shows the keyboard for `input` (starts SDL text input when video is up) and posts its frame.
    void BecomeFirstResponder(TextInputView* input);
    // Hides it (posts the will-hide notification first) when `input` is the first responder.
    void ResignFirstResponder(TextInputView* input);
    TextInputView* FirstResponder() const { return m_FirstResponder; }
    // The keyboard's frame while shown.
    Rect KeyboardFrame() const;
    // Moves the keyboard (as the platform does when it changes layout or slides it away).
    void ChangeKeyboardFrame(const Rect& frame);

    // Answers whether the event was the keyboard's.
    bool HandleEvent(const SDL_Event& event);

private:
    void Post(const char* name, const Rect& frame);
    const UIView* m_Host = nullptr;
    TextInputView* m_FirstResponder = nullptr;
    Actions m_Actions;
};
} // namespace Quarn
