// Navigation, image-picker and popover controllers. A navigation controller keeps its stack of
// view controllers; there is no camera and no photo library, so no image source is available
// and a pick arrives only through the test hook; a popover keeps its state (content, size,
// arrow, visibility), nothing is drawn, and the player's tap outside it (the test hook) asks
// its delegate whether it should go.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>

namespace pexla
{
namespace uikit
{
namespace
{
// Stored as the arrow while a popover is hidden. It cannot clash with a real direction, because a
// shown popover stores exactly one of the bits 1, 2, 4 or 8.
constexpr uint32_t kArrowUnknown = 0xffffffffu;

// Rebuilds the stack from the stored property on each call, root first and top last. The property
// holds ids, so a controller that Find no longer knows is skipped without an error and the result
// can be shorter than what was stored. The pointers are meant for the current call only; what has
// to last is written back with SetStack.
std::vector<Object*> Stack(const Object& navigation)
{
    std::vector<Object*> stack;
    nlohmann::json v = PropertyValue(navigation, "UINavigationController", "viewControllers");
    // A property that holds no array, such as one never set, counts as an empty stack.
    if (v.is_array())
        for (const auto& e : v)
            if (e.is_object() && e["value"].is_string())
                if (Object* o = Find(e["value"].get<std::string>()))
                    stack.push_back(o);
    return stack;
}

// Replaces the whole stored stack. Each entry keeps the class name and the id, not the pointer, so
// Stack can look the object up again later. Two plain controllers with ids "7" and "9" become an
// Array whose value lists {UIViewController, "7"} and then {UIViewController, "9"}.
void SetStack(Object& navigation, const std::vector<Object*>& stack)
{
    nlohmann::json values = nlohmann::json::array();
    for (Object* o : stack)
        values.push_back({{"type", o->className}, {"value", o->id}});
    StoreProperty(navigation, "viewControllers", {{"type", "Array"}, {"value", values}});
}

// The view controllers a typed array names; false (and a native exception) when it names
// anything else.
bool ControllersOf(const char* text, const char* selector, std::vector<Object*>& out)
{
    try
    {
        // ReadTypedForm sits inside the try, so text it refuses with a TypedFormError ends in the
        // same native exception as a wrong element.
        nlohmann::json form = ReadTypedForm(Arg(text));
        // A null array is accepted and leaves out empty, so the setters then store an empty stack.
        if (form["type"] == "null")
            return true;
        if (form["type"] != "Array")
            throw TypedFormError("the view controllers are no array");
        for (const auto& e : form["value"])
        {
            // An element whose value is not a string is treated like an unknown id: both give a
            // null object and are refused by the next check.
            Object* o = e["value"].is_string() ? Find(e["value"].get<std::string>()) : nullptr;
            if (!o || !IsKindOf(o->className, "UIViewController"))
                throw TypedFormError("an element is no view controller");
            // Each controller may stand in the stack once. PopToViewController searches for the
            // first match, so a second entry would make the target ambiguous; pushViewController
            // keeps the same rule.
            if (std::find(out.begin(), out.end(), o) != out.end())
                throw TypedFormError("a view controller is in the stack twice");
            out.push_back(o);
        }
        return true;
    }
    catch (const TypedFormError& e)
    {
        // The selector goes into the message so that the script sees which of the two setters
        // failed. The false result is what keeps the caller from storing, since out may already
        // hold the elements read before the bad one.
        Throw(std::string("NSInvalidArgumentException: -[UINavigationController ") + selector + "]: " + e.what());
        return false;
    }
}

// Hands the popped controllers out before the stack lets them go.
std::string PopTo(Object& navigation, size_t keep)
{
    std::vector<Object*> stack = Stack(navigation);
    // keep is the number of controllers that stay, counted from the root. When nothing lies above
    // them the answer is an empty array and the stored stack is not rewritten.
    if (keep >= stack.size())
        return TypedArrayOfObjects({});
    // The popped controllers keep their stack order, lowest first. With A, B, C and keep 1 the
    // answer lists B, C and the stack is stored as A.
    std::vector<Object*> popped(stack.begin() + long(keep), stack.end());
    const std::string answer = TypedArrayOfObjects(popped);
    stack.resize(keep);
    SetStack(navigation, stack);
    return answer;
}

// Resolves the id of a navigation controller for the given selector. Null means the receiver was
// not accepted, and each caller then returns without touching any state.
Object* Navigation(const char* id, const char* selector) { return Receiver(id, "UINavigationController", selector); }
Object* Popover(const char* id, const char* selector) { return Receiver(id, "UIPopoverController", selector); }

// Gives the delegate's id instead of its pointer, so that a caller can hold it across script
// callbacks. The text is empty when no delegate is set.
std::string PopoverDelegateOf(const Object& popover)
{
    Object* d = PropertyObject(popover, "UIPopoverController", "delegate");
    return d ? d->id : std::string();
}

// Visibility and arrow are written together so that they cannot disagree: hidden goes with
// kArrowUnknown, shown goes with a single direction bit. The map is written directly instead of
// through StoreProperty, so TouchProperties is called here once for both changes.
void SetPopoverState(Object& popover, bool visible, uint32_t arrow)
{
    popover.properties["popoverVisible"] = {{"type", "bool"}, {"value", visible}};
    popover.properties["popoverArrowDirection"] = {{"type", "uint"}, {"value", arrow}};
    TouchProperties();
}
} // namespace

// Registers the classes with their base classes and selectors. An image picker is a navigation
// controller and therefore also a view controller, while a popover derives straight from NSObject
// and so cannot be an element of a navigation stack.
void DefineControllerClasses()
{
    DefineClass("UINavigationController", "UIViewController", {"viewControllers", "setViewControllers:animated:", "pushViewController:animated:",
                                                                "popViewControllerAnimated:", "popToViewController:animated:",
                                                                "popToRootViewControllerAnimated:", "topViewController", "visibleViewController"});
    DefineClass("UIImagePickerController", "UINavigationController", {"sourceType", "mediaTypes", "delegate", "takePicture", "startVideoCapture",
                                                                      "stopVideoCapture", "allowsEditing", "cameraDevice"});
    DefineClass("UIPopoverController", "NSObject", {"initWithContentViewController:", "contentViewController", "delegate", "popoverVisible",
                                                    "presentPopoverFromRect:inView:permittedArrowDirections:animated:", "dismissPopoverAnimated:",
                                                    "popoverContentSize", "popoverArrowDirection", "passthroughViews"});
    DefineClass("PX_UIImagePickerControllerDelegate", "NSObject");
    DefineClass("PX_UIPopoverControllerDelegate", "NSObject", {"popoverControllerDidDismissPopover:"});
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

extern "C" {
// --- navigation controllers -------------------------------------------------------------------

char* PX_UINavigationController_get_viewControllers(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // Each entry point passes PX_ENTER the call as text with its arguments, then its own name.
    // When PX_ENTER answers false the function leaves at once with its neutral result, before any
    // object is looked up.
    if (!PX_ENTER("PX_UINavigationController_get_viewControllers(" + Arg(id) + ")", "PX_UINavigationController_get_viewControllers"))
        return nullptr;
    Object* n = Navigation(id, "viewControllers");
    // An empty stack gives the text of an empty array; null is left for a receiver that was not
    // accepted.
    return n ? CopyText(TypedArrayOfObjects(Stack(*n))) : nullptr;
}

void PX_UINavigationController_set_viewControllers(uint8_t* idUtf8, const char* controllers)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_set_viewControllers(" + Arg(id) + "," + Arg(controllers) + ")",
                  "PX_UINavigationController_set_viewControllers"))
        return;
    std::vector<Object*> stack;
    Object* n = Navigation(id, "setViewControllers:");
    // The stack is stored only after the whole array has been accepted, so one bad element leaves
    // the previous stack as it was.
    if (n && ControllersOf(controllers, "setViewControllers:", stack))
        SetStack(*n, stack);
}

// Does the same as the property setter. Nothing is drawn, so animated only appears in the call
// text, where the comparison reduces it to 0 or 1: a value of 5 is written as "1". The other
// animated calls treat the flag the same way.
void PX_UINavigationController_setViewControllers_animated_(uint8_t* idUtf8, const char* controllers, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_setViewControllers_animated_(" + Arg(id) + "," + Arg(controllers) + "," +
                      std::to_string(animated != 0) + ")",
                  "PX_UINavigationController_setViewControllers_animated_"))
        return;
    std::vector<Object*> stack;
    Object* n = Navigation(id, "setViewControllers:animated:");
    if (n && ControllersOf(controllers, "setViewControllers:animated:", stack))
        SetStack(*n, stack);
}

