/*
 * Checks the scalar estimates, quaternion functions and transform products against closed-form
 * values, inverses or the standard library. The cases lean on the edges where such code breaks:
 * zero vectors, opposite directions, negative zero, and values whose squares leave the float
 * range. Some checks allow a tolerance, while others demand exact bits because two routes must
 * agree completely.
 */
#include "Runtime/Animator/Kinesto/Math.h"
#include "Runtime/Animator/Kinesto/Tests/KinestoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kinesto;

namespace
{
// The same rotation: q or -q.
void ExpectSameRotation(float4 a, float4 b, float tolerance, const char* what)
{
    // ExpectNear compares lane by lane, so b is first brought to a's side; otherwise q against -q
    // would fail.
    if (Dot(a, b) < 0)
        b = -b;
    ExpectNear(a, b, tolerance, what);
}
} // namespace

TEST(KinestoMath, EstimatesRefineToFloatPrecisionAndAreBitForBitPortable)
{
    const float values[] = {1e-20f, 0.001f, 0.5f, 1.0f, 3.0f, 1234.5f, 3e30f};
    for (float x : values)
    {
        // Multiplying back and comparing with 1 measures relative error, so one tolerance serves
        // from 1e-20 to 3e30.
        EXPECT_NEAR(Rsqrt(x) * std::sqrt(x), 1.0f, 2e-7f) << x;
        EXPECT_NEAR(RcpEstimate(x) * x, 1.0f, 2e-7f) << x;
        EXPECT_NEAR(RcpEstimate(-x) * -x, 1.0f, 2e-7f) << x;
    }
    // The first estimate is the rounded value cut to 12 significant bits.
    EXPECT_EQ(RcpEstimate0(3.0f), 0.33331298828125f);
    EXPECT_EQ(RsqrtEstimate0(4.0f), 0.5f);
    EXPECT_FALSE(std::isfinite(RcpEstimate(0.0f)));
    EXPECT_FALSE(std::isfinite(Rsqrt(0.0f)));
    // The estimates above are not finite at zero, and 0 times infinity is NaN, so a length built
    // on Rsqrt needs a way to return a plain 0 here.
    EXPECT_EQ(Length(float4(0, 0, 0, 0)), 0.0f);
    // The w lane is left out: counting the 9 would give about 10.3.
    EXPECT_NEAR(Length3(float4(3, 4, 0, 9)), 5.0f, 1e-6f);
}

TEST(KinestoMath, QuaternionOperations)
{
    const float half = std::sqrt(0.5f);
    const float4 quarterZ(0, 0, half, half);
    ExpectNear(QuatMulVec(quarterZ, float4(1, 0, 0, 0)), float4(0, 1, 0, 0), 1e-6f, "quarter turn about z");
    ExpectNear(QuatMul(quarterZ, quarterZ), float4(0, 0, 1, 0), 1e-6f, "two quarter turns");
    ExpectNear(QuatConj(float4(1, 2, 3, 4)), float4(-1, -2, -3, 4), 0, "conjugate");
    ExpectNear(QuatNormalize(float4(0, 0, 2, 0)), float4(0, 0, 1, 0), 1e-7f, "normalize");
    ExpectNear(QuatNormalize(float4(0, 0, 0, 0)), QuatIdentity(), 0, "a zero quaternion is the identity");
    ExpectNear(QuatNormalize(float4(0, 0, -0.0f, 0)), QuatIdentity(), 0, "negative zero too");
    // q and -q are one rotation: lerp stays on q whatever the weight.
    const float4 q = QuatNormalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    // At weight 1, a lerp that did not flip the sign would return -q, which the lane-by-lane
    // comparison rejects.
    for (float w : {0.0f, 0.3f, 1.0f})
        ExpectNear(QuatLerp(q, -q, w), q, 1e-6f, "lerp of q and -q");
}

TEST(KinestoMath, FromToGivesTheShortestArcAndAHalfTurnForOppositeDirections)
{
    const float half = std::sqrt(0.5f);
    // The inputs need not be unit length; the 2 must not affect the angle.
    ExpectSameRotation(QuatFromTo(float4(1, 0, 0, 0), float4(0, 2, 0, 0)), float4(0, 0, half, half), 1e-6f, "quarter turn about z");
    ExpectNear(QuatFromTo(float4(0, 3, 1, 0), float4(0, 3, 1, 0)), QuatIdentity(), 1e-6f, "same direction");
    ExpectNear(QuatFromTo(float4(0, 0, 0, 0), float4(1, 0, 0, 0)), QuatIdentity(), 0, "zero vector");
    const float4 directions[] = {float4(1, 0, 0, 0), float4(0, 0, 5, 0), float4(1, 2, 3, 0)};
    // For opposite vectors the cross product is zero and names no axis, so the function has to
    // pick a perpendicular one. Any such axis will do, which is why the properties of the result
    // are checked and not its lanes.
    for (float4 a : directions)
    {
        const float4 q = QuatFromTo(a, -a);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(std::isfinite(q[i]));
        EXPECT_NEAR(q.w, 0.0f, 1e-6f) << "a half turn";
        EXPECT_NEAR(Dot3(q, a), 0.0f, 1e-5f) << "about an axis perpendicular to a";
        ExpectNear(QuatMulVec(q, a), -a, 1e-5f, "takes a to -a");
    }
}

