/*
 * Checks curve editing at two levels: functions that work on the keys of one curve, and
 * AnimationClip calls that add, merge, remove and copy whole curves. Curves are built from literal
 * keys, passed through an operation and read back key by key. Rejected edits are seen through the
 * log: while an ErrorCapture lives, messages land in the list that Errors() returns.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveKeyUtility.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
AnimationClip* NewUnnamedClip()
{
    return static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
}

AnimationCurve Float(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve c;
    for (auto [t, v] : keys)
        c.AddKey(Keyframe(t, v));
    return c;
}

std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

// Captures log messages of whatever type, starting from an empty list. Don't nest two: the inner
// destructor takes the handler out for the outer one as well.
struct ErrorCapture
{
    ErrorCapture()
    {
        Errors().clear();
        SetLogEntryHandler([](const char* message, const char*, LogType) { Errors().push_back(message); }, false);
    }
    ~ErrorCapture() { SetLogEntryHandler(nullptr, false); }
};

TEST(CurveKeys, VectorAndRotationMembersFollowTheFloatRules)
{
    // Automatic tangents per component: keys (0, 0), (1, 1), (2, 0) give the middle key 0, 1, -1
    // for bias 0, 1, -1.
    for (auto [bias, slope] : {std::make_pair(0.0f, 0.0f), std::make_pair(1.0f, 1.0f), std::make_pair(-1.0f, -1.0f)})
    {
        // The segment before the middle key rises by 1 and the one after falls by 1: bias 0
        // averages them, 1 takes the first and -1 the second. w is 1 in all three keys, so its
        // slope is 0.
        QuaternionCurve q;
        KeyframeTpl<Quaternionf> keys[] = {{0, Quaternionf(0, 0, 0, 1)}, {1, Quaternionf(1, 0, 0, 1)}, {2, Quaternionf(0, 0, 0, 1)}};
        q.Assign(keys, keys + 3);
        RecalculateSplineSlope(q, 1, bias);
        EXPECT_FLOAT_EQ(q.GetKey(1).inSlope.x, slope) << bias;
        EXPECT_FLOAT_EQ(q.GetKey(1).outSlope.w, 0.0f);
    }
    // Interpolation between (0, 0) and (1, 1) with flat slopes at 0.5: value 0.5, slope 1.5.
    KeyframeTpl<Vector3f> l(0, Vector3f(0, 0, 0)), r(1, Vector3f(1, 2, 0));
    // Flat ends give 3t^2 - 2t^3, which is 0.5 at t = 0.5 with slope 6t(1 - t) = 1.5; y covers 2,
    // so it reaches 1. At t = 1.5 the same formula would fall back to 0, so a y of 2 shows that
    // time is clamped to the right key.
    KeyframeTpl<Vector3f> mid = InterpolateKeyframe(l, r, 0.5f);
    EXPECT_FLOAT_EQ(mid.value.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.inSlope.x, 1.5f);
    EXPECT_FLOAT_EQ(mid.value.y, 1.0f);
    EXPECT_FLOAT_EQ(InterpolateKeyframe(l, r, 1.5f).value.y, 2.0f);
    // A stepped rotation component holds the whole rotation.
    const float inf = std::numeric_limits<float>::infinity();
    KeyframeTpl<Quaternionf> ql(0, Quaternionf(0, 0, 0, 1)), qr(1, Quaternionf(0, 0, 1, 0));
    ql.outSlope.z = inf;
    // Holding z alone would still blend w from 1 towards 0; w staying 1 shows that the hold covers
    // the whole rotation. The infinite slope is passed on, so a key inserted here stays stepped.
    const KeyframeTpl<Quaternionf> held = InterpolateKeyframe(ql, qr, 0.5f);
    EXPECT_EQ(held.value.w, 1.0f);
    EXPECT_EQ(held.value.z, 0.0f);
    EXPECT_EQ(held.inSlope.z, inf);
    // Closest keys on 0, 1, 2.
    Vector3Curve v;
    KeyframeTpl<Vector3f> vk[] = {{0, Vector3f(0, 0, 0)}, {1, Vector3f(1, 0, 0)}, {2, Vector3f(2, 0, 0)}, {3, Vector3f(3, 0, 0)}};
    v.Assign(vk, vk + 3);
    // 1.5 is equally far from keys 1 and 2, and the lower index wins.
    EXPECT_EQ(FindClosestKeyIndex(v, 1.5f), 1);
    EXPECT_EQ(FindClosestKeyIndex(v, 1.6f), 2);
    EXPECT_EQ(FindClosestKeyIndex(v, 5.0f), 2);
    // Ranges: keys at 0..3 from 0.5 to 2.5 give 0, 0.5, 1.5, 2.0.
    v.Assign(vk, vk + 4);
    Vector3Curve part;
    // The cut adds interpolated keys at both ends and moves times by -0.5: 0.5, 1, 2, 2.5 become
    // 0, 0.5, 1.5, 2. A span of 0.0005 is refused as too short.
    ASSERT_TRUE(ExtractCurveRange(v, part, 0.5f, 2.5f));
    ASSERT_EQ(part.GetKeyCount(), 4);
    const float times[] = {0.0f, 0.5f, 1.5f, 2.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(part.GetKey(i).time, times[i]);
    EXPECT_FALSE(ExtractCurveRange(v, part, 1.0f, 1.0005f));
}

TEST(CurveKeys, QuaternionContinuity)
{
    // n is q negated: the same rotation, but blending the two by component would pass through
    // zero. Keys are compared with their already corrected neighbour, so once key 1 is flipped,
    // key 2 fits as it is.
    const Quaternionf q(0, 0, 0.6f, 0.8f), n(-0.0f, -0.0f, -0.6f, -0.8f);
    QuaternionCurve c;
    KeyframeTpl<Quaternionf> keys[] = {{0, q}, {1, n}, {2, q}};
    c.Assign(keys, keys + 3);
    EnsureQuaternionContinuity(c);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(c.GetKey(i).value.w, 0.8f) << i;
    // A loop's last key joins the hemisphere of the key before it.
    KeyframeTpl<Quaternionf> loop[] = {{0, q}, {1, q}, {2, n}};
    c.Assign(loop, loop + 3);
    MakeLoopKeyContinuous(c);
    EXPECT_FLOAT_EQ(c.GetKey(2).value.w, 0.8f);
}

TEST(ClipEditing, TransformComponentsMergeIntoOneCurve)
{
    AnimationClip* clip = NewUnnamedClip();
    AnimationCurve y = Float({{0, 1}, {1, 3}});
    // Both spellings, localPosition and m_LocalPosition, reach the same vector curve; components
    // not set yet are 0.
    clip->SetCurve("Arm", 4, ScriptPPtr(), "localPosition.y", &y);
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    const auto& position = clip->GetPositionCurves()[0].curve;
    ASSERT_EQ(position.GetKeyCount(), 2);
    EXPECT_EQ(position.GetKey(1).value, Vector3f(0, 3, 0));
    // x with keys at other times: interpolated keys are added and x filled for every key; the
    // x curve decides the wrap modes.
    AnimationCurve x = Float({{0.5f, 10}});
    x.SetPostInfinity(2);
    // y runs from 1 to 3, so its new key at 0.5 is 2; x has one key and is 10 throughout.
    clip->SetCurve("Arm", 4, ScriptPPtr(), "m_LocalPosition.x", &x);
    const auto& merged = clip->GetPositionCurves()[0].curve;
    ASSERT_EQ(merged.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(merged.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(merged.GetKey(1).value.y, 2.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(merged.GetKey(i).value.x, 10.0f);
    EXPECT_EQ(merged.m_PostInfinity, kCurveWrapRepeat);

    ErrorCapture errors;
    // One key holds x, y and z together, so a single component can't be taken out; the curve goes
    // as a whole.
    clip->SetCurve("Arm", 4, ScriptPPtr(), "m_LocalPosition.x", nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Can't remove individual position animation curve m_LocalPosition.x", 0), 0u);
    clip->SetCurve("Arm", 4, ScriptPPtr(), "m_LocalPosition", nullptr);
    EXPECT_TRUE(clip->GetPositionCurves().empty());
    // No component: an error, and the empty rotation curve stays.
    clip->SetCurve("Leg", 4, ScriptPPtr(), "m_LocalRotation", &y);
    EXPECT_EQ(clip->GetRotationCurves().size(), 1u);
    EXPECT_EQ(Errors().back(), "Can't assign curve because m_LocalRotation is not a valid Transform property.");
    clip->SetCurve("", -1, ScriptPPtr(), "x", &y);
    EXPECT_EQ(Errors().back(), "Can't assign curve because the type does not inherit from Component.");
    DestroySingleObject(clip);
}

TEST(ClipEditing, FloatCurvesAreKeyedByClassPathAttributeAndScript)
{
    AnimationClip* clip = NewUnnamedClip();
    AnimationCurve a = Float({{0, 1}, {1, 2}});
    clip->SetCurve("", 4, ScriptPPtr(), "m_LocalEulerAnglesHint.x", &a);
    clip->SetCurve("", 23, ScriptPPtr(), "m_LocalEulerAnglesHint.x", &a);
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    EXPECT_EQ(clip->GetFloatCurves()[0].classID, 4);
    clip->SetCurve("", 23, ScriptPPtr(), "m_LocalEulerAnglesHint.x", nullptr);
    EXPECT_EQ(clip->GetFloatCurves().size(), 1u);
    // Clearing keeps the events.
    AnimationEvent e;
    // With the curves gone, the event at 3 alone sets the range, so it starts and ends at 3.
    e.time = 3;
    clip->AddEvent(e);
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_EQ(clip->GetRange(), std::make_pair(3.0f, 3.0f));
    DestroySingleObject(clip);
}

TEST(ClipEditing, CopyingARangeShiftsAndLoops)
{
    AnimationClip* source = NewUnnamedClip();
    source->SetSampleRate(30);
    AnimationCurve a = Float({{0, 0}, {0.5f, 5}, {1, 10}, {1.5f, 15}});
    source->SetCurve("", 111, ScriptPPtr(), "m_Value", &a);
    AnimationClip* destination = NewUnnamedClip();
    // The bounds come as 1 and 1/3, and the copy covers 1/3 to 1, shifted to begin at 0: its last
    // ordinary key is at 2/3. Looping adds one key a frame later, 1/30 at 30 samples per second,
    // with the first key's value.
    CopyClipCurvesInRange(*source, *destination, 30.0f / 30.0f, 10.0f / 30.0f, true);
    ASSERT_EQ(destination->GetFloatCurves().size(), 1u);
    const AnimationCurve& c = destination->GetFloatCurves()[0].curve;
    EXPECT_FLOAT_EQ(c.GetKey(0).time, 0.0f);
    EXPECT_NEAR(c.GetKey(0).value, a.EvaluateClamp(1.0f / 3.0f), 1e-4f);
    EXPECT_NEAR(c.GetKey(c.GetKeyCount() - 2).time, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(c.GetKey(c.GetKeyCount() - 1).time, 2.0f / 3.0f + 1.0f / 30.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c.GetKey(c.GetKeyCount() - 1).value, c.GetKey(0).value);
    DestroySingleObject(source);
    DestroySingleObject(destination);
}
} // namespace