char* PX_UINavigationController_get_topViewController(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_get_topViewController(" + Arg(id) + ")", "PX_UINavigationController_get_topViewController"))
        return nullptr;
    Object* n = Navigation(id, "topViewController");
    if (!n)
        return nullptr;
    std::vector<Object*> stack = Stack(*n);
    // The last entry is the top. An empty stack has none and answers null.
    return stack.empty() ? nullptr : HandOut(*stack.back());
}

char* PX_UINavigationController_get_visibleViewController(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_get_visibleViewController(" + Arg(id) + ")", "PX_UINavigationController_get_visibleViewController"))
        return nullptr;
    Object* n = Navigation(id, "visibleViewController");
    if (!n)
        return nullptr;
    // What the navigation controller presents covers its stack.
    if (Object* presented = PropertyObject(*n, "UIViewController", "presentedViewController"))
        return HandOut(*presented);
    // With nothing presented, the visible controller is the same as the top one.
    std::vector<Object*> stack = Stack(*n);
    return stack.empty() ? nullptr : HandOut(*stack.back());
}

void PX_UINavigationController_pushViewController_animated_(uint8_t* idUtf8, const char* controller, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_pushViewController_animated_(" + Arg(id) + "," + Arg(controller) + "," +
                      std::to_string(animated != 0) + ")",
                  "PX_UINavigationController_pushViewController_animated_"))
        return;
    Object* n = Navigation(id, "pushViewController:animated:");
    if (!n)
        return;
    // A null or empty id stands for nil. It is kept apart from an id that Receiver refuses,
    // because only nil raises the exception below; the refused id just ends the call.
    Object* vc = controller && *controller ? Receiver(controller, "UIViewController", "pushViewController:animated:") : nullptr;
    if (!vc)
    {
        if (!controller || !*controller)
            Throw("NSInvalidArgumentException: Application tried to push a nil view controller on target " + n->id + ".");
        return;
    }
    std::vector<Object*> stack = Stack(*n);
    // A navigation controller is itself a view controller and passes the kind check above, so it
    // has to be kept out of its own stack explicitly.
    if (std::find(stack.begin(), stack.end(), vc) != stack.end() || vc == n)
    {
        Throw("NSInvalidArgumentException: Pushing the same view controller instance more than once is not supported (" + vc->id + ")");
        return;
    }
    stack.push_back(vc);
    SetStack(*n, stack);
}

