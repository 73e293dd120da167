// The screen manager as the shell runs it: the engine's handheld screen manager with the
// shell's rules for resolution (refused sizes without non-power-of-two render textures, width
// and height ordered by the orientation, the render manager's window told), the orientation
// setter, the idle timer and the density. Also the orientation constants the shell uses.
#pragma once

#include "Runtime/Misc/ScreenManager.h"

#include <functional>

namespace Quarn
{
enum ScreenOrientation : int
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeRight = 3, // home button on the right
    kLandscapeLeft = 4,
    kAutoRotation = 5,
};

class ShellScreenManager : public ::ScreenManagerIPhone
{
public:
    struct Host
    {
        std::function<bool()> supportsNPOTRenderTextures;          // graphics device capability
        std::function<void(int width, int height)> setWindowRect; // the render manager
        std::function<bool()> getAllowScreenSleep;
        std::function<void(bool)> setAllowScreenSleep;
        std::function<float()> screenDPI;
        // The largest side the device renders into (0: not known).
        std::function<int()> maxRenderSize;
    };

    ShellScreenManager() = default;
    explicit ShellScreenManager(Host host) : m_Host(std::move(host)) {}
    void SetHost(Host host) { m_Host = std::move(host); }

    // The screen manager's slots keep the engine's names: SetResolution is the handheld
    // manager's SetResolutionImmediate, GetIdleTimeout and SetIdleTimeout its GetSleepTimeout
    // and SetSleepTimeout (over GetAllowScreenSleep and SetAllowScreenSleep), and
    // SetScreenOrientation its SetRequestedOrientation (the base's SetRequestedOrientation is
    // the scripts' request, another field).
    //
    // The size request of the shell's rules (the engine's per-frame update applies pending
    // requests through it).
    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override;
    // 15 while the screen may sleep, -1 while it may not.
    int GetIdleTimeout() const override;
    void SetIdleTimeout(int timeout) override;
    float GetDPI() const override;
    // The current orientation: nothing for a repeat or a value outside 0-5; else the
    // orientation changes and the pending (or current) size is applied again for it.
    void SetScreenOrientation(int orientation) override;

    // The main view's size is known: native size and current size.
    void SetNativeResolution(int width, int height);
    void SetAllowedAutorotateMask(int mask);
    bool IsOrientationAllowed(int bit) const { return (GetAllowedAutorotations() & bit) != 0; }

private:
    Host m_Host;
};

// The orientation the interface shows: the screen manager's current orientation (kept with the
// content orientation), portrait without a screen manager. Not the requested orientation,
// which may be automatic rotation (5) or unset (0).
int CurrentScreenOrientation();

// The shell's screen manager, when the one the engine uses is the shell's; else null.
ShellScreenManager* GetShellScreenManager();
// Makes the shell's screen manager the engine's (when it is not already).
ShellScreenManager& EnsureShellScreenManager();
} // namespace Quarn
