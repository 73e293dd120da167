/*
 * Draws a camera's objects with forward lighting in two stages. PrepareForwardPasses chooses a
 * subshader per object, appends the object's lights to one byte buffer, gathers the bounds of
 * shadow receivers and emits a sorted pass list; ForwardShaderRenderLoop then renders the shadow
 * maps, binds the camera again and walks that list. The stages share a ForwardPasses whose objects
 * run parallel to the item list and whose passes refer to both by index, so the items must not be
 * reordered or resized in between. Consecutive passes with equal state collect in a
 * RenderBatchQueue, which has to be flushed before the pass setup its pending draws rely on is
 * replaced.
 */
#include "Runtime/Camera/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderObjectWalk.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ScreenSpaceShadows.h"
#include "Runtime/Camera/ShadowCascades.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using Chromaton::kLightModeAlways;
using Chromaton::kLightModeForwardAdd;
using Chromaton::kLightModeForwardBase;
using Chromaton::kLightModeVertex;
using Chromaton::kLightModeVertexLM;
using Chromaton::kLightModeVertexLMRGBM;

namespace
{
// Light mode of a ForwardPassState that no pass has filled in yet.
constexpr int kNoLightMode = 10;
constexpr uint32_t kFirstPassBit = ForwardRenderPass::kFirstPassBit;
constexpr uint32_t kMultiPassBit = ForwardRenderPass::kMultiPassBit;

// Snapshot of what one pass needs from the device. PerformRendering compares it with the snapshot
// of the last pass it set up to decide whether the draw can join the pending batch.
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
    // Points into ForwardPasses::lightBlocks, which stays unchanged in size while the passes are
    // drawn.
    const ForwardLightsBlock* lights = nullptr;
    bool withinShadowRange = false;
    int lightmapIndex = -1;
    float lightmapST[4] = {};
    uint32_t customPropertiesHash = 0;

    // Tests the cheap fields first and the light lists later. Lights compare by content, not by
    // block address, because each object has a block of its own even when the same lights reach
    // it.
    bool Equals(const ForwardPassState& o) const
    {
        if (this == &o)
            return true;
        if (rendererType != o.rendererType || transformType != o.transformType || material != o.material || shader != o.shader)
            return false;
        // A state that was never filled has no block, so the first pass of a run cannot match and
        // is set up in full.
        if (!lights || !o.lights)
            return false;
        const ForwardLightsBlock& a = *lights;
        const ForwardLightsBlock& b = *o.lights;
        if (a.mainLight != b.mainLight || a.addLightCount != b.addLightCount || a.vertexLightCount != b.vertexLightCount)
            return false;
        // Additive and vertex lights lie in one array, additive first. The counts are known to be
        // equal here, so both ranges have the same length: 2 additive and 3 vertex lights compare
        // 5 pointers.
        const int count = a.addLightCount + a.vertexLightCount;
        if (!std::equal(a.GetLights(), a.GetLights() + count, b.GetLights()))
            return false;
        if (std::memcmp(a.sh, b.sh, sizeof(a.sh)) != 0 || std::fabs(a.lastAddLightBlend - b.lastAddLightBlend) > 1e-6f ||
            std::fabs(a.lastVertexLightBlend - b.lastVertexLightBlend) > 1e-6f)
            return false;
        if (subShader != o.subShader || lightMode != o.lightMode || pass != o.pass)
            return false;
        // LOD fades within 1/16 count as equal, so a cross-fade does not split batches at each
        // small step: 0.50 and 0.55 match, 0.50 and 0.60 do not.
        if (std::fabs(invScale - o.invScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
            return false;
        return withinShadowRange == o.withinShadowRange && lightmapIndex == o.lightmapIndex &&
               std::memcmp(lightmapST, o.lightmapST, sizeof(lightmapST)) == 0 && customPropertiesHash == o.customPropertiesHash;
    }
};


// The block at a byte offset. Growing the buffer can move its storage, so objects keep offsets,
// and a reference from here must not be held across an append.
const ForwardLightsBlock& BlockAt(const dynamic_array<uint8_t>& buffer, int offset)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data() + offset);
}

// Takes in both corners of the bounds, which is enough to contain the whole box.
void Grow(MinMaxAABB& box, const AABB& bounds)
{
    box.Encapsulate(bounds.GetMin());
    box.Encapsulate(bounds.GetMax());
}

// Moves each face outwards by the amount, so a side grows by twice that.
void Expand(MinMaxAABB& box, float amount)
{
    box.m_Min -= Vector3f(amount, amount, amount);
    box.m_Max += Vector3f(amount, amount, amount);
}

// Linear search by the identity of the ActiveLight; null when the light has no record. The pointer
// returned refers into the array and does not outlast an insertion that reallocates it.
ShadowedLight* FindShadowedLight(dynamic_array<ShadowedLight>& lights, const ActiveLight* light)
{
    for (ShadowedLight& s : lights)
        if (s.light == light)
            return &s;
    return nullptr;
}

int GlobalName(const char* name) { return Chromaton::GetPropertyID(name); }