char* PX_UINavigationController_popViewControllerAnimated_(uint8_t* idUtf8, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_popViewControllerAnimated_(" + Arg(id) + "," + std::to_string(animated != 0) + ")",
                  "PX_UINavigationController_popViewControllerAnimated_"))
        return nullptr;
    Object* n = Navigation(id, "popViewControllerAnimated:");
    if (!n)
        return nullptr;
    std::vector<Object*> stack = Stack(*n);
    // The root controller stays.
    if (stack.size() < 2)
        return nullptr;
    // The controller is handed out before SetStack drops it, the same order PopTo uses. With A, B
    // the answer is B and the stack becomes A; with A alone the answer is null and nothing is
    // stored.
    Object* top = stack.back();
    char* answer = HandOut(*top);
    stack.pop_back();
    SetStack(*n, stack);
    return answer;
}

char* PX_UINavigationController_popToRootViewControllerAnimated_(uint8_t* idUtf8, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_popToRootViewControllerAnimated_(" + Arg(id) + "," + std::to_string(animated != 0) + ")",
                  "PX_UINavigationController_popToRootViewControllerAnimated_"))
        return nullptr;
    Object* n = Navigation(id, "popToRootViewControllerAnimated:");
    // Keeping one controller leaves the root. A stack of one or none gives an empty array, not
    // null.
    return n ? CopyText(PopTo(*n, 1)) : nullptr;
}

