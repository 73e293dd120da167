#include "Runtime/Camera/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Chromaton::kLightModeAlways;
using Chromaton::kLightModeForwardAdd;
using Chromaton::kLightModeForwardBase;
using Chromaton::kLightModeVertex;
using Chromaton::kLightModeVertexLM;
using Chromaton::kLightModeVertexLMRGBM;

namespace
{
constexpr int kNoLightMode = 10;
constexpr uint32_t kFirstPassBit = ForwardRenderPass::kFirstPassBit;
constexpr uint32_t kMultiPassBit = ForwardRenderPass::kMultiPassBit;

struct ForwardPassState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int lightMode = kNoLightMode;
    int pass = -1;
    const ForwardLightsBlock* lights = nullptr;
    bool withinShadowRange = false;
    int lightmapIndex = -1;
    float lightmapST[4] = {};
    uint32_t customPropertiesHash = 0;

    bool Equals(const ForwardPassState& o) const
    {
        if (this == &o)
            return true;
        if (rendererType != o.rendererType || transformType != o.transformType || material != o.material || shader != o.shader)
            return false;
        if (!lights || !o.lights)
            return false;
        if (lights->mainLight != o.lights->mainLight || lights->addLightCount != o.lights->addLightCount ||
            lights->vertexLightCount != o.lights->vertexLightCount ||
            std::memcmp(lights->sh, o.lights->sh, sizeof(lights->sh)) != 0 ||
            std::fabs(lights->lastAddLightBlend - o.lights->lastAddLightBlend) > 1e-6f ||
            std::fabs(lights->lastVertexLightBlend - o.lights->lastVertexLightBlend) > 1e-6f)
            return false;
        if (subShader != o.subShader || lightMode != o.lightMode || pass != o.pass)
            return false;
        if (std::fabs(invScale - o.invScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
            return false;
        return withinShadowRange == o.withinShadowRange && lightmapIndex == o.lightmapIndex &&
               std::memcmp(lightmapST, o.lightmapST, sizeof(lightmapST)) == 0 && customPropertiesHash == o.customPropertiesHash;
    }
};

int16_t SortingLayer(uint32_t key) { return int16_t(key & 0xffff); }
int16_t SortingOrder(uint32_t key) { return int16_t(key >> 16); }
int InstanceID(const Object* o) { return o ? o->GetInstanceID() : 0; }

void SetupAmbient(GfxDevice& device)
{
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    params.SetVectorParam(kShaderVecLightModelAmbient, ambient.r, ambient.g, ambient.b, ambient.a);
    params.SetVectorParam(kShaderVecQuarnAmbient, ambient.r, ambient.g, ambient.b, ambient.a);
    device.SetAmbient(ambient);
}

// The 27 coefficients as the seven shader vectors: the constant term goes into the w lanes.
void SHToShaderConstants(GfxDevice& device, const float sh[27])
{
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    for (int c = 0; c < 3; ++c)
        params.SetVectorParam(kShaderVecSHAr + c, sh[c * 9 + 3], sh[c * 9 + 1], sh[c * 9 + 2], sh[c * 9 + 0]);
    for (int c = 0; c < 3; ++c)
        params.SetVectorParam(kShaderVecSHAr + 3 + c, sh[c * 9 + 4], sh[c * 9 + 5], sh[c * 9 + 6], sh[c * 9 + 7]);
    params.SetVectorParam(kShaderVecSHAr + 6, sh[8], sh[17], sh[26], 1.0f);
}

void SetupLightmapsOff()
{
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();
    keywords.Enable(kKeywordLightmapOff);
    keywords.Disable(kKeywordLightmapOn);
    keywords.Enable(kKeywordDirLightmapOff);
    keywords.Disable(kKeywordDirLightmapOn);
}

void SetNoShadowsKeywords()
{
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();
    keywords.Enable(kKeywordShadowsOff);
    for (int k : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube, kKeywordShadowsSoft, kKeywordShadowsSplitSpheres,
                  kKeywordShadowsNative})
        keywords.Disable(k);
}

// The render objects (queue callbacks) of the render manager, walked once per phase.
class RenderObjectWalk
{
public:
    RenderObjectWalk(int start, bool skip) : m_Skip(skip)
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            m_Objects = &manager->GetRenderObjects();
            m_It = m_Objects->lower_bound(start);
        }
    }
    // Invokes the objects whose queue is at most `queue` (below it when `below`).
    void InvokeUpTo(int queue, bool below, const CullResults& results)
    {
        if (!m_Objects || m_Skip)
            return;
        while (m_It != m_Objects->end() && (below ? m_It->first < queue : m_It->first <= queue))
        {
            RenderObject* object = m_It->second;
            ++m_It;
            object->RenderAtQueue(results);
        }
    }

