/*
 * Expands triangle strips into lists and builds a single strip from a list. Building goes in three
 * stages: TriangleAdjacency links faces across shared edges, TriangleStripper greedily grows
 * strips over faces not yet used, and ConnectAllStrips joins them with degenerate triangles. Init
 * must succeed before Compute, because the links and the done flags come from it. Winding is kept
 * throughout, by crossing an edge only to a consistently wound neighbour and by correcting the
 * parity of each strip and of each join.
 */
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace
{
// Counts windows of three different indices; fewer than three entries give 0. ExpandStrip must
// skip by the same test, since callers size its output from this count.
template <typename Index>
int CountStrip(const Index* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
        if (strip[i] != strip[i + 1] && strip[i] != strip[i + 2] && strip[i + 1] != strip[i + 2])
            ++triangles;
    return triangles;
}

template <typename Index, typename Out>
void ExpandStrip(const Index* strip, int count, Out* out)
{
    for (int i = 0; i + 2 < count; ++i)
    {
        const Index a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        // Parity follows the position i, which also advances over skipped triangles. The strip
        // 0,1,2,3 gives (0,1,2) and then (2,1,3).
        if (i & 1)
        {
            *out++ = Out(b);
            *out++ = Out(a);
        }
        else
        {
            *out++ = Out(a);
            *out++ = Out(b);
        }
        *out++ = Out(c);
    }
}

constexpr uint8_t kNoEdge = 255;
// A link keeps the face index in 30 bits, so indices must stay below this; kMaxFaces - 1 is also
// the mask that extracts them.
constexpr uint32_t kMaxFaces = 1u << 30;
} // namespace

int CountTrianglesInStrip(const uint16_t* strip, int count) { return CountStrip(strip, count); }
int CountTrianglesInStrip32(const uint32_t* strip, int count) { return CountStrip(strip, count); }

void StripToTriangles(const uint16_t* strip, int count, uint16_t* out) { ExpandStrip(strip, count, out); }

void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& out)
{
    const size_t at = out.size();
    out.resize(at + 3 * size_t(CountStrip(strip, count)));
    ExpandStrip(strip, count, out.data() + at);
}

void AppendStripAsTriangles32(const uint32_t* strip, int count, std::vector<uint32_t>& out)
{
    // The resize may move the storage of out, so strip must not point into it.
    const size_t at = out.size();
    out.resize(at + 3 * size_t(CountStrip(strip, count)));
    ExpandStrip(strip, count, out.data() + at);
}

// --- Adjacency ---

bool TriangleAdjacency::Init(uint32_t faceCount, const uint32_t* indices)
{
    faces.clear();
    edges.clear();
    if (faceCount >= kMaxFaces)
        return false;
    faces.reserve(faceCount);
    edges.reserve(size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f)
        AddTriangle(indices[3 * f], indices[3 * f + 1], indices[3 * f + 2]);
    return CreateDatabase();
}

void TriangleAdjacency::AddTriangle(uint32_t r0, uint32_t r1, uint32_t r2)
{
    const uint32_t face = uint32_t(faces.size());
    faces.push_back(Face{{r0, r1, r2}, {-1, -1, -1}});
    // Edges are stored smaller reference first, so both faces of a shared edge give the same pair
    // whichever way they run along it.
    edges.push_back(Edge{std::min(r0, r1), std::max(r0, r1), face});
    edges.push_back(Edge{std::min(r0, r2), std::max(r0, r2), face});
    edges.push_back(Edge{std::min(r1, r2), std::max(r1, r2), face});
}

bool TriangleAdjacency::CreateDatabase()
{
    // The chained sorts by face, smaller and larger reference give this order.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        // Puts equal edges next to each other; the face as last key makes the order of the pair
        // definite.
        return std::tie(a.larger, a.smaller, a.face) < std::tie(b.larger, b.smaller, b.face);
    });
    size_t i = 0;
    while (i < edges.size())
    {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].smaller == edges[i].smaller && edges[j].larger == edges[i].larger)
            ++j;
        const size_t group = j - i;
        // A link has room for one neighbour only, so an edge with three faces fails the whole
        // build. A group of one is a border edge, and its link stays -1.
        if (group >= 3)
            return false;
        if (group == 2 && !UpdateLink(edges[i].face, edges[i + 1].face, edges[i].smaller, edges[i].larger))
            return false;
        i = j;
    }
    return true;
}

