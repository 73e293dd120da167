// The engine's view of the display: pixel size, full-screen state, orientation and allowed
// auto-rotations, cursor state, idle timeout, and a pending resolution request that scripts make
// and the player loop applies at the end of the frame. `ScreenManager` gives the platform-neutral
// answers; `ScreenManagerIPhone` adds the handheld behaviour (orientations, native size, 60 Hz);
// the application shell derives from it to drive its window. Main thread only.
#pragma once

#include <vector>

class ScreenManager
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
    };

    enum Orientation
    {
        kOrientationUnknown = 0,
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
        kAutoRotation = 5,
    };

    enum AutoRotationBits
    {
        kAutorotateToPortrait = 1,
        kAutorotateToPortraitUpsideDown = 2,
        kAutorotateToLandscapeLeft = 4,
        kAutorotateToLandscapeRight = 8,
    };

    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The overridable operations, in the order of the platform interface's slots.
    // Applies a pending request; called once per frame at the end of the frame.
    virtual void Update();
    virtual bool SetResolution(int width, int height, bool fullscreen, int refreshRate);
    virtual void GetResolutions(std::vector<Resolution>& out) const { out.clear(); }
    virtual Resolution GetCurrentResolution() const { return {m_Width, m_Height, 0}; }
    virtual bool GetCursorVisible() const { return true; }
    virtual void SetCursorVisible(bool) {}
    virtual bool GetCursorLocked() const { return false; }
    virtual void SetCursorLocked(bool) {}
    // A flag and a number the interface reserves: nothing calls them; the base answers true
    // and 1 and ignores a set.
    virtual bool GetReservedFlag() const { return true; }
    virtual void SetReservedFlag(bool) {}
    virtual int GetIdleTimeout() const { return -1; }
    virtual void SetIdleTimeout(int) {}
    virtual int GetReservedNumber() const { return 1; }
    virtual void SetReservedNumber(int) {}
    virtual bool GetCursorInside() const { return m_CursorInside; }
    virtual void SetCursorInside(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullscreen() const { return m_IsFullscreen; }
    virtual int GetScreenOrientation() const { return m_CurrentOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_CurrentOrientation = orientation; }
    // Width and height from a size in float pixels, rounded to the nearest pixel.
    virtual void SetPixelSize(float width, float height);
    virtual ~ScreenManager() = default;

    // Script requests.
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    void SetFullscreen(bool fullscreen) { m_RequestedFullscreen = fullscreen ? 1 : 0; }
    void SetCursorLockPermitted(bool permitted);
    bool GetCursorLockPermitted() const { return m_AllowCursorLock; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int GetAllowedAutorotations() const { return m_AllowedAutorotations; }

protected:
    void SetSize(int width, int height) { m_Width = width; m_Height = height; }
    void SetIsFullscreen(bool fullscreen) { m_IsFullscreen = fullscreen; }

    int m_RequestedWidth = -1;       // -1: no request
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1;  // -1: no request, else 0 or 1
    int m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInside = false;
    bool m_IsFullscreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AllowedAutorotations = 0;
    int m_CurrentOrientation = kPortrait;
    int m_RequestedOrientation = kOrientationUnknown;
};

class ScreenManagerIPhone : public ScreenManager
{
public:
    // Takes the new size as the render size; the shell overrides this to resize its surface.
    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override { return {m_Width, m_Height, 60}; }
    // -1 keeps the screen from dimming; any other value lets it dim, and reads back as 15.
    int GetIdleTimeout() const override { return m_IdleTimerDisabled ? -1 : 15; }
    void SetIdleTimeout(int timeout) override { m_IdleTimerDisabled = timeout == -1; }
    // Accepts 0-5 and ignores a repeat; a change asks for the current size again, full screen, 60 Hz.
    void SetScreenOrientation(int orientation) override;

    void SetNativeSize(int width, int height) { m_NativeWidth = width; m_NativeHeight = height; }
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

    void SetOrientationAllowed(int bits, bool enabled);
    // From the player settings' four auto-rotation flags.
    void InitializeAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft);
    // The player settings' default orientation 0-3 into the requested orientation.
    void SetRequestedOrientationFromDefault(int value);

    // Set before the allowed-orientation mask changes; the shell re-evaluates auto-rotation and
    // clears it.
    bool GetOrientationSettingsChanged() const { return m_OrientationSettingsChanged; }
    void ClearOrientationSettingsChanged() { m_OrientationSettingsChanged = false; }

private:
    int m_NativeWidth = 0;
    int m_NativeHeight = 0;
    bool m_IdleTimerDisabled = true;
    bool m_OrientationSettingsChanged = false;
};

// The one screen manager, created at engine start and destroyed at engine clean-up. The shell may
// pass a factory for its own subclass; without one a ScreenManagerIPhone is made.
void CreateScreenManager(ScreenManager* (*factory)() = nullptr);
void DestroyScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
