/*
 * Renders opaque objects with deferred lighting in three stages that share the camera target's
 * depth and stencil. The base pass draws normals and tags each pixel's stencil with facts about
 * its object; the lighting stage draws each light's volume into a light buffer, using those tags
 * to skip pixels; the final pass draws the objects again with that buffer bound. RenderPrePassLoop
 * sorts the items, prepares the layer table and runs the stages in this order, because each one
 * reads what the one before it produced. Items without a pre-pass subshader are handed back in the
 * forward list. A box around the shadow receivers grows in the base pass and later bounds the
 * shadow maps.
 */
#include "Runtime/Camera/PrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ReplacementRenderLoop.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ScreenSpaceShadows.h"
#include "Runtime/Camera/ShadowCascades.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Materials/GraphicsBlit.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

using Chromaton::kLightModePrePassBase;
using Chromaton::kLightModePrePassFinal;

// Gives the four lowest layers of the mask a stencil bit each, counting down from 3, and every
// other layer -1. For a mask with layers 5 and 8, bits[5] is 3, bits[8] is 2 and count is 2. A
// fifth layer gets no bit, so the lighting stencil test can't tell it apart.
void LayerStencilTable::Build(uint32_t layerMask)
{
    mask = layerMask;
    count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        bits[layer] = -1;
        if ((layerMask & (1u << layer)) && count < 4)
            bits[layer] = 3 - count++;
    }
}

// Collects the stencil bits of the layers that a light leaves out. If layer 5 owns bit 3 and the
// culling mask lacks layer 5, the result contains 8. Layers without a bit add nothing.
uint32_t LayerStencilTable::ExcludedBits(uint32_t cullingMask) const
{
    uint32_t out = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (!(cullingMask & (1u << layer)) && bits[layer] >= 0)
            out |= 1u << bits[layer];
    return out;
}

// Intersects the culling masks of the lights and inverts the result, which gives the layers that
// at least one light leaves out. Lights with an empty mask are passed over, since a single one
// would report all 32 layers and use up the four stencil bits. Without a light manager the result
// is 0.
uint32_t LayersExcludedByLights()
{
    uint32_t all = ~0u;
    if (LightManager* manager = GetLightManagerPtr())
    {
        LightManager::Lights& list = manager->GetAllLights();
        for (LightListNode* n = list.First(); n != list.End(); n = n->next)
            if (const uint32_t mask = n->light->GetCullingMask())
                all &= mask;
    }
    return ~all;
}

// Tells how many times a light is drawn and which value of the dynamic bit each pass asks for.
// With lightmapping 0 the caller doesn't compare that bit, so one pass reaches all objects. With 1
// and no dual lightmaps, one pass covers dynamic objects only. Other combinations draw dynamic
// objects first and the remaining ones second. passBits[1] is written only when the result is 2.
int PrePassLightingPasses(int lightmapping, bool dualLightmaps, uint32_t passBits[2])
{
    if (lightmapping == 0)
    {
        passBits[0] = 0;
        return 1;
    }
    if (lightmapping == 1 && !dualLightmaps)
    {
        passBits[0] = kPrePassStencilDynamic;
        return 1;
    }
    passBits[0] = kPrePassStencilDynamic;
    passBits[1] = 0;
    return 2;
}

