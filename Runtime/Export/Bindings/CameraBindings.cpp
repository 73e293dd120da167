// Internal calls of QuarnEngine.Camera: clip planes, projection, depth, masks, the pixel
// rectangle and target, clear flags, world/screen conversions, and the main and all cameras.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Raises for a wrapper without a live camera, so the one-line calls below need no null check of
// their own.
Camera& CameraOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Camera>(self); }
} // namespace

extern "C" float QuarnEngine_Camera_get_farClipPlane(ScriptingObjectPtr self) { return CameraOf(self).GetFar(); }

extern "C" void QuarnEngine_Camera_set_farClipPlane(ScriptingObjectPtr self, float value) { CameraOf(self).SetFar(value); }

extern "C" float QuarnEngine_Camera_get_orthographicSize(ScriptingObjectPtr self) { return CameraOf(self).GetOrthographicSize(); }

extern "C" void QuarnEngine_Camera_set_orthographicSize(ScriptingObjectPtr self, float value) { CameraOf(self).SetOrthographicSize(value); }

extern "C" ScriptingBool QuarnEngine_Camera_get_orthographic(ScriptingObjectPtr self) { return CameraOf(self).GetOrthographic(); }

extern "C" void QuarnEngine_Camera_set_depth(ScriptingObjectPtr self, float value) { CameraOf(self).SetDepth(value); }

// The mask crosses to the script as a signed number with the same bits: a mask with all 32 bits
// set reads as -1 there.
extern "C" int32_t QuarnEngine_Camera_get_cullingMask(ScriptingObjectPtr self) { return int32_t(CameraOf(self).GetCullingMask()); }

extern "C" int32_t QuarnEngine_Camera_get_eventMask(ScriptingObjectPtr self) { return int32_t(CameraOf(self).GetEventMask()); }

// The rectangle goes back through the caller's pointer; when CameraOf raises, nothing has been
// written to it.
extern "C" void QuarnEngine_Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* value)
{
    *value = CameraOf(self).GetScreenViewportRect(true);
}

extern "C" ScriptingObjectPtr QuarnEngine_Camera_get_targetTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(CameraOf(self).GetTargetTexture());
}

extern "C" int32_t QuarnEngine_Camera_get_clearFlags(ScriptingObjectPtr self) { return CameraOf(self).GetClearFlags(); }

// The result slot comes first and the wrapper second, the reverse of the pixelRect call; the two
// conversions below share this parameter order.
extern "C" void QuarnEngine_Camera_INTERNAL_CALL_WorldToScreenPoint(Vector3f* value, ScriptingObjectPtr self, Vector3f* position)
{
    *value = CameraOf(self).WorldToScreenPoint(*position);
}

extern "C" void QuarnEngine_Camera_INTERNAL_CALL_ScreenToWorldPoint(Vector3f* value, ScriptingObjectPtr self, Vector3f* position)
{
    *value = CameraOf(self).ScreenToWorldPoint(*position);
}

// Only x and y reach the camera.
extern "C" void QuarnEngine_Camera_INTERNAL_CALL_ScreenPointToRay(Ray* value, ScriptingObjectPtr self, Vector3f* position)
{
    *value = CameraOf(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

extern "C" ScriptingObjectPtr QuarnEngine_Camera_get_main() { return GetOrCreateScriptingWrapper(FindMainCameraComponent()); }

extern "C" int32_t QuarnEngine_Camera_get_allCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    // Counts both lists, so an array of this length has room for all that GetAllCameras writes, as
    // long as no camera is added in between.
    return manager ? int32_t(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size()) : 0;
}

// What allCameras answers, written into the caller's array as far as it has room: the per-frame
// callers (the mouse messages) keep one array instead of making one a frame.
extern "C" int32_t QuarnEngine_Camera_GetAllCameras(ScriptingArrayPtr cameras)
{
    RenderManager* manager = GetRenderManagerPtr();
    // A null array counts as one without room, so it ends in the early return of 0 below.
    const size_t capacity = cameras ? ScriptingArrayLength(cameras) : 0;
    if (!manager || capacity == 0)
        return 0;
    size_t i = 0;
    // On-screen cameras come first, then off-screen ones. get_allCameras walks the lists in the
    // same order, so a change here belongs there too.
    for (const auto* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (const PPtr<Camera>& camera : *list)
        {
            // Checked before each write, so a short array is filled and never overrun: with 3
            // on-screen and 2 off-screen cameras and room for 4, the fifth camera ends the call
            // with 4.
            if (i == capacity)
                return int32_t(i);
            ScriptingArraySetObjectElement(cameras, i++, GetScriptingWrapperForPPtr(camera));
        }
    // Slots from this count onwards are not cleared and keep what an earlier call left there, so
    // the caller has to stop at the returned count.
    return int32_t(i);
}

extern "C" ScriptingArrayPtr QuarnEngine_Camera_get_allCameras()
{
    RenderManager* manager = GetRenderManagerPtr();
    const size_t onscreen = manager ? manager->GetOnscreenCameras().size() : 0;
    const size_t offscreen = manager ? manager->GetOffscreenCameras().size() : 0;
    // Sized from both lists up front, which is why the loop below has no bounds check; the lists
    // must not grow before it ends. Without a manager both sizes are 0 and the script gets an
    // empty array instead of null.
    ScriptingArrayPtr array = ScriptingArrayNew(ClassIDToScriptingClass(Camera::kClassID), onscreen + offscreen);
    if (!manager)
        return array;
    size_t i = 0;
    for (const auto* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (const PPtr<Camera>& camera : *list)
            ScriptingArraySetObjectElement(array, i++, GetScriptingWrapperForPPtr(camera));
    return array;
}
