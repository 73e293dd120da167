/*
 * Runs the legacy animation component against a clock the tests control and compares the resulting
 * local transforms with values worked out by hand. The fixture points the clock at its own
 * variable and builds a Mover with a child Arm; a curve with an empty path drives the Mover, and
 * one with the path "Arm" drives the child. Most tests fill a clip, add it, start it and step the
 * component directly, while the culling tests go through the animation manager. Others call the
 * binding, network and one-shot sampling functions themselves.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationSampling.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Quarn::GameObject;

// The new clip belongs to nobody yet. Tests hand it to Add or push it to the fixture's clip list,
// so that TearDown destroys it.
AnimationClip* NewClip(const char* name, int wrapMode)
{
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetWrapMode(wrapMode);
    return clip;
}

// A straight position curve from `from` at 0 to `to` at `length`, slopes matching the line.
void AddLine(AnimationClip& clip, const char* path, Vector3f from, Vector3f to, float length = 1.0f)
{
    AnimationClip::Vector3Curve c;
    c.path = path;
    KeyframeTpl<Vector3f> a(0.0f, from), b(length, to);
    // With both slopes equal to the average speed the cubic becomes a straight line, so expected
    // values are plain proportions: 0 to 4 over a length of 2 gives a slope of 2. The length must
    // not be zero.
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = (to - from) / length;
    c.curve.Assign(&a, &a + 1);
    c.curve.AddKey(b);
    clip.GetPositionCurves().push_back(c);
}

// Owns the clock, the two objects and the clips for one test. The component refers to the clips,
// and the clock hook refers to a member, which sets the order of the teardown.
class LegacyAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook gets the address, so a later assignment to the variable moves the time without
        // another call.
        SetAnimationTimeForTests(&now);
        mover = CreateGameObjectWithComponents("Mover", {"Transform", "Animation"});
        arm = CreateGameObjectWithComponents("Arm", {"Transform"});
        // Parenting makes the path "Arm" resolve from the Mover and puts the child in the
        // hierarchy that TearDown destroys.
        arm->QueryTransform()->SetParent(mover->QueryTransform());
        animation = static_cast<Animation*>(mover->FindComponentDerived(Animation::kClassID));
    }
    void TearDown() override
    {
        if (auto* go = DynamicCast<GameObject>(LookupInstanceID(moverID())))
            DestroyGameObjectHierarchy(*go);
        // The clips go after the hierarchy, so the component that uses them is already gone.
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        // The clock variable dies with the fixture, so the hook must let go of its address.
        SetAnimationTimeForTests(nullptr);
    }
    int moverID() const { return mover->GetInstanceID(); }
    // Registers the clip under its own name, which is the name the tests later pass to Play, Blend
    // and GetState.
    AnimationClip* Add(AnimationClip* clip)
    {
        clips.push_back(clip);
        animation->AddClip(clip, clip->GetName());
        return clip;
    }
    // Takes an absolute time, not a step, and updates the component directly, so membership in the
    // manager's list plays no part.
    void Advance(double to)
    {
        now = to;
        animation->UpdateAnimation(now);
    }
    Vector3f Position(GameObject* go) const { return go->QueryTransform()->GetLocalPosition(); }

    double now = 0;
    GameObject* mover = nullptr;
    GameObject* arm = nullptr;
    Animation* animation = nullptr;
    std::vector<AnimationClip*> clips;
};

TEST_F(LegacyAnimation, ALoopingClipMovesTheObjectByWrappedTime)
{
    AnimationClip* slide = NewClip("Slide", kWrapLoop);
    AddLine(*slide, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    Add(slide);
    ASSERT_TRUE(animation->Play("Slide", Animation::kStopSameLayer));
    // The last two times lie beyond the one-second clip: 2.75 wraps to 0.75 and gives x = 1.5.
    for (double t : {0.25, 0.5, 0.9, 1.3, 2.75})
    {
        Advance(t);
        const double wrapped = t - std::floor(t);
        EXPECT_NEAR(Position(mover).x, 2.0 * wrapped, 1e-4) << t;
    }
    // The clip has a single position curve, so one channel is animated.
    EXPECT_EQ(animation->GetAnimatedChannels(), 1u);
}

TEST_F(LegacyAnimation, DuringACrossFadeEachCurveNormalisesItsOwnWeights)
{
    AnimationClip* slide = NewClip("Slide", kWrapLoop);
    AddLine(*slide, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    AnimationClip* hop = NewClip("Hop", kWrapOnce);
    AnimationClip::FloatCurve unused;
    AddLine(*hop, "Arm", Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    Add(slide);
    Add(hop);
    animation->Play("Slide", Animation::kStopSameLayer);
    Advance(0.5);
    // The fade runs from 0.5 to 1.0, so the next step at 0.75 falls in its middle. Hop starts at
    // the time of this call and has played for 0.25 by then, hence the arm's y of 0.25.
    animation->CrossFade("Hop", 0.5f, Animation::kStopSameLayer);
    Advance(0.75);
    // Slide alone animates the root: it keeps its full value while fading out.
    EXPECT_NEAR(Position(mover).x, 2.0f * 0.75f, 1e-4f);
    // Hop alone animates the arm.
    EXPECT_NEAR(Position(arm).y, 0.25f, 1e-4f);
    // Hop is a Once clip: past its end the end pose is sampled once and then held.
    Advance(1.1);
    // Hop began at 0.5 and lasts one second, so it ended at 1.5, between the previous step and
    // this one. The arm must still reach y = 1 although no step landed on the end.
    Advance(2.0);
    EXPECT_NEAR(Position(arm).y, 1.0f, 1e-4f);
    // By now the state has stopped playing, and nothing resets the arm.
    Advance(2.5);
    EXPECT_NEAR(Position(arm).y, 1.0f, 1e-4f);
    EXPECT_FALSE(animation->IsPlayingByName("Hop"));
}

TEST_F(LegacyAnimation, BlendsAverageLayersTakePrecedenceAdditiveIsClamped)
{
    AnimationClip* a = NewClip("A", kWrapLoop);
    AddLine(*a, "", Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AnimationClip* b = NewClip("B", kWrapLoop);
    AddLine(*b, "", Vector3f(4, 0, 0), Vector3f(4, 0, 0));
    Add(a);
    Add(b);
    // A fade length of 0 applies the weights at once. Both states share a layer with equal
    // weights, so x is (0 + 4) / 2 = 2.
    animation->Blend("A", 1.0f, 0.0f);
    animation->Blend("B", 1.0f, 0.0f);
    Advance(0.1);
    EXPECT_NEAR(Position(mover).x, 2.0f, 1e-4f);

    // On a higher layer B takes its share first. At weight 1 nothing is left for A, and x becomes
    // 4.
    animation->GetState("B")->SetLayer(1);
    Advance(0.2);
    EXPECT_NEAR(Position(mover).x, 4.0f, 1e-4f);
    // B now takes 0.6 and leaves 0.4 to A: 0.6 * 4 + 0.4 * 0 = 2.4.
    animation->GetState("B")->SetWeight(0.6f);
    Advance(0.3);
    EXPECT_NEAR(Position(mover).x, 0.6f * 4.0f, 1e-4f);

    // An additive state adds its change from its first key, at weight min(1, w) (0 below 0).
    AnimationClip* add = NewClip("Add", kWrapLoop);
    AddLine(*add, "", Vector3f(1, 0, 0), Vector3f(2, 0, 0));
    Add(add);
    // Full weight for B brings the base back to x = 4, to which the additive state is then added.
    animation->GetState("B")->SetWeight(1.0f);
    AnimationState* additive = animation->GetState("Add");
    additive->SetBlendMode(1);
    additive->SetEnabled(true);
    // At time 0.5 the additive curve is at 1.5, which is 0.5 above its first key. Weight 2 counts
    // as 1 and gives 4 + 0.5, weight 0.5 gives 4 + 0.25, and weight -1 adds nothing.
    const struct
    {
        float weight;
        float expected;
    } cases[] = {{2.0f, 4.5f}, {0.5f, 4.25f}, {-1.0f, 4.0f}};
    for (const auto& c : cases)
    {
        additive->SetWeight(c.weight);
        // Setting the time for each row keeps the additive change at 0.5, and Sample applies the
        // pose without a clock step.
        additive->SetTime(0.5f);
        animation->Sample();
        EXPECT_NEAR(Position(mover).x, c.expected, 1e-4f) << c.weight;
    }
}

TEST_F(LegacyAnimation, OppositeHemisphereRotationsBlendToTheSameRotation)
{
    // A turn of 0.6 radians about z. Negating all four components gives the same rotation, yet
    // adding the two with equal weights would cancel to zero, so the blend has to bring them to
    // the same sign first.
    const Quaternionf q = Quaternionf(0, 0, std::sin(0.3f), std::cos(0.3f));
    const Quaternionf neg(-q.x, -q.y, -q.z, -q.w);
    for (const auto& [name, value] : {std::make_pair("P", q), std::make_pair("N", neg)})
    {
        AnimationClip* clip = NewClip(name, kWrapLoop);
        AnimationClip::QuaternionCurve c;
        KeyframeTpl<Quaternionf> k0(0, value), k1(1, value);
        c.curve.Assign(&k0, &k0 + 1);
        c.curve.AddKey(k1);
        clip->GetRotationCurves().push_back(c);
        Add(clip);
        animation->Blend(name, 1.0f, 0.0f);
    }
    Advance(0.5);
    const Quaternionf r = mover->QueryTransform()->GetLocalRotation();
    // Either sign of the result is the same rotation, so only magnitudes are compared.
    EXPECT_NEAR(std::fabs(r.z), std::fabs(q.z), 1e-5f);
    EXPECT_NEAR(std::fabs(r.w), std::fabs(q.w), 1e-5f);
}

TEST_F(LegacyAnimation, ACurveWithOneKeyDoesNotAnimate)
{
    AnimationClip* clip = NewClip("One", kWrapLoop);
    AnimationClip::Vector3Curve c;
    KeyframeTpl<Vector3f> k(0, Vector3f(9, 9, 9));
    c.curve.Assign(&k, &k + 1);
    clip->GetPositionCurves().push_back(c);
    // This curve is constant too, but it has two keys and does animate. The arm's move to x = 1
    // shows that the clip played while the single-key curve left the Mover alone.
    AddLine(*clip, "Arm", Vector3f(1, 0, 0), Vector3f(1, 0, 0));
    Add(clip);
    animation->Play("One", 0);
    Advance(0.5);
    EXPECT_EQ(Position(mover), Vector3f(0, 0, 0));
    EXPECT_NEAR(Position(arm).x, 1.0f, 1e-5f);
}

TEST_F(LegacyAnimation, ADestroyedChildIsRebound)
{
    AnimationClip* clip = NewClip("Arm", kWrapLoop);
    AddLine(*clip, "Arm", Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    AddLine(*clip, "", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    Add(clip);
    animation->Play("Arm", 0);
    Advance(0.5);
    ASSERT_EQ(animation->GetBoundCurves().size(), 2u);
    // Destroying the arm between two updates leaves a binding to a dead object, which the next
    // update has to notice before it writes. The root curve must keep playing: x = 0.75.
    DestroyGameObjectHierarchy(*arm);
    Advance(0.75);
    EXPECT_NEAR(Position(mover).x, 0.75f, 1e-4f);
    int unbound = 0;
    // Both curves keep their entries; just the one for the missing child is marked unbound.
    for (const BoundCurve& b : animation->GetBoundCurves())
        unbound += b.Kind() == kUnbound;
    EXPECT_EQ(unbound, 1);
}

TEST_F(LegacyAnimation, QueuedPlaysStartWhenTheLayerIsAboutToEnd)
{
    AnimationClip* once = NewClip("Once", kWrapOnce);
    AddLine(*once, "", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    AnimationClip* next = NewClip("Next", kWrapLoop);
    AddLine(*next, "Arm", Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    Add(once);
    Add(next);
    animation->Play("Once", 0);
    ASSERT_NE(animation->QueueCrossFade("Next", 0.3f, Animation::kCompleteOthers, 0), nullptr);
    // Taken after the queueing call, so the count includes the clone made for the queued play.
    const int withClone = animation->GetStateCount();
    // Once ends at 1.0 and the queued fade lasts 0.3, so Next is due when 0.3 is left, at 0.7. It
    // must be idle at 0.5 and playing at 0.75.
    Advance(0.5);
    EXPECT_FALSE(animation->IsPlayingByName("Next"));
    Advance(0.75);
    EXPECT_TRUE(animation->IsPlayingByName("Next"));
    // The clone is deleted once it has played and stopped.
    animation->Stop();
    // Stop alone is not expected to remove the clone; the count is read after an update has run.
    Advance(0.8);
    EXPECT_EQ(animation->GetStateCount(), withClone - 1);
}

TEST_F(LegacyAnimation, RemovingAClipDeletesItsStates)
{
    AnimationClip* clip = NewClip("Slide", kWrapLoop);
    AddLine(*clip, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    Add(clip);
    animation->Play("Slide", 0);
    Advance(0.25);
    // The clip is playing when it is removed, so its live state has to go with it. The clip object
    // itself survives and is destroyed by TearDown.
    animation->RemoveClip(clip);
    EXPECT_EQ(animation->GetClipCount(), 0);
    EXPECT_EQ(animation->GetState("Slide"), nullptr);
    Advance(0.5); // nothing left to touch the freed state
}

TEST_F(LegacyAnimation, NetworkStatesAreClampedToTheStateCount)
{
    AnimationClip* clip = NewClip("Slide", kWrapLoop);
    AddLine(*clip, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    Add(clip);
    AnimationStateNetworkProvider provider;
    AnimationStateNetworkRecord records[4];
    records[0] = {1, 0.5f, 0.25f};
    // Four records are offered but the component has one state, so only the first record has a
    // state to go to. Its values are enabled, weight and time, in that order.
    provider.SetStates(*animation, records, 4);
    AnimationStateNetworkRecord out[4];
    provider.GetStates(*animation, out, 4);
    EXPECT_EQ(provider.GetStateCount(*animation), 1);
    EXPECT_EQ(out[0].enabled, 1);
    EXPECT_FLOAT_EQ(out[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(out[0].time, 0.25f);
}

TEST(CurveBinding, MaterialAttributes)
{
    // A leading "[n]." picks the material, and without it the index is 0. The letters r, g, b, a
    // or x, y, z, w pick components 0 to 3; scale uses components 0 and 1, offset 2 and 3, so
    // offset.y is 3. A name without a suffix binds as a float. Suffixes of two letters, unknown
    // letters, an unclosed bracket and a negative index are refused.
    const struct
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        int index;
        int component;
    } cases[] = {
        {"[1]._Color.a", true, kBindMaterialColor, 1, 3},  {"_Color.r", true, kBindMaterialColor, 0, 0},
        {"_Color.rx", false, 0, 0, 0},                      {"_MainTex.offset.y", true, kBindMaterialScaleOffset, 0, 3},
        {"_MainTex.offset.x", true, kBindMaterialScaleOffset, 0, 2}, {"_MainTex.scale.x", true, kBindMaterialScaleOffset, 0, 0},
        {"_Glossiness", true, kBindMaterialFloat, 0, 0},    {"_Color.q", false, 0, 0, 0},
        {"[2_Color", false, 0, 0, 0},                       {"[-1]._Color.a", false, 0, 0, 0},
        {"_Color.z", true, kBindMaterialColor, 0, 2},        {"_Color.g", true, kBindMaterialColor, 0, 1},
    };
    // The target has no renderer, so the outcome depends on the attribute text alone.
    GameObject* go = CreateGameObjectWithComponents("Target", {"Transform"});
    for (const auto& c : cases)
    {
        BoundCurve out;
        EXPECT_EQ(FindCurveTarget(21, *go, c.attribute, out), c.binds) << c.attribute;
        // After a refusal the other columns are placeholders and are not compared.
        if (!c.binds)
            continue;
        EXPECT_EQ(out.Kind(), c.kind) << c.attribute;
        EXPECT_EQ(out.target, c.index) << c.attribute;
        EXPECT_EQ(out.component, c.component) << c.attribute;
    }
    DestroyGameObjectHierarchy(*go);
}

TEST_F(LegacyAnimation, BoolFieldsUseTheThreshold)
{
    CurveID id;
    id.classID = Animation::kClassID;
    id.attribute = "m_Enabled";
    CalculateCurveIDHash(id);
    BoundCurve bound;
    // With an empty path the curve targets the Mover itself, here the enabled flag of its own
    // animation component.
    ASSERT_TRUE(BindCurveToTarget(id, *mover->QueryTransform(), bound));
    EXPECT_EQ(bound.Kind(), uint32_t(kBindBool));
    // A value turns the flag on when its magnitude exceeds 0.001. The sign does not matter, and
    // exactly 0.001 is still off.
    const std::pair<float, bool> cases[] = {{0.0011f, true}, {-0.0011f, true}, {0.001f, false}, {-0.001f, false}, {1.0f, true}};
    for (auto [value, on] : cases)
    {
        EXPECT_TRUE(SetBoundCurveFloatValue(bound, value));
        EXPECT_EQ(animation->GetEnabled(), on) << value;
    }
    id.attribute = "m_Missing";
    EXPECT_FALSE(BindCurveToTarget(id, *mover->QueryTransform(), bound));
    // The valid attribute is restored first, so that the unknown path is the only reason left for
    // this bind to fail.
    id.attribute = "m_Enabled";
    id.path = "Nobody";
    EXPECT_FALSE(BindCurveToTarget(id, *mover->QueryTransform(), bound));
}
} // namespace

namespace
{
TEST_F(LegacyAnimation, SampleAnimationPosesOnceAtTheWrappedTime)
{
    AnimationClip* clip = NewClip("Loop", kWrapLoop);
    // The clip goes straight into the cleanup list and not through Add, so the component never
    // gets a state for it.
    clips.push_back(clip);
    AddLine(*clip, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0), 2.0f);
    AddLine(*clip, "Arm", Vector3f(0, 0, 0), Vector3f(0, 4, 0), 2.0f);
    // Time 5 in a clip of length 2 wraps to 1, halfway along both lines: x = 1 and y = 2.
    SampleAnimation(*mover, *clip, 5.0f, kWrapLoop);
    EXPECT_NEAR(Position(mover).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Position(arm).y, 2.0f, 1e-5f);
    // The same time clamps to the end at 2 instead of wrapping, which gives x = 2.
    SampleAnimation(*mover, *clip, 5.0f, kWrapClampForever);
    EXPECT_NEAR(Position(mover).x, 2.0f, 1e-5f);
    // Nothing stays bound between calls: no state, no bound curve.
    EXPECT_EQ(animation->GetStateCount(), 0);
}
} // namespace

namespace
{
TEST_F(LegacyAnimation, CulledComponentsPlayOnlyWhileARendererOfTheHierarchyIsVisible)
{
    AnimationClip* slide = NewClip("Slide", kWrapLoop);
    AddLine(*slide, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    Add(slide);
    // The renderer sits two levels below the animated object, so it counts only if the whole
    // hierarchy is searched.
    GameObject* body = CreateGameObjectWithComponents("Body", {"Transform", "MeshRenderer"});
    body->QueryTransform()->SetParent(arm->QueryTransform());
    auto* renderer = static_cast<Renderer*>(body->FindComponentDerived(Renderer::kClassID));
    ASSERT_TRUE(animation->Play("Slide", Animation::kStopSameLayer));
    now = 0.25;
    animation->SetCullingType(3); // stored as 1
    EXPECT_EQ(animation->GetCullingType(), 1);
    EXPECT_EQ(animation->GetCullingRendererCount(), 1u);
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsInManagerList()) << "nothing is visible";
    // The manager updates the components in its list, so a component outside it keeps x = 0
    // although the clock stands at 0.25.
    GetAnimationManagerPtr()->Update();
    EXPECT_EQ(Position(mover).x, 0.0f);

    // Becoming visible joins the list and catches the pose up at once.
    renderer->BecameVisible();
    // No manager update has run since the renderer became visible, so x = 2 * 0.25 = 0.5 comes
    // from that notification itself.
    EXPECT_TRUE(animation->IsInManagerList());
    EXPECT_NEAR(Position(mover).x, 0.5f, 1e-4f);
    now = 0.5;
    GetAnimationManagerPtr()->Update();
    EXPECT_NEAR(Position(mover).x, 1.0f, 1e-4f);
    renderer->BecameInvisible();
    EXPECT_FALSE(animation->IsInManagerList());
    now = 0.75;
    GetAnimationManagerPtr()->Update();
    EXPECT_NEAR(Position(mover).x, 1.0f, 1e-4f) << "a culled component keeps its pose";

    // A destroyed renderer leaves the list; culling type 0 always plays again.
    renderer->BecameVisible();
    // The renderer is destroyed while visible, so both its place in the list and its share in the
    // visibility must be withdrawn.
    DestroyGameObjectHierarchy(*body);
    EXPECT_EQ(animation->GetCullingRendererCount(), 0u);
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsInManagerList());
    // Type 0 does not depend on visibility, so the component rejoins the list with no renderer
    // left.
    animation->SetCullingType(0);
    EXPECT_TRUE(animation->IsInManagerList());
}

TEST_F(LegacyAnimation, CullingWithoutRenderersNeverPlays)
{
    AnimationClip* slide = NewClip("Slide", kWrapLoop);
    AddLine(*slide, "", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    Add(slide);
    // With this type the component needs a visible renderer. The hierarchy has none, so even Play
    // does not put it in the manager's list.
    animation->SetCullingType(1);
    animation->Play("Slide", Animation::kStopSameLayer);
    EXPECT_FALSE(animation->IsInManagerList());
    now = 0.5;
    GetAnimationManagerPtr()->Update();
    EXPECT_EQ(Position(mover).x, 0.0f);
}
} // namespace
