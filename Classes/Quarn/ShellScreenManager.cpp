/*
 * Applies size, orientation, sleep and density requests on top of the engine's handheld screen
 * manager, reaching the device through host callbacks. A callback left unset is skipped or
 * replaced by a neutral answer, so the manager works before a host is given. An accepted
 * orientation change ends in SetResolution, and so passes the same size checks as a script's
 * request.
 */
#include "Classes/Quarn/ShellScreenManager.h"

#include <algorithm>
#include <cstdio>

namespace Quarn
{
bool ShellScreenManager::SetResolution(int width, int height, bool fullscreen, int)
{
    // A script may ask for any size: one that is no screen (a side below 1 pixel) or that the
    // device cannot render into is refused, as an unsupported size is, rather than becoming
    // the screen's size or a target texture too large to make.
    const int maxSize = m_Host.maxRenderSize ? m_Host.maxRenderSize() : 0;
    if (width < 1 || height < 1 || (maxSize > 0 && (width > maxSize || height > maxSize)))
    {
        std::printf("SetResolution: %dx%d cannot be rendered: ignoring SetResolution\n", width, height);
        return false;
    }
    // The native size skips the non-power-of-two check.
    const bool native = width == GetNativeWidth() && height == GetNativeHeight();
    if (!native && m_Host.supportsNPOTRenderTextures && !m_Host.supportsNPOTRenderTextures())
    {
        std::printf("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }
    // The sides are swapped to suit the orientation: 320x480 asked for in landscape becomes
    // 480x320. With unknown or automatic orientation neither branch runs and the size stays as it
    // was.
    const int o = GetScreenOrientation();
    if (o == kLandscapeRight || o == kLandscapeLeft)
        SetSize(std::max(width, height), std::min(width, height));
    else if (o == kPortrait || o == kPortraitUpsideDown)
        SetSize(std::min(width, height), std::max(width, height));
    SetIsFullscreen(fullscreen);
    if (m_Host.setWindowRect)
        m_Host.setWindowRect(GetWidth(), GetHeight());
    return true;
}

int ShellScreenManager::GetIdleTimeout() const
{
    // Whatever number was set, the answer is 15 or -1; the host's answer comes before the stored
    // timeout.
    const bool allow = m_Host.getAllowScreenSleep ? m_Host.getAllowScreenSleep() : ScreenManagerIPhone::GetIdleTimeout() != -1;
    return allow ? 15 : -1;
}

void ShellScreenManager::SetIdleTimeout(int timeout)
{
    ScreenManagerIPhone::SetIdleTimeout(timeout);
    if (m_Host.setAllowScreenSleep)
        m_Host.setAllowScreenSleep(timeout != -1);
}

float ShellScreenManager::GetDPI() const { return m_Host.screenDPI ? m_Host.screenDPI() : 0.0f; }

void ShellScreenManager::SetScreenOrientation(int orientation)
{
    if (orientation == GetScreenOrientation() || orientation < kOrientationUnknown || orientation > kAutoRotation)
        return;
    // Stored before SetResolution, which orders the sides by it. It stays changed even if the size
    // is then refused.
    m_CurrentOrientation = orientation;
    const bool pending = m_RequestedWidth != -1 && m_RequestedHeight != -1;
    SetResolution(pending ? m_RequestedWidth : GetWidth(), pending ? m_RequestedHeight : GetHeight(), true, 60);
}

void ShellScreenManager::SetNativeResolution(int width, int height)
{
    // The view's own size is taken as it is, without SetResolution's checks or window callback.
    SetNativeSize(width, height);
    SetSize(width, height);
}

void ShellScreenManager::SetAllowedAutorotateMask(int mask)
{
    if (mask == GetAllowedAutorotations())
        return;
    for (int bit : {kAutorotateToPortrait, kAutorotateToPortraitUpsideDown, kAutorotateToLandscapeLeft, kAutorotateToLandscapeRight})
        SetOrientationAllowed(bit, (mask & bit) != 0);
}

int CurrentScreenOrientation()
{
    const ::ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetScreenOrientation() : kPortrait;
}

// Null both without a screen manager and when the engine's is of another type.
ShellScreenManager* GetShellScreenManager() { return dynamic_cast<ShellScreenManager*>(GetScreenManagerPtr()); }

ShellScreenManager& EnsureShellScreenManager()
{
    if (!GetShellScreenManager())
        CreateScreenManager([]() -> ::ScreenManager* { return new ShellScreenManager(); });
    return *GetShellScreenManager();
}
} // namespace Quarn
