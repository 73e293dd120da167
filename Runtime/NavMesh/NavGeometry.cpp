/*
 * Geometry tests built from dot products and x-z cross products, with no state kept between calls.
 * Only the closest-point search works in 3D; the rest ignore y. Edge loops let j trail i, so the
 * closing edge from the last vertex to the first is handled first. The segment and point tests
 * rely on the winding, while the overlap test projects both polygons through NavProjectPoly and
 * works with either winding.
 */
#include "Runtime/NavMesh/NavGeometry.h"

#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cmath>

using namespace navvec;

// Rules out the corner and edge regions in turn, reusing earlier dot products, and falls through
// to the face only when none of them holds p.
void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    Sub(ab, b, a);
    Sub(ac, c, a);
    Sub(ap, p, a);
    const float d1 = Dot(ab, ap);
    const float d2 = Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        Copy(closest, a);
        return;
    }

    float bp[3];
    Sub(bp, p, b);
    const float d3 = Dot(ab, bp);
    const float d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        Copy(closest, b);
        return;
    }

    const float vc = d1 * d4 - d3 * d2;
    // vc is the unscaled weight of c, so vc <= 0 puts p on or beyond ab. With a = (0,0,0), b =
    // (4,0,0), c = (0,0,4), p = (1,5,-2), d1 = 4 and d3 = -12, giving 4 / 16 = 0.25 along ab.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        Mad(closest, a, ab, d1 / (d1 - d3));
        return;
    }

    float cp[3];
    Sub(cp, p, c);
    const float d5 = Dot(ab, cp);
    const float d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        Copy(closest, c);
        return;
    }

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        Mad(closest, a, ac, d2 / (d2 - d6));
        return;
    }

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        // The two terms are the projections of bp and -cp on bc, and their sum is the squared
        // length of bc.
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        float bc[3];
        Sub(bc, c, b);
        Mad(closest, b, bc, w);
        return;
    }

    const float s = 1.0f / (va + vb + vc);
    for (int i = 0; i < 3; ++i)
        closest[i] = a[i] + ab[i] * (vb * s) + ac[i] * (vc * s);
}

// Narrows [0, 1] edge by edge. Crossing the square (0,0), (0,4), (4,4), (4,0) from (-2,2) to (6,2)
// gives tmin 0.25 on edge 0 and tmax 0.75 on edge 2.
bool NavIntersectSegmentPoly(const float* p0, const float* p1, const float* verts, int nverts, float& tmin, float& tmax,
                             int& segMin, int& segMax)
{
    tmin = 0.0f;
    tmax = 1.0f;
    segMin = -1;
    segMax = -1;
    float dir[3];
    Sub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        Sub(edge, &verts[i * 3], &verts[j * 3]);
        Sub(diff, p0, &verts[j * 3]);
        const float num = edge[2] * diff[0] - edge[0] * diff[2];
        const float den = dir[2] * edge[0] - dir[0] * edge[2];
        // A zero-length segment takes this branch on every edge, which reduces the call to a
        // point-inside test.
        if (std::fabs(den) < 1e-8f)
        {
            // Parallel to this edge: outside its line means no intersection at all.
            if (num < 0.0f)
                return false;
            continue;
        }
        const float t = num / den;
        // The signed side value along the segment is num - t * den, so a negative den means it is
        // entering.
        if (den < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
            }
            if (tmin > tmax)
                return false;
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
            }
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

bool NavPointInConvexPolygon(const float* p, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // The strict comparison keeps border points inside.
        if ((p[0] - vj[0]) * (vi[2] - vj[2]) < (p[2] - vj[2]) * (vi[0] - vj[0]))
            return false;
    }
    return true;
}

// Needs at least one point, since the first one seeds both limits.
void NavProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < npoly; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        rmin = d < rmin ? d : rmin;
        rmax = d > rmax ? d : rmax;
    }
}

namespace
{
bool SeparatedOnEdgesOf(const float* edges, int nEdges, const float* polyA, int nA, const float* polyB, int nB)
{
    const float eps = 1e-4f;
    for (int i = 0, j = nEdges - 1; i < nEdges; j = i++)
    {
        const float* vi = &edges[i * 3];
        const float* vj = &edges[j * 3];
        // Perpendicular to the edge but not normalised, so eps applies to distance times edge
        // length.
        const float axis[3] = {vi[2] - vj[2], 0.0f, -(vi[0] - vj[0])};
        float amin, amax, bmin, bmax;
        NavProjectPoly(axis, polyA, nA, amin, amax);
        NavProjectPoly(axis, polyB, nB, bmin, bmax);
        if (amin + eps > bmax || amax - eps < bmin)
            return true;
    }
    return false;
}
} // namespace

bool NavOverlapPolyPoly2D(const float* polyA, int nA, const float* polyB, int nB)
{
    if (SeparatedOnEdgesOf(polyA, nA, polyA, nA, polyB, nB))
        return false;
    // Both edge sets are needed: a box beside a triangle's slanted side may be separated only
    // along that side's normal.
    if (SeparatedOnEdgesOf(polyB, nB, polyA, nA, polyB, nB))
        return false;
    return true;
}

uint8_t NavClassifyOffMeshPoint(const float* p, const float* boxMin, const float* boxMax)
{
    enum
    {
        kPlusX = 1,
        kPlusZ = 2,
        kMinusX = 4,
        kMinusZ = 8
    };
    unsigned outcode = 0;
    outcode |= (p[0] >= boxMax[0]) ? kPlusX : 0;
    outcode |= (p[2] >= boxMax[2]) ? kPlusZ : 0;
    outcode |= (p[0] < boxMin[0]) ? kMinusX : 0;
    outcode |= (p[2] < boxMin[2]) ? kMinusZ : 0;
    // Codes run around the box in eighths from +x, so opposite sides differ by 4. Beyond max x and
    // below min z gives 1 | 8 = 9, code 7.
    switch (outcode)
    {
    case kPlusX: return 0;
    case kPlusX | kPlusZ: return 1;
    case kPlusZ: return 2;
    case kMinusX | kPlusZ: return 3;
    case kMinusX: return 4;
    case kMinusX | kMinusZ: return 5;
    case kMinusZ: return 6;
    case kPlusX | kMinusZ: return 7;
    default: return 0xFF;
    }
}
