/*
 * Checks strips in both directions: expanding them to triangles and building them from triangle
 * lists. Since a builder may order triangles and choose start vertices freely, results are
 * expanded again and compared as sets of rotation-normalised triples. Exact sizes and contents are
 * tested only where the strip convention or the adjacency fixes them.
 */
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace
{
// Triangles as rotation-normalised triples, so that winding is kept but the start vertex is not.
std::multiset<std::array<uint32_t, 3>> Canonical(const std::vector<uint32_t>& t)
{
    // A multiset, so a triangle emitted twice or lost among duplicates still makes the comparison
    // fail.
    std::multiset<std::array<uint32_t, 3>> out;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        std::array<uint32_t, 3> a = {t[i], t[i + 1], t[i + 2]};
        // Needs at most two rotations. (2,1,3) becomes (1,3,2), but the opposite winding (2,3,1)
        // becomes (1,2,3), so a flipped triangle stays different.
        while (a[0] != std::min({a[0], a[1], a[2]}))
            std::rotate(a.begin(), a.begin() + 1, a.end());
        out.insert(a);
    }
    return out;
}

std::vector<uint32_t> Expand(const std::vector<uint32_t>& strip)
{
    std::vector<uint32_t> out;
    AppendStripAsTriangles32(strip.data(), int(strip.size()), out);
    return out;
}
} // namespace

TEST(TriangleStrips, ExpansionDropsDegeneratesAndKeepsParity)
{
    const uint16_t strip[] = {0, 1, 2, 2, 3, 4, 5};
    // Positions: 0 (0,1,2), 1 (1,2,2) degenerate, 2 (2,2,3) degenerate, 3 odd (2,3,4) -> (3,2,4),
    // 4 even (3,4,5).
    EXPECT_EQ(CountTrianglesInStrip(strip, 7), 3);
    std::vector<uint16_t> out(9);
    StripToTriangles(strip, 7, out.data());
    EXPECT_EQ(out, (std::vector<uint16_t>{0, 1, 2, 3, 2, 4, 3, 4, 5}));
    // The leading 99 shows that appending keeps what the vector already holds.
    std::vector<uint32_t> appended = {99};
    AppendStripAsTriangles(strip, 7, appended);
    EXPECT_EQ(appended, (std::vector<uint32_t>{99, 0, 1, 2, 3, 2, 4, 3, 4, 5}));
    for (int n = 0; n <= 2; ++n)
        EXPECT_EQ(CountTrianglesInStrip(strip, n), 0);
}

TEST(TriangleStrips, BuiltStripsExpandBackToTheSameTriangles)
{
    const std::vector<std::vector<uint32_t>> cases = {
        {0, 1, 2},                                     // one triangle
        {0, 1, 2, 2, 1, 3},                            // two, consistent winding
        {0, 1, 2, 1, 2, 3},                            // two, opposite windings
        {0, 1, 2, 3, 4, 5},                            // two, apart
        {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6}, // a band
        {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4},          // a fan closed around 4
    };
    for (const auto& triangles : cases)
    {
        std::vector<uint32_t> strip;
        ASSERT_TRUE(BuildTriangleStrip(triangles.data(), int(triangles.size()), strip));
        EXPECT_EQ(Canonical(Expand(strip)), Canonical(triangles)) << triangles.size();
    }
}

TEST(TriangleStrips, ConsistentNeighboursBecomeOneStripOfFour)
{
    // The triangles run along their shared edge as 1->2 and 2->1, so one strip can cross it
    // without a degenerate.
    const std::vector<uint32_t> triangles = {0, 1, 2, 2, 1, 3};
    std::vector<uint32_t> strip;
    ASSERT_TRUE(BuildTriangleStrip(triangles.data(), 6, strip));
    EXPECT_EQ(strip.size(), 4u);
    const std::vector<uint32_t> single = {5, 6, 7};
    ASSERT_TRUE(BuildTriangleStrip(single.data(), 3, strip));
    EXPECT_EQ(Canonical(strip), Canonical(single));
}

TEST(TriangleStrips, OppositeWindingsAreJoinedByDegenerates)
{
    // Both triangles run 1->2, so the strip cannot cross that edge. Two strips of 3 are joined by
    // 3 extra indices, 9 in all, and only 2 triangles count.
    const std::vector<uint32_t> triangles = {0, 1, 2, 1, 2, 3};
    std::vector<uint32_t> strip;
    ASSERT_TRUE(BuildTriangleStrip(triangles.data(), 6, strip));
    EXPECT_GT(strip.size(), 4u);
    EXPECT_EQ(CountTrianglesInStrip32(strip.data(), int(strip.size())), 2);
}

TEST(TriangleStrips, AnEdgeOfThreeTrianglesFails)
{
    const std::vector<uint32_t> triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    // Filled beforehand to show that a failed build also clears old output.
    std::vector<uint32_t> strip = {1, 2, 3};
    EXPECT_FALSE(BuildTriangleStrip(triangles.data(), 9, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_FALSE(BuildTriangleStrip(triangles.data(), 0, strip));
}
