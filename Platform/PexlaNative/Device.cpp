// The application object's members and the device: model and system texts from the shell,
// battery from SDL's power information, orientation from the shell with its notification,
// no proximity sensor, the device identifier as the vendor's identifier.
#include "Platform/PexlaNative/UIKit.h"

#include "Platform/UIKit/Application.h"
#include "Registration/PexlaCoreRegistration.h"

#include <SDL_power.h>

#include <chrono>
#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace pexla
{
namespace uikit
{
namespace
{
// Tests give the application other windows (and key window) than the screen's one.
struct TestWindows
{
    // Decides whether the two fields below count at all; an empty window list with active set
    // means an application without windows.
    bool active = false;
    // An empty id, or one that no longer resolves, means that there is no key window.
    std::string key;
    std::vector<std::string> windows;
};
// Read by the keyWindow and windows getters and changed only by PX_test_setWindows.
TestWindows g_TestWindows;

// State of the one device object, shared by the setters, the getters and PollDevice. The starting
// values of the last... fields lie outside the real readings and mean that there is nothing to
// compare with yet.
struct DeviceState
{
    std::string id;
    bool batteryMonitoring = false;
    // Counts begin calls not yet matched by an end; notifications are on while it is above 0.
    int orientationGenerators = 0;
    int lastOrientation = -1;
    int lastBatteryState = -1;
    // Starts at -2 because -1 is a real reading, the one for an unknown level.
    float lastBatteryLevel = -2;
    std::chrono::steady_clock::time_point lastBatteryPoll;
    // Set once PollDevice is in the run loop, so that it is not added twice.
    bool sourceAdded = false;
};
DeviceState g_Device;

// Makes the device object on first use and keeps its id, not a pointer, in the shared state. If
// the id no longer resolves, a new object takes its place, so the result can be dereferenced.
Object& Device()
{
    DefineStandInClasses();
    if (g_Device.id.empty() || !Find(g_Device.id))
    {
        Object& o = NewObject("UIDevice");
        // Holds a reference for g_Device itself, so that the object does not depend on the callers
        // that were handed it.
        Retain(o);
        g_Device.id = o.id;
    }
    return *Find(g_Device.id);
}

std::string Uname(int part)
{
    struct utsname u;
    if (uname(&u) != 0)
        return std::string();
    // A part outside 0 to 3 gives an empty text; identifierForVendor uses -1 for that.
    return part == 0 ? u.machine : part == 1 ? u.sysname : part == 2 ? u.release : part == 3 ? u.nodename : "";
}

// The shell's hook wins whenever it is set, even if it returns an empty text; uname is asked only
// without a hook.
std::string FromShell(const std::function<std::string()>& hook, int unamePart)
{
    return hook ? hook() : Uname(unamePart);
}

int Orientation() { return Shell().deviceOrientation ? Shell().deviceOrientation() : 0; }

// Sets both outputs on each call. The level is a fraction: 57 percent gives 0.57. A charging
// battery of unknown percentage gives state 2 with level -1.
void Battery(int& state, float& level)
{
    int seconds = -1, percent = -1;
    switch (SDL_GetPowerInfo(&seconds, &percent))
    {
    case SDL_POWERSTATE_ON_BATTERY: state = 1; break;
    case SDL_POWERSTATE_CHARGING: state = 2; break;
    case SDL_POWERSTATE_CHARGED: state = 3; break;
    default: state = 0; break; // no battery, or nothing known
    }
    level = state == 0 || percent < 0 ? -1.0f : static_cast<float>(percent) / 100.0f;
}

// Once per turn of the run loop: the orientation and battery notifications that are on.
bool PollDevice()
{
    if (g_Device.orientationGenerators > 0)
    {
        const int o = Orientation();
        // Posts only when there is an earlier reading to compare with;
        // beginGeneratingDeviceOrientationNotifications takes the first one.
        if (g_Device.lastOrientation >= 0 && o != g_Device.lastOrientation)
            PostNotification("UIDeviceOrientationDidChangeNotification", &Device());
        g_Device.lastOrientation = o;
    }
    const auto now = std::chrono::steady_clock::now();
    // The power state is asked for at most once a second, although this runs on each turn of the
    // loop. The steady clock keeps changes of the system time out of the interval.
    if (g_Device.batteryMonitoring && now - g_Device.lastBatteryPoll >= std::chrono::seconds(1))
    {
        g_Device.lastBatteryPoll = now;
        int state;
        float level;
        Battery(state, level);
        // The first poll after monitoring is set finds -1 here and -2 below, so it only records
        // the readings. Later polls post on a difference: state 1 then 2 posts once, and the next
        // poll with 2 posts nothing.
        if (g_Device.lastBatteryState >= 0 && state != g_Device.lastBatteryState)
            PostNotification("UIDeviceBatteryStateDidChangeNotification", &Device());
        // Tested apart from the state, so a single poll can post both notifications, the state's
        // first.
        if (g_Device.lastBatteryLevel > -2 && level != g_Device.lastBatteryLevel)
            PostNotification("UIDeviceBatteryLevelDidChangeNotification", &Device());
        g_Device.lastBatteryState = state;
        g_Device.lastBatteryLevel = level;
    }
    return false;
}

// Adds PollDevice to the run loop once. Without a shared application yet, sourceAdded stays false
// and the next call tries again. The source stays in place when notifications are switched off;
// PollDevice then finds nothing to do.
void EnsureDevicePolling()
{
    if (g_Device.sourceAdded)
        return;
    if (Quarn::Application* app = Quarn::Application::Shared())
    {
        app->AddRunLoopSource(PollDevice);
        g_Device.sourceAdded = true;
    }
}

// Common start of the device getters: builds the trace name from key, passes PX_ENTER and looks up
// the receiver. For key "model" the entry is "PX_UIDevice_get_model". Null means that the getter
// must return its default.
Object* DeviceReceiver(const char* id, const char* key)
{
    const std::string entry = std::string("PX_UIDevice_get_") + key;
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "UIDevice", key);
}

// value is worked out by the caller beforehand, so the shell or uname is asked even when the
// receiver turns out to be missing.
char* DeviceText(const char* id, const char* key, const std::string& value)
{
    return DeviceReceiver(id, key) ? CopyText(value) : nullptr;
}

// Resolves an NSURL id to its absolute text and accepts only http and https. url is already set
// when the scheme is refused, so callers may use it only on true.
bool HttpUrl(const char* id, const char* selector, std::string& url)
{
    Object* o = id && *id ? Receiver(id, "NSURL", selector) : nullptr;
    if (!o || !o->properties.contains("absolute"))
        return false;
    url = o->properties["absolute"]["value"].get<std::string>();
    const std::string scheme = url.substr(0, url.find(':'));
    return scheme == "http" || scheme == "https";
}
} // namespace
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

extern "C" {
char* PX_UIApplication_sharedApplication()
{
    if (!PX_ENTER("PX_UIApplication_sharedApplication()", "PX_UIApplication_sharedApplication"))
        return nullptr;
    return HandOut(Application());
}

char* PX_UIApplication_get_keyWindow(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIApplication_get_keyWindow(" + Arg(id) + ")", "PX_UIApplication_get_keyWindow"))
        return nullptr;
    if (!Receiver(id, "UIApplication", "keyWindow"))
        return nullptr;
    if (!g_TestWindows.active)
        return HandOut(KeyWindow());
    // The test window is looked up anew each time, so one that has gone since PX_test_setWindows
    // gives null.
    Object* key = g_TestWindows.key.empty() ? nullptr : Find(g_TestWindows.key);
    return key ? HandOut(*key) : nullptr;
}

char* PX_UIApplication_get_windows(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIApplication_get_windows(" + Arg(id) + ")", "PX_UIApplication_get_windows"))
        return nullptr;
    if (!Receiver(id, "UIApplication", "windows"))
        return nullptr;
    std::vector<std::string> ids = g_TestWindows.active ? g_TestWindows.windows : std::vector<std::string>{KeyWindow().id};
    nlohmann::json values = nlohmann::json::array();
    // Ids that no longer resolve are left out, so the array can be shorter than the list set by a
    // test.
    for (const std::string& w : ids)
        if (Object* o = Find(w))
        {
            // HandOut is called for what it does to the object. Its text is freed at once, because
            // the id travels inside the array instead.
            std::free(HandOut(*o));
            values.push_back({{"type", o->className}, {"value", o->id}});
        }
    return CopyText(nlohmann::json({{"type", "Array"}, {"value", values}}).dump());
}

int32_t PX_UIApplication_canOpenURL_(uint8_t* idUtf8, const char* url)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIApplication_canOpenURL_(" + Arg(id) + "," + Arg(url) + ")", "PX_UIApplication_canOpenURL_"))
        return 0;
    std::string text;
    // Also needs an opener in the shell, which is only tested here and not called, so a true
    // answer matches the conditions openURL: checks before it acts.
    return Receiver(id, "UIApplication", "canOpenURL:") && HttpUrl(url, "canOpenURL:", text) && Shell().openURL;
}

int32_t PX_UIApplication_openURL_(uint8_t* idUtf8, const char* url)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIApplication_openURL_(" + Arg(id) + "," + Arg(url) + ")", "PX_UIApplication_openURL_"))
        return 0;
    std::string text;
    // Only http and https are handed on: the desktop's opener runs whatever a scheme names.
    if (!Receiver(id, "UIApplication", "openURL:") || !HttpUrl(url, "openURL:", text) || !Shell().openURL)
        return 0;
    return Shell().openURL(text);
}

