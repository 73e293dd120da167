/*
 * Turns a camera's culling results into draw items and draws them in two phases, opaque then
 * transparent. RunRenderLoop controls the order: PrepareCameraData stores the view data,
 * BuildItems reads it to fill both lists, and the loop chosen by the path draws each list, with
 * the skybox and the opaque-phase image filters in between. The items point into the culling
 * results, so those must outlive the run. Temporary textures handed to the loop stay with it until
 * ReleaseTempTextures or the destructor returns them to the pool.
 */
#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/ForwardVertexRenderLoop.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ReplacementRenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstring>
#include <new>

RenderLoop::RenderLoop(Camera& camera) : m_Camera(camera) { m_WorldToCamera.SetIdentity(); }

RenderLoop::~RenderLoop() { ReleaseTempTextures(); }

// Returns null when the allocation fails, since the nothrow form of new is used.
RenderLoop* CreateRenderLoop(Camera& camera) { return new (std::nothrow) RenderLoop(camera); }

void DeleteRenderLoop(RenderLoop* loop) { delete loop; }

void RenderLoop::PrepareCameraData(bool skipQueueCallbacks, bool hasReplacementShader)
{
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    m_RenderRect = RoundRectToPixels(m_Camera.GetRenderRectangle());
    const int mode = m_Camera.GetTransparencySortMode();
    // Mode 2 forces view-depth sorting and mode 0 uses it for orthographic cameras; mode 1, for
    // example, sorts by distance even when the camera is orthographic.
    m_SortByViewDepth = mode == 2 || (mode == 0 && m_Camera.GetOrthographic());
    m_SkipQueueCallbacks = skipQueueCallbacks;
    m_HasReplacementShader = hasReplacementShader;
    m_Opaque.clear();
    m_Transparent.clear();
    // Forgets the list without releasing it: ReleaseTempTextures has to run before the next
    // render, or the pool does not get those textures back.
    m_TempTextureCount = 0;
}

namespace
{
// All exponent bits set: an infinite or undefined float (a zero-scaled object).
bool IsFiniteScale(float v)
{
    // The bits are tested directly: 1.0f is 0x3f800000 and passes, while infinity is 0x7f800000
    // and fails, as does a NaN, whose exponent bits are all set too.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return (bits & 0x7f800000u) != 0x7f800000u;
}
} // namespace

void RenderLoop::BuildItems(CullResults& results)
{
    Shader* replacement = results.shaderReplace;
    const Chromaton::Shader* replacementRuntime = replacement ? replacement->GetShaderLabShader() : nullptr;
    for (VisibleNode& node : results.nodes)
    {
        if (!IsFiniteScale(node.invScale))
            continue;
        const Vector3f& c = node.worldAABB.GetCenter();
        const float z = m_WorldToCamera.Get(2, 0) * c.x + m_WorldToCamera.Get(2, 1) * c.y + m_WorldToCamera.Get(2, 2) * c.z +
                        m_WorldToCamera.Get(2, 3);
        const Vector3f d = c - m_CameraPosition;
        // Both keys grow as an object gets nearer. By distance, an object 3 units away gets -9 and
        // one 2 units away gets -4. The sorting fudge is subtracted later, so a fudge of 6 turns
        // -4 into -10 and places the nearer object as if it were behind the other.
        const float baseDistance = m_SortByViewDepth ? z : -Dot(d, d);
        BaseRenderer* renderer = node.renderer;
        const float fudge = renderer->GetSortingFudge();
        const int materialCount = renderer->GetMaterialCount();
        const int staticBatch = renderer->GetStaticBatchIndex();
        for (int i = 0; i < materialCount; ++i)
        {
            Material* material = renderer->GetMaterial(i).Resolve();
            if (!material)
                material = Material::GetDefaultMaterial();
            Shader* shader = material->GetShader();
            int subShader = -1;
            int queue;
            if (replacementRuntime)
            {
                // Without a tag the replacement's first subshader is used. With one, the object's
                // own shader supplies a tag value and the replacement must have a subshader with
                // the same value; an item with no match, or whose material has no shader, is left
                // out.
                subShader = 0;
                if (results.replacementTagSet)
                {
                    const Chromaton::Shader* own = shader ? shader->GetShaderLabShader() : nullptr;
                    const int value = own ? own->GetTag(results.replacementTagID, true) : -1;
                    subShader = value >= 0 ? replacement->FindSubShaderWithTagValue(results.replacementTagID, value) : -1;
                    if (subShader < 0)
                        continue;
                }
                // A material's custom queue wins over the chosen subshader's queue, and the
                // replacement shader's own queue is the last resort; negative values mean not set.
                const int subQueue = replacementRuntime->GetSubShaderQueue(subShader);
                queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue()
                        : subQueue >= 0                     ? subQueue
                                                            : replacementRuntime->queue;
            }
            else
                queue = material->GetRenderQueue();
            RenderLoopItem item;
            item.material = material;
            // Clamped to fit 16 bits, so 40000 is stored as 32767. The list is chosen below from
            // the unclamped value with the same outcome: 2500 is opaque, 2501 transparent.
            item.queue = int16_t(std::clamp(queue, -32768, 32767));
            item.subsetIndex = int16_t(renderer->GetSubsetIndex(i));
            item.subShaderIndex = int16_t(subShader);
            item.materialIndex = int16_t(i);
            item.lightmapIndex = renderer->GetLightmapIndexByte();
            item.staticBatchIndex = staticBatch;
            item.distance = baseDistance - fudge;
            item.distanceAlongView = -z;
            item.node = &node;
            item.shader = replacement ? replacement : shader;
            item.sortingKey = uint32_t(renderer->GetSortingLayerAndOrder());
            (queue > kGeometryQueueIndexMax ? m_Transparent : m_Opaque).push_back(item);
        }
    }
}

