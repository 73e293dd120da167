/*
 * Builds the shadow map of one light and sets the shader keywords that match it. RenderShadowMap
 * drives the work: it picks cascades, size and format, shrinks the map to a memory budget, takes a
 * temporary texture, culls the casters and draws them with a camera per cube face, cascade or spot
 * cone. RenderShadowCasters does the drawing for one such camera and picks its casters by a bit in
 * their cascade mask, so the mask must be set before each call. The keyword functions change the
 * global keyword set, and their tests for native comparison must agree with the texture format
 * chosen for the map.
 */
#include "Runtime/Camera/Shadows.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCascades.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
int ShadowProjectionParamsName()
{
    // The name is looked up on the first call only; later calls reuse the id.
    static const int name = Chromaton::GetPropertyID("_ShadowProjectionParams");
    return name;
}

void SetShadowProjectionParams(float nearPlane, float farPlane)
{
    // Near goes in y and far in z; x and w stay zero.
    Chromaton::GetGlobalProperties().SetVector(ShadowProjectionParamsName(), 0.0f, nearPlane, farPlane, 0.0f);
}

// A box that was never grown has inverted infinite corners. One fully inverted corner is enough to
// count as empty, while a flat box or a single point does not.
bool IsEmpty(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

// Columns of the six cube faces' view rotations.
const float kCubeFaceBasis[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Both matrices are set before the world clip planes are refreshed from the device, so the planes
// belong to this caster camera and not to the previous one.
void SetupCasterCamera(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    SetCameraWorldClipPlanes(device);
}

// One draw of the caster pass: the sort values, then indices into the caster and part lists.
// Indices keep the item small, as sorting moves whole items.
struct ShadowCasterSortItem
{
    uint32_t key;
    uint32_t hash;
    int caster;
    int part;
    // The material hash takes the high 32 bits, so parts that share it end up adjacent. Inside
    // such a run the key sorts by mesh, then transform type, then depth.
    uint64_t Order() const { return (uint64_t(hash) << 32) | key; }
};
} // namespace

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = gGraphicsCaps;
    // All conditions must hold together, so a device that cannot render to cube maps gets no
    // shadows at all, not just none for point lights.
    return caps.hasRenderToTexture && caps.shaderCaps >= kShaderLevel2 && caps.supportsRenderTextureFormat[kRTFormatDepth] &&
           caps.hasRenderToCubemap && caps.npotRenderTextureSupport != kNPOTNone;
}

bool SoftShadowsAllowed()
{
    const QualitySetting* quality = GetCurrentQualitySetting();
    // Without a current quality setting the answer is false, as it is with a shadow distance of
    // zero.
    return !gGraphicsCaps.noSoftShadows && quality && quality->shadows >= 2 && quality->shadowDistance > 0.0f;
}

// Hands the old flag back through saved; the caller restores it with SetDeviceModeFlag.
void SaveAndSetDeviceModeFlag(bool& saved, bool value)
{
    GfxDevice& device = GetGfxDevice();
    saved = device.GetDeviceModeFlag();
    device.SetDeviceModeFlag(value);
}

// The keyword set is global and keeps its state between lights, so every shadow keyword is
// switched explicitly one way or the other. Native comparison is cleared first and enabled again
// only in the branches that use it; the point light branch leaves it off.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    ShaderKeywordSet& k = GetGlobalKeywordSet();
    k.Disable(kKeywordShadowsOff);
    k.Disable(kKeywordShadowsNative);
    if (shadowType == kShadowSoft && softAllowed)
        k.Enable(kKeywordShadowsSoft);
    else
        k.Disable(kKeywordShadowsSoft);
    // Split spheres apply only to a directional light that casts shadows, with shadowProjection at
    // 1; a missing quality setting turns them off.
    const QualitySetting* quality = GetCurrentQualitySetting();
    if (shadowType != kShadowNone && lightType == kLightDirectional && quality && quality->shadowProjection == 1)
        k.Enable(kKeywordShadowsSplitSpheres);
    else
        k.Disable(kKeywordShadowsSplitSpheres);
    if (screenSpace)
    {
        k.Enable(kKeywordShadowsScreen);
        k.Disable(kKeywordShadowsDepth);
        k.Disable(kKeywordShadowsCube);
        // In screen space mode the native keyword is needed only when the device has compare
        // samplers but lacks screen space shadow support.
        if (gGraphicsCaps.hasShadowCompareSamplers && !gGraphicsCaps.supportsScreenSpaceShadows)
            k.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
    {
        k.Enable(kKeywordShadowsCube);
        k.Disable(kKeywordShadowsDepth);
        k.Disable(kKeywordShadowsScreen);
    }
    else
    {
        k.Enable(kKeywordShadowsDepth);
        k.Disable(kKeywordShadowsCube);
        k.Disable(kKeywordShadowsScreen);
        // The same test picks the comparison format for spot and directional maps in
        // RenderShadowMap. Change both together, or shaders will sample the map in the wrong way.
        if (gGraphicsCaps.hasShadowCompareSamplers && (lightType != kLightSpot || !gGraphicsCaps.noSpotNativeShadowMaps))
            k.Enable(kKeywordShadowsNative);
    }
}

