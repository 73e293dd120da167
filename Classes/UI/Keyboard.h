// The on-screen keyboard controller: one `KeyboardDelegate` owns a hidden text field and text
// view, makes one of them first responder so that the kit shows its keyboard (SDL text input
// here, Platform/UIKit/TextInput.h), places an input bar with the text and Done and Cancel
// over the keyboard's frame (the bar is a record: nothing draws it on Linux), and keeps the
// done and cancelled states the engine polls through the four free functions at the end.
// Main thread only.
#pragma once

#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/TextInput.h"

#include <functional>
#include <string>
#include <vector>

namespace Quarn
{
struct KeyboardShowParams
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

struct KeyboardToolbar
{
    Rect frame;
    bool hidden = true;
    bool inHostView = false;
    std::vector<std::string> items;
};

class KeyboardDelegate
{
public:
    // Creates the instance; a second call fails with "[KeyboardDelegate Initialize] called
    // after creating keyboard" and keeps the existing one.
    static void Initialize();
    static KeyboardDelegate& Instance();
    static KeyboardDelegate* Existing();
    // Tests: ends the instance (the next `Instance` makes a new one).
    static void DestroyForTests();
    // Where `show` hands `showUI` to be run later on the main thread; by default the next
    // turn of the run loop (or at once without a running application).
    static void SetMainQueue(std::function<void(std::function<void()>)> queue);
    // The hide-input switch `show` passes on; off unless set.
    static void SetHideInputSwitch(bool on);
    // The engine view the controller places its views in, and the screen's density and status
    // bar height (none on Linux).
    void SetEngineView(const UIView* view) { m_EngineView = view; }
    void SetScreenDPI(float dpi) { m_ScreenDPI = dpi; }
    void SetStatusBarHeight(float height) { m_StatusBarHeight = height; }

    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // The methods carry the selectors' names without their colons.
    void show(const KeyboardShowParams& params); // show:
    void showUI();
    void hide();
    std::string getText() const;
    void setText(const std::string& text); // setText:
    bool isActive() const { return m_Active; }
    bool isDone() const { return m_Done; }
    bool wasCanceled() const { return m_Canceled; }
    void setInputHidden(bool hidden); // setInputHidden:
    void updateInputHidden();
    // positionInput:x:y: with the keyboard's rectangle in the engine view's points.
    void positionInput(const Rect& keyboard, float x, float y);

    bool textFieldShouldReturn(TextInputView& field); // textFieldShouldReturn:
    void textInputDone();                             // textInputDone: (the Done item)
    void textInputCancel();                           // textInputCancel: (the Cancel item)
    void keyboardDidShow(const Notification* notification);        // keyboardDidShow:
    void keyboardWillHide(const Notification* notification);       // keyboardWillHide:
    void keyboardDidChangeFrame(const Notification* notification); // keyboardDidChangeFrame:

    static void StartReorientation();
    static void FinishReorientation();

    // The views, for placement checks.
    const TextInputView& textView() const { return m_TextView; }
    const TextInputView& textField() const { return m_TextField; }
    const KeyboardToolbar& toolbar() const { return m_Toolbar; }
    bool inputHidden() const { return m_InputHidden; }

private:
    // Only Initialize and Instance make one, so the check
    // "You can have only one instance of KeyboardDelegate" cannot fail.
    KeyboardDelegate();
    Rect EngineBounds() const;
    bool ConvertKeyboardFrame(const Notification* notification, Rect& frame) const;
    void RemoveViews();

    // textView, textField, inputView (the one the entry uses), toolbar, viewToolbarItems,
    // fieldToolbarItems, initialText, keyboardType, and the flags inputHidden, multiline,
    // active, done and canceled.
    TextInputView m_TextView;
    TextInputView m_TextField;
    TextInputView* m_InputView = nullptr;
    KeyboardToolbar m_Toolbar;
    std::vector<std::string> m_ViewToolbarItems, m_FieldToolbarItems;
    std::string m_InitialText;
    int m_KeyboardType = 0;
    bool m_InputHidden = false, m_Multiline = false, m_Active = false, m_Done = false, m_Canceled = false;
    const UIView* m_EngineView = nullptr;
    float m_ScreenDPI = 160.0f;
    float m_StatusBarHeight = 0.0f;
    std::vector<int> m_Observers;
};

// The engine's keyboard functions. Keyboard types 0 to 7 are the platform's own; a script may
// name any other number, which shows the default keyboard (type 0).
void ShowNativeKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                        const std::string& placeholder);
void HideNativeKeyboard();
void GetNativeKeyboardText(std::string& text);
bool IsNativeKeyboardDone();
} // namespace Quarn
