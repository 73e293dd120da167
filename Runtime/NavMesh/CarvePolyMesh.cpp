/*
 * Cuts convex hulls out of a list of convex polygons and keeps what remains as convex polygons
 * over a welded vertex list. CarveHulls drives the work: it clips a polygon to the hull, treats
 * the clipped part as a hole, splits the ring around it into triangles, merges those where the
 * union stays convex and appends the pieces to the mesh. Merging and welding compare corners with
 * ==, so they depend on shared corners having been quantised to identical floats. Finalize belongs
 * after the last edit, because the neighbour links it writes are polygon indices and removing a
 * polygon shifts them.
 */
#include "Runtime/NavMesh/CarvePolyMesh.h"

#include <algorithm>
#include <cmath>

namespace
{
// The single-precision 1e-8 of the sliver test (bits 0x322BCC76).
const float kSliverFactor = 1e-8f;

float SqrLength(const Vector3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

CarvePolygon MakePolygon(std::initializer_list<Vector3f> corners)
{
    CarvePolygon polygon;
    polygon.reserve(corners.size());
    for (const Vector3f& c : corners)
        polygon.push_back(c);
    return polygon;
}

// Adds the triangle when it passes the area test, and again with the corners `quantise`
// names quantised; the added triangle is the quantised one.
bool AddTriangleIfSound(CarvePolygonList& pieces, Vector3f a, Vector3f b, Vector3f c, bool qa, bool qb, bool qc)
{
    Vector3f tri[3] = {a, b, c};
    // Tested before quantising as well as after, since snapping corners to the grid can flatten a
    // thin triangle, flip it, or make a sliver look sound.
    if (!CarvePassesAreaTest(tri, 3))
        return false;
    if (qa)
        tri[0] = CarveQuantise(a);
    if (qb)
        tri[1] = CarveQuantise(b);
    if (qc)
        tri[2] = CarveQuantise(c);
    if (!CarvePassesAreaTest(tri, 3))
        return false;
    pieces.push_back(MakePolygon({tri[0], tri[1], tri[2]}));
    return true;
}
} // namespace

// Halves round up, towards positive infinity: 1.234 gives floor(123.9) = 123 and so 1.23, while
// -0.004 gives floor(0.1) = 0. Positions that round to the same grid step come out as identical
// floats, which is what lets the rest of the code compare them exactly.
Vector3f CarveQuantise(const Vector3f& v)
{
    const float step = 0.01f;
    return Vector3f(std::floor(100.0f * v.x + 0.5f) * step, std::floor(100.0f * v.y + 0.5f) * step, std::floor(100.0f * v.z + 0.5f) * step);
}

bool CarvePassesAreaTest(const Vector3f* v, int count)
{
    if (count < 3)
        return false;
    float area = 0.0f;
    float maxLengthSq = 0.0f;
    // A fan around corner 0 sums twice the signed XZ area. For (x, z) corners (0,0), (0,1), (1,0)
    // the sum is 1 * 1 - 0 * 0 = 1, so this order is the positive one. The lengths are measured
    // from corner 0 only and include y.
    for (int k = 1; k + 1 < count; ++k)
    {
        const Vector3f a = v[k] - v[0];
        const Vector3f b = v[k + 1] - v[0];
        area += a.z * b.x - a.x * b.z;
        maxLengthSq = std::max(maxLengthSq, std::max(SqrLength(a), SqrLength(b)));
    }
    // For a flat triangle with longest side L from corner 0 and height h, the second half reads (L
    // * h)^2 > L^2 * 1e-8, so h must exceed about 0.0001 whatever the length. The sign needs its
    // own test because squaring loses it.
    return area > 0.0f && area * area > maxLengthSq * kSliverFactor;
}

// Same expression as one fan step of the area test with p as the origin, so the signs agree.
// Rotating the three arguments cyclically does not change the sign.
float CarveTurn(const Vector3f& p, const Vector3f& q, const Vector3f& r)
{
    return (q.z - p.z) * (r.x - p.x) - (q.x - p.x) * (r.z - p.z);
}

// Walks the edges from the previous corner to the current one and emits the crossing point before
// the current corner, which keeps the orientation. A polygon that only touches the plane from
// outside yields one or two points, not an empty result.
CarvePolygon ClipPolygonByPlane(const CarvePolygon& polygon, const Vector3f& normal, float d)
{
    CarvePolygon result;
    const int n = static_cast<int>(polygon.size());
    result.reserve(n + 1);
    for (int i = 0; i < n; ++i)
    {
        const int p = i == 0 ? n - 1 : i - 1;
        const Vector3f& vi = polygon[i];
        const Vector3f& vp = polygon[p];
        const float di = Dot(normal, vi) + d;
        const float dp = Dot(normal, vp) + d;
        // Both branches weight the outside corner by t, so an edge gives the same crossing in
        // whichever direction it is walked. With di = -1 and dp = 3, t is 0.25 and the new point
        // has distance 3 * 0.25 - 1 * 0.75 = 0.
        if (di < 0.0f && dp > 0.0f)
        {
            const float t = -di / (dp - di);
            result.push_back(vp * t + vi * (1.0f - t));
        }
        else if (di > 0.0f && dp < 0.0f)
        {
            const float t = -dp / (di - dp);
            result.push_back(vi * t + vp * (1.0f - t));
        }
        // A corner exactly on the plane is kept here and fails the strict tests above, so it is
        // not emitted a second time as a crossing.
        if (di <= 0.0f)
            result.push_back(vi);
    }
    return result;
}

CarvePolygon ClipPolygonByHull(const CarvePolygon& polygon, const CarveHull& hull)
{
    CarvePolygon clipped;
    clipped.reserve(polygon.size() + 6);
    for (const Vector3f& v : polygon)
        clipped.push_back(v);
    // With no planes the whole polygon comes back, as the intersection of no constraints.
    for (int i = 0; i < hull.planeCount && !clipped.empty(); ++i)
        clipped = ClipPolygonByPlane(clipped, hull.planes[i].normal, hull.planes[i].d);
    return clipped;
}

// The value compared is CarveTurn(a, b, p), twice the area of that triangle; with a->b fixed it
// grows with the distance from the line. The strict comparison keeps the lowest index on ties and
// leaves -1 when no corner lies beyond the line.
int FindFurthestVertex(const Vector3f& a, const Vector3f& b, const CarvePolygon& polygon)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector3f& p = polygon[i];
        const float f = (p.x - a.x) * (b.z - a.z) - (b.x - a.x) * (p.z - a.z);
        if (f > bestDistance)
        {
            bestDistance = f;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Covers the ring in two passes: one triangle on each hole edge, then one on each polygon edge. A
// square around a smaller aligned square gives 4 + 4 = 8 triangles. When the hole is the whole
// polygon, no corner lies outside a hole edge and the result is empty. Only hole corners are
// quantised, since CarveHulls passes polygon corners that already are.
CarvePolygonList SubtractConvexPolygon(const CarvePolygon& polygon, const CarvePolygon& hole)
{
    CarvePolygonList pieces;
    const int n = static_cast<int>(polygon.size());
    const int m = static_cast<int>(hole.size());
    if (m == 1)
    {
        // The hull touches the polygon in one point: a fan around it.
        for (int i = 0; i < n; ++i)
            AddTriangleIfSound(pieces, polygon[i], polygon[(i + 1) % n], hole[0], false, false, true);
        return pieces;
    }

    dynamic_array<int> first(m, -1, kMemTempAlloc);
    dynamic_array<int> last(m, -1, kMemTempAlloc);
    dynamic_array<uint8_t> used(n, 0, kMemTempAlloc);
    // A triangle on the outer side of each hole edge, to the polygon corner furthest out.
    for (int i = 0; i < m; ++i)
    {
        const int c = i == 0 ? m - 1 : i - 1;
        // The hole edge is passed backwards, from corner i to its predecessor c, which makes the
        // outside of the hole the positive side and gives the added triangle the right
        // orientation. A hole edge lying on the polygon's border has nothing outside it and is
        // skipped.
        const int f = FindFurthestVertex(hole[i], hole[c], polygon);
        if (f == -1)
            continue;
        // For hole corner d, first[d] is the polygon corner chosen for the edge entering d and
        // last[d] the one for the edge leaving it. The polygon edges between the two are the ones
        // that fan from d.
        first[i] = f;
        last[c] = f;
        AddTriangleIfSound(pieces, hole[i], hole[c], polygon[f], true, true, false);
    }
    // Fill between those corners with triangles fanning from each hole corner.
    for (int d = 0; d < m; ++d)
    {
        if (first[d] != -1)
        {
            int pos = first[d];
            // The step limit ends the walk after one round, which matters when last[d] is -1 and
            // can never be reached.
            for (int steps = 0; pos != last[d] && steps < n; ++steps)
            {
                const int nxt = (pos + 1) % n;
                // used[k] stands for the polygon edge from corner k to k + 1, so an edge gets one
                // triangle even if several hole corners reach it.
                if (!used[pos])
                {
                    if (!AddTriangleIfSound(pieces, polygon[pos], polygon[nxt], hole[d], false, false, true))
                        break;
                    used[pos] = 1;
                }
                pos = nxt;
            }
        }
        if (last[d] != -1)
        {
            // Walks the same span from its other end. This picks up edges beyond the point where
            // the forward walk stopped at an unsound triangle; edges already used are stepped
            // over.
            int q = last[d];
            for (int steps = 0; q != first[d] && steps < n; ++steps)
            {
                const int prv = q == 0 ? n - 1 : q - 1;
                if (!used[prv])
                {
                    if (!AddTriangleIfSound(pieces, polygon[prv], polygon[q], hole[d], false, false, true))
                        break;
                    used[prv] = 1;
                }
                q = prv;
            }
        }
    }
    return pieces;
}

bool TryMergePolygons(const CarvePolygon& a, const CarvePolygon& b, CarvePolygon& merged)
{
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    // The two shared corners are counted once, so two triangles give 3 + 3 - 2 = 4 corners and two
    // quads give 6.
    if (na <= 2 || nb <= 2 || na + nb - 2 > 6)
        return false;

    int ea = -1, eb = -1;
    for (int i = 0; i < na && ea == -1; ++i)
    {
        for (int j = 0; j < nb; ++j)
        {
            // Polygons of equal orientation run along a shared edge in opposite directions, hence
            // the crossed comparison.
            if (a[i] == b[(j + 1) % nb] && a[(i + 1) % na] == b[j])
            {
                ea = i;
                eb = j;
                break;
            }
        }
    }
    if (ea == -1)
        return false;

    // Both corners where the polygons meet must stay convex.
    if (!(CarveTurn(a[(ea + na - 1) % na], a[ea], b[(eb + 2) % nb]) > 0.0f))
        return false;
    // The corner tested is a[ea + 1]; the arguments are a cyclic rotation of previous, corner,
    // next. Zero fails too, so a merge that would leave a straight corner is refused.
    if (!(CarveTurn(a[(ea + 1) % na], a[(ea + 2) % na], b[(eb + nb - 1) % nb]) > 0.0f))
        return false;

    CarvePolygon result;
    result.reserve(na + nb - 2);
    // Starting one past the shared edge in each polygon leaves out a[ea] and b[eb], and each is
    // supplied by the other polygon. Triangles A B C and B A D sharing A-B give B C A D.
    for (int k = 1; k < na; ++k)
        result.push_back(a[(ea + k) % na]);
    for (int k = 1; k < nb; ++k)
        result.push_back(b[(eb + k) % nb]);
    const int n = static_cast<int>(result.size());
    for (int k = 0; k < n; ++k)
        if (!(CarveTurn(result[(k + n - 1) % n], result[k], result[(k + 1) % n]) > 0.0f))
            return false;
    merged = std::move(result);
    return true;
}

// Greedy: each piece absorbs what it can from the back of the list. Going backwards keeps the
// indices still to be visited valid after an erase. A piece refused earlier in a scan is not
// retried after current has grown.
void MergePolygonPieces(CarvePolygonList& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        CarvePolygon current = pieces[i];
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            CarvePolygon merged;
            if (TryMergePolygons(current, pieces[j], merged))
            {
                current = std::move(merged);
                pieces.erase(pieces.begin() + j);
            }
        }
        pieces[i] = std::move(current);
    }
}

