// The engine-wide list of cameras, rendered once per frame: first the cameras that draw into
// render textures, then those that draw to the screen, each list in ascending depth. Camera
// registration changes made while a camera loop runs wait until the loop ends (removals
// first). It also keeps the window rectangle, the pixel rectangle of the camera being
// rendered, the objects that draw themselves at a render queue, and the scripts that want
// OnRenderObject after each camera.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Rect.h"

#include <list>
#include <map>
#include <vector>

class Camera;
class CullResults;

// An object that draws itself when the render loops reach its render queue.
class RenderObject
{
public:
    virtual ~RenderObject() = default;
    virtual void RenderAtQueue(const CullResults& results) = 0;
};

class RenderManager
{
public:
    using CameraList = std::list<PPtr<Camera>>;
    using RenderObjects = std::multimap<int, RenderObject*>;
    // Called after each camera renders its scene; the function may remove itself.
    using OnRenderObjectCallback = void (*)(void* userData);

    RenderManager();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderOffscreenCameras();
    void RenderCameras();
    // Before any culling each frame: every queued renderer's scene registration, after the
    // sync hook (the particle systems finish their update jobs there).
    void UpdateAllRenderers();
    using SyncHook = void (*)();
    static void SetUpdateAllRenderersSyncHook(SyncHook hook);

    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const RectInt& GetCurrentViewportRect() const { return m_CurrentViewportRect; }
    void SetCurrentViewportRect(const RectInt& rect) { m_CurrentViewportRect = rect; }

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    int GetCurrentCameraID() const { return m_CurrentCamera.GetInstanceID(); }

    void AddRenderObject(RenderObject* object, int renderQueue);
    void RemoveRenderObject(RenderObject* object);
    const RenderObjects& GetRenderObjects() const { return m_RenderObjects; }

    void AddOnRenderObject(OnRenderObjectCallback callback, void* userData);
    void RemoveOnRenderObject(OnRenderObjectCallback callback, void* userData);
    void InvokeOnRenderObject();

    const CameraList& GetOnscreenCameras() const { return m_Cameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

private:
    void RenderCameraList(CameraList& cameras, bool onscreen);
    void ApplyDeferredChanges();
    struct Callback
    {
        OnRenderObjectCallback function;
        void* userData;
        bool removed;
    };

    PPtr<Camera> m_CurrentCamera;
    CameraList m_Cameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    RectInt m_CurrentViewportRect{0, 0, 128, 128};
    RenderObjects m_RenderObjects;
    std::vector<Callback> m_OnRenderObjectCallbacks;
    int m_InvokeDepth = 0;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
void CreateRenderManager();
void DestroyRenderManager();
// Gives the graphics settings class the render manager's life (start-up and clean-up), and
// script components their place in the OnRenderObject list.
void InstallRenderManagerHooks();