TEST(KinestoMath, InverseMultiplyUndoesMultiply)
{
    xform p;
    p.t = float4(1, -2, 3, 0);
    p.q = QuatNormalize(float4(0.3f, -0.2f, 0.5f, 0.8f));
    p.s = float4(2, 0.5f, 3, 1);
    xform c;
    c.t = float4(-4, 5, 0.25f, 0);
    c.q = QuatNormalize(float4(-0.1f, 0.7f, 0.2f, 0.6f));
    c.s = float4(1.5f, 2, 0.75f, 1);
    // The parent's scale differs per lane and has no zero, since undoing the product has to divide
    // by it.
    const xform g = XformMul(p, c);
    const xform back = XformInvMul(p, g);
    ExpectNear(back.t, c.t, 2e-5f, "t");
    ExpectSameRotation(back.q, c.q, 1e-6f, "q");
    ExpectNear(back.s, c.s, 1e-6f, "s");
    // The child's translation is scaled, then rotated, then moved.
    xform turn;
    turn.q = float4(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    turn.s = float4(2, 2, 2, 1);
    xform child;
    child.t = float4(1, 0, 0, 0);
    // (1, 0, 0) doubles to (2, 0, 0), and the quarter turn about z takes that to (0, 2, 0).
    ExpectNear(XformMul(turn, child).t, float4(0, 2, 0, 0), 1e-6f, "composed translation");
}

TEST(KinestoMath, TanHalfApproximation)
{
    EXPECT_EQ(TanHalfApprox(0.0f), 0.0f);
    EXPECT_NEAR(TanHalfApprox(0.5f), 0.2553f, 1e-4f);
    EXPECT_NEAR(TanHalfApprox(-0.5f), -0.2553f, 1e-4f);
    for (float a : {0.1f, 1.0f, 2.0f})
        EXPECT_NEAR(TanHalfApprox(a), std::tan(a / 2), 2e-3f * std::tan(a / 2) + 1e-4f) << a;
    // std::pow gives NaN for a negative base with a fractional exponent, so the sign has to be
    // handled apart from the magnitude.
    EXPECT_NEAR(SignedPow(-8.0f, 1.0f / 3.0f), -2.0f, 1e-6f);
    EXPECT_EQ(SignedPow(-0.0f, 1.0f), -0.0f);
    // -0.0 == 0.0 holds, so the comparison above cannot see the sign; signbit can.
    EXPECT_TRUE(std::signbit(SignedPow(-0.0f, 1.0f)));
}

// Four at once normalise each quaternion to the very bits one at a time gives, the ones with no
// direction (zero, too small or too large to square, not finite) to the identity.
TEST(KinestoMath, FourQuaternionsNormaliseToTheBitsOfOne)
{
    const float inf = INFINITY, nan = NAN;
    // The square of 1e-30 underflows to zero and that of 1e20 overflows, while 3e18 twice sums to
    // 1.8e37 and still fits. The third row puts NaN and infinity beside ordinary values, so a bad
    // quaternion must not disturb its neighbours in the group.
    const float4 cases[] = {
        {0, 0, 0, 1},         {0.1f, -0.7f, 0.3f, 0.2f}, {1, 2, 3, 4},          {-5e-3f, 1e-4f, 7, -2},
        {0, 0, 0, 0},         {1e-30f, 0, 0, 0},         {2e-20f, 0, -1e-20f, 0}, {1e20f, 0, 0, 1},
        {3e18f, 3e18f, 0, 0}, {nan, 0, 0, 1},            {0, inf, 0, 0},         {0.5f, 0.5f, 0.5f, 0.5f},
        {0.9999999f, 0, 0, 0}, {-1, -1, -1, -1},         {1e-19f, 1e-19f, 0, 0}, {123.25f, -0.125f, 9e3f, 1e-7f},
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) % 4 == 0, "whole groups of four");
    for (size_t first = 0; first < sizeof(cases) / sizeof(cases[0]); first += 4)
    {
        float4 four[4] = {cases[first], cases[first + 1], cases[first + 2], cases[first + 3]};
        // Works in place on copies, leaving the originals for the one-at-a-time call.
        QuatNormalize4(four);
        for (size_t k = 0; k < 4; ++k)
        {
            const float4 one = QuatNormalize(cases[first + k]);
            // Comparing bytes also tells 0 from -0, which == would let through.
            EXPECT_EQ(std::memcmp(&one, &four[k], sizeof(float4)), 0)
                << "case " << first + k << ": " << four[k].x << " " << four[k].y << " " << four[k].z << " " << four[k].w << " against " << one.x << " "
                << one.y << " " << one.z << " " << one.w;
        }
    }
}
