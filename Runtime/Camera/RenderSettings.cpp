#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cmath>

namespace
{
int gCurrentFogMode = 0;

float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return float(std::pow((double(c) + 0.055) / 1.055, 2.4));
    return float(std::pow(double(c), 2.4));
}

ColorRGBAf InActiveColorSpace(const ColorRGBAf& c)
{
    if (GetActiveColorSpace() != 1)
        return c;
    return ColorRGBAf(GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a);
}
} // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie = TextureReference();
    m_HaloTexture = TextureReference();
    m_SkyboxMaterial = MaterialReference();
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float f = m_FogDensity * distance;
    return 1.0f - std::exp(-(f * f));
}

void RenderSettings::ApplyFog()
{
    gCurrentFogMode = m_Fog ? m_FogMode : 0;
    if (!IsGfxDeviceCreated())
        return;
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    const float start = m_Fog ? m_LinearFogStart : 10000.0f;
    const float end = m_Fog ? m_LinearFogEnd : 20000.0f;
    const float density = m_Fog ? m_FogDensity : 0.0f;
    params.SetVectorParam(kShaderVecFogStart, start, start, start, start);
    params.SetVectorParam(kShaderVecFogEnd, end, end, end, end);
    params.SetVectorParam(kShaderVecFogDensity, density, density, density, density);
    const ColorRGBAf c = InActiveColorSpace(m_FogColor);
    params.SetVectorParam(kShaderVecFogColor, c.r, c.g, c.b, c.a);
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    ApplyFog();
    if (IsGfxDeviceCreated())
        GetGfxDevice().DisableLights(0);
}

template <typename TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    }
    else
    {
        uint8_t fog = m_Fog ? 1 : 0;
        transfer.TransferWithTypeString(fog, "m_Fog", "bool", 0x800);
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
        transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
        transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
        transfer.Transfer(m_AmbientLight, "m_AmbientLight", 0x800);
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_Fog = fog != 0;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

RenderSettings* GetRenderSettings() { return DynamicCast<RenderSettings>(GetGlobalManagerPointer(kRenderSettings)); }

ColorRGBAf GetAmbientInActiveColorSpace()
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? InActiveColorSpace(settings->GetAmbientLight()) : ColorRGBAf(0, 0, 0, 0);
}

int GetCurrentFogMode() { return gCurrentFogMode; }

void RenderSkyboxWithSettings(Camera&)
{
    // Drawn once materials exist.
}

void RegisterClassCallbacks_RenderSettings()
{
    RegisterClassCallbacks(
        RenderSettings::kClassID, [] { RegisterObjectClass<RenderSettings>(); },
        [] { RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight"); }, nullptr, nullptr);
}
