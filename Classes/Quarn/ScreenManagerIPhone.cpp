/*
 * Holds the current and native sizes, the orientation and the allowed rotations, and passes
 * changes on to the host's callbacks. Size changes meet in SetResolutionImmediate, which Update
 * calls for a stored request and SetRequestedOrientation calls after a turn. Each callback is
 * tested before its call, so an empty one is skipped or replaced by a default.
 */
#include "Classes/Quarn/ScreenManagerIPhone.h"

#include <algorithm>
#include <cstdio>

namespace Quarn
{
ScreenManagerIPhone::ScreenManagerIPhone(Host host) : m_Host(std::move(host)) {}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool, int)
{
    const bool native = width == m_NativeWidth && height == m_NativeHeight;
    // The native size needs no capability test, and an empty hook counts as support. A refusal
    // leaves the current size as it was.
    if (!native && m_Host.supportsNPOTRenderTextures && !m_Host.supportsNPOTRenderTextures())
    {
        std::printf("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }
    // The sides are ordered by orientation, whatever order the caller used: 640 by 960 becomes 960
    // by 640 in landscape and stays as it is in portrait.
    if (m_Orientation == kLandscapeRight || m_Orientation == kLandscapeLeft)
    {
        m_Width = std::max(width, height);
        m_Height = std::min(width, height);
    }
    else if (m_Orientation == kPortrait || m_Orientation == kPortraitUpsideDown)
    {
        m_Width = std::min(width, height);
        m_Height = std::max(width, height);
    }
    if (m_Host.setWindowRect)
        m_Host.setWindowRect(m_Width, m_Height);
    return true;
}

void ScreenManagerIPhone::GetCurrentResolution(int& width, int& height, int& refreshRate) const
{
    width = m_Width;
    height = m_Height;
    refreshRate = 60;
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    const bool allow = m_Host.getAllowScreenSleep ? m_Host.getAllowScreenSleep() : true;
    return allow ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    // Only -1 forbids sleep; the length itself is dropped, so 60 has the same effect as 15.
    if (m_Host.setAllowScreenSleep)
        m_Host.setAllowScreenSleep(timeout != -1);
}

float ScreenManagerIPhone::GetDPI() const { return m_Host.screenDPI ? m_Host.screenDPI() : 0.0f; }

void ScreenManagerIPhone::SetRequestedOrientation(int orientation)
{
    if (orientation == m_Orientation || orientation > kAutoRotation)
        return;
    // Stored first, because SetResolutionImmediate reads it to order the sides.
    m_Orientation = orientation;
    const int w = m_HasRequest ? m_RequestedWidth : m_Width;
    const int h = m_HasRequest ? m_RequestedHeight : m_Height;
    SetResolutionImmediate(w, h, true, 60);
}

void ScreenManagerIPhone::SetRequestedOrientationFromSetting(int setting)
{
    static const int kOrientations[] = {kPortrait, kPortraitUpsideDown, kLandscapeLeft, kLandscapeRight};
    if (setting >= 0 && setting < 4)
        m_RequestedOrientation = kOrientations[setting];
}

void ScreenManagerIPhone::SetAllowedAutorotateMask(int mask)
{
    if (mask == m_AllowedMask)
        return;
    m_AllowedMask = mask;
    if (m_Host.markAutorotationChanged)
        m_Host.markAutorotationChanged();
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
    m_HasRequest = true;
}

void ScreenManagerIPhone::Update()
{
    if (!m_HasRequest)
        return;
    // The request is spent even when the size is refused, so the next Update does not try it
    // again.
    m_HasRequest = false;
    SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen, m_RequestedRefreshRate);
    m_RequestedWidth = m_RequestedHeight = -1;
}

void ScreenManagerIPhone::SetNativeResolution(int width, int height)
{
    m_NativeWidth = m_Width = width;
    m_NativeHeight = m_Height = height;
}
} // namespace Quarn
