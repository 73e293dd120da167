// UIKit's classes, the view tree, view controllers, the application's key window and colours.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace pexla
{
namespace uikit
{
namespace
{
// The functions in here are empty until SetShellHooks runs, so a hook has to be tested before it
// is called, as KeyWindow does with screenSize.
ShellHooks g_Shell;

// Ids the native side keeps for the whole run.
struct Singletons
{
    // Ids are stored instead of pointers, and each access looks the object up again through Find.
    std::string application, window, root;
};
Singletons g_Singletons;

// False both for an id not yet assigned and for one whose object is gone; in either case the
// callers below make a new object.
bool Kept(const std::string& id) { return !id.empty() && Find(id); }

// Ids that no longer lead to an object are left out, so storing a list also prunes it. The order
// of the others is kept, which matters because it is the views' back-to-front order.
nlohmann::json ArrayForm(const std::vector<std::string>& ids)
{
    nlohmann::json values = nlohmann::json::array();
    for (const std::string& id : ids)
        if (Object* o = Find(id))
            values.push_back({{"type", o->className}, {"value", o->id}});
    return {{"type", "Array"}, {"value", values}};
}

void SetSubviews(Object& view, const std::vector<std::string>& ids) { StoreProperty(view, "subviews", ArrayForm(ids)); }

// The walk starts at the view itself, so a view counts as its own ancestor. The step limit makes
// the loop end even if the superview links should form a ring.
bool IsAncestor(const std::string& candidate, const Object& view)
{
    const Object* v = &view;
    for (int depth = 0; v && depth < 10000; ++depth)
    {
        if (v->id == candidate)
            return true;
        v = PropertyObject(*v, "UIView", "superview");
    }
    return false;
}

// Takes the view out of both sides of the link: its own superview property and the parent's
// subviews list. A view without a parent just has its superview set to null.
void Detach(Object& view)
{
    // Looked up before the link is cleared, since afterwards nothing on the view leads to the
    // parent.
    Object* parent = PropertyObject(view, "UIView", "superview");
    const std::string id = view.id;
    // The back links, superview here and presentingViewController further down, are stored with
    // the last argument true; the forward links, such as subviews and presentedViewController, are
    // stored without it.
    StoreProperty(view, "superview", {{"type", "null"}, {"value", ""}}, true);
    if (!parent)
        return;
    std::vector<std::string> siblings = Subviews(*parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    SetSubviews(*parent, siblings); // may release the view
}

// Moves the view to the front of the parent's children. The caller has to rule out that the view
// is the parent or one of its ancestors, as PX_UIView_addSubview_ does.
void Attach(Object& parent, Object& view)
{
    Retain(view); // kept across the detach from its old superview
    Detach(view);
    // Read after Detach, so a view that already was a child of this parent isn't listed twice.
    // With children A, B, C, adding A again leaves B, C after the detach and gives B, C, A.
    std::vector<std::string> children = Subviews(parent);
    children.push_back(view.id);
    SetSubviews(parent, children);
    StoreProperty(view, "superview", {{"type", parent.className}, {"value", parent.id}}, true);
    // Balances the Retain above, and comes last because by now the parent's list names the view
    // again.
    Release(view.id);
}
} // namespace

// Replaces the whole set at once: a hook left empty in the new set is empty from then on, even if
// it was filled before.
void SetShellHooks(ShellHooks hooks) { g_Shell = std::move(hooks); }
const ShellHooks& Shell() { return g_Shell; }

// Order matters to whoever adds a class: each superclass other than NSObject is defined on an
// earlier line than the classes derived from it. The lists hold selector names in Objective-C
// spelling, with a colon for each argument.
void DefineUIKitClasses()
{
    DefineClass("UIResponder", "NSObject");
    DefineClass("UIView", "UIResponder", {"initWithFrame:", "addSubview:", "removeFromSuperview", "backgroundColor", "setBackgroundColor:",
                                          "frame", "setFrame:"});
    DefineClass("UIWindow", "UIView", {"rootViewController"});
    DefineClass("UIControl", "UIView", {"isEnabled", "setEnabled:", "isHighlighted", "setHighlighted:", "isSelected", "setSelected:",
                                        "state", "isTouchInside", "isTracking", "contentHorizontalAlignment",
                                        "contentVerticalAlignment"});
    DefineClass("UITextField", "UIControl");
    DefineClass("UILabel", "UIView", {"text", "setText:", "font", "textColor", "textAlignment", "numberOfLines", "drawTextInRect:",
                                      "textRectForBounds:limitedToNumberOfLines:"});
    DefineClass("UIActivityIndicatorView", "UIView", {"initWithActivityIndicatorStyle:", "startAnimating", "stopAnimating", "isAnimating",
                                                      "hidesWhenStopped", "color", "activityIndicatorViewStyle"});
    DefineClass("UIImageView", "UIView", {"initWithImage:", "image", "setImage:", "startAnimating", "stopAnimating", "isAnimating"});
    DefineClass("UIDatePicker", "UIControl", {"date", "setDate:", "setDate:animated:", "datePickerMode", "calendar", "locale", "timeZone"});
    DefineClass("UIImage", "NSObject", {"initWithData:", "initWithContentsOfFile:", "initWithCGImage:", "size", "CGImage", "imageOrientation"});
    DefineClass("UIBezierPath", "NSObject", {"moveToPoint:", "addLineToPoint:", "fill", "stroke", "bounds", "containsPoint:", "CGPath"});
    DefineClass("UIFont", "NSObject", {"fontWithSize:", "pointSize", "fontName", "familyName", "ascender", "descender", "lineHeight"});
    DefineClass("UICTFont", "UIFont");
    DefineClass("UIAlertView", "UIView", {"initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:", "addButtonWithTitle:",
                                          "buttonTitleAtIndex:", "dismissWithClickedButtonIndex:animated:", "show", "textFieldAtIndex:",
                                          "title", "message", "delegate", "cancelButtonIndex", "firstOtherButtonIndex",
                                          "numberOfButtons", "isVisible", "alertViewStyle"});
    DefineClass("UIViewController", "UIResponder", {"view", "presentViewController:animated:completion:",
                                                    "dismissViewControllerAnimated:completion:"});
    DefineClass("UIApplication", "UIResponder", {"keyWindow", "windows", "openURL:", "canOpenURL:", "applicationIconBadgeNumber",
                                                 "isNetworkActivityIndicatorVisible"});
    DefineClass("UIDevice", "NSObject", {"model", "name", "systemName", "systemVersion", "orientation", "batteryLevel", "batteryState",
                                         "identifierForVendor", "beginGeneratingDeviceOrientationNotifications"});
    DefineClass("UIColor", "NSObject", {"set", "setFill", "setStroke", "colorWithAlphaComponent:", "initWithRed:green:blue:alpha:",
                                        "initWithWhite:alpha:"});
    // The platform's colours are of private subclasses; flows resolve them to UIColor.
    DefineClass("UIDeviceRGBColor", "UIColor");
    DefineClass("UICachedDeviceRGBColor", "UIDeviceRGBColor");
    DefineClass("UIDeviceWhiteColor", "UIColor");
    DefineClass("UICachedDeviceWhiteColor", "UIDeviceWhiteColor");
    DefineClass("PX_UIAlertViewDelegate", "NSObject");
    DefineClass("SKStoreProductViewController", "UIViewController", {"loadProductWithParameters:completionBlock:", "delegate", "setDelegate:"});
    DefineClass("PX_SKStoreProductViewControllerDelegate", "NSObject");
    // These two come after the base classes above, so that those are already defined when they
    // run.
    DefinePickerClasses();
    DefineControllerClasses();
}

// Reads leniently: a form of another type gives the zero rectangle, and a member missing from the
// value reads as 0.
Rect RectOf(const nlohmann::json& form)
{
    Rect r;
    if (!form.is_object() || form.value("type", "") != "Rectangle" || !form.contains("value"))
        return r;
    const auto& v = form["value"];
    r.x = v.value("x", 0.0);
    r.y = v.value("y", 0.0);
    r.width = v.value("width", 0.0);
    r.height = v.value("height", 0.0);
    return r;
}

// The inverse of RectOf: what is written here reads back as the same four numbers.
nlohmann::json RectForm(const Rect& r)
{
    return {{"type", "Rectangle"}, {"value", {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}}};
}

// Looks at the stored properties directly, so a view whose frame was never set gives a rectangle
// of zeros.
Rect FrameOf(const Object& view)
{
    auto it = view.properties.find("frame");
    return it == view.properties.end() ? Rect() : RectOf(*it);
}

// Returns a copy of the ids, which callers may change freely; the view itself changes when the
// list is stored again through SetSubviews. A view without the property gives an empty list.
std::vector<std::string> Subviews(const Object& view)
{
    std::vector<std::string> ids;
    auto it = view.properties.find("subviews");
    if (it == view.properties.end())
        return ids;
    for (const auto& e : (*it)["value"])
        if (e["value"].is_string())
            ids.push_back(e["value"].get<std::string>());
    return ids;
}

Object& Application()
{
    DefineStandInClasses();
    if (!Kept(g_Singletons.application))
    {
        Object& app = NewObject("UIApplication");
        Retain(app);
        g_Singletons.application = app.id;
    }
    return *Find(g_Singletons.application);
}

// Builds the window, its root view controller and that controller's view together the first time,
// or again if the window's object is gone. Later calls just look the window up.
Object& KeyWindow()
{
    DefineStandInClasses();
    if (!Kept(g_Singletons.window))
    {
        // The size stays at these values when no screenSize hook is set; otherwise the hook
        // overwrites both through its references.
        double w = 480, h = 320;
        if (g_Shell.screenSize)
            g_Shell.screenSize(w, h);
        Object& window = NewObject("UIWindow");
        Retain(window);
        window.properties["frame"] = RectForm({0, 0, w, h});
        // Has to be set before ViewOf runs below. ViewOf asks KeyWindow for the frame, and without
        // a stored id that call would start building another window, and so on without end. The
        // frame is set earlier for the same reason: ViewOf copies it.
        g_Singletons.window = window.id;
        Object& root = NewObject("UIViewController");
        g_Singletons.root = root.id;
        StoreProperty(window, "rootViewController", {{"type", root.className}, {"value", root.id}});
        // The root controller's view becomes the window's first subview, at the very back.
        Attach(window, ViewOf(root));
    }
    return *Find(g_Singletons.window);
}

Object& RootViewController()
{
    // Called for its side effect: building the window also makes the root controller and stores
    // its id.
    KeyWindow();
    return *Find(g_Singletons.root);
}

// Returns the stored view or makes one. A new view takes the key window's frame as it is at that
// moment, for example 0, 0, 480, 320 without a shell, and doesn't follow later changes.
Object& ViewOf(Object& controller)
{
    if (Object* view = PropertyObject(controller, "UIViewController", "view"))
        return *view;
    Object& view = NewObject("UIView");
    view.properties["frame"] = RectForm(FrameOf(KeyWindow()));
    StoreProperty(controller, "view", {{"type", view.className}, {"value", view.id}});
    return view;
}

namespace
{
// The white flag just picks the class of the shared object. The colour itself is held as red,
// green, blue and alpha in both cases.
struct NamedColorRow
{
    const char* selector;
    Color color;
    bool white;
};
// Each name that the exported colour functions pass to NamedColor needs a row here, spelled the
// same way, because NamedColor dereferences the object without a test.
const NamedColorRow kNamedColors[] = {
    {"blackColor", {0, 0, 0, 1}, true},
    {"blueColor", {0, 0, 1, 1}, false},
    {"brownColor", {0.6, 0.4, 0.2, 1}, false},
    {"clearColor", {0, 0, 0, 0}, true},
    {"cyanColor", {0, 1, 1, 1}, false},
    {"darkGrayColor", {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}, true},
    {"darkTextColor", {0, 0, 0, 1}, true},
    {"grayColor", {0.5, 0.5, 0.5, 1}, true},
    {"greenColor", {0, 1, 0, 1}, false},
    {"groupTableViewBackgroundColor", {0.937, 0.937, 0.957, 1}, false},
    {"lightGrayColor", {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}, true},
    {"lightTextColor", {1, 1, 1, 0.6}, true},
    {"magentaColor", {1, 0, 1, 1}, false},
    {"orangeColor", {1, 0.5, 0, 1}, false},
    {"purpleColor", {0.5, 0, 0.5, 1}, false},
    {"redColor", {1, 0, 0, 1}, false},
    {"scrollViewTexturedBackgroundColor", {0.435, 0.443, 0.475, 1}, false},
    {"underPageBackgroundColor", {0.71, 0.722, 0.737, 1}, false},
    {"viewFlipsideBackgroundColor", {0.122, 0.129, 0.141, 1}, false},
    {"whiteColor", {1, 1, 1, 1}, true},
    {"yellowColor", {1, 1, 0, 1}, false},
};
} // namespace

// Makes the object at the first request and answers with the same id afterwards, so two requests
// for "redColor" name one object. A selector without a row gives the empty text and adds nothing
// to the map.
std::string SharedColor(const std::string& selector)
{
    static std::map<std::string, std::string> ids;
    static std::mutex mutex;
    // Held across both the lookup and the creation, so two threads asking for the same colour at
    // once can't each make an object.
    std::lock_guard<std::mutex> lock(mutex);
    for (const NamedColorRow& row : kNamedColors)
    {
        if (selector != row.selector)
            continue;
        // The first request inserts an empty id, which the next test takes as not made yet. Being
        // a reference, it also stores the new id in the map.
        std::string& id = ids[selector];
        if (id.empty() || !Find(id))
        {
            Object& o = NewColor(row.white ? "UICachedDeviceWhiteColor" : "UICachedDeviceRGBColor", row.color);
            // Keeps the shared object alive independently of the references handed out to callers.
            Retain(o);
            id = o.id;
        }
        return id;
    }
    return std::string();
}

// Stores the components exactly as given, so callers bring them into 0 to 1 first. They are kept
// in the order red, green, blue, alpha, which ColorOf relies on when it reads them by index.
Object& NewColor(const std::string& className, const Color& c)
{
    Object& o = NewObject(className);
    o.properties["rgba"] = {{"type", "Array"},
                            {"value", {{{"type", "double"}, {"value", c.r}}, {{"type", "double"}, {"value", c.g}},
                                       {{"type", "double"}, {"value", c.b}}, {{"type", "double"}, {"value", c.a}}}}};
    return o;
}

// On false the colour passed in is left untouched. That happens for a null object, one without
// components, or a list that doesn't have four entries.
bool ColorOf(const Object* colorObject, Color& c)
{
    if (!colorObject)
        return false;
    auto it = colorObject->properties.find("rgba");
    if (it == colorObject->properties.end() || (*it)["value"].size() != 4)
        return false;
    const auto& v = (*it)["value"];
    c = {v[0]["value"].get<double>(), v[1]["value"].get<double>(), v[2]["value"].get<double>(), v[3]["value"].get<double>()};
    return true;
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

namespace
{
// The finite test comes first, so NaN and both infinities become 0; positive infinity therefore
// doesn't end up as 1. Finite values are cut to the range: 1.7 gives 1 and -0.2 gives 0.
float Clamp01(float v) { return std::isfinite(v) ? std::min(1.0f, std::max(0.0f, v)) : 0.0f; }

// The shared object of a named colour, handed out.
char* NamedColor(const char* selector)
{
    const std::string entry = std::string("PX_UIColor_") + selector;
    if (!PX_ENTER(entry + "()", entry.c_str()))
        return nullptr;
    return HandOut(*Find(SharedColor(selector)));
}

// Splits the hue circle into six sectors: i is the sector and f the position within it, and the
// table holds the red, green and blue of each. Saturation and brightness must already lie in 0 to
// 1, and alpha is left for the caller to set. Hue 0.5 with both at 1 gives h = 3, i = 3, f = 0, so
// p = 0 and q = 1, and row 3 yields 0, 1, 1, which is cyan.
void HsbToRgb(float h, float s, float v, Color& c)
{
    h = Clamp01(h) * 6.0f;
    // The remainder matters for hue 1: h is then 6, which would lie past the table's last row, and
    // wraps to row 0, the same red as hue 0.
    const int i = static_cast<int>(std::floor(h)) % 6;
    const float f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const float table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    c.r = table[i][0];
    c.g = table[i][1];
    c.b = table[i][2];
}
} // namespace

extern "C" {
char* PX_UIView_alloc_initWithFrame_(const char* className, const char* frame)
{
    if (!PX_ENTER("PX_UIView_alloc_initWithFrame_(" + Arg(className) + "," + Arg(frame) + ")", "PX_UIView_alloc_initWithFrame_"))
        return nullptr;
    // The caller may name a subclass of UIView, and the object is made of that class. Another
    // class gives null without an exception, unlike a bad frame, which raises one.
    if (!IsKindOf(Arg(className), "UIView"))
        return nullptr;
    nlohmann::json form;
    try
    {
        // TypedFormError is turned into an Objective-C style exception here, so that no C++
        // exception leaves through the C interface.
        form = ReadTypedForm(Arg(frame));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    // ReadTypedForm accepts well-formed forms of other types too, such as a Point, so the type
    // needs its own test. Once it is Rectangle, the four members are known to be numbers.
    if (form["type"] != "Rectangle")
    {
        Throw("NSInvalidArgumentException: initWithFrame: takes a Rectangle");
        return nullptr;
    }
    Object* o = Allocate(Arg(className));
    if (!o)
        return nullptr;
    o->properties["frame"] = form;
    return HandOut(*o);
}

void PX_UIView_addSubview_(uint8_t* idUtf8, const char* view)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIView_addSubview_(" + Arg(id) + "," + Arg(view) + ")", "PX_UIView_addSubview_"))
        return;
    Object* parent = Receiver(id, "UIView", "addSubview:");
    // A null or empty view is passed over quietly; it doesn't raise an exception.
    if (!parent || !view || !*view)
        return;
    Object* child = Receiver(view, "UIView", "addSubview:");
    if (!child)
        return;
    // Keeps the views a tree. If A contains B and B is asked to add A, the walk up from B meets A
    // and the call is refused; the same test catches a view added to itself.
    if (IsAncestor(child->id, *parent))
    {
        Throw("NSInvalidArgumentException: Can't add self or a superview as subview");
        return;
    }
    Attach(*parent, *child);
}

void PX_UIView_removeFromSuperview(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIView_removeFromSuperview(" + Arg(id) + ")", "PX_UIView_removeFromSuperview"))
        return;
    if (Object* view = Receiver(id, "UIView", "removeFromSuperview"))
        Detach(*view);
}

char* PX_UIViewController_get_view(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIViewController_get_view(" + Arg(id) + ")", "PX_UIViewController_get_view"))
        return nullptr;
    Object* vc = Receiver(id, "UIViewController", "view");
    // Reading the view is what loads it: a controller without one gets it here.
    return vc ? HandOut(ViewOf(*vc)) : nullptr;
}

// Presenting just links the two controllers, each naming the other. The links change within the
// call, and animated goes no further than the entry text.
void PX_UIViewController_presentViewController_animated_completion_(uint8_t* idUtf8, const char* controller, int32_t animated,
                                                                     const char* completion)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIViewController_presentViewController_animated_completion_(" + Arg(id) + "," + Arg(controller) + "," +
                   std::to_string(animated != 0) + "," + Arg(completion) + ")",
               "PX_UIViewController_presentViewController_animated_completion_"))
        return;
    Object* presenter = Receiver(id, "UIViewController", "presentViewController:animated:completion:");
    if (!presenter)
        return;
    // A null or empty controller text and an id that yields no view controller both end as null
    // here and raise the same exception below.
    Object* presented = controller && *controller ? Receiver(controller, "UIViewController", "presentViewController:animated:completion:")
                                                  : nullptr;
    if (!presented)
    {
        Throw("NSInvalidArgumentException: Application tried to present a nil modal view controller on target " + presenter->id);
        return;
    }
    // Refused are a presenter that already presents something, a controller presenting itself, and
    // one that is already presented elsewhere. Each would break the one-to-one pairing of the
    // links. The call then ends with a printed warning, and the completion isn't run.
    if (PropertyObject(*presenter, "UIViewController", "presentedViewController") || presented->id == presenter->id ||
        PropertyObject(*presented, "UIViewController", "presentingViewController"))
    {
        std::fprintf(stdout, "Warning: Attempt to present %s on %s which is already presenting\n", presented->id.c_str(),
                     presenter->id.c_str());
        return;
    }
    StoreProperty(*presenter, "presentedViewController", {{"type", presented->className}, {"value", presented->id}});
    StoreProperty(*presented, "presentingViewController", {{"type", presenter->className}, {"value", presenter->id}}, true);
    const std::string callback = Arg(completion);
    if (callback.empty())
        return;
    // Held until the completion has run, because it is passed to RunOnMainThread and not called
    // here.
    HoldCallback(*presenter, callback);
    // The id is captured, not the pointer, as the presenter may be gone by the time the callback
    // runs; the Find in the lambda tests for that.
    const std::string presenterId = presenter->id;
    RunOnMainThread([presenterId, callback] {
        // The callback's returned text isn't needed, but it belongs to this side and has to be
        // freed.
        std::free(InvokeCallback(callback, nlohmann::json::object()));
        if (Object* p = Find(presenterId))
            DropCallback(*p, callback);
    });
}

// Works out which controller does the dismissing, clears the links on both sides and then
// schedules the completion.
void PX_UIViewController_dismissViewControllerAnimated_completion_(uint8_t* idUtf8, int32_t animated, const char* completion)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIViewController_dismissViewControllerAnimated_completion_(" + Arg(id) + "," + std::to_string(animated != 0) + "," +
                   Arg(completion) + ")",
               "PX_UIViewController_dismissViewControllerAnimated_completion_"))
        return;
    Object* self = Receiver(id, "UIViewController", "dismissViewControllerAnimated:completion:");
    if (!self)
        return;
    // Sent to a presented controller, the request goes to the controller presenting it.
    Object* presenter = PropertyObject(*self, "UIViewController", "presentedViewController") ? self
                        : PropertyObject(*self, "UIViewController", "presentingViewController");
    const std::string callback = Arg(completion);
    // Say A presents B. Sent to A, the presenter is A; sent to B, it is A as well. If B in turn
    // presents C, a call on B picks B, so C is dismissed and B stays. A controller with neither
    // link has no presenter, and nothing is unlinked.
    if (presenter)
    {
        // The back link is cleared first, while the presenter's property still leads to the
        // presented controller.
        if (Object* presented = PropertyObject(*presenter, "UIViewController", "presentedViewController"))
            StoreProperty(*presented, "presentingViewController", {{"type", "null"}, {"value", ""}}, true);
        StoreProperty(*presenter, "presentedViewController", {{"type", "null"}, {"value", ""}});
    }
    // Reached even when there was nothing to dismiss, so a completion that was given runs in that
    // case too.
    if (callback.empty())
        return;
    // Held on the controller that received the call, which may not be the presenter, and dropped
    // from the same one after the run.
    HoldCallback(*self, callback);
    const std::string selfId = self->id;
    RunOnMainThread([selfId, callback] {
        std::free(InvokeCallback(callback, nlohmann::json::object()));
        if (Object* s = Find(selfId))
            DropCallback(*s, callback);
    });
}

char* PX_UIActivityIndicatorView_alloc_initWithActivityIndicatorStyle_(const char* className, int32_t style)
{
    if (!PX_ENTER("PX_UIActivityIndicatorView_alloc_initWithActivityIndicatorStyle_(" + Arg(className) + "," + std::to_string(style) + ")",
               "PX_UIActivityIndicatorView_alloc_initWithActivityIndicatorStyle_"))
        return nullptr;
    // Styles 0 to 2 are accepted; any other gives null, as does a class that isn't an activity
    // indicator.
    if (!IsKindOf(Arg(className), "UIActivityIndicatorView") || style < 0 || style > 2)
        return nullptr;
    Object& o = NewObject(Arg(className));
    const double side = style == 0 ? 37 : 20; // the large style is 37 points, the others 20
    o.properties["frame"] = RectForm({0, 0, side, side});
    o.properties["activityIndicatorViewStyle"] = {{"type", "int"}, {"value", style}};
    return HandOut(o);
}

int32_t PX_UIActivityIndicatorView_isAnimating(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIActivityIndicatorView_isAnimating(" + Arg(id) + ")", "PX_UIActivityIndicatorView_isAnimating"))
        return 0;
    Object* o = Receiver(id, "UIActivityIndicatorView", "isAnimating");
    // Comparing the JSON value with true is false for null and for anything that isn't a boolean,
    // so an indicator without a stored true counts as stopped.
    return o && PropertyValue(*o, "UIActivityIndicatorView", "animating") == true;
}

namespace
{
// Shared by start and stop. The selector serves both for the entry name and for the receiver
// check, and the flag is stored under the key that isAnimating reads. Starting twice just stores
// the same value again.
void Animate(const char* id, const char* selector, bool on)
{
    const std::string entry = std::string("PX_UIActivityIndicatorView_") + selector;
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return;
    if (Object* o = Receiver(id, "UIActivityIndicatorView", selector))
        StoreProperty(*o, "animating", {{"type", "bool"}, {"value", on}});
}
} // namespace

void PX_UIActivityIndicatorView_startAnimating(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); Animate(id, "startAnimating", true); }
void PX_UIActivityIndicatorView_stopAnimating(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); Animate(id, "stopAnimating", false); }

