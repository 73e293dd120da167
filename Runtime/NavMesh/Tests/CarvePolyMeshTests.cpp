/*
 * Exercises the polygon side of carving on small flat shapes at y = 0: rounding, the area test,
 * merging, subtraction, and the mesh that applies these to whole hulls. The helpers build polygons
 * in one winding, +z first and then +x, because area and turn count as positive in that order. The
 * mesh tests add polygons with a source index, carve or connect them, and read back what survived.
 * Total area is the main check, since lost or doubly covered floor changes it.
 */
#include "Runtime/NavMesh/CarvePolyMesh.h"
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
CarvePolygon Poly(std::initializer_list<Vector3f> corners)
{
    CarvePolygon p;
    for (const Vector3f& c : corners)
        p.push_back(c);
    return p;
}

// Fans triangles out from corner 0 and halves the summed cross products, so the result is signed:
// the carving winding gives a positive area, the mirrored one a negative. Square(0, 0) yields 1 +
// 1, halved to 1.
float Area(const CarvePolygon& p)
{
    float s = 0;
    for (size_t k = 1; k + 1 < p.size(); ++k)
    {
        const Vector3f a = p[k] - p[0], b = p[k + 1] - p[0];
        s += a.z * b.x - a.x * b.z;
    }
    return s / 2;
}

// A unit-cell square at (x, z) in the carving winding.
CarvePolygon Square(float x, float z, float size = 1)
{
    return Poly({Vector3f(x, 0, z), Vector3f(x, 0, z + size), Vector3f(x + size, 0, z + size), Vector3f(x + size, 0, z)});
}
} // namespace

TEST(CarvePolyMesh, QuantisationRoundsToHundredthsHalvesUp)
{
    // The two eighths are exact in binary and so hit the tie: 12.5 hundredths goes up to 13, and
    // -12.5 goes up to -12, not away from zero to -13.
    const float cases[][2] = {{0.004f, 0.0f}, {0.006f, 0.01f}, {-0.004f, 0.0f}, {-0.006f, -0.01f}, {0.125f, 0.13f}, {-0.125f, -0.12f},
                              {2.0f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CarveQuantise(Vector3f(c[0], c[0], c[0])).z, c[1]) << c[0];
}

TEST(CarvePolyMesh, TheAreaTestFixesTheOrientationAndRefusesSlivers)
{
    const Vector3f tri[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)};
    const Vector3f mirror[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    // Wound like tri, so it fails on size alone: 100 long and 0.00001 wide, its doubled area is
    // about 0.001 against 1 for tri.
    const Vector3f sliver[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 100), Vector3f(0.00001f, 0, 50)};
    EXPECT_TRUE(CarvePassesAreaTest(tri, 3));
    EXPECT_FALSE(CarvePassesAreaTest(mirror, 3));
    EXPECT_FALSE(CarvePassesAreaTest(sliver, 3));
    EXPECT_FALSE(CarvePassesAreaTest(tri, 2));
}