char* PX_UINavigationController_popToViewController_animated_(uint8_t* idUtf8, const char* controller, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UINavigationController_popToViewController_animated_(" + Arg(id) + "," + Arg(controller) + "," +
                      std::to_string(animated != 0) + ")",
                  "PX_UINavigationController_popToViewController_animated_"))
        return nullptr;
    Object* n = Navigation(id, "popToViewController:animated:");
    if (!n)
        return nullptr;
    std::vector<Object*> stack = Stack(*n);
    // Find is used here instead of Receiver, so an unknown id, a nil target and a controller
    // outside this stack all end in the one exception below.
    Object* target = controller && *controller ? Find(Arg(controller)) : nullptr;
    auto at = std::find(stack.begin(), stack.end(), target);
    if (!target || at == stack.end())
    {
        Throw("NSInternalInconsistencyException: Tried to pop to a view controller that doesn't exist.");
        return nullptr;
    }
    // The index becomes a count that includes the target. In A, B, C, D with target B the index is
    // 1, so two stay and C, D are popped. If the target is already on top, keep equals the stack
    // size and the answer is an empty array.
    return CopyText(PopTo(*n, size_t(at - stack.begin()) + 1));
}

// --- image pickers: no source is available ----------------------------------------------------

char* PX_UIImagePickerController_availableCaptureModesForCameraDevice_(uint32_t device)
{
    // The result of PX_ENTER is ignored in the availability queries, because the answer is the
    // same whether or not it lets the call in.
    PX_ENTER("PX_UIImagePickerController_availableCaptureModesForCameraDevice_(" + std::to_string(device) + ")",
             "PX_UIImagePickerController_availableCaptureModesForCameraDevice_");
    return nullptr;
}

char* PX_UIImagePickerController_availableMediaTypesForSourceType_(uint32_t source)
{
    PX_ENTER("PX_UIImagePickerController_availableMediaTypesForSourceType_(" + std::to_string(source) + ")",
             "PX_UIImagePickerController_availableMediaTypesForSourceType_");
    return nullptr;
}

// The answer is 0 for whatever device number is passed; the number only reaches the call text.
int32_t PX_UIImagePickerController_isCameraDeviceAvailable_(uint32_t device)
{
    PX_ENTER("PX_UIImagePickerController_isCameraDeviceAvailable_(" + std::to_string(device) + ")",
             "PX_UIImagePickerController_isCameraDeviceAvailable_");
    return 0;
}

int32_t PX_UIImagePickerController_isFlashAvailableForCameraDevice_(uint32_t device)
{
    PX_ENTER("PX_UIImagePickerController_isFlashAvailableForCameraDevice_(" + std::to_string(device) + ")",
             "PX_UIImagePickerController_isFlashAvailableForCameraDevice_");
    return 0;
}

int32_t PX_UIImagePickerController_isSourceTypeAvailable_(uint32_t source)
{
    PX_ENTER("PX_UIImagePickerController_isSourceTypeAvailable_(" + std::to_string(source) + ")",
             "PX_UIImagePickerController_isSourceTypeAvailable_");
    return 0;
}