uint8_t TriangleAdjacency::FindEdge(uint32_t face, uint32_t u, uint32_t v) const
{
    const uint32_t* r = faces[face].refs;
    auto is = [u, v](uint32_t a, uint32_t b) { return (a == u && b == v) || (a == v && b == u); };
    if (is(r[0], r[1]))
        return 0;
    if (is(r[0], r[2]))
        return 1;
    if (is(r[1], r[2]))
        return 2;
    return kNoEdge;
}

bool TriangleAdjacency::UpdateLink(uint32_t a, uint32_t b, uint32_t u, uint32_t v)
{
    const uint8_t ea = FindEdge(a, u, v);
    const uint8_t eb = FindEdge(b, u, v);
    if (ea == kNoEdge || eb == kNoEdge)
        return false;
    // Edge number 2 sets the sign bit, so a valid link can be negative and must be compared with
    // -1 itself. The two never clash, because -1 would need edge number 3.
    faces[a].links[ea] = int32_t(b | (uint32_t(eb) << 30));
    faces[b].links[eb] = int32_t(a | (uint32_t(ea) << 30));
    return true;
}

// Returns the same edge numbers as FindEdge but also checks the direction. Neighbours with
// consistent winding run along their shared edge in opposite directions.
uint8_t TriangleAdjacency::FindDirectedEdge(uint32_t face, uint32_t u, uint32_t v, bool flip) const
{
    if (flip)
        std::swap(u, v);
    const uint32_t* r = faces[face].refs;
    if (r[0] == u && r[1] == v)
        return 0;
    if (r[2] == u && r[0] == v)
        return 1;
    if (r[1] == u && r[2] == v)
        return 2;
    return kNoEdge;
}

// The result is 64 bits wide so that -1 stays distinct from every 32-bit reference.
int64_t TriangleAdjacency::OppositeVertex(uint32_t face, uint32_t u, uint32_t v) const
{
    switch (FindEdge(face, u, v))
    {
    case 0: return faces[face].refs[2];
    case 1: return faces[face].refs[1];
    case 2: return faces[face].refs[0];
    default: return -1;
    }
}

// --- Strips ---

bool TriangleStripper::Init(uint32_t faceCount, const uint32_t* indices)
{
    m_Done.assign(faceCount, 0);
    m_StripLengths.clear();
    m_StripRefs.clear();
    return m_Adjacency.Init(faceCount, indices);
}

// Walks from face, entered over its edge (a, b), and writes a, b and then one new vertex per face.
// Returns the number of vertices, two more than the number of faces. Each face is marked in done
// before the walk moves on, so it cannot loop.
int TriangleStripper::TrackStrip(uint32_t face, uint32_t a, uint32_t b, int64_t* vertices, int64_t* facesOut, std::vector<uint8_t>& done,
                                 int parity)
{
    int written = 0;
    vertices[written++] = a;
    vertices[written++] = b;
    int faceCount = 0;
    for (;;)
    {
        const int64_t d = m_Adjacency.OppositeVertex(face, a, b);
        if (d < 0)
            break;
        vertices[written++] = d;
        facesOut[faceCount++] = face;
        done[face] = 1;
        const uint8_t edge = m_Adjacency.FindEdge(face, b, uint32_t(d));
        const int32_t link = edge == kNoEdge ? -1 : m_Adjacency.faces[face].links[edge];
        if (link == -1)
            break;
        const uint32_t next = uint32_t(link) & (kMaxFaces - 1);
        // Triangle (a, b, d) leaves over b->d, so the neighbour must contain d->b. On odd steps
        // the strip order is mirrored and the opposite direction is required. Crossing without
        // this check would flip the neighbour.
        if (done[next] || m_Adjacency.FindDirectedEdge(next, uint32_t(d), b, parity != 0) == kNoEdge)
            break;
        parity ^= 1;
        a = b;
        b = uint32_t(d);
        face = next;
    }
    return written;
}

