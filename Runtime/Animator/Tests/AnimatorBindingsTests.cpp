/*
 * Checks how clips, parameters and masks are joined into an animation set, and how the resulting
 * values are bound to Transforms and written each frame. Most tests make small clips, call Play to
 * put them into a one-layer controller on a new character, then inspect that controller's bindings
 * through the last entry of owned. Frame advances the scene for checks on the final result. Some
 * tests instead plant values in the output array and call the write functions directly.
 */
#include "Runtime/Animator/Tests/AnimatorTestScene.h"

#include <limits>

using namespace animator_test;

namespace
{
class AnimatorBindings : public AnimatorSceneFixture
{
protected:
    // Characters go before the controllers, because their Animators still play them; the base
    // fixture's scene goes last.
    void TearDown() override
    {
        characters.clear();
        for (AnimatorController* c : owned)
            DestroySingleObject(c);
        AnimatorSceneFixture::TearDown();
    }
    // A character playing a one-layer controller over the clips (kept by the fixture).
    Character& Play(const std::vector<AnimationClip*>& with, const std::vector<std::pair<const char*, float>>& parameters = {},
                    const std::vector<std::pair<const char*, float>>& mask = {})
    {
        for (AnimationClip* clip : with)
            clips.clips.push_back(clip);
        owned.push_back(MakeSimpleController(with, parameters, mask));
        return Add("Bound", 0, owned.back());
    }
    static const GenericBindings& Generic(Character& who)
    {
        // Readiness is asked for before the bindings are read. After ReleaseRuntimeData no frame
        // has run, so the bindings the caller sees are built within this helper.
        EXPECT_TRUE(who.animator->IsReady());
        return *who.animator->GetMainSet().genericBindings;
    }
    std::vector<AnimatorController*> owned;
};
} // namespace