namespace
{
int Prop(const char* name) { return Chromaton::GetPropertyID(name); }

// A material of a built-in shader, made when first needed and made again once the mapped
// shader changes (a shader unloaded with its scene leaves the old material without one).
class SharedMaterial
{
public:
    explicit SharedMaterial(const char* shaderName) : m_ShaderName(shaderName) {}
    Material* Get() { return GetBuiltinShaderMaterial(m_ShaderName, m_Material); }

private:
    const char* m_ShaderName;
    PPtr<Material> m_Material;
};

// A built-in mesh by name, looked up again whenever the reference no longer resolves.
class SharedMesh
{
public:
    explicit SharedMesh(const char* name) : m_Name(name) {}
    Mesh* Get()
    {
        if (Mesh* mesh = m_Mesh.Resolve())
            return mesh;
        BuiltinResourceManager& builtins = GetBuiltinResourceManager();
        // Before the built-in resources are ready the result is null. The empty reference makes
        // the next call look again, and callers skip their draw meanwhile.
        Mesh* mesh = builtins.IsReady() ? static_cast<Mesh*>(builtins.GetResource(Mesh::kClassID, m_Name)) : nullptr;
        m_Mesh = mesh;
        return mesh;
    }

private:
    const char* m_Name;
    PPtr<Mesh> m_Mesh;
};

// One set serves every camera. Materials and meshes are fetched on demand through Get, so
// constructing the set loads nothing.
struct PrePassResources
{
    SharedMaterial lighting{"Hidden/Internal-PrePassLighting"};
    SharedMaterial collect{"Hidden/Internal-PrePassCollectShadows"};
    SharedMaterial combine{"Hidden/Internal-CombineDepthNormals"};
    SharedMesh icosahedron{"icosahedron.fbx"};
    SharedMesh icosphere{"icosphere.fbx"};
    SharedMesh pyramid{"pyramid.fbx"};
};

PrePassResources& Resources()
{
    static PrePassResources resources;
    return resources;
}

// Front and back faces get the same operations, which the volume marking relies on because it
// draws both sides at once. The reference value isn't part of the state; callers pass it when they
// set the state.
DeviceStencilState* MakeStencil(GfxDevice& device, uint32_t readMask, uint32_t writeMask, int func, int pass, int fail, int zfail)
{
    GfxStencilState s;
    s.stencilEnable = 1;
    s.readMask = uint8_t(readMask);
    s.writeMask = uint8_t(writeMask);
    s.stencilFuncFront = s.stencilFuncBack = func;
    s.stencilPassOpFront = s.stencilPassOpBack = pass;
    s.stencilFailOpFront = s.stencilFailOpBack = fail;
    s.stencilZFailOpFront = s.stencilZFailOpBack = zfail;
    return device.CreateStencilState(s);
}

// Depth writes stay off because light volumes are tested against the scene's own depth, which
// later lights and the final pass still need.
void SetRasterAndDepth(GfxDevice& device, int cull, int depthFunc)
{
    GfxRasterState raster;
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

const ShaderChannelBindings* SetMaterialPass(Material& material, int pass)
{
    const Chromaton::Shader* runtime = material.GetShader() ? material.GetShader()->GetShaderLabShader() : nullptr;
    return material.SetPass(pass, runtime ? runtime->activeSubShader : 0);
}

// True for a box that nothing has grown. RenderLighting pads the box by 0.01 before this test,
// which leaves the infinite limits as they are.
bool NoReceivers(const MinMaxAABB& b) { return b.m_Min == Vector3f::infinityVec || b.m_Max == -Vector3f::infinityVec; }

void Grow(MinMaxAABB& box, const AABB& bounds)
{
    box.Encapsulate(bounds.GetMin());
    box.Encapsulate(bounds.GetMax());
}

// Prefers the subshader already chosen for the item and otherwise takes the shader's own pre-pass
// entry. The result -1 sends the item to the forward list. The base and final passes both ask
// here, so they agree on which items are theirs.
int PrePassSubShader(const RenderLoopItem& item)
{
    if (item.subShaderIndex != -1)
        return item.subShaderIndex;
    const Chromaton::Shader* runtime = item.shader ? item.shader->GetShaderLabShader() : nullptr;
    return runtime ? runtime->pathSubShaders[3] : -1;
}

// The type test has to come first: an intermediate renderer isn't a Renderer, and the cast would
// be invalid for it.
bool UsesLightProbes(const BaseRenderer& renderer)
{
    return renderer.GetRendererType() != kRendererIntermediate && static_cast<const Renderer&>(renderer).GetUseLightProbes();
}

// sRGB to linear for a colour channel (values above 1 follow the power curve).
float ToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    // A channel of 0.5 gives (0.555 / 1.055)^2.4, about 0.214. Both this curve and the plain power
    // below give 1 at 1, so brighter colours continue without a jump.
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// Consecutive statically batched objects in one state share the set pass; the first object of
// a run holds the state the others are compared with. The final pass also compares lightmaps
// and allows less LOD-fade difference than the base pass.
struct RunState
{
    int transformType = -1;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    uint32_t customHash = 0;
    float invScale = 0;
    float lodFade = 0;
    int lightmapIndex = -1;
    Vector4f lightmapST;
    bool valid = false;

    // Comparing with the first object rather than the previous one stops small differences from
    // adding up. With a tolerance of 0.0625, fades of 0.50 and 0.55 share a run, but 0.60 starts a
    // new one because it is 0.10 away from the first. Before the first Start, valid is false and
    // nothing continues.
    bool Continues(const RenderLoopItem& item, int sub, const Vector4f& st, bool compareLightmaps, float fadeTolerance) const
    {
        const VisibleNode& node = *item.node;
        const BaseRenderer& renderer = *node.renderer;
        return valid && renderer.GetStaticBatchIndex() != 0 && node.transformType == transformType && item.material == material &&
               item.shader == shader && sub == subShader && renderer.GetCustomPropertiesHash() == customHash &&
               std::fabs(node.invScale - invScale) <= 1e-6f && std::fabs(node.lodFade - lodFade) <= fadeTolerance &&
               (!compareLightmaps || (item.lightmapIndex == lightmapIndex && st == lightmapST));
    }
    void Start(const RenderLoopItem& item, int sub, const Vector4f& st)
    {
        const VisibleNode& node = *item.node;
        valid = true;
        transformType = node.transformType;
        material = item.material;
        shader = item.shader;
        subShader = sub;
        customHash = node.renderer->GetCustomPropertiesHash();
        invScale = node.invScale;
        lodFade = node.lodFade;
        lightmapIndex = item.lightmapIndex;
        lightmapST = st;
    }
};

// Holds references to the loop and the item list, which must outlive it. The base pass, lighting
// and final pass are called once each, in that order. Both geometry passes flush the batch queue
// before they change run, pass or stencil reference, and again before they return, so no draw is
// left for the next stage.
class PrePassRun
{
public:
    PrePassRun(RenderLoop& loop, dynamic_array<RenderLoopItem>& items) : m_Loop(loop), m_Items(items), m_Device(GetGfxDevice()) {}

    RenderTexture* RenderBasePass(RenderTexture* target, const LayerStencilTable& table, dynamic_array<RenderLoopItem>& forward,
                                  MinMaxAABB& receivers);
    void RenderLighting(const ActiveLights& lights, RenderTexture* target, RenderTexture* normals, RenderTexture*& lightBuffer,
                        const float fade[4], const LayerStencilTable& table, MinMaxAABB& receivers, RenderTexture*& screenShadows);
    void RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr, bool linear);

private:
    RenderTexture* RenderLight(ShadowRenderData& shadowData, int qualityShadows, int lightmapMode, RenderTexture*& lightBuffer,
                               RenderTexture* target, DeviceStencilState* disabledStencil, const MinMaxAABB& receivers,
                               const Matrix4x4f saved[3], const float fade[4], const LayerStencilTable& table, const ActiveLight& active,
                               bool isMain);
    void DrawLightVolume(const ActiveLight& active, const Vector3f& position, const Matrix4x4f& lightMatrix, bool asQuad);
    RenderTexture* CollectShadows(RenderTexture* shadowMap, const Light& light, int shadowType);

    RenderLoop& m_Loop;
    dynamic_array<RenderLoopItem>& m_Items;
    GfxDevice& m_Device;
    RenderBatchQueue m_Queue;
};

// Beyond the distance, the box's half size along the view axis is subtracted to find its nearest
// depth. At depth 105 with an extent of 8 along the view and a distance of 100, the near side lies
// at 97, so the object still counts as within.
bool WithinShadowDistance(const RenderLoopItem& item, const Matrix4x4f& worldToCamera, float shadowDistance)
{
    const float depth = item.distanceAlongView;
    if (depth <= shadowDistance)
        return true;
    const Vector3f e = item.node->worldAABB.GetExtent();
    const float along = std::fabs(worldToCamera.Get(2, 0)) * e.x + std::fabs(worldToCamera.Get(2, 1)) * e.y +
                        std::fabs(worldToCamera.Get(2, 2)) * e.z;
    return depth - along <= shadowDistance;
}

// Draws the normals and returns their buffer, or null when no temporary buffer is available. It
// also fills the stencil tags, moves items without a pre-pass subshader to forward and grows
// receivers.
RenderTexture* PrePassRun::RenderBasePass(RenderTexture* target, const LayerStencilTable& table, dynamic_array<RenderLoopItem>& forward,
                                          MinMaxAABB& receivers)
{
    Camera& camera = m_Loop.GetCamera();
    m_Device.SetNormalizationBackface(0, false);
    // The write mask 0xef spares bit 4, which the light volumes use for marking. Replacing on a
    // depth pass leaves each pixel with the tags of the last object that was visible there.
    DeviceStencilState* stencil = MakeStencil(m_Device, 0xff, 0xef, kFuncAlways, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep);

    RenderTexture* normals = GetTempRenderTexturePool().GetTempBuffer(0, 0, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (!normals)
        return nullptr;
    normals->SetFilterMode(kTexFilterNearest);
    if (!normals->IsCreated())
        normals->Create();
    // A camera that clears nothing builds on the depth already in the target, so only the normals
    // are cleared then.
    const bool keepDepth = camera.GetClearFlags() == kClearNothing;
    RenderSurfaceHandle color = normals->GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), normals, 0, -1, keepDepth ? 4 : 12);
    m_Loop.AddTempTexture(normals);
    m_Device.Clear(keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    m_Device.SetViewMatrix(m_Loop.GetWorldToCamera());

    LightProbes* probeSet = GetLightProbes();
    LightmapSettings* lightmaps = GetLightmapSettings();
    // In dual-lightmaps mode probes don't count here, so objects lit by probes are still tagged as
    // dynamic below. The final pass applies their probes in any mode.
    const bool probes = probeSet && probeSet->GetProbeCount() > 0 && !(lightmaps && lightmaps->GetLightmapsMode() == kDualLightmapsMode);
    const CullResults* results = m_Loop.GetCullResults();
    const float shadowDistance = results && results->shadowCullData ? results->shadowCullData->shadowDistance : 0.0f;

    // The base pass owns the stencil: passes keep their own stencil state out of it.
    Chromaton::SetPassStencilAllowed(false);
    forward.reserve(m_Items.size() / 16);
    RunState run;
    int runCounter = 0;
    int previousPass = -1;
    uint32_t previousRef = ~0u;
    const ShaderChannelBindings* channels = nullptr;
    for (const RenderLoopItem& item : m_Items)
    {
        const int subShader = PrePassSubShader(item);
        const VisibleNode& node = *item.node;
        BaseRenderer* renderer = node.renderer;
        const bool within = WithinShadowDistance(item, m_Loop.GetWorldToCamera(), shadowDistance);
        // An object left to the forward path may still receive shadows, so it widens the receiver
        // box before it is handed over.
        if (subShader == -1 || !item.material)
        {
            if (within && renderer->GetReceiveShadows())
                Grow(receivers, node.worldAABB);
            forward.push_back(item);
            continue;
        }
        // This pass binds no lightmaps, so a constant tiling is passed and the lightmap comparison
        // is off. Objects with different lightmaps can therefore share a run.
        const Vector4f noLightmap(1, 1, 0, 0);
        if (run.Continues(item, subShader, noLightmap, false, 0.0625f))
            ++runCounter;
        else
        {
            m_Queue.Flush();
            runCounter = 0;
            run.Start(item, subShader, noLightmap);
        }
        SetLODFadeAndInverseScale(m_Device, node.lodFade, node.invScale);
        renderer->ApplyCustomProperties(*item.material, item.shader, subShader);

        const Chromaton::SubShader& sub = item.shader->GetShaderLabShader()->GetSubShader(subShader);
        const bool lightmapped = item.lightmapIndex < 254;
        // The tags of one object: always the object bit, the dynamic bit when neither a lightmap
        // nor probes light it, another bit when it lies wholly past the shadow distance, and its
        // layer's bit if the table gave it one. The lighting stage compares exactly these bits.
        uint32_t ref = kPrePassStencilObject;
        if (!lightmapped && !(probes && UsesLightProbes(*renderer)))
            ref |= kPrePassStencilDynamic;
        if (!within)
            ref |= kPrePassStencilBeyondShadows;
        const int layer = renderer->GetLayer();
        if (layer >= 0 && layer < 32 && table.bits[layer] >= 0)
            ref |= 1u << table.bits[layer];
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            // The pass type is in the upper 16 bits of the light mode.
            if ((sub.GetPass(p)->lightMode >> 16) != kLightModePrePassBase)
                continue;
            // A new pass or tag value ends the batch. Resetting the counter also forces the state
            // below to be loaded again.
            if (p != previousPass || ref != previousRef)
            {
                m_Queue.Flush();
                runCounter = 0;
            }
            // The first two objects of a run load the stencil and the pass; from the third on, the
            // channels and state already in place are reused.
            if (runCounter <= 1)
            {
                m_Device.SetStencilState(stencil, int(ref));
                channels = item.material->SetPassWithShader(p, item.shader, subShader);
                previousPass = p;
                previousRef = ref;
            }
            // Each drawn object widens the box, whether or not it receives shadows, because the
            // lights shade all pixels of the normals buffer.
            Grow(receivers, node.worldAABB);
            if (channels)
                m_Queue.Add(renderer, item.subsetIndex, channels, node.worldMatrix, node.transformType);
        }
    }
    m_Queue.Flush();
    // No return lies between this call and the one that switched pass stencils off, so the switch
    // is always undone.
    Chromaton::SetPassStencilAllowed(true);
    return normals;
}