char* PX_UIDevice_currentDevice()
{
    if (!PX_ENTER("PX_UIDevice_currentDevice()", "PX_UIDevice_currentDevice"))
        return nullptr;
    return HandOut(Device());
}

float PX_UIDevice_get_batteryLevel(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!DeviceReceiver(id, "batteryLevel"))
        return -1;
    int state;
    float level;
    Battery(state, level);
    // The level is given out only while monitoring is on; otherwise it is -1, the same value as
    // for an unknown level.
    return g_Device.batteryMonitoring ? level : -1.0f;
}

int32_t PX_UIDevice_get_batteryState(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!DeviceReceiver(id, "batteryState"))
        return 0;
    int state;
    float level;
    Battery(state, level);
    return g_Device.batteryMonitoring ? state : 0;
}

int32_t PX_UIDevice_get_batteryMonitoringEnabled(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return DeviceReceiver(id, "batteryMonitoringEnabled") && g_Device.batteryMonitoring;
}

void PX_UIDevice_set_batteryMonitoringEnabled(uint8_t* idUtf8, int32_t on)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIDevice_set_batteryMonitoringEnabled(" + Arg(id) + "," + (on ? "true" : "false") + ")",
               "PX_UIDevice_set_batteryMonitoringEnabled") ||
        !Receiver(id, "UIDevice", "setBatteryMonitoringEnabled:"))
        return;
    g_Device.batteryMonitoring = on != 0;
    // Forgets the old readings, so changes that happened while monitoring was off are not posted.
    // Setting it again while on does the same, and the next poll starts a new comparison.
    g_Device.lastBatteryState = -1;
    g_Device.lastBatteryLevel = -2;
    EnsureDevicePolling();
}