int32_t PX_UIImagePickerController_startVideoCapture(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // Receiver is called only for its check of the id; the object it returns is not needed, as
    // there is no recording state to change.
    if (PX_ENTER("PX_UIImagePickerController_startVideoCapture(" + Arg(id) + ")", "PX_UIImagePickerController_startVideoCapture"))
        Receiver(id, "UIImagePickerController", "startVideoCapture");
    return 0; // no camera
}

void PX_UIImagePickerController_stopVideoCapture(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (PX_ENTER("PX_UIImagePickerController_stopVideoCapture(" + Arg(id) + ")", "PX_UIImagePickerController_stopVideoCapture"))
        Receiver(id, "UIImagePickerController", "stopVideoCapture");
}

// Checks the receiver and does nothing more. In particular the delegate is not called, so a script
// waiting for a picture hears nothing until PX_test_finishImagePick runs.
void PX_UIImagePickerController_takePicture(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (PX_ENTER("PX_UIImagePickerController_takePicture(" + Arg(id) + ")", "PX_UIImagePickerController_takePicture"))
        Receiver(id, "UIImagePickerController", "takePicture");
}

// Ties a script callback to the delegate under the selector given here. PX_test_finishImagePick
// calls the delegate by the same selector text, so the two strings must stay identical.
void PX_UIImagePickerControllerDelegate_set__imagePickerController_didFinishPickingMediaWithInfo__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIImagePickerControllerDelegate",
                   "PX_UIImagePickerControllerDelegate_set__imagePickerController_didFinishPickingMediaWithInfo__handler",
                   "imagePickerController:didFinishPickingMediaWithInfo:", callbackId);
}

// The counterpart for a cancelled pick, reached through PX_test_cancelImagePick under the same
// selector text.
void PX_UIImagePickerControllerDelegate_set__imagePickerControllerDidCancel__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIImagePickerControllerDelegate",
                   "PX_UIImagePickerControllerDelegate_set__imagePickerControllerDidCancel__handler", "imagePickerControllerDidCancel:", callbackId);
}

// --- popovers ---------------------------------------------------------------------------------

char* PX_UIPopoverController_alloc_initWithContentViewController_(const char* className, const char* controller)
{
    if (!PX_ENTER("PX_UIPopoverController_alloc_initWithContentViewController_(" + Arg(className) + "," + Arg(controller) + ")",
                  "PX_UIPopoverController_alloc_initWithContentViewController_"))
        return nullptr;
    // A subclass of UIPopoverController is accepted and the object is made with that class name.
    // Another class gives null and no object.
    if (!IsKindOf(Arg(className), "UIPopoverController"))
        return nullptr;
    // The content is optional: a null or empty id makes a popover without content. An id that is
    // given but refused ends the call before NewObject, so no half-built popover is left behind.
    Object* vc = controller && *controller ? Receiver(controller, "UIViewController", "initWithContentViewController:") : nullptr;
    if (controller && *controller && !vc)
        return nullptr;
    Object& popover = NewObject(Arg(className));
    if (vc)
        StoreProperty(popover, "contentViewController", {{"type", vc->className}, {"value", vc->id}});
    // Sets both state properties at birth, so a popover that was never shown already reads as
    // hidden with an unknown arrow.
    SetPopoverState(popover, false, kArrowUnknown);
    return HandOut(popover);
}

void PX_UIPopoverController_dismissPopoverAnimated_(uint8_t* idUtf8, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPopoverController_dismissPopoverAnimated_(" + Arg(id) + "," + std::to_string(animated != 0) + ")",
                  "PX_UIPopoverController_dismissPopoverAnimated_"))
        return;
    // A dismissal the script asks for tells no delegate, as on the device.
    if (Object* p = Popover(id, "dismissPopoverAnimated:"))
        SetPopoverState(*p, false, kArrowUnknown);
}