// The union of two clips' bindings: varying first, constants kept out when every clip agrees on
// them and the hierarchy already holds them.
TEST_F(AnimatorBindings, ConstantTransformBindings)
{
    // Here varying means that the set must count A's position among its changing transforms, and
    // written means that the Animator must bind it and set it every frame.
    struct Case
    {
        const char* what;
        bool secondAnimated; // the second clip moves A instead of holding it
        Vector3f at;         // where A stands when the Animator binds
        bool varying, written;
    };
    // The third case differs from the second only in z, 3.1 against 3: the clips agree with each
    // other but not with the hierarchy, so the constant still has to be written.
    const Case cases[] = {
        {"one constant, one animated", true, Vector3f(1, 2, 3), true, true},
        {"both constant, already there", false, Vector3f(1, 2, 3), false, false},
        {"both constant, elsewhere", false, Vector3f(1, 2, 3.1f), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip* first = MakeClip("First", {ConstantValue(TransformCurveBinding("A", 1), {1, 2, 3})}, 1, 1, true);
        AnimationClip* second = c.secondAnimated ? MakeClip("Second", {LineX("A", 1, 5)}, 1, 1, true)
                                                 : MakeClip("Second", {ConstantValue(TransformCurveBinding("A", 1), {1, 2, 3})}, 1, 1, true);
        Character& who = Play({first, second});
        const AnimationSetBindings& set = *owned.back()->GetAnimationSetBindings();
        ASSERT_EQ(set.transformCount, 1u);
        EXPECT_EQ(set.varyingTransformCount, c.varying ? 1u : 0u);
        // A constant position counts as three floats, x, y and z.
        EXPECT_EQ(set.constantCount, c.varying ? 0u : 3u);
        who.a->SetLocalPosition(c.at);
        // The comparison with the hierarchy happens at binding, so the old data is dropped after A
        // has been moved; the next bind then sees the new position.
        who.animator->ReleaseRuntimeData();
        const GenericBindings& generic = Generic(who);
        EXPECT_EQ(generic.transformCount, c.written ? 1u : 0u);
        // False only in the third case. In the first there is no constant left that could differ,
        // and in the second the constants equal what is there.
        EXPECT_EQ(generic.constantsMatch, !c.written || c.varying);
        // Moved after binding, so that the next frame tells the cases apart: a written position
        // returns to the clip's x of 1, an unwritten one stays at 9.
        who.a->SetLocalPosition(Vector3f(9, 9, 9));
        Frame(0.1f);
        if (c.written)
            EXPECT_NEAR(who.a->GetLocalPosition().x, 1.0f, 1e-5f);
        else
            EXPECT_EQ(who.a->GetLocalPosition().x, 9.0f) << "not written per frame";
        // Controllers stay in owned until TearDown, so owned.back() is the one made in the current
        // round.
        characters.clear();
    }
}

// A float of class 95 whose attribute is a parameter's ID carries that parameter.
TEST_F(AnimatorBindings, AnAnimatorFloatDrivesItsParameter)
{
    AnimationClip* clip = MakeClip("Drive", {ConstantValue(FloatBinding("", Animator::kClassID, "speed"), {0.75f}), LineX("A", 0, 1)}, 1, 1, true);
    // The curve holds 0.75 and the parameter defaults to 0.25, so the number read later shows
    // which of them supplied it.
    Character& who = Play({clip}, {{"level", 3.0f}, {"speed", 0.25f}});
    const AnimationSet& set = *owned.back()->GetAnimationSetBindings()->animationSet;
    // The array has one entry per parameter, in the order given to Play. No curve names "level",
    // so it gets -1; "speed" gets the index of its float value.
    EXPECT_EQ(set.m_ParameterIndexArray[0], -1);
    EXPECT_EQ(set.m_ParameterIndexArray[1], 0) << "the first float value";
    const GenericBindings& generic = Generic(who);
    EXPECT_EQ(generic.controllerBindings->m_DynamicValuesDefault->m_FloatValues[0], 0.25f) << "starts from the parameter's default";
    Frame(0.1f);
    // The clip's 0.75 does not reach the output: the slot holds the parameter's value after
    // evaluation too.
    EXPECT_EQ(who.animator->GetMainSet().avatarOutput->m_DynamicValuesOutput->m_FloatValues[0], 0.25f) << "the parameter wins every frame";
}

// A mask listing a bone with weight 0 disables its values in the layer; floats stay enabled.
TEST_F(AnimatorBindings, LayerMasks)
{
    AnimationClip* clip = MakeClip("Masked",
                                   {LineX("A", 0, 1), LineX("B", 0, 2), ConstantValue(FloatBinding("C", kMeshRendererClassID, "value", kValueCustomType), {4})},
                                   1, 1, true);
    Character& who = Play({clip}, {}, {{"A", 0.0f}, {"B", 1.0f}});
    const AnimationSet& set = *owned.back()->GetAnimationSetBindings()->animationSet;
    const ValueArrayMask& mask = *set.m_LayerMaskArray[0];
    ASSERT_EQ(mask.m_PositionCount, 2u);
    const ValueArrayConstant& layout = *set.m_DynamicFullValuesConstant;
    // The mask is addressed by a value's index within its type, not by its place in the layout,
    // hence m_Index. The entry must be true for B and false for A.
    for (uint32_t v = 0; v < layout.m_Count; ++v)
        if (layout.m_ValueArray[v].m_Type == kPositionType)
            EXPECT_EQ(mask.m_PositionValues[layout.m_ValueArray[v].m_Index], layout.m_ValueArray[v].m_ID == ComputeCRC32("B"));
    // C is not listed in the mask at all.
    EXPECT_TRUE(mask.m_FloatValues[0]);
    // A's curve runs from 0 to 1, so 7 would be lost at the first write.
    who.a->SetLocalPosition(Vector3f(7, 0, 0));
    // Five frames of 0.1 make 0.5 seconds, halfway along B's line from 0 to 2, which gives the 1.0
    // expected below.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    EXPECT_EQ(who.AX(), 7.0f) << "A's weight is 0: it keeps its value";
    EXPECT_NEAR(who.b->GetLocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(Value(who), 4.0f, 1e-6f);
}

// A destroyed bound child is left out of every later write; values that are not numbers are
// never written.
TEST_F(AnimatorBindings, DestroyedTargetsAndNonFiniteValuesAreSkipped)
{
    Character& who = Add("Hero");
    Frame(0.1f);
    // This reference is kept across the destruction: the same bindings must drop the target in
    // place, without being built again.
    const GenericBindings& generic = Generic(who);
    GameObject* b = who.b->GetGameObjectPtr();
    DestroyGameObjectHierarchy(*b);
    uint32_t bound = 0;
    // The entry of a destroyed target stays in the array with a null Transform, so the entries are
    // counted by pointer and not by transformCount.
    for (uint32_t i = 0; i < generic.transformCount; ++i)
        bound += generic.transformTargets[i].transform != nullptr;
    EXPECT_EQ(bound, 1u) << "only A's position is left";
    Frame(0.1f);
    ValueArray& values = *who.animator->GetMainSet().avatarOutput->m_DynamicValuesOutput;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    who.a->SetLocalPosition(Vector3f(3, 0, 0));
    values.m_PositionValues[0] = float4(nan, 0, 0, 0);
    // Called directly, because a whole frame would evaluate the clips again over the planted
    // value. One NaN component is enough to keep A at 3.
    AnimatorGenericBindings::SetValueArrayTransforms(generic, values, nullptr);
    EXPECT_EQ(who.AX(), 3.0f);
    const int writes = fake.writes;
    values.m_FloatValues[0] = std::numeric_limits<float>::infinity();
    AnimatorGenericBindings::SetFloatValues(generic, values);
    // An unchanged count shows that the infinite float was skipped, not written and then
    // corrected.
    EXPECT_EQ(fake.writes, writes);
}

// Every rotation is normalised on its way to the Transform, also one only a little off unit
// length, as sums of weighted blends leave them.
TEST_F(AnimatorBindings, RotationsAreNormalisedWhenWritten)
{
    Curve turn;
    turn.binding = TransformCurveBinding("B", 2);
    turn.frames = {{0, 0, 0, 1}, {0, 0.6f, 0, 0.8f}};
    AnimationClip* clip = MakeClip("Turned", {turn}, 1, 1, true);
    Character& who = Play({clip});
    Frame(0.1f);
    ValueArray& values = *who.animator->GetMainSet().avatarOutput->m_DynamicValuesOutput;
    ASSERT_EQ(values.m_QuaternionCount, 1u);
    // The first has a squared length of about 0.9999998 and the second is just short of 1. The
    // third has length 2.5 and becomes (0, 0.6, 0, 0.8).
    const float4 cases[] = {float4(0.6f, 0, 0, 0.7999999f), float4(0, 0, 0, 0.9999999f), float4(0, 1.5f, 0, 2.0f)};
    for (const float4& q : cases)
    {
        values.m_QuaternionValues[0] = q;
        AnimatorGenericBindings::SetValueArrayTransforms(Generic(who), values, nullptr);
        const float4 n = QuatNormalize(q);
        const Quaternionf r = who.b->GetLocalRotation();
        // Compared exactly, not within a tolerance: skipping the normalisation for nearly unit
        // input would leave the last digits different.
        EXPECT_EQ(r.x, n.x);
        EXPECT_EQ(r.y, n.y);
        EXPECT_EQ(r.w, n.w) << q.w;
    }
}

// The joined layout lists floats, then integers, then transforms (varying first), and each
// clip slot maps its curves onto it.
TEST_F(AnimatorBindings, ClipSlotsMapTheirCurvesOntoTheLayout)
{
    AnimationClip* first = MakeClip("First", {LineX("B", 0, 1), ConstantValue(FloatBinding("C", kMeshRendererClassID, "value", kValueCustomType), {4})},
                                    1, 1, true);
    AnimationClip* second = MakeClip("Second", {LineX("A", 0, 1), ConstantValue(TransformCurveBinding("B", 2), {0, 0, 0, 1})}, 1, 1, true);
    Play({first, second});
    const AnimationSetBindings& set = *owned.back()->GetAnimationSetBindings();
    const AnimationSet& animationSet = *set.animationSet;
    const ValueArrayConstant& layout = *animationSet.m_DynamicFullValuesConstant;
    // The four are C's float, the positions of A and B, and B's rotation. Only the two positions
    // are varying transforms.
    ASSERT_EQ(layout.m_Count, 4u);
    EXPECT_EQ(layout.m_ValueArray[0].m_Type, kFloatType);
    EXPECT_EQ(layout.m_ValueArray[3].m_Type, kQuaternionType) << "the constant rotation comes last";
    EXPECT_EQ(set.varyingTransformCount, 2u);
    const ClipInfo& one = animationSet.m_ClipInfoArray[0][0];
    const ClipInfo& two = animationSet.m_ClipInfoArray[0][1];
    EXPECT_EQ(one.m_ClipIndex, 0);
    EXPECT_EQ(two.m_ClipIndex, 1);
    // Positions are ordered by path: A's hash sorts against B's.
    const bool aFirst = ComputeCRC32("A") < ComputeCRC32("B");
    // The first clip moves B only, so B's slot points at its curve 0 and A's slot holds -1. The
    // position takes curves 0 to 2, which puts the float at 3.
    EXPECT_EQ(one.m_Index[kClipPositionIndex][aFirst ? 1 : 0], 0);
    EXPECT_EQ(one.m_Index[kClipPositionIndex][aFirst ? 0 : 1], -1);
    EXPECT_EQ(one.m_Index[kClipFloatIndex][0], 3);
    EXPECT_EQ(two.m_Index[kClipPositionIndex][aFirst ? 0 : 1], 0);
    EXPECT_EQ(two.m_Index[kClipRotationIndex][0], 3);
    EXPECT_EQ(one.m_CurveCount, 4u) << "its float is a varying value";
    // Only the three position curves are counted. The rotation's index 3 therefore lies just past
    // the counted curves.
    EXPECT_EQ(two.m_CurveCount, 3u) << "its constant rotation is left out";
}
