// Alert views: shown one at a time, the others waiting in order. The screen keeps a shown or
// waiting alert alive. Taps and the system's cancel are delivered on the next turn of the run
// loop; the delegate hears, of what it announced, clicked, will dismiss and did dismiss.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <deque>

namespace pexla
{
namespace uikit
{
// Reads the titles from the alert's "buttons" property, an array of typed values. A title's
// position is its button index, and an alert without the property has no buttons.
std::vector<std::string> AlertButtonTitles(const Object& alert)
{
    std::vector<std::string> titles;
    auto it = alert.properties.find("buttons");
    if (it != alert.properties.end())
        for (const auto& e : (*it)["value"])
            titles.push_back(e["value"].get<std::string>());
    return titles;
}

namespace
{
// Main thread only, like UIKit.
struct AlertScreen
{
    // Id of the alert on screen, empty when there is none.
    std::string shown;
    // Ids in the order of their show calls. An id is either here or in `shown`, not in both,
    // because show ignores an alert that the screen already has.
    std::deque<std::string> waiting;
};
AlertScreen g_Screen;

// Writes the titles and their count together, so that "numberOfButtons" agrees with the array.
void SetAlertButtonTitles(Object& alert, const std::vector<std::string>& titles)
{
    nlohmann::json values = nlohmann::json::array();
    for (const std::string& t : titles)
        values.push_back({{"type", "string"}, {"value", t}});
    alert.properties["buttons"] = {{"type", "Array"}, {"value", values}};
    alert.properties["numberOfButtons"] = {{"type", "int"}, {"value", titles.size()}};
    TouchProperties();
}

// Reads a whole-number property; -1, which is no valid button index, stands for a value that is
// not a number.
int IntOf(const Object& alert, const char* key)
{
    nlohmann::json v = PropertyValue(alert, "UIAlertView", key);
    return v.is_number() ? v.get<int>() : -1;
}

// Looks the delegate up again for each message, since an earlier handler may have replaced it or
// let the alert go. The id is empty when the alert or its delegate cannot be found.
std::string DelegateOf(const std::string& alertId)
{
    Object* alert = Find(alertId);
    Object* d = alert ? PropertyObject(*alert, "UIAlertView", "delegate") : nullptr;
    return d ? d->id : std::string();
}

// Sends one delegate message about the alert. The default of -2 means that the message carries no
// button index; -1 cannot serve for that, because IntOf may produce it as an index to be sent.
// CancelShownAlert uses the result to choose between its two ways of cancelling.
bool Tell(const std::string& alertId, const char* selector, int buttonIndex = -2)
{
    nlohmann::json args = {{"alertView", alertId}};
    if (buttonIndex != -2)
        args["buttonIndex"] = buttonIndex;
    return CallDelegate(DelegateOf(alertId), selector, args);
}

void SetVisible(const std::string& alertId, bool visible)
{
    if (Object* alert = Find(alertId))
        StoreProperty(*alert, "visible", {{"type", "bool"}, {"value", visible}});
}

// Runs the delegate's calls around presentation: will present, then the question about the first
// other button, then did present. The button counts as enabled unless the delegate answers
// otherwise.
void PresentCalls(const std::string& alertId)
{
    Tell(alertId, "willPresentAlertView:");
    std::string answer;
    bool enabled = true;
    if (CallDelegate(DelegateOf(alertId), "alertViewShouldEnableFirstOtherButton:", {{"alertView", alertId}}, &answer))
        enabled = AnswerBool(answer, true);
    // The handlers above may have released the alert, so it is looked up anew instead of being
    // held across the calls.
    if (Object* alert = Find(alertId))
        StoreProperty(*alert, "firstOtherButtonEnabled", {{"type", "bool"}, {"value", enabled}});
    Tell(alertId, "didPresentAlertView:");
}

// Claims the screen at once, so that a further show call queues behind this alert, and leaves the
// delegate's calls to the main-thread task.
void Present(const std::string& alertId)
{
    g_Screen.shown = alertId;
    SetVisible(alertId, true);
    RunOnMainThread([alertId] {
        // An alert that was dismissed before this task runs is no longer shown, and its delegate
        // then hears nothing about presentation.
        if (g_Screen.shown == alertId)
            PresentCalls(alertId);
    });
}

// Fills an empty screen from the queue. Ids whose object no longer exists are dropped, and the
// loop ends when Present sets `shown` or the queue runs out. While an alert is shown it does
// nothing, so it may also be called after a waiting alert was dismissed.
void PresentNext()
{
    while (g_Screen.shown.empty() && !g_Screen.waiting.empty())
    {
        std::string next = g_Screen.waiting.front();
        g_Screen.waiting.pop_front();
        if (Find(next))
            Present(next);
    }
}

// Takes the alert off the screen (or out of the queue) and lets the screen's reference go.
void Remove(const std::string& alertId)
{
    if (g_Screen.shown == alertId)
        g_Screen.shown.clear();
    // Takes out a waiting alert; for the shown one there is nothing to erase. The count that show
    // added with Retain is not given back here: both callers do that with a Release after this
    // call.
    g_Screen.waiting.erase(std::remove(g_Screen.waiting.begin(), g_Screen.waiting.end(), alertId), g_Screen.waiting.end());
    SetVisible(alertId, false);
}

// Takes a shown or waiting alert away, with the delegate's calls before and after. The id must
// name a living alert that the screen holds, because Find's result is used unchecked and the
// screen's reference is released.
void Dismiss(const std::string& alertId, int buttonIndex)
{
    Retain(*Find(alertId)); // alive through the delegate's calls
    Tell(alertId, "alertView:willDismissWithButtonIndex:", buttonIndex);
    Remove(alertId);
    Release(alertId);       // the screen's reference
    // The screen is already free at this point: an alert that the handler shows now is presented
    // immediately, ahead of those waiting, and PresentNext then leaves the queue as it is.
    Tell(alertId, "alertView:didDismissWithButtonIndex:", buttonIndex);
    Release(alertId);
    PresentNext();
}

// Tells whether a tap on this button counts. Only the first other button can be disabled, by the
// delegate's answer stored in PresentCalls. With the buttons "Cancel" and "OK", first other index
// 1 and a stored false, index 0 is enabled, 1 is disabled and 2 is out of range.
bool ButtonEnabled(const Object& alert, int index)
{
    if (index < 0 || index >= static_cast<int>(AlertButtonTitles(alert).size()))
        return false;
    if (index != IntOf(alert, "firstOtherButtonIndex"))
        return true;
    nlohmann::json v = PropertyValue(alert, "UIAlertView", "firstOtherButtonEnabled");
    // A missing or non-boolean value leaves the button enabled.
    return !v.is_boolean() || v.get<bool>();
}

// Styles 1 and 2 have one text field, style 3 has two, and any other value has none.
int TextFieldCount(int style) { return style == 3 ? 2 : (style == 1 || style == 2 ? 1 : 0); }
} // namespace

std::string ShownAlert() { return g_Screen.shown; }

// Queues a tap on the shown alert. The result says that the tap was accepted, not that the
// delegate has heard of it.
bool TapAlertButton(int index)
{
    Object* alert = g_Screen.shown.empty() ? nullptr : Find(g_Screen.shown);
    if (!alert || !ButtonEnabled(*alert, index))
        return false;
    const std::string alertId = alert->id;
    RunOnMainThread([alertId, index] {
        // The checks are repeated because the alert may have been dismissed, or its button
        // disabled, since the tap was queued.
        Object* a = g_Screen.shown == alertId ? Find(alertId) : nullptr;
        if (!a || !ButtonEnabled(*a, index))
            return;
        // Keeps the alert alive through the clicked handler and the dismissal, up to the Release
        // at the end.
        Retain(*a);
        Tell(alertId, "alertView:clickedButtonAtIndex:", index);
        // The clicked handler may have dismissed the alert itself; a second Dismiss would repeat
        // the delegate's calls and release the screen's reference twice.
        if (g_Screen.shown == alertId)
            Dismiss(alertId, index);
        Release(alertId);
    });
    return true;
}

// Queues the system's cancel for the shown alert; false means that nothing was on screen.
bool CancelShownAlert()
{
    if (g_Screen.shown.empty())
        return false;
    const std::string alertId = g_Screen.shown;
    RunOnMainThread([alertId] {
        // Acts only if the same alert is still up, so a cancel meant for one alert does not hit
        // its successor.
        Object* a = g_Screen.shown == alertId ? Find(alertId) : nullptr;
        if (!a)
            return;
        Retain(*a);
        // A delegate that takes the cancel message hears only that: the clicked, will dismiss and
        // did dismiss messages are sent in the other branch alone.
        if (Tell(alertId, "alertViewCancel:"))
        {
            Remove(alertId);
            Release(alertId); // the screen's reference
            PresentNext();
        }
        else
        {
            // Without a cancel method the system taps the cancel button.
            const int cancel = IntOf(*a, "cancelButtonIndex");
            // The index goes out without a ButtonEnabled check, so it can be -1 when the property
            // holds no number.
            Tell(alertId, "alertView:clickedButtonAtIndex:", cancel);
            if (g_Screen.shown == alertId)
                Dismiss(alertId, cancel);
        }
        Release(alertId);
    });
    return true;
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

extern "C" {
// Creates an alert with up to two buttons, the cancel button first. "Cancel" and "OK" give cancel
// index 0 and first other index 1; with "OK" alone the first other index is 0 and no cancel index
// is stored. Null titles and a null message leave their properties unset.
char* PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(const char* className, const char* title,
                                                                                               const char* message, const char* delegate,
                                                                                               const char* cancelTitle,
                                                                                               const char* otherTitle)
{
    if (!PX_ENTER("PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(" + Arg(className) + "," +
                   Arg(title) + "," + Arg(message) + "," + Arg(delegate) + "," + Arg(cancelTitle) + "," + Arg(otherTitle) + ")",
               "PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "UIAlertView"))
        return nullptr;
    Object* d = nullptr;
    // A null or empty delegate id means no delegate. An id that Receiver does not accept ends the
    // call before any alert object is made.
    if (delegate && *delegate && !(d = Receiver(delegate, "NSObject", "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:")))
        return nullptr;
    Object& alert = NewObject(Arg(className));
    if (title)
        alert.properties["title"] = {{"type", "string"}, {"value", title}};
    if (message)
        alert.properties["message"] = {{"type", "string"}, {"value", message}};
    if (d)
        StoreProperty(alert, "delegate", {{"type", d->className}, {"value", d->id}}, true);
    std::vector<std::string> buttons;
    if (cancelTitle)
    {
        alert.properties["cancelButtonIndex"] = {{"type", "int"}, {"value", 0}};
        buttons.push_back(cancelTitle);
    }
    if (otherTitle)
    {
        // The size before the push is the index this button is about to get.
        alert.properties["firstOtherButtonIndex"] = {{"type", "int"}, {"value", buttons.size()}};
        buttons.push_back(otherTitle);
    }
    SetAlertButtonTitles(alert, buttons);
    return HandOut(alert);
}

// Appends a button and answers its index, or -1 on failure. A third button gets index 2.
int32_t PX_UIAlertView_addButtonWithTitle_(uint8_t* idUtf8, const char* title)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIAlertView_addButtonWithTitle_(" + Arg(id) + "," + Arg(title) + ")", "PX_UIAlertView_addButtonWithTitle_"))
        return -1;
    Object* alert = Receiver(id, "UIAlertView", "addButtonWithTitle:");
    if (!alert)
        return -1;
    std::vector<std::string> buttons = AlertButtonTitles(*alert);
    buttons.push_back(Arg(title));
    SetAlertButtonTitles(*alert, buttons);
    return static_cast<int32_t>(buttons.size() - 1);
}

char* PX_UIAlertView_buttonTitleAtIndex_(uint8_t* idUtf8, int32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIAlertView_buttonTitleAtIndex_(" + Arg(id) + "," + std::to_string(index) + ")", "PX_UIAlertView_buttonTitleAtIndex_"))
        return nullptr;
    Object* alert = Receiver(id, "UIAlertView", "buttonTitleAtIndex:");
    if (!alert)
        return nullptr;
    std::vector<std::string> buttons = AlertButtonTitles(*alert);
    // An index outside the list answers null and, unlike textFieldAtIndex, throws nothing.
    return index >= 0 && index < static_cast<int32_t>(buttons.size()) ? CopyText(buttons[static_cast<size_t>(index)]) : nullptr;
}

void PX_UIAlertView_show(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIAlertView_show(" + Arg(id) + ")", "PX_UIAlertView_show"))
        return;
    Object* alert = Receiver(id, "UIAlertView", "show");
    if (!alert)
        return;
    const std::string alertId = alert->id;
    // Showing an alert that is already up or queued changes nothing, so the screen holds one
    // reference and one place for each alert.
    if (g_Screen.shown == alertId || std::find(g_Screen.waiting.begin(), g_Screen.waiting.end(), alertId) != g_Screen.waiting.end())
        return;
    Retain(*alert); // the screen's reference while shown or waiting
    if (g_Screen.shown.empty())
        Present(alertId);
    else
        g_Screen.waiting.push_back(alertId);
}

// Dismisses from code, directly within the call. Unlike a tap it sends no clicked message and does
// not check the index, which reaches the delegate as given; `animated` only appears in the trace
// text.
void PX_UIAlertView_dismissWithClickedButtonIndex_animated_(uint8_t* idUtf8, int32_t index, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIAlertView_dismissWithClickedButtonIndex_animated_(" + Arg(id) + "," + std::to_string(index) + "," +
                   std::to_string(animated != 0) + ")",
               "PX_UIAlertView_dismissWithClickedButtonIndex_animated_"))
        return;
    Object* alert = Receiver(id, "UIAlertView", "dismissWithClickedButtonIndex:animated:");
    if (!alert)
        return;
    const std::string alertId = alert->id;
    // Waiting alerts count too. For any other alert Dismiss would release a reference that the
    // screen never took.
    const bool onScreen = g_Screen.shown == alertId ||
                          std::find(g_Screen.waiting.begin(), g_Screen.waiting.end(), alertId) != g_Screen.waiting.end();
    if (onScreen)
        Dismiss(alertId, index);
}

char* PX_UIAlertView_textFieldAtIndex_(uint8_t* idUtf8, int32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIAlertView_textFieldAtIndex_(" + Arg(id) + "," + std::to_string(index) + ")", "PX_UIAlertView_textFieldAtIndex_"))
        return nullptr;
    Object* alert = Receiver(id, "UIAlertView", "textFieldAtIndex:");
    if (!alert)
        return nullptr;
    const int style = IntOf(*alert, "alertViewStyle");
    // The bound comes from the current style, so an alert whose style has no fields throws for
    // every index.
    const int count = TextFieldCount(style);
    if (index < 0 || index >= count)
    {
        Throw("NSRangeException: textFieldIndex (" + std::to_string(index) + ") is outside of the bounds of the array of text fields");
        return nullptr;
    }
    // The style's text fields, made when first asked for (again after a change of style).
    auto fields = alert->properties.find("textFields");
    // "textFieldsStyle" records the style the stored fields were made for. Going from style 3 to
    // style 1 therefore replaces the two fields by one new one, and text typed into the old ones
    // is not carried over.
    if (fields == alert->properties.end() || IntOf(*alert, "textFieldsStyle") != style)
    {
        nlohmann::json values = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
        {
            Object& field = NewObject("UITextField");
            // The single field of style 1 and the second field of style 3 hide their text.
            field.properties["secureTextEntry"] = {{"type", "bool"}, {"value", style == 1 || (style == 3 && i == 1)}};
            values.push_back({{"type", field.className}, {"value", field.id}});
        }
        StoreProperty(*alert, "textFields", {{"type", "Array"}, {"value", values}});
        alert->properties["textFieldsStyle"] = {{"type", "int"}, {"value", style}};
        fields = alert->properties.find("textFields");
    }
    // The array holds ids, not objects, so the field itself has to be looked up and may be gone.
    Object* field = Find((*fields)["value"][static_cast<size_t>(index)]["value"].get<std::string>());
    return field ? HandOut(*field) : nullptr;
}

// The alert delegate's handlers, one per delegate method.
void PX_UIAlertViewDelegate_set__alertView_clickedButtonAtIndex__handler(uint8_t* idUtf8, const char* callbackId)
{
    // The selector text here is spelled as in the Tell calls of TapAlertButton and
    // CancelShownAlert; keep them the same when changing either.
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__alertView_clickedButtonAtIndex__handler", "alertView:clickedButtonAtIndex:", callbackId);
}
void PX_UIAlertViewDelegate_set__alertView_didDismissWithButtonIndex__handler(uint8_t* idUtf8, const char* callbackId)
{
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__alertView_didDismissWithButtonIndex__handler", "alertView:didDismissWithButtonIndex:", callbackId);
}
void PX_UIAlertViewDelegate_set__alertView_willDismissWithButtonIndex__handler(uint8_t* idUtf8, const char* callbackId)
{
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__alertView_willDismissWithButtonIndex__handler", "alertView:willDismissWithButtonIndex:", callbackId);
}
void PX_UIAlertViewDelegate_set__alertViewCancel__handler(uint8_t* idUtf8, const char* callbackId)
{
    // Installing this handler changes what a system cancel does: CancelShownAlert no longer falls
    // back to a tap on the cancel button.
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__alertViewCancel__handler", "alertViewCancel:", callbackId);
}
void PX_UIAlertViewDelegate_set__alertViewShouldEnableFirstOtherButton__handler(uint8_t* idUtf8, const char* callbackId)
{
    // The only handler of this group whose answer is read; PresentCalls stores it as
    // "firstOtherButtonEnabled".
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__alertViewShouldEnableFirstOtherButton__handler", "alertViewShouldEnableFirstOtherButton:", callbackId);
}
void PX_UIAlertViewDelegate_set__didPresentAlertView__handler(uint8_t* idUtf8, const char* callbackId)
{
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__didPresentAlertView__handler", "didPresentAlertView:", callbackId);
}
void PX_UIAlertViewDelegate_set__willPresentAlertView__handler(uint8_t* idUtf8, const char* callbackId)
{
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_UIAlertViewDelegate", "PX_UIAlertViewDelegate_set__willPresentAlertView__handler", "willPresentAlertView:", callbackId);
}

// Test hooks: a tap on a button of the shown alert, the system's cancel, the shown alert.
int32_t PX_test_tapAlertButton(int32_t index) { return TapAlertButton(index); }
// As with the tap hook, 1 means that the action was queued, so its effects show only after the
// main-thread task has run.
int32_t PX_test_cancelAlert() { return CancelShownAlert(); }
// Answers a copy of the shown alert's id, or null when the screen is empty.
char* PX_test_shownAlert()
{
    const std::string id = ShownAlert();
    return id.empty() ? nullptr : CopyText(id);
}
} // extern "C"
