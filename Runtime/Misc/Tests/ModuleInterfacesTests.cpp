/*
 * Checks the global slots through which modules register with the player, and the small geometry
 * helpers declared beside them. The slots are process-wide state, so a test that fills one puts
 * null back before it ends; the first test relies on finding them empty.
 */
#include "Runtime/Misc/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ModuleInterfaces, SlotsStartEmptyAndHoldWhatModulesRegister)
{
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetITerrainManager(), nullptr);
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);

    struct Physics : IPhysics
    {
    } physics;
    SetIPhysics(&physics);
    EXPECT_EQ(GetIPhysics(), &physics);
    SetIPhysics(nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
}

TEST(ModuleInterfaces, ActiveColorSpaceIsUnknownWithoutPlayerSettings)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpaceSource([] { return 1; });
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpaceSource(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST(ModuleInterfaces, SegmentBoundsHoldEveryEndPoint)
{
    // Seven floats make a segment: one skipped value, then two end points. The y minimum of -3
    // comes from the second point of the second segment, so both points of both segments must be
    // read.
    const float segments[] = {
        9.0f, 1.0f, -2.0f, 3.0f, 4.0f, 5.0f, -6.0f, // leading value ignored
        -9.0f, 0.0f, 7.0f, 0.5f, 2.0f, -3.0f, 1.0f,
    };
    float mn[3], mx[3];
    ComputeSegmentBounds(segments, 2, mn, mx);
    EXPECT_EQ(mn[0], 0.0f);
    EXPECT_EQ(mn[1], -3.0f);
    EXPECT_EQ(mn[2], -6.0f);
    EXPECT_EQ(mx[0], 4.0f);
    EXPECT_EQ(mx[1], 7.0f);
    EXPECT_EQ(mx[2], 3.0f);

    // With no segments the box is inverted, minimum +infinity and maximum -infinity.
    ComputeSegmentBounds(segments, 0, mn, mx);
    EXPECT_EQ(mn[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(mx[2], -std::numeric_limits<float>::infinity());
}

TEST(ModuleInterfaces, BoxOverlapCountsTouchingAndNeedsAllAxes)
{
    const float boxMin[3] = {0, 0, 0};
    const float boxMax[3] = {2, 2, 2};
    struct Case
    {
        // Centre x, y, z, then half sizes: {3, 1, 1, 1, 1, 1} spans 2 to 4 on x and meets the box
        // at 2.
        float centreExtent[6];
        bool overlaps;
    };
    const Case cases[] = {
        {{1, 1, 1, 0.1f, 0.1f, 0.1f}, true},  // inside
        {{3, 1, 1, 1, 1, 1}, true},           // touches the x face
        {{3.01f, 1, 1, 1, 1, 1}, false},      // just apart on x
        {{-1, 1, 1, 1, 1, 1}, true},          // touches the other x face
        {{1, 1, 5, 1, 1, 1}, false},          // apart on z only
        {{1, 1, 1, 10, 10, 10}, true},        // encloses the box
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxOverlapsAnyBox(boxMin, boxMax, c.centreExtent, 1), c.overlaps) << c.centreExtent[0] << " " << c.centreExtent[2];

    EXPECT_FALSE(BoxOverlapsAnyBox(boxMin, boxMax, nullptr, 0));
    // The first box spans 9 to 11 and misses. The second is a point at (1, 1, 1), so the search
    // must go on past a miss and accept zero extents.
    const float two[] = {10, 10, 10, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_TRUE(BoxOverlapsAnyBox(boxMin, boxMax, two, 2));
    // A box given with min and max swapped is the same box.
    EXPECT_TRUE(BoxOverlapsAnyBox(boxMax, boxMin, two + 6, 1));
}