// Draws the same items a second time, now into the camera's target with lightmaps, probes, ambient
// colour and the accumulated light.
void PrePassRun::RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr, bool linear)
{
    Camera& camera = m_Loop.GetCamera();
    m_Device.SetNormalizationBackface(0, false);
    RenderTexture::SetActive(target);
    // Conversion on write applies to linear rendering without HDR, and with a target only if that
    // target is an sRGB one. It is turned off again at the end so that later draws aren't
    // converted.
    m_Device.SetSRGBWrite(!hdr && linear && (!target || target->GetSRGBReadWrite()));
    camera.Clear(true);

    static const int lightBufferName = Prop("_LightBuffer");
    // Without a buffer, a constant texture has to mean "no light": black in HDR and white
    // otherwise. These are the values the light buffer is cleared to.
    if (lightBuffer)
        lightBuffer->BindToGlobalProperty(lightBufferName);
    else
        Chromaton::GetGlobalProperties().SetTextureWithPlacement(lightBufferName, hdr ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture(), 1,
                                                                 1, 0, 0);
    static const int hdrKeyword = ShaderKeywords::GetKeywordIndex("HDR_LIGHT_PREPASS_ON");
    if (hdr)
        GetGlobalKeywordSet().Enable(hdrKeyword);
    else
        GetGlobalKeywordSet().Disable(hdrKeyword);

    LightProbes* probeSet = GetLightProbes();
    const bool probes = probeSet && probeSet->GetProbeCount() > 0;
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();
    LightmapSettings* lightmaps = GetLightmapSettings();

    RunState run;
    int runCounter = 0;
    int previousPass = -1;
    const ShaderChannelBindings* channels = nullptr;
    for (const RenderLoopItem& item : m_Items)
    {
        const int subShader = PrePassSubShader(item);
        if (subShader == -1 || !item.material)
            continue;
        const VisibleNode& node = *item.node;
        BaseRenderer* renderer = node.renderer;
        const bool staticBatched = renderer->GetStaticBatchIndex() != 0;
        // A statically batched object uses identity tiling, so within such a run only the lightmap
        // index can differ.
        const Vector4f st = staticBatched ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();
        if (run.Continues(item, subShader, st, true, 1e-6f))
            ++runCounter;
        else
        {
            m_Queue.Flush();
            runCounter = 0;
            run.Start(item, subShader, st);
        }
        SetLODFadeAndInverseScale(m_Device, node.lodFade, node.invScale);
        renderer->ApplyCustomProperties(*item.material, item.shader, subShader);

        const Chromaton::SubShader& sub = item.shader->GetShaderLabShader()->GetSubShader(subShader);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            if ((sub.GetPass(p)->lightMode >> 16) != kLightModePrePassFinal)
                continue;
            const bool changed = p != previousPass;
            if (changed)
            {
                m_Queue.Flush();
                runCounter = 0;
            }
            if (changed || runCounter <= 1)
            {
                // The lightmap keywords have to be set before SetPassWithShader, which loads the
                // pass for the keywords in force. As in the base pass, this block runs for the
                // first two objects of a run, and the rest share its lightmap and harmonics.
                SetupLightmaps(lightmaps, item.lightmapIndex, st, false);
                float sh[27] = {};
                // Without probes the coefficients stay zero and only the ambient added below
                // remains.
                if (probes && UsesLightProbes(*renderer))
                {
                    Renderer& r = static_cast<Renderer&>(*renderer);
                    // Starting from -1 makes the search begin at the cell this renderer remembers
                    // from its last lookup.
                    int cell = -1;
                    float weights[4], t;
                    probeSet->GetInterpolatedLightProbe(r.GetLightProbePosition(node.worldAABB.GetCenter()), &r, sh, cell, weights, t);
                }
                // The ambient joins the constant term (scaled by 2√π, its basis weight).
                sh[0] += ambient.r * 3.5449078f;
                sh[1] += ambient.g * 3.5449078f;
                sh[2] += ambient.b * 3.5449078f;
                // The constant term is divided by 2√π in there. An ambient channel of 0.2 is
                // stored as 0.709 and reaches the shader as 0.2 again.
                SHToShaderConstants(m_Device, sh);
                channels = item.material->SetPassWithShader(p, item.shader, subShader);
                previousPass = p;
            }
            if (channels)
                m_Queue.Add(renderer, item.subsetIndex, channels, node.worldMatrix, node.transformType);
        }
    }
    m_Queue.Flush();
    m_Device.SetSRGBWrite(false);
}

