// Stands in for libtess2, which Debian does not package: closed contours in, convex polygons
// of at most `maxVertices` vertices out. GLU's tessellator (libGLU) triangulates under the odd
// winding rule (a region inside an odd number of contours is solid, so a contour inside another
// cuts a hole); neighbouring triangles are then merged while the union stays convex and within
// the vertex limit. Every polygon runs counter-clockwise. Not thread-safe per tessellator.
#pragma once

#include <vector>

namespace Box2DKit
{
struct TessPoint
{
    float x = 0.0f, y = 0.0f;
};

class Tessellator
{
public:
    void AddContour(const TessPoint* points, int count);
    // Returns false when GLU reported an error; `polygons` then holds nothing.
    bool Tessellate(int maxVertices);

    const std::vector<TessPoint>& GetVertices() const { return m_Vertices; }
    // Each polygon: indices into GetVertices(), counter-clockwise.
    const std::vector<std::vector<int>>& GetPolygons() const { return m_Polygons; }

private:
    std::vector<std::vector<TessPoint>> m_Contours;
    std::vector<TessPoint> m_Vertices;
    std::vector<std::vector<int>> m_Polygons;
};

// The convex merge on its own: triangles (counter-clockwise) over `vertices` merged across
// shared edges while convex and at most `maxVertices` long.
std::vector<std::vector<int>> MergeConvex(const std::vector<TessPoint>& vertices, std::vector<std::vector<int>> triangles, int maxVertices);
} // namespace Box2DKit