void SetNoShadowsKeywords()
{
    ShaderKeywordSet& k = GetGlobalKeywordSet();
    k.Enable(kKeywordShadowsOff);
    for (int keyword : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube, kKeywordShadowsSoft, kKeywordShadowsSplitSpheres,
                        kKeywordShadowsNative})
        k.Disable(keyword);
}

// lightRect is a fraction of the viewport. With a 1920 x 1080 viewport, a 0.5 x 0.5 rect and a
// shift of 1, a spot light gets 2 * 960 = 1920, rounded to 2048 and shifted to 1024. A point light
// has no factor of 2: 960 becomes 1024, then 512 per face. A directional light ignores the rect:
// 3.8 * 1920 = 7296 becomes 8192, then 4096, or 2048 if video memory is below 480 MB.
void CalculateShadowMapSize(int lightType, int cascadeCount, float viewportWidth, float viewportHeight, const Rectf& lightRect,
                            int resolutionShift, int& width, int& height)
{
    const float v = gGraphicsCaps.videoMemoryMB;
    // Shifting an int by a negative amount or by its full width is undefined, so the shift is
    // clamped. A large shift gives 0, which the minimum sizes below catch.
    const int shift = std::clamp(resolutionShift, 0, 30);
    int size;
    switch (lightType)
    {
    case kLightSpot:
    {
        const int s = NextPowerOfTwo(int(2.0f * std::max(lightRect.width * viewportWidth, lightRect.height * viewportHeight))) >> shift;
        const int limit = std::min(gGraphicsCaps.maxRenderTextureSize, v >= 480.0f ? 2048 : 1024);
        size = s >= 16 ? std::min(s, limit) : 16;
        break;
    }
    case kLightDirectional:
    {
        const int s = NextPowerOfTwo(int(3.8f * float(int(std::max(viewportWidth, viewportHeight))))) >> shift;
        const int limit = std::min(gGraphicsCaps.maxRenderTextureSize, v >= 480.0f ? 4096 : 2048);
        size = s >= 32 ? std::min(s, limit) : 32;
        break;
    }
    case kLightPoint:
    {
        const int s = NextPowerOfTwo(int(std::max(lightRect.width * viewportWidth, lightRect.height * viewportHeight))) >> shift;
        const int limit = std::min(gGraphicsCaps.maxCubeMapSize, v >= 480.0f ? 1024 : 512);
        size = s >= 16 ? std::min(s, limit) : 16;
        break;
    }
    default: size = 128; break;
    }
    width = height = size;
    // Two cascades lie side by side, so half the height keeps their tiles square: 4096 x 2048
    // holds two tiles of 2048. Four cascades fill a 2 x 2 grid and need the full square.
    if (lightType == kLightDirectional && cascadeCount == 2)
        height = size / 2;
}

// With 1024 MB of video memory and 512 MB taken, 524288 KB are left and the budget is 157286 KB.
// The result turns negative when more is taken than the card reports; FitShadowMapInBudget then
// fails.
int ShadowMapMemoryBudgetKB()
{
    // The device's two memory counters: textures and buffers it registered, and render textures.
    const int32_t c1 = int32_t(std::min<size_t>(ExternalAllocationBytes(), size_t(INT32_MAX)));
    const int64_t c2 = RenderTexture::GetRenderTextureMemory();
    return int(float(int(gGraphicsCaps.videoMemoryMB * 1024.0f) - (int64_t(c1) + c2) / 1024) * 0.3f);
}