void PX_UIPopoverController_presentPopoverFromRect_inView_permittedArrowDirections_animated_(uint8_t* idUtf8, const char* rect, const char* view,
                                                                                            uint32_t directions, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPopoverController_presentPopoverFromRect_inView_permittedArrowDirections_animated_(" + Arg(id) + "," + Arg(rect) + "," +
                      Arg(view) + "," + std::to_string(directions) + "," + std::to_string(animated != 0) + ")",
                  "PX_UIPopoverController_presentPopoverFromRect_inView_permittedArrowDirections_animated_"))
        return;
    Object* p = Popover(id, "presentPopoverFromRect:inView:permittedArrowDirections:animated:");
    if (!p)
        return;
    // The view must be an accepted UIView, but nothing of it is stored, and neither is the rect.
    // Only a nil view raises the exception here; a refused id simply ends the call.
    if (!view || !*view || !Receiver(view, "UIView", "presentPopoverFromRect:inView:permittedArrowDirections:animated:"))
    {
        if (!view || !*view)
            Throw("NSInvalidArgumentException: -[UIPopoverController presentPopoverFromRect:inView:permittedArrowDirections:animated:]: "
                  "Popovers cannot be presented from a view which does not have a window.");
        return;
    }
    // Only the low four bits are directions, so a value of 16 is refused just like 0. This check
    // has to come before the loop below: with no low bit set the loop could take a higher bit as
    // the arrow, and with 0 it would never end.
    if ((directions & 15u) == 0)
    {
        Throw("NSInvalidArgumentException: -[UIPopoverController presentPopoverFromRect:inView:permittedArrowDirections:animated:]: "
              "the permitted arrow directions must include at least one direction");
        return;
    }
    // The popover was looked up before the view, so it is fetched again by id before its state is
    // written.
    p = Find(Arg(id));
    if (!p)
        return;
    // The arrow points the first permitted way: up, down, left, right.
    uint32_t arrow = 1;
    // Takes the lowest set bit and stops at 8 at the latest. Directions 15 give 1 (up), 12 gives 4
    // (left) and 8 gives 8 (right).
    while (!(directions & arrow))
        arrow <<= 1;
    SetPopoverState(*p, true, arrow);
}

void PX_UIPopoverController_setContentViewController_animated_(uint8_t* idUtf8, const char* controller, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPopoverController_setContentViewController_animated_(" + Arg(id) + "," + Arg(controller) + "," +
                      std::to_string(animated != 0) + ")",
                  "PX_UIPopoverController_setContentViewController_animated_"))
        return;
    Object* p = Popover(id, "setContentViewController:animated:");
    if (!p)
        return;
    Object* vc = controller && *controller ? Receiver(controller, "UIViewController", "setContentViewController:animated:") : nullptr;
    // A refused id must not fall through, or it would look like nil and clear the present content.
    if (controller && *controller && !vc)
        return;
    p = Find(Arg(id));
    // A nil controller is stored as a typed null, which removes the content; otherwise class name
    // and id are stored, as in the initializer. Visibility and arrow stay as they are.
    if (p)
        StoreProperty(*p, "contentViewController", vc ? nlohmann::json{{"type", vc->className}, {"value", vc->id}} : nlohmann::json{{"type", "null"}, {"value", ""}});
}

void PX_UIPopoverController_setPopoverContentSize_animated_(uint8_t* idUtf8, const char* size, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPopoverController_setPopoverContentSize_animated_(" + Arg(id) + "," + Arg(size) + "," + std::to_string(animated != 0) + ")",
                  "PX_UIPopoverController_setPopoverContentSize_animated_"))
        return;
    Object* p = Popover(id, "setPopoverContentSize:animated:");
    if (!p)
        return;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(size));
        // Another typed form, a null included, is refused. The throw comes before the store, so
        // the previous size remains, and the handler below turns it into a native exception.
        if (form["type"] != "Size")
            throw TypedFormError("the content size is no size");
        StoreProperty(*p, "popoverContentSize", form);
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: -[UIPopoverController setPopoverContentSize:animated:]: ") + e.what());
    }
}