// RunRenderLoop calls this with opaquePhase set after the skybox and before the transparent
// objects, so the filters of that phase see the sky but no transparent surfaces.
void RenderLoop::RunImageFilters(RenderTexture* finalTarget, bool opaquePhase)
{
    const bool copyThrough = m_Camera.NeedsIntermediateTarget();
    const bool empty = m_ImageFilters.IsEmpty();
    const bool direct = m_Camera.RendersToBackBufferDirectly(copyThrough);
    // A camera that drew straight into the back buffer: its image is copied into the chain.
    if (!empty && direct)
    {
        RenderTexture* into = opaquePhase ? m_ImageFilters.GetFirstTarget() : m_ImageFilters.GetTargetAfterOpaque(copyThrough, true);
        if (into)
        {
            GetGfxDevice().HintTargetReuse();
            const RectInt r = RoundRectToPixels(m_Camera.GetScreenViewportRect(false));
            into->GrabPixels(r.x, r.y, r.width, r.height);
            into->FixTexelSizeSign(false);
        }
    }
    const bool grabbed = !empty && direct;
    m_ImageFilters.Run(finalTarget, copyThrough, opaquePhase, grabbed, m_Camera.GetUsingHDR());
    // The transparent phase draws over the filtered image; a camera without a chain keeps its
    // own target.
    if (opaquePhase && !grabbed)
        if (RenderTexture* after = m_ImageFilters.GetTargetAfterOpaque(copyThrough, false))
            m_Camera.SetCurrentTarget(after);
}

void RenderLoop::AddToDepthTextures(Camera& camera, RenderTexture* normals, RenderTexture* depthNormals,
                                    const dynamic_array<RenderLoopItem>& items, bool opaquePhase, bool fullSetup)
{
    if (!normals || items.empty())
        return;
    RenderTexture* target = camera.GetCurrentTarget();
    RenderSurfaceHandle depth = target ? target->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
    const uint32_t setup = fullSetup ? kRenderFlagSetRenderTarget : kRenderFlagSetRenderTarget | kRenderFlagSetRenderTargetFinal;
    ScriptMapper* mapper = GetScriptMapperPointer();
    auto draw = [&](RenderTexture* into, const char* shaderName) {
        Shader* shader = mapper ? mapper->FindShader(shaderName) : nullptr;
        if (!shader)
            return false;
        RenderSurfaceHandle color = into->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, depth, into, 0, -1, 0);
        RenderSceneShaderReplacement(items, shader, "RenderType");
        camera.SetupRender(setup);
        return true;
    };
    // Mode value 1 asks for depth and value 2 for depth with normals. With mode 3 the transparent
    // phase can draw both, while the opaque phase draws just the second.
    if (!opaquePhase && gGraphicsCaps.hasDepthStencilTexture && (camera.GetDepthTextureMode() & 1))
        draw(normals, "Hidden/Camera-DepthTexture");
    if (depthNormals && (camera.GetDepthTextureMode() & 2))
        draw(depthNormals, "Hidden/Camera-DepthNormalTexture");
}