// Draws all lights into lightBuffer, which must be null on entry for the first light to create it.
// The main light's screen-space shadows, if there are any, come back through screenShadows. The
// matrices and the device mode flag are put back at the end, but the render target is not.
void PrePassRun::RenderLighting(const ActiveLights& lights, RenderTexture* target, RenderTexture* normals, RenderTexture*& lightBuffer,
                                const float fade[4], const LayerStencilTable& table, MinMaxAABB& receivers, RenderTexture*& screenShadows)
{
    screenShadows = nullptr;
    const QualitySetting* quality = GetCurrentQualitySetting();
    const int qualityShadows = quality ? quality->shadows : 0;
    LightmapSettings* lightmaps = GetLightmapSettings();
    const int lightmapMode = lightmaps ? lightmaps->GetLightmapsMode() : kDualLightmapsMode;
    // One copy of the shadow culling data serves all lights of this call.
    ShadowRenderData shadowData;
    const CullResults* results = m_Loop.GetCullResults();
    if (results && results->shadowCullData)
        shadowData.cullData = *results->shadowCullData;
    // The padding gives a flat receiver box, such as that of a ground plane, some thickness.
    receivers.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
    receivers.m_Max += Vector3f(0.01f, 0.01f, 0.01f);

    PrePassResources& resources = Resources();
    Material* lighting = resources.lighting.Get();
    resources.collect.Get();

    const int w = normals->GetPixelWidth(), h = normals->GetPixelHeight();
    Chromaton::PropertySheet& globals = Chromaton::GetGlobalProperties();
    static const int depthName = Prop("_CameraDepthTexture"), normalsName = Prop("_CameraNormalsTexture");
    // The target's depth is published as a texture while it also stays attached for the depth and
    // stencil tests of the light volumes.
    if (gGraphicsCaps.hasDepthStencilTexture)
        globals.SetNativeTexture(depthName, target->GetDepthTextureID(), w, h, 1.0f / float(w), 1.0f / float(h), 1, 1);
    normals->BindToGlobalProperty(normalsName);

    bool savedModeFlag = false;
    SaveAndSetDeviceModeFlag(savedModeFlag, false);
    m_Device.SetNormalizationBackface(0, false);
    GfxStencilState off;
    DeviceStencilState* disabledStencil = m_Device.CreateStencilState(off);
    // RenderLight needs the saved view and projection as well: shadow rendering replaces them in
    // the middle of a light.
    const Matrix4x4f saved[3] = {m_Device.GetWorldMatrix(), m_Device.GetViewMatrix(), m_Device.GetProjectionMatrix()};
    Matrix4x4f identity;
    identity.SetIdentity();
    m_Device.SetWorldMatrix(identity);

    // Without the lighting material no light is drawn, and the neutral buffer further down is
    // used.
    if (lighting)
    {
        for (size_t i = 0; i < lights.lights.size(); ++i)
        {
            const ActiveLight& active = lights.lights[i];
            // A light without a screen rectangle is skipped. The main light waits until after the
            // loop and is drawn without that test.
            if ((lights.hasMainLight && i == 0) || !active.hasScissorRect)
                continue;
            RenderLight(shadowData, qualityShadows, lightmapMode, lightBuffer, target, disabledStencil, receivers, saved, fade, table, active,
                        false);
        }
        if (lights.hasMainLight && !lights.lights.empty())
        {
            RenderTexture* shadows = RenderLight(shadowData, qualityShadows, lightmapMode, lightBuffer, target, disabledStencil, receivers,
                                                 saved, fade, table, lights.lights[0], true);
            // These shadows aren't released with the light. The loop takes them as a temporary
            // texture and the caller receives the pointer.
            if (shadows)
            {
                m_Loop.AddTempTexture(shadows);
                screenShadows = shadows;
            }
        }
    }

    SetNoShadowsKeywords();
    BuiltinShaderParamValues& params = m_Device.GetBuiltinParamValues();
    const bool dual = lightmapMode == kDualLightmapsMode;
    // The lights changed this vector for their own passes. The final pass gets the real fade only
    // in dual-lightmaps mode, and 1 in both components otherwise.
    params.SetVectorParam(kShaderVecLightmapFade, fade[0], fade[1], dual ? fade[2] : 1.0f, dual ? fade[3] : 1.0f);
    m_Device.SetStencilState(disabledStencil, 0);

    const bool hdr = m_Loop.GetCamera().GetUsingHDR();
    // No light made a buffer, so a small one is cleared to "no light". Its size doesn't matter
    // since all its pixels are equal. If this allocation fails too, the final pass falls back to a
    // built-in texture.
    if (!lightBuffer)
    {
        lightBuffer = GetTempRenderTexturePool().GetTempBuffer(16, 16, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        if (lightBuffer)
        {
            RenderTexture::SetActive(lightBuffer);
            const float v = hdr ? 0.0f : 1.0f;
            m_Device.Clear(kGfxClearColor, ColorRGBAf(v, v, v, v), 1.0f, 0);
            m_Device.HintSurfaceReuse(target->GetDepthSurfaceHandle());
        }
    }
    m_Device.SetWorldMatrix(saved[0]);
    m_Device.SetViewMatrix(saved[1]);
    m_Device.SetProjectionMatrix(saved[2]);
    m_Device.SetDeviceModeFlag(savedModeFlag);
}

// Turns a directional light's shadow map into a screen-sized shadow texture. It takes over
// shadowMap and releases it on every path. The caller owns the result; null means the light has to
// be drawn without shadows.
RenderTexture* PrePassRun::CollectShadows(RenderTexture* shadowMap, const Light& light, int shadowType)
{
    Camera& camera = m_Loop.GetCamera();
    Material* collect = Resources().collect.Get();
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    RenderTexture* screen = collect ? pool.GetTempBuffer(0, 0, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1) : nullptr;
    if (!screen)
    {
        pool.ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    SetShadowKeywords(kLightDirectional, shadowType, false, false);
    RenderTexture::SetActive(screen);
    m_Device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
    LoadFullScreenOrthoMatrix(m_Device, -1.0f, 100.0f, false);
    static const int mapName = Prop("_ShadowMapTexture");
    collect->SetTexture(Chromaton::FastPropertyName(mapName), shadowMap);
    SetMaterialPass(*collect, 0);
    m_Device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        // Each corner carries its camera-space point on the far plane as a normal, so
        // interpolation gives every pixel its own view ray.
        const Vector3f ray = camera.ViewportToCameraPoint(Vector3f(c[0], c[1], camera.GetFar()));
        m_Device.ImmediateTexCoord(0, c[0], c[1], 0);
        m_Device.ImmediateNormal(ray.x, ray.y, ray.z);
        m_Device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    m_Device.ImmediateEnd();
    // The map can go back to the pool only now, after the draw that reads it.
    pool.ReleaseTempBuffer(shadowMap);
    // From here on the lighting shader reads the collected texture instead of the shadow map,
    // which calls for different keywords than the collecting pass.
    SetShadowKeywords(kLightDirectional, shadowType, true, true);
    // The blur returns the texture to use from now on, so its result has to replace screen.
    if (shadowType == kShadowSoft && SoftShadowsAllowed())
        screen = BlurScreenShadowMap(screen, camera.GetFar(), light.GetShadowSettings().m_Softness, light.GetShadowSettings().m_SoftnessFade);
    return screen;
}

// Draws one light: buffer, constants, shadow map, an optional stencil marking pass and then one or
// two lighting passes. Rendering the shadow map changes target, matrices and stencil, so it comes
// before the volume draws and the light buffer is bound again after it. The result is the main
// light's shadow texture, and null for any other light.
RenderTexture* PrePassRun::RenderLight(ShadowRenderData& shadowData, int qualityShadows, int lightmapMode, RenderTexture*& lightBuffer,
                                       RenderTexture* target, DeviceStencilState* disabledStencil, const MinMaxAABB& receivers,
                                       const Matrix4x4f saved[3], const float fade[4], const LayerStencilTable& table,
                                       const ActiveLight& active, bool isMain)
{
    Camera& camera = m_Loop.GetCamera();
    Light& light = *active.light;
    Material& lighting = *Resources().lighting.Get();
    const int type = light.GetType();
    // An area light is always treated as mode 2. Any other light that isn't actually lightmapped
    // counts as 0, whatever its setting says.
    const int lm = type == kLightArea ? 2 : (light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0);

    Matrix4x4f lightToWorld;
    // A light without a Transform sits at the origin and points along +z. Scale is left out
    // because the volume is sized from the light's range.
    lightToWorld.SetIdentity();
    if (Transform* transform = light.QueryComponent<Transform>())
        transform->GetLocalToWorldMatrixNoScale(lightToWorld);
    const Vector3f position = lightToWorld.GetPosition();
    const Vector3f direction = NormalizeSafe(lightToWorld.GetAxisZ());

    const bool hdr = camera.GetUsingHDR();
    // The first light creates the buffer and later ones add to it. It shares the target's depth
    // surface, since the volumes are tested against the scene's depth and stencil tags. If
    // creation fails, the light is skipped and the next one tries again.
    if (!lightBuffer)
    {
        const int format = hdr ? m_Device.GetDefaultHDRRTFormat() : kRTFormatARGB32;
        lightBuffer = GetTempRenderTexturePool().GetTempBuffer(0, 0, 0, format, 0, kRTReadWriteLinear, 1);
        if (!lightBuffer)
            return nullptr;
        lightBuffer->SetFilterMode(kTexFilterNearest);
        if (!lightBuffer->IsCreated())
            lightBuffer->Create();
        RenderSurfaceHandle color = lightBuffer->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), lightBuffer, 0, -1, 4);
        const float v = hdr ? 0.0f : 1.0f;
        m_Device.Clear(kGfxClearColor, ColorRGBAf(v, v, v, v), 1.0f, 0);
    }

    light.SetLightKeyword();
    ColorRGBAf color = light.GetColor();
    // The colour is made linear before the intensity is applied: 0.5 becomes 0.214, and an
    // intensity of 1 then gives 0.428. Alpha is scaled but not converted.
    if (GetActiveColorSpace() == 1)
    {
        color.r = ToLinear(color.r);
        color.g = ToLinear(color.g);
        color.b = ToLinear(color.b);
    }
    const float scale = light.GetIntensity() * 2.0f;
    color = ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);

    BuiltinShaderParamValues& params = m_Device.GetBuiltinParamValues();
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    Texture* cookie = light.GetCookie().Resolve();
    if (type == kLightSpot)
    {
        // Read from right to left: into light space, halve and flip, project, then move by half.
        // After the divide, the cone's axis lands at 0.5 and its edges at 0 and 1, the range of
        // the cookie's coordinates.
        Matrix4x4f t, p, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0));
        p.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0f, light.GetRange());
        s.SetScale(Vector3f(-0.5f, -0.5f, 1));
        const Matrix4x4f m = t * p * s * worldToLight;
        params.SetMatrixParam(kShaderMatLightMatrix, m.GetPtr());
    }
    else if (type == kLightDirectional && cookie)
    {
        // With a cookie size of 10, a point 5 units beside the light's axis gives 5 / 10 + 0.5 =
        // 1, the cookie's edge. The zero z scale drops the depth along the light.
        Matrix4x4f m;
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0));
        const float inv = 1.0f / light.GetCookieSize();
        m.Scale(Vector3f(inv, inv, 0));
        const Matrix4x4f out = m * worldToLight;
        params.SetMatrixParam(kShaderMatLightMatrix, out.GetPtr());
    }
    else if (type == kLightPoint && cookie)
        params.SetMatrixParam(kShaderMatLightMatrix, worldToLight.GetPtr());

    static const int texture0 = Prop("_LightTexture0"), asQuadName = Prop("_LightAsQuad"), posName = Prop("_LightPos"),
                     dirName = Prop("_LightDir"), colorName = Prop("_LightColor"), attenName = Prop("_LightTextureB0"),
                     shadowMapName = Prop("_ShadowMapTexture");
    // A spot light without its own cookie uses the one from the render settings; other light types
    // without a cookie leave the texture as it is.
    if (cookie)
        lighting.SetTexture(Chromaton::FastPropertyName(texture0), cookie);
    else if (type == kLightSpot)
    {
        static Texture2D* spotCookie = nullptr;
        if (!spotCookie)
            if (RenderSettings* settings = GetRenderSettings())
                spotCookie = settings->GetSpotCookie();
        if (spotCookie)
            lighting.SetTexture(Chromaton::FastPropertyName(texture0), spotCookie);
    }
    // A volume that crosses both the near and the far plane has neither side fully drawn, so its
    // screen rectangle is drawn instead.
    const bool asQuad = type == kLightDirectional || (active.intersectsNear && active.intersectsFar);
    Chromaton::PropertySheet& globals = Chromaton::GetGlobalProperties();
    globals.SetFloat(asQuadName, asQuad ? 1.0f : 0.0f);
    // The fourth component is the inverse squared range, 0.01 for a range of 10, so a shader can
    // get the relative squared distance with one multiplication.
    globals.SetVector(posName, position.x, position.y, position.z, 1.0f / (light.GetRange() * light.GetRange()));
    globals.SetVector(dirName, direction.x, direction.y, direction.z, 0.0f);
    globals.SetVector(colorName, color.r, color.g, color.b, color.a);
    globals.SetTexture(attenName, GetBuiltinAttenuationTexture());

    // Shadows: a shadow map, collected into screen space for a directional light.
    RenderTexture* shadowTexture = nullptr;
    const float strength = light.GetShadowSettings().m_Strength;
    // Shadows need a light whose shadows are visible, something to receive them and a quality
    // level that allows them. Quality level 1 turns soft shadows into hard ones.
    if (active.shadowsVisible && !NoReceivers(receivers) && qualityShadows != 0)
    {
        int t = light.GetShadows();
        if (qualityShadows == 1 && t != kShadowNone)
            t = kShadowHard;
        SetShadowKeywords(type, t, false, true);
        m_Device.SetViewMatrix(m_Loop.GetWorldToCamera());
        // The previous light's stencil test would otherwise reject parts of the shadow casters.
        m_Device.SetStencilState(disabledStencil, 0);
        m_Device.HintTargetReuse();
        Matrix4x4f matrices[4];
        RenderTexture* map = RenderShadowMap(shadowData, active, receivers, matrices);
        if (!map)
            SetNoShadowsKeywords();
        else
        {
            // The darkest value a shadow may reach: a strength of 0.8 leaves 0.2 of the light.
            params.SetVectorParam(kShaderVecLightShadowData, 1.0f - strength, 0, 0, 0);
            shadowTexture = map;
            if (type == kLightSpot)
                params.SetMatrixParam(kShaderMatWorldToShadow, matrices[0].GetPtr());
            else if (type == kLightDirectional)
            {
                params.SetMatrixParam(kShaderMatWorldToShadow, matrices[0].GetPtr());
                SetCascadeShadowParams(matrices, shadowData.splitDistances, shadowData.splitSpheres);
                // The map now belongs to CollectShadows and must not be used again here. A null
                // result leads to the case without shadows below.
                shadowTexture = CollectShadows(map, light, t);
            }
            if (shadowTexture)
            {
                const float sw = float(shadowTexture->GetPixelWidth()), shh = float(shadowTexture->GetPixelHeight());
                // Four sample offsets of half a texel towards each corner; for a map 1024 pixels
                // wide that is 0.5 / 1024, about 0.0005.
                params.SetVectorParam(kShaderVecShadowOffsets0, -0.5f / sw, -0.5f / shh, 0, 0);
                params.SetVectorParam(kShaderVecShadowOffsets0 + 1, 0.5f / sw, -0.5f / shh, 0, 0);
                params.SetVectorParam(kShaderVecShadowOffsets0 + 2, -0.5f / sw, 0.5f / shh, 0, 0);
                params.SetVectorParam(kShaderVecShadowOffsets0 + 3, 0.5f / sw, 0.5f / shh, 0, 0);
                lighting.SetTexture(Chromaton::FastPropertyName(shadowMapName), shadowTexture);
            }
            else
                SetNoShadowsKeywords();
            // Shadow rendering switched the render target, so the light buffer and the scene's
            // depth are bound again.
            RenderSurfaceHandle color0 = lightBuffer->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color0, target->GetDepthSurfaceHandle(), lightBuffer, 0, -1, 0);
        }
        // The view and projection belong to the shadow pass at this point. The volumes need the
        // camera's, and the clip planes are derived again from them.
        m_Device.SetViewMatrix(saved[1]);
        m_Device.SetProjectionMatrix(saved[2]);
        SetCameraWorldClipPlanes(m_Device);
        m_Device.SetNormalizationBackface(0, false);
    }
    else
        SetNoShadowsKeywords();

    uint32_t passBits[2];
    const int passCount = PrePassLightingPasses(lm, lightmapMode == kDualLightmapsMode, passBits);
    // A light that reaches all layers excludes nothing, so its stencil test needs no layer bits.
    const uint32_t excluded = light.GetCullingMask() != ~0u ? table.ExcludedBits(light.GetCullingMask()) : 0u;
    const bool local = type == kLightSpot || type == kLightPoint;

    // Inside a light's volume: front faces in front of the scene and back faces behind it
    // invert bit 4, so it ends set where the scene lies within the volume.
    const bool marked = lm == 0 && !active.intersectsNear && !active.intersectsFar && local;
    // Only faces that fail the depth test invert the bit. A volume wholly behind the scene inverts
    // it twice and one wholly in front not at all, so both leave it clear; where the scene lies
    // inside, only the back face fails and the bit ends up set. Colour writes are off meanwhile.
    if (marked)
    {
        if (Material* base = Material::GetDefaultMaterial())
            SetMaterialPass(*base, 0);
        GfxBlendState blend;
        blend.renderTargetWriteMask = 0;
        m_Device.SetBlendState(m_Device.CreateBlendState(blend), 0);
        SetRasterAndDepth(m_Device, kCullOff, kFuncLEqual);
        m_Device.SetStencilState(MakeStencil(m_Device, 0xff, kPrePassStencilVolume, excluded ? kFuncNotEqual : kFuncAlways, kStencilOpKeep,
                                             kStencilOpKeep, kStencilOpInvert),
                                 int(excluded | 0xc0));
        DrawLightVolume(active, position, lightToWorld, asQuad);
        GfxBlendState on;
        // A default blend state brings the colour writes back before the light itself is drawn.
        m_Device.SetBlendState(m_Device.CreateBlendState(on), 0);
    }

    for (int k = 0; k < passCount; ++k)
    {
        // The lightmap fade applies only to the second pass of a lightmapped light, the one over
        // objects that aren't dynamic. All other passes get zeros.
        const bool plain = k == 0 || lm == 0;
        params.SetVectorParam(kShaderVecLightmapFade, fade[0], fade[1], plain ? 0.0f : fade[2], plain ? 0.0f : fade[3]);
        params.SetVectorParam(kShaderVecLightShadowData, 1.0f - strength, fade[1], plain ? fade[2] : 0.0f, plain ? fade[3] : 0.0f);
        // The bias holds the light texture at its sharpest mips. Projected coordinates jump where
        // neighbouring pixels differ in depth, and a small mip would show there as an outline.
        if (Chromaton::PropertySheet* sheet = lighting.GetPropertySheet())
            if (Chromaton::TexEnv* env = sheet->FindTexEnv(texture0))
                env->SetMipBias(-8.0f);
        SetMaterialPass(lighting, lighting.GetPassCount() >= 2 && hdr ? 1 : 0);

        // All bits in the read mask must equal the reference. The object bit has to be set, while
        // excluded layer bits are never in the reference: a pixel tagged with 8 for layer 5 fails
        // when the light leaves that layer out. The second pass also requires the beyond-shadows
        // bit to be clear.
        uint32_t readMask = kPrePassStencilObject | excluded;
        if (lm != 0)
            readMask |= kPrePassStencilDynamic;
        if (k == 1 && lm != 0)
            readMask |= kPrePassStencilBeyondShadows;
        if (marked)
            readMask |= kPrePassStencilVolume;
        // Zero on every outcome, limited by the write mask to the volume bit, wipes the mark while
        // the light is drawn. The next light then starts with the bit clear. Marking happens only
        // with lightmapping 0, which has a single pass, so no second pass misses it.
        const int op = marked ? kStencilOpZero : kStencilOpKeep;
        m_Device.SetStencilState(MakeStencil(m_Device, readMask, marked ? uint32_t(kPrePassStencilVolume) : 0xffu, kFuncEqual, op, op, op),
                                 int(passBits[k] + kPrePassStencilObject + (marked ? uint32_t(kPrePassStencilVolume) : 0u)));
        // With the camera inside the volume its front faces are cut off by the near plane. The
        // back faces are drawn instead, and they shade pixels whose scene depth is in front of
        // them.
        if (active.intersectsNear && !active.intersectsFar && local)
            SetRasterAndDepth(m_Device, kCullFront, kFuncGreater);
        else
            SetRasterAndDepth(m_Device, kCullBack, kFuncLEqual);
        DrawLightVolume(active, position, lightToWorld, asQuad);
    }

    // The texture is released only after the passes that sample it. The main light's is kept for
    // the caller.
    if (shadowTexture && !isMain)
    {
        GetTempRenderTexturePool().ReleaseTempBuffer(shadowTexture);
        return nullptr;
    }
    return isMain ? shadowTexture : nullptr;
}

