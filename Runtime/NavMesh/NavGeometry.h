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
inline float NavDistancePointSegmentSq2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = 0.0f;
    if (d > 0.0f)
    {
        // t = dot / d clamped to [0, 1]; the division is needed only inside (for d > 0 the
        // quotient is <= 0 exactly when dot is, and >= 1 exactly when dot >= d).
        const float dot = pqx * dx + pqz * dz;
        if (dot >= d)
            t = 1.0f;
        else if (dot > 0.0f)
            t = dot / d;
    }
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

// Height of triangle (a, b, c) under p in 2D, accepting points up to 0.0001 (barycentric)
// outside it; false for a degenerate triangle or a point outside.
inline bool NavTriangleHeightAt(const float* p, const float* a, const float* b, const float* c, float& height)
{
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float apx = p[0] - a[0], apz = p[2] - a[2];
    const float dcc = acx * acx + acz * acz;
    const float dcb = acx * abx + acz * abz;
    const float dcp = acx * apx + acz * apz;
    const float dbb = abx * abx + abz * abz;
    const float dbp = abx * apx + abz * apz;
    const float denom = dcc * dbb - dcb * dcb;
    if (denom == 0.0f)
        return false;
    const float inv = 1.0f / denom;
    const float u = (dbb * dcp - dcb * dbp) * inv;
    const float w = (dcc * dbp - dcb * dcp) * inv;
    const float eps = 1e-4f;
    if (u >= -eps && w >= -eps && (u + w) <= 1.0f + eps)
    {
        height = a[1] + (c[1] - a[1]) * u + (b[1] - a[1]) * w;
        return true;
    }
    return false;
}

// Half-plane test: true when p lies inside the polygon or on its border.
bool NavPointInConvexPolygon(const float* p, const float* verts, int nverts);

// Even-odd crossing test of pt against the polygon (the result), plus per edge j (vertex j to
// j+1) the squared 2D distance ed[j] and its parameter et[j].
inline bool NavDistancePointPolyEdgesSq(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool inside = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        ed[j] = NavDistancePointSegmentSq2D(pt, vj, vi, et[j]);
    }
    return inside;
}

// The closest point of a polygon's outline to pos in 2D (the point on the nearest edge by
// NavDistancePointSegmentSq2D; of equally near edges the lowest index wins), or pos itself when
// the even-odd test of NavDistancePointPolyEdgesSq puts pos inside (the result is then true).
// Corners are verts[indices[i] * 3]; n is 1 to 6.
inline void NavLerpEdge(const float* verts, const uint16_t* indices, int n, int edge, float t, float* out)
{
    const float* a = &verts[indices[edge] * 3];
    const float* b = &verts[indices[edge + 1 < n ? edge + 1 : 0] * 3];
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + (b[k] - a[k]) * t;
}
inline bool NavClosestPointOnPolyOutline2D(const float* verts, const uint16_t* indices, int n, const float* pos, float* closest)
{
    bool inside = false;
    float dmin = 0.0f, tmin = 0.0f;
    int imin = 0;
    // Edge j runs from corner j to corner j + 1 (the last one back to corner 0); each corner is
    // looked up once and carried to the next edge.
    const float* vj = &verts[indices[0] * 3];
    for (int j = 0; j < n; ++j)
    {
        const float* vi = &verts[indices[j + 1 < n ? j + 1 : 0] * 3];
        if (((vi[2] > pos[2]) != (vj[2] > pos[2])) && (pos[0] < (vj[0] - vi[0]) * (pos[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        float t;
        const float d = NavDistancePointSegmentSq2D(pos, vj, vi, t);
        if (j == 0 || d < dmin)
        {
            dmin = d;
            tmin = t;
            imin = j;
        }
        vj = vi;
    }
    if (inside)
    {
        closest[0] = pos[0];
        closest[1] = pos[1];
        closest[2] = pos[2];
        return true;
    }
    NavLerpEdge(verts, indices, n, imin, tmin, closest);
    return false;
}

// Separating-axis test with tolerance 0.0001: polygons that only touch do not overlap.
bool NavOverlapPolyPoly2D(const float* polyA, int nA, const float* polyB, int nB);

// Minimum and maximum of axis.x * p.x + axis.z * p.z over the polygon's points.
void NavProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax);

// Side code (0..7) of a point outside the 2D box, or 0xFF inside. A point on the max border
// counts as outside, one on the min border as inside.
uint8_t NavClassifyOffMeshPoint(const float* p, const float* boxMin, const float* boxMax);
