// The screen manager the player uses for resolution, orientation and sleep: the pending
// resolution request, the current size and orientation, the orientation scripts ask for
// (5 = automatic rotation) and the set allowed for automatic rotation. The engine's own screen
// manager base will carry the shared part; this class holds what the shell needs of it.
#pragma once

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

// Bits of the set allowed for automatic rotation.
enum AutorotationBits : int
{
    kAutorotatePortrait = 1,
    kAutorotatePortraitUpsideDown = 2,
    kAutorotateLandscapeRight = 4,
    kAutorotateLandscapeLeft = 8,
};

class ScreenManagerIPhone
{
public:
    struct Host
    {
        std::function<bool()> supportsNPOTRenderTextures;          // graphics device capability
        std::function<void(int width, int height)> setWindowRect; // the render manager
        std::function<void()> markAutorotationChanged;            // the shell's orientation code
        std::function<bool()> getAllowScreenSleep;
        std::function<void(bool)> setAllowScreenSleep;
        std::function<float()> screenDPI;
    };

    explicit ScreenManagerIPhone(Host host);

    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    void GetCurrentResolution(int& width, int& height, int& refreshRate) const;
    int GetSleepTimeout() const;
    void SetSleepTimeout(int timeout);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    float GetDPI() const;

    // The current orientation; a change re-applies the resolution for it.
    void SetRequestedOrientation(int orientation);
    int GetScreenOrientation() const { return m_Orientation; }

    // The orientation scripts ask for (5 = automatic rotation) and its player-setting form:
    // settings 0, 1, 2, 3 request orientations 1, 2, 4, 3; other values change nothing.
    void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    void SetRequestedOrientationFromSetting(int setting);
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

    void SetAllowedAutorotateMask(int mask);
    int GetAllowedAutorotateMask() const { return m_AllowedMask; }
    bool IsOrientationAllowed(int bit) const { return (m_AllowedMask & bit) != 0; }

    // A resolution request is stored and applied by the next `Update`.
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    void Update();

    void SetNativeResolution(int width, int height);
    int NativeWidth() const { return m_NativeWidth; }
    int NativeHeight() const { return m_NativeHeight; }

private:
    Host m_Host;
    int m_RequestedWidth = -1, m_RequestedHeight = -1;
    bool m_RequestedFullscreen = true;
    int m_RequestedRefreshRate = -1;
    bool m_HasRequest = false;
    int m_Width = 0, m_Height = 0;
    int m_Orientation = kPortrait;
    int m_RequestedOrientation = kOrientationUnknown;
    int m_AllowedMask = kAutorotatePortrait | kAutorotatePortraitUpsideDown | kAutorotateLandscapeRight | kAutorotateLandscapeLeft;
    int m_NativeWidth = 0, m_NativeHeight = 0;
};
} // namespace Quarn
