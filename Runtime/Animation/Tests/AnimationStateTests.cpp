/*
 * Checks how playback states wrap time, fade, stop and lose their clip, and how weights are shared
 * between layers. The state tests drive AnimationState directly: Init, enable, set a weight, then
 * call UpdateAnimationState, which returns true in the update where the state stops. A fixture
 * swaps the animation clock for its own variable, so results don't depend on real time.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurveBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(WrapCurveTime, MapsTimesByMode)
{
    // Ping-pong runs back from the end, so 1.3 gives 2 - 1.3 = 0.7 and 2.2 gives 0.2. Loop lifts
    // -0.25 to 0.75 and sends 2.0 to the start, not the end. Mode 3 passes the time through, as
    // kWrapDefault does.
    const struct
    {
        float t;
        int mode;
        float expected;
    } cases[] = {
        {0.5f, kWrapLoop, 0.5f},  {1.3f, kWrapLoop, 0.3f},        {-0.25f, kWrapLoop, 0.75f},     {2.0f, kWrapLoop, 0.0f},
        {1.3f, kWrapPingPong, 0.7f}, {2.2f, kWrapPingPong, 0.2f}, {1.4f, kWrapOnce, 1.0f},        {-1.0f, kWrapOnce, 0.0f},
        {5.0f, kWrapClampForever, 1.0f}, {1.7f, kWrapDefault, 1.7f}, {-3.0f, kWrapDefault, -3.0f}, {1.5f, 3, 1.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WrapCurveTime(c.t, 0.0f, 1.0f, c.mode), c.expected, 1e-5f) << c.t << " mode " << c.mode;
    // A range that does not start at 0.
    EXPECT_NEAR(WrapCurveTime(5.0f, 2.0f, 4.0f, kWrapLoop), 3.0f, 1e-5f);
}

// The result is path hash ^ 4 ^ attribute hash. Byte 0xff counts as -1, so the hash starts as
// 0xFFFFFFFF, folds to 0xFFFFFF0F, loses its top four bits, and ^ 4 leaves 0x0FFFFF0B.
TEST(CurveIdentity, HashesPathAndAttributeAndAvoidsTheReservedKeys)
{
    // ELF hash of "a" is 97; with an empty path only the attribute counts.
    EXPECT_EQ(CalculateCurveIDHash("", "a"), 97u ^ 4u);
    EXPECT_EQ(CalculateCurveIDHash("b", "a"), 98u ^ 4u ^ 97u);
    // 4 ^ 4 = 0 and 5 ^ 4 = 1 are the hash maps' empty and deleted keys: both become 2.
    EXPECT_EQ(CalculateCurveIDHash("", std::string(1, '\x04')), 2u);
    EXPECT_EQ(CalculateCurveIDHash("", std::string(1, '\x05')), 2u);
    // Bytes are signed: a high byte subtracts.
    EXPECT_EQ(CalculateCurveIDHash("", std::string(1, '\xff')), 0x0FFFFF0Bu);
    // Long texts fold the top bits back in.
    const std::string path = "Root/Spine/Chest/Neck/Head";
    EXPECT_EQ(CalculateCurveIDHash(path, "m_LocalRotation"), CalculateCurveIDHash(path, "m_LocalRotation"));
    EXPECT_NE(CalculateCurveIDHash(path, "m_LocalRotation"), CalculateCurveIDHash(path, "m_LocalPosition"));
}

class StateTest : public ::testing::Test
{
protected:
    void SetUp() override { SetAnimationTimeForTests(&now); }
    // The clock pointer refers to a member of this fixture, so it has to be withdrawn before the
    // fixture is destroyed.
    void TearDown() override { SetAnimationTimeForTests(nullptr); }
    double now = 0;
    Animation* owner = nullptr; // the states under test ignore their owner
};

TEST_F(StateTest, FadeSpeedsFollowTheRules)
{
    AnimationState s;
    s.Init("s", nullptr, 0, kWrapLoop, false);
    // Speed is the weight still to cover divided by the length: from 0 to 1 in 0.5 gives 2.
    s.Fade(1.0f, 0.5f, false);
    EXPECT_FLOAT_EQ(s.GetFadeSpeed(), 2.0f);
    // A slower fade to the same target keeps the running speed; a faster one replaces it.
    s.Fade(1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(s.GetFadeSpeed(), 2.0f);
    s.Fade(1.0f, 0.25f, false);
    EXPECT_FLOAT_EQ(s.GetFadeSpeed(), 4.0f);
    // Length 0.001 or less multiplies by 100000.
    s.Fade(0.5f, 0.001f, false);
    EXPECT_FLOAT_EQ(s.GetFadeSpeed(), 0.5f * 100000.0f);
    // A fade to the current weight gets the default fast speed.
    AnimationState t;
    t.Init("t", nullptr, 0, kWrapLoop, false);
    // Nothing is left to cover here, so dividing would give speed 0 and a fade that makes no
    // progress.
    t.Fade(0.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(t.GetFadeSpeed(), 100000.0f);
}

TEST_F(StateTest, AFadeEndsOnlyPastItsTargetAndStopsWhenAsked)
{
    AnimationState s;
    s.Init("s", nullptr, 0, kWrapLoop, false);
    s.SetEnabled(true);
    s.SetWeightImmediate(1.0f, false);
    s.Fade(0.0f, 1.0f, true);
    EXPECT_FALSE(s.UpdateAnimationState(0.5, owner));
    EXPECT_NEAR(s.GetWeight(), 0.5f, 1e-6f);
    EXPECT_TRUE(s.IsEnabled());
    // The time is a point on the clock, not a step. At 1.25 the fade would reach -0.25; the weight
    // ends at exactly 0, and the true passed to Fade also disables the state and rewinds its time.
    EXPECT_TRUE(s.UpdateAnimationState(1.25, owner));
    EXPECT_EQ(s.GetWeight(), 0.0f);
    EXPECT_FALSE(s.IsEnabled());
    EXPECT_EQ(s.GetTime(), 0.0);
}

TEST_F(StateTest, StopLeavesTheWeightAndMarksFinishedClones)
{
    AnimationState s;
    s.Init("s", nullptr, 0, kWrapLoop, true);
    s.SetEnabled(true);
    s.SetWeightImmediate(0.7f, false);
    s.SetFlag(AnimationState::kDeleteWhenStopped, true);
    s.Stop();
    EXPECT_FLOAT_EQ(s.GetWeight(), 0.7f);
    EXPECT_TRUE(s.HasFlag(AnimationState::kMarkedForDeletion));
    EXPECT_FALSE(s.IsEnabled());
}

TEST_F(StateTest, DefaultAndOnceStopAtTheirEndTime)
{
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    Keyframe keys[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    AnimationClip::FloatCurve curve;
    curve.curve.Assign(keys, keys + 2);
    clip->GetFloatCurves().push_back(curve);
    // The keys span 0 to 1, so the clip ends at 1. Both modes stop at 1.1, but the time kept at
    // the stop differs: kWrapOnce clamps it to 1, kWrapDefault leaves 1.1.
    for (int mode : {kWrapDefault, kWrapOnce})
    {
        AnimationState s;
        s.Init("s", clip, 0, mode, false);
        s.SetEnabled(true);
        s.SetWeightImmediate(1.0f, false);
        EXPECT_FALSE(s.UpdateAnimationState(0.9, owner));
        EXPECT_TRUE(s.UpdateAnimationState(1.1, owner)) << mode;
        EXPECT_FALSE(s.IsEnabled());
        EXPECT_NEAR(s.GetStoppedWrappedTime(), mode == kWrapOnce ? 1.0f : 1.1f, 1e-5f);
    }
    AnimationState loop;
    loop.Init("l", clip, 0, kWrapLoop, false);
    loop.SetEnabled(true);
    loop.SetWeightImmediate(1.0f, false);
    loop.SetTime(0.9f);
    // 0.9 + 0.3 = 1.2, which wraps to 0.2 without stopping.
    EXPECT_FALSE(loop.UpdateAnimationState(0.3, owner));
    EXPECT_NEAR(loop.GetWrappedTime(), 0.2f, 1e-5f);
    DestroySingleObject(clip);
}

TEST_F(StateTest, ADestroyedClipLeavesTheStateWithoutAClip)
{
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    AnimationState a, b;
    a.Init("a", clip, 0, kWrapLoop, false);
    b.Init("b", clip, 0, kWrapLoop, false);
    // The bits pending from Init are taken here, so the kRebindCurves bit checked at the end has
    // to come from the clip's destruction.
    a.TakeDirtyMask();
    DestroySingleObject(clip);
    EXPECT_EQ(a.GetClip(), nullptr);
    EXPECT_EQ(b.GetClip(), nullptr);
    EXPECT_EQ(a.TakeDirtyMask() & AnimationState::kRebindCurves, uint32_t(AnimationState::kRebindCurves));
}

// Higher layers take their weight first and lower ones share what is left: 0.6 on layer 1 leaves
// 0.4 for layer 0. The result is then scaled to sum to 1, so a lone 0.3 becomes 1, unless the
// total is close to 0, as with 0.00001, where it stays 0.
TEST(CalculateWeights, NormalisesAcrossLayerGroups)
{
    struct Case
    {
        std::vector<std::pair<int, float>> states; // layer, weight (sorted: higher layers first)
        std::vector<bool> selected;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{{0, 0.3f}}, {true}, {1.0f}},
        {{{0, 1.0f}, {0, 1.0f}}, {true, true}, {0.5f, 0.5f}},
        {{{1, 1.0f}, {0, 1.0f}}, {true, true}, {1.0f, 0.0f}},
        {{{1, 0.6f}, {0, 1.0f}}, {true, true}, {0.6f, 0.4f}},
        // Groups follow the selected states: an unselected layer-1 state does not split layer 1.
        {{{2, 1.0f}, {1, 1.0f}, {1, 1.0f}}, {true, false, true}, {1.0f, 0.0f, 0.0f}},
        {{{0, 0.00001f}}, {true}, {0.0f}},
        {{{0, 0.5f}, {0, 0.5f}}, {false, false}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<AnimationState>> owned;
        std::vector<AnimationState*> states;
        for (auto [layer, weight] : c.states)
        {
            owned.push_back(std::make_unique<AnimationState>());
            owned.back()->Init("s", nullptr, 0, kWrapLoop, false);
            owned.back()->SetLayer(layer);
            owned.back()->SetWeight(weight);
            states.push_back(owned.back().get());
        }
        // CalculateWeights takes a plain bool pointer, which the packed std::vector<bool> can't
        // provide.
        std::unique_ptr<bool[]> selected(new bool[c.selected.size()]);
        for (size_t i = 0; i < c.selected.size(); ++i)
            selected[i] = c.selected[i];
        std::vector<float> out(states.size());
        Animation::CalculateWeights(states.data(), int(states.size()), selected.get(), out.data());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << "state " << i;
    }
}
} // namespace