// Executes one prepared pass list. It holds references to the loop, the items and the prepared
// data, so all three must outlive it, and it writes the shadow textures into the prepared light
// records while it runs.
class ForwardShaderRenderLoop
{
public:
    ForwardShaderRenderLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, ForwardPasses& prepared)
        : m_Loop(loop), m_Items(items), m_Prepared(prepared)
    {
    }
    void PerformRendering(RenderTexture* shadowTexture, bool disableDynamicBatching, bool srgbWrite, bool clear);

private:
    void RenderLightShadowMap(ShadowedLight& record, ShadowRenderData& data, bool softAllowed, bool dual, bool clear);
    RenderTexture* CollectShadows(RenderTexture* shadowMap, const Light& light, const Matrix4x4f matrices[4], const ShadowRenderData& data,
                                  bool softAllowed, bool dual, bool clear);

    RenderLoop& m_Loop;
    dynamic_array<RenderLoopItem>& m_Items;
    ForwardPasses& m_Prepared;
    RenderBatchQueue m_Queue;
};

// Fills the record's shadowMap and shadowMatrix for one light. The map may end up null, and
// callers then draw the light without shadows. The render target and keywords are left changed,
// which PerformRendering puts right after the last map.
void ForwardShaderRenderLoop::RenderLightShadowMap(ShadowedLight& record, ShadowRenderData& data, bool softAllowed, bool dual, bool clear)
{
    GfxDevice& device = GetGfxDevice();
    const Light& light = *record.light->light;
    SetShadowKeywords(light.GetType(), light.GetShadows(), false, softAllowed);
    device.SetViewMatrix(m_Loop.GetWorldToCamera());
    Matrix4x4f matrices[4];
    record.shadowMap = RenderShadowMap(data, *record.light, record.receiverBounds, matrices);
    // Further cascades have matrices of their own; the record keeps the first, and CollectShadows
    // gets the full set.
    record.shadowMatrix = matrices[0];
    if (gGraphicsCaps.supportsScreenSpaceShadows && record.shadowMap && light.GetType() == kLightDirectional)
    {
        SetShadowKeywords(kLightDirectional, light.GetShadows(), false, softAllowed);
        // The light's own map is handed over and replaced by a screen texture, so the record still
        // holds one temporary texture at most. It becomes null when no screen buffer can be had.
        record.shadowMap = CollectShadows(record.shadowMap, light, matrices, data, softAllowed, dual, clear);
    }
    else
        SetNoShadowsKeywords();
}

// Sort entry for one object in the collector pass. The key holds depth in bits 0 to 13, the
// transform type in bits 14 and 15 and the mesh id from bit 16 up; the hash identifies the
// material's collector state.
struct CollectorKey
{
    uint32_t key;
    uint32_t hash;
    int object;
};

