/*
 * Keeps a scene's fog, ambient light, halo, flare and sky values, and turns them into global
 * shader state and a drawn sky cube. CheckConsistency repairs broken values, and AwakeAfterLoad
 * pushes the fog and the textures to the shaders. The setters only store, so a new fog value or
 * halo texture takes effect at the next ApplyFog or ApplyHaloTexture. The sky is drawn per camera,
 * with matrices of its own that keep it centred on the camera and free of clipping.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Materials/ColorSpaceConversion.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Written only by ApplyFog, so the last applied mode outlives the settings object that chose it.
int gCurrentFogMode = 0;
// The built-in spot cookie, remembered by instance ID.
int gBuiltinSpotCookie = 0;

int PropertyName(const char* name) { return Chromaton::GetPropertyID(name); }
} // namespace

ColorRGBAf ColorInActiveColorSpace(const ColorRGBAf& c)
{
    if (GetActiveColorSpace() != 1)
        return c;
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

// These defaults match the member initialisers in the header and the reset values in
// CheckConsistency; change all three together.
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
    // A NaN passes every clamp (and reaches the halos' bytes and the fog): such values start over.
    auto finite = [](float& value, float reset) {
        // Infinity starts over too instead of being clamped: an infinite halo strength becomes
        // 0.5, while a finite 7 becomes 1 below.
        if (!std::isfinite(value))
            value = reset;
    };
    auto finiteColor = [&](ColorRGBAf& c, const ColorRGBAf& reset) {
        finite(c.r, reset.r);
        finite(c.g, reset.g);
        finite(c.b, reset.b);
        finite(c.a, reset.a);
    };
    finiteColor(m_AmbientLight, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    finiteColor(m_FogColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    finite(m_HaloStrength, 0.5f);
    finite(m_FlareStrength, 1.0f);
    finite(m_FlareFadeSpeed, 3.0f);
    finite(m_LinearFogStart, 0.0f);
    finite(m_LinearFogEnd, 300.0f);
    finite(m_FogDensity, 0.01f);
    // Only density and halo strength are held to 0..1; the flare values and the linear distances
    // may be any finite number, negative ones too.
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

// The share of fog at a distance, from 0 towards 1, on a squared exponential curve. With fog on
// and density 0.01, distance 100 gives f = 1 and about 0.63; distance 200 gives f = 2 and about
// 0.98.
float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float f = m_FogDensity * distance;
    return 1.0f - std::exp(-(f * f));
}

void RenderSettings::ApplyFog()
{
    // Stored before the device check, so GetCurrentFogMode is right even while no device exists.
    gCurrentFogMode = m_Fog ? m_FogMode : 0;
    if (!IsGfxDeviceCreated())
        return;
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    // With fog off the vectors are still written, with neutral values: a linear ramp that starts
    // 10000 units away and a density of 0. Otherwise the previous fog would stay in the shader
    // state.
    const float start = m_Fog ? m_LinearFogStart : 10000.0f;
    const float end = m_Fog ? m_LinearFogEnd : 20000.0f;
    const float density = m_Fog ? m_FogDensity : 0.0f;
    params.SetVectorParam(kShaderVecFogStart, start, start, start, start);
    params.SetVectorParam(kShaderVecFogEnd, end, end, end, end);
    params.SetVectorParam(kShaderVecFogDensity, density, density, density, density);
    const ColorRGBAf c = ColorInActiveColorSpace(m_FogColor);
    params.SetVectorParam(kShaderVecFogColor, c.r, c.g, c.b, c.a);
}

void RenderSettings::ApplyHaloTexture()
{
    Texture2D* texture = m_HaloTexture.Resolve();
    if (!texture)
        texture = GetBuiltinSoftCircleTexture();
    // With neither texture at hand the global property keeps its earlier value.
    if (texture)
        Chromaton::GetGlobalProperties().SetTexture(PropertyName("_HaloFalloff"), texture);
}

Texture2D* RenderSettings::GetSpotCookie()
{
    if (Texture2D* cookie = m_SpotCookie.Resolve())
        return cookie;
    // The remembered ID is resolved on each call, so a texture destroyed since then leads to a
    // fresh lookup. A failed lookup stores 0 and is tried again next time.
    Texture2D* builtin = gBuiltinSpotCookie ? PPtr<Texture2D>::FromInstanceID(gBuiltinSpotCookie).Resolve() : nullptr;
    if (!builtin)
    {
        builtin = static_cast<Texture2D*>(GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "Soft.psd"));
        gBuiltinSpotCookie = builtin ? builtin->GetInstanceID() : 0;
    }
    return builtin;
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    if (Texture2D* attenuation = GetBuiltinAttenuationTexture())
        Chromaton::GetGlobalProperties().SetTexture(PropertyName("_LightTextureB0"), attenuation);
    ApplyFog();
    ApplyHaloTexture();
    if (IsGfxDeviceCreated())
        GetGfxDevice().DisableLights(0);
    // Lights take halo and flare values from these settings, so a change has to be passed on to
    // them. With kDidLoadFromDisk set, this pass is skipped.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        std::vector<Object*> lights;
        Object::FindObjectsOfType(Light::kClassID, &lights, false);
        for (Object* object : lights)
        {
            Light* light = static_cast<Light*>(object);
            light->UpdateHalo();
            light->UpdateFlare();
        }
    }
}

template <typename TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Remapping visits object references alone, so a new reference field has to be added to both
    // branches.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    }
    else
    {
        // Fog travels as a byte, and Align pads after it before the colour. The order of these
        // calls is the stored layout: moving one would make existing binary data read wrongly.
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
        // Any non-zero byte, say 2, reads as true.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_Fog = fog != 0;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

RenderSettings* GetRenderSettings() { return DynamicCast<RenderSettings>(GetGlobalManagerPointer(kRenderSettings)); }

ColorRGBAf GetAmbientInActiveColorSpace()
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? ColorInActiveColorSpace(settings->GetAmbientLight()) : ColorRGBAf(0, 0, 0, 0);
}

int GetCurrentFogMode() { return gCurrentFogMode; }

namespace
{
// Faces +z, -z, +x, -x, +y, -y; each vertex x, y, z, u, v.
const float kSkyCube[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};
} // namespace

// Does nothing when the material's shader has no sub-shader. The caller has to make sure that a
// graphics device exists.
void RenderSkybox(Material& material, Camera& camera)
{
    GfxDevice& device = GetGfxDevice();
    Shader* shader = material.GetShader();
    const Chromaton::Shader* runtime = shader ? shader->GetShaderLabShader() : nullptr;
    if (!runtime || runtime->subShaders.empty())
        return;
    DeviceMVPMatricesState saved(device);
    // The near plane is pulled in and the cube pushed out: a camera with near 0.3 and far 1000
    // gets 0.003 here and a cube reaching 10000 units to each side.
    const float nearPlane = 0.01f * camera.GetNear();
    const Vector3f position = camera.GetPosition();
    const float scale = 10.0f * camera.GetFar();
    Matrix4x4f world;
    world.SetIdentity();
    world[0] = world[5] = world[10] = scale;
    world[12] = position.x;
    world[13] = position.y;
    world[14] = position.z;
    Matrix4x4f projection;
    // An orthographic camera starts from identity; the entries set below then make w grow with
    // depth, so its sky is still seen in perspective.
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        camera.CalculateProjectionMatrix(nearPlane, projection);
    // No far plane: the sky is never clipped, whatever the camera's far distance.
    projection[10] = -0.999999f;
    // In a perspective camera a point at depth d gets clip z = 0.999999d - 1.999999n and w = d. At
    // d = n the ratio is -1; as d grows it approaches 0.999999 and never reaches 1, so the far
    // corners stay in range.
    projection[11] = -1.0f;
    projection[14] = -1.999999f * nearPlane;
    device.SetProjectionMatrix(projection);
    device.SetWorldMatrix(world);
    const int subShader = runtime->activeSubShader;
    const int passCount = runtime->GetActiveSubShader().GetPassCount();
    // Face i is drawn with pass i, so the order of the faces in kSkyCube has to match the order of
    // the shader's passes.
    if (passCount == 6)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            // The mask has to match the table: position and one texture coordinate make five
            // floats, so a face is 4 x 20 = 80 bytes, copied whole. If no chunk is available, only
            // this face is left out.
            if (!vbo.GetChunk(mask, 4, 0, DynamicVBO::kDrawQuads, &vertices, nullptr))
                continue;
            std::memcpy(vertices, kSkyCube[face], sizeof(kSkyCube[face]));
            vbo.ReleaseChunk(4, 0);
            if (const ShaderChannelBindings* channels = material.SetPassWithShader(face, shader, subShader))
                vbo.DrawChunk(*channels);
        }
    }
    else
    {
        // The u and v columns of kSkyCube go unread here; each pass that can be set sends 6 x 4 =
        // 24 vertices.
        for (int pass = 0; pass < passCount; ++pass)
        {
            if (!material.SetPassWithShader(pass, shader, subShader))
                continue;
            device.ImmediateBegin(kPrimitiveQuads);
            for (const auto& face : kSkyCube)
                for (const float* v : face)
                {
                    device.ImmediateTexCoordAll(v[0], v[1], v[2]);
                    device.ImmediateVertex(v[0], v[1], v[2]);
                }
            device.ImmediateEnd();
        }
    }
}

void RenderSkyboxWithSettings(Camera& camera)
{
    // No Skybox component exists here, so the sky is the render settings'.
    RenderSettings* settings = GetRenderSettings();
    Material* material = settings ? settings->GetSkyboxMaterial().Resolve() : nullptr;
    if (material && IsGfxDeviceCreated())
        RenderSkybox(*material, camera);
}

void RegisterClassCallbacks_RenderSettings()
{
    RegisterClassCallbacks(
        RenderSettings::kClassID, [] { RegisterObjectClass<RenderSettings>(); },
        [] {
            // Ties the stored field name m_Ambient to m_AmbientLight.
            RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
            CreateLightManager();
        },
        // The built-in textures are made at graphics start, before any settings load.
        nullptr, [] { DestroyLightManager(); });
}
