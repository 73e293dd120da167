/*
 * Turns closed contours into convex counter-clockwise polygons in two stages. Tessellate flattens
 * the contours into one vertex list and feeds them to GLU, whose callbacks collect triangles of
 * vertex indices in a TessState; MergeConvex then joins neighbouring triangles across shared
 * edges. Both stages refer to vertices by index, so the list may grow while GLU runs but must not
 * be reordered. The contours are kept between calls, so a second Tessellate starts again from the
 * same input plus whatever AddContour has added since.
 */
#include "Platform/Box2DKit/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace Box2DKit
{
namespace
{
struct TessState
{
    std::vector<TessPoint>* vertices = nullptr;
    std::deque<int> ids; // stable storage for the per-vertex data GLU hands back
    std::vector<int> current;
    std::vector<std::vector<int>> triangles;
    bool failed = false;
};

void GLAPIENTRY OnBegin(GLenum, void*) {}
// The edge-flag callback makes GLU emit separate triangles only.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
// The pointer is the one given to gluTessVertex or returned by OnCombine; both point at an int in
// `ids`. Every third call completes a triangle.
void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    auto& state = *static_cast<TessState*>(data);
    state.current.push_back(*static_cast<int*>(vertex));
    if (state.current.size() == 3)
    {
        state.triangles.push_back(state.current);
        state.current.clear();
    }
}
void GLAPIENTRY OnEnd(void* data) { static_cast<TessState*>(data)->current.clear(); }
// GLU asks for a vertex here where edges cross or vertices coincide. The new point goes to the end
// of the list, so earlier indices stay valid, and its index goes into the deque, whose push_back
// leaves the addresses GLU already holds intact.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto& state = *static_cast<TessState*>(data);
    state.vertices->push_back(TessPoint{float(coords[0]), float(coords[1])});
    state.ids.push_back(int(state.vertices->size()) - 1);
    *out = &state.ids.back();
}
void GLAPIENTRY OnError(GLenum, void* data) { static_cast<TessState*>(data)->failed = true; }

double Cross(const TessPoint& o, const TessPoint& a, const TessPoint& b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Expects counter-clockwise order. A zero cross product passes, so collinear corners do not block
// a merge.
bool IsConvex(const std::vector<TessPoint>& v, const std::vector<int>& poly)
{
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(v[size_t(poly[i])], v[size_t(poly[(i + 1) % n])], v[size_t(poly[(i + 2) % n])]) < 0.0)
            return false;
    return true;
}

double SignedArea(const std::vector<TessPoint>& v, const std::vector<int>& poly)
{
    double sum = 0.0;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const TessPoint& a = v[size_t(poly[i])];
        const TessPoint& b = v[size_t(poly[(i + 1) % poly.size()])];
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum * 0.5;
}
} // namespace

// Greedy: each round makes at most one merge and then rebuilds the edge map, since a merge changes
// which polygon holds which edge. Each merge retires one polygon, so the loop ends.
std::vector<std::vector<int>> MergeConvex(const std::vector<TessPoint>& vertices, std::vector<std::vector<int>> polygons, int maxVertices)
{
    // Counter-clockwise neighbours run along their shared edge in opposite directions, and the {b,
    // a} lookup below relies on that.
    for (auto& p : polygons)
        if (SignedArea(vertices, p) < 0.0)
            std::reverse(p.begin(), p.end());
    std::vector<bool> alive(polygons.size(), true);
    bool merged = true;
    while (merged)
    {
        merged = false;
        // Directed edge -> polygon holding it.
        std::map<std::pair<int, int>, size_t> edges;
        for (size_t i = 0; i < polygons.size(); ++i)
            if (alive[i])
                for (size_t k = 0; k < polygons[i].size(); ++k)
                    edges[{polygons[i][k], polygons[i][(k + 1) % polygons[i].size()]}] = i;
        for (size_t i = 0; i < polygons.size(); ++i)
        {
            if (!alive[i])
                continue;
            std::vector<int>& p = polygons[i];
            for (size_t k = 0; k < p.size() && alive[i]; ++k)
            {
                const int a = p[k], b = p[(k + 1) % p.size()];
                auto found = edges.find({b, a});
                if (found == edges.end() || found->second == i || !alive[found->second])
                    continue;
                std::vector<int>& q = polygons[found->second];
                // Both ends of the shared edge are counted in each polygon: two triangles join
                // into 3 + 3 - 2 = 4 vertices.
                if (int(p.size() + q.size()) - 2 > maxVertices)
                    continue;
                // p from b round to a, then q from after a round to before b.
                std::vector<int> joined;
                for (size_t s = 0; s < p.size(); ++s)
                    joined.push_back(p[(k + 1 + s) % p.size()]);
                size_t qa = 0;
                while (q[qa] != a)
                    ++qa;
                // With p = {0, 1, 2}, q = {1, 0, 3} and the edge from 0 to 1, p gives 1, 2, 0 and
                // q adds only 3.
                for (size_t s = 1; s + 1 < q.size(); ++s)
                    joined.push_back(q[(qa + s) % q.size()]);
                if (!IsConvex(vertices, joined))
                    continue;
                alive[found->second] = false;
                p = std::move(joined);
                merged = true;
                break;
            }
            if (merged)
                break;
        }
    }
    std::vector<std::vector<int>> out;
    for (size_t i = 0; i < polygons.size(); ++i)
        if (alive[i])
            out.push_back(std::move(polygons[i]));
    return out;
}

void Tessellator::AddContour(const TessPoint* points, int count) { m_Contours.emplace_back(points, points + (count > 0 ? count : 0)); }

bool Tessellator::Tessellate(int maxVertices)
{
    m_Vertices.clear();
    m_Polygons.clear();
    TessState state;
    state.vertices = &m_Vertices;
    for (const auto& contour : m_Contours)
        for (const TessPoint& p : contour)
        {
            m_Vertices.push_back(p);
            state.ids.push_back(int(m_Vertices.size()) - 1);
        }
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &state);
    // Runs on across contours in flattening order, so it is also the vertex's index: after a first
    // contour of 4 points the second starts at coords[12]. The buffer is sized up front because
    // GLU may read the coordinates until gluTessEndPolygon.
    size_t id = 0;
    std::vector<GLdouble> coords(m_Vertices.size() * 3);
    for (const auto& contour : m_Contours)
    {
        if (contour.empty())
            continue;
        gluTessBeginContour(tess);
        for (size_t k = 0; k < contour.size(); ++k, ++id)
        {
            GLdouble* c = &coords[id * 3];
            c[0] = contour[k].x;
            c[1] = contour[k].y;
            c[2] = 0.0;
            gluTessVertex(tess, c, &state.ids[id]);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (state.failed)
        return false;
    // A limit below 3 is raised to 3, which leaves the triangles unmerged.
    m_Polygons = MergeConvex(m_Vertices, std::move(state.triangles), maxVertices < 3 ? 3 : maxVertices);
    return true;
}
} // namespace Box2DKit
