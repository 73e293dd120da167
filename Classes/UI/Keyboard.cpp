/*
 * Runs one text entry at a time on a single-line field or a multi-line view. show fills the chosen
 * input, resets the entry's flags and queues showUI, which makes that input first responder.
 * Keyboard notifications then place or hide the input bar from the frame they carry. Done, Cancel
 * and the return key all end in hide, which sets the done flag that the engine's functions report.
 */
#include "Classes/UI/Keyboard.h"

#include "Platform/UIKit/Application.h"
#include "Runtime/Logging/LogAssert.h"

#include <memory>

namespace Quarn
{
namespace
{
// Lives for the process (never destroyed at exit, when the notification centre may be gone).
KeyboardDelegate* g_Instance = nullptr;
bool g_HideInput = false;
std::function<void(std::function<void()>)> g_KeyboardMainQueue;

// Tries the queue that was set, then the application's next turn. With neither, the task runs
// inside the call, so showUI can finish before show returns.
void RunOnKeyboardMainQueue(std::function<void()> task)
{
    if (g_KeyboardMainQueue)
        g_KeyboardMainQueue(std::move(task));
    else if (Application* application = Application::Shared())
        application->PostNextTurn(std::move(task));
    else
        task();
}
} // namespace

void KeyboardDelegate::Initialize()
{
    if (g_Instance)
    {
        AssertString("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    g_Instance = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (!g_Instance)
        g_Instance = new KeyboardDelegate();
    return *g_Instance;
}

KeyboardDelegate* KeyboardDelegate::Existing() { return g_Instance; }

void KeyboardDelegate::DestroyForTests()
{
    delete g_Instance;
    g_Instance = nullptr;
}
void KeyboardDelegate::SetMainQueue(std::function<void(std::function<void()>)> queue) { g_KeyboardMainQueue = std::move(queue); }
void KeyboardDelegate::SetHideInputSwitch(bool on) { g_HideInput = on; }

KeyboardDelegate::KeyboardDelegate()
{
    m_TextView.frame = {0, 480, 480, 30};
    m_TextView.multiline = true;
    m_TextView.hidden = true;
    m_TextField.frame = {0, 0, 120, 30};
    m_Toolbar.frame = {0, 160, 320, 64};
    m_Toolbar.hidden = true;
    m_ViewToolbarItems = {"Done", "Cancel"};
    m_FieldToolbarItems = {"TextField", "Done", "Cancel"};
    NotificationCenter& center = NotificationCenter::Default();
    // The callbacks capture this, so their tokens are kept for the destructor to remove.
    m_Observers.push_back(center.AddObserver(kUIKeyboardDidShowNotification, [this](const Notification& n) { keyboardDidShow(&n); }));
    m_Observers.push_back(center.AddObserver(kUIKeyboardWillHideNotification, [this](const Notification& n) { keyboardWillHide(&n); }));
    m_Observers.push_back(
        center.AddObserver(kUIKeyboardDidChangeFrameNotification, [this](const Notification& n) { keyboardDidChangeFrame(&n); }));
    KeyboardKit::Actions actions;
    actions.shouldReturn = [this](TextInputView& field) { return textFieldShouldReturn(field); };
    actions.done = [this] { textInputDone(); };
    actions.cancel = [this] { textInputCancel(); };
    KeyboardKit::Shared().SetActions(std::move(actions));
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (int token : m_Observers)
        NotificationCenter::Default().RemoveObserver(token);
    KeyboardKit& kit = KeyboardKit::Shared();
    // The kit may still point at a member view, and its actions capture this; both ties are cut
    // before the members go.
    if (kit.FirstResponder() == &m_TextView || kit.FirstResponder() == &m_TextField)
        kit.ResignFirstResponder(kit.FirstResponder());
    kit.SetActions({});
}

Rect KeyboardDelegate::EngineBounds() const
{
    return m_EngineView ? m_EngineView->bounds : KeyboardKit::Shared().HostBounds();
}

void KeyboardDelegate::show(const KeyboardShowParams& params)
{
    // The earlier entry has to end before m_Multiline changes, because RemoveViews uses it to pick
    // the views to take out. hide also sets m_Done, which is reset further down.
    if (m_Active)
        hide();
    // Null counts as empty. The text is copied, so the caller's pointers need to last only for
    // this call.
    m_InitialText = params.text ? params.text : "";
    m_Multiline = params.multiline;
    m_KeyboardType = params.keyboardType;
    TextInputView& input = m_Multiline ? m_TextView : m_TextField;
    if (m_Multiline)
        m_TextView.text = m_InitialText;
    else
    {
        m_TextField.placeholder = params.placeholder ? params.placeholder : "";
        m_TextField.text = m_InitialText;
    }
    input.keyboardType = params.keyboardType;
    input.autocorrectionType = params.autocorrectionType;
    input.secureTextEntry = params.secure;
    input.keyboardAppearance = params.keyboardAppearance;
    m_InputView = &input;
    m_Toolbar.items = m_Multiline ? m_ViewToolbarItems : m_FieldToolbarItems;
    // Reads m_Multiline and m_KeyboardType, so both must be set by now.
    setInputHidden(g_HideInput);
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    RunOnKeyboardMainQueue([this] { showUI(); });
}

void KeyboardDelegate::showUI()
{
    if (!m_InputView)
        return;
    m_Toolbar.inHostView = true;
    if (m_Multiline)
        m_TextView.inHostView = true;
    KeyboardKit::Shared().SetHostView(m_EngineView);
    KeyboardKit::Shared().BecomeFirstResponder(m_InputView);
}

// Hides the bar at once instead of waiting for the kit's notification. The input keeps its text
// and m_InputView stays set, so getText still works once isDone is true.
void KeyboardDelegate::hide()
{
    keyboardWillHide(nullptr);
    if (m_InputView)
        KeyboardKit::Shared().ResignFirstResponder(m_InputView);
    RemoveViews();
    m_Done = true;
}

void KeyboardDelegate::RemoveViews()
{
    if (m_Multiline)
        m_TextView.inHostView = false;
    m_Toolbar.inHostView = false;
}

// With "abc" passed to show and "abcd" typed, Done gives "abcd" and Cancel gives "abc".
std::string KeyboardDelegate::getText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView.text : m_TextField.text;
}

void KeyboardDelegate::setText(const std::string& text) { (m_Multiline ? m_TextView : m_TextField).text = text; }

// Hiding is granted only to single-line entries of types 0 to 3 and 7; asking for it with type 4
// stores false. updateInputHidden applies the stored choice to the toolbar.
void KeyboardDelegate::setInputHidden(bool hidden)
{
    const bool plainType = m_KeyboardType == 0 || m_KeyboardType == 1 || m_KeyboardType == 2 || m_KeyboardType == 3 ||
                           m_KeyboardType == 7;
    m_InputHidden = !m_Multiline && hidden && plainType;
}

void KeyboardDelegate::updateInputHidden()
{
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    m_Toolbar.hidden = m_InputHidden;
}

// Stacks the views upwards from the keyboard's top edge. With y = 300 the multi-line bar starts at
// 252, and the text view at 152 (100 high) or, above 300 DPI, at 177 (75 high).
void KeyboardDelegate::positionInput(const Rect& keyboard, float, float y)
{
    if (m_Multiline)
    {
        m_Toolbar.frame = {0, y - 48, keyboard.width, 48};
        const float height = m_ScreenDPI > 300 ? 75.0f : 100.0f;
        m_TextView.frame = {0, y - 48 - height, keyboard.width, height};
        m_TextView.hidden = false;
    }
    else
    {
        // The status bar height is cut to whole points: y = 300 and a height of 20.5 give 300 - 48
        // - 20 = 232.
        m_Toolbar.frame = {0, y - 48 - float(int(m_StatusBarHeight)), keyboard.width, 48};
        m_TextField.frame.width = keyboard.width - 154;
    }
    m_Toolbar.hidden = false;
    // Must follow the line above, as it hides the bar again when the input is hidden.
    updateInputHidden();
}

bool KeyboardDelegate::textFieldShouldReturn(TextInputView&)
{
    hide();
    return true;
}

void KeyboardDelegate::textInputDone() { hide(); }

void KeyboardDelegate::textInputCancel()
{
    // Set before hide, so the entry is already marked cancelled when m_Done turns true.
    m_Canceled = true;
    hide();
}

// Returns false for a null notification, a missing frame entry or one that does not parse; callers
// then leave the layout alone.
bool KeyboardDelegate::ConvertKeyboardFrame(const Notification* notification, Rect& frame) const
{
    if (!notification)
        return false;
    const auto it = notification->userInfo.find(kUIKeyboardFrameEndUserInfoKey);
    // The kit gives the frame in the host view's points, which is the engine view.
    return it != notification->userInfo.end() && ParseKeyboardFrame(it->second, frame);
}

void KeyboardDelegate::keyboardDidShow(const Notification* notification)
{
    Rect frame;
    if (!m_InputView || !ConvertKeyboardFrame(notification, frame))
        return;
    positionInput(frame, frame.x, frame.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const Notification* notification)
{
    m_Active = true;
    Rect frame;
    if (!ConvertKeyboardFrame(notification, frame))
        return;
    // A top edge at or below the view's bottom means the keyboard is off screen: in a view 320
    // high, y = 320 hides the bar and y = 140 places it. m_Done is not touched, since only hide
    // ends the entry.
    if (frame.y >= EngineBounds().height)
    {
        m_Active = false;
        m_Toolbar.hidden = true;
        m_TextView.hidden = true;
        return;
    }
    positionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::keyboardWillHide(const Notification*)
{
    if (!m_InputView)
        return;
    m_Toolbar.hidden = true;
    m_TextView.hidden = true;
    m_Active = false;
}

// Leaves m_Active set, because FinishReorientation uses it to tell whether there is anything to
// bring back.
void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* k = Existing();
    if (!k || !k->m_Active)
        return;
    if (k->m_Multiline)
        k->m_TextView.hidden = true;
    k->m_Toolbar.hidden = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* k = Existing();
    if (!k || !k->m_Active)
        return;
    if (k->m_Multiline)
        k->m_TextView.hidden = false;
    k->m_Toolbar.hidden = false;
    if (k->m_InputView)
    {
        // Giving up first responder and taking it again makes the kit show its keyboard anew for
        // the same input.
        KeyboardKit::Shared().ResignFirstResponder(k->m_InputView);
        KeyboardKit::Shared().BecomeFirstResponder(k->m_InputView);
    }
}

void ShowNativeKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                        const std::string& placeholder)
{
    KeyboardShowParams params;
    params.text = text.c_str();
    params.placeholder = placeholder.c_str();
    // Both -1 and 8 become 0, for example.
    params.keyboardType = keyboardType >= 0 && keyboardType <= 7 ? keyboardType : 0;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance().show(params);
}

void HideNativeKeyboard()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->hide();
}

void GetNativeKeyboardText(std::string& text) { text = KeyboardDelegate::Instance().getText(); }

// False while no instance exists. After hide it stays true until the next show resets it.
bool IsNativeKeyboardDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->isDone();
}
} // namespace Quarn