private:
    const RenderManager::RenderObjects* m_Objects = nullptr;
    RenderManager::RenderObjects::const_iterator m_It;
    bool m_Skip;
};
} // namespace

void FindForwardLightsForObject(ForwardLightsBlock& block, const ColorRGBAf& ambient)
{
    block = ForwardLightsBlock();
    block.sh[0] = ambient.r;
    block.sh[9] = ambient.g;
    block.sh[18] = ambient.b;
}

bool IsPassSuitableForward(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbm,
                           bool vertexLitFallback, bool hasAdditiveLights)
{
    if ((passOptions & ~enabledOptions) != 0)
        return false;
    if (vertexLitFallback)
    {
        switch (lightMode)
        {
        case kLightModeAlways: return true;
        case kLightModeVertex: return !lightmapped;
        case kLightModeVertexLM: return lightmapped && !rgbm;
        case kLightModeVertexLMRGBM: return lightmapped && rgbm;
        default: return false;
        }
    }
    switch (lightMode)
    {
    case kLightModeAlways:
    case kLightModeForwardBase: return true;
    case kLightModeForwardAdd: return hasAdditiveLights;
    default: return false;
    }
}

void SetLODFadeAndInverseScale(GfxDevice& device, float fade, float inverseScale)
{
    device.SetInverseScale(inverseScale);
    float* scale = device.GetBuiltinParamValues().instanceScale;
    scale[0] = 0.0f;
    scale[1] = 0.0f;
    scale[2] = fade;
    scale[3] = inverseScale;
    // Whole objects (fade 1, and 0.999 as the near-whole value) draw without the fade path.
    static const int keyword = ShaderKeywords::GetKeywordIndex("ENABLE_LOD_FADE");
    if (fade >= 0.999f)
        GetGlobalKeywordSet().Disable(keyword);
    else
        GetGlobalKeywordSet().Enable(keyword);
}

