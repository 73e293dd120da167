/*
 * Turns a list of render-loop items into sorted vertex-lit passes, then draws them, batching
 * neighbours whose state matches. PrepareVertexPasses makes one object entry per item, appends
 * light blocks and emits suitable passes; RenderForwardVertexLoop walks those passes and uses the
 * item index in each to find both the item and its entry, so the item list must not change in
 * between. Two VertexPassState records, the pass in hand and the last one set up, decide when the
 * queue is flushed and new state is set.
 */
#include "Runtime/Camera/ForwardVertexRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderObjectWalk.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Chromaton::kLightModeAlways;
using Chromaton::kLightModeVertex;
using Chromaton::kLightModeVertexLM;
using Chromaton::kLightModeVertexLMRGBM;

namespace
{
// A light block's count is padded to a pointer so the pointers after it stay aligned.
constexpr size_t kBlockHeader = sizeof(const ActiveLight*);

// What must match for a pass to join the current batch. The light pointer borrows from
// VertexPasses::lightBlocks, so a state is valid only while that array neither grows nor goes
// away.
struct VertexPassState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int pass = -1;
    const uint8_t* lights = nullptr; // the light block: an int count, then the pointers
    int lightmapIndex = -1;
    float lightmapST[4] = {};
    uint32_t customPropertiesHash = 0;

    bool Equals(const VertexPassState& o) const
    {
        if (this == &o)
            return true;
        if (rendererType != o.rendererType || transformType != o.transformType || material != o.material || shader != o.shader)
            return false;
        // A state that was never filled has no light block and so matches no other state. This
        // makes the first pass of a loop set up its lights and material.
        if (!lights || !o.lights)
            return false;
        int a, b;
        std::memcpy(&a, lights, sizeof(int));
        std::memcpy(&b, o.lights, sizeof(int));
        // The count is compared first because it also gives the number of bytes to read from both
        // blocks. The same lights in a different order count as different.
        if (a != b || std::memcmp(lights + kBlockHeader, o.lights + kBlockHeader, size_t(a) * sizeof(const ActiveLight*)) != 0)
            return false;
        if (subShader != o.subShader || pass != o.pass)
            return false;
        // The scale gets only rounding slack, while fades within 1/16 may share a batch: 0.50 and
        // 0.55 match, 0.50 and 0.60 do not.
        if (std::fabs(invScale - o.invScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
            return false;
        return lightmapIndex == o.lightmapIndex && std::memcmp(lightmapST, o.lightmapST, sizeof(lightmapST)) == 0 &&
               customPropertiesHash == o.customPropertiesHash;
    }
};

// Lightmapped only with a lightmap that exists and has a texture on the device.
bool HasLightmap(const LightmapSettings* settings, int index)
{
    if (!settings)
        return false;
    const std::vector<LightmapSettings::TextureIDs>& ids = settings->GetLightmapTextureIDs();
    return index < int(ids.size()) && ids[size_t(index)].lightmap != 0;
}
} // namespace

// The offset must come from an item that was given a light block; the default of -1 is not a valid
// argument.
int VertexPasses::LightCount(int offset) const
{
    int count;
    std::memcpy(&count, lightBlocks.data() + offset, sizeof(int));
    return count;
}

const ActiveLight* const* VertexPasses::Lights(int offset) const
{
    // With 8-byte pointers, a block at offset 40 has its count at 40 and its lights from 48. The
    // result holds only until lightBlocks grows.
    return reinterpret_cast<const ActiveLight* const*>(lightBlocks.data() + offset + kBlockHeader);
}

bool IsPassSuitableVertex(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbm)
{
    // A pass needs all its option bits enabled: options 1 against enabled 0 leaves 1 & ~0 = 1, so
    // the pass is rejected.
    if ((passOptions & ~enabledOptions) != 0 || lightMode > kLightModeVertexLMRGBM)
        return false;
    switch (lightMode)
    {
    case kLightModeVertex: return !lightmapped;
    case kLightModeVertexLM: return lightmapped && !rgbm;
    case kLightModeVertexLMRGBM: return lightmapped && rgbm;
    // An "always" pass suits lightmapped and other objects alike; the remaining modes belong to
    // other loops and are refused.
    default: return lightMode == kLightModeAlways;
    }
}

void PrepareVertexPasses(const CullResults* results, const dynamic_array<RenderLoopItem>& items, bool opaque, VertexPasses& out)
{
    const QualitySetting* quality = GetCurrentQualitySetting();
    // Bit 0 is the only option enabled here, so a pass that asks for another option bit is never
    // drawn by this loop.
    const uint32_t enabledOptions = quality && quality->softVegetation ? 1u : 0u;
    const bool rgbm = gGraphicsCaps.maxTexImageUnits >= 3 && gGraphicsCaps.hasRGBMLightmaps;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    static const ActiveLights kNoLights;
    const ActiveLights& activeLights = results && results->activeLights ? *results->activeLights : kNoLights;

    const size_t count = items.size();
    out.objects.clear();
    // Entries run parallel to the items. A skipped item keeps its defaults of -1 and emits no
    // pass, so the drawing loop never reads its entry.
    out.objects.resize_initialized(count);
    out.lightBlocks.clear();
    out.lightBlocks.reserve(count * (kBlockHeader + 3 * sizeof(const ActiveLight*)));
    out.passes.clear();
    out.passes.reserve(count);

    for (size_t i = 0; i < count; ++i)
    {
        const RenderLoopItem& item = items[i];
        const Chromaton::Shader* runtime = item.shader ? item.shader->GetShaderLabShader() : nullptr;
        if (!runtime || runtime->subShaders.empty() || !item.material)
            continue;
        const bool lightmapped = HasLightmap(lightmaps, item.lightmapIndex);
        int subShader = item.subShaderIndex;
        // An item without a chosen subshader takes the shader's own choice for this path: slot 1
        // when lightmapped, slot 0 otherwise.
        if (subShader == -1)
            subShader = runtime->pathSubShaders[lightmapped ? 1 : 0];
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        VertexObjectData& data = out.objects[i];
        data.subShaderIndex = subShader;
        // Taken before the lights are found, because the new block starts at the current end. An
        // offset stays valid when the array is reallocated, which a pointer would not.
        data.lightBlockOffset = int(out.lightBlocks.size());
        int lightCount = 0;
        const int* lightIndices = GetObjectLightIndices(results, *item.node, lightCount);
        FindVertexLightsForObject(out.lightBlocks, lightIndices, lightCount, activeLights, *item.node);
        data.invScale = item.node->invScale;
        data.lodFade = item.node->lodFade;

        const Chromaton::SubShader& sub = runtime->GetSubShader(subShader);
        auto suitable = [&](const Chromaton::Pass* pass) {
            // One integer packs both values: the required options in the low 16 bits, the light
            // mode above them.
            return IsPassSuitableVertex(enabledOptions, uint32_t(pass->lightMode & 0xffff), pass->lightMode >> 16, lightmapped, rgbm);
        };
        int suitableCount = 0;
        // Counting stops at two, since all that matters is whether the object has more than one
        // suitable pass.
        for (int p = 0; p < sub.GetPassCount() && suitableCount < 2; ++p)
            if (suitable(sub.GetPass(p)))
                ++suitableCount;
        bool first = true;
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            if (!suitable(sub.GetPass(p)))
                continue;
            // Pass 2 as the first of several gives 2 | 0x10000 | 0x20000 = 0x30002. The index has
            // only eight bits, so it can't exceed 255.
            uint32_t bits = uint32_t(p & 0xff);
            if (first)
                bits |= VertexRenderPass::kFirstPassBit;
            if (suitableCount > 1)
                bits |= VertexRenderPass::kMultiPassBit;
            first = false;
            out.passes.push_back({int(i), bits});
        }
    }

