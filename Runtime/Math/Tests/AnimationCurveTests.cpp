/*
 * Checks keyed cubic curves in two ways: against values worked out by hand and against copies
 * whose cache has been dropped. SmoothStep builds a two-key curve and Step is its closed form on 0
 * to 1, so a wrap mode is tested by comparing Evaluate with Step at the folded time. Evaluation
 * leaves a cached segment behind in the curve, which is why many tests evaluate, change something
 * and evaluate again. Code that writes the wrap fields directly has to call InvalidateCache
 * afterwards, while SetPostInfinity is expected to do so itself.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

using mathtest::Random;

namespace
{
// Keys (0, 0) and (1, 1) with flat tangents: a smooth step, value 3s^2 - 2s^3.
AnimationCurve SmoothStep(int pre, int post)
{
    AnimationCurve c;
    c.AddKey(Keyframe(0, 0));
    c.AddKey(Keyframe(1, 1));
    c.m_PreInfinity = pre;
    c.m_PostInfinity = post;
    // The wrap modes were written straight into the fields, which leaves the cache as it was, so
    // it is dropped by hand.
    c.InvalidateCache();
    return c;
}

// The cubic between values 0 and 1 with zero slope at both ends. Step(0.25) = 0.1875 - 0.03125 =
// 0.15625 and Step(0.75) = 0.84375, far enough apart to tell a repeated time from a mirrored one.
float Step(float s) { return 3 * s * s - 2 * s * s * s; }
} // namespace

TEST(AnimationCurve, FewKeys)
{
    AnimationCurve none;
    EXPECT_EQ(none.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(none.EvaluateClamp(3.0f), 0.0f);
    // An empty curve reports an inverted range, minimum +infinity and maximum -infinity, so no
    // time lies inside it.
    EXPECT_EQ(none.GetRange(), std::make_pair(kInfinity, -kInfinity));
    EXPECT_EQ(none.FindSegmentIndex(0.0f), -1);

    AnimationCurve one;
    one.AddKey(Keyframe(2, 7));
    // One key forms no segment, so its value holds at every time, before, on and after the key.
    for (float t : {-100.0f, 2.0f, 2.5f, 1e6f})
    {
        EXPECT_EQ(one.Evaluate(t), 7.0f);
        EXPECT_EQ(one.EvaluateClamp(t), 7.0f);
    }
}

TEST(AnimationCurve, WrapModes)
{
    struct Case
    {
        const char* name;
        int pre, post;
        float t;
        float expected;
    };
    // The keys span 0 to 1, so repeat keeps the fractional part (10.75 becomes 0.75, -0.75 becomes
    // 0.25), and ping-pong mirrors odd cycles (1.25 becomes 2 - 1.25 = 0.75, 2.25 becomes 0.25).
    // Exactly on the last key the modes differ: repeat already yields the first key's value, clamp
    // and ping-pong the last one's.
    const Case cases[] = {
        {"inside", kCurveWrapClamp, kCurveWrapClamp, 0.5f, 0.5f},
        {"inside quarter", kCurveWrapClamp, kCurveWrapClamp, 0.25f, Step(0.25f)},
        {"clamp before", kCurveWrapClamp, kCurveWrapClamp, -3.0f, 0.0f},
        {"clamp after", kCurveWrapClamp, kCurveWrapClamp, 7.0f, 1.0f},
        {"clamp at last key", kCurveWrapClamp, kCurveWrapClamp, 1.0f, 1.0f},
        {"repeat after", kCurveWrapClamp, kCurveWrapRepeat, 1.25f, Step(0.25f)},
        {"repeat at last key starts a new cycle", kCurveWrapClamp, kCurveWrapRepeat, 1.0f, 0.0f},
        {"repeat far after", kCurveWrapClamp, kCurveWrapRepeat, 10.75f, Step(0.75f)},
        {"repeat before", kCurveWrapRepeat, kCurveWrapClamp, -0.75f, Step(0.25f)},
        {"ping-pong after", kCurveWrapClamp, kCurveWrapPingPong, 1.25f, Step(0.75f)},
        {"ping-pong second bounce", kCurveWrapClamp, kCurveWrapPingPong, 2.25f, Step(0.25f)},
        {"ping-pong at last key", kCurveWrapClamp, kCurveWrapPingPong, 1.0f, 1.0f},
        {"ping-pong before", kCurveWrapPingPong, kCurveWrapClamp, -0.25f, Step(0.25f)},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = SmoothStep(c.pre, c.post);
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << c.name;
        // A second evaluation (now through the cache) gives the same value.
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << c.name << " cached";
    }
}

TEST(AnimationCurve, CachesFollowTheCurveAcrossSegmentsAndWraps)
{
    // Random keys, a sweep back and forth: cached evaluation must equal a fresh curve's.
    Random rnd(61);
    AnimationCurve curve;
    float t = 0;
    for (int i = 0; i < 12; ++i)
    {
        // Times start at 0 and grow by at least 0.1, so no key is refused as a duplicate. The
        // twelve keys end somewhere between 1.1 and 11, hence times drawn from -20 to 30 reach the
        // inside and both wrapped sides.
        Keyframe k(t, rnd.Range(-5, 5));
        k.inSlope = rnd.Range(-3, 3);
        k.outSlope = rnd.Range(-3, 3);
        curve.AddKey(k);
        t += rnd.Range(0.1f, 1.0f);
    }
    curve.m_PreInfinity = kCurveWrapPingPong;
    curve.m_PostInfinity = kCurveWrapRepeat;
    curve.InvalidateCache();

    for (int i = 0; i < 400; ++i)
    {
        const float time = rnd.Range(-20, 30);
        // The copy is invalidated so that it has to compute its answer anew. The curve itself
        // keeps whatever the previous round left in its cache, and that leftover state is what is
        // being tested.
        AnimationCurve fresh = curve;
        fresh.InvalidateCache();
        EXPECT_NEAR(curve.Evaluate(time), fresh.Evaluate(time), 1e-3f) << time;
        EXPECT_NEAR(curve.EvaluateClamp(time), fresh.EvaluateClamp(time), 1e-3f) << time;
    }
    // A sweep in small steps stays on the hint path and matches too.
    for (float time = -1; time < 12; time += 0.01f)
    {
        AnimationCurve fresh = curve;
        fresh.InvalidateCache();
        EXPECT_NEAR(curve.EvaluateClamp(time), fresh.EvaluateClamp(time), 1e-3f) << time;
    }
}

TEST(AnimationCurve, SteppedSegments)
{
    AnimationCurve curve = SmoothStep(kCurveWrapClamp, kCurveWrapClamp);
    Keyframe left = curve.GetKey(0);
    left.outSlope = kInfinity;
    curve.SetKey(0, left);
    for (float t : {0.0f, 0.3f, 0.99f})
    {
        EXPECT_EQ(curve.Evaluate(t), 0.0f);
        EXPECT_EQ(curve.EvaluateClamp(t), 0.0f);
    }
    // Uncached (ping-pong) path: the stepped rule applies as well.
    curve.m_PostInfinity = kCurveWrapPingPong;
    // Needed after the direct write to m_PostInfinity. Time 1.5 then folds to 2 - 1.5 = 0.5,
    // inside the stepped segment, where the left value 0 holds.
    curve.InvalidateCache();
    EXPECT_EQ(curve.Evaluate(1.5f), 0.0f);

    // -infinity does not step; an +infinity in-slope on the right key does.
    AnimationCurve minus = SmoothStep(kCurveWrapClamp, kCurveWrapClamp);
    left.outSlope = -kInfinity;
    minus.SetKey(0, left);
    // A -infinity slope goes through the cubic, which need not give a finite number, so only the
    // held value 0 is excluded.
    EXPECT_NE(minus.Evaluate(0.5f), 0.0f);
    AnimationCurve right = SmoothStep(kCurveWrapClamp, kCurveWrapClamp);
    Keyframe r = right.GetKey(1);
    r.inSlope = kInfinity;
    right.SetKey(1, r);
    EXPECT_EQ(right.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, VectorAndQuaternionStepping)
{
    Vector3Curve v;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 0, 0)), b(1, Vector3f(1, 1, 1));
    a.outSlope.y = kInfinity;
    v.AddKey(a);
    v.AddKey(b);
    const Vector3f mid = v.Evaluate(0.5f);
    EXPECT_NEAR(mid.x, 0.5f, 1e-6f);
    EXPECT_EQ(mid.y, 0.0f); // only the stepped component holds
    EXPECT_NEAR(mid.z, 0.5f, 1e-6f);
    EXPECT_EQ(v.Evaluate(5.0f), Vector3f(1, 1, 1)); // clamped, no wrap modes

    QuaternionCurve q;
    KeyframeTpl<Quaternionf> qa(0, Quaternionf(0, 0, 0, 1)), qb(1, Quaternionf(1, 0, 0, 0));
    qa.outSlope.z = kInfinity;
    q.AddKey(qa);
    q.AddKey(qb);
    EXPECT_EQ(q.Evaluate(0.5f), Quaternionf(0, 0, 0, 1)); // all four components hold

    // Not stepped: the component-wise cubic, not normalised.
    QuaternionCurve smooth;
    smooth.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    smooth.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(1, 0, 0, 0)));
    // Each component is blended alone, which gives (0.5, 0, 0, 0.5) with length about 0.707. A
    // normalised result would have 0.707 in x and w, so callers that need a unit rotation must
    // normalise it themselves.
    const Quaternionf half = smooth.Evaluate(0.5f);
    EXPECT_NEAR(half.x, 0.5f, 1e-6f);
    EXPECT_NEAR(half.w, 0.5f, 1e-6f);
}

TEST(AnimationCurve, KeyEditing)
{
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(Keyframe(1, 10)), 0);
    EXPECT_EQ(c.AddKey(Keyframe(3, 30)), 1);
    // AddKey returns the index at which the key lands in time order: 2 goes between 1 and 3, so
    // index 1, and the later key moves up to index 2.
    EXPECT_EQ(c.AddKey(Keyframe(2, 20)), 1);
    EXPECT_EQ(c.AddKey(Keyframe(0, 0)), 0);
    EXPECT_EQ(c.AddKey(Keyframe(2, 99)), -1); // same time: refused
    ASSERT_EQ(c.GetKeyCount(), 4);
    EXPECT_EQ(c.GetKey(2).value, 20.0f);

    EXPECT_EQ(c.Evaluate(2.0f), 20.0f); // fills the cache
    // The range is half-open: RemoveKeys(1, 3) takes out the keys at times 1 and 2 and keeps the
    // one at time 3.
    EXPECT_EQ(c.RemoveKeys(1, 3), 2);   // keys 1 and 2 go; the cache must not answer from them
    EXPECT_EQ(c.GetKey(1).time, 3.0f);
    // Only (0, 0) and (3, 30) remain, so time 2 lies 2/3 of the way along one segment: 30 *
    // Step(2/3) is about 22.2, not the 20 cached before the removal.
    EXPECT_NEAR(c.Evaluate(2.0f), 30.0f * Step(2.0f / 3.0f), 1e-5f);

    c.ScaleTime(2.0f);
    EXPECT_EQ(c.GetRange(), std::make_pair(0.0f, 6.0f));
    EXPECT_NEAR(c.Evaluate(4.0f), 30.0f * Step(2.0f / 3.0f), 1e-4f);

    Keyframe sloped(0, 0);
    sloped.inSlope = 4;
    sloped.outSlope = -8;
    AnimationCurve s;
    s.AddKey(sloped);
    s.ScaleTime(2.0f);
    // Slopes are value per time, so doubling the times halves them: 4 becomes 2 and -8 becomes -4.
    // Without this the curve would change shape when stretched.
    EXPECT_EQ(s.GetKey(0).inSlope, 2.0f);
    EXPECT_EQ(s.GetKey(0).outSlope, -4.0f);
}

TEST(AnimationCurve, ScriptWrapValues)
{
    struct Case
    {
        int set, stored, reported;
    };
    // Only 2 and 4 have a mode of their own. The values 1, 8 and 0 all store clamp, and clamp
    // reads back as 8, so a script that sets 1 or 0 gets 8 back.
    const Case cases[] = {{2, kCurveWrapRepeat, 2}, {4, kCurveWrapPingPong, 4}, {1, kCurveWrapClamp, 8},
                          {8, kCurveWrapClamp, 8},  {0, kCurveWrapClamp, 8}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.set);
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(curve.m_PreInfinity, c.stored) << c.set;
        EXPECT_EQ(curve.m_PostInfinity, c.stored) << c.set;
        EXPECT_EQ(curve.GetPreInfinity(), c.reported) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.reported) << c.set;
    }

    // Changing the wrap mode drops the cached answer.
    AnimationCurve curve = SmoothStep(kCurveWrapClamp, kCurveWrapClamp);
    // Fills the cache with the clamped answer for a time past the last key. Had SetPostInfinity
    // kept it, the next evaluation would return 1 again instead of Step(0.25).
    EXPECT_EQ(curve.Evaluate(1.25f), 1.0f);
    curve.SetPostInfinity(2);
    EXPECT_NEAR(curve.Evaluate(1.25f), Step(0.25f), 1e-6f);
}

TEST(AnimationCurve, SegmentSearches)
{
    AnimationCurve c;
    for (int i = 0; i < 10; ++i)
        c.AddKey(Keyframe(float(i), 0));
    struct Case
    {
        float t;
        int expected;
    };
    // Without a hint, times on or beyond the first and last key give -1. A time exactly on an
    // inner key belongs to the segment that ends there, so 1.0 gives 0, not 1.
    const Case cases[] = {{0.0f, -1}, {9.0f, -1}, {-1.0f, -1}, {12.0f, -1}, {0.5f, 0}, {1.0f, 0}, {1.5f, 1}, {8.99f, 8}};
    for (const Case& k : cases)
        EXPECT_EQ(c.FindSegmentIndex(k.t), k.expected) << k.t;

    // With a hint: near the hint, far from it, and at the ends; never -1.
    struct HintCase
    {
        int hint;
        float t;
        int expected;
    };
    // Here times at or past the last key are clamped to the last segment, 8, and a hint of -1
    // means that there is none yet.
    const HintCase hinted[] = {{2, 2.5f, 2}, {2, 4.5f, 4}, {2, 7.5f, 7}, {6, 5.5f, 5}, {6, 3.5f, 3},
                               {6, 0.5f, 0}, {-1, 6.5f, 6}, {0, 0.0f, 0}, {0, 9.0f, 8}, {0, 50.0f, 8}};
    for (const HintCase& h : hinted)
        EXPECT_EQ(c.FindSegmentIndexWithHint(&h.hint, h.t), h.expected) << h.hint << " " << h.t;

    // FindIndex from a stale hint far away still finds the right segment.
    AnimationCurve::Cache cache;
    cache.index = 9;
    int lhs, rhs;
    c.FindIndex(cache, 2.5f, lhs, rhs);
    EXPECT_EQ(lhs, 2);
    EXPECT_EQ(rhs, 3);
    cache.index = 0;
    // On the last key there is no segment to the right, so both indices name that key. Callers
    // must expect lhs == rhs.
    c.FindIndex(cache, 9.0f, lhs, rhs);
    EXPECT_EQ(lhs, 9);
    EXPECT_EQ(rhs, 9);
}

TEST(AnimationCurve, KeysCloserThanTheMinimumSpan)
{
    AnimationCurve c;
    Keyframe a(0, 5), b(0.00001f, 6);
    a.outSlope = 1;
    c.AddKey(a);
    c.AddKey(b);
    AnimationCurve::Cache cache;
    // The keys are 0.00001 apart, but the coefficients are computed as if the gap were 0.0001.
    c.CalculateCacheData(cache, 0, 1, 0.0f);
    // dx = 0.0001: a = ((m1 + m2) dx - 2 dy) / dx^3.
    const float dx = 0.0001f;
    // With the real gap the divisor dx^3 would be a thousand times smaller and the coefficient
    // would grow to match. The last coefficient is the left key's value, which is all that remains
    // of the cubic at local time 0.
    EXPECT_FLOAT_EQ(cache.coeff[0], ((1.0f + 0.0f) * dx - 2.0f) / (dx * dx * dx));
    EXPECT_EQ(cache.coeff[3], 5.0f);
    EXPECT_EQ(c.EvaluateClamp(0.0f), 5.0f); // the left key's value exactly
}
