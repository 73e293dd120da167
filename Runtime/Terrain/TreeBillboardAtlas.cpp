/*
 * Draws the tree prototypes side by side into one render texture, so that far trees can be shown
 * as flat pictures. The constructor fixes the layout, one strip for each prototype, and creates
 * the texture and a hidden camera. Update redraws the strips when the viewing camera has turned
 * enough, and GetBillboardFactors works from the angle stored then. Without render textures or
 * prototypes the atlas stays disabled and Update returns at once.
 */
#include "Runtime/Terrain/TreeBillboardAtlas.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kAtlasTwoPi = 6.28318530718f;
constexpr float kAtlasDegreesPerRadian = 57.2957763671875f;
// 0.1 degree in radians.
constexpr float kAtlasTurnThreshold = 0.001745329f;

// The signed turn from `last` to `angle`, in (-pi, pi].
float AtlasTurn(float angle, float last)
{
    // Wrapping keeps a step across the full circle small: from 6.283 to 0.001 the difference is
    // -6.282, which becomes about 0.0012 and not a whole turn.
    float d = angle - last;
    d -= std::floor(d / kAtlasTwoPi) * kAtlasTwoPi;
    return d > kAtlasTwoPi * 0.5f ? d - kAtlasTwoPi : d;
}
} // namespace

// Sums one strip for each prototype, with a texel to spare, and takes the nearest power of two up
// to kMaxWidth. A sum of 700 lies nearer to 512 than to 1024 and gives 512; at 768 the distances
// are equal and the larger wins.
int TreeBillboardAtlas::ComputeWidth(const float* aspects, int count)
{
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
        total += float(kHeight) * std::min(aspects[i], 1.0f) + 1.0f;
    const int u = int(total + 0.5f);
    // No prototypes: no power of two is at or above 0 (the width the rule gives is 0).
    if (u <= 0)
        return 0;
    int q = 1;
    while (q < u && q < (1 << 30))
        q <<= 1;
    const int width = u - q / 2 < q - u ? q / 2 : q;
    return std::min(width, kMaxWidth);
}

// The infinite start angles fail the finite test in Update, so its first call always draws.
TreeBillboardAtlas::TreeBillboardAtlas(TerrainTreeData* trees)
    : m_TreeData(trees), m_LastAngleX(std::numeric_limits<float>::infinity()), m_LastAngleY(std::numeric_limits<float>::infinity())
{
    m_CameraToWorld.SetIdentity();
    if (!RenderTexture::IsEnabled())
    {
        m_Enabled = false;
        return;
    }
    std::vector<float> aspects;
    // An empty entry still counts, with aspect 1, so that area i keeps belonging to prototype i.
    if (trees)
        for (const auto& data : trees->GetRenderData())
            aspects.push_back(data ? data->aspect : 1.0f);
    const int width = ComputeWidth(aspects.data(), int(aspects.size()));
    if (width <= 0)
    {
        // Nothing to picture: a texture 0 texels wide is never asked for.
        m_Enabled = false;
        return;
    }
    float total = 0.0f;
    for (float a : aspects)
        total += float(kHeight) * std::min(a, 1.0f) + 1.0f;
    // Each area is drawn in by one texel on both sides, so that filtering does not pick up the
    // neighbour. At a height of 256, aspects 0.5 and 1 give a total of 129 + 257 = 386 and shares
    // of 0.332 and 0.663.
    const float inset = 1.0f / float(width);
    float x = 0.0f;
    for (float a : aspects)
    {
        const float share = float(kHeight) * std::min(a, 1.0f) / total;
        m_Areas.push_back(Rectf(inset + x, 0.0f, share - 2.0f * inset, 1.0f));
        x += share;
    }

    m_Texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Texture->Reset();
    m_Texture->SetHideFlags(4);
    m_Texture->SetWidth(width);
    m_Texture->SetHeight(kHeight);
    m_Texture->SetColorFormat(0);
    m_Texture->SetDepthFormat(1);
    m_Texture->SetName("Tree Imposter Texture");
    m_Texture->SetMipMap(true);
    m_Texture->SetMipBias(-1.0f);
    m_Texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    Quarn::GameObject* go = CreateGameObjectWithHideFlags("Imposter Camera", true, 13, {"Transform", "Camera"});
    m_Camera = go->QueryComponent<Camera>();
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(kClearSolidColor);
    // Alpha 0 marks the texels that no tree covers.
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // It draws only what RenderPrototype draws into it.
    m_Camera->SetCullingMask(0);
    // Renders only through the StandaloneRender calls below, not as part of the normal frame.
    m_Camera->SetEnabled(false);
}

TreeBillboardAtlas::~TreeBillboardAtlas()
{
    // The camera goes first, as it still targets the texture.
    if (m_Camera)
        if (Quarn::GameObject* go = m_Camera->GetGameObjectPtr())
            DestroyGameObjectHierarchy(*go);
    m_Camera = nullptr;
    if (m_Texture)
        DestroySingleObject(m_Texture);
    m_Texture = nullptr;
}