// Draws the geometry that covers a light on screen with whatever pass and stencil state is set, so
// marking and lighting hit the same pixels. The shape is a quad over the screen rectangle, a
// pyramid for spot lights or a sphere for the others. If a mesh isn't available, nothing is drawn.
void PrePassRun::DrawLightVolume(const ActiveLight& active, const Vector3f& position, const Matrix4x4f& lightMatrix, bool asQuad)
{
    Camera& camera = m_Loop.GetCamera();
    const Light& light = *active.light;
    const int type = light.GetType();
    if (asQuad || type == kLightDirectional)
    {
        const float far = camera.GetFar() * 1.001f;
        const Rectf& r = active.screenRect;
        const float corners[4][2] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        Vector3f rays[4];
        // The corners' camera-space points go out as normals, so each pixel gets an interpolated
        // view ray as in CollectShadows.
        for (int i = 0; i < 4; ++i)
            rays[i] = camera.ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], far));
        DeviceMVPMatricesState savedMatrices(m_Device);
        LoadFullScreenOrthoMatrix(m_Device, 0.0f, far, true);
        m_Device.ImmediateBegin(kPrimitiveQuads);
        for (int i = 0; i < 4; ++i)
        {
            m_Device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
            m_Device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
        }
        m_Device.ImmediateEnd();
        return;
    }
    ShaderChannelBindings positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    positionOnly.RecalculateIsDirect();
    PrePassResources& resources = Resources();
    if (type == kLightSpot)
    {
        Mesh* pyramid = resources.pyramid.Get();
        if (!pyramid)
            return;
        Matrix4x4f m = lightMatrix;
        // Range divided by the cotangent of the half angle is the half width at the far end: a
        // half angle of 30 degrees and a range of 10 give 10 / 1.732, about 5.77. The x and y
        // columns are scaled by it and the z column by the range.
        const float side = light.GetRange() / light.GetCotanHalfSpotAngle();
        for (int row = 0; row < 3; ++row)
        {
            m.Get(row, 0) *= side;
            m.Get(row, 1) *= side;
            m.Get(row, 2) *= light.GetRange();
        }
        DrawMeshImmediate(positionOnly, *pyramid, m, -1);
        return;
    }
    // A light that covers more than a quarter of the screen's height gets the finer sphere, whose
    // tighter fit saves shading there; smaller ones use the cheaper mesh.
    Mesh* mesh = active.screenRect.height > 0.25f ? resources.icosphere.Get() : resources.icosahedron.Get();
    if (!mesh)
        return;
    Matrix4x4f m;
    m.SetTranslate(position);
    m.Scale(Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
    DrawMeshImmediate(positionOnly, *mesh, m, -1);
}