CarvePolyMesh::CarvePolyMesh() : m_Polygons(kMemDynamicArray), m_Vertices(kMemDynamicArray), m_SourceIndices(kMemDynamicArray)
{
}

void CarvePolyMesh::Reserve(size_t vertexCount, size_t polygonCount)
{
    m_Polygons.reserve(polygonCount);
    m_SourceIndices.reserve(polygonCount);
    m_Vertices.reserve(vertexCount);
}

// Does not look for duplicates, so vertices keep the order in which they were added and
// AddPolyIndices can use the caller's indices unchanged.
void CarvePolyMesh::AddVertex(const Vector3f& position)
{
    m_Vertices.push_back(CarveQuantise(position));
}

int CarvePolyMesh::FindOrAddVertex(const Vector3f& position)
{
    const Vector3f q = CarveQuantise(position);
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        if (m_Vertices[i] == q)
            return static_cast<int>(i);
    m_Vertices.push_back(q);
    return static_cast<int>(m_Vertices.size() - 1);
}

CarvePoly CarvePolyMesh::MakePoly(const Vector3f* positions, int count, uint32_t carved)
{
    CarvePoly poly = {};
    poly.vertexCount = static_cast<uint32_t>(count);
    poly.carved = carved;
    for (int i = 0; i < count && i < 6; ++i)
        poly.vertices[i] = static_cast<uint16_t>(FindOrAddVertex(positions[i]));
    return poly;
}

