/*
 * Checks the box code against hand-computed corners, distances and unions, and checks the
 * transforms against one another on random boxes. The slow corner-based transform serves as the
 * reference for the fast matrix one, which in turn checks the position and rotation form. The
 * inverse is then tested by a round trip.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

using mathtest::Near;
using mathtest::Random;

TEST(AABB, CornerOrders)
{
    // Centre equal to extent puts the min corner at the origin, so a coordinate is either 0 or
    // twice the extent.
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    Vector3f c[8];
    box.GetCorners(c);
    const Vector3f expected[8] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 0}, {0, 0, 6}, {2, 0, 6}, {0, 4, 6}, {2, 4, 6}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(c[k], expected[k]) << k;

    // The same box in the other order: indices 2 and 3 trade places, as do 6 and 7.
    const MinMaxAABB mm(Vector3f(0, 0, 0), Vector3f(2, 4, 6));
    mm.GetCorners(c);
    const Vector3f ring[8] = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 0}, {0, 0, 6}, {2, 0, 6}, {2, 4, 6}, {0, 4, 6}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(c[k], ring[k]) << k;
}

TEST(AABB, EmptyBoxesCombine)
{
    const MinMaxAABB empty;
    const MinMaxAABB valid(Vector3f(-1, -2, -3), Vector3f(1, 2, 3));
    // Starts as a valid box, so a result that kept old contents would fail the empty check.
    MinMaxAABB out(Vector3f(5, 5, 5), Vector3f(6, 6, 6));
    CombineMinMaxAABBs(out, empty, empty);
    EXPECT_TRUE(out.IsEmpty());
    CombineMinMaxAABBs(out, empty, valid);
    EXPECT_EQ(out.m_Min, valid.m_Min);
    EXPECT_EQ(out.m_Max, valid.m_Max);
    // The second box exceeds valid only on max x, so 1 becomes 4 and y and z stay.
    CombineMinMaxAABBs(out, valid, MinMaxAABB(Vector3f(0, 0, 0), Vector3f(4, 0, 0)));
    EXPECT_EQ(out.m_Max, Vector3f(4, 2, 3));
    CombineMinMaxAABBs(out, valid, empty);
    EXPECT_EQ(out.m_Min, valid.m_Min);
    // Empty by either corner alone.
    EXPECT_TRUE(MinMaxAABB(Vector3f::infinityVec, Vector3f(1, 1, 1)).IsEmpty());
    EXPECT_TRUE(MinMaxAABB(Vector3f(1, 1, 1), -Vector3f::infinityVec).IsEmpty());
    // Two infinite axes are not enough for min, and infinity times 0 is NaN, which does not
    // compare equal to -inf for max.
    EXPECT_FALSE(MinMaxAABB(Vector3f(kInfinity, kInfinity, 0), -Vector3f::infinityVec * 0.0f).IsEmpty());
}

TEST(AABB, EncapsulateAndDistance)
{
    AABB box(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    // A point already inside must leave the box as it was.
    box.Encapsulate(Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(Near(box.m_Center, Vector3f(1, 1, 1), 1e-6f));
    EXPECT_TRUE(Near(box.m_Extent, Vector3f(1, 1, 1), 1e-6f));
    box.Encapsulate(Vector3f(4, 1, 1));
    EXPECT_TRUE(Near(box.GetMin(), Vector3f(0, 0, 0), 1e-6f));
    EXPECT_TRUE(Near(box.GetMax(), Vector3f(4, 2, 2), 1e-6f));

    const AABB unit(Vector3f::zero, Vector3f::one);
    struct Case
    {
        Vector3f p;
        float expected;
    };
    // (1, 1, 1) lies on a corner and gives 0. The last point overshoots by 1, 1 and 2. These small
    // whole numbers are exact in float, so equality is tested directly.
    const Case cases[] = {{{0, 0, 0}, 0}, {{1, 1, 1}, 0}, {{3, 0, 0}, 4}, {{-3, 0, 0}, 4}, {{2, -2, 3}, 1 + 1 + 4}};
    for (const Case& c : cases)
        EXPECT_EQ(SqrDistancePointAABB(c.p, unit), c.expected);
}

TEST(AABB, TransformsAgreeOnAffineMatrices)
{
    Random rnd(31);
    for (int i = 0; i < 100; ++i)
    {
        // Half sizes are drawn from 0 up, since a valid box has no negative extent.
        const AABB box(rnd.Vector(-5, 5), rnd.Vector(0, 3));
        const Vector3f pos = rnd.Vector(-5, 5);
        const Quaternionf q = rnd.Rotation();
        Matrix4x4f m;
        m.SetTRS(pos, q, rnd.Vector(0.5f, 2));
        AABB fast, slow;
        TransformAABB(box, m, fast);
        TransformAABBSlow(box, m, slow);
        EXPECT_TRUE(Near(fast.m_Center, slow.m_Center, 1e-4f));
        EXPECT_TRUE(Near(fast.m_Extent, slow.m_Extent, 1e-4f));

        // The slow form ignores the bottom row.
        Matrix4x4f projective = m;
        projective[3] = 0.3f;
        projective[15] = 7.0f;
        AABB slow2;
        TransformAABBSlow(box, projective, slow2);
        // Exact equality holds because the same arithmetic runs on the same inputs.
        EXPECT_EQ(slow2, slow);

        AABB rotated, back;
        Matrix4x4f tr;
        tr.SetTR(pos, q);
        TransformAABBByPositionRotation(box, pos, q, rotated);
        TransformAABB(box, tr, fast);
        EXPECT_TRUE(Near(rotated.m_Center, fast.m_Center, 1e-4f));
        EXPECT_TRUE(Near(rotated.m_Extent, fast.m_Extent, 1e-4f));
        // A unit box turned 45 degrees about z grows to about 1.414 on x and y, and turning it
        // back gives 2, so only the centre is expected to return unchanged.
        InverseTransformAABBByPositionRotation(rotated, pos, q, back);
        EXPECT_TRUE(Near(back.m_Center, box.m_Center, 1e-4f));
        // The inverse grows the rotated box again, so it contains the original.
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(back.m_Extent[k], box.m_Extent[k] - 1e-4f);
    }
}
