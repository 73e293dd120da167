// The funnel that turns a polygon path into the corner points an agent steers along.
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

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
        float apex[3], portalLeft[3], portalRight[3];
        Copy(apex, startPos);
        Copy(portalLeft, apex);
        Copy(portalRight, apex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        NavPolyRef leftRef = path[0], rightRef = path[0];
        unsigned char leftKind = 0, rightKind = 0;

        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            unsigned char fromKind = 0, toKind = 0;
            if (i + 1 < pathSize)
            {
                if (NavStatusFailed(GetPortalPoints(path[i], path[i + 1], left, right, &fromKind, &toKind)))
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
                if (i == 0 && NavDistancePointSegmentSq2D(apex, left, right, t) < 0.001f * 0.001f)
                    continue;
            }
            else
            {
                Copy(left, endPoint);
                Copy(right, endPoint);
                toKind = 0;
            }

            if (TriArea2D(apex, portalRight, right) <= 0.0f)
            {
                if (PointsEqual(apex, portalRight) || TriArea2D(apex, portalLeft, right) > 0.0f)
                {
                    Copy(portalRight, right);
                    rightRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightKind = toKind;
                    rightIndex = i;
                }
                else
                {
                    // The right side crossed the left: the left point is a corner.
                    Copy(apex, portalLeft);
                    apexIndex = leftIndex;
                    if (out.Append(apex, CornerFlags(leftRef, leftKind), leftRef))
                    {
                        *straightPathCount = out.Count();
                        return NAV_SUCCESS | out.FullBit();
                    }
                    Copy(portalLeft, apex);
                    Copy(portalRight, apex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }

            if (TriArea2D(apex, portalLeft, left) >= 0.0f)
            {
                if (PointsEqual(apex, portalLeft) || TriArea2D(apex, portalRight, left) < 0.0f)
                {
                    Copy(portalLeft, left);
                    leftRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftKind = toKind;
                    leftIndex = i;
                }
                else
                {
                    Copy(apex, portalRight);
                    apexIndex = rightIndex;
                    if (out.Append(apex, CornerFlags(rightRef, rightKind), rightRef))
                    {
                        *straightPathCount = out.Count();
                        return NAV_SUCCESS | out.FullBit();
                    }
                    Copy(portalLeft, apex);
                    Copy(portalRight, apex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    if (PointsEqual(endPoint, out.Last()))
        out.DropLast();
    if (!out.Full())
        out.Write(endPoint, NAV_STRAIGHTPATH_END, 0);
    *straightPathCount = out.Count();
    return NAV_SUCCESS | out.FullBit();
}
