// Geometry of view frusta and light volumes for the camera, light and shadow code: frustum
// corners and depth slices, the bounding sphere of a slice (cascaded shadow maps), the point
// set of the frustum clipped to the scene and extruded towards the light (the region whose
// objects can cast shadows into view), a spot light's pyramid, convex polygon clipping and
// the screen-space bounds of clipped polygons (light scissoring).
//
// Frustum corners are in clip-cube order (-1,-1,-1), (+1,-1,-1), (+1,+1,-1), (-1,+1,-1), then
// the same four at z = +1: the near face counter-clockwise, then the far face (corner k + 4
// lies behind corner k).
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Most vertices a polygon or a cap list may hold (its count is a byte).
inline constexpr int kMaxPolygonVertices = 255;

void CalculateFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// Corners of the part of the frustum between the two fractions of its depth (0 near, 1 far).
void InterpolateFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f outCorners[8]);
// A sphere around the slice; always finite and always containing the eight corners.
void CalculateSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points (not finite when they are coplanar).
void CircumscribedSphere(const Vector3f p[4], Vector3f& outCenter, float& outRadius);

// Keeps the part of a polygon on the non-negative side of the plane (Sutherland-Hodgman).
// outVertices must hold min(2 * count, kMaxPolygonVertices) vertices; every cut point is also
// appended to capVertices (capCount grows; capVertices holds kMaxPolygonVertices). Output
// beyond kMaxPolygonVertices is dropped rather than written past the buffers. Returns
// outCount != 0; polygons of 2 or fewer vertices give 0.
bool ClipPolygonByPlane(int count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, uint8_t& capCount, Vector3f* capVertices);
// Clips each polygon by the plane, projects the surviving vertices through m with the
// perspective divide, grows bounds by them and clamps x and y of the bounds to [-1, 1].
void AddClippedPolygonsToProjectedBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                         const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds);
// The frustum clipped to the scene bounds, each surviving point followed by the point where
// the ray from it towards the light leaves the scene bounds. Output unchanged when nothing
// of the frustum lies inside the scene bounds.
void CalculateLightCasterHull(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                              dynamic_array<Vector3f>& out);
// Apex, then the four base corners of a spot light's pyramid.
void CalculateSpotLightPyramid(float range, float cotangent, const Matrix4x4f& lightToWorld, Vector3f outPoints[5]);
