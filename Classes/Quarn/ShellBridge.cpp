/*
 * Connects the application shell, the engine and the script layer through free functions that
 * forward to the shared app controller or to the global screen manager. Either may be absent, so
 * the pointer is tested first and a zero, null or default answer stands in. Ad and display events
 * are only noted as flags in g_Pending, to be picked up through GetPendingScriptEvents. Functions
 * that need a display's surface go through PrepareDisplayForRendering, which builds it on first
 * use, and InstallScriptPlatformServices hands the script layer a table of callbacks onto all
 * this.
 */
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
    // Before the shell exists the getters below answer from a default-constructed settings object,
    // so an early call gets defaults rather than a null dereference.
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
        // The flag tells a quality setting of 0 samples, which must win over the caller's default,
        // from having no quality setting at all.
        bool hasQuality = false;
        const int aa = shell->Engine().QualityAntiAliasing(hasQuality);
        if (hasQuality)
            samples = aa;
    }
    // The limit holds for the caller's default as well: 8 becomes 4 and -1 becomes 0.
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
    // `bit` is a mask value, not a position: with 5 allowed (binary 101), 4 passes and 2 does not.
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
    // Needs a GL context current on the calling thread, because glGetString answers for that
    // context.
    return HasGLExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void QuarnFinishRendering()
{
    if (Shell())
        Shell()->Engine().FinishRendering();
    // Comes after the engine's own finish, so that commands issued there are waited for too. It
    // blocks until the GPU is done, and runs even without a shell.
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

void PresentLoadingIndicatorOnMainView()
{
    // Nothing is shown until the shell has its displays, because the indicator is placed on the
    // main display's view.
    if (QuarnAppController* shell = Shell(); shell && shell->Displays())
        shell->Indicator().PresentLoadingIndicator(&shell->Displays()->MainDisplay().View(), Settings().iosShowActivityIndicatorOnLoading);
}

void StartActivityIndicator() { PresentLoadingIndicatorOnMainView(); }

void StopActivityIndicator()
{
    if (Shell())
        Shell()->Indicator().DismissLoadingIndicator();
}

PendingScriptEvents& GetPendingScriptEvents() { return g_Pending; }
// These three record only that the event happened: two clicks before the flag is read look like
// one.
void QuarnADBannerClicked() { g_Pending.bannerClicked = true; }
void QuarnADBannerLoaded() { g_Pending.bannerLoaded = true; }
void QuarnADInterstitialLoaded() { g_Pending.interstitialLoaded = true; }

int ShellLevelLoadHook(int value) { return value; }
int ShellResumeHook(int value) { return value; }

bool MainDisplayUsesMSAA()
{
    QuarnAppController* shell = Shell();
    // Sample counts of 0 and 1 both mean no multisampling. A surface set to 4 samples still
    // answers false when the GL features lack multisampling.
    return shell && shell->Displays() && shell->Displays()->MainDisplay().Surface().msaaSamples >= 2 && GetGLESFeatures().multisample;
}

// Returns 0 when there is no multisampled colour buffer, and then leaves `width` and `height`
// untouched, so the result must be checked before the sizes are used.
unsigned MainDisplayMSAAColorRenderbuffer(int& width, int& height)
{
    QuarnAppController* shell = Shell();
    if (!shell || !shell->Displays())
        return 0;
    const QuarnRenderingSurface& s = shell->Displays()->MainDisplay().Surface();
    if (!s.msaaFB || !s.msaaColorRB)
        return 0;
    width = int(s.targetW);
    height = int(s.targetH);
    return s.msaaColorRB;
}

void* GetMainDisplaySurface()
{
    QuarnAppController* shell = Shell();
    return shell && shell->Displays() ? shell->Displays()->MainDisplay().Surface().quarnColorBuffer : nullptr;
}

bool DisplayIsAvailable(int screen)
{
    QuarnAppController* shell = Shell();
    return shell && shell->Displays() && shell->Displays()->displayAvailable(screen);
}

namespace
{
// A display that has a context but no surface yet gets one at its own size, without
// multisampling, with the player settings' colour and depth, and the main display's frame
// buffer is bound again after building it. A display that has its surface is left as it is:
// nothing was bound that would need binding back in the middle of the frame.
DisplayConnection* PrepareDisplayForRendering(int screen)
{
    QuarnAppController* shell = Shell();
    DisplayConnection* d = shell && shell->Displays() ? shell->Displays()->display(screen) : nullptr;
    // A display without a context comes back unbuilt, so a non-null result does not promise a
    // surface.
    if (!d || d->Surface().systemBuilt || !d->HasContext())
        return d;
    RenderingSurfaceParams p;
    p.msaaSamples = 0;
    p.targetW = p.targetH = -1;
    p.use32bitColor = QuarnUse32BitDisplayBuffer();
    p.use24bitDepth = QuarnUse24BitDepthBuffer();
    p.useCVTextureCache = false;
    d->recreateSurface(p, shell->GfxHost());
    shell->Displays()->MainDisplay().BindRenderFramebuffer(shell->GfxHost());
    return d;
}
} // namespace

void GetDisplaySurfaceSize(int screen, unsigned& width, unsigned& height)
{
    // Zeroed first, so an unknown display reports 0 by 0. Asking for the size is not a pure query:
    // it can build the surface.
    width = height = 0;
    DisplayConnection* d = PrepareDisplayForRendering(screen);
    if (!d)
        return;
    width = d->Surface().systemW;
    height = d->Surface().systemH;
}

// The display's colour and depth buffers are the graphics device's wrappers of its surface:
// the device keeps its own back-buffer surfaces over the frame buffer the display records
// (BindRenderFramebuffer), so the displays hand it none (the shell's QuarnCreateColorSurface,
// QuarnCreateDepthSurface, QuarnReleaseColorSurface and QuarnReleaseDepthSurface have nothing
// to make or release) and both buffers are null.
void GetDisplayRenderingBuffers(int screen, void** color, void** depth)
{
    DisplayConnection* d = PrepareDisplayForRendering(screen);
    // Either pointer may be null when the caller wants only one buffer; the display is prepared in
    // any case.
    if (color)
        *color = d ? d->Surface().quarnColorBuffer : nullptr;
    if (depth)
        *depth = d ? d->Surface().quarnDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(int screen, unsigned width, unsigned height)
{
    QuarnAppController* shell = Shell();
    if (!shell || !shell->Displays())
        return;
    PrepareDisplayForRendering(screen);
    // The main display's size belongs to the screen manager, so its request goes there, while
    // another display takes the request itself. A number that matches no display is ignored.
    if (screen == shell->Displays()->MainDisplay().Screen().index)
        QuarnRequestRenderingResolution(width, height);
    else if (DisplayConnection* d = shell->Displays()->display(screen))
        d->requestRenderingResolution(static_cast<float>(width), static_cast<float>(height));
}

void InstallScriptPlatformServices()
{
    // The callbacks capture nothing and look the shell up when they are called, so the table holds
    // no shell pointer and can be installed before the shell exists.
    ScriptPlatformServices s;
    s.activeTouchCount = [] { return Shell() ? Shell()->Touches().GetActiveTouchCount() : 0u; };
    s.getTouch = [](unsigned index, ScriptingTouch& out) {
        Touch t;
        // On failure `out` is left untouched, so the caller must test the result before reading
        // it.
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
    // Without a shell the array keeps what the caller put in it, so it should be initialised
    // before the call; gyroAttitude behaves the same.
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
        // The four flags are passed by position, so their order here has to match the parameters
        // of ShowNativeKeyboard.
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
        // Starts as null, so that a creation which sets no handle gives the script side null. The
        // handle travels as void*, and the callbacks below cast it back.
        LocalNotificationHandle handle = nullptr;
        LocalNotificationCreate(handle);
        return handle;
    };
    // The pointer arrives by value, so the caller's own copy is not cleared and must not be used
    // after this.
    s.localNotificationDestroy = [](void* n) {
        auto handle = static_cast<LocalNotificationHandle>(n);
        LocalNotificationDestroy(handle);
    };
    // The cast is unchecked: `n` has to be a pointer that localNotificationCreate returned and
    // that has not been destroyed. The same holds for the callbacks that follow with a `void* n`.
    s.localNotificationSetFireDate = [](void* n, double seconds) { LocalNotificationSetFireDate(static_cast<LocalNotificationHandle>(n), seconds); };
    s.localNotificationSetAlertBody = [](void* n, const char* text) { LocalNotificationSetAlertBody(static_cast<LocalNotificationHandle>(n), text); };
    s.localNotificationSetAlertAction = [](void* n, const char* text) { LocalNotificationSetAlertAction(static_cast<LocalNotificationHandle>(n), text); };
    s.localNotificationSetHasAction = [](void* n, bool hasAction) { LocalNotificationSetHasAction(static_cast<LocalNotificationHandle>(n), hasAction); };
    s.scheduleLocalNotification = [](void* n) { ScheduleLocalNotification(static_cast<LocalNotificationHandle>(n)); };
    s.cancelAllLocalNotifications = [] { CancelAllLocalNotifications(); };
    s.clearLocalNotifications = [] { ClearLocalNotifications(); };
    SetScriptPlatformServices(s);
    // Registered apart from the table because level loading calls it, not the scripts.
    SetReplaceLevelLoadStartFunction(HideKeyboard);
}

// The display manager's updateDisplayListInQuarn.
void QuarnUpdateDisplayList(const std::function<void(const std::vector<intptr_t>&)>& recreate)
{
    // Set before the shell is looked up, so the change is noted even when there is no shell to
    // list displays from.
    g_Pending.displaysUpdated = true;
    // Holds display indices, not surfaces, and may have gaps: with 3 displays of which number 1 is
    // unavailable it is {0, 2}. Without a shell, `recreate` is still called, with an empty list.
    std::vector<intptr_t> screens;
    QuarnAppController* shell = Shell();
    if (shell && shell->Displays())
        for (int i = 0; i < shell->Displays()->displayCount(); ++i)
            if (shell->Displays()->displayAvailable(i))
                screens.push_back(static_cast<intptr_t>(i));
    if (recreate)
        recreate(screens);
}

void QuarnDisplayDisconnected(void* colorSurface, void* depthSurface, const std::function<void(void*, void*)>& resetCameras)
{
    // Waits for the GPU before the cameras are reset, so that no queued command still draws into
    // the surfaces of the display that is going away.
    glFinish();
    if (resetCameras)
        resetCameras(colorSurface, depthSurface);
}
} // namespace Quarn