int32_t PX_UIDevice_get_generatesDeviceOrientationNotifications(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return DeviceReceiver(id, "generatesDeviceOrientationNotifications") && g_Device.orientationGenerators > 0;
}

void PX_UIDevice_beginGeneratingDeviceOrientationNotifications(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIDevice_beginGeneratingDeviceOrientationNotifications(" + Arg(id) + ")",
               "PX_UIDevice_beginGeneratingDeviceOrientationNotifications") ||
        !Receiver(id, "UIDevice", "beginGeneratingDeviceOrientationNotifications"))
        return;
    // Only the first of nested begin calls takes the starting orientation. A second begin must
    // not, or a change since the last poll would be lost.
    if (g_Device.orientationGenerators++ == 0)
        g_Device.lastOrientation = Orientation();
    EnsureDevicePolling();
}

void PX_UIDevice_endGeneratingDeviceOrientationNotifications(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIDevice_endGeneratingDeviceOrientationNotifications(" + Arg(id) + ")",
               "PX_UIDevice_endGeneratingDeviceOrientationNotifications") ||
        !Receiver(id, "UIDevice", "endGeneratingDeviceOrientationNotifications"))
        return;
    // Surplus end calls are ignored, so the count does not go below 0: begin, end, end, begin
    // leaves it at 1 and notifications on.
    if (g_Device.orientationGenerators > 0)
        --g_Device.orientationGenerators;
}