    // The first differing key decides; no shader key, and the static batch key ascending.
    auto compare = [&items, opaque](const VertexRenderPass& a, const VertexRenderPass& b) {
        const RenderLoopItem& x = items[size_t(a.objectIndex)];
        const RenderLoopItem& y = items[size_t(b.objectIndex)];
        if (const int first = CompareLayerOrderQueue(x, y))
            return first < 0;
        // For transparent items distance outranks all state keys, because blending depends on the
        // order. Smaller values are farther: -10 is drawn before -2.
        if (!opaque && x.distance != y.distance)
            return x.distance < y.distance; // farthest first
        // Within one layer, order and queue, opaque first passes all come before the later passes
        // of multi-pass objects.
        const bool fa = (a.data & VertexRenderPass::kFirstPassBit) != 0, fb = (b.data & VertexRenderPass::kFirstPassBit) != 0;
        if (fa != fb)
            return fa;
        if (x.lightmapIndex != y.lightmapIndex)
            return x.lightmapIndex < y.lightmapIndex;
        if (x.staticBatchIndex != y.staticBatchIndex)
            return x.staticBatchIndex < y.staticBatchIndex;
        // Both indices are equal at this point, so 0 means that neither item is in a static batch.
        // Items of the same static batch go straight on to the material.
        if (x.staticBatchIndex == 0 && x.materialIndex != y.materialIndex)
            return x.materialIndex < y.materialIndex;
        const int mx = ItemInstanceID(x.material), my = ItemInstanceID(y.material);
        if (mx != my)
            return mx < my;
        if (a.PassIndex() != b.PassIndex())
            return a.PassIndex() < b.PassIndex();
        // Opaque items reach distance only after the state keys, so grouping equal state wins over
        // drawing front to back.
        if (opaque && x.distance != y.distance)
            return x.distance > y.distance; // nearest first
        // std::sort is not stable, so this last key keeps the order of otherwise equal passes the
        // same from run to run.
        return a.objectIndex < b.objectIndex;
    };
    std::sort(out.passes.begin(), out.passes.end(), compare);
}

void RenderForwardVertexLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, bool opaque, bool linear, bool clear)
{
    VertexPasses prepared;
    CullResults* results = loop.GetCullResults();
    PrepareVertexPasses(results, items, opaque, prepared);
    Camera& camera = loop.GetCamera();
    const RenderTexture* target = camera.GetCurrentTarget();
    // Writes are converted to sRGB only in linear rendering, and then only to the screen (no
    // target) or to a target that is itself sRGB.
    const bool srgbWrite = linear && (!target || target->GetSRGBReadWrite());

    GfxDevice& device = GetGfxDevice();
    static const CullResults kNoResults;
    const CullResults& cull = results ? *results : kNoResults;
    RenderObjectWalk walk(loop.GetQueueRangeStart(), loop.SkipsQueueCallbacks());
    device.SetViewMatrix(loop.GetWorldToCamera());
    device.SetSRGBWrite(srgbWrite);
    if (clear)
        camera.Clear(false);

    RenderSettings* settings = GetRenderSettings();
    LightmapSettings* lightmaps = GetLightmapSettings();
    RenderBatchQueue queue;
    VertexPassState states[2];
    VertexPassState* current = &states[0];
    VertexPassState* previous = &states[1];
    const ShaderChannelBindings* channels = nullptr;
    int currentQueue = loop.GetQueueRangeStart();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const VertexRenderPass& pass : prepared.passes)
    {
        const RenderLoopItem& item = items[size_t(pass.objectIndex)];
        const VertexObjectData& data = prepared.objects[size_t(pass.objectIndex)];
        const VisibleNode& node = *item.node;
        BaseRenderer* renderer = node.renderer;
        // The queue number only moves forward here, so callbacks are not invoked again when a
        // later layer starts over at a lower queue.
        if (item.queue > currentQueue)
        {
            // Pending draws must go out first, or they would land after callbacks that belong
            // behind them.
            queue.Flush();
            walk.InvokeUpTo(item.queue, false, cull);
            currentQueue = item.queue;
        }
        VertexPassState& s = *current;
        s.rendererType = renderer->GetRendererType();
        s.transformType = node.transformType;
        s.invScale = data.invScale;
        s.lodFade = data.lodFade;
        s.material = item.material;
        s.shader = item.shader;
        s.subShader = data.subShaderIndex;
        s.pass = pass.PassIndex();
        s.lights = prepared.lightBlocks.data() + data.lightBlockOffset;
        s.lightmapIndex = item.lightmapIndex;
        const bool staticBatched = renderer->GetStaticBatchIndex() != 0;
        // Static-batched renderers share the identity tiling, so differing tilings of their own do
        // not split a batch.
        const Vector4f st = staticBatched ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();
        s.lightmapST[0] = st.x;
        s.lightmapST[1] = st.y;
        s.lightmapST[2] = st.z;
        s.lightmapST[3] = st.w;
        s.customPropertiesHash = renderer->GetCustomPropertiesHash();

        // A multi-pass object outside a static batch is set up anew for each pass, even when its
        // state equals the previous one.
        const bool setUpAnew = (!staticBatched && (pass.data & VertexRenderPass::kMultiPassBit)) || !s.Equals(*previous);
        if (setUpAnew)
        {
            // The queued draws belong to the old state and must be issued before any of it is
            // replaced below.
            queue.Flush();
            // The state just filled becomes the one to compare with, and the older record is
            // overwritten next. The reference s still names the filled state after the swap.
            std::swap(current, previous);
        }
        device.SetWorldMatrix(identity);
        SetupAmbient(device, settings);
        SetLODFadeAndInverseScale(device, data.lodFade, data.invScale);
        // Applied for each pass, also when it extends a batch; the properties hash in the state
        // keeps renderers with different properties apart.
        renderer->ApplyCustomProperties(*item.material, item.shader, data.subShaderIndex);
        if (setUpAnew)
        {
            SetupLightmaps(lightmaps, item.lightmapIndex, st, true);
            SetupVertexLights(device, prepared.LightCount(data.lightBlockOffset), prepared.Lights(data.lightBlockOffset));
            channels = item.material->SetPassWithShader(s.pass, item.shader, data.subShaderIndex);
        }
        // A pass that could not be set leaves channels null, and the matching passes after it are
        // skipped as well.
        if (channels)
            queue.Add(renderer, item.subsetIndex, channels, node.worldMatrix, node.transformType);
    }
    // The last batch has no successor to flush it. It must go out before sRGB writing is turned
    // off and the remaining callbacks run.
    queue.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera());
    walk.InvokeUpTo(loop.GetQueueRangeEnd(), true, cull);
}