// Draws the objects in shadow range with their collector pass into a screen texture that samples
// the shadow map. It takes over shadowMap and releases it on both return paths; the texture
// returned belongs to the caller.
RenderTexture* ForwardShaderRenderLoop::CollectShadows(RenderTexture* shadowMap, const Light& light, const Matrix4x4f matrices[4],
                                                       const ShadowRenderData& data, bool softAllowed, bool dual, bool clear)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = m_Loop.GetCamera();
    const dynamic_array<int>& objects = m_Prepared.shadowRangeObjects;

    // Keys of the objects whose shader has a collector pass; on the stack when small.
    CollectorKey onStack[2000 / sizeof(CollectorKey)];
    // With 12-byte keys the stack array holds 166 entries. A longer list uses this allocation,
    // which is freed on the early return as well.
    std::unique_ptr<CollectorKey[]> onHeap;
    CollectorKey* keys = onStack;
    if (objects.size() > std::size(onStack))
    {
        onHeap.reset(new CollectorKey[objects.size()]);
        keys = onHeap.get();
    }
    int count = 0;
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    for (int index : objects)
    {
        const RenderLoopItem& item = m_Items[size_t(index)];
        const ForwardObjectData& object = m_Prepared.objects[size_t(index)];
        if (!item.shader || !item.shader->GetShadowCollectorPass(object.subShaderIndex))
            continue;
        BaseRenderer* renderer = item.node->renderer;
        const TransformInfo& info = renderer->GetTransformInfo();
        const Vector3f c = info.worldAABB.GetCenter();
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(c.x, c.y, c.z, 1.0f));
        // Centres with a negative depth clamp to 0, and the next line caps the far end at 16383 so
        // that depth cannot spill into the transform type bits.
        const float depth = std::max(clip.z / clip.w, 0.0f);
        const uint32_t q = std::min(uint32_t(depth * 16383.0f), 16383u);
        // Depth 0.5 gives 8191, transform type 1 adds 16384 and mesh id 3 adds 196608, so the key
        // is 221183.
        keys[count++] = {q | (uint32_t(info.transformType) & 3u) << 14 | renderer->GetMeshSmallID() << 16,
                         item.material->GetShadowCollectorHash(), index};
    }
    // The hash comes first so that objects sharing collector state are neighbours; within it mesh,
    // then transform type, then rising depth decide.
    std::sort(keys, keys + count, [](const CollectorKey& a, const CollectorKey& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
    });

    RenderTexture* target = camera.GetCurrentTarget();
    // The camera's depth buffer can be bound beside the screen texture when the target is a render
    // texture with depth and without multisampling. Without such a target, the screen texture
    // brings its own depth.
    bool reuseDepth = target && target->GetDepthFormat() != 0 && target->GetAntiAliasing() <= 1;
    if (reuseDepth && !target->IsCreated())
        reuseDepth = target->Create();
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    RenderTexture* screen = pool.GetTempBuffer(0, 0, reuseDepth ? 0 : 2, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (!screen)
    {
        // The map was handed over to this function, so it has to go back to the pool here too.
        pool.ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    if (reuseDepth)
    {
        RenderSurfaceHandle color = screen->GetColorSurfaceHandle();
        // Creating the texture makes its surface, so the handle read before is fetched again.
        if (!screen->IsCreated() && screen->Create())
            color = screen->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), screen, 0, -1, 0);
    }
    else
        RenderTexture::SetActive(screen, 0, -1, 0);
    const ColorRGBAf white(1, 1, 1, 0);
    // Borrowed depth may hold a scene drawn earlier. When the caller asked for no clear, that
    // depth must survive, so just the colour is cleared. With clear set it may go, since
    // PerformRendering clears the camera's target after the shadow maps.
    if (reuseDepth && !clear)
    {
        device.Clear(kGfxClearColor, white, 1.0f, 0);
        device.HintTargetReuse();
    }
    else
        device.Clear(kGfxClearAll, white, 1.0f, 0);

    // Without kRenderFlagSetRenderTarget the screen texture bound above remains the target.
    camera.SetupRender(0);
    SetupShadowMapForDraw(camera, light, shadowMap, matrices[0], dual);
    SetCascadeShadowParams(matrices, data.splitDistances, data.splitSpheres);
    light.SetupColorAndTexture(1.0f);
    device.SetViewMatrix(m_Loop.GetWorldToCamera());
    device.SetInverseScale(1.0f);
    m_Queue.Flush();

    const ShaderChannelBindings* channels = nullptr;
    uint32_t previousCustom = 0, previousKey = 0, previousHash = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderLoopItem& item = m_Items[size_t(keys[i].object)];
        const ForwardObjectData& object = m_Prepared.objects[size_t(keys[i].object)];
        BaseRenderer* renderer = item.node->renderer;
        const TransformInfo& info = renderer->GetTransformInfo();
        renderer->ApplyCustomProperties(*item.material, item.shader, object.subShaderIndex);
        const uint32_t custom = renderer->GetCustomPropertiesHash();
        // The first object has no predecessor to differ from, so its pass is set here; later
        // objects set it when their state changes.
        if (i == 0)
            channels = item.material->SetShadowCollectorPassWithShader(item.shader, object.subShaderIndex);
        // Objects whose custom properties differ from the previous one's, and all objects when the
        // camera's depth is borrowed, are drawn at once with their own matrix instead of going
        // through the queue.
        if ((i > 0 && custom != previousCustom) || reuseDepth)
        {
            m_Queue.Flush();
            channels = item.material->SetShadowCollectorPassWithShader(item.shader, object.subShaderIndex);
            if (channels)
            {
                SetupObjectMatrix(info.worldMatrix, info.transformType);
                renderer->Render(item.subsetIndex, *channels);
            }
        }
        else
        {
            // The shift drops the depth bits, so depth alone does not break a batch: mesh 3 with
            // transform type 1 gives 13 at whatever depth.
            if (i > 0 && ((keys[i].key >> 14) != (previousKey >> 14) || keys[i].hash != previousHash))
            {
                m_Queue.Flush();
                channels = item.material->SetShadowCollectorPassWithShader(item.shader, object.subShaderIndex);
            }
            if (channels)
                m_Queue.Add(renderer, item.subsetIndex, channels, info.worldMatrix, info.transformType);
        }
        previousCustom = custom;
        previousKey = keys[i].key;
        previousHash = keys[i].hash;
    }
    m_Queue.Flush();

    // The flush above issued the last draws that sample the map, so it is released here and not
    // earlier.
    pool.ReleaseTempBuffer(shadowMap);
    // The blur takes the screen texture and its result takes that texture's place, so the caller
    // has one texture to release.
    if (light.GetShadows() == kShadowSoft && softAllowed)
        screen = BlurScreenShadowMap(screen, camera.GetFar(), light.GetShadowSettings().m_Softness, light.GetShadowSettings().m_SoftnessFade);
    return screen;
}