int32_t PX_UIDevice_get_orientation(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // Unknown until orientation notifications are being generated, as on the device.
    return DeviceReceiver(id, "orientation") && g_Device.orientationGenerators > 0 ? Orientation() : 0;
}

char* PX_UIDevice_get_identifierForVendor(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!DeviceReceiver(id, "identifierForVendor"))
        return nullptr;
    // Part -1 keeps uname out of it, as a machine name is no UUID. The temporary text behind
    // c_str() lives until the call has returned.
    return PX_NSUUID_alloc_initWithUUIDString_("NSUUID", FromShell(Shell().vendorIdentifier, -1).c_str());
}

char* PX_UIDevice_get_model(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceText(id, "model", FromShell(Shell().model, 0)); }
// Takes the same source as model; no translation is applied.
char* PX_UIDevice_get_localizedModel(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceText(id, "localizedModel", FromShell(Shell().model, 0)); }
char* PX_UIDevice_get_name(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceText(id, "name", FromShell(Shell().deviceName, 3)); }
char* PX_UIDevice_get_systemName(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceText(id, "systemName", FromShell(Shell().systemName, 1)); }
// Without a shell hook this is the kernel's release text from uname.
char* PX_UIDevice_get_systemVersion(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceText(id, "systemVersion", FromShell(Shell().systemVersion, 2)); }
int32_t PX_UIDevice_get_multitaskingSupported(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceReceiver(id, "multitaskingSupported") != nullptr; }

int32_t PX_UIDevice_get_userInterfaceIdiom(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // && binds tighter than ?:, so 1 needs both a valid receiver and "iPad" somewhere in the
    // model. "iPad6,3" gives 1; "x86_64" and a missing receiver give 0.
    return DeviceReceiver(id, "userInterfaceIdiom") && FromShell(Shell().model, 0).find("iPad") != std::string::npos ? 1 : 0;
}

// No proximity sensor: monitoring cannot be switched on and the state stays false.
int32_t PX_UIDevice_get_proximityMonitoringEnabled(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceReceiver(id, "proximityMonitoringEnabled") ? 0 : 0; }
// The result is 0 either way; DeviceReceiver is called for the trace entry and the receiver
// lookup.
int32_t PX_UIDevice_get_proximityState(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return DeviceReceiver(id, "proximityState") ? 0 : 0; }
// on appears only in the trace text and nothing is stored, which agrees with the getter's constant
// 0.
void PX_UIDevice_set_proximityMonitoringEnabled(uint8_t* idUtf8, int32_t on)
{
    const char* id = pexla::IdText(idUtf8);
    if (PX_ENTER("PX_UIDevice_set_proximityMonitoringEnabled(" + Arg(id) + "," + (on ? "true" : "false") + ")",
              "PX_UIDevice_set_proximityMonitoringEnabled"))
        Receiver(id, "UIDevice", "setProximityMonitoringEnabled:");
}

void PX_UIDevice_playInputClick(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // Input clicks sound only under an input view that asks for them; there is none here.
    if (PX_ENTER("PX_UIDevice_playInputClick(" + Arg(id) + ")", "PX_UIDevice_playInputClick"))
        Receiver(id, "UIDevice", "playInputClick");
}

// Test hook: the application's key window and windows (a typed array of ids); a null key and
// null windows give back the screen's own window.
void PX_test_setWindows(const char* key, const char* windows)
{
    // Only both arguments null end the test state. A null key with a window list gives an
    // application that has windows but no key window.
    if (!key && !windows)
    {
        g_TestWindows = TestWindows();
        return;
    }
    g_TestWindows.active = true;
    g_TestWindows.key = Arg(key);
    // Cleared before parsing, so a text that ReadTypedForm refuses leaves an empty list and not
    // the windows of the previous call.
    g_TestWindows.windows.clear();
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(windows));
        for (const auto& e : form["value"])
            if (e["value"].is_string())
                g_TestWindows.windows.push_back(e["value"].get<std::string>());
    }
    catch (const TypedFormError&)
    {
    }
}
} // extern "C"
