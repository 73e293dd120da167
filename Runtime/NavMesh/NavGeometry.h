// Geometric tests on points and convex polygons shared by the tile mesh, its link building and
// the spatial queries. Points are three floats (x, y, z) with y up; "2D" means the x-z plane.
// Polygons are flat arrays of n points wound so that their inside is the non-negative side of
// every edge. The tolerances are part of the contract: links and queries depend on them.
#pragma once

#include <cstdint>

// The point of triangle (a, b, c) closest to p, in 3D.
void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);

// Clips the 2D segment p0->p1 by a convex polygon. tmin/tmax are the parameters where the
// segment enters and leaves it, segMin/segMax the edges crossed there (-1 none; edge j runs
// from vertex j to vertex j+1). All four outputs are written on every return.
bool NavIntersectSegmentPoly(const float* p0, const float* p1, const float* verts, int nverts, float& tmin, float& tmax,
                             int& segMin, int& segMax);

// Squared 2D distance from pt to segment p->q; t receives the parameter of the closest point.
float NavDistancePointSegmentSq2D(const float* pt, const float* p, const float* q, float& t);

// Height of triangle (a, b, c) under p in 2D, accepting points up to 0.0001 (barycentric)
// outside it; false for a degenerate triangle or a point outside.
bool NavTriangleHeightAt(const float* p, const float* a, const float* b, const float* c, float& height);

// Half-plane test: true when p lies inside the polygon or on its border.
bool NavPointInConvexPolygon(const float* p, const float* verts, int nverts);

// Even-odd crossing test of pt against the polygon (the result), plus per edge j (vertex j to
// j+1) the squared 2D distance ed[j] and its parameter et[j].
bool NavDistancePointPolyEdgesSq(const float* pt, const float* verts, int nverts, float* ed, float* et);

// Separating-axis test with tolerance 0.0001: polygons that only touch do not overlap.
bool NavOverlapPolyPoly2D(const float* polyA, int nA, const float* polyB, int nB);

// Minimum and maximum of axis.x * p.x + axis.z * p.z over the polygon's points.
void NavProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax);

// Side code (0..7) of a point outside the 2D box, or 0xFF inside. A point on the max border
// counts as outside, one on the min border as inside.
uint8_t NavClassifyOffMeshPoint(const float* p, const float* boxMin, const float* boxMax);