// True means the loop now holds the texture until ReleaseTempTextures. After false the caller must
// not use it: it was null or, as with a ninth texture, has already gone back to the pool.
bool RenderLoop::AddTempTexture(RenderTexture* texture)
{
    if (!texture)
        return false;
    if (m_TempTextureCount >= kMaxTempTextures)
    {
        // The list is full: the caller's texture goes straight back to the pool rather than
        // being written past the list.
        GetTempRenderTexturePool().ReleaseTempBuffer(texture);
        return false;
    }
    m_TempTextures[m_TempTextureCount++] = texture;
    return true;
}

void RenderLoop::ReleaseTempTextures()
{
    for (int i = 0; i < m_TempTextureCount; ++i)
        GetTempRenderTexturePool().ReleaseTempBuffer(m_TempTextures[i]);
    // Zeroing the count lets the destructor call this again without releasing a texture twice.
    m_TempTextureCount = 0;
}

void RunRenderLoop(RenderLoop& loop, int path, CullResults& results, bool skipQueueCallbacks)
{
    loop.m_CullResults = &results;
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    const bool savedModeFlag = device ? device->GetDeviceModeFlag() : false;
    loop.PrepareCameraData(skipQueueCallbacks, results.shaderReplace != nullptr);
    loop.BuildItems(results);
    Camera& camera = loop.GetCamera();
    // Without a graphics device the item lists are still built, but nothing is drawn.
    if (!device)
    {
        loop.m_CullResults = nullptr;
        return;
    }
    const bool linear = GetActiveColorSpace() == 1;
    loop.SetQueueRange(kQueueIndexMin, kGeometryQueueIndexMax + 1);
    PrePassOutputs prePass;
    dynamic_array<RenderLoopItem> forward(kMemTempAlloc);
    if (path == 2)
    {
        RenderPrePassLoop(loop, loop.m_Opaque, forward, prePass, linear);
        // Without its buffers (no target with depth to share) nothing was drawn or cleared.
        const bool drawn = prePass.normals != nullptr;
        // If the pre-pass drew nothing, the forward loop runs even for an empty list and gets true
        // as its last argument, like the opaque loops of the other two paths.
        if (!forward.empty() || !drawn)
        {
            RenderForwardShaderLoop(loop, forward, true, true, prePass.screenShadows, linear, !drawn);
            loop.AddToDepthTextures(camera, prePass.normals, prePass.depthNormals, forward, true, true);
        }
    }
    else if (path == 0)
        RenderForwardVertexLoop(loop, loop.m_Opaque, true, linear, true);
    else
        RenderForwardShaderLoop(loop, loop.m_Opaque, true, false, nullptr, linear, true);
    device->SetSRGBWrite(linear);
    camera.RenderSkybox();
    device->SetSRGBWrite(false);
    loop.RunImageFilters(camera.GetTargetTexture(), true);
    loop.SetQueueRange(kGeometryQueueIndexMax + 1, kQueueIndexMax);
    if (path == 0)
        RenderForwardVertexLoop(loop, loop.m_Transparent, false, linear, false);
    else
        RenderForwardShaderLoop(loop, loop.m_Transparent, false, false, nullptr, linear, false);
    // On paths 0 and 1 prePass.normals is still null, so this returns at once.
    loop.AddToDepthTextures(camera, prePass.normals, prePass.depthNormals, loop.m_Transparent, false, false);
    loop.m_CullResults = nullptr;
    device->SetDeviceModeFlag(savedModeFlag);
}
