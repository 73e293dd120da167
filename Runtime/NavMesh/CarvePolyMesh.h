// Carving: a tile's walkable polygons as an editable soup (convex, at most 6 corners, over a
// quantised vertex list) from which convex hulls are subtracted. Each cut polygon is split
// into triangles around the hole and merged back into convex pieces; the result is written
// back as a complete tile blob that replaces the tile in the NavTileMesh. Positions are
// relative to the tile's center; 2D tests use x and z. Polygons keep one orientation: the
// area test (twice the signed XZ area) is positive.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavTileMesh.h"
#include "Runtime/Utilities/dynamic_array.h"

struct CarvePoly
{
    uint16_t neighbours[6];  // per edge: 0 none, else neighbouring polygon index + 1
    uint16_t vertices[6];    // edge e joins vertex e and vertex (e + 1) mod count
    uint32_t vertexCount;
    uint32_t carved;         // 0 taken over from the tile, 1 produced by carving
};

// A plane of a hull: a point x is inside when normal . x + d <= 0.
struct CarvePlane
{
    Vector3f normal;
    float d;
};

// A convex hull: the intersection of the inside of its planes.
struct CarveHull
{
    static const int kMaxPlanes = 12;
    CarvePlane planes[kMaxPlanes];
    int planeCount = 0;
};

using CarvePolygon = dynamic_array<Vector3f>;
using CarvePolygonList = dynamic_array<CarvePolygon>;

// floor(100x + 0.5) * 0.01 per coordinate.
Vector3f CarveQuantise(const Vector3f& v);
// True when the polygon has at least 3 corners, positive orientation and is no sliver.
bool CarvePassesAreaTest(const Vector3f* vertices, int count);
// Turn at q from p to r; positive at every corner of a polygon convex in the carved sense.
float CarveTurn(const Vector3f& p, const Vector3f& q, const Vector3f& r);

// The part of polygon V with normal . x + d <= 0.
CarvePolygon ClipPolygonByPlane(const CarvePolygon& polygon, const Vector3f& normal, float d);
// The part of V inside the hull; empty when nothing is.
CarvePolygon ClipPolygonByHull(const CarvePolygon& polygon, const CarveHull& hull);
// Index of the polygon vertex furthest on the outer side of a->b, or -1.
int FindFurthestVertex(const Vector3f& a, const Vector3f& b, const CarvePolygon& polygon);
// Triangles covering polygon P minus its part H inside a hull.
CarvePolygonList SubtractConvexPolygon(const CarvePolygon& polygon, const CarvePolygon& hole);
// The convex union of two polygons sharing an edge (at most 6 corners); false when none.
bool TryMergePolygons(const CarvePolygon& a, const CarvePolygon& b, CarvePolygon& merged);
void MergePolygonPieces(CarvePolygonList& pieces);

class CarvePolyMesh
{
public:
    CarvePolyMesh();

    void Reserve(size_t vertexCount, size_t polygonCount);
    void AddVertex(const Vector3f& position);
    int FindOrAddVertex(const Vector3f& position);
    CarvePoly MakePoly(const Vector3f* positions, int count, uint32_t carved);
    void AddPolyIndices(const uint16_t* indices, uint32_t sourceIndex, int count);
    void AddPolygon(const Vector3f* positions, int count, uint32_t sourceIndex, uint32_t carved);
    void RemovePoly(size_t i);
    CarvePolygon GetPolyVertices(size_t i) const;

    // Subtracts every hull in order; true when any polygon changed.
    bool CarveHulls(const CarveHull* hulls, int hullCount);
    // Drops degenerate polygons, then recomputes which polygons share edges.
    void Finalize();
    void RemoveDegeneratePolys();
    void ConnectPolys();

    // Loads a tile's ground polygons; mesh vertex i is tile vertex i - center.
    bool ImportTile(const NavTile* tile, const Vector3f& center);

    size_t GetPolyCount() const { return m_Polygons.size(); }
    size_t GetVertexCount() const { return m_Vertices.size(); }
    const CarvePoly& GetPoly(size_t i) const { return m_Polygons[i]; }
    const Vector3f& GetVertex(size_t i) const { return m_Vertices[i]; }
    uint32_t GetSourceIndex(size_t i) const { return m_SourceIndices[i]; }

private:
    dynamic_array<CarvePoly> m_Polygons;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<uint32_t> m_SourceIndices;
};

// Writes the carved mesh back as a tile blob (NavAlloc'd, owned by the caller) that reuses the
// source tile's header, detail data and off-mesh connections. False (no blob, size 0) when it
// cannot be made.
bool BuildCarvedTile(const CarvePolyMesh& mesh, const NavTile* sourceTile, const Vector3f& center, unsigned char** outData, int* outDataSize);
