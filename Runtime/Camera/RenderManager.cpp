/*
 * Owns the single render manager, which keeps on-screen and off-screen cameras in lists ordered by
 * depth and renders them one after another. While a list is being rendered, adding or removing a
 * camera is queued, and ApplyDeferredChanges replays the requests afterwards. The installed hooks
 * let script components reach the manager's render-object callbacks and their camera's image
 * filters. Callbacks may likewise change their own list during a call, because removal then marks
 * entries and erases them later.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Mono/RenderObjectHooks.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>

namespace
{
RenderManager* gRenderManager = nullptr;

void RemoveAll(RenderManager::CameraList& list, int id)
{
    list.remove_if([id](const PPtr<Camera>& c) { return c.GetInstanceID() == id; });
}
} // namespace

RenderManager& GetRenderManager() { return *gRenderManager; }
RenderManager* GetRenderManagerPtr() { return gRenderManager; }

namespace
{
// Temporary buffers asked for without a size take the current camera's pixel size.
bool CurrentCameraPixelSize(int& width, int& height)
{
    // With no manager or no current camera, width and height are left untouched and false is
    // returned.
    Camera* camera = gRenderManager ? gRenderManager->GetCurrentCamera() : nullptr;
    if (!camera)
        return false;
    const RectInt r = RoundRectToPixels(camera->GetScreenViewportRect());
    width = r.width;
    height = r.height;
    return true;
}
} // namespace

void CreateRenderManager()
{
    if (!gRenderManager)
        gRenderManager = new RenderManager();
    TempRenderTexturePool::SetCameraSizeSource(CurrentCameraPixelSize);
}

void DestroyRenderManager()
{
    // Removed first, because CurrentCameraPixelSize reads gRenderManager, which points to a
    // destroyed object until it is set to null.
    TempRenderTexturePool::SetCameraSizeSource(nullptr);
    delete gRenderManager;
    gRenderManager = nullptr;
}

namespace
{
// The camera component (exactly that class) of the component's game object.
Camera* FindCameraOf(const Quarn::Component& component)
{
    const Quarn::GameObject* go = component.GetGameObjectPtr();
    if (!go)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (go->GetComponentClassIDAtIndex(i) == Camera::kClassID)
            return static_cast<Camera*>(&go->GetComponentAtIndex(i));
    return nullptr;
}
} // namespace

void InstallRenderManagerHooks()
{
    RenderManagerHooks hooks;
    hooks.createRenderManager = CreateRenderManager;
    hooks.destroyRenderManager = DestroyRenderManager;
    SetRenderManagerHooks(hooks);
    RenderObjectListHooks scripts;
    // The manager is looked up at each call, so the hooks can be installed before it exists; until
    // then add returns false and remove does nothing.
    scripts.add = [](RenderObjectCallback callback, void* userData) {
        RenderManager* manager = GetRenderManagerPtr();
        if (manager)
            manager->AddOnRenderObject(callback, userData);
        return manager != nullptr;
    };
    scripts.remove = [](RenderObjectCallback callback, void* userData) {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveOnRenderObject(callback, userData);
    };
    SetRenderObjectListHooks(scripts);
    ImageFilterHooks filters;
    filters.add = [](Quarn::Component& component, ImageFilterCallback callback, bool toLDR, bool opaque) {
        if (Camera* camera = FindCameraOf(component))
        {
            ImageFilterEntry entry;
            entry.component = &component;
            entry.invoke = callback;
            entry.transformsToLDR = toLDR;
            entry.opaque = opaque;
            camera->AddImageFilter(entry);
        }
    };
    filters.remove = [](Quarn::Component& component, ImageFilterCallback callback) {
        if (Camera* camera = FindCameraOf(component))
        {
            ImageFilterEntry entry;
            entry.component = &component;
            entry.invoke = callback;
            camera->RemoveImageFilter(entry);
        }
    };
    SetImageFilterHooks(filters);
}

RenderManager::RenderManager() = default;

void RenderManager::AddCamera(Camera* camera)
{
    if (!camera)
        return;
    const int id = camera->GetInstanceID();
    if (m_InsideRenderOrCull)
    {
        // The lists must not change while RenderCameraList walks one of them. The latest request
        // wins, so a pending removal is cancelled. A camera queued twice ends up listed once,
        // because the replay comes back through this method, which first removes its old entries.
        RemoveAll(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    // Taking the camera out of both lists first means that adding it again moves it: this re-sorts
    // a changed depth and switches lists when the target texture was set or cleared.
    RemoveAll(m_CamerasToAdd, id);
    RemoveAll(m_CamerasToRemove, id);
    RemoveAll(m_Cameras, id);
    RemoveAll(m_OffscreenCameras, id);
    CameraList& list = camera->GetTargetTexture() ? m_OffscreenCameras : m_Cameras;
    const float depth = camera->GetDepth();
    auto it = list.begin();
    for (; it != list.end(); ++it)
    {
        Camera* other = it->Resolve();
        // Equal depths keep the order of arrival: adding depth 1 to 0, 1, 2 stops at 2 and gives
        // 0, 1, 1, 2 with the new camera third. Entries that no longer resolve are passed over.
        if (other && other->GetDepth() > depth)
            break;
    }
    list.insert(it, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (!camera)
        return;
    const int id = camera->GetInstanceID();
    RemoveAll(m_CamerasToAdd, id);
    RemoveAll(m_CamerasToRemove, id);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        RemoveAll(m_Cameras, id);
        RemoveAll(m_OffscreenCameras, id);
    }
    // During rendering the camera is still listed, so the front entry may be this same camera;
    // ApplyDeferredChanges repeats the fallback once it is gone.
    if (m_CurrentCamera.GetInstanceID() == id)
        m_CurrentCamera = m_Cameras.empty() ? PPtr<Camera>() : m_Cameras.front();
}

Camera* RenderManager::GetCurrentCamera() const { return m_CurrentCamera.Resolve(); }

void RenderManager::SetCurrentCamera(Camera* camera) { m_CurrentCamera = PPtr<Camera>(camera); }

void RenderManager::RenderCameraList(CameraList& cameras, bool onscreen)
{
    m_InsideRenderOrCull = true;
    RendererScene* scene = GetRendererScenePtr();
    for (const PPtr<Camera>& entry : cameras)
    {
        if (onscreen && scene)
            scene->UpdateOcclusionIfDirty();
        {
            CullResults results;
            Camera* camera = entry.Resolve();
            if (!camera)
                m_CurrentCamera = PPtr<Camera>();
            else
            {
                m_CurrentCamera = PPtr<Camera>(camera);
                if (camera->GetEnabled())
                {
                    // After this call the pointer may be stale, so the check below looks the
                    // object up by id before it calls GetEnabled; the order of the two tests
                    // matters.
                    camera->Cull(results);
                    // A script's OnPreCull may have disabled (or destroyed) it.
                    if (LookupInstanceID(entry.GetInstanceID()) == camera && camera->GetEnabled())
                        camera->Render(results, kRenderFlagSetRenderTarget);
                }
            }
            if (onscreen && scene)
                scene->ApplyPendingRemovals();
        }
    }
    // Cleared before the replay, otherwise AddCamera would queue each request again instead of
    // carrying it out.
    m_InsideRenderOrCull = false;
    ApplyDeferredChanges();
}

void RenderManager::ApplyDeferredChanges()
{
    // The requests are swapped into local lists because AddCamera edits the member lists while the
    // loop runs. A camera is in at most one of the two, since each request deletes the opposite
    // one. Removal works by id and so also clears destroyed cameras, while additions that no
    // longer resolve are dropped.
    CameraList toRemove;
    toRemove.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& c : toRemove)
    {
        const int id = c.GetInstanceID();
        RemoveAll(m_Cameras, id);
        RemoveAll(m_OffscreenCameras, id);
        if (m_CurrentCamera.GetInstanceID() == id)
            m_CurrentCamera = m_Cameras.empty() ? PPtr<Camera>() : m_Cameras.front();
    }
    CameraList toAdd;
    toAdd.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& c : toAdd)
        if (Camera* camera = c.Resolve())
            AddCamera(camera);
}

void RenderManager::RenderCameras() { RenderCameraList(m_Cameras, true); }

void RenderManager::RenderOffscreenCameras()
{
    // Rendering off-screen cameras may change the viewport rect, so the value from before is put
    // back.
    const RectInt saved = m_CurrentViewportRect;
    RenderCameraList(m_OffscreenCameras, false);
    m_CurrentViewportRect = saved;
}

namespace
{
RenderManager::SyncHook s_UpdateAllRenderersSyncHook = nullptr;
}

void RenderManager::SetUpdateAllRenderersSyncHook(SyncHook hook) { s_UpdateAllRenderersSyncHook = hook; }

void RenderManager::UpdateAllRenderers()
{
    if (s_UpdateAllRenderersSyncHook)
        s_UpdateAllRenderersSyncHook();
    Renderer::ProcessUpdateList();
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    m_CurrentViewportRect = RoundRectToPixels(rect);
    // Cameras with an explicitly set aspect keep it, and the off-screen list is not touched by a
    // window change.
    for (const PPtr<Camera>& c : m_Cameras)
        if (Camera* camera = c.Resolve())
            if (camera->IsAspectImplicit())
                camera->ResetAspect();
}

void RenderManager::AddRenderObject(RenderObject* object, int renderQueue) { m_RenderObjects.emplace(renderQueue, object); }

void RenderManager::RemoveRenderObject(RenderObject* object)
{
    for (auto it = m_RenderObjects.begin(); it != m_RenderObjects.end();)
        it = it->second == object ? m_RenderObjects.erase(it) : std::next(it);
}

void RenderManager::AddOnRenderObject(OnRenderObjectCallback callback, void* userData)
{
    // The same pair can be added twice and is then called twice; one removal drops both.
    m_OnRenderObjectCallbacks.push_back({callback, userData, false});
}

void RenderManager::RemoveOnRenderObject(OnRenderObjectCallback callback, void* userData)
{
    for (Callback& c : m_OnRenderObjectCallbacks)
        if (c.function == callback && c.userData == userData)
            c.removed = true;
    // Erasing shifts later entries, which would make a running InvokeOnRenderObject skip one, so
    // during a call entries are just marked.
    if (m_InvokeDepth == 0)
        m_OnRenderObjectCallbacks.erase(std::remove_if(m_OnRenderObjectCallbacks.begin(), m_OnRenderObjectCallbacks.end(),
                                                       [](const Callback& c) { return c.removed; }),
                                        m_OnRenderObjectCallbacks.end());
}

void RenderManager::InvokeOnRenderObject()
{
    ++m_InvokeDepth;
    // By index: a callback may add (appended, called in this pass) or remove (skipped).
    for (size_t i = 0; i < m_OnRenderObjectCallbacks.size(); ++i)
        if (!m_OnRenderObjectCallbacks[i].removed)
        {
            // Copied because the callback may add to the list, and its growth can move the
            // entries.
            const Callback c = m_OnRenderObjectCallbacks[i];
            c.function(c.userData);
        }
    --m_InvokeDepth;
    // If a callback starts a nested pass, the marked entries stay until the outermost one ends.
    if (m_InvokeDepth == 0)
        m_OnRenderObjectCallbacks.erase(std::remove_if(m_OnRenderObjectCallbacks.begin(), m_OnRenderObjectCallbacks.end(),
                                                       [](const Callback& c) { return c.removed; }),
                                        m_OnRenderObjectCallbacks.end());
}
