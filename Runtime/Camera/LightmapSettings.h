// The scene's baked lighting: lightmaps, the lightmaps mode and the light-probe set.
// Least form: no scene has lightmap settings yet, so every object draws with the
// no-lightmap shader variants and no light-probe set is found.
#pragma once

#include "Runtime/Math/Vector4.h"

class LightProbes;

class LightmapSettings
{
public:
    // 0 single, 1 dual, 2 directional lightmaps.
    int GetLightmapsMode() const { return 1; }
    bool UseDualLightmapsInForward() const { return false; }
    LightProbes* GetLightProbes() const { return nullptr; }
};

// The current scene's settings; null while none exists.
LightmapSettings* GetLightmapSettings();
// The light-probe set of the current scene's settings, or null.
LightProbes* GetLightProbes();
// Selects the lightmap variant for a draw; without a lightmap for the index, the
// "LIGHTMAP_OFF" and "DIRLIGHTMAP_OFF" variants, and false.
bool SetupLightmaps(LightmapSettings* settings, int lightmapIndex, const Vector4f& tilingOffset, bool setMatrix);
