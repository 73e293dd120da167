#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <algorithm>

namespace
{
PlayerSettings* gPlayerSettings = nullptr;
bool gDeviceSupportsSRGB = false;

int ActiveColorSpaceOfPlayerSettings()
{
    return gPlayerSettings ? gPlayerSettings->GetDesiredColorSpace() : -1;
}
} // namespace

void PlayerSettings::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

int PlayerSettings::GetDesiredColorSpace() const
{
    return gDeviceSupportsSRGB ? m_ActiveColorSpace : 0;
}

bool PlayerSettings::GetAutoRotationAllowed(int index) const
{
    switch (index)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::ConvertTargetResolution(int value)
{
    if (value == 2)
        return 0;
    if (value == 1)
        return 6;
    return value;
}

void PlayerSettings::SetDeviceSupportsSRGBTextures(bool supported)
{
    gDeviceSupportsSRGB = supported;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return gPlayerSettings;
}

PlayerSettings& GetPlayerSettings()
{
    return *gPlayerSettings;
}

void SetPlayerSettingsPtr(PlayerSettings* settings)
{
    gPlayerSettings = settings;
    SetActiveColorSpaceSource(settings ? &ActiveColorSpaceOfPlayerSettings : nullptr);
}
