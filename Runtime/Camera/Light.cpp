/*
 * Keeps a light's stored settings and the values derived from them in step. The setters defined
 * here store a value, mark the cached vertex light stale and run Precalc, which picks the light
 * texture and keyword, computes the final colour and spot terms, then updates the halo and flare.
 * A moved transform refreshes the cached matrix and position first, because the flare and the
 * vertex light read them. AddToManager and RemoveFromManager link the light to the manager's list
 * and look after its halo and flare entries. The set-up methods pass the derived values on to the
 * graphics device.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kCubemapClassID = 89;

// The culling mask as stored: one "m_Bits" word.
struct LightBitField
{
    uint32_t m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

// A stored float that is not finite takes the given value.
void Finite(float& value, float reset)
{
    // Catches NaN and both infinities; a finite value, however large, goes on to the clamps.
    if (!std::isfinite(value))
        value = reset;
}

int LightTexture0Name()
{
    // The name is looked up on the first call, and later calls return the stored ID.
    static const int name = Chromaton::GetPropertyID("_LightTexture0");
    return name;
}
} // namespace

// Light::Transfer gets here through its "m_Shadows" field. The names and their order describe the
// stored layout, so changing either alters how existing data is read.
template <typename TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", 0x800);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

float CalculateLightAttenuation(float x)
{
    // At x = 0.5 this gives 1 / 13.5, about 0.074.
    const float a = 1.0f / (1.0f + 25.0f * x);
    const float k = 0.8f * 0.8f;
    if (x < k)
        return a;
    // The second factor is 1 at x = 0.64, so the curve joins without a step, and 0 at x = 1. At x
    // = 0.82 it is 0.5, which halves 0.0465 to about 0.023.
    if (x <= 1.0f)
        return a * (1.0f - (x - k) / (1.0f - k));
    // A NaN fails both comparisons above and also ends here.
    return 0.0f;
}

// A range of 10 gives 0.25, so 1 + 0.25 × d² is 26 at d = 10, the same curve as
// AttenuateDistanceSquared. The range must not be zero.
float CalculateQuadraticAttenuation(float range) { return 25.0f / (range * range); }

Light::Light(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // The manager's list links nodes, not lights; this back pointer leads a walk over the list
    // from a node to its light.
    m_ListNode.light = this;
    m_WorldToLocalMatrix.SetIdentity();
}

// The node is a member, so it has to leave the list before its memory goes away with the light.
Light::~Light() { m_ListNode.RemoveFromList(); }

void Light::Reset()
{
    Behaviour::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // Cotangent and inverse cosine of 15 degrees, half of the 30 set above, so the spot terms
    // already agree with the angle before Precalc runs.
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_DrawHalo = false;
    m_Type = kLightPoint;
    m_CullingMask = 0xffffffffu;
    m_Lightmapping = kLightmappingAuto;
    m_Shadows = ShadowSettings();
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (Texture* cookie = m_Cookie.Resolve())
    {
        // A point light shines in all directions and needs a cube texture; the other types need a
        // flat one. A cookie of the wrong kind is dropped without a message, while a spot cookie
        // that is not square is also reported.
        const bool cube = cookie->GetCachedClassID() == kCubemapClassID;
        if (m_Type == kLightPoint ? !cube : cube)
            m_Cookie = TextureReference();
        else if (m_Type == kLightSpot && cookie->GetPixelWidth() != cookie->GetPixelHeight())
        {
            ErrorStringInstanceID("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = TextureReference();
        }
    }
    // A NaN passes every clamp and would reach the light sorting; such values start over.
    const ShadowSettings defaults;
    Finite(m_Color.r, 1.0f);
    Finite(m_Color.g, 1.0f);
    Finite(m_Color.b, 1.0f);
    Finite(m_Color.a, 1.0f);
    Finite(m_Intensity, 1.0f);
    Finite(m_Range, 10.0f);
    Finite(m_SpotAngle, 30.0f);
    Finite(m_CookieSize, 10.0f);
    Finite(m_Shadows.m_Strength, defaults.m_Strength);
    Finite(m_Shadows.m_Bias, defaults.m_Bias);
    Finite(m_Shadows.m_Softness, defaults.m_Softness);
    Finite(m_Shadows.m_SoftnessFade, defaults.m_SoftnessFade);
    m_Range = std::max(m_Range, 0.0f);
    // The limits keep the half angle between 0.5 and 89.5 degrees, so neither the sine nor the
    // cosine that Precalc divides by is zero. A stored 200 becomes 179.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

// True only when there is a game object, which is why UpdateHalo and UpdateFlare can go on to read
// its layer.
bool Light::IsActiveAndEnabled() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->IsActive() && GetEnabled();
}

void Light::UpdateTransformCache()
{
    if (Transform* t = QueryComponent<Transform>())
    {
        // Scale is left out, so the range stays in world units and GetForward reads unit-length
        // axes. Without a Transform the previous values stay.
        t->GetWorldToLocalMatrixNoScale(m_WorldToLocalMatrix);
        m_WorldPosition = t->GetPosition();
    }
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // After a load from disk this is skipped; AddToManager makes the same three calls when the
    // light is registered.
    if ((mode & kDidLoadFromDisk) == 0 && IsActiveAndEnabled())
    {
        UpdateTransformCache();
        UpdateHalo();
        UpdateFlare();
    }
    // Needed in every mode: loading and Reset write the fields directly, past the setters that
    // would otherwise refresh the derived values.
    InvalidateVertexLight();
    Precalc();
}

void Light::AddToManager()
{
    // Must come before UpdateFlare, which reads the cached position or direction.
    UpdateTransformCache();
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (m_ListNode.IsInList())
    {
        // Going through the manager also clears its m_LastMainLight if that is this light. With no
        // manager the node just unlinks itself.
        if (LightManager* manager = GetLightManagerPtr())
            manager->RemoveLight(this);
        else
            m_ListNode.RemoveFromList();
    }
    // A halo handle of 0 and a flare handle of -1 mean no entry. Resetting them makes a second
    // call do nothing and lets a later update allocate again.
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        GetFlareManager().FreeSlot(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::TransformChanged()
{
    // A light outside the manager skips the work, as AddToManager refreshes the cache. The cache
    // comes before Precalc because Precalc updates the flare from it.
    if (IsAddedToManager())
    {
        UpdateTransformCache();
        Precalc();
    }
    InvalidateVertexLight();
}

void Light::RefreshAfterChange()
{
    InvalidateVertexLight();
    Precalc();
}

void Light::SetType(int type)
{
    m_Type = type;
    RefreshAfterChange();
}
void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    RefreshAfterChange();
}
void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    RefreshAfterChange();
}
void Light::SetRange(float range)
{
    m_Range = range;
    RefreshAfterChange();
}
void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    RefreshAfterChange();
}
void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    RefreshAfterChange();
}
void Light::SetCookie(TextureReference cookie)
{
    m_Cookie = cookie;
    RefreshAfterChange();
}
void Light::SetFlare(FlareReference flare)
{
    m_Flare = flare;
    RefreshAfterChange();
}
void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    RefreshAfterChange();
}

void Light::Precalc()
{
    Texture* cookie = m_Cookie.Resolve();
    switch (m_Type)
    {
    case kLightPoint:
    {
        // With or without a cookie the kind is the same, so ComputeLightTextureMatrix scales by
        // the range in both cases; only the texture and the keyword differ.
        Texture* texture = cookie ? cookie : GetBuiltinAttenuationTexture();
        m_LightTextureInstanceID = texture ? texture->GetInstanceID() : 0;
        m_LightTextureKind = kLightTexturePoint;
        m_LightKeyword = cookie ? kKeywordPointCookie : kKeywordPoint;
        break;
    }
    case kLightDirectional:
        m_LightTextureInstanceID = cookie ? cookie->GetInstanceID() : 0;
        m_LightTextureKind = cookie ? kLightTextureDirectionalCookie : kLightTextureNone;
        m_LightKeyword = cookie ? kKeywordDirectionalCookie : kKeywordDirectional;
        break;
    case kLightSpot:
    {
        Texture* texture = cookie;
        // A spot light without its own cookie borrows the one from the render settings. The
        // keyword is the same either way.
        if (!texture)
            if (RenderSettings* settings = GetRenderSettings())
                texture = settings->GetSpotCookie();
        m_LightTextureInstanceID = texture ? texture->GetInstanceID() : 0;
        m_LightTextureKind = kLightTextureSpotCookie;
        m_LightKeyword = kKeywordSpot;
        break;
    }
    // An area light picks no texture or keyword here, and those fields keep what they held; the
    // colour and spot terms below are still computed.
    default:
        break;
    }

    // The conversion comes before the intensity, as a non-linear conversion of an already scaled
    // colour would give another result. Alpha is taken from the unconverted colour.
    m_FinalColor = ColorInActiveColorSpace(m_Color);
    m_FinalColor.r *= m_Intensity;
    m_FinalColor.g *= m_Intensity;
    m_FinalColor.b *= m_Intensity;
    m_FinalColor.a = m_Color.a * m_Intensity;

    // Half the angle in radians: 30 degrees gives 0.2618, hence a cotangent of 3.732 and an
    // inverse cosine of 1.0353.
    const double h = double(m_SpotAngle) * 0.5 / 360.0 * 2.0 * 3.14159265358979323846;
    m_CotanHalfSpotAngle = float(std::cos(h) / std::sin(h));
    m_InvCosHalfSpotAngle = float(1.0 / std::cos(h));

    // These come last because the flare is given the m_FinalColor computed above.
    UpdateHalo();
    UpdateFlare();
}

Texture* Light::GetLightTexture() const
{
    // Precalc keeps just the ID, with 0 for no texture, so the pointer is resolved anew on each
    // call.
    return m_LightTextureInstanceID ? PPtr<Texture>::FromInstanceID(m_LightTextureInstanceID).Resolve() : nullptr;
}

Vector3f Light::GetForward() const
{
    // The rows of the world-to-light rotation are the light's axes in world space.
    return Vector3f(m_WorldToLocalMatrix.Get(2, 0), m_WorldToLocalMatrix.Get(2, 1), m_WorldToLocalMatrix.Get(2, 2));
}

int Light::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the result is 0.
    return quality ? quality->GetCurrent().shadowResolution : 0;
}

bool Light::IsValidToRender() const
{
    // Spot and point lights divide by the range when their falloff and texture matrix are built,
    // so a range near zero is turned away here. CullLights applies this test before a light goes
    // any further.
    switch (m_Type)
    {
    case kLightSpot: return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    case kLightPoint: return m_Range >= 1e-8f;
    default: return true;
    }
}

void Light::ComputeLightTextureMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    switch (m_LightTextureKind)
    {
    case kLightTextureDirectionalCookie:
    {
        // A cookie size of 10 gives 0.1, so ten units across the light span the texture once. The
        // zero z scale removes any influence of depth.
        const float s = 1.0f / m_CookieSize;
        Matrix4x4f m;
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        m.Scale(Vector3f(s, s, 0.0f));
        out = m * worldToLight;
        break;
    }
    case kLightTexturePoint:
    {
        Matrix4x4f s;
        // A point at the edge of the range ends up at distance 1 from the light.
        s.SetScale(Vector3f(1.0f / m_Range, 1.0f / m_Range, 1.0f / m_Range));
        out = s * worldToLight;
        break;
    }
    case kLightTextureSpotCookie:
    {
        Matrix4x4f p;
        p.SetIdentity();
        // Makes w equal 2 × tan(half angle) × z / range, so x / w runs from -0.5 to 0.5 across the
        // cone at any depth. For 30 degrees the factor is 2 / 3.732, about 0.536.
        p.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        p.Get(3, 3) = 0.0f;
        Matrix4x4f s;
        s.SetScale(Vector3f(1.0f / m_Range, 1.0f / m_Range, 1.0f / m_Range));
        out = p * s * worldToLight;
        break;
    }
    // With no light texture the output matrix is left untouched.
    default:
        break;
    }
}

float Light::AttenuateDistanceSquared(float distanceSquared) const
{
    // Taking the squared distance saves a square root. At the range itself, say 100 for a range of
    // 10, the result is 1 / 26 and not yet zero.
    return 1.0f / (1.0f + distanceSquared * 25.0f / (m_Range * m_Range));
}

void Light::GetVertexLight(GfxVertexLight& out)
{
    out.type = m_Type;
    switch (m_Type)
    {
    case kLightSpot:
    {
        const Vector3f forward = GetForward();
        // A w of 1 marks a position; the directional case below stores its axis in the same field
        // with a w of 0.
        out.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        out.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        out.spotAngle = m_SpotAngle;
        out.quadAtten = CalculateQuadraticAttenuation(m_Range);
        break;
    }
    case kLightDirectional:
    {
        const Vector3f forward = GetForward();
        out.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        // A zero factor means no falloff with distance.
        out.quadAtten = 0.0f;
        out.spotAngle = -1.0f;
        out.spotDirection = Vector4f(1, 0, 0, 0);
        break;
    }
    case kLightPoint:
        out.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        out.spotAngle = -1.0f;
        out.quadAtten = CalculateQuadraticAttenuation(m_Range);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        break;
    case kLightArea: break;
    default: ErrorStringInstanceID("Unsupported light type", GetInstanceID()); break;
    }
    out.color = m_FinalColor;
    out.range = m_Range;
}

void Light::SetupVertexLight(int index, float fade)
{
    // The cache is rebuilt only after a setter, an awake or a transform change has marked it
    // stale.
    if (!m_VertexLightValid)
    {
        GetVertexLight(m_CachedVertexLight);
        m_VertexLightValid = true;
    }
    // The fade goes into a copy, so fades from successive calls do not multiply up in the cache.
    // Alpha is not faded here, unlike in SetupColorAndTexture.
    GfxVertexLight light = m_CachedVertexLight;
    light.color.r *= fade;
    light.color.g *= fade;
    light.color.b *= fade;
    GetGfxDevice().SetLight(index, light);
}

void Light::SetupColorAndTexture(float fade) const
{
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    params.SetVectorParam(kShaderVecLightColor0, m_FinalColor.r * fade, m_FinalColor.g * fade, m_FinalColor.b * fade,
                          m_FinalColor.a * fade);
    if (Texture* texture = GetLightTexture())
        Chromaton::GetGlobalProperties().SetTexture(LightTexture0Name(), texture);
}

void Light::SetLightKeyword() const
{
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();
    // Relies on the light keywords being consecutive numbers; one placed outside this span would
    // stay enabled next to the new one.
    for (int k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        keywords.Disable(k);
    keywords.Enable(m_LightKeyword);
}

void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    if (m_DrawHalo && IsActiveAndEnabled())
    {
        // The entry is made on first need and then reused. If none could be made the handle stays
        // 0, and the next update tries again.
        if (m_HaloHandle == 0 && halos)
            m_HaloHandle = halos->AddHalo();
        if (m_HaloHandle == 0 || !halos)
            return;
        Transform* t = QueryComponent<Transform>();
        const Vector3f position = t ? t->GetPosition() : m_WorldPosition;
        RenderSettings* settings = GetRenderSettings();
        const float strength = settings ? settings->GetHaloStrength() : 0.5f;
        // Built from the raw colour, not m_FinalColor. Strength 0.5, intensity 2 and alpha 1 give
        // a scale of 1; the size passed below is strength × range, so 5 for a range of 10.
        const float scale = strength * m_Intensity * m_Color.a;
        // Each channel is clamped before it becomes a byte: the scale reaches 8 and more.
        const ColorRGBA32 color(ColorRGBAf(m_Color.r * scale, m_Color.g * scale, m_Color.b * scale, m_Color.a * scale));
        halos->UpdateHalo(m_HaloHandle, position, color, strength * m_Range, 1u << (GetGameObject().GetLayer() & 31));
    }
    else if (m_HaloHandle != 0)
    {
        if (halos)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    if (m_Flare.Resolve() && IsActiveAndEnabled())
    {
        const bool directional = m_Type == kLightDirectional;
        // A directional light has no place in the world, so the slot gets its direction instead,
        // and the flag passed along tells the two apart.
        const Vector3f position = directional ? GetForward() : m_WorldPosition;
        RenderSettings* settings = GetRenderSettings();
        FlareManager& flares = GetFlareManager();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AllocateSlot();
        flares.SetSlot(m_FlareHandle, m_Flare, position, directional, settings ? settings->GetFlareStrength() : 1.0f, m_FinalColor,
                       settings ? settings->GetFlareFadeSpeed() : 3.0f, 1u << (GetGameObject().GetLayer() & 31), 6u);
    }
    else if (m_FlareHandle != -1)
    {
        GetFlareManager().FreeSlot(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

template <typename TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap visits just the references to other objects, so a new PPtr field has to be added to
    // both branches.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Cookie, "m_Cookie");
        transfer.Transfer(m_Flare, "m_Flare");
    }
    else
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Color, "m_Color", 0x800);
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_Range, "m_Range", 0x800);
        transfer.Transfer(m_SpotAngle, "m_SpotAngle", 0x800);
        transfer.Transfer(m_CookieSize, "m_CookieSize");
        transfer.Transfer(m_Shadows, "m_Shadows");
        transfer.Transfer(m_Cookie, "m_Cookie");
        // The two flags travel as single bytes typed "bool"; Align follows them before the next
        // field.
        uint8_t halo = m_DrawHalo ? 1 : 0, baked = m_ActuallyLightmapped ? 1 : 0;
        transfer.TransferWithTypeString(halo, "m_DrawHalo", "bool", 0x800);
        transfer.TransferWithTypeString(baked, "m_ActuallyLightmapped", "bool", 0x800000);
        transfer.Align();
        transfer.Transfer(m_Flare, "m_Flare");
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        LightBitField mask{m_CullingMask};
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(m_Lightmapping, "m_Lightmapping");
        // The other fields are transferred in place, but these three go through locals and must be
        // copied back after a read. Any nonzero byte counts as true.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            m_DrawHalo = halo != 0;
            m_ActuallyLightmapped = baked != 0;
            m_CullingMask = mask.m_Bits;
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Light)

namespace
{
// The cast holds because the callback is registered for Light::kClassID.
void OnLightTransformChanged(Object* receiver, int, MessageData&) { static_cast<Light*>(receiver)->TransformChanged(); }
} // namespace

void RegisterClassCallbacks_Light()
{
    RegisterClassCallbacks(
        Light::kClassID, [] { RegisterObjectClass<Light>(); },
        [] { RegisterMessageCallback(Light::kClassID, kTransformChanged, OnLightTransformChanged, kMessageValueInt); }, nullptr,
        nullptr);
}