// Shadow maps come first because they switch render targets; then the camera is bound and cleared,
// the passes are drawn, and the temporary textures are released. The loop must have cull results
// here, although PrepareForwardPasses accepts null.
void ForwardShaderRenderLoop::PerformRendering(RenderTexture* shadowTexture, bool disableDynamicBatching, bool srgbWrite, bool clear)
{
    Camera& camera = m_Loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    CullResults& results = *m_Loop.GetCullResults();
    RenderObjectWalk walk(m_Loop.GetQueueRangeStart(), m_Loop.SkipsQueueCallbacks());
    SetNoShadowsKeywords();
    // Local additive lights narrow the scissor, so the state on entry is kept and restored after
    // each of them and at the end.
    const bool scissorWasOn = device.IsScissorEnabled();
    int savedScissor[4];
    device.GetScissorRect(savedScissor);
    const bool softAllowed = SoftShadowsAllowed();
    std::unique_ptr<ShadowRenderData> shadowData;
    // One ShadowRenderData with its own copy of the cull data serves all lights of the run.
    // Without cull data none is made, and no map is rendered.
    if (results.shadowCullData && (m_Prepared.mainShadowLight || !m_Prepared.shadowedLights.empty()))
    {
        shadowData.reset(new ShadowRenderData());
        shadowData->cullData = *results.shadowCullData;
    }
    // Read from the prepared data rather than from the local main light, which is nulled on
    // failure: a failed shadow map may still have changed the target.
    const bool setupCamera = m_Prepared.mainShadowLight || !m_Prepared.shadowedLights.empty();
    LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dual = lightmaps && lightmaps->UseDualLightmapsInForward();

    // Shadow maps: the main light's first, then the others'.
    ShadowedLight mainShadow;
    // A local copy, set to null when no map results. The main light then draws without shadows for
    // the whole run.
    const ActiveLight* mainShadowLight = m_Prepared.mainShadowLight;
    if (mainShadowLight)
    {
        mainShadow.light = mainShadowLight;
        // A texture passed in by the caller is used as it is; no map is rendered for the main
        // light and the texture is not released at the end.
        if (!shadowTexture)
        {
            mainShadow.receiverBounds = m_Prepared.mainReceiverBounds;
            // The margin gives flat receivers some thickness: a ground plane at y = 0 becomes a
            // box from -0.01 to 0.01.
            Expand(mainShadow.receiverBounds, 0.01f);
            if (shadowData)
                RenderLightShadowMap(mainShadow, *shadowData, softAllowed, dual, clear);
            if (!mainShadow.shadowMap)
                mainShadowLight = nullptr;
        }
        else
            mainShadow.shadowMap = shadowTexture;
    }
    // Lights that cast shadows in additive passes. Those left without a map keep their record, and
    // the additive loop checks for the null.
    for (ShadowedLight& s : m_Prepared.shadowedLights)
    {
        Expand(s.receiverBounds, 0.01f);
        if (shadowData)
            RenderLightShadowMap(s, *shadowData, softAllowed, false, clear);
    }
    // Binds the camera's target again and drops shadow keywords left by the last map. Runs without
    // shadows never left the target, so they skip this.
    if (setupCamera)
    {
        camera.SetupRender(kRenderFlagSetRenderTarget);
        SetNoShadowsKeywords();
    }

    device.SetViewMatrix(m_Loop.GetWorldToCamera());
    device.SetSRGBWrite(srgbWrite);
    // The clear has to follow the shadow maps, because it acts on the target bound just above.
    if (clear)
        camera.Clear(false);
    else
        device.HintTargetReuse();

    RenderSettings* settings = GetRenderSettings();
    // Two snapshots that trade places: current is filled for each pass, and previous describes the
    // last pass that was set up.
    ForwardPassState states[2];
    ForwardPassState* current = &states[0];
    ForwardPassState* previous = &states[1];
    const ShaderChannelBindings* channels = nullptr;
    int currentQueue = m_Loop.GetQueueRangeStart();
    const bool anyShadows = mainShadowLight || !m_Prepared.shadowedLights.empty();
    for (const ForwardRenderPass& pass : m_Prepared.passes)
    {
        const RenderLoopItem& item = m_Items[size_t(pass.objectIndex)];
        const ForwardObjectData& data = m_Prepared.objects[size_t(pass.objectIndex)];
        const ForwardLightsBlock& lights = BlockAt(m_Prepared.lightBlocks, data.lightBlockOffset);
        const VisibleNode& node = *item.node;
        BaseRenderer* renderer = node.renderer;
        // Before the first item of a higher queue, pending batches are drawn and the walk catches
        // up to that queue, so that both kinds of drawing keep queue order.
        if (item.queue > currentQueue)
        {
            m_Queue.Flush();
            walk.InvokeUpTo(item.queue, false, results);
            currentQueue = item.queue;
        }
        // This reference stays with its struct after the pointers are swapped below, so s means
        // the present pass down to the end of the iteration.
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
        // True when some light has shadows, the renderer receives them and its bounds lie in
        // shadow range. It is part of the compared state because it decides which shadow setup the
        // pass gets.
        s.withinShadowRange = anyShadows && renderer->GetReceiveShadows() && results.shadowCullData &&
                              IsObjectWithinShadowRange(*results.shadowCullData, node.worldAABB);
        s.lightmapIndex = item.lightmapIndex;
        const bool staticBatched = renderer->GetStaticBatchIndex() != 0;
        // Static batches use the identity tiling, so their renderers compare equal on it whatever
        // tiling each reports.
        const Vector4f st = staticBatched ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();
        s.lightmapST[0] = st.x;
        s.lightmapST[1] = st.y;
        s.lightmapST[2] = st.z;
        s.lightmapST[3] = st.w;
        s.customPropertiesHash = renderer->GetCustomPropertiesHash();

        // Static batches are never split here. Other renderers are flushed one by one when the
        // object has several passes, or when the caller turned dynamic batching off.
        const bool mustFlush = staticBatched ? false : ((pass.data & kMultiPassBit) ? true : disableDynamicBatching);
        const bool castFlag = !staticBatched && mainShadowLight && renderer->GetCastShadows();
        // An additive pass counts as new even after an identical one, since it issues its own
        // draws. It also becomes the previous state, and its light mode makes a following base
        // pass set itself up again.
        const bool setUpAnew = s.lightMode == kLightModeForwardAdd || !s.Equals(*previous);
        if (!setUpAnew)
        {
            if (mustFlush || castFlag)
                m_Queue.Flush();
        }
        else
        {
            // Pending draws belong to the former pass and must go out before its shader and light
            // setup are replaced.
            m_Queue.Flush();
            std::swap(current, previous);
        }
        SetupAmbient(device, settings);
        SetLODFadeAndInverseScale(device, data.lodFade, data.invScale);
        renderer->ApplyCustomProperties(*item.material, item.shader, data.subShaderIndex);

        // Additive passes bypass the queue: light constants, scissor and shadow map change from
        // light to light, so the object is drawn once per light.
        if (s.lightMode == kLightModeForwardAdd)
        {
            // One draw per additive light, at once.
            const ActiveLight* const* list = lights.GetLights();
            for (int i = 0; i < lights.addLightCount; ++i)
            {
                const ActiveLight& active = *list[i];
                const Light& light = *active.light;
                // Just the last additive light is faded. With three lights and a blend of 0.4 the
                // factors are 1, 1 and 0.4, which lets a light at the limit of the list fade
                // instead of popping.
                const float fade = i == lights.addLightCount - 1 ? lights.lastAddLightBlend : 1.0f;
                SetupForwardAddLight(device, light, fade);
                // A directional light reaches the whole screen; other types draw only inside their
                // screen rectangle.
                const bool local = light.GetType() != kLightDirectional;
                if (local)
                    SetLightScissorRect(active.screenRect, m_Loop.GetRenderRect(), false, device);
                bool shadowed = false;
                // A light without a record, for instance one found too far away during
                // preparation, or with a failed map is drawn unshadowed.
                if (s.withinShadowRange && light.GetShadows() != kShadowNone)
                    if (ShadowedLight* record = FindShadowedLight(m_Prepared.shadowedLights, &active); record && record->shadowMap)
                    {
                        SetupShadowMapForDraw(camera, light, record->shadowMap, record->shadowMatrix, false);
                        SetShadowKeywords(light.GetType(), light.GetShadows(), light.GetType() == kLightDirectional, softAllowed);
                        shadowed = true;
                    }
                if (const ShaderChannelBindings* add = item.material->SetPassWithShader(s.pass, item.shader, data.subShaderIndex))
                {
                    SetupObjectMatrix(node.worldMatrix, node.transformType);
                    renderer->Render(item.subsetIndex, *add);
                }
                // Otherwise the next light, which may have no shadow, would select a shadowed
                // shader variant.
                if (shadowed)
                    SetNoShadowsKeywords();
                if (local)
                    SetOrDisableScissor(scissorWasOn, savedScissor, device);
            }
            continue;
        }
        if (setUpAnew)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            switch (s.lightMode)
            {
            case kLightModeForwardBase:
                device.SetWorldMatrix(identity);
                SetupForwardBaseLights(device, lights);
                SetupLightmaps(lightmaps, item.lightmapIndex, st, false);
                // The map belongs to one light. An object whose own main light is a different one
                // draws its base pass unshadowed.
                if (s.withinShadowRange && mainShadowLight && mainShadowLight == lights.mainLight)
                {
                    const Light& light = *mainShadowLight->light;
                    SetupShadowMapForDraw(camera, light, mainShadow.shadowMap, mainShadow.shadowMatrix, false);
                    SetShadowKeywords(light.GetType(), light.GetShadows(), true, softAllowed);
                }
                break;
            case kLightModeVertex:
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM:
                device.SetWorldMatrix(identity);
                SetupLightmaps(lightmaps, item.lightmapIndex, st, true);
                // Vertex lights follow the additive ones in the block, hence the offset.
                SetupVertexLights(device, lights.vertexLightCount, lights.GetLights() + lights.addLightCount);
                break;
            // Passes of the remaining modes get no lights and zeroed ambient harmonics, so values
            // from an earlier base or vertex pass do not show in them.
            default:
            {
                device.DisableLights(0);
                const float zeros[27] = {};
                SHToShaderConstants(device, zeros);
                SetupLightmaps(lightmaps, item.lightmapIndex, st, false);
                break;
            }
            }
            // The result is kept across iterations for passes with equal state. If it is null,
            // this draw and the equal ones after it are skipped.
            channels = item.material->SetPassWithShader(s.pass, item.shader, data.subShaderIndex);
        }
        if (channels)
            m_Queue.Add(renderer, item.subsetIndex, channels, node.worldMatrix, node.transformType);
        // Drops keywords the base case may have set, so that a following pass of another kind
        // starts without shadows.
        if (s.lightMode == kLightModeForwardBase)
            SetNoShadowsKeywords();
    }
    m_Queue.Flush();
    SetNoShadowsKeywords();
    SetOrDisableScissor(scissorWasOn, savedScissor, device);
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    // The texture may be the caller's, which must not go into the pool.
    if (mainShadow.shadowMap && mainShadow.shadowMap != shadowTexture)
        pool.ReleaseTempBuffer(mainShadow.shadowMap);
    // Records are cleared after release so that the prepared data keeps no pointer to a pooled
    // texture.
    for (ShadowedLight& s : m_Prepared.shadowedLights)
        if (s.shadowMap)
        {
            pool.ReleaseTempBuffer(s.shadowMap);
            s.shadowMap = nullptr;
        }
    // Covers the rest of the queue range, including the case where no pass was drawn at all.
    walk.InvokeUpTo(m_Loop.GetQueueRangeEnd(), true, results);
    device.SetSRGBWrite(false);
    device.SetViewMatrix(m_Loop.GetWorldToCamera());
}
} // namespace