void PrepareForwardPasses(const dynamic_array<RenderLoopItem>& items, bool opaque, ForwardPasses& out)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const uint32_t enabledOptions = quality && quality->GetCurrent().softVegetation ? 1u : 0u;
    const bool rgbm = gGraphicsCaps.maxTexImageUnits >= 3 && gGraphicsCaps.hasRGBMLightmaps;
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();

    const size_t count = items.size();
    dynamic_array<ForwardObjectData>& objects = out.objects;
    dynamic_array<ForwardLightsBlock>& blocks = out.blocks;
    dynamic_array<ForwardRenderPass>& passes = out.passes;
    objects.clear();
    objects.resize_initialized(count);
    blocks.clear();
    blocks.reserve(count);
    passes.clear();
    passes.reserve(count);

    for (size_t i = 0; i < count; ++i)
    {
        const RenderLoopItem& item = items[i];
        ForwardObjectData& data = objects[i];
        Shader* shader = item.shader;
        const Chromaton::Shader* runtime = shader ? shader->GetShaderLabShader() : nullptr;
        if (!runtime || runtime->subShaders.empty() || !item.material)
            continue;
        const bool lightmapped = item.lightmapIndex < 254;
        int subShader = item.subShaderIndex;
        bool vertexLitFallback = false;
        if (subShader == -1)
            subShader = runtime->pathSubShaders[2];
        if (subShader == -1)
        {
            subShader = runtime->pathSubShaders[lightmapped ? 1 : 0];
            vertexLitFallback = true;
        }
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        const Chromaton::SubShader& sub = runtime->GetSubShader(subShader);
        data.subShaderIndex = subShader;
        data.lightBlockOffset = int(blocks.size());
        blocks.push_back(ForwardLightsBlock());
        FindForwardLightsForObject(blocks.back(), ambient);
        data.invScale = item.node->invScale;
        data.lodFade = item.node->lodFade;
        const bool hasAdditive = blocks.back().addLightCount != 0;
        int suitable = 0;
        for (int p = 0; p < sub.GetPassCount() && suitable < 2; ++p)
        {
            const Chromaton::Pass* pass = sub.GetPass(p);
            if (IsPassSuitableForward(enabledOptions, uint32_t(pass->lightMode & 0xffff), pass->lightMode >> 16, lightmapped, rgbm,
                                      vertexLitFallback, hasAdditive))
                ++suitable;
        }
        const bool multi = suitable > 1;
        bool first = true;
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            const Chromaton::Pass* pass = sub.GetPass(p);
            const int mode = pass->lightMode >> 16;
            if (!IsPassSuitableForward(enabledOptions, uint32_t(pass->lightMode & 0xffff), mode, lightmapped, rgbm, vertexLitFallback,
                                       hasAdditive))
                continue;
            uint32_t bits = uint32_t(p & 0xff) | (uint32_t(mode & 0xff) << 8);
            if (first)
                bits |= kFirstPassBit;
            if (multi)
                bits |= kMultiPassBit;
            first = false;
            passes.push_back({int(i), bits});
        }
    }

    auto compare = [&items, opaque](const ForwardRenderPass& a, const ForwardRenderPass& b) {
        const RenderLoopItem& x = items[size_t(a.objectIndex)];
        const RenderLoopItem& y = items[size_t(b.objectIndex)];
        if (SortingLayer(x.sortingKey) != SortingLayer(y.sortingKey))
            return SortingLayer(x.sortingKey) < SortingLayer(y.sortingKey);
        if (SortingOrder(x.sortingKey) != SortingOrder(y.sortingKey))
            return SortingOrder(x.sortingKey) < SortingOrder(y.sortingKey);
        if (x.queue != y.queue)
            return x.queue < y.queue;
        if (!opaque && x.distance != y.distance)
            return x.distance < y.distance; // farthest first
        const bool fa = (a.data & kFirstPassBit) != 0, fb = (b.data & kFirstPassBit) != 0;
        if (fa != fb)
            return fa;
        if (x.lightmapIndex != y.lightmapIndex)
            return x.lightmapIndex < y.lightmapIndex;
        if (x.staticBatchIndex != y.staticBatchIndex)
            return x.staticBatchIndex > y.staticBatchIndex;
        if (x.staticBatchIndex == 0 && x.materialIndex != y.materialIndex)
            return x.materialIndex < y.materialIndex;
        const int sx = InstanceID(x.shader), sy = InstanceID(y.shader);
        if (sx != sy)
            return sx < sy;
        const int mx = InstanceID(x.material), my = InstanceID(y.material);
        if (mx != my)
            return mx < my;
        if (a.PassIndex() != b.PassIndex())
            return a.PassIndex() < b.PassIndex();
        if (opaque && x.distance != y.distance)
            return x.distance > y.distance; // nearest first
        return a.objectIndex < b.objectIndex;
    };
    std::sort(passes.begin(), passes.end(), compare);
}

void RenderForwardShaderLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, bool opaque, bool disableDynamicBatching,
                             bool linear, bool clear)
{
    ForwardPasses prepared;
    PrepareForwardPasses(items, opaque, prepared);
    const dynamic_array<ForwardObjectData>& objects = prepared.objects;
    const dynamic_array<ForwardLightsBlock>& blocks = prepared.blocks;
    const dynamic_array<ForwardRenderPass>& passes = prepared.passes;

    // --- Drawing ---
    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    CullResults& results = *loop.GetCullResults();
    RenderObjectWalk walk(loop.GetQueueRangeStart(), loop.SkipsQueueCallbacks());
    SetNoShadowsKeywords();
    const RenderTexture* target = camera.GetCurrentTarget();
    const bool srgbWrite = linear && !target;
    device.SetViewMatrix(loop.GetWorldToCamera());
    device.SetSRGBWrite(srgbWrite);
    if (clear)
        camera.Clear(false);
    else
        device.HintTargetReuse();

    RenderBatchQueue queue;
    ForwardPassState states[2];
    ForwardPassState* current = &states[0];
    ForwardPassState* previous = &states[1];
    const ShaderChannelBindings* channels = nullptr;
    int currentQueue = loop.GetQueueRangeStart();
    for (const ForwardRenderPass& pass : passes)
    {
        const RenderLoopItem& item = items[size_t(pass.objectIndex)];
        const ForwardObjectData& data = objects[size_t(pass.objectIndex)];
        const ForwardLightsBlock& lights = blocks[size_t(data.lightBlockOffset)];
        const VisibleNode& node = *item.node;
        BaseRenderer* renderer = node.renderer;
        if (item.queue > currentQueue)
        {
            queue.Flush();
            walk.InvokeUpTo(item.queue, false, results);
            currentQueue = item.queue;
        }
        ForwardPassState& s = *current;
        s.rendererType = renderer->GetRendererType();
        s.transformType = node.transformType;
        s.invScale = data.invScale;
        s.lodFade = data.lodFade;
        s.material = item.material;
        s.shader = item.shader;
        s.subShader = data.subShaderIndex;
        s.lightMode = pass.LightMode();
        s.pass = pass.PassIndex();
        s.lights = &lights;
        s.withinShadowRange = false;
        s.lightmapIndex = item.lightmapIndex;
        const Vector4f st = renderer->GetStaticBatchIndex() != 0 ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();
        s.lightmapST[0] = st.x;
        s.lightmapST[1] = st.y;
        s.lightmapST[2] = st.z;
        s.lightmapST[3] = st.w;
        s.customPropertiesHash = renderer->GetCustomPropertiesHash();

        const bool staticBatched = renderer->GetStaticBatchIndex() != 0;
        const bool mustFlush = staticBatched ? false : ((pass.data & kMultiPassBit) ? true : disableDynamicBatching);
        const bool setUpAnew = s.lightMode == kLightModeForwardAdd || !s.Equals(*previous);
        if (!setUpAnew)
        {
            if (mustFlush)
                queue.Flush();
        }
        else
        {
            queue.Flush();
            std::swap(current, previous);
        }
        SetupAmbient(device);
        SetLODFadeAndInverseScale(device, data.lodFade, data.invScale);
        renderer->ApplyCustomProperties(*item.material, item.shader, data.subShaderIndex);
        // No additional lights exist, so additive passes never come here.
        if (s.lightMode == kLightModeForwardAdd)
            continue;
        if (setUpAnew)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            switch (s.lightMode)
            {
            case kLightModeForwardBase:
                device.SetWorldMatrix(identity);
                device.DisableLights(0);
                SHToShaderConstants(device, lights.sh);
                SetupLightmapsOff();
                break;
            case kLightModeVertex:
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM:
                device.SetWorldMatrix(identity);
                SetupLightmapsOff();
                device.DisableLights(0);
                break;
            default:
            {
                device.DisableLights(0);
                const float zeros[27] = {};
                SHToShaderConstants(device, zeros);
                SetupLightmapsOff();
                break;
            }
            }
            channels = item.material->SetPassWithShader(s.pass, item.shader, data.subShaderIndex);
        }
        if (channels)
            queue.Add(renderer, item.subsetIndex, channels, node.worldMatrix, node.transformType);
        if (s.lightMode == kLightModeForwardBase)
            SetNoShadowsKeywords();
    }
    queue.Flush();
    SetNoShadowsKeywords();
    walk.InvokeUpTo(loop.GetQueueRangeEnd(), true, results);
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera());
}
