// The funnel that turns a polygon path into the corner points an agent steers along.
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cmath>
#include <cstring>

using namespace navvec;

namespace
{
// Signed 2D area of the triangle a, b, c.
float TriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0];
    const float abz = b[2] - a[2];
    const float acx = c[0] - a[0];
    const float acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

// Points closer than 1/16384 count as one.
bool PointsEqual(const float* a, const float* b)
{
    const float eps = 1.0f / 16384.0f;
    return DistSq(a, b) < eps * eps;
}

// The same point, as a restart copies it (not a tolerance).
bool SameBits(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

bool IsFinitePoint(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

class StraightPathWriter
{
public:
    StraightPathWriter(float* points, unsigned char* flags, NavPolyRef* refs, int maxPoints)
        : m_Points(points), m_Flags(flags), m_Refs(refs), m_Max(maxPoints)
    {
    }

    int Count() const { return m_Count; }
    bool Full() const { return m_Count >= m_Max; }
    NavStatus FullBit() const { return Full() ? NAV_OUTPUT_FULL : 0; }

    // A point equal to the last one only takes over its flags and reference. True when a
    // point was written and the path is complete (the end point, or no room left).
    bool Append(const float* p, unsigned char flags, NavPolyRef ref)
    {
        if (m_Count > 0 && PointsEqual(&m_Points[(m_Count - 1) * 3], p))
        {
            if (m_Flags)
                m_Flags[m_Count - 1] = flags;
            if (m_Refs)
                m_Refs[m_Count - 1] = ref;
            return false;
        }
        if (m_Count >= m_Max)
            return false;
        Write(p, flags, ref);
        return flags == NAV_STRAIGHTPATH_END || m_Count >= m_Max;
    }

    void Write(const float* p, unsigned char flags, NavPolyRef ref)
    {
        Copy(&m_Points[m_Count * 3], p);
        if (m_Flags)
            m_Flags[m_Count] = flags;
        if (m_Refs)
            m_Refs[m_Count] = ref;
        m_Count++;
    }

    const float* Last() const { return &m_Points[(m_Count - 1) * 3]; }
    void DropLast() { m_Count--; }

private:
    float* m_Points;
    unsigned char* m_Flags;
    NavPolyRef* m_Refs;
    int m_Max;
    int m_Count = 0;
};

unsigned char CornerFlags(NavPolyRef ref, unsigned char kind)
{
    if (!ref)
        return NAV_STRAIGHTPATH_END;
    return kind == NAV_POLYKIND_OFFMESH_CONNECTION ? NAV_STRAIGHTPATH_OFFMESH : 0;
}
} // namespace

NavStatus NavMeshPathQuery::FindStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path, int pathSize,
                                             float* straightPath, unsigned char* straightPathFlags, NavPolyRef* straightPathRefs,
                                             int* straightPathCount, int maxStraightPath) const
{
    *straightPathCount = 0;
    if (pathSize <= 0 || !path || !path[0] || maxStraightPath < 1)
        return NAV_FAILURE | NAV_INVALID_PARAM;

    StraightPathWriter out(straightPath, straightPathFlags, straightPathRefs, maxStraightPath);
    out.Write(startPos, NAV_STRAIGHTPATH_START, path[0]);
    float endPoint[3];
    Copy(endPoint, endPos);

    if (pathSize >= 2)
    {
        // The funnel: its apex and its two sides, each with the portal end that bounds it,
        // the polygon entered there, its kind and the portal's index.
        struct Side
        {
            float point[3];
            NavPolyRef ref;
            unsigned char kind;
            int index;
        };
        float apex[3];
        Copy(apex, startPos);
        int apexIndex = 0;
        Side left = {{startPos[0], startPos[1], startPos[2]}, path[0], 0, 0};
        Side right = left;
        int i = 0;
        unsigned char toKind = 0;
        // The side follows the portal's end at i.
        auto narrow = [&](Side& side, const float* p) {
            Copy(side.point, p);
            side.ref = i + 1 < pathSize ? path[i + 1] : 0;
            side.kind = toKind;
            side.index = i;
        };
        // The other side crossed this one: its point is a corner and the funnel restarts behind
        // it. True when the path is complete.
        auto turnAt = [&](const Side& corner) {
            Copy(apex, corner.point);
            apexIndex = corner.index;
            if (out.Append(apex, CornerFlags(corner.ref, corner.kind), corner.ref))
                return true;
            Copy(left.point, apex);
            Copy(right.point, apex);
            left.index = right.index = apexIndex;
            i = apexIndex;
            return false;
        };

        // Every restart moves the apex to a portal further along: after a restart both sides sit
        // exactly on the apex and take the next portal's ends (below), so a side that becomes a
        // corner was set by a later portal than the apex. The funnel thus ends after at most
        // pathSize restarts, whatever the portals' values.
        for (i = 0; i < pathSize; ++i)
        {
            float portalLeft[3], portalRight[3];
            unsigned char fromKind = 0;
            toKind = 0;
            if (i + 1 < pathSize)
            {
                // A portal with a non-finite end (corrupt vertices) breaks the path as a missing
                // link does: no side could be placed by it.
                if (NavStatusFailed(GetPortalPoints(path[i], path[i + 1], portalLeft, portalRight, &fromKind, &toKind)) ||
                    !IsFinitePoint(portalLeft) || !IsFinitePoint(portalRight))
                {
                    // The path is broken here: end at the closest point of the last good polygon.
                    if (NavStatusFailed(ClosestPointOnPolyBoundary(path[i], endPos, endPoint)))
                        return NAV_FAILURE | NAV_INVALID_PARAM;
                    out.Append(endPoint, 0, path[i]);
                    *straightPathCount = out.Count();
                    return NAV_SUCCESS | NAV_PARTIAL_RESULT | out.FullBit();
                }
                // The start already lies on the first portal.
                float t;
                if (i == 0 && NavDistancePointSegmentSq2D(apex, portalLeft, portalRight, t) < 0.001f * 0.001f)
                    continue;
            }
            else
            {
                Copy(portalLeft, endPoint);
                Copy(portalRight, endPoint);
            }

            // A side still on the apex takes the portal's end even where the area cannot be
            // computed (coordinates so large that it overflows); elsewhere its area is 0.
            if (SameBits(apex, right.point) || TriArea2D(apex, right.point, portalRight) <= 0.0f)
            {
                if (PointsEqual(apex, right.point) || TriArea2D(apex, left.point, portalRight) > 0.0f)
                {
                    narrow(right, portalRight);
                }
                else
                {
                    if (turnAt(left))
                        break;
                    continue;
                }
            }
            if (SameBits(apex, left.point) || TriArea2D(apex, left.point, portalLeft) >= 0.0f)
            {
                if (PointsEqual(apex, left.point) || TriArea2D(apex, right.point, portalLeft) < 0.0f)
                {
                    narrow(left, portalLeft);
                }
                else
                {
                    if (turnAt(right))
                        break;
                    continue;
                }
            }
        }
        if (i < pathSize)
        {
            *straightPathCount = out.Count();
            return NAV_SUCCESS | out.FullBit();
        }
    }

    if (PointsEqual(endPoint, out.Last()))
        out.DropLast();
    if (!out.Full())
        out.Write(endPoint, NAV_STRAIGHTPATH_END, 0);
    *straightPathCount = out.Count();
    return NAV_SUCCESS | out.FullBit();
}