// Groups items so that RunState finds long runs: after layer, order and queue come lightmap,
// static batch and material. Batch indices sort downwards, which places unbatched items, index 0,
// last.
bool PrePassItemLess(const RenderLoopItem& x, const RenderLoopItem& y)
{
    if (const int first = CompareLayerOrderQueue(x, y))
        return first < 0;
    if (x.lightmapIndex != y.lightmapIndex)
        return x.lightmapIndex < y.lightmapIndex;
    if (x.staticBatchIndex != y.staticBatchIndex)
        return x.staticBatchIndex > y.staticBatchIndex;
    // Instance IDs rather than addresses are compared, so the order doesn't depend on where the
    // materials lie in memory.
    if (x.material != y.material)
        return ItemInstanceID(x.material) < ItemInstanceID(y.material);
    return x.distance > y.distance; // nearest first
}
} // namespace

void RenderPrePassLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, dynamic_array<RenderLoopItem>& forward, PrePassOutputs& out,
                       bool linear)
{
    // Clearing the outputs first means that each early return leaves null textures behind.
    out = PrePassOutputs();
    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = camera.GetCurrentTarget();
    // The buffers share the target's depth and stencil: without a target texture there is
    // none to share, and the forward loop draws every item.
    if (target && !target->IsCreated())
        target->Create();
    if (!target || !target->GetDepthSurfaceHandle())
    {
        for (const RenderLoopItem& item : items)
            forward.push_back(item);
        return;
    }
    // A stable sort keeps equal items in their incoming order, so they don't swap from one frame
    // to the next.
    std::stable_sort(items.begin(), items.end(), PrePassItemLess);

    float fade[4], fadeCenter[4];
    CalculateShadowFadeParams(camera, 1.0f, fade, fadeCenter);
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    params.SetVectorParam(kShaderVecLightmapFade, fade);
    params.SetVectorParam(kShaderVecShadowFadeCenterAndType, fadeCenter);
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();
    static const int ambientName = Chromaton::GetPropertyID("quarn_Ambient");
    Chromaton::GetGlobalProperties().SetVector(ambientName, ambient.r, ambient.g, ambient.b, ambient.a);

    LayerStencilTable table;
    // Built once before the base pass, because the bits written there must be the ones the lights
    // later test.
    table.Build(LayersExcludedByLights());
    MinMaxAABB receivers;

    PrePassRun run(loop, items);
    RenderTexture* normals = run.RenderBasePass(target, table, forward, receivers);
    out.normals = normals;
    if (!normals)
        return;

    // The empty set is static because lights refers to it. Lighting still runs with it and
    // produces the neutral light buffer.
    static const ActiveLights kNoLights;
    const CullResults* results = loop.GetCullResults();
    const ActiveLights& lights = results && results->activeLights ? *results->activeLights : kNoLights;

    // Forward objects join the depth the lights read: all of them when the camera wants a depth
    // texture, else those that receive the main directional light's shadows.
    ScriptMapper* mapper = GetScriptMapperPointer();
    Shader* depthShader = mapper ? mapper->FindShader("Hidden/Camera-DepthTexture") : nullptr;
    const bool wantsDepth = (camera.GetDepthTextureMode() & 1) != 0;
    const bool mainShadows = lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light->GetType() == kLightDirectional &&
                             lights.lights[0].light->GetShadows() != kShadowNone;
    // This has to happen between the base pass and the lighting, while the normals and depth can
    // still be extended. The main light is the first in the list when there is one.
    if (gGraphicsCaps.hasDepthStencilTexture && !forward.empty() && depthShader && (mainShadows || wantsDepth))
    {
        // Inside this block the name hides the receiver box of the outer scope, which
        // RenderLighting gets later.
        dynamic_array<RenderLoopItem> receivers(kMemTempAlloc);
        if (!wantsDepth)
            for (const RenderLoopItem& item : forward)
            {
                const Chromaton::Shader* runtime = item.shader ? item.shader->GetShaderLabShader() : nullptr;
                if (item.node->renderer->GetReceiveShadows() && runtime && runtime->pathSubShaders[2] != -1)
                    receivers.push_back(item);
            }
        const dynamic_array<RenderLoopItem>& list = wantsDepth ? forward : receivers;
        if (!list.empty())
        {
            RenderSurfaceHandle color = normals->GetColorSurfaceHandle();
            // The normals and depth are bound again without a clear, so the forward objects are
            // added to what the base pass drew.
            RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurfaceHandle(), normals, 0, -1, 0);
            RenderSceneShaderReplacement(list, depthShader, "RenderType");
        }
    }

    // Stays null until a light, or the neutral case in RenderLighting, creates a buffer. It may
    // still be null afterwards if allocation failed.
    RenderTexture* lightBuffer = nullptr;
    run.RenderLighting(lights, target, normals, lightBuffer, fade, table, receivers, out.screenShadows);
    run.RenderFinalPass(target, lightBuffer, camera.GetUsingHDR(), linear);
    if (lightBuffer)
    {
        device.SetSurfaceFlags(lightBuffer->GetColorSurfaceHandle(), 0, uint32_t(-4));
        device.SetSurfaceFlags(lightBuffer->GetDepthSurfaceHandle(), 0, uint32_t(-4));
        // The buffer goes to the loop as a temporary texture only after the final pass has read
        // it.
        loop.AddTempTexture(lightBuffer);
    }

    // Bit 2 of the depth texture mode asks for a combined depth and normals texture. If the
    // material or the buffer can't be had, out.depthNormals stays null.
    if (camera.GetDepthTextureMode() & 2)
    {
        if (Material* material = Resources().combine.Get())
        {
            RenderTexture* depthNormals = GetTempRenderTexturePool().GetTempBuffer(0, 0, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
            if (depthNormals)
            {
                RenderTexture::SetActive(depthNormals);
                device.Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
                BlitWithMaterial(nullptr, depthNormals, *material, 0, false);
                loop.AddTempTexture(depthNormals);
                static const int name = Chromaton::GetPropertyID("_CameraDepthNormalsTexture");
                depthNormals->BindToGlobalProperty(name);
                out.depthNormals = depthNormals;
                // The blit left its own buffer active, so later drawing needs the camera's target
                // set again.
                RenderTexture::SetActive(target);
            }
        }
    }
    device.SetViewMatrix(loop.GetWorldToCamera());
    device.SetNormalizationBackface(0, false);
}

