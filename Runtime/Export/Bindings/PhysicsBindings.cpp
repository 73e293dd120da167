// Internal calls of the 3D and 2D ray queries. The 3D ray asks the main physics scene; the 2D
// query answers as an empty world does, with no hit and the hit record left as it was.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"

#include <cmath>
#include <cstddef>

namespace
{
// The script RaycastHit: the engine's hit values, then the collider's wrapper.
struct ScriptRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceIndex;
    float distance;
    float u, v;
    ScriptingObjectPtr collider;
};
static_assert(offsetof(ScriptRaycastHit, collider) == 40, "the collider follows ten words of hit values");
} // namespace

extern "C" ScriptingBool QuarnEngine_Physics_INTERNAL_CALL_Internal_Raycast(Vector3f* origin, Vector3f* direction, void* hitInfo, float distance,
                                                                            int32_t layerMask)
{
    auto* out = static_cast<ScriptRaycastHit*>(hitInfo);
    if (out)
        out->collider = nullptr;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float length = Magnitude(*direction);
    if (!manager || !out || length <= 1e-5f)
        return false;
    PhysicsRaycastHit hit;
    if (!manager->Raycast(*origin, *direction / length, distance, hit, uint32_t(layerMask)))
        return false;
    out->point = hit.point;
    out->normal = hit.normal;
    out->faceIndex = hit.faceIndex;
    out->distance = hit.distance;
    out->u = hit.u;
    out->v = hit.v;
    out->collider = GetOrCreateScriptingWrapper(hit.collider);
    return true;
}

extern "C" int32_t QuarnEngine_Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray*, ScriptingArrayPtr, float, int32_t) { return 0; }
