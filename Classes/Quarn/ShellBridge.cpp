#include "Classes/Quarn/ShellBridge.h"
#include "Classes/UI/Keyboard.h"
#include "Runtime/Misc/LevelLoading.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/LocalNotifications.h"
#include "Classes/QuarnAppController.h"
#include "Runtime/Export/ScriptPlatformServices.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

namespace Quarn
{
namespace
{
QuarnAppController* Shell() { return QuarnAppController::Shared(); }

ShellPlayerSettings Settings()
{
    QuarnAppController* shell = Shell();
    return shell ? shell->Engine().PlayerSettings() : ShellPlayerSettings();
}

PendingScriptEvents g_Pending;
} // namespace

bool QuarnUse32BitDisplayBuffer() { return Settings().use32BitDisplayBuffer; }
bool QuarnUse24BitDepthBuffer() { return Settings().use24BitDepthBuffer; }
bool QuarnUseOSAutorotation() { return Settings().useOSAutorotation; }
int QuarnGetTargetResolution() { return Settings().targetResolution; }
int QuarnGetShowActivityIndicatorOnLoading() { return Settings().iosShowActivityIndicatorOnLoading; }
int QuarnGetAccelerometerFrequency() { return Settings().accelerometerFrequency; }

int QuarnGetAntiAliasingSamples(int defaultSamples)
{
    int samples = defaultSamples;
    if (QuarnAppController* shell = Shell())
    {
        bool hasQuality = false;
        const int aa = shell->Engine().QualityAntiAliasing(hasQuality);
        if (hasQuality)
            samples = aa;
    }
    return std::clamp(samples, 0, 4);
}

void QuarnGetRenderingSize(int& width, int& height)
{
    const ::ScreenManager* screen = GetScreenManagerPtr();
    width = screen ? screen->GetWidth() : 0;
    height = screen ? screen->GetHeight() : 0;
}

bool QuarnIsOrientationAllowed(int bit)
{
    const ::ScreenManager* screen = GetScreenManagerPtr();
    return screen && (screen->GetAllowedAutorotations() & bit) != 0;
}

int QuarnRequestedOrientation()
{
    const ::ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetRequestedOrientation() : 0;
}

void QuarnSetScreenOrientation(int orientation)
{
    if (::ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(orientation);
}

void QuarnRequestRenderingResolution(unsigned width, unsigned height)
{
    std::printf("Requesting Resolution: %ux%u\n", width, height);
    if (::ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(static_cast<int>(width), static_cast<int>(height), true, -1);
}

bool QuarnIsGLESAPISupported(int apiLevel) { return apiLevel == 2; }

bool QuarnIsGLExtensionSupported(const char* name)
{
    return HasGLExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void QuarnFinishRendering()
{
    if (Shell())
        Shell()->Engine().FinishRendering();
    glFinish();
}

bool QuarnIsScreenshotPending() { return Shell() && Shell()->Engine().IsScreenshotPending(); }

void QuarnCaptureScreenshot()
{
    if (Shell())
        Shell()->Engine().CaptureScreenshot();
}

void QuarnSetJoystickAxis(int joystick, int axis, float value)
{
    if (Shell())
        Shell()->Engine().Input().SetJoystickPosition(joystick, axis, value);
}

void QuarnSetKeyState(int key, bool down)
{
    if (Shell())
        Shell()->Engine().Input().SetKeyState(key, down);
}

int QuarnGetKeyCodeByName(const char* name) { return Shell() && name ? Shell()->Engine().Input().GetKeyCodeByName(name) : 0; }

void StartActivityIndicator()
{
    if (QuarnAppController* shell = Shell(); shell && shell->Displays())
        shell->Indicator().Present(&shell->Displays()->MainDisplay().View(), Settings().iosShowActivityIndicatorOnLoading);
}

void StopActivityIndicator()
{
    if (Shell())
        Shell()->Indicator().Dismiss();
}

PendingScriptEvents& GetPendingScriptEvents() { return g_Pending; }
void QuarnADBannerClicked() { g_Pending.bannerClicked = true; }
void QuarnADBannerLoaded() { g_Pending.bannerLoaded = true; }
void QuarnADInterstitialLoaded() { g_Pending.interstitialLoaded = true; }

int ShellLevelLoadHook(int value) { return value; }
int ShellResumeHook(int value) { return value; }

bool MainDisplayUsesMSAA()
{
    QuarnAppController* shell = Shell();
    return shell && shell->Displays() && shell->Displays()->MainDisplay().Surface().msaaSamples >= 2 && GetGLESFeatures().multisample;
}

unsigned MainDisplayMSAAColorRenderbuffer(int& width, int& height)
{
    QuarnAppController* shell = Shell();
    if (!shell || !shell->Displays())
        return 0;
    const RenderingSurface& s = shell->Displays()->MainDisplay().Surface();
    if (!s.msaaFB || !s.msaaColorRB)
        return 0;
    width = int(s.targetW);
    height = int(s.targetH);
    return s.msaaColorRB;
}

void* GetMainDisplaySurface()
{
    QuarnAppController* shell = Shell();
    return shell && shell->Displays() ? shell->Displays()->MainDisplay().Surface().colorSurface : nullptr;
}

bool DisplayIsAvailable(int screen)
{
    QuarnAppController* shell = Shell();
    return shell && shell->Displays() && shell->Displays()->DisplayAvailable(screen);
}

void GetDisplaySurfaceSize(int screen, unsigned& width, unsigned& height)
{
    width = height = 0;
    QuarnAppController* shell = Shell();
    DisplayConnection* d = shell && shell->Displays() ? shell->Displays()->Display(screen) : nullptr;
    if (!d)
        return;
    width = d->Surface().systemW;
    height = d->Surface().systemH;
}

void GetDisplayRenderingBuffers(int screen, void** color, void** depth)
{
    QuarnAppController* shell = Shell();
    DisplayConnection* d = shell && shell->Displays() ? shell->Displays()->Display(screen) : nullptr;
    if (color)
        *color = d ? d->Surface().colorSurface : nullptr;
    if (depth)
        *depth = d ? d->Surface().depthSurface : nullptr;
}

void SetDisplayRenderingResolution(int screen, unsigned width, unsigned height)
{
    QuarnAppController* shell = Shell();
    if (!shell || !shell->Displays())
        return;
    if (screen == shell->Displays()->MainDisplay().Screen().index)
        QuarnRequestRenderingResolution(width, height);
    else if (DisplayConnection* d = shell->Displays()->Display(screen))
        d->RequestRenderingResolution(static_cast<float>(width), static_cast<float>(height));
}

void InstallScriptPlatformServices()
{
    ScriptPlatformServices s;
    s.activeTouchCount = [] { return Shell() ? Shell()->Touches().GetActiveTouchCount() : 0u; };
    s.getTouch = [](unsigned index, ScriptingTouch& out) {
        Touch t;
        if (!Shell() || !Shell()->Touches().GetTouch(index, t))
            return false;
        out.fingerId = t.id;
        out.position[0] = t.positionX;
        out.position[1] = t.positionY;
        out.rawPosition[0] = t.rawPositionX;
        out.rawPosition[1] = t.rawPositionY;
        out.positionDelta[0] = t.deltaX;
        out.positionDelta[1] = t.deltaY;
        out.timeDelta = t.timeDelta;
        out.tapCount = t.tapCount;
        out.phase = t.phase;
        return true;
    };
    s.acceleration = [](float out[3]) {
        if (Shell())
            Shell()->Touches().GetAcceleration(out);
    };
    s.gyroAttitude = [](float out[4]) {
        if (Shell())
            Shell()->Touches().GetGyroAttitude(out);
    };
    s.deviceGeneration = [] { return GetIOSDeviceGeneration(); };
    s.deviceModel = [] { return GetHardwareModel().c_str(); };
    s.deviceUniqueIdentifier = [] { return GetDeviceUniqueIdentifier(); };
    s.copyBufferText = [] { return Quarn::GetSystemCopyBuffer(); };
    s.setCopyBufferText = [](const std::string& text) { Quarn::SetSystemCopyBuffer(text); };
    s.keyboardShow = [](const ScriptingKeyboardOptions& o, const std::string& text, const std::string& placeholder) {
        ShowNativeKeyboard(int(o.keyboardType), o.autocorrection, o.multiline, o.secure, o.alert, text, placeholder);
    };
    s.keyboardText = [] {
        std::string text;
        GetNativeKeyboardText(text);
        return text;
    };
    s.keyboardDone = [] { return IsNativeKeyboardDone(); };
    s.keyboardHide = [] { HideNativeKeyboard(); };
    s.startActivityIndicator = [] { StartActivityIndicator(); };
    s.stopActivityIndicator = [] { StopActivityIndicator(); };
    s.displayAvailable = [](int display) { return DisplayIsAvailable(display); };
    s.displaySurfaceSize = [](int display, unsigned& width, unsigned& height) { GetDisplaySurfaceSize(display, width, height); };
    s.displayRenderingBuffers = [](int display, void** color, void** depth) { GetDisplayRenderingBuffers(display, color, depth); };
    s.setDisplayRenderingResolution = [](int display, unsigned width, unsigned height) {
        SetDisplayRenderingResolution(display, width, height);
    };
    s.localNotificationCreate = []() -> void* {
        LocalNotificationHandle handle = nullptr;
        LocalNotificationCreate(handle);
        return handle;
    };
    s.localNotificationDestroy = [](void* n) {
        auto handle = static_cast<LocalNotificationHandle>(n);
        LocalNotificationDestroy(handle);
    };
    s.localNotificationSetFireDate = [](void* n, double seconds) { LocalNotificationSetFireDate(static_cast<LocalNotificationHandle>(n), seconds); };
    s.localNotificationSetAlertBody = [](void* n, const char* text) { LocalNotificationSetAlertBody(static_cast<LocalNotificationHandle>(n), text); };
    s.localNotificationSetAlertAction = [](void* n, const char* text) { LocalNotificationSetAlertAction(static_cast<LocalNotificationHandle>(n), text); };
    s.localNotificationSetHasAction = [](void* n, bool hasAction) { LocalNotificationSetHasAction(static_cast<LocalNotificationHandle>(n), hasAction); };
    s.scheduleLocalNotification = [](void* n) { ScheduleLocalNotification(static_cast<LocalNotificationHandle>(n)); };
    s.cancelAllLocalNotifications = [] { CancelAllLocalNotifications(); };
    s.clearLocalNotifications = [] { ClearLocalNotifications(); };
    SetScriptPlatformServices(s);
    SetReplaceLevelLoadStartFunction(HideKeyboard);
}

void QuarnUpdateDisplayList(const std::function<void(const std::vector<intptr_t>&)>& recreate)
{
    g_Pending.displaysUpdated = true;
    std::vector<intptr_t> screens;
    QuarnAppController* shell = Shell();
    if (shell && shell->Displays())
        for (int i = 0; i < shell->Displays()->DisplayCount(); ++i)
            if (shell->Displays()->DisplayAvailable(i))
                screens.push_back(static_cast<intptr_t>(i));
    if (recreate)
        recreate(screens);
}

void QuarnDisplayDisconnected(void* colorSurface, void* depthSurface, const std::function<void(void*, void*)>& resetCameras)
{
    glFinish();
    if (resetCameras)
        resetCameras(colorSurface, depthSurface);
}
} // namespace Quarn
