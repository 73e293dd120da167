// The per-scene lighting and atmosphere settings (class 104, manager slot 18): fog, ambient
// light, the skybox material, the halo and flare values that lights read, the halo falloff
// texture and the default spot-light cookie. Loading it pushes the fog, the light falloff
// textures and the halo texture into the global shader state, switches the fixed-function
// lights off and refreshes every light's halo and flare. Its class owns the light manager's life.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/GameManagerBase.h"
#include "Runtime/Textures/Texture2D.h"

class Camera;
class Material;

class RenderSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using MaterialReference = PPtr<Material>;
    using TextureReference = PPtr<Texture2D>;

    explicit RenderSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& c) { m_AmbientLight = c; }
    MaterialReference GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(MaterialReference m) { m_SkyboxMaterial = m; }
    bool GetFog() const { return m_Fog; }
    void SetFog(bool fog) { m_Fog = fog; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    void SetLinearFog(float start, float end)
    {
        m_LinearFogStart = start;
        m_LinearFogEnd = end;
    }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    void SetFlareFadeSpeed(float speed) { m_FlareFadeSpeed = speed; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetSpotCookie(TextureReference cookie) { m_SpotCookie = cookie; }
    void SetHaloTexture(TextureReference texture) { m_HaloTexture = texture; }
    float CalcFogFactor(float distance) const;
    // Writes the fog mode and the fog vectors into the global shader state.
    void ApplyFog();
    // "_HaloFalloff": the halo texture, else the built-in soft circle.
    void ApplyHaloTexture();
    // The spot cookie, else the built-in "Soft.psd" (looked up once and remembered); may be null.
    Texture2D* GetSpotCookie();

private:
    ColorRGBAf m_AmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int m_FogMode = 3;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    TextureReference m_SpotCookie;
    TextureReference m_HaloTexture;
    MaterialReference m_SkyboxMaterial;
};

// The settings of the current scene (slot 18), or null.
RenderSettings* GetRenderSettings();
// The ambient colour, converted to linear in the linear colour space; black without settings.
ColorRGBAf GetAmbientInActiveColorSpace();
// r, g, b from gamma to linear when the active colour space is linear; alpha as it is.
ColorRGBAf ColorInActiveColorSpace(const ColorRGBAf& color);
// The fog mode the last applied settings chose (0: no fog).
int GetCurrentFogMode();

// Draws the sky cube around the camera with the material: six textured faces for a shader of
// six passes, else the whole cube (positions as texture coordinates) once per pass.
void RenderSkybox(Material& material, Camera& camera);
// Draws the camera's sky (its Skybox component's material, else the render settings').
void RenderSkyboxWithSettings(Camera& camera);

void RegisterClassCallbacks_RenderSettings();
