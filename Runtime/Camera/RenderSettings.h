// The per-scene lighting and atmosphere settings (class 104, manager slot 18): fog, ambient
// light and the skybox material, plus the halo and flare values that lights read. Loading it
// pushes the fog into the global shader state and switches the fixed-function lights off.
// Lights, halos and flares do not exist here, so their fields are only kept and written back.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/GameManagerBase.h"

class Camera;

class RenderSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using MaterialReference = PPtr<Quarn::ReferencedClass::Material>;
    using TextureReference = PPtr<Quarn::ReferencedClass::Texture2D>;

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
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    float CalcFogFactor(float distance) const;
    // Writes the fog mode and the fog vectors into the global shader state.
    void ApplyFog();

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
// The fog mode the last applied settings chose (0: no fog).
int GetCurrentFogMode();

// Draws the camera's sky (its Skybox component's material, else the render settings').
void RenderSkyboxWithSettings(Camera& camera);

void RegisterClassCallbacks_RenderSettings();