void TreeBillboardAtlas::Update(Camera& viewingCamera)
{
    if (!m_Enabled || !m_Camera || !m_Texture)
        return;
    Transform* viewer = viewingCamera.GetGameObject().QueryTransform();
    if (!viewer)
        return;
    const Vector3f euler = QuaternionToEuler(viewer->GetRotation());
    // A texture that is not created has no picture, so it is drawn even without a turn. Roll is
    // not compared, and the atlas camera keeps it at 0.
    if (m_Texture->IsCreated() && std::isfinite(m_LastAngleX) && std::isfinite(m_LastAngleY) &&
        std::fabs(AtlasTurn(euler.x, m_LastAngleX)) < kAtlasTurnThreshold && std::fabs(AtlasTurn(euler.y, m_LastAngleY)) < kAtlasTurnThreshold)
        return;
    // Stored only when drawing, so slow turns add up until they pass the threshold.
    m_LastAngleX = euler.x;
    m_LastAngleY = euler.y;
    Transform* own = m_Camera->GetGameObject().QueryTransform();
    own->SetLocalEulerAngles(Vector3f(euler.x * kAtlasDegreesPerRadian, euler.y * kAtlasDegreesPerRadian, 0.0f));
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();

    RenderManager& manager = GetRenderManager();
    Camera* current = manager.GetCurrentCamera();
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(kClearSolidColor);
    // Draws no objects but clears the whole texture once; RenderPrototype then clears nothing, or
    // each strip would wipe those before it.
    m_Camera->StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, "");
    const auto& data = m_TreeData->GetRenderData();
    // The areas date from the constructor, so prototypes added since then have none and are left
    // out.
    for (size_t i = 0; i < data.size() && i < m_Areas.size(); ++i)
        if (data[i])
            RenderPrototype(m_Areas[i], *data[i]);
    manager.SetCurrentCamera(current);
}

void TreeBillboardAtlas::RenderPrototype(const Rectf& area, const TreePrototypeRenderData& data)
{
    Mesh* mesh = data.mesh.Resolve();
    if (data.billboardMaterials.empty() || !mesh)
        return;
    Transform* own = m_Camera->GetGameObject().QueryTransform();
    const Vector3f forward = own->TransformDirection(Vector3f(0, 0, 1));
    // Aims at the middle of the tree's height and backs off along the view: top 10, height 10 and
    // width 2 give a centre at y = 5 and a distance of 24. The camera is orthographic, so distance
    // does not change the size.
    own->SetPosition(Vector3f(0.0f, data.top - data.height * 0.5f, 0.0f) - forward * (2.0f * (data.height + data.billboardWidth)));
    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(area);
    m_Camera->SetAspect(std::min(data.aspect, 1.0f));
    // Half the larger extent, so that the tree fits both ways with the aspect held to 1.
    m_Camera->SetOrthographicSize(std::max(data.height, data.billboardWidth) * 0.5f);
    // With a culling mask of 0 this only sets up the target, viewport and matrices for the
    // immediate draws below.
    m_Camera->StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, "");

    static const Chromaton::FastPropertyName color = Chromaton::PropertyName("_Color"), halfOverCutoff = Chromaton::PropertyName("_HalfOverCutoff"),
                                             bend = Chromaton::PropertyName("_TerrainEngineBendTree");
    Matrix4x4f identity;
    identity.SetIdentity();
    for (size_t i = 0; i < data.billboardMaterials.size(); ++i)
    {
        Material* material = data.billboardMaterials[i];
        if (!material)
            continue;
        material->SetColor(color, i < data.colors.size() ? data.colors[i] : ColorRGBAf(1, 1, 1, 1));
        material->SetFloat(halfOverCutoff, i < data.inverseCutoffs.size() ? data.inverseCutoffs[i] : 1.0f);
        // The picture is taken unbent.
        material->SetMatrix(bend, identity.GetPtr());
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
            if (const ShaderChannelBindings* channels = material->SetPass(pass, 0))
                DrawMeshImmediate(*channels, *mesh, identity, int(i));
    }
}

// Uses the pitch of the last Update that drew, so one has to come first.
void TreeBillboardAtlas::GetBillboardFactors(float& verticalFactor, float& fadeFactor) const
{
    float degrees = m_LastAngleX * 0.5f / 3.14159265f * 360.0f;
    // Makes looking up negative: 350 degrees becomes -10.
    if (degrees > 90.0f)
        degrees -= 360.0f;
    verticalFactor = 1.0f - std::cos(degrees / 360.0f * kAtlasTwoPi);
    const float magnitude = std::fabs(degrees);
    float fade = 0.0f;
    if (magnitude >= 40.0f)
    {
        const float t = std::clamp((magnitude - 40.0f) / 50.0f, 0.0f, 1.0f);
        // A smooth step from 40 to 90 degrees: at 65, t is 0.5 and the fade 0.75 - 0.25 = 0.5. It
        // never falls below 0.1.
        fade = 3.0f * t * t - 2.0f * t * t * t;
    }
    fadeFactor = std::max(fade, 0.1f);
}
