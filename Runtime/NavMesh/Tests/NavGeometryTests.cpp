/*
 * Checks the navigation geometry helpers against results worked out by hand, on shapes laid out in
 * the xz plane with y as height. The fixed cases probe borders, corners, degenerate shapes and
 * what the outputs hold after a miss. The last test instead compares two helpers with each other
 * over seeded random polygons and holds them to exactly equal results. The tests share nothing but
 * one constant square, so they can run in any order.
 */
#include "Runtime/NavMesh/NavGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
// A unit square in the winding the tile data uses.
const float kSquare[] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
} // namespace

TEST(NavGeometry, ClosestPointOnTriangleCoversEveryRegion)
{
    // The legs are 2 long, so edge bc is the line x + z = 2 and the point (2, 2) drops onto its
    // middle, (1, 1). The face case starts at height 3 and must come back at the triangle's
    // height, 0.
    const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 0, 2};
    struct Case
    {
        float p[3];
        float expected[3];
    } cases[] = {
        {{-1, 0, -1}, {0, 0, 0}},    // vertex a
        {{3, 0, -1}, {2, 0, 0}},     // vertex b
        {{-1, 0, 3}, {0, 0, 2}},     // vertex c
        {{1, 0, -1}, {1, 0, 0}},     // edge ab
        {{-1, 0, 1}, {0, 0, 1}},     // edge ac
        {{2, 0, 2}, {1, 0, 1}},      // edge bc
        {{0.5f, 3, 0.5f}, {0.5f, 0, 0.5f}}, // face
    };
    for (const Case& k : cases)
    {
        float out[3];
        NavClosestPointOnTriangle(out, k.p, a, b, c);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(out[i], k.expected[i]) << k.p[0] << "," << k.p[2];
    }
}

