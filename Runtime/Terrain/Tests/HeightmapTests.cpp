/*
 * Checks Heightmap against results worked out by hand: node numbering, sampling, interpolation,
 * normals, patch geometry, physics samples and the handling of arrays that do not match their
 * counts. Most tests describe the terrain as a function of column and row, which MakeMap turns
 * into a filled map. The heights are chosen so that each expected number follows from the grid
 * scale. The last test fills its map directly, because it needs array sizes that MakeMap would not
 * produce.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace terraintest;

namespace
{
// Width and height count samples, not cells. The function h gives the raw 16-bit sample for each
// column x and row z.
std::unique_ptr<Heightmap> MakeMap(int width, int height, int levels, const Vector3f& scale, const std::function<int16_t(int, int)>& h)
{
    auto owned = std::make_unique<Heightmap>(nullptr);
    Heightmap& map = *owned;
    dynamic_array<int16_t> heights(kMemTerrain);
    heights.resize_initialized(size_t(width) * size_t(height), 0);
    // Rows run fastest: sample (x, z) lies at x * height + z, so in a 33 x 17 map (2, 3) is entry
    // 37.
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z)
            heights[size_t(x) * size_t(height) + size_t(z)] = h(x, z);
    dynamic_array<float> errors(kMemTerrain), minMax(kMemTerrain);
    // ComputeNodeData takes the map itself, so the samples go in first with empty node arrays; the
    // second SetData adds the errors and ranges.
    map.SetData(width, height, levels, scale, heights, errors, minMax);
    // Only square maps that divide into 16-cell patches get node data: 33 for one level, 129 for
    // three. Others, such as 3 x 3 or 33 x 17, keep empty node arrays and serve the sampling
    // tests.
    if (width == height && width == 16 * (1 << levels) + 1)
    {
        ComputeNodeData(map, width, levels, heights, errors, minMax);
        map.SetData(width, height, levels, scale, heights, errors, minMax);
    }
    return owned;
}
} // namespace

TEST(Heightmap, NodesAreNumberedLevelByLevelWithTheRootLast)
{
    auto map = MakeMap(33, 33, 1, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    // 32 cells make 2 x 2 patches at level 0, plus the root.
    EXPECT_EQ(map->GetNodeCount(), 5);
    EXPECT_EQ(map->GetNodeIndex(0, 0, 0), 0);
    EXPECT_EQ(map->GetNodeIndex(1, 0, 0), 1);
    EXPECT_EQ(map->GetNodeIndex(0, 1, 0), 2);
    EXPECT_EQ(map->GetNodeIndex(1, 1, 0), 3);
    EXPECT_EQ(map->GetNodeIndex(0, 0, 1), 4);
    auto bigger = MakeMap(129, 129, 3, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    EXPECT_EQ(bigger->GetNodeCount(), 64 + 16 + 4 + 1);
    // Level 1 starts after the 64 finest nodes and is 4 nodes wide, so (3, 2) is number 75.
    EXPECT_EQ(bigger->GetNodeIndex(3, 2, 1), 64 + 3 + 2 * 4);
    EXPECT_TRUE(bigger->CanDrawPatches());
}

TEST(Heightmap, SamplesScaleByTheHeightRangeOver32766AndClampAtTheEdges)
{
    auto map = MakeMap(33, 17, 0, Vector3f(2, 600, 3), [](int x, int z) { return int16_t(x == 32 ? 32766 : x == 0 ? 16383 : z); });
    // The Y scale is the full height range, not a step per sample: 32766 gives all 600 units and
    // 16383 gives half.
    EXPECT_FLOAT_EQ(map->GetGridHeight(32, 4), 600.0f);
    EXPECT_FLOAT_EQ(map->GetGridHeight(0, 4), 300.0f);
    EXPECT_EQ(map->GetGridHeight(-5, 3), map->GetGridHeight(0, 3));
    EXPECT_EQ(map->GetGridHeight(35, 3), map->GetGridHeight(32, 3));
    EXPECT_EQ(map->GetGridHeight(5, -1), map->GetGridHeight(5, 0));
    EXPECT_EQ(map->GetGridHeight(5, 99), map->GetGridHeight(5, 16));
    const Vector3f size = map->GetSize();
    // Size counts the gaps between samples: 32 gaps of 2 along X and 16 gaps of 3 along Z.
    EXPECT_FLOAT_EQ(size.x, 64.0f);
    EXPECT_FLOAT_EQ(size.y, 600.0f);
    EXPECT_FLOAT_EQ(size.z, 48.0f);
    // The far corner is the corner sample: ix + 1 clamps.
    EXPECT_FLOAT_EQ(map->InterpolateHeight(1, 1), map->GetGridHeight(32, 16));
}

TEST(Heightmap, InterpolationFollowsTheTwoTrianglesOfTheRisingDiagonal)
{
    // One raised sample at (1, 0): it lies on the lower triangle only.
    auto map = MakeMap(3, 3, 0, Vector3f(1, 32766, 1), [](int x, int z) { return int16_t(x == 1 && z == 0 ? 1000 : 0); });
    struct Case
    {
        // The 3 x 3 map has two cells per side, so 0.5 times a position inside the first cell is
        // its normalized coordinate. The Y scale of 32766 makes a raw 1000 a height of 1000.
        float u, v, expected;
    } cases[] = {
        {0.5f * 0.5f, 0.5f * 0.0f, 500.0f},   // (0.5, 0) on the edge towards (1, 0)
        {0.5f * 0.75f, 0.5f * 0.25f, 500.0f}, // tx > tz: 0.75 x 1000 - 0.25 x 1000
        {0.5f * 0.25f, 0.5f * 0.75f, 0.0f},   // tx < tz: the upper triangle has no raised corner
        {0.5f * 0.5f, 0.5f * 0.5f, 0.0f},     // on the diagonal itself
    };
    for (const Case& c : cases)
        EXPECT_NEAR(map->InterpolateHeight(c.u, c.v), c.expected, 1e-2f) << c.u << ", " << c.v;
}

TEST(Heightmap, NormalsAreUpOnAPlaneAndLeanAwayFromASlope)
{
    auto flat = MakeMap(17, 17, 0, Vector3f(1, 100, 1), [](int, int) { return int16_t(5000); });
    // A corner, an inner sample and an edge sample: at the border some neighbours fall outside the
    // grid, and that must not tilt the normal.
    for (auto [x, z] : {std::pair{0, 0}, {8, 8}, {16, 3}})
    {
        const Vector3f n = flat->GridNormal(x, z);
        EXPECT_FLOAT_EQ(n.x, 0.0f);
        EXPECT_FLOAT_EQ(n.y, 1.0f);
        EXPECT_FLOAT_EQ(n.z, 0.0f);
    }
    // Rising along X by 1 world unit per sample: the Sobel slope is 8 over 8, so 45 degrees.
    auto slope = MakeMap(17, 17, 0, Vector3f(1, 32766, 1), [](int x, int) { return int16_t(x); });
    const Vector3f n = slope->GridNormal(8, 8);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    // This point lies between samples, well inside the slope, where the surrounding normals agree,
    // so blending must return the same one.
    const Vector3f blended = slope->InterpolateNormal(0.3f, 0.6f);
    EXPECT_NEAR(blended.x, n.x, 1e-5f);
}

TEST(Heightmap, PatchBoundsAndVerticesComeFromTheStoredRangesAndSamples)
{
    auto map = MakeMap(33, 33, 1, Vector3f(2, 100, 3), [](int x, int z) { return int16_t(x * 100 + z); });
    // Node (1, 0) covers columns 16 to 32 and rows 0 to 16, which is X 32 to 64 and Z 0 to 48.
    const AABB bounds = map->GetPatchBounds(1, 0, 0);
    EXPECT_FLOAT_EQ(bounds.m_Center.x - bounds.m_Extent.x, 32.0f);
    EXPECT_FLOAT_EQ(bounds.m_Center.x + bounds.m_Extent.x, 64.0f);
    EXPECT_FLOAT_EQ(bounds.m_Center.z + bounds.m_Extent.z, 48.0f);
    // Heights rise with both x and z, so the lowest sample is (16, 0) with 1600 and the highest is
    // (32, 16) with 3216.
    EXPECT_NEAR(bounds.m_Center.y - bounds.m_Extent.y, 1600 * 100.0f / 32766.0f, 1e-3f);
    EXPECT_NEAR(bounds.m_Center.y + bounds.m_Extent.y, 3216 * 100.0f / 32766.0f, 1e-3f);

    // 17 x 17 vertices make 289. The strides passed below are in bytes.
    Vector3f positions[289], normals[289];
    float uvs[289 * 2];
    map->FillPatchVertices(positions, sizeof(Vector3f), normals, sizeof(Vector3f), uvs, 2 * sizeof(float), 0, 0, 1, nullptr);
    // Root node: every second sample; vertex i x 17 + j is column 2i, row 2j.
    EXPECT_FLOAT_EQ(positions[3 * 17 + 5].x, 12.0f);
    // Vertex (3, 5) is column 6, row 10, so Z is 10 * 3.
    EXPECT_FLOAT_EQ(positions[3 * 17 + 5].z, 30.0f);
    EXPECT_FLOAT_EQ(positions[3 * 17 + 5].y, (6 * 100 + 10) * 100.0f / 32766.0f);
    // Texture coordinates span the whole map, 32 cells, not the patch's vertex count.
    EXPECT_FLOAT_EQ(uvs[(3 * 17 + 5) * 2], 6.0f / 32.0f);
    EXPECT_FLOAT_EQ(uvs[(3 * 17 + 5) * 2 + 1], 10.0f / 32.0f);
    const Vector3f n = map->GridNormal(6, 10);
    EXPECT_FLOAT_EQ(normals[3 * 17 + 5].x, n.x);
}

TEST(Heightmap, PhysicsSamplesCarryTheHeightThenTheMaterialWithTheTessellationFlag)
{
    auto map = MakeMap(2, 2, 0, Vector3f(1, 1, 1), [](int, int) { return int16_t(1000); });
    auto* material = static_cast<PhysicMaterial*>(Object::CreateByClassID(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // 130 needs eight bits, which shows what happens to an index wider than the seven bits left
    // beside the flag.
    material->SetKitMaterial(130);
    map->SetDefaultPhysicMaterial(PPtr<PhysicMaterial>(material));
    EXPECT_EQ(map->GetPhysicMaterialIndex(), 130);
    dynamic_array<uint32_t> samples(kMemTempAlloc);
    map->BuildHeightFieldSamples(samples);
    ASSERT_EQ(samples.size(), 4u);
    uint8_t bytes[4];
    std::memcpy(bytes, &samples[0], 4);
    // 1000 is 0x03E8, stored low byte first.
    EXPECT_EQ(bytes[0], 0xE8);
    EXPECT_EQ(bytes[1], 0x03);
    // The low seven bits of 130 are 2. This byte holds them with the top bit set, the next byte
    // holds them without it.
    EXPECT_EQ(bytes[2], 0x82);
    EXPECT_EQ(bytes[3], 0x02);
    // The map still holds its reference, which now leads to nothing.
    DestroySingleObject(material);
    EXPECT_EQ(map->GetPhysicMaterialIndex(), 0) << "an unresolved material is index 0";
}

// Arrays that disagree with the counts they claim are dropped, never indexed.
TEST(Heightmap, ArraysThatDisagreeWithTheirCountsAreLoggedAndUsedEmpty)
{
    struct Case
    {
        const char* name;
        int width, height, levels;
        // One level needs five errors, one per node, and ten range values, two per node.
        size_t heights, errors, minMax;
        // Separate results, because bad node arrays cost only patch drawing while the heights can
        // still be sampled.
        bool heightsKept, patches;
    } cases[] = {
        {"consistent", 33, 33, 1, 33 * 33, 5, 10, true, true},
        {"short heights", 33, 33, 1, 33 * 33 - 1, 5, 10, false, false},
        {"negative width", -33, 33, 1, 33 * 33, 5, 10, false, false},
        {"short errors", 33, 33, 1, 33 * 33, 4, 10, true, false},
        {"short ranges", 33, 33, 1, 33 * 33, 5, 9, true, false},
        {"absurd levels", 33, 33, 40, 33 * 33, 5, 10, true, false},
        {"side not 16 x 2^levels + 1", 20, 20, 0, 20 * 20, 1, 2, true, false},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder per case, so an error logged by one case is not counted for the next.
        LogRecorder log;
        Heightmap map(nullptr);
        // Half of the 20-unit range, so kept heights read 10 and dropped ones read 0.
        dynamic_array<int16_t> heights(c.heights, int16_t(16383), kMemTerrain);
        dynamic_array<float> errors(c.errors, 1.0f, kMemTerrain), minMax(c.minMax, 0.1f, kMemTerrain);
        map.SetData(c.width, c.height, c.levels, Vector3f(1, 20, 1), heights, errors, minMax);
        const bool ok = map.CheckConsistency(0);
        // The last case is consistent too: its counts agree, and only its side length rules out
        // patches.
        EXPECT_EQ(ok, std::string(c.name) == "consistent" || std::string(c.name) == "side not 16 x 2^levels + 1") << c.name;
        EXPECT_EQ(!log.Errors().empty(), !ok) << c.name;
        EXPECT_NEAR(map.GetGridHeight(3, 3), c.heightsKept ? 10.0f : 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(map.InterpolateHeight(0.5f, 0.5f), c.heightsKept ? 10.0f : 0.0f, 1e-4f) << c.name;
        EXPECT_EQ(map.CanDrawPatches(), c.patches) << c.name;
    }
}