// Packs three properties into bits: 1 for highlighted, 2 for not enabled, 4 for selected. A
// control that is enabled, highlighted and selected gives 1 | 0 | 4 = 5; one that is just disabled
// gives 2.
uint32_t PX_UIControl_get_state(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIControl_get_state(" + Arg(id) + ")", "PX_UIControl_get_state"))
        return 0;
    Object* o = Receiver(id, "UIControl", "state");
    if (!o)
        return 0;
    auto flag = [&](const char* key) {
        nlohmann::json v = PropertyValue(*o, "UIControl", key);
        // Anything but a boolean counts as false. For "enabled" that sets the disabled bit,
        // because that bit is inverted.
        return v.is_boolean() && v.get<bool>();
    };
    return (flag("highlighted") ? 1u : 0u) | (flag("enabled") ? 0u : 2u) | (flag("selected") ? 4u : 0u);
}

char* PX_UIColor_alloc_initWithRed_green_blue_alpha_(const char* className, float red, float green, float blue, float alpha)
{
    if (!PX_ENTER("PX_UIColor_alloc_initWithRed_green_blue_alpha_(" + Arg(className) + "," + std::to_string(red) + "," + std::to_string(green) +
                   "," + std::to_string(blue) + "," + std::to_string(alpha) + ")",
               "PX_UIColor_alloc_initWithRed_green_blue_alpha_"))
        return nullptr;
    // The class name just has to be a kind of UIColor; the object made is a UIDeviceRGBColor
    // whatever subclass was named.
    if (!IsKindOf(Arg(className), "UIColor"))
        return nullptr;
    return HandOut(NewColor("UIDeviceRGBColor", {Clamp01(red), Clamp01(green), Clamp01(blue), Clamp01(alpha)}));
}