// Finds a node's slice of the shared light index list. Offsets 0, 2, 2, 5 give node 0 two lights,
// node 1 none and node 2 three, starting at entry 2. The node must be an element of
// results->nodes, since its index comes from its address. Missing tables give null and a count of
// 0.
const int* GetObjectLightIndices(const CullResults* results, const VisibleNode& node, int& count)
{
    count = 0;
    if (!results || results->objectLightOffsets.empty())
        return nullptr;
    const size_t entry = size_t(&node - results->nodes.data());
    if (entry + 1 >= results->objectLightOffsets.size())
        return nullptr;
    const int first = results->objectLightOffsets[entry];
    count = results->objectLightOffsets[entry + 1] - first;
    return results->objectLightIndices.data() + first;
}

bool IsPassSuitableForward(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbm,
                           bool vertexLitFallback, bool hasAdditiveLights)
{
    // Every option the pass requires must be enabled: a pass with option bit 1 is rejected when
    // enabledOptions is 0.
    if ((passOptions & ~enabledOptions) != 0)
        return false;
    // The three vertex modes exclude each other, so an object gets the one that fits its lightmap
    // state and encoding, plus the passes marked always.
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
    // Without additive lights the pass would draw nothing, and counting it would needlessly mark
    // the object as multi-pass.
    case kLightModeForwardAdd: return hasAdditiveLights;
    default: return false;
    }
}