void CarvePolyMesh::AddPolyIndices(const uint16_t* indices, uint32_t sourceIndex, int count)
{
    CarvePoly poly = {};
    poly.vertexCount = static_cast<uint32_t>(count);
    for (int i = 0; i < count && i < 6; ++i)
        poly.vertices[i] = indices[i];
    m_Polygons.push_back(poly);
    m_SourceIndices.push_back(sourceIndex);
}

// A polygon rejected after welding may still have added vertices; they stay in the list
// unreferenced.
void CarvePolyMesh::AddPolygon(const Vector3f* positions, int count, uint32_t sourceIndex, uint32_t carved)
{
    // The count test also protects the six-element array below.
    if (count > 6 || !CarvePassesAreaTest(positions, count))
        return;
    const CarvePoly poly = MakePoly(positions, count, carved);
    // Welding may have collapsed corners: test what the polygon now refers to.
    Vector3f welded[6];
    for (int i = 0; i < count; ++i)
        welded[i] = m_Vertices[poly.vertices[i]];
    if (!CarvePassesAreaTest(welded, count))
        return;
    m_Polygons.push_back(poly);
    m_SourceIndices.push_back(sourceIndex);
}

// m_SourceIndices runs parallel to m_Polygons, so both are erased together. Later polygons move
// down by one.
void CarvePolyMesh::RemovePoly(size_t i)
{
    m_Polygons.erase(m_Polygons.begin() + i);
    m_SourceIndices.erase(m_SourceIndices.begin() + i);
}