char* PX_UIColor_alloc_initWithWhite_alpha_(const char* className, float white, float alpha)
{
    if (!PX_ENTER("PX_UIColor_alloc_initWithWhite_alpha_(" + Arg(className) + "," + std::to_string(white) + "," + std::to_string(alpha) + ")",
               "PX_UIColor_alloc_initWithWhite_alpha_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "UIColor"))
        return nullptr;
    // The one clamped value fills red, green and blue, so a white of 0.5 reads back through
    // ColorOf as 0.5 in all three.
    const float w = Clamp01(white);
    return HandOut(NewColor("UIDeviceWhiteColor", {w, w, w, Clamp01(alpha)}));
}

char* PX_UIColor_colorWithHue_saturation_brightness_alpha_(float hue, float saturation, float brightness, float alpha)
{
    if (!PX_ENTER("PX_UIColor_colorWithHue_saturation_brightness_alpha_(" + std::to_string(hue) + "," + std::to_string(saturation) + "," +
                   std::to_string(brightness) + "," + std::to_string(alpha) + ")",
               "PX_UIColor_colorWithHue_saturation_brightness_alpha_"))
        return nullptr;
    Color c;
    // The hue goes in as it is, since HsbToRgb clamps it itself; the other two have to be clamped
    // here.
    HsbToRgb(hue, Clamp01(saturation), Clamp01(brightness), c);
    c.a = Clamp01(alpha);
    return HandOut(NewColor("UIDeviceRGBColor", c));
}

// Makes a new colour and leaves the receiver as it was, which matters because the receiver may be
// a shared named colour. The result is of the RGB class even when the receiver is a white one.
char* PX_UIColor_colorWithAlphaComponent_(uint8_t* idUtf8, float alpha)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIColor_colorWithAlphaComponent_(" + Arg(id) + "," + std::to_string(alpha) + ")", "PX_UIColor_colorWithAlphaComponent_"))
        return nullptr;
    Object* o = Receiver(id, "UIColor", "colorWithAlphaComponent:");
    Color c;
    // A receiver without four stored components gives null too.
    if (!o || !ColorOf(o, c))
        return nullptr;
    c.a = Clamp01(alpha);
    return HandOut(NewColor("UIDeviceRGBColor", c));
}

// The functions from here on hand out the shared object of their name, so repeated calls lead to
// the same object and not to copies.
char* PX_UIColor_blackColor() { return NamedColor("blackColor"); }
char* PX_UIColor_blueColor() { return NamedColor("blueColor"); }
char* PX_UIColor_brownColor() { return NamedColor("brownColor"); }
char* PX_UIColor_clearColor() { return NamedColor("clearColor"); }
char* PX_UIColor_cyanColor() { return NamedColor("cyanColor"); }
char* PX_UIColor_darkGrayColor() { return NamedColor("darkGrayColor"); }
char* PX_UIColor_darkTextColor() { return NamedColor("darkTextColor"); }
char* PX_UIColor_grayColor() { return NamedColor("grayColor"); }
char* PX_UIColor_greenColor() { return NamedColor("greenColor"); }
char* PX_UIColor_groupTableViewBackgroundColor() { return NamedColor("groupTableViewBackgroundColor"); }
char* PX_UIColor_lightGrayColor() { return NamedColor("lightGrayColor"); }
char* PX_UIColor_lightTextColor() { return NamedColor("lightTextColor"); }
char* PX_UIColor_magentaColor() { return NamedColor("magentaColor"); }
char* PX_UIColor_orangeColor() { return NamedColor("orangeColor"); }
char* PX_UIColor_purpleColor() { return NamedColor("purpleColor"); }
char* PX_UIColor_redColor() { return NamedColor("redColor"); }
char* PX_UIColor_scrollViewTexturedBackgroundColor() { return NamedColor("scrollViewTexturedBackgroundColor"); }
char* PX_UIColor_underPageBackgroundColor() { return NamedColor("underPageBackgroundColor"); }
char* PX_UIColor_viewFlipsideBackgroundColor() { return NamedColor("viewFlipsideBackgroundColor"); }
char* PX_UIColor_whiteColor() { return NamedColor("whiteColor"); }
char* PX_UIColor_yellowColor() { return NamedColor("yellowColor"); }
} // extern "C"
