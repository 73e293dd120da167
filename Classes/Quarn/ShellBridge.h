// The small C layer through which the shell's platform classes reach the engine: settings,
// the screen manager, the input manager, the graphics device and the display functions the
// script API calls. All run on the main thread and answer neutral values before the shell
// exists.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Quarn
{
bool QuarnUse32BitDisplayBuffer();
bool QuarnUse24BitDepthBuffer();
bool QuarnUseOSAutorotation();
int QuarnGetTargetResolution();
int QuarnGetShowActivityIndicatorOnLoading();
int QuarnGetAccelerometerFrequency();
// The current quality level's anti-aliasing, else `defaultSamples`; clamped to 0..4.
int QuarnGetAntiAliasingSamples(int defaultSamples);
void QuarnGetRenderingSize(int& width, int& height); // 0 x 0 before the screen manager exists
bool QuarnIsOrientationAllowed(int orientationBit);
int QuarnRequestedOrientation();
void QuarnSetScreenOrientation(int orientation);
void QuarnRequestRenderingResolution(unsigned width, unsigned height);

bool QuarnIsGLESAPISupported(int apiLevel);
bool QuarnIsGLExtensionSupported(const char* name);
void QuarnFinishRendering();
bool QuarnIsScreenshotPending();
void QuarnCaptureScreenshot();

void QuarnSetJoystickAxis(int joystick, int axis, float value);
void QuarnSetKeyState(int key, bool down);
int QuarnGetKeyCodeByName(const char* name);

// The loading indicator on the main display's view, in the player settings' style
// (StartActivityIndicator), and its dismissal (StopActivityIndicator).
void PresentLoadingIndicatorOnMainView();
void StartActivityIndicator();
void StopActivityIndicator();

// Script events the screen manager delivers in the next frame.
struct PendingScriptEvents
{
    bool bannerClicked = false;
    bool bannerLoaded = false;
    bool interstitialLoaded = false;
    bool displaysUpdated = false;
};
PendingScriptEvents& GetPendingScriptEvents();
void QuarnADBannerClicked();
void QuarnADBannerLoaded();
void QuarnADInterstitialLoaded();

// Platform hooks that do nothing here.
int ShellLevelLoadHook(int value);
int ShellResumeHook(int value);

// Display functions of the script API.
bool MainDisplayUsesMSAA();
// The main display's multisampled colour renderbuffer (0 = none) and its size.
unsigned MainDisplayMSAAColorRenderbuffer(int& width, int& height);
void* GetMainDisplaySurface();
bool DisplayIsAvailable(int screen);
void GetDisplaySurfaceSize(int screen, unsigned& width, unsigned& height);
void GetDisplayRenderingBuffers(int screen, void** color, void** depth);
void SetDisplayRenderingResolution(int screen, unsigned width, unsigned height);

// Hands the script API's bindings the shell's touches, motion, device generation, activity
// indicator and displays (ScriptPlatformServices). Each service asks the current shell and
// answers neutrally when there is none.
void InstallScriptPlatformServices();

// Rebuilding the scripts' display list: marks the displays-updated event and hands the
// available screens, in order, to `recreate` (the managed display class's rebuild).
void QuarnUpdateDisplayList(const std::function<void(const std::vector<intptr_t>& screens)>& recreate);
// A secondary screen went away: after the GPU is done, cameras rendering into its surfaces
// are returned to the back buffer by `resetCameras`.
void QuarnDisplayDisconnected(void* colorSurface, void* depthSurface, const std::function<void(void*, void*)>& resetCameras);
} // namespace Quarn