// Grows a strip both ways from each of the face's three edges, keeps the longest, and marks only
// its faces as done. On equal length the first start wins.
int TriangleStripper::ComputeBestStrip(uint32_t face)
{
    const uint32_t faceCount = uint32_t(m_Adjacency.faces.size());
    const uint32_t* r = m_Adjacency.faces[face].refs;
    const uint32_t starts[3][2] = {{r[0], r[1]}, {r[2], r[0]}, {r[1], r[2]}};
    std::vector<int64_t> bestVertices, bestFaces;
    int bestLength = 0, bestForward = 0;
    for (const auto& start : starts)
    {
        std::vector<int64_t> vertices(size_t(faceCount) + 5, -1), faces(size_t(faceCount) + 2, -1);
        // Each attempt marks faces in its own copy, so the attempts that lose leave no trace.
        std::vector<uint8_t> done = m_Done;
        const int f = TrackStrip(face, start[0], start[1], vertices.data(), faces.data(), done, 0);
        std::reverse(vertices.begin(), vertices.begin() + f);
        std::reverse(faces.begin(), faces.begin() + (f - 2));
        // After the reversal the start triangle lies at f - 3, so the second walk enters it again
        // from the other side, rewrites its three vertices and goes on past them. That overlap is
        // the 3 subtracted from the length. The start edge belongs to the face, so f is at least
        // 3.
        const int b = TrackStrip(face, uint32_t(vertices[size_t(f - 3)]), uint32_t(vertices[size_t(f - 2)]), vertices.data() + (f - 3),
                                 faces.data() + (f - 3), done, 1);
        const int length = f + b - 3;
        if (length > bestLength)
        {
            bestLength = length;
            bestForward = f;
            vertices.resize(size_t(length));
            faces.resize(size_t(length - 2));
            bestVertices.swap(vertices);
            bestFaces.swap(faces);
        }
    }
    for (int64_t f : bestFaces)
        m_Done[size_t(f)] = 1;
    // The start triangle now stands mirrored at position f - 3, which is right only if that
    // position is odd. With f odd every triangle is flipped: a lone triangle 7,6,5 becomes 7,5,6.
    if (bestForward & 1)
    {
        if (bestLength == 3 || bestLength == 4)
            std::swap(bestVertices[1], bestVertices[2]);
        else
        {
            // Reversal flips the winding if the length is odd. If it is even the positions change
            // parity too and cancel the flip, so the first vertex is repeated to shift everything
            // by one.
            std::reverse(bestVertices.begin(), bestVertices.end());
            if ((bestLength - bestForward) & 1)
                bestVertices.insert(bestVertices.begin(), bestVertices.front());
        }
    }
    m_StripLengths.push_back(uint32_t(bestVertices.size()));
    for (int64_t v : bestVertices)
        m_StripRefs.push_back(uint32_t(v));
    return bestLength - 2;
}

void TriangleStripper::Compute(std::vector<uint32_t>& out)
{
    const uint32_t faceCount = uint32_t(m_Adjacency.faces.size());
    std::vector<uint32_t> order(faceCount);
    std::vector<uint8_t> neighbours(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        order[f] = f;
        for (int32_t link : m_Adjacency.faces[f].links)
            neighbours[f] += link != -1 ? 1 : 0;
    }
    // Starts with the faces that have the fewest neighbours, before other strips use up their few
    // links; ties keep list order.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return neighbours[a] < neighbours[b]; });
    for (uint32_t f : order)
        if (!m_Done[f])
            ComputeBestStrip(f);
    ConnectAllStrips(out);
}

void TriangleStripper::ConnectAllStrips(std::vector<uint32_t>& out)
{
    out.clear();
    size_t at = 0;
    for (size_t s = 0; s < m_StripLengths.size(); ++s)
    {
        const uint32_t* strip = m_StripRefs.data() + at;
        uint32_t length = m_StripLengths[s];
        at += length;
        if (s > 0)
        {
            // Repeating the last and the first index adds two entries, so the parity of the output
            // is unchanged. Each strip was built to start at an even position, so an odd output
            // needs one entry more or one less.
            const bool odd = (out.size() & 1) != 0;
            out.push_back(out.back());
            out.push_back(strip[0]);
            if (odd)
            {
                // The strip already begins with a repeated vertex, so dropping that one corrects
                // the parity without lengthening the output.
                if (length > 1 && strip[1] == strip[0])
                {
                    ++strip;
                    --length;
                }
                else
                    out.push_back(strip[0]);
            }
        }
        out.insert(out.end(), strip, strip + length);
    }
}

bool BuildTriangleStrip(const uint32_t* indices, int count, std::vector<uint32_t>& out)
{
    out.clear();
    if (count <= 0)
        return false;
    TriangleStripper stripper;
    // The division drops leftover indices that do not make a whole triangle.
    if (!stripper.Init(uint32_t(count / 3), indices))
        return false;
    stripper.Compute(out);
    return true;
}