TEST(NavGeometry, SegmentParallelToAnEdgeOutsideThePolygonMissesItAtThatEdge)
{
    float tmin, tmax;
    int segMin, segMax;
    // Parallel to edge 1 ((0,1)->(1,1)) on its outer side: refused there, after edge 0 was clipped.
    const float p0[3] = {0.2f, 0, 1.5f}, p1[3] = {0.8f, 0, 1.5f};
    // The outputs have no starting values, so the checks below rely on the call writing them on a
    // miss too. Edge 0 is the line x = 0, which the segment's line meets at t = (0 - 0.2) / 0.6 =
    // -1/3. That leaves the range at 0..1 and no edge recorded.
    EXPECT_FALSE(NavIntersectSegmentPoly(p0, p1, kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_EQ(tmin, 0.0f);
    EXPECT_EQ(tmax, 1.0f);
    EXPECT_EQ(segMin, -1);
    EXPECT_EQ(segMax, -1);

    // The segment is 1.5 long and meets x = 0 after a length of 1, hence t = 2/3 on edge 0.
    const float q0[3] = {-1, 0, 0.5f}, q1[3] = {0.5f, 0, 0.5f};
    ASSERT_TRUE(NavIntersectSegmentPoly(q0, q1, kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_FLOAT_EQ(tmin, 2.0f / 3.0f);
    EXPECT_EQ(segMin, 0);
    EXPECT_FLOAT_EQ(tmax, 1.0f);
    EXPECT_EQ(segMax, -1); // the end lies inside
}

TEST(NavGeometry, DistanceToAZeroLengthSegmentHasParameterZero)
{
    // The height difference of 5 must not count: 3 * 3 + 4 * 4 = 25. Starting t at -1 shows that
    // the 0 was written by the call.
    const float pt[3] = {3, 5, 4}, p[3] = {0, 0, 0};
    float t = -1;
    EXPECT_FLOAT_EQ(NavDistancePointSegmentSq2D(pt, p, p, t), 25.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(NavGeometry, TriangleHeightAcceptsASmallToleranceOutside)
{
    // Height is weighted from the corners: at (0.25, 0.25) the weights of a, b and c are 0.5, 0.25
    // and 0.25, giving 0.25 * 1 + 0.25 * 2 = 0.75.
    const float a[3] = {0, 0, 0}, b[3] = {1, 1, 0}, c[3] = {0, 2, 1};
    float h = 0;
    const float inside[3] = {0.25f, 0, 0.25f};
    ASSERT_TRUE(NavTriangleHeightAt(inside, a, b, c, h));
    EXPECT_FLOAT_EQ(h, 0.75f);
    // The legs are 1 long here, so z is also the weight of c: -0.00005 is still accepted, -0.01 is
    // not.
    const float justOutside[3] = {0.5f, 0, -0.00005f};
    EXPECT_TRUE(NavTriangleHeightAt(justOutside, a, b, c, h));
    const float outside[3] = {0.5f, 0, -0.01f};
    EXPECT_FALSE(NavTriangleHeightAt(outside, a, b, c, h));
    // Seen from above, d lies on the line through a and b, so the triangle has no area to divide
    // by.
    const float d[3] = {2, 0, 0};
    EXPECT_FALSE(NavTriangleHeightAt(inside, a, b, d, h)); // degenerate in 2D
}

TEST(NavGeometry, PointInPolygonCountsTheBorderAsInside)
{
    // The first three floats are the point, the fourth is the expected answer. (0, 0.5) lies on an
    // edge and (1, 1) on a corner; both count as inside.
    const float cases[][4] = {{0.5f, 0, 0.5f, 1}, {0, 0, 0.5f, 1}, {1, 0, 1, 1}, {1.01f, 0, 0.5f, 0}, {0.5f, 0, -0.01f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NavPointInConvexPolygon(c, kSquare, 4), c[3] != 0) << c[0] << "," << c[2];
}

TEST(NavGeometry, PolyEdgeDistancesDescribeEdgeJ)
{
    float ed[4], et[4];
    const float pt[3] = {0.25f, 0, 2};
    EXPECT_FALSE(NavDistancePointPolyEdgesSq(pt, kSquare, 4, ed, et));
    // Edge 1 runs (0,1)->(1,1): the point lies 1 above it at a quarter of its length.
    EXPECT_FLOAT_EQ(ed[1], 1.0f);
    EXPECT_FLOAT_EQ(et[1], 0.25f);
    const float in[3] = {0.5f, 0, 0.5f};
    EXPECT_TRUE(NavDistancePointPolyEdgesSq(in, kSquare, 4, ed, et));
}

TEST(NavGeometry, SquaresSharingAnEdgeDoNotOverlap)
{
    // The first square only touches kSquare along x = 1. The second is moved 0.1 to the left, so
    // the two share a strip 0.1 wide.
    const float right[] = {1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 0};
    const float shifted[] = {0.9f, 0, 0, 0.9f, 0, 1, 1.9f, 0, 1, 1.9f, 0, 0};
    EXPECT_FALSE(NavOverlapPolyPoly2D(kSquare, 4, right, 4));
    EXPECT_TRUE(NavOverlapPolyPoly2D(kSquare, 4, shifted, 4));
}

TEST(NavGeometry, ClassifyPutsTheMaxBorderOutsideAndTheMinBorderInside)
{
    // Sides count in eighths of a turn from +x towards +z: even numbers are the edges, odd ones
    // the corners, 0xFF is inside. A tile owns its min border but not its max border, so a point
    // at x = 10 gets side 0 while one at x = 0 stays inside.
    const float bmin[3] = {0, 0, 0}, bmax[3] = {10, 0, 10};
    struct Case
    {
        float x, z;
        int side;
    } cases[] = {{11, 5, 0}, {11, 11, 1}, {5, 11, 2}, {-1, 11, 3}, {-1, 5, 4}, {-1, -1, 5}, {5, -1, 6}, {11, -1, 7},
                 {5, 5, 0xFF}, {10, 5, 0}, {0, 5, 0xFF}, {5, 0, 0xFF}, {5, 10, 2}};
    for (const Case& c : cases)
    {
        const float p[3] = {c.x, 0, c.z};
        EXPECT_EQ(NavClassifyOffMeshPoint(p, bmin, bmax), c.side) << c.x << "," << c.z;
    }
}

TEST(NavGeometry, TheOutlineClosestPointIsTheNearestEdgesPointOfTheEdgeDistances)
{
    // Against NavDistancePointPolyEdgesSq over random polygons of 3 to 6 corners, with
    // zero-length edges and points on corners among them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    float verts[6 * 3];
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    int insides = 0;
    for (int round = 0; round < 5000; ++round)
    {
        const int n = 3 + round % 4;
        for (int i = 0; i < n; ++i)
        {
            // The negative angle gives the same winding as kSquare. With 6 corners the step is
            // about 1.05 and two neighbours can close in by at most 0.6, so the corners keep their
            // order.
            const float a = -6.2831853f * i / n + 0.3f * u(rng);
            verts[i * 3 + 0] = std::cos(a) * (1 + 0.2f * u(rng));
            verts[i * 3 + 1] = u(rng);
            verts[i * 3 + 2] = std::sin(a) * (1 + 0.2f * u(rng));
        }
        // Corner 0 is copied onto corner 1, which makes edge 0 zero-length.
        if (round % 7 == 0)
            std::copy(verts, verts + 3, verts + 3);
        float pos[3] = {2 * u(rng), u(rng), 2 * u(rng)};
        if (round % 11 == 0)
            std::copy(verts + 3, verts + 6, pos);

        float ed[6], et[6], expected[3];
        const bool inside = NavDistancePointPolyEdgesSq(pos, verts, n, ed, et);
        // min_element returns the first of equal values, so a tie between two edges goes to the
        // lower index.
        const int best = static_cast<int>(std::min_element(ed, ed + n) - ed);
        if (inside)
            std::copy(pos, pos + 3, expected);
        else
            for (int k = 0; k < 3; ++k)
                expected[k] = verts[best * 3 + k] + (verts[((best + 1) % n) * 3 + k] - verts[best * 3 + k]) * et[best];

        float out[3];
        ASSERT_EQ(NavClosestPointOnPolyOutline2D(verts, indices, n, pos, out), inside) << round;
        insides += inside;
        // The comparison is exact, height included, so a change to the arithmetic or the tie rule
        // of one helper has to be made in the other as well.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(out[k], expected[k]) << round;
    }
    // Guards against a run that hardly ever takes the inside branch.
    EXPECT_GT(insides, 500);
}
