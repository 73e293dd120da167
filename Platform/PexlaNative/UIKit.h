// The native side's UIKit: views are bags in a tree under the one application's key window,
// whose root view controller stands for the engine's; alerts are shown one at a time and
// answer taps through their delegate from the run loop between frames. What the device and
// the shell tell (screen size, orientation, device texts, the URL opener) comes through
// `ShellHooks`, which the player fills at start-up; without it the stand-in runs alone on a
// 480 x 320 point screen.
#pragma once

#include "Platform/PexlaNative/PexlaNative.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pexla
{
namespace uikit
{
struct Rect
{
    double x = 0, y = 0, width = 0, height = 0;
    bool Contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct ShellHooks
{
    // The key window's size in points.
    std::function<void(double& width, double& height)> screenSize;
    // Opens an http(s) URL outside the application; answers whether it did.
    std::function<bool(const std::string& url)> openURL;
    // The device: its orientation (UIDeviceOrientation's numbering), model, system and name,
    // and the device identifier that serves as the vendor's identifier.
    std::function<int()> deviceOrientation;
    std::function<std::string()> model, systemName, systemVersion, deviceName, vendorIdentifier;
    // Fetches an http(s) URL through the engine's request layer (TLS peers verified) and waits
    // for it: the body and status, or false with the failure's text and Foundation's
    // NSURLErrorDomain code.
    std::function<bool(const std::string& url, std::vector<uint8_t>& body, int& status, std::string& failure, int& code)> fetchURL;
    // The platform's text for an HTTP status ("not found").
    std::function<std::string(int status)> statusText;
    // The application bundle's folder and the information of its main bundle (player settings).
    std::function<std::string()> bundlePath;
    std::function<std::map<std::string, std::string>()> bundleInfo;
};
void SetShellHooks(ShellHooks hooks);
const ShellHooks& Shell();

void DefineUIKitClasses();
void DefinePickerClasses();
void DefineControllerClasses();

// The rectangle of a typed "Rectangle" form (zero for anything else).
Rect RectOf(const nlohmann::json& form);
nlohmann::json RectForm(const Rect& r);
Rect FrameOf(const Object& view);
// A view's subviews, back to front.
std::vector<std::string> Subviews(const Object& view);

// The application object, its key window and the window's root view controller, made on
// first use and kept by the native side for the whole run.
Object& Application();
Object& KeyWindow();
Object& RootViewController();
// The view of a view controller, loaded (a view of the screen's size) on first use.
Object& ViewOf(Object& controller);

// Colours: red, green, blue and alpha from 0 to 1.
struct Color
{
    double r = 0, g = 0, b = 0, a = 0;
};
Object& NewColor(const std::string& className, const Color& c);
// The id of a named colour ("blackColor", "clearColor" ...): one shared object each, kept by
// the native side.
std::string SharedColor(const std::string& selector);
bool ColorOf(const Object* colorObject, Color& c);

// Alerts. The titles of an alert's buttons, in index order.
std::vector<std::string> AlertButtonTitles(const Object& alert);
// The alert on screen (the empty text when none).
std::string ShownAlert();
// A tap on a button of the shown alert, delivered on the next turn of the run loop: clicked,
// will dismiss, did dismiss. False when no alert is shown or it has no such enabled button.
bool TapAlertButton(int index);
// The system cancels the shown alert (as when the application leaves the foreground).
bool CancelShownAlert();
} // namespace uikit
} // namespace pexla
