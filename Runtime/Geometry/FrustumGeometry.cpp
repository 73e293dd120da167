/*
 * Builds frustum corners, cuts depth slices from them, bounds a slice with a sphere and clips
 * polygons against planes. ClipPolygonByPlane is the shared core: the light scissor bounds run it
 * once per polygon, while the caster hull runs it over the six frustum faces for one scene plane
 * after another, feeding the output of one pass into the next. The points where edges were cut are
 * gathered separately, so that the hull can close the hole a plane leaves. Functions that take
 * eight corners rely on the order CalculateFrustumCorners produces.
 */
#include "Runtime/Geometry/FrustumGeometry.h"

#include "Runtime/Geometry/Intersection.h"

#include <algorithm>

void CalculateFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    // The order is a contract: InterpolateFrustumSlice pairs corner k with k + 4, and the face
    // table in CalculateLightCasterHull indexes the same layout.
    static const float kCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int k = 0; k < 8; ++k)
        clipToWorld.PerspectiveMultiplyPoint3(Vector3f(kCube[k]), outCorners[k]);
}

void InterpolateFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f outCorners[8])
{
    for (int k = 0; k < 4; ++k)
    {
        // n and f refer into corners, and the near result is written before the far one is
        // computed, so outCorners must not be the same array. With n.z = 1 and f.z = 11, fractions
        // 0.1 and 0.5 give z = 2 and z = 6.
        const Vector3f& n = corners[k];
        const Vector3f& f = corners[k + 4];
        outCorners[k] = f * nearFraction + n * (1.0f - nearFraction);
        outCorners[k + 4] = f * farFraction + n * (1.0f - farFraction);
    }
}

void CircumscribedSphere(const Vector3f p[4], Vector3f& outCenter, float& outRadius)
{
    Matrix4x4f m;
    // Fills one matrix row per point, with the columns chosen by the functor, and returns the
    // determinant. m is reused, so each call overwrites all 16 entries.
    auto fill = [&m, p](auto column) {
        for (int i = 0; i < 4; ++i)
        {
            const float s = SqrMagnitude(p[i]);
            const float row[4] = {column(p[i], s, 0), column(p[i], s, 1), column(p[i], s, 2), column(p[i], s, 3)};
            for (int c = 0; c < 4; ++c)
                m.Get(i, c) = row[c];
        }
        return m.GetDeterminant();
    };
    const double a = fill([](const Vector3f& v, float, int c) { return c < 3 ? v[c] : 1.0f; });
    // Cramer's rule on the sphere equation: the squared length s replaces the column of the
    // coordinate being solved for, which keeps the signs of d1, d2 and d3 alike.
    const double d1 = fill([](const Vector3f& v, float s, int c) { return c == 0 ? s : c < 3 ? v[c] : 1.0f; });
    const double d2 = fill([](const Vector3f& v, float s, int c) { return c == 1 ? s : c < 3 ? v[c] : 1.0f; });
    const double d3 = fill([](const Vector3f& v, float s, int c) { return c == 2 ? s : c < 3 ? v[c] : 1.0f; });
    const double c = fill([](const Vector3f& v, float s, int col) { return col == 0 ? s : v[col - 1]; });

    outCenter = Vector3f(float(d1 * 0.5 / a), float(d2 * 0.5 / a), float(d3 * 0.5 / a));
    // For points on the unit sphere around the origin s is 1 throughout, so d1, d2 and d3 have two
    // equal columns and vanish, c equals -a, and the radius is sqrt(0 + 1) = 1.
    outRadius = std::sqrt(SqrMagnitude(outCenter) - float(c / a));
}

void CalculateSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    // p0 and p1 span one near edge, p2 and p3 a far diagonal. In a symmetric frustum with depth,
    // the sphere through these four also passes through the other four corners.
    const Vector3f& p0 = corners[0];
    const Vector3f& p1 = corners[3];
    const Vector3f& p2 = corners[5];
    const Vector3f& p3 = corners[7];

    bool found = false;
    // The sphere on the far diagonal, then on the near edge, when it holds the other two.
    Vector3f center = (p2 + p3) * 0.5f;
    float r2 = SqrMagnitude(p2 - center);
    // p2 and p3 lie on this sphere by construction, so only the near points need testing. A near
    // square of half size 1 at z = 1 and a far one of 3 at z = 3 give r2 = 18 against a near
    // distance of 6, so the sphere is accepted.
    if (SqrMagnitude(p0 - center) <= r2 && SqrMagnitude(p1 - center) <= r2)
        found = true;
    else
    {
        center = (p0 + p1) * 0.5f;
        r2 = SqrMagnitude(p0 - center);
        found = SqrMagnitude(p2 - center) <= r2 && SqrMagnitude(p3 - center) <= r2;
    }
    float radius = std::sqrt(r2);
    if (!found)
    {
        const Vector3f p[4] = {p0, p1, p2, p3};
        CircumscribedSphere(p, center, radius);
    }
    // The candidates are built from four corners only: make sure all eight are inside.
    for (int k = 0; k < 8; ++k)
        radius = std::max(radius, Magnitude(corners[k] - center));

    if (!found)
    {
        // Coplanar points (a slice of zero depth, for one) have no circumscribed sphere: the
        // determinant is 0 and the result is not finite; nearly coplanar ones give a sphere
        // far off. Then the sphere around the corners' box serves better.
        MinMaxAABB box;
        for (int k = 0; k < 8; ++k)
            box.Encapsulate(corners[k]);
        const Vector3f boxCenter = box.GetCenter();
        float boxRadius = 0.0f;
        for (int k = 0; k < 8; ++k)
            boxRadius = std::max(boxRadius, Magnitude(corners[k] - boxCenter));
        // The centre is tested as well as the radius because std::max keeps its first argument
        // when the second is NaN, so a NaN centre need not show in the radius. Both spheres hold
        // the eight corners, so the smaller one may be taken.
        if (!IsFinite(center) || !IsFinite(radius) || radius > boxRadius)
        {
            center = boxCenter;
            radius = boxRadius;
        }
    }

    outCenter = center;
    outRadius = radius;
}

bool ClipPolygonByPlane(int count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, uint8_t& capCount, Vector3f* capVertices)
{
    // Set before the early return, because AddClippedPolygonsToProjectedBounds ignores the result
    // and loops up to this count.
    outCount = 0;
    if (count <= 2)
        return false;

    int emitted = 0;
    int caps = capCount;
    auto emit = [&](const Vector3f& v) {
        if (emitted < kMaxPolygonVertices)
            outVertices[emitted++] = v;
    };
    // A cut point goes to both the clipped polygon and the cap list. Each list has its own limit,
    // so a full one does not stop the other.
    auto emitCut = [&](const Vector3f& a, const Vector3f& b) {
        Vector3f hit;
        if (!IntersectSegmentPlane(a, b, plane, &hit))
            return;
        emit(hit);
        if (caps < kMaxPolygonVertices)
            capVertices[caps++] = hit;
    };

    // The side of the start vertex is carried from edge to edge. A vertex exactly on the plane
    // counts as in front.
    bool startBehind = plane.GetDistanceToPoint(vertices[0]) < 0.0f;
    for (int j = 0; j < count; ++j)
    {
        const Vector3f& a = vertices[j];
        const Vector3f& b = vertices[(j + 1) % count];
        const bool endBehind = plane.GetDistanceToPoint(b) < 0.0f;
        // An edge emits its end vertex, never its start, so no vertex comes out twice. Clipping
        // the square (0,0), (2,0), (2,2), (0,2) to x >= 1 gives (1,0), (2,0), (2,2), (1,2), with
        // (1,0) and (1,2) as caps.
        if (!startBehind && !endBehind)
            emit(b);
        else if (!startBehind && endBehind)
            emitCut(a, b);
        else if (startBehind && !endBehind)
        {
            // The cut precedes b, as it does along the edge; swapping them would break the
            // outline's order.
            emitCut(a, b);
            emit(b);
        }
        startBehind = endBehind;
    }
    outCount = static_cast<uint8_t>(emitted);
    capCount = static_cast<uint8_t>(caps);
    return emitted != 0;
}

void AddClippedPolygonsToProjectedBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                         const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds)
{
    Vector3f clipped[kMaxPolygonVertices];
    Vector3f caps[kMaxPolygonVertices];
    for (int i = 0; i < polygonCount; ++i)
    {
        const int count = counts[i];
        // The caps are not used here, so their count restarts for each polygon and the buffer is
        // overwritten.
        uint8_t outCount = 0, capCount = 0;
        ClipPolygonByPlane(count, vertices, plane, outCount, clipped, capCount, caps);
        // Steps over the input count, not the clipped one, since the polygons are packed back to
        // back.
        vertices += count;
        for (int k = 0; k < outCount; ++k)
        {
            Vector3f projected;
            m.PerspectiveMultiplyPoint3(clipped[k], projected);
            bounds.Encapsulate(projected);
        }
    }
    // If nothing survived and bounds came in empty, the min stays +inf and the max -inf, so the
    // box still reads as empty. z is left unclamped.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

namespace
{
// A list of polygons packed one after the other: a byte count per polygon.
struct PolygonList
{
    static constexpr int kMaxPolygons = 128;
    static constexpr int kMaxVertices = 256;
    uint8_t counts[kMaxPolygons];
    Vector3f vertices[kMaxVertices];
    int polygonCount = 0;
    int vertexCount = 0;

    bool HasRoomFor(int count) const { return polygonCount < kMaxPolygons && vertexCount + count <= kMaxVertices; }
    // Does no range check: call HasRoomFor with the same count first.
    void Add(const Vector3f* v, int count)
    {
        std::copy(v, v + count, vertices + vertexCount);
        counts[polygonCount++] = static_cast<uint8_t>(count);
        vertexCount += count;
    }
};

// Where the ray p + dir * t, t in [0, 1e30], leaves the box (slab method, axes z, y, x);
// false when it misses the box.
bool ExitPoint(const Vector3f& p, const Vector3f& dir, const MinMaxAABB& box, Vector3f& out)
{
    // Starting tmin at 0 keeps the part of the ray ahead of p. From y = 2 along +y in a box
    // spanning 0 to 10, t1 = -2 and t2 = 8, so y limits the exit to t = 8.
    float tmin = 0.0f, tmax = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        if (std::fabs(dir[axis]) > 1e-10f)
        {
            float t1 = (box.m_Min[axis] - p[axis]) / dir[axis];
            float t2 = (box.m_Max[axis] - p[axis]) / dir[axis];
            if (t1 > t2)
                std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
        }
        else if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
            return false;
        if (tmin > tmax)
            return false;
    }
    out = p + dir * tmax;
    return true;
}
} // namespace

void CalculateLightCasterHull(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                              dynamic_array<Vector3f>& out)
{
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    // Inward normals: the first plane's distance is y - lo.y, the fourth's hi.x - x, so points
    // inside the scene are in front of all six.
    const Plane planes[6] = {Plane(0, 1, 0, -lo.y), Plane(0, -1, 0, hi.y), Plane(1, 0, 0, -lo.x),
                             Plane(-1, 0, 0, hi.x), Plane(0, 0, 1, -lo.z), Plane(0, 0, -1, hi.z)};

    PolygonList buffers[2];
    PolygonList* current = &buffers[0];
    PolygonList* next = &buffers[1];
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }

    Vector3f clipped[kMaxPolygonVertices];
    Vector3f caps[kMaxPolygonVertices];
    for (int p = 0; p < 6; ++p)
    {
        next->polygonCount = 0;
        next->vertexCount = 0;
        // Restarts per plane but grows across the polygons of one pass, collecting the whole cut
        // outline.
        uint8_t capCount = 0;
        const Vector3f* vertices = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i)
        {
            const int count = current->counts[i];
            uint8_t outCount = 0;
            if (ClipPolygonByPlane(count, vertices, planes[p], outCount, clipped, capCount, caps) &&
                next->HasRoomFor(outCount))
                next->Add(clipped, outCount);
            vertices += count;
        }
        // The cap joins the list so that later planes clip it too. After the last plane that is
        // needless, as its points are already vertices of the clipped polygons.
        if (capCount != 0 && p != 5 && next->HasRoomFor(capCount))
            next->Add(caps, capCount);
        std::swap(current, next);
        if (current->polygonCount == 0)
            return;
    }

    // Results are appended after what out already holds. Vertices shared by faces repeat: a
    // frustum wholly inside the scene gives 6 * 4 = 24 vertices and up to 48 points.
    out.reserve(out.size() + size_t(current->vertexCount) * 2);
    const Vector3f towardsLight = -lightDirection;
    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f& v = current->vertices[i];
        out.push_back(v);
        Vector3f exit;
        if (ExitPoint(v, towardsLight, sceneBounds, exit))
            out.push_back(exit);
    }
}

void CalculateSpotLightPyramid(float range, float cotangent, const Matrix4x4f& lightToWorld, Vector3f outPoints[5])
{
    // Half the base width: range 10 and cotangent 2 give 5. cotangent must not be 0.
    const float h = range / cotangent;
    const Vector3f apex = lightToWorld.GetPosition();
    const Vector3f x = lightToWorld.GetAxisX() * h;
    const Vector3f y = lightToWorld.GetAxisY() * h;
    const Vector3f base = apex + lightToWorld.GetAxisZ() * range;
    outPoints[0] = apex;
    outPoints[1] = base - x - y;
    outPoints[2] = base + x - y;
    outPoints[3] = base + x + y;
    outPoints[4] = base - x + y;
}