void PX_UIPopoverControllerDelegate_set__popoverControllerDidDismissPopover__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPopoverControllerDelegate", "PX_UIPopoverControllerDelegate_set__popoverControllerDidDismissPopover__handler",
                   "popoverControllerDidDismissPopover:", callbackId);
}

// Installs the handler whose answer can keep a popover open. PX_test_tapOutsidePopover calls it by
// the same selector; dismissPopoverAnimated does not.
void PX_UIPopoverControllerDelegate_set__popoverControllerShouldDismissPopover__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPopoverControllerDelegate",
                   "PX_UIPopoverControllerDelegate_set__popoverControllerShouldDismissPopover__handler", "popoverControllerShouldDismissPopover:",
                   callbackId);
}

// Test hooks: the user picks media in (or cancels) an image picker; the user taps outside a
// shown popover: its delegate is asked whether it should go (a delegate that does not answer
// lets it go), and told when it went. Each answers whether a delegate heard it / it went.
int32_t PX_test_finishImagePick(const char* pickerId, const char* info)
{
    // An unknown picker and a picker without a delegate both answer 0.
    Object* p = Find(Arg(pickerId));
    Object* d = p ? PropertyObject(*p, "UIImagePickerController", "delegate") : nullptr;
    if (!d)
        return 0;
    nlohmann::json media;
    try
    {
        media = ReadTypedForm(Arg(info));
    }
    catch (const TypedFormError&)
    {
        // Info that cannot be read does not stop the pick: the delegate is still called and
        // receives a typed null as its media.
        media = nlohmann::json::parse(TypedNull());
    }
    return CallDelegate(d->id, "imagePickerController:didFinishPickingMediaWithInfo:", {{"picker", Arg(pickerId)}, {"info", media}}) ? 1 : 0;
}

int32_t PX_test_cancelImagePick(const char* pickerId)
{
    Object* p = Find(Arg(pickerId));
    Object* d = p ? PropertyObject(*p, "UIImagePickerController", "delegate") : nullptr;
    // The result is 1 only if a delegate is set and CallDelegate reports that it was heard.
    return d && CallDelegate(d->id, "imagePickerControllerDidCancel:", {{"picker", Arg(pickerId)}}) ? 1 : 0;
}

int32_t PX_test_tapOutsidePopover(const char* popoverId)
{
    Object* p = Find(Arg(popoverId));
    if (!p)
        return 0;
    const nlohmann::json visible = PropertyValue(*p, "UIPopoverController", "popoverVisible");
    // A popover that is not shown cannot be tapped away, so its delegate is not asked. The type
    // check comes first because get<bool> throws on a value that is not a boolean.
    if (!visible.is_boolean() || !visible.get<bool>())
        return 0;
    // The id is read once, before any callback. If the handler that is asked changes the popover's
    // delegate, the dismissal is still told to the one that was asked.
    const std::string delegate = PopoverDelegateOf(*p);
    std::string answer;
    // The popover stays only when all three hold: there is a delegate, it handled the question,
    // and its answer reads as false. A missing handler makes CallDelegate false, and AnswerBool is
    // given true as its default, so both of these cases let the popover go.
    if (!delegate.empty() && CallDelegate(delegate, "popoverControllerShouldDismissPopover:", {{"popoverController", Arg(popoverId)}}, &answer) &&
        !AnswerBool(answer, true))
        return 0;
    // The delegate's handler has run script code in between and may have let go of the popover, so
    // the old pointer must not be used any more.
    p = Find(Arg(popoverId));
    if (!p)
        return 0;
    // The state changes before the delegate is told, so a handler that reads popoverVisible
    // already sees the popover as hidden.
    SetPopoverState(*p, false, kArrowUnknown);
    CallDelegate(delegate, "popoverControllerDidDismissPopover:", {{"popoverController", Arg(popoverId)}});
    return 1;
}
} // extern "C"
