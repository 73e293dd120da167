#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

using namespace terraintest;

namespace
{
using Tri = std::array<uint32_t, 3>;

// A triangle with its winding, started at its smallest index.
Tri Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::multiset<Tri> TriangleSet(const std::vector<uint32_t>& list)
{
    std::multiset<Tri> out;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        out.insert(Canonical(list[i], list[i + 1], list[i + 2]));
    return out;
}

float Winding(uint32_t a, uint32_t b, uint32_t c)
{
    // Vertex (i, j) at x = i, z = j; the sign of the y of (b - a) x (c - a).
    auto x = [](uint32_t v) { return float(v / 17); };
    auto z = [](uint32_t v) { return float(v % 17); };
    return (z(b) - z(a)) * (x(c) - x(a)) - (x(b) - x(a)) * (z(c) - z(a));
}
} // namespace

TEST(PatchStrips, FullAndReducedEdgesGiveTheirTriangleCounts)
{
    std::vector<uint32_t> list;
    BuildPatchTriangles(15, list);
    EXPECT_EQ(list.size() / 3, 512u);
    BuildPatchTriangles(0, list);
    EXPECT_EQ(list.size() / 3, 72u + 16u + 392u);
    for (int mask = 0; mask < 16; ++mask)
    {
        BuildPatchTriangles(mask, list);
        // Every triangle is a real one with the interior triangles' winding.
        for (size_t i = 0; i < list.size(); i += 3)
        {
            const float w = Winding(list[i], list[i + 1], list[i + 2]);
            EXPECT_GT(w, 0.0f) << "mask " << mask << " triangle " << i / 3;
        }
        // The strip draws exactly the same triangles.
        int count = 0;
        const uint16_t* strip = GetPatchIndexStrip(mask, count);
        ASSERT_NE(strip, nullptr) << mask;
        std::vector<uint32_t> fromStrip;
        AppendStripAsTriangles(strip, count, fromStrip);
        EXPECT_EQ(TriangleSet(fromStrip), TriangleSet(list)) << "mask " << mask;
    }
}

TEST(PatchStrips, AReducedEdgeSkipsItsOddVertices)
{
    std::vector<uint32_t> list;
    BuildPatchTriangles(15 & ~1, list);
    for (int c = 1; c < 16; c += 2)
        EXPECT_EQ(std::count(list.begin(), list.end(), uint32_t(c)), 0) << "V(0, " << c << ")";
    EXPECT_GT(std::count(list.begin(), list.end(), uint32_t(2)), 0);
}

namespace
{
// The level of the drawn node covering sample cell (cx, cz) of a tree, or -1.
int DrawnLevelAt(TerrainPatchTree& tree, int cx, int cz)
{
    for (int level = 0; level <= tree.GetLevels(); ++level)
    {
        PatchNode* node = tree.GetNode(cx >> (4 + level), cz >> (4 + level), level);
        if (node && node->state == kPatchDrawn)
            return level;
    }
    return -1;
}

// Every cell lies in exactly one drawn node, and drawn nodes that touch differ by at most one
// level, also across the +X border into `right`.
void ExpectStitchable(TerrainPatchTree& left, TerrainPatchTree* right, int cells)
{
    for (int cx = 0; cx < cells; ++cx)
        for (int cz = 0; cz < cells; ++cz)
        {
            const int here = DrawnLevelAt(left, cx, cz);
            ASSERT_GE(here, 0) << cx << ", " << cz;
            if (cx + 1 < cells)
                EXPECT_LE(std::abs(here - DrawnLevelAt(left, cx + 1, cz)), 1) << cx << ", " << cz;
            if (cz + 1 < cells)
                EXPECT_LE(std::abs(here - DrawnLevelAt(left, cx, cz + 1)), 1) << cx << ", " << cz;
            if (cx + 1 == cells && right)
                EXPECT_LE(std::abs(here - DrawnLevelAt(*right, 0, cz)), 1) << "across the border at row " << cz;
        }
}

int CountDrawn(TerrainPatchTree& tree)
{
    int n = 0;
    for (const PatchNode& node : tree.GetNodes())
        n += node.state == kPatchDrawn;
    return n;
}
} // namespace

TEST(PatchTree, LODSettingsBelowZeroAllowEveryLevelAndAboveTheLevelsDrawOnlyTheRoot)
{
    TerrainData* data = NewTerrainData(3, Vector3f(1, 200, 1), [](int x, int z) { return int16_t((x * 37 + z * 91) % 3000); });
    TerrainPatchTree tree(nullptr, data, Vector3f(0, 0, 0), -1);
    ASSERT_EQ(tree.GetNodes().size(), 85u);
    // The camera sits inside the terrain: its nodes have distance 0 and split to the finest level.
    tree.SelectLOD(Vector3f(10, 50, 10), 60, 0.3f, 320, -3, 5, 1000);
    EXPECT_EQ(tree.GetFinestLevel(), 0);
    EXPECT_EQ(DrawnLevelAt(tree, 0, 0), 0);
    tree.SelectLOD(Vector3f(10, 50, 10), 60, 0.3f, 320, 7, 5, 1000);
    EXPECT_EQ(CountDrawn(tree), 1);
    EXPECT_EQ(tree.GetRoot()->state, int(kPatchDrawn));
    DestroySingleObject(data);
}

TEST(PatchTree, ForcingKeepsDrawnNeighboursWithinOneLevelAcrossTwoTerrains)
{
    auto bumpy = [](int x, int z) { return int16_t((x * 7919 + z * 104729) % 20000); };
    TerrainData* a = NewTerrainData(3, Vector3f(1, 400, 1), bumpy);
    TerrainData* b = NewTerrainData(3, Vector3f(1, 400, 1), bumpy);
    TerrainPatchTree left(nullptr, a, Vector3f(0, 0, 0), -1), right(nullptr, b, Vector3f(128, 0, 0), -1);
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    // Close to the left terrain's corner: fine there, coarse far away, before forcing.
    for (const Vector3f& eye : {Vector3f(2, 30, 2), Vector3f(126, 30, 60), Vector3f(130, 20, 5)})
    {
        left.SelectLOD(eye, 60, 0.3f, 320, 0, 2, 1000);
        right.SelectLOD(eye, 60, 0.3f, 320, 0, 2, 1000);
        left.LimitNeighborLOD();
        right.LimitNeighborLOD();
        ExpectStitchable(left, &right, 8);
        ExpectStitchable(right, nullptr, 8);
    }
    DestroySingleObject(a);
    DestroySingleObject(b);
}

TEST(PatchTree, AHeightmapThatCannotBeCutIntoPatchesBuildsNoNodes)
{
    TerrainData* data = NewTerrainData(1, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    Heightmap& map = data->GetHeightmap();
    dynamic_array<int16_t> heights(20 * 20, int16_t(0), kMemTerrain);
    map.SetData(20, 20, 0, Vector3f(1, 1, 1), heights, dynamic_array<float>(1, 0.0f, kMemTerrain), dynamic_array<float>(2, 0.0f, kMemTerrain));
    TerrainPatchTree tree(nullptr, data, Vector3f(0, 0, 0), -1);
    EXPECT_TRUE(tree.GetNodes().empty());
    tree.SelectLOD(Vector3f(0, 0, 0), 60, 0.3f, 320, 0, 5, 100);
    tree.LimitNeighborLOD();
    EXPECT_EQ(tree.GetRoot(), nullptr);
    DestroySingleObject(data);
}
