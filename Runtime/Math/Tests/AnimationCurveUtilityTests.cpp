/*
 * Checks the helpers that edit curves: spline tangents, key insertion and moves, range extraction
 * and loop closing. Curve builds the input from time and value pairs, and Times reduces a result
 * to its key times so that a whole layout is compared at once. The expected slopes follow from
 * straight lines between neighbouring keys, so they can be checked by hand.
 */
#include "Runtime/Math/AnimationCurveUtility.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// The slopes keep their Keyframe default of zero. AddKey's result is not looked at, so the points
// need distinct times.
AnimationCurve Curve(const std::vector<std::pair<float, float>>& points)
{
    AnimationCurve curve;
    for (const auto& [t, v] : points)
        curve.AddKey(Keyframe(t, v));
    return curve;
}

std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const Keyframe& k : curve.GetKeys())
        times.push_back(k.time);
    return times;
}
} // namespace

TEST(AnimationCurveUtility, SplineSlopeFollowsTheBias)
{
    struct Case
    {
        float bias;
        float slope;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}})
    {
        // Key 1 has slope 1 on its left and -1 on its right. Bias 0 averages them to 0, bias 1
        // takes the left slope alone and bias -1 the right one.
        AnimationCurve curve = Curve({{0, 0}, {1, 1}, {2, 0}});
        RecalculateSplineSlope(curve, 1, c.bias);
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).inSlope) << c.bias;
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).outSlope) << c.bias;
    }
    AnimationCurve ends = Curve({{0, 0}, {1, 2}});
    // An end key has a single neighbour, so it takes that segment's slope, 2 / 1 = 2, whatever the
    // side.
    RecalculateSplineSlope(ends, 0, 0.0f);
    RecalculateSplineSlope(ends, 1, 0.0f);
    EXPECT_FLOAT_EQ(2.0f, ends.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(2.0f, ends.GetKey(1).inSlope);

    AnimationCurve single = Curve({{0, 5}});
    RecalculateSplineSlope(single, 0, 0.0f);
    EXPECT_EQ(0.0f, single.GetKey(0).outSlope) << "one key is left alone";
}

TEST(AnimationCurveUtility, InterpolatedKeysLieOnTheSegment)
{
    const Keyframe left(0, 0), right(1, 1);
    // On the smooth step the slope is 6s - 6s^2, which is 1.5 at the middle. A time past the right
    // key gives that key's value and slope instead of extrapolating.
    const Keyframe middle = InterpolateKeyframe(left, right, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, middle.value);
    EXPECT_FLOAT_EQ(1.5f, middle.inSlope);
    const Keyframe past = InterpolateKeyframe(left, right, 1.5f);
    EXPECT_FLOAT_EQ(1.0f, past.value);
    EXPECT_EQ(0.0f, past.outSlope);

    Keyframe stepped = left;
    stepped.outSlope = std::numeric_limits<float>::infinity();
    // A key cut into a stepped segment holds the left value and gets an infinite slope itself, so
    // the pieces on both sides remain stepped.
    const Keyframe held = InterpolateKeyframe(stepped, right, 0.7f);
    EXPECT_EQ(0.0f, held.value);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), held.inSlope);
}

TEST(AnimationCurveUtility, ClosestKeyTiesGoToTheEarlierKey)
{
    const AnimationCurve curve = Curve({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(1, FindClosestKeyIndex(curve, 1.5f));
    EXPECT_EQ(2, FindClosestKeyIndex(curve, 1.6f));
    EXPECT_EQ(2, FindClosestKeyIndex(curve, 5.0f));
    EXPECT_EQ(0, FindClosestKeyIndex(curve, -3.0f));
}

TEST(AnimationCurveUtility, ExtractedRangesStartAtTheRequestedStart)
{
    AnimationCurve out;
    // New keys are made at 0.5 and 2.5, keys 1 and 2 are kept, and all times shift by -0.5.
    ASSERT_TRUE(ExtractCurveRange(Curve({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), out, 0.5f, 2.5f));
    EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.5f, 2.0f}), Times(out));

    // Nothing is made up before the first key: with start -1 the keys at 0 and 1 shift by +1, so
    // the result begins at 1, not at 0.
    ASSERT_TRUE(ExtractCurveRange(Curve({{0, 0}, {1, 1}, {2, 0}}), out, -1.0f, 1.0f));
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), Times(out));

    // A curve with one key and a range only 0.0005 wide are both refused, and the output keeps its
    // old key.
    AnimationCurve untouched = Curve({{0, 7}});
    EXPECT_FALSE(ExtractCurveRange(Curve({{0, 0}}), untouched, 0.0f, 1.0f));
    EXPECT_FALSE(ExtractCurveRange(Curve({{0, 0}, {1, 1}}), untouched, 0.5f, 0.5005f));
    EXPECT_EQ(1, untouched.GetKeyCount());
}

TEST(AnimationCurveUtility, AddingWithSmoothTangentsRefusesAnOccupiedTime)
{
    AnimationCurve curve = Curve({{0, 0}, {2, 0}});
    // The new key averages the slopes 1 and -1 to 0, and both neighbours are recalculated from
    // their only segment.
    EXPECT_EQ(1, AddKeySmoothTangents(curve, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(0).outSlope) << "the neighbour's tangent follows";
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(1).outSlope);
    EXPECT_FLOAT_EQ(-1.0f, curve.GetKey(2).inSlope);
    EXPECT_EQ(-1, AddKeySmoothTangents(curve, 1.0f, 5.0f));
    EXPECT_EQ(3, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).value);
}

TEST(AnimationCurveUtility, MovedKeysKeepTheirOldTimeNextToANeighbour)
{
    AnimationCurve curve = Curve({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    // The key leaves index 1 and is inserted again in time order, so callers must go on with the
    // returned index.
    EXPECT_EQ(2, MoveCurveKey(curve, 1, Keyframe(2.5f, 9)));
    EXPECT_EQ((std::vector<float>{0, 2, 2.5f, 3}), Times(curve));

    AnimationCurve near = Curve({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(1, MoveCurveKey(near, 1, Keyframe(2.000001f, 9))) << "too close to key 2: the old time stays";
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), Times(near));
    EXPECT_FLOAT_EQ(9.0f, near.GetKey(1).value);

    AnimationCurve ends = Curve({{0, 0}, {1, 1}, {2, 2}});
    // When -1 comes back the moved key is gone, and the curve is one key shorter.
    EXPECT_EQ(-1, MoveCurveKey(ends, 1, Keyframe(2.0f, 9))) << "onto the last key";
    EXPECT_EQ(2, ends.GetKeyCount());
}

TEST(AnimationCurveUtility, LoopingKeyRepeatsTheFirst)
{
    AnimationCurve curve = Curve({{0, 1}, {1, 3}});
    AddLoopingKeyframe(curve, 2.0f);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(2).value);
    // Both ends take key 1 as previous and next, the time steps as they are (negative
    // towards the wrapped neighbour).
    EXPECT_FLOAT_EQ(2.0f, curve.GetKey(0).outSlope);
    // For key 2, key 1 as the previous key gives (1 - 3) / (2 - 1) = -2, and key 1 as the next key
    // gives (3 - 1) / (1 - 2) = -2, so the average is -2 as well.
    EXPECT_FLOAT_EQ(-2.0f, curve.GetKey(2).inSlope);
}
