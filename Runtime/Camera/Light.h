// The light component (class 108): a spot, directional, point or area light with its colour,
// range, cookie, shadow settings, halo and flare. While enabled on an active object it is in
// the light manager's list, where light selection finds it; it keeps the values the render
// loops read for every draw (world-to-light matrix, final colour, spot terms, the light texture
// and keyword of its shader variant) current, and owns its entries in the halo and flare
// managers. Stored floats that are not finite are reset before the clamps, so no NaN reaches
// the light sorting.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class Light;
class Texture;
class Flare;

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

enum LightTextureKind
{
    kLightTextureSpotCookie = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureNone = 3,
};

enum LightShadows
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2,
};

struct ShadowSettings
{
    int32_t m_Type = kShadowNone;
    int32_t m_Resolution = -1; // -1: the quality level's
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A light's place in the light manager's list.
struct LightListNode : ListNode<LightListNode>
{
    Light* light = nullptr;
};

class Light : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Light, Behaviour, 108, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using TextureReference = PPtr<Texture>;
    using FlareReference = PPtr<Flare>;

    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // --- Settings ---
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    TextureReference GetCookie() const { return m_Cookie; }
    void SetCookie(TextureReference cookie);
    FlareReference GetFlare() const { return m_Flare; }
    void SetFlare(FlareReference flare);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    ShadowSettings& GetShadowSettingsForEdit() { return m_Shadows; }
    int GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int type) { m_Shadows.m_Type = type; }

    // --- Derived values ---
    // Light texture, keyword, final colour, spot terms; then the halo and the flare.
    void Precalc();
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int GetLightKeyword() const { return m_LightKeyword; }
    int GetLightTextureKind() const { return m_LightTextureKind; }
    Texture* GetLightTexture() const;
    // The world direction of local (0, 0, 1) (where a spot or directional light shines).
    Vector3f GetForward() const;
    // The quality level's shadow resolution when the light's own is -1.
    int GetShadowResolution() const;
    bool IsValidToRender() const;
    void ComputeLightTextureMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    // 1 / (1 + d² × 25 / range²).
    float AttenuateDistanceSquared(float distanceSquared) const;

    // --- Draw set-up ---
    void GetVertexLight(GfxVertexLight& out);
    void SetupVertexLight(int index, float fade);
    // "_LightColor0" = final colour × fade; "_LightTexture0" = the light texture when it resolves.
    void SetupColorAndTexture(float fade) const;
    // Clears the five light-type keywords and sets this light's.
    void SetLightKeyword() const;

    // --- Manager links ---
    LightListNode& GetListNode() { return m_ListNode; }
    void UpdateHalo();
    void UpdateFlare();
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // "OnTransformChanged".
    void TransformChanged();

private:
    void UpdateTransformCache();
    void InvalidateVertexLight() { m_VertexLightValid = false; }
    void RefreshAfterChange();
    bool IsActiveAndEnabled() const;

    LightListNode m_ListNode;
    Matrix4x4f m_WorldToLocalMatrix;
    Vector3f m_WorldPosition{0, 0, 0};
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_FinalColor{1, 1, 1, 1};
    FlareReference m_Flare;
    TextureReference m_Cookie;
    uint32_t m_CullingMask = 0xffffffffu;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320507f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    int32_t m_Lightmapping = kLightmappingAuto;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    int m_LightTextureInstanceID = 0;
    int32_t m_LightTextureKind = kLightTextureNone;
    int32_t m_LightKeyword = 1;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    GfxVertexLight m_CachedVertexLight;
    bool m_VertexLightValid = false;
};

// Attenuation for a squared distance normalised by the range: 1 / (1 + 25x), falling linearly
// to 0 between x = 0.64 and 1; 0 beyond.
float CalculateLightAttenuation(float x);
// 25 / range².
float CalculateQuadraticAttenuation(float range);

void RegisterClassCallbacks_Light();