TEST(CarvePolyMesh, PiecesMergeOnlyIntoConvexPolygons)
{
    CarvePolygon merged;
    // Two equal squares along a whole edge: straight corners, no merge.
    EXPECT_FALSE(TryMergePolygons(Square(0, 0), Square(1, 0), merged));
    // A square and the triangle on its east edge: a pentagon.
    const CarvePolygon roof = Poly({Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(1.5f, 0, 0.5f)});
    // The shared edge runs (1,0)-(1,1) in the roof and backwards in the square. Joining drops two
    // corners, 4 + 3 - 2 = 5, and the area is 1 + 0.25.
    ASSERT_TRUE(TryMergePolygons(Square(0, 0), roof, merged));
    EXPECT_EQ(merged.size(), 5u);
    EXPECT_FLOAT_EQ(Area(merged), 1.25f);
    // Too many corners together.
    const CarvePolygon hexagon = Poly({Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(1.3f, 0, 1.2f), Vector3f(1.6f, 0, 1.1f),
                                       Vector3f(1.7f, 0, 0.5f), Vector3f(1.3f, 0, -0.2f)});
    // This union would have 4 + 6 - 2 = 8 corners.
    EXPECT_FALSE(TryMergePolygons(Square(0, 0), hexagon, merged));

    CarvePolygonList pieces;
    pieces.push_back(Square(0, 0));
    pieces.push_back(roof);
    MergePolygonPieces(pieces);
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(CarvePolyMesh, AHullTouchingAPointSplitsThePolygonIntoAFan)
{
    // The hull is a single corner in the square's middle, so it removes no area: each of the four
    // edges forms a triangle with that point.
    const CarvePolygonList pieces = SubtractConvexPolygon(Square(0, 0), Poly({Vector3f(0.5f, 0, 0.5f)}));
    ASSERT_EQ(pieces.size(), 4u);
    float total = 0;
    for (const CarvePolygon& p : pieces)
    {
        EXPECT_EQ(p.size(), 3u);
        total += Area(p);
    }
    EXPECT_FLOAT_EQ(total, 1.0f);
}

TEST(CarvePolyMesh, CarvingAHoleKeepsTheRestOfThePolygon)
{
    CarvePolyMesh mesh;
    const CarvePolygon square = Square(0, 0, 4);
    mesh.AddPolygon(square.begin(), 4, 7, 0);
    // The box spans y from -1 to 1 and so crosses the floor at y = 0. It takes 1 of the 16 units
    // of area.
    const CarveHull hull = CarveBoxHull(Vector3f(1, -1, 1), Vector3f(2, 1, 2));
    ASSERT_TRUE(mesh.CarveHulls(&hull, 1));
    mesh.Finalize();
    float total = 0;
    for (size_t i = 0; i < mesh.GetPolyCount(); ++i)
    {
        const CarvePolygon p = mesh.GetPolyVertices(i);
        EXPECT_GE(p.size(), 3u);
        EXPECT_LE(p.size(), 6u);
        EXPECT_TRUE(CarvePassesAreaTest(p.begin(), static_cast<int>(p.size())));
        EXPECT_EQ(mesh.GetPoly(i).carved, 1u);
        EXPECT_EQ(mesh.GetSourceIndex(i), 7u);
        // A turn of zero fails too, so straight corners are not accepted. Adding p.size() before
        // the subtraction keeps the unsigned index from wrapping at k = 0.
        for (size_t k = 0; k < p.size(); ++k)
            EXPECT_EQ(CarveTurn(p[(k + p.size() - 1) % p.size()], p[k], p[(k + 1) % p.size()]) > 0, true);
        total += Area(p);
    }
    EXPECT_NEAR(total, 15.0f, 1e-4f);
    // Pieces are joined where they share edges.
    int shared = 0;
    for (size_t i = 0; i < mesh.GetPolyCount(); ++i)
        for (uint32_t e = 0; e < mesh.GetPoly(i).vertexCount; ++e)
            shared += mesh.GetPoly(i).neighbours[e] != 0;
    EXPECT_GT(shared, 0);
}

TEST(CarvePolyMesh, APolygonInsideTheHullDisappears)
{
    CarvePolyMesh mesh;
    const CarvePolygon inner = Square(1, 1);
    const CarvePolygon outer = Square(5, 5);
    mesh.AddPolygon(inner.begin(), 4, 0, 0);
    mesh.AddPolygon(outer.begin(), 4, 1, 0);
    const CarveHull hull = CarveBoxHull(Vector3f(0, -1, 0), Vector3f(3, 1, 3));
    EXPECT_TRUE(mesh.CarveHulls(&hull, 1));
    ASSERT_EQ(mesh.GetPolyCount(), 1u);
    // The survivor is now polygon 0 but still reports the source index it was added with.
    EXPECT_EQ(mesh.GetSourceIndex(0), 1u);
}

TEST(CarvePolyMesh, OnlyTheFirstTwoPolygonsOnAnEdgeBecomeNeighbours)
{
    CarvePolyMesh mesh;
    const CarvePolygon a = Square(0, 0), b = Square(1, 0);
    // A third polygon on b's west edge (1,0)-(1,1), overlapping a.
    const CarvePolygon c = Poly({Vector3f(0.5f, 0, 0), Vector3f(0.5f, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)});
    mesh.AddPolygon(a.begin(), 4, 0, 0);
    mesh.AddPolygon(b.begin(), 4, 1, 0);
    mesh.AddPolygon(c.begin(), 4, 2, 0);
    mesh.ConnectPolys();
    // Neighbours are stored as polygon index plus 1, which leaves 0 for an edge without one: the 2
    // here means polygon 1.
    EXPECT_EQ(mesh.GetPoly(0).neighbours[2], 2); // a's east edge: b
    EXPECT_EQ(mesh.GetPoly(1).neighbours[0], 1); // b's west edge: a
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(mesh.GetPoly(2).neighbours[e], 0) << e;
    // Twelve corners went in; b and c each share two with polygons added before them, leaving 4 +
    // 2 + 2.
    EXPECT_EQ(mesh.GetVertexCount(), 8u); // corners welded
}