CarvePolygon CarvePolyMesh::GetPolyVertices(size_t i) const
{
    const CarvePoly& poly = m_Polygons[i];
    CarvePolygon positions;
    positions.reserve(poly.vertexCount);
    for (uint32_t k = 0; k < poly.vertexCount && k < 6; ++k)
        positions.push_back(m_Vertices[poly.vertices[k]]);
    return positions;
}

bool CarvePolyMesh::CarveHulls(const CarveHull* hulls, int hullCount)
{
    bool changed = false;
    for (int h = 0; h < hullCount; ++h)
    {
        size_t count = m_Polygons.size();
        // count covers only polygons present before this hull. If the second of three is cut into
        // two pieces, count drops to 2, j stays at 1 where the third now sits, and the loop ends
        // before the pieces; the next hull does visit them.
        for (size_t j = 0; j < count;)
        {
            const CarvePolygon positions = GetPolyVertices(j);
            const CarvePolygon inside = ClipPolygonByHull(positions, hulls[h]);
            if (inside.empty())
            {
                ++j;
                continue;
            }
            CarvePolygonList pieces = SubtractConvexPolygon(positions, inside);
            MergePolygonPieces(pieces);
            const uint32_t source = m_SourceIndices[j];
            RemovePoly(j);
            count--;
            // Appended at the end, so that this hull does not visit them again.
            for (const CarvePolygon& piece : pieces)
                AddPolygon(piece.begin(), static_cast<int>(piece.size()), source, 1);
            changed = true;
        }
    }
    return changed;
}