// The keyword is global and keeps its value until the next call, so this is called for each pass
// before its shader variant is set.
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

// Publishes one light's shadow map, matrix, fade and filter offsets as shader parameters. With a
// null map the global texture stays as it was and the offsets are computed for a size of 1.
void SetupShadowMapForDraw(const Camera& camera, const Light& light, RenderTexture* shadowMap, const Matrix4x4f& shadowMatrix,
                           bool zeroFade)
{
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    params.SetMatrixParam(kShaderMatWorldToShadow, shadowMatrix.GetPtr());
    static const int mapName = GlobalName("_ShadowMapTexture");
    if (shadowMap)
        Chromaton::GetGlobalProperties().SetTexture(mapName, shadowMap);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f& p = light.GetWorldPosition();
        // The fourth component is the inverse range: a range of 10 stores 0.1.
        params.SetVectorParam(kShaderVecLightPositionRange, p.x, p.y, p.z, 1.0f / light.GetRange());
    }
    float shadowData[4], fadeCenter[4];
    CalculateShadowFadeParams(camera, light.GetShadowSettings().m_Strength, shadowData, fadeCenter);
    // Has to come before the zeroing below: the lightmap fade keeps the real values while the
    // light's shadow data loses its fade terms.
    params.SetVectorParam(kShaderVecLightmapFade, shadowData);
    if (zeroFade)
        shadowData[2] = shadowData[3] = 0.0f;
    params.SetVectorParam(kShaderVecLightShadowData, shadowData);
    params.SetVectorParam(kShaderVecShadowFadeCenterAndType, fadeCenter);
    const float w = shadowMap ? float(shadowMap->GetPixelWidth()) : 1.0f, h = shadowMap ? float(shadowMap->GetPixelHeight()) : 1.0f;
    // Four offsets of half a texel towards the corners; for a map 1024 wide the horizontal step is
    // about 0.00049.
    params.SetVectorParam(kShaderVecShadowOffsets0, -0.5f / w, -0.5f / h, 0, 0);
    params.SetVectorParam(kShaderVecShadowOffsets0 + 1, 0.5f / w, -0.5f / h, 0, 0);
    params.SetVectorParam(kShaderVecShadowOffsets0 + 2, -0.5f / w, 0.5f / h, 0, 0);
    params.SetVectorParam(kShaderVecShadowOffsets0 + 3, 0.5f / w, 0.5f / h, 0, 0);
}

