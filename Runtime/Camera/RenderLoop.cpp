#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Transform/Transform.h"

#include <new>

RenderLoop::RenderLoop(Camera& camera) : m_Camera(camera) { m_WorldToCamera.SetIdentity(); }

RenderLoop::~RenderLoop() { ReleaseTempTextures(); }

RenderLoop* CreateRenderLoop(Camera& camera) { return new (std::nothrow) RenderLoop(camera); }

void DeleteRenderLoop(RenderLoop* loop) { delete loop; }

void RenderLoop::PrepareCameraData(bool skipQueueCallbacks, bool hasReplacementShader)
{
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    m_RenderRect = RoundRectToPixels(m_Camera.GetRenderRectangle());
    const int mode = m_Camera.GetTransparencySortMode();
    m_SortByViewDepth = mode == 2 || (mode == 0 && m_Camera.GetOrthographic());
    m_SkipQueueCallbacks = skipQueueCallbacks;
    m_HasReplacementShader = hasReplacementShader;
    m_Opaque.clear();
    m_Transparent.clear();
    m_TempTextureCount = 0;
}

void RenderLoop::BuildItems(CullResults&) {}

void RenderLoop::RunImageFilters(RenderTexture*, bool)
{
    // No filter chain: nothing to copy or run.
}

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
    m_TempTextureCount = 0;
}

void RunRenderLoop(RenderLoop& loop, int, CullResults& results, bool skipQueueCallbacks)
{
    loop.m_CullResults = &results;
    loop.PrepareCameraData(skipQueueCallbacks, results.shaderReplace != nullptr);
    loop.BuildItems(results);
    Camera& camera = loop.GetCamera();
    loop.SetQueueRange(kQueueIndexMin, kGeometryQueueIndexMax + 1);
    camera.Clear(false);
    camera.RenderSkybox();
    loop.RunImageFilters(camera.GetTargetTexture(), true);
    loop.SetQueueRange(kGeometryQueueIndexMax + 1, kQueueIndexMax);
    loop.m_CullResults = nullptr;
}