void CarvePolyMesh::Finalize()
{
    // Must come before connecting, since a later removal would leave links pointing at shifted
    // indices.
    RemoveDegeneratePolys();
    ConnectPolys();
}

void CarvePolyMesh::RemoveDegeneratePolys()
{
    for (size_t i = m_Polygons.size(); i-- > 0;)
    {
        const CarvePolygon positions = GetPolyVertices(i);
        if (m_Polygons[i].vertexCount < 3 || !CarvePassesAreaTest(positions.begin(), static_cast<int>(positions.size())))
            RemovePoly(i);
    }
}

// Links edges by vertex index, not position. It writes matched edges only and relies on the other
// slots still being 0 from when the polygons were made.
void CarvePolyMesh::ConnectPolys()
{
    struct SharedEdge
    {
        uint16_t a, b;
        uint16_t poly[2];
        uint16_t edge[2];
    };
    dynamic_array<SharedEdge> edges(kMemTempAlloc);
    for (size_t i = 0; i < m_Polygons.size(); ++i)
    {
        const CarvePoly& poly = m_Polygons[i];
        const CarvePolygon positions = GetPolyVertices(i);
        if (poly.vertexCount < 3 || !CarvePassesAreaTest(positions.begin(), static_cast<int>(positions.size())))
            continue;
        const uint32_t count = std::min<uint32_t>(poly.vertexCount, 6);
        for (uint32_t k = 0; k < count; ++k)
        {
            // Edges in the order count - 1, 0, 1, ..., count - 2.
            const uint32_t e = (k + count - 1) % count;
            uint16_t a = poly.vertices[e];
            uint16_t b = poly.vertices[(e + 1) % count];
            // Sorting the pair lets the two opposite directions of a shared edge match.
            if (a > b)
                std::swap(a, b);
            SharedEdge* match = nullptr;
            for (SharedEdge& edge : edges)
            {
                if (edge.a == a && edge.b == b)
                {
                    match = &edge;
                    break;
                }
            }
            if (match)
            {
                // 0xFFFF marks a free second side. A third polygon on the same edge is ignored.
                if (match->poly[1] == 0xFFFF)
                {
                    match->poly[1] = static_cast<uint16_t>(i);
                    match->edge[1] = static_cast<uint16_t>(e);
                }
            }
            else
            {
                edges.push_back(SharedEdge{a, b, {static_cast<uint16_t>(i), 0xFFFF}, {static_cast<uint16_t>(e), 0xFFFF}});
            }
        }
    }
    for (const SharedEdge& edge : edges)
    {
        if (edge.poly[1] == 0xFFFF)
            continue;
        // Stored plus one because 0 means no neighbour: if polygons 2 and 5 share an edge, 2
        // stores 6 and 5 stores 3.
        m_Polygons[edge.poly[0]].neighbours[edge.edge[0]] = static_cast<uint16_t>(edge.poly[1] + 1);
        m_Polygons[edge.poly[1]].neighbours[edge.edge[1]] = static_cast<uint16_t>(edge.poly[0] + 1);
    }
}
