// Internal calls of the 3D and 2D ray queries. The 3D ray asks the main physics scene; the 2D
// query asks the 2D world for the colliders whose Z planes the ray crosses inside them.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cmath>
#include <cstddef>
#include <vector>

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

// The script RaycastHit2D: the native hit with the collider's wrapper in place of its pointer.
struct ScriptRaycastHit2D
{
    Vector2f point;
    Vector2f normal;
    float fraction;
    ScriptingObjectPtr collider;
};
static_assert(sizeof(ScriptRaycastHit2D) == sizeof(RaycastHit2D) && offsetof(ScriptRaycastHit2D, collider) == offsetof(RaycastHit2D, collider),
              "the managed hit has the native hit's layout");

extern "C" int32_t QuarnEngine_Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray* ray, ScriptingArrayPtr results, float distance,
                                                                                 int32_t layerMask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    const size_t capacity = ScriptingArrayLength(results);
    if (!manager || !ray || capacity == 0)
        return 0;
    // Written into a scratch list first: the managed elements hold references the collector
    // watches, so only wrappers are ever stored there.
    std::vector<RaycastHit2D> hits(capacity);
    const int n = manager->GetRayIntersectionNonAlloc(ray->m_Origin, ray->m_Direction, distance, uint32_t(layerMask), hits.data(), int(capacity));
    for (int i = 0; i < n; ++i)
    {
        auto* out = static_cast<ScriptRaycastHit2D*>(ScriptingArrayElementAddress(results, size_t(i), sizeof(ScriptRaycastHit2D)));
        ScriptRaycastHit2D value{hits[size_t(i)].point, hits[size_t(i)].normal, hits[size_t(i)].fraction,
                                 GetOrCreateScriptingWrapper(hits[size_t(i)].collider)};
        mono_gc_wbarrier_generic_store(&out->collider, value.collider);
        out->point = value.point;
        out->normal = value.normal;
        out->fraction = value.fraction;
    }
    return n;
}
