/*
 * Holds display state and defers changes to it: script requests only fill the m_Requested fields,
 * and Update later hands them to the virtual SetResolution, where a subclass applies them. One
 * global instance serves the program and must be created before GetScreenManager is called.
 */
#include "Runtime/Misc/ScreenManager.h"

void ScreenManager::Update()
{
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        // The result is ignored, so a refused request is dropped, not retried. Clearing the
        // full-screen field too keeps the block below from applying it twice.
        SetResolution(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1, m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    }
    // A width or height requested alone stays pending.
    if (m_RequestedFullscreen != -1)
    {
        const bool fullscreen = m_RequestedFullscreen != 0;
        if (fullscreen != IsFullscreen())
            SetResolution(GetWidth(), GetHeight(), fullscreen, 0);
        m_RequestedFullscreen = -1;
    }
}

bool ScreenManager::SetResolution(int, int, bool, int)
{
    return false;
}

void ScreenManager::SetCursorInside(bool inside)
{
    // Stored before the visibility is set again, so an override of SetCursorVisible can already
    // read the new value.
    m_CursorInside = inside;
    SetCursorVisible(GetCursorVisible());
}

void ScreenManager::SetPixelSize(float width, float height)
{
    // Adding 0.5 before the truncating cast rounds: 2.4 gives 2, 2.5 gives 3.
    m_Width = static_cast<int>(static_cast<unsigned>(width + 0.5f));
    m_Height = static_cast<int>(static_cast<unsigned>(height + 0.5f));
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::SetCursorLockPermitted(bool permitted)
{
    m_AllowCursorLock = permitted;
    // Withdrawing permission also releases a held lock; granting it locks nothing.
    if (!permitted)
        SetCursorLocked(false);
}

bool ScreenManagerIPhone::SetResolution(int width, int height, bool fullscreen, int)
{
    SetSize(width, height);
    SetIsFullscreen(fullscreen);
    return true;
}

void ScreenManagerIPhone::SetScreenOrientation(int orientation)
{
    if (orientation < kOrientationUnknown || orientation > kAutoRotation || orientation == m_CurrentOrientation)
        return;
    m_CurrentOrientation = orientation;
    RequestResolution(GetWidth(), GetHeight(), true, 60);
}

void ScreenManagerIPhone::SetOrientationAllowed(int bits, bool enabled)
{
    // Set even when the mask ends up the same. Bits combine: with 9 allowed, disabling 8 leaves 1.
    m_OrientationSettingsChanged = true;
    if (enabled)
        m_AllowedAutorotations |= bits;
    else
        m_AllowedAutorotations &= ~bits;
}

void ScreenManagerIPhone::InitializeAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft)
{
    SetOrientationAllowed(kAutorotateToPortrait, portrait);
    SetOrientationAllowed(kAutorotateToPortraitUpsideDown, portraitUpsideDown);
    SetOrientationAllowed(kAutorotateToLandscapeRight, landscapeRight);
    SetOrientationAllowed(kAutorotateToLandscapeLeft, landscapeLeft);
}

void ScreenManagerIPhone::SetRequestedOrientationFromDefault(int value)
{
    // The setting's order differs from the enum's: 2 selects kLandscapeRight, which is 4. Values
    // outside 0-3 leave the request unchanged.
    static const int kFromDefault[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (value >= 0 && value < 4)
        m_RequestedOrientation = kFromDefault[value];
}

namespace
{
ScreenManager* gScreenManager = nullptr;

ScreenManager* MakeDefaultScreenManager()
{
    return new ScreenManagerIPhone();
}
} // namespace

void CreateScreenManager(ScreenManager* (*factory)())
{
    // A second call replaces the manager; the pointer is null while the factory runs.
    DestroyScreenManager();
    gScreenManager = (factory ? factory : MakeDefaultScreenManager)();
}

void DestroyScreenManager()
{
    delete gScreenManager;
    // Makes a repeated destroy harmless and lets GetScreenManagerPtr report that no manager
    // exists.
    gScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    return *gScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}
