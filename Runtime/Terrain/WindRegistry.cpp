/*
 * Turns wind sources into a force vector with turbulence in w, evaluated at a bounding box and a
 * time. The registry overloads walk the shared source list and add up what the free function
 * returns for one source at a time, so no result depends on an earlier call. A contribution that
 * isn't finite becomes zero before it can reach the sum.
 */
#include "Runtime/Terrain/WindRegistry.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

namespace
{
bool Finite(const Vector4f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
} // namespace

Vector4f EvaluateWindForce(const WindSource& source, const AABB& bounds, float time)
{
    const Vector3f& c = bounds.m_Center;
    // The centre's x and z shift the phase by 0.1 per unit, so boxes at different places don't
    // pulse in unison.
    const float phase = time * 3.1415927f * source.windPulseFrequency + c.x * 0.1f + c.z * 0.1f;
    const float pulse = 1.0f + source.windPulseMagnitude * ((std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f);
    Vector4f result(0, 0, 0, 0);
    if (!source.transform)
        return result;
    if (source.mode == 0)
    {
        const Vector3f forward = source.transform->TransformDirection(Vector3f(0, 0, 1));
        const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
        if (!(length > 0.0f))
            return result;
        const float s = source.windMain * pulse / length;
        result = Vector4f(forward.x * s, forward.y * s, forward.z * s, source.windTurbulence * pulse);
    }
    else
    {
        if (!(source.radius > 0.0f))
            return result;
        const Vector3f p = source.transform->GetPosition();
        // Falls off with the squared distance to the box, not to its centre: radius 10 and a box 5
        // away give 1 - 25/100 = 0.75.
        const float f = 1.0f - SqrDistancePointAABB(p, bounds) / (source.radius * source.radius);
        if (f <= 0.0f)
            return result;
        const Vector3f d(c.x - p.x, c.y + 0.5f * bounds.m_Extent.y - p.y, c.z - p.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Written as a negated comparison so that a NaN length is caught along with 0.
        if (!(length > 0.0f))
            return result;
        const float s = source.windMain * pulse * f / length;
        result = Vector4f(d.x * s, d.y * s, d.z * s, source.windTurbulence * pulse * f);
    }
    return Finite(result) ? result : Vector4f(0, 0, 0, 0);
}

Vector4f WindRegistry::EvaluateForce(const AABB& bounds, float time)
{
    Vector4f sum(0, 0, 0, 0);
    for (WindSourceNode* n = m_Sources.First(); n != m_Sources.End(); n = n->next)
        if (n->source)
        {
            const Vector4f f = EvaluateWindForce(*n->source, bounds, time);
            sum = Vector4f(sum.x + f.x, sum.y + f.y, sum.z + f.z, sum.w + f.w);
        }
    return sum;
}

Vector4f WindRegistry::EvaluateForce(const AABB& bounds)
{
    // Without a time manager the pulse is evaluated at time 0.
    TimeManager* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
    return EvaluateForce(bounds, time ? float(time->GetTimeSinceLevelLoad()) : 0.0f);
}