// An estimate equal to the budget is still too large. On failure width and height have already
// been overwritten with the reduced values.
bool FitShadowMapInBudget(int& width, int& height, int colorFormat, bool cube, int budgetKB)
{
    auto estimateKB = [&] {
        return EstimateRenderTextureSize(width, height, 1, colorFormat, 1, cube ? kTexDimCUBE : kTexDim2D, false) / 1024;
    };
    // Sides are tested as they were before halving, so the loop ends even if the budget is zero or
    // negative: a side of 8 becomes 4, the loop breaks and the check below returns false.
    while (estimateKB() >= budgetKB)
    {
        const int oldWidth = width, oldHeight = height;
        width /= 2;
        height /= 2;
        if (oldWidth < 10 || oldHeight < 10)
            break;
    }
    return width >= 5 && height >= 5;
}

// Draws the casters whose mask has the bit of this cascade, into the target, viewport and camera
// the caller has set up. Point and spot lights pass 0. The parts are sorted first, so that
// neighbours sharing material, mesh and transform type can go into one batch.
void RenderShadowCasters(int cascade, const dynamic_array<ShadowCaster>& casters, const dynamic_array<ShadowCasterPart>& parts,
                         const ShadowRenderData& data)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetInverseScale(1.0f);

    // One item per part; the scratch array lives on the stack when small.
    ShadowCasterSortItem onStack[2000 / sizeof(ShadowCasterSortItem)];
    // Frees the larger array on return and stays null when the stack array is enough. Sizing by
    // parts.size() holds as long as the part ranges of the casters do not overlap.
    std::unique_ptr<ShadowCasterSortItem[]> onHeap;
    ShadowCasterSortItem* items = onStack;
    if (parts.size() > std::size(onStack))
    {
        onHeap.reset(new ShadowCasterSortItem[parts.size()]);
        items = onHeap.get();
    }
    int count = 0;
    const Matrix4x4f& worldToClip = data.cullData.shadowWorldToClip;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCaster& caster = casters[c];
        if ((caster.cascadeMask & (1u << cascade)) == 0)
            continue;
        BaseRenderer* renderer = caster.node->renderer;
        const TransformInfo& info = renderer->GetTransformInfo();
        const Vector3f center = caster.bounds->GetCenter();
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(center.x, center.y, center.z, 1.0f));
        // The depth of the bounds' centre serves only for sorting, so a rough value will do. It
        // comes from the shared shadowWorldToClip, not from the current face or cascade. Centres
        // with negative depth count as 0.
        const float depth = std::max(0.0f, clip.z / clip.w);
        // Depth is quantised to 14 bits: 0.5 gives 8191, and anything beyond 1 gets the largest
        // value, 16383.
        const uint32_t q = depth > 1.0f ? 0x3fffu : (uint32_t(depth * 16383.0f) & 0x3fffu);
        for (int p = caster.firstPart; p < caster.endPart; ++p)
        {
            Material* material = parts[size_t(p)].material;
            material->GetProperties();
            // Bits 0 to 13 hold depth, 14 and 15 the transform type, and the mesh id starts at bit
            // 16. Depth 0.5, type 1 and mesh 3 give 8191 + 16384 + 196608 = 221183. Depth sits
            // lowest so that it never separates equal meshes.
            const uint32_t key = q | (uint32_t(info.transformType) & 3u) << 14 | renderer->GetMeshSmallID() << 16;
            items[count++] = {key, material->GetShadowCasterHash(), int(c), p};
        }
    }
    std::sort(items, items + count, [](const ShadowCasterSortItem& a, const ShadowCasterSortItem& b) { return a.Order() < b.Order(); });
    device.GetFrameStats().counters.shadowCasters += count;

    RenderBatchQueue queue;
    const ShaderChannelBindings* channels = nullptr;
    // The first pass is bound before the loop, because the change test below skips the first item.
    // An empty list binds nothing.
    if (count > 0)
    {
        const ShadowCasterPart& first = parts[size_t(items[0].part)];
        channels = first.material->SetShadowCasterPassWithShader(first.shader, first.subShaderIndex);
    }
    uint32_t previousKey = count > 0 ? items[0].key : 0, previousHash = count > 0 ? items[0].hash : 0, previousCustom = 0;
    bool firstItem = true;
    for (int i = 0; i < count; ++i)
    {
        const ShadowCasterSortItem& item = items[i];
        const ShadowCaster& caster = casters[size_t(item.caster)];
        const ShadowCasterPart& part = parts[size_t(item.part)];
        BaseRenderer* renderer = caster.node->renderer;
        const TransformInfo& info = renderer->GetTransformInfo();
        renderer->ApplyCustomProperties(*part.material, part.shader, part.subShaderIndex);
        // Custom properties are not part of the sort order, so the hash is compared per item and a
        // run of equal materials can still split into several batches.
        const uint32_t custom = renderer->GetCustomPropertiesHash();
        // Shifting by 14 drops the depth bits, so a new depth alone never breaks a batch. A new
        // mesh, transform type, material hash or custom property hash does.
        if (!firstItem && ((item.key >> 14) != (previousKey >> 14) || item.hash != previousHash || custom != previousCustom))
        {
            // Queued draws belong to the pass still bound, so they must go out before the next
            // pass is set.
            queue.Flush();
            channels = part.material->SetShadowCasterPassWithShader(part.shader, part.subShaderIndex);
        }
        firstItem = false;
        previousKey = item.key;
        previousHash = item.hash;
        previousCustom = custom;
        // Without channel bindings from the pass there is nothing to draw with; parts are skipped
        // until a later change binds a pass again.
        if (channels)
            queue.Add(renderer, part.subsetIndex, channels, info.worldMatrix, info.transformType);
    }
    // Draws the last batch while the caster camera's view is still in place; after the restore it
    // would use the wrong matrices.
    queue.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Returns a texture the caller must release to the pool, or null. Spot lights fill outMatrices[0]
