/*
 * Answers overlap and crossing questions with plane distances and per-axis comparisons. The
 * plane-set tests reject a box once it is wholly behind one plane, so a true result can still
 * include a box outside the volume near an edge or corner. The ray and segment tests solve for the
 * parameter t at which the signed distance is 0.
 */
#include "Runtime/Geometry/Intersection.h"

namespace
{
// The box lies entirely behind the plane: its centre's distance plus its extent projected
// on the normal is below 0. A box touching the plane from behind is not behind it.
inline bool IsBehindPlane(const AABB& box, const Plane& p)
{
    const float distance = Dot(p.normal, box.m_Center) + p.d;
    // Half the box's width along the normal: normal (0.6, 0.8, 0) with extents (1, 1, 1) gives
    // 1.4.
    const float radius = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
                         std::fabs(p.normal.z) * box.m_Extent.z;
    return distance + radius < 0.0f;
}
} // namespace

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& s)
{
    // Being strict, a sphere of radius 0 never intersects, even with its centre in the box.
    return SqrDistancePointAABB(s.m_Center, box) < s.m_Radius * s.m_Radius;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (IsBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask)
{
    // Stops once no set bits remain, so mask 0 returns true without reading planes.
    for (int i = 0; mask != 0; ++i, mask >>= 1)
        if ((mask & 1u) && IsBehindPlane(box, planes[i]))
            return false;
    return true;
}

float MaxNegativePlaneDistance(const Vector3f& p, const Plane* planes, int count)
{
    float best = -kInfinity;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(p);
        // Keeps the negative distance closest to 0: -3, -0.5 and 2 give a result of 0.5.
        if (s > best && s < 0.0f)
            best = s;
    }
    return best == -kInfinity ? 0.0f : -best;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float denom = Dot(plane.normal, ray.m_Direction);
    if (std::fabs(denom) < 1e-6f)
        return false;
    *t = (-Dot(plane.normal, ray.m_Origin) - plane.d) / denom;
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* hit)
{
    const Vector3f dir = b - a;
    const float denom = Dot(plane.normal, dir);
    if (std::fabs(denom) < 1e-6f)
        return false;
    // dir is not normalised, so t is 0 at a and 1 at b.
    const float t = (-Dot(plane.normal, a) - plane.d) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    *hit = a + dir * t;
    return true;
}

float TriangleArea(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
{
    return 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
}
