#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/ShaderLanguage/ShaderKeywords.h"

LightmapSettings* GetLightmapSettings() { return nullptr; }

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings ? settings->GetLightProbes() : nullptr;
}

bool SetupLightmaps(LightmapSettings*, int, const Vector4f&, bool)
{
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();
    keywords.Enable(kKeywordLightmapOff);
    keywords.Disable(kKeywordLightmapOn);
    keywords.Enable(kKeywordDirLightmapOff);
    keywords.Disable(kKeywordDirLightmapOn);
    return false;
}
