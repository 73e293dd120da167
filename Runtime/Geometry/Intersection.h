// Box, sphere, plane, ray and segment tests used by culling, renderers, particles and physics.
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"

// |a.c - b.c| < a.e + b.e on every axis (touching boxes do not intersect).
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// The same with <= (touching boxes intersect).
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Squared distance from the sphere's centre to the box below radius squared (strict).
bool IntersectAABBSphere(const AABB& box, const Sphere& s);
// False as soon as the box lies entirely behind one plane (distance + projected radius < 0);
// planes are tested in array order.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
// As IntersectAABBPlanes over the planes whose bit (1 << i) is set in mask (bits 0-30).
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask);
// The six frustum planes (inward normals, any order).
inline bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]) { return IntersectAABBPlanes(box, planes, 6); }
// Depth of p behind the nearest plane it lies behind (a positive number); 0 when p lies on or
// in front of every plane.
float MaxNegativePlaneDistance(const Vector3f& p, const Plane* planes, int count);
// False (t untouched) when the ray runs parallel to the plane; otherwise writes t and returns
// t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// The point where segment a-b crosses the plane (both end points count).
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* hit);
float TriangleArea(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2);