// Fills out from scratch for one item list. Null cull results are accepted and mean no lights and
// no shadows; items without a usable shader, material or subshader produce no passes.
void PrepareForwardPasses(const CullResults* results, const Matrix4x4f& worldToCamera, const dynamic_array<RenderLoopItem>& items,
                          bool opaque, ForwardPasses& out)
{
    const QualitySetting* quality = GetCurrentQualitySetting();
    const uint32_t enabledOptions = quality && quality->softVegetation ? 1u : 0u;
    const bool rgbm = gGraphicsCaps.maxTexImageUnits >= 3 && gGraphicsCaps.hasRGBMLightmaps;
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();
    // Without a quality setting no light is granted per-pixel treatment by this limit.
    const int pixelLightLimit = quality ? quality->pixelLightCount : 0;
    LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dual = lightmaps && lightmaps->GetLightmapsMode() == 1;
    const ShadowCullData* shadowCull = results ? results->shadowCullData.get() : nullptr;
    // Shadows are gathered for the opaque list alone, and just when device, quality level and
    // shadow distance all allow them.
    const bool shadows = opaque && shadowCull && DeviceSupportsShadows() && quality && quality->shadows != 0 &&
                         quality->shadowDistance > 0.0f;
    const bool localShadows = shadows;
    static const ActiveLights kNoLights;
    const ActiveLights& activeLights = results && results->activeLights ? *results->activeLights : kNoLights;

    const size_t count = items.size();
    out.objects.clear();
    // One entry per item, also for skipped ones, so that an item's index works for both arrays.
    out.objects.resize_initialized(count);
    out.lightBlocks.clear();
    // An estimate of one header and three light pointers per object. It saves reallocations; more
    // lights still fit, as the buffer grows.
    out.lightBlocks.reserve(count * (sizeof(ForwardLightsBlock) + 3 * sizeof(const ActiveLight*)));
    out.passes.clear();
    out.passes.reserve(count);
    out.mainReceiverBounds = MinMaxAABB();
    out.mainShadowLight = nullptr;
    out.shadowedLights.clear();
    out.shadowRangeObjects.clear();

    for (size_t i = 0; i < count; ++i)
    {
        const RenderLoopItem& item = items[i];
        ForwardObjectData& data = out.objects[i];
        Shader* shader = item.shader;
        const Chromaton::Shader* runtime = shader ? shader->GetShaderLabShader() : nullptr;
        if (!runtime || runtime->subShaders.empty() || !item.material)
            continue;
        // Lightmap indices of 254 and above count as not lightmapped.
        const bool lightmapped = item.lightmapIndex < 254;
        int subShader = item.subShaderIndex;
        bool vertexLitFallback = false;
        // The item's own choice wins, then the shader's entry 2. If neither exists, the object
        // falls back to a vertex-lit subshader, entry 1 when lightmapped and entry 0 otherwise. An
        // index still out of range drops the object.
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
        // A forward subshader without an additive pass could not draw additive lights, so the
        // light search is told not to hand out any.
        const bool noAdditive = !vertexLitFallback && !sub.hasForwardAdd;
        data.subShaderIndex = subShader;
        // Taken before the search appends the block, so the old buffer size is where the block
        // starts.
        data.lightBlockOffset = int(out.lightBlocks.size());

        // The object's lights: its entry in the culling results' per-object lists.
        int lightCount = 0;
        const int* lightIndices = GetObjectLightIndices(results, *item.node, lightCount);
        FindForwardLightsForObject(out.lightBlocks, lightIndices, lightCount, activeLights, *item.node, lightmapped, dual, vertexLitFallback,
                                   pixelLightLimit, noAdditive, ambient);
        const ForwardLightsBlock& block = BlockAt(out.lightBlocks, data.lightBlockOffset);

        BaseRenderer* renderer = item.node->renderer;
        if (shadows && IsObjectWithinShadowRange(*shadowCull, item.node->worldAABB))
        {
            // Recorded before the receive test, so objects that receive no shadows are also
            // offered to the collector pass.
            out.shadowRangeObjects.push_back(int(i));
            if (renderer->GetReceiveShadows())
            {
                if (block.mainLight && block.mainLight->light->GetShadows() != kShadowNone)
                {
                    // The first receiver in item order whose main light casts shadows decides the
                    // main shadow light. Receivers with another main light do not enlarge its
                    // bounds.
                    if (!out.mainShadowLight)
                        out.mainShadowLight = block.mainLight;
                    if (block.mainLight == out.mainShadowLight)
                        Grow(out.mainReceiverBounds, item.node->worldAABB);
                }
                // Additive shadows are gathered only for subshaders that declare support for them.
                if (localShadows && sub.forwardAddShadows)
                {
                    const ActiveLight* const* list = block.GetLights();
                    for (int a = 0; a < block.addLightCount; ++a)
                    {
                        const ActiveLight* active = list[a];
                        const Light& light = *active->light;
                        if (light.GetShadows() == kShadowNone)
                            continue;
                        // One record per light; further objects just enlarge the bounds its map
                        // has to cover.
                        if (ShadowedLight* found = FindShadowedLight(out.shadowedLights, active))
                        {
                            Grow(found->receiverBounds, item.node->worldAABB);
                            continue;
                        }
                        if (light.GetType() != kLightDirectional)
                        {
                            const Vector3f& p = light.GetWorldPosition();
                            // View-space z of the light. The camera looks along negative z, so -z
                            // is the distance ahead and -z minus the range is the nearest point
                            // the light reaches. With a shadow distance of 40, a light 60 ahead
                            // with range 10 starts at 50 and is left out; at 45 it starts at 35
                            // and is kept.
                            const float z = worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y + worldToCamera.Get(2, 2) * p.z +
                                            worldToCamera.Get(2, 3);
                            if (-z - light.GetRange() > shadowCull->shadowDistance)
                                continue;
                        }
                        ShadowedLight& added = out.shadowedLights.emplace_back();
                        added.light = active;
                        Grow(added.receiverBounds, item.node->worldAABB);
                    }
                }
            }
        }

        data.invScale = item.node->invScale;
        data.lodFade = item.node->lodFade;
        const bool hasAdditive = block.addLightCount != 0;
        int suitable = 0;
        // Counting stops at two because the loop below needs to know just whether there is more
        // than one pass.
        for (int p = 0; p < sub.GetPassCount() && suitable < 2; ++p)
        {
            const Chromaton::Pass* pass = sub.GetPass(p);
            // The pass's lightMode packs two values: required options in the low 16 bits and the
            // light mode above them.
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
            // Pass index in the low byte, light mode in the next: index 3 with mode 4 gives 0x0403
            // before the flags. Indices up to 255 fit.
            uint32_t bits = uint32_t(p & 0xff) | (uint32_t(mode & 0xff) << 8);
            if (first)
                bits |= kFirstPassBit;
            if (multi)
                bits |= kMultiPassBit;
            first = false;
            out.passes.push_back({int(i), bits});
        }
    }

    // Layer, order and queue come first. Transparent objects then go by distance ahead of any
    // grouping, because blending depends on it; opaque ones are grouped by state, and distance is
    // nearly the last criterion.
    auto compare = [&items, opaque](const ForwardRenderPass& a, const ForwardRenderPass& b) {
        const RenderLoopItem& x = items[size_t(a.objectIndex)];
        const RenderLoopItem& y = items[size_t(b.objectIndex)];
        if (const int first = CompareLayerOrderQueue(x, y))
            return first < 0;
        if (!opaque && x.distance != y.distance)
            return x.distance < y.distance; // farthest first
        // Among opaque objects of equal order, first passes precede all further passes, so
        // additive light is blended onto surfaces already drawn.
        const bool fa = (a.data & kFirstPassBit) != 0, fb = (b.data & kFirstPassBit) != 0;
        if (fa != fb)
            return fa;
        if (x.lightmapIndex != y.lightmapIndex)
            return x.lightmapIndex < y.lightmapIndex;
        if (x.staticBatchIndex != y.staticBatchIndex)
            return x.staticBatchIndex > y.staticBatchIndex;
        // Both batch indices are equal here, and the material index counts just for items outside
        // a static batch.
        if (x.staticBatchIndex == 0 && x.materialIndex != y.materialIndex)
            return x.materialIndex < y.materialIndex;
        const int sx = ItemInstanceID(x.shader), sy = ItemInstanceID(y.shader);
        if (sx != sy)
            return sx < sy;
        const int mx = ItemInstanceID(x.material), my = ItemInstanceID(y.material);
        if (mx != my)
            return mx < my;
        if (a.PassIndex() != b.PassIndex())
            return a.PassIndex() < b.PassIndex();
        if (opaque && x.distance != y.distance)
            return x.distance > y.distance; // nearest first
        // std::sort is not stable, so the item index settles ties and keeps the order
        // reproducible. Passes of one object were already told apart by pass index.
        return a.objectIndex < b.objectIndex;
    };
    std::sort(out.passes.begin(), out.passes.end(), compare);
}

// Prepares and draws one item list; the prepared data lives on the stack for the length of the
// call. With clear false, what the target already holds is drawn over.
void RenderForwardShaderLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, bool opaque, bool disableDynamicBatching,
                             RenderTexture* shadowTexture, bool linear, bool clear)
{
    ForwardPasses prepared;
    PrepareForwardPasses(loop.GetCullResults(), loop.GetWorldToCamera(), items, opaque, prepared);
    const RenderTexture* target = loop.GetCamera().GetCurrentTarget();
    // Conversion on write is wanted in linear rendering when drawing to the screen or to a texture
    // flagged as sRGB; other render textures receive linear values.
    const bool srgbWrite = linear && (!target || target->GetSRGBReadWrite());
    ForwardShaderRenderLoop run(loop, items, prepared);
    run.PerformRendering(shadowTexture, disableDynamicBatching, srgbWrite, clear);
}