// and directional lights one matrix per cascade, while the entries past the cascade count are
// zeroed. A point light leaves outMatrices[0] untouched, since its map is sampled by direction.
RenderTexture* RenderShadowMap(ShadowRenderData& data, const ActiveLight& activeLight, const MinMaxAABB& receivers, Matrix4x4f outMatrices[4])
{
    if (IsEmpty(receivers))
        return nullptr;
    const Light& light = *activeLight.light;
    const int lightType = light.GetType();
    const ShadowCullData& cull = data.cullData;
    Camera& camera = *cull.camera;
    GfxDevice& device = GetGfxDevice();
    const QualitySetting* quality = GetCurrentQualitySetting();

    // Splits and resolution.
    data.resolutionShift = 3 - light.GetShadowResolution();
    int cascades = 1;
    // Only a directional light seen by a perspective camera can have several cascades, and two
    // renderers are excluded. All other cases use the single cascade set above.
    if (lightType == kLightDirectional && !camera.GetOrthographic() && device.GetRenderer() != kGfxRendererOpenGLES20 &&
        device.GetRenderer() != 11)
        cascades = ValidCascadeCount(quality ? quality->shadowCascades : 1);
    data.cascadeCount = cascades;
    CalculateCascadeSplits(camera.GetNear(), cull.shadowDistance, cascades, data.splitDistances, data.splitFractions);
    // Entries past the last cascade continue in steps of 10 percent, so they keep increasing and
    // hold no values from an earlier light. With one cascade ending at 100 they become 110, 121
    // and 133.1.
    for (int i = cascades; i <= 3; ++i)
    {
        data.splitDistances[i + 1] = data.splitDistances[i] * 1.1f;
        data.splitFractions[i + 1] = data.splitFractions[i] * 1.1f;
    }
    for (auto& sphere : data.splitSpheres)
    {
        sphere[0] = sphere[1] = sphere[2] = 0.0f;
        sphere[3] = -std::numeric_limits<float>::infinity();
    }
    for (int i = cascades; i < 4; ++i)
        outMatrices[i].SetZero();

    // Size, format and memory.
    int width, height;
    CalculateShadowMapSize(lightType, cascades, cull.viewportWidth, cull.viewportHeight, activeLight.screenRect, data.resolutionShift, width,
                           height);
    const bool cube = lightType == kLightPoint;
    // Plain depth is the fallback. Cube maps hold distances in a colour format, and the comparison
    // format needs compare samplers, which can be barred for spot lights alone.
    int format = kRTFormatDepth;
    if (cube)
    {
        if (!gGraphicsCaps.hasRenderToCubemap)
            return nullptr;
        format = kRTFormatARGB32;
    }
    else if (gGraphicsCaps.hasShadowCompareSamplers && !(lightType == kLightSpot && gGraphicsCaps.noSpotNativeShadowMaps))
        format = kRTFormatShadowMap;
    // This may shrink width and height, so the tile sizes and viewports below must come from these
    // variables and not from a fresh size calculation.
    if (!FitShadowMapInBudget(width, height, format, cube, ShadowMapMemoryBudgetKB()))
        return nullptr;

    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    RenderTexture* map = pool.GetTempBuffer(width, height, 1, format, cube ? kTempBufferCubeMap : 0, kRTReadWriteLinear, 1);
    if (!map)
        return nullptr;
    // Bilinear filtering is kept for the comparison format, where the sampler blends comparison
    // results. Blending raw depths or encoded distances would give values that belong to no
    // surface.
    const bool filtered = format == kRTFormatShadowMap && !gGraphicsCaps.noShadowMapFiltering &&
                          (gGraphicsCaps.supportsScreenSpaceShadows || light.GetShadows() == kShadowSoft);
    map->SetFilterMode(filtered ? kTexFilterBilinear : kTexFilterNearest);
    map->ApplyTextureSettings();
    // From here until casters are known to exist, every early return has to give the map back to
    // the pool.
    if (!map->IsCreated() && !map->Create())
    {
        pool.ReleaseTempBuffer(map);
        return nullptr;
    }

    // Casters.
    ShadowCasterCullResults culled;
    const bool excludeLightmapped = cull.sceneCullParameters && cull.sceneCullParameters->excludeLightmappedShadowCasters;
    CullShadowCasters(light, cull, excludeLightmapped, culled);
    if (RendererScene* scene = GetRendererScenePtr())
    {
        const dynamic_array<int>& st = culled.visible[kStaticRenderers];
        const dynamic_array<int>& dyn = culled.visible[kDynamicRenderers];
        scene->MarkVisible(st.data(), int(st.size()), dyn.data(), int(dyn.size()));
    }
    dynamic_array<ShadowCaster> casters(kMemTempAlloc);
    dynamic_array<ShadowCasterPart> parts(kMemTempAlloc);
    casters.reserve(64);
    parts.reserve(64);
    MinMaxAABB casterBounds;
    BuildShadowCasterList(light, cull, culled, casterBounds, casters, parts);
    if (casters.empty())
    {
        pool.ReleaseTempBuffer(map);
        return nullptr;
    }

    // The flag is changed only after the last early return, so the single restore at the end
    // covers all paths.
    bool savedModeFlag;
    SaveAndSetDeviceModeFlag(savedModeFlag, false);
    // Casters can exist while their joint bounds are still empty. The receivers' box then gives
    // the cascade fit finite bounds to work with.
    if (IsEmpty(casterBounds))
        casterBounds = receivers;
    const Vector3f position = light.GetWorldPosition();
    const Vector3f forward = light.GetForward();
    const ColorRGBAf white(1, 1, 1, 1);
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();

    if (lightType == kLightPoint)
    {
        const float range = light.GetRange();
        params.SetVectorParam(kShaderVecLightPositionRange, position.x, position.y, position.z, 1.0f / range);
        // The far plane lies 1 percent past the range so that casters at its edge are not clipped.
        // The near plane shrinks for small lights: range 10 gives 0.01 and 10.1, range 0.5 gives
        // 0.005 and 0.505.
        const float nearPlane = std::min(0.01f, 0.01f * range), farPlane = 1.01f * range;
        Matrix4x4f projection;
        // Six square views of 90 degrees meet exactly at their edges and cover every direction
        // around the light.
        projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        // A face's view is a plain rotation, without the mirror of a camera's view, so every
        // triangle turns the other way on it: front faces are flipped while the faces draw,
        // else casters would be seen from behind (and single-sided ones not at all).
        device.SetFrontFaceFlip(true);
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(map, 0, face, 12);
            device.Clear(kGfxClearAll, white, 1.0f, 0);
            Matrix4x4f basis;
            basis.SetIdentity();
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 3; ++row)
                    basis.Get(row, column) = kCubeFaceBasis[face][column][row];
            Matrix4x4f translation;
            translation.SetTranslate(-position);
            // The translation applies first and moves the light to the origin, so the face
            // rotation turns around the light and not around the world origin.
            const Matrix4x4f view = basis * translation;
            SetupCasterCamera(device, projection, view);
            SetShadowProjectionParams(nearPlane, farPlane);
            Plane planes[6];
            ExtractProjectionPlanes(projection * view, planes);
            // The mask is rewritten for each face and uses bit 0 only, which is why the draw below
            // passes cascade 0. A caster that spans two faces is drawn in both.
            for (ShadowCaster& caster : casters)
                caster.cascadeMask = IntersectAABBPlanes(*caster.bounds, planes, 4) ? 1u : 0u;
            RenderShadowCasters(0, casters, parts, data);
        }
        device.SetFrontFaceFlip(false);
    }
    else if (lightType == kLightDirectional)
    {
        RenderTexture::SetActive(map, 0, -1, 12);
        device.Clear(kGfxClearAll, white, 1.0f, 0);
        // The grid is 1 x 1, 2 x 1 or 2 x 2 for 1, 2 or 4 cascades. It has to agree with the tile
        // matrices and viewports used in the loop below.
        const int columns = cascades == 1 ? 1 : 2, rows = cascades == 4 ? 2 : 1;
        CascadeFitInput fit;
        fit.forward = forward;
        // The first two rows of the world-to-local matrix are the light's x and y axes in world
        // space, because each row is dotted with a world vector to give one local coordinate.
        fit.right = Vector3f(light.GetWorldToLocalMatrix().Get(0, 0), light.GetWorldToLocalMatrix().Get(0, 1),
                             light.GetWorldToLocalMatrix().Get(0, 2));
        fit.up = Vector3f(light.GetWorldToLocalMatrix().Get(1, 0), light.GetWorldToLocalMatrix().Get(1, 1),
                          light.GetWorldToLocalMatrix().Get(1, 2));
        fit.casterBounds = casterBounds;
        fit.receiverBounds = receivers;
        fit.cellWidth = float(width / columns);
        fit.cellHeight = float(height / rows);
        fit.nearDistance = cull.projectionNear;
        fit.farDistance = cull.projectionFar;
        fit.shadowDistance = cull.shadowDistance;
        fit.fitMode = quality ? quality->shadowProjection : 1;
        fit.clipToWorld = cull.clipToWorld;
        camera.CalculateProjectionMatrix(cull.projectionNear, cull.projectionFar, fit.standardProjection);
        fit.cameraToWorld = camera.GetCameraToWorldMatrix();
        fit.sphereOffset = GetShadowSphereOffset(camera);
        ShadowCascadeInfo info[4];
        FitShadowCascades(fit, cascades, data, info);
        // This needs the fitted cascades and must come before drawing: a caster's default mask is
        // 1, which would put it in the first cascade only.
        CullCastersPerCascade(casters, info, cascades, data, fit);
        for (int i = 0; i < cascades; ++i)
        {
            const ShadowCascadeInfo& c = info[i];
            // A disabled cascade draws nothing, so its tile keeps the white, farthest-depth clear.
            // Its matrix still gets a defined value.
            if (!c.enabled)
            {
                outMatrices[i].SetIdentity();
                continue;
            }
            SetupCasterCamera(device, c.projection, c.worldToLight);
            // This reads back the projection just set on the device, so it must follow
            // SetupCasterCamera. The z scale turns the bias from world units into depth: with a
            // scale of -0.01, a bias of 0.05 becomes 0.0005.
            const float zScale = device.GetDeviceProjectionMatrix().Get(2, 2);
            params.SetVectorParam(kShaderVecLightShadowBias, -zScale * light.GetShadowSettings().m_Bias, 1.0f, 0.0f, 0.0f);
            SetShadowProjectionParams(c.lightNear, c.lightFar);
            // World positions first go to the cascade's own shadow space, then into its tile of
            // the shared map.
            outMatrices[i] = GetCascadeTileMatrix(i, cascades) * c.worldToShadow;
            int viewport[4];
            GetCascadeViewport(i, cascades, width, height, viewport);
            device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            RenderShadowCasters(i, casters, parts, data);
        }
    }
    else
    {
        RenderTexture::SetActive(map, 0, -1, 12);
        device.Clear(kGfxClearAll, white, 1.0f, 0);
        // The light looks along its local +Z while the view looks along -Z, so z is mirrored: a
        // point 5 units ahead moves from z = 5 to z = -5.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f view = flip * light.GetWorldToLocalMatrix();
        // The depth range follows the light: range 10 gives 0.4 to 10. Casters nearer than 4
        // percent of the range fall outside it.
        const float nearPlane = 0.04f * light.GetRange(), farPlane = light.GetRange();
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), nearPlane, farPlane);
        SetupCasterCamera(device, projection, view);
        // Unlike the directional case, the bias is passed unscaled and y is 0.
        params.SetVectorParam(kShaderVecLightShadowBias, light.GetShadowSettings().m_Bias, 0.0f, 0.0f, 0.0f);
        outMatrices[0] = ShadowTextureSpaceBias() * projection * view;
        SetShadowProjectionParams(nearPlane, farPlane);
        RenderShadowCasters(0, casters, parts, data);
    }
    // Only the mode flag is put back here. The render target, viewport and projection are not, so
    // the caller must set its own before drawing on.
    device.SetDeviceModeFlag(savedModeFlag);
    return map;
}
