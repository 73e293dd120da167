#include "Runtime/Animator/Tests/AnimatorTestScene.h"

#include "Runtime/Animation/AnimationSampling.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"

#include <cstring>

using namespace animator_test;

namespace
{
class AnimatorScene : public AnimatorSceneFixture
{
};
} // namespace

// A.x is 0 in Idle; from the frame Idle passes 0.75 it is w × 1.5 × Run's clip time, w growing
// by dt / 0.25; then Run's alone. B turns halfway (layer 1 at weight 0.5), C's value goes
// halfway to 4, Walk's event fires once a cycle.
TEST_F(AnimatorScene, PlaysTheControllerOverFrames)
{
    Character& hero = Add("Hero");
    ASSERT_TRUE(hero.animator->IsReady());
    const float dt = 0.1f;
    for (int frame = 1; frame <= 7; ++frame)
    {
        Frame(dt);
        EXPECT_EQ(hero.AX(), 0.0f) << "Idle, frame " << frame;
    }
    Frame(dt);
    EXPECT_NEAR(hero.AX(), 0.2f * 1.5f * 0.05f, 1e-5f);
    Frame(dt);
    EXPECT_NEAR(hero.AX(), 0.6f * 1.5f * 0.15f, 1e-5f);
    Frame(dt);
    EXPECT_NEAR(hero.AX(), 1.5f * 0.25f, 1e-5f) << "Run alone";
    const Quaternionf q = hero.b->GetLocalRotation();
    EXPECT_NEAR(q.z, std::sin(3.14159265f / 8), 1e-5f) << "B turned halfway";
    EXPECT_NEAR(q.w, std::cos(3.14159265f / 8), 1e-5f);
    EXPECT_NEAR(Value(hero), 2.0f, 1e-6f) << "C's value halfway to 4";
    EXPECT_EQ(Count("Stepped"), 0) << "Walk is a quarter into its first cycle";
    for (int frame = 0; frame < 30; ++frame)
        Frame(dt);
    EXPECT_EQ(Count("Stepped"), 3) << "once a cycle over three cycles";
    EXPECT_FALSE(hero.animator->GetMainSet().avatarMemory->m_FirstEval);
}

// A culled Animator (culling mode 1 and no renderer) still advances and fires its events, but
// writes nothing into its hierarchy.
TEST_F(AnimatorScene, ACulledAnimatorFiresEventsButWritesNothing)
{
    Character& hero = Add("Hero");
    Character& culled = Add("Culled", Animator::kCullBasedOnRenderers);
    // Its only renderer (C's) goes: nothing of the hierarchy can be seen.
    DestroyObjectChecked(culled.c->GetGameObject().FindComponentDerived(kMeshRendererClassID), true);
    culled.animator->InitializeCulling();
    EXPECT_FALSE(culled.animator->IsVisible());
    culled.a->SetLocalPosition(Vector3f(7, 0, 0));
    for (int frame = 0; frame < 40; ++frame)
        Frame(0.1f);
    EXPECT_NE(hero.AX(), 0.0f);
    EXPECT_EQ(culled.AX(), 7.0f) << "nothing written";
    EXPECT_EQ(culled.b->GetLocalRotation().w, 1.0f);
    EXPECT_EQ(Count("Stepped"), 6) << "both fire their events";
}

// Culling mode 2 (or anything but 0 and 1) animates always.
TEST_F(AnimatorScene, AnUnknownCullingModeAlwaysAnimates)
{
    Character& hero = Add("Hero", 2);
    EXPECT_TRUE(hero.animator->IsVisible());
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.1f);
    EXPECT_NEAR(hero.AX(), 1.5f * 0.25f, 1e-5f);
}

// A modified clip, or a changed controller, releases the Animator's records; the next update
// builds them again, as new (the first evaluation again).
TEST_F(AnimatorScene, AModifiedClipOrControllerReleasesAndRebuilds)
{
    Character& hero = Add("Hero");
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1f);
    ASSERT_FALSE(hero.animator->GetMainSet().avatarMemory->m_FirstEval);
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"clip", [&] { clips[1]->ClipWasModified(false); }},
        {"controller", [&] { controller->NotifyDependents(); }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.change();
        EXPECT_EQ(hero.animator->GetMainSet().avatarMemory, nullptr) << "released at once";
        ASSERT_TRUE(hero.animator->IsReady());
        EXPECT_TRUE(hero.animator->GetMainSet().avatarMemory->m_FirstEval);
        Frame(0.1f);
        EXPECT_FALSE(hero.animator->GetMainSet().avatarMemory->m_FirstEval);
        EXPECT_EQ(hero.AX(), 0.0f) << "Idle from its start";
    }
}

// A controller destroyed while Animators play it has them let go first.
TEST_F(AnimatorScene, DestroyingTheControllerReleasesItsAnimators)
{
    Character& hero = Add("Hero");
    Frame(0.1f);
    DestroySingleObject(controller);
    controller = nullptr;
    EXPECT_EQ(hero.animator->GetMainSet().controllerMemory, nullptr);
    EXPECT_FALSE(hero.animator->IsReady());
    Frame(0.1f); // nothing to play, nothing touched
}

// A script called between the groups (an event handler) may deactivate another listed
// Animator: the later steps skip it.
TEST_F(AnimatorScene, AnEventHandlerMayDeactivateALaterAnimator)
{
    Character& first = Add("First");
    Character& second = Add("Second");
    for (int frame = 0; frame < 14; ++frame)
        Frame(0.1f);
    const float before = second.AX();
    bool deactivated = false;
    events.onCall = [&](AnimationEvent&) {
        if (!deactivated)
        {
            deactivated = true;
            second.root->SetActive(false);
        }
    };
    for (int frame = 0; frame < 10 && !deactivated; ++frame)
        Frame(0.1f);
    ASSERT_TRUE(deactivated);
    EXPECT_EQ(second.animator->GetMainSet().avatarMemory, nullptr);
    EXPECT_NE(second.AX(), before) << "it played until then";
    const float last = second.AX();
    Frame(0.1f);
    EXPECT_EQ(second.AX(), last);
    EXPECT_NE(first.AX(), 0.0f);
}

// A property write that wakes a script may destroy a later Animator outright: the write-back
// skips it (its object is gone), and the others go on.
TEST_F(AnimatorScene, APropertyWriterMayDestroyALaterAnimator)
{
    Character& first = Add("First");
    Character& second = Add("Second");
    Character& third = Add("Third");
    Frame(0.1f);
    bool destroyed = false;
    fake.onSet = [&] {
        if (!destroyed)
        {
            destroyed = true;
            DestroyGameObjectHierarchy(*second.root);
        }
    };
    const int writes = fake.writes;
    Frame(0.1f);
    fake.onSet = nullptr;
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(LookupInstanceID(second.rootID), nullptr);
    EXPECT_EQ(fake.writes, writes + 2) << "first and third wrote their values";
    Frame(0.1f);
    EXPECT_EQ(fake.writes, writes + 4) << "and go on";
    EXPECT_NE(Value(first), 0.0f);
    EXPECT_NE(Value(third), 0.0f);
}

// The frame hooks run both passes with the frame's delta time; paused time (a delta of exactly
// 0) runs neither.
TEST_F(AnimatorScene, TheFrameHooksRunNoPassWhilePaused)
{
    struct Clock final : TimeSource
    {
        double now = 0;
        double GetTimeSinceStartup() override { return now; }
    } clock;
    TimeManager time(&clock);
    const PlayerLoopContext saved = GetPlayerLoopContext();
    PlayerLoopContext context = saved;
    context.time = &time;
    SetPlayerLoopContext(context);
    Character& hero = Add("Hero");
    auto frame = [&] {
        clock.now += 0.1;
        time.Update();
        GetFrameHooks().animatorUpdateStateMachines();
        GetFrameHooks().animatorEvaluate();
    };
    for (int i = 0; i < 25; ++i)
        frame();
    const float moving = hero.AX();
    EXPECT_NE(moving, 0.0f) << "Run plays";
    const int steps = Count("Stepped");
    time.SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(time.GetFrameClock().m_DeltaTime, 0.0f);
    EXPECT_EQ(hero.AX(), moving) << "paused: no pass";
    EXPECT_EQ(Count("Stepped"), steps);
    time.SetTimeScale(1);
    frame();
    frame();
    EXPECT_NE(hero.AX(), moving) << "running again";
    SetPlayerLoopContext(saved);
}

// Removing an Animator moves the list's last one into its place and keeps its index right.
TEST_F(AnimatorScene, ListRemovalKeepsTheMovedAnimatorsIndex)
{
    Character& a = Add("A0");
    Character& b = Add("B0");
    Character& c = Add("C0");
    const std::vector<Animator*>& list = GetAnimatorManager()->GetFrameList();
    ASSERT_EQ(list.size(), 3u);
    a.animator->SetEnabled(false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], c.animator);
    EXPECT_EQ(c.animator->m_FrameListIndex, 0);
    EXPECT_EQ(b.animator->m_FrameListIndex, 1);
    EXPECT_EQ(a.animator->m_FrameListIndex, -1);
    c.animator->SetEnabled(false);
    EXPECT_EQ(list[0], b.animator);
    EXPECT_EQ(b.animator->m_FrameListIndex, 0);
    a.animator->SetAnimatePhysics(true);
    a.animator->SetEnabled(true);
    EXPECT_EQ(a.animator->m_FixedListIndex, 0) << "animating physics joins the fixed-step list";
    EXPECT_EQ(GetAnimatorManager()->GetFixedList().size(), 1u);
}

// SampleAnimation of an Animator clip poses the hierarchy through the Animator.
TEST_F(AnimatorScene, SampleAnimationPosesThroughTheAnimator)
{
    Character& hero = Add("Hero");
    SampleAnimation(*hero.root, *clips[2], 0.5f, 0);
    EXPECT_NEAR(hero.AX(), 1.5f, 1e-6f) << "Sprint at 0.5 s";
    SampleAnimation(*hero.root, *clips[3], 0.0f, 0);
    EXPECT_NEAR(hero.b->GetLocalRotation().z, kQuarter, 1e-6f) << "Turn: B at its full quarter turn";
    EXPECT_NEAR(Value(hero), 4.0f, 1e-6f);
    EXPECT_NEAR(hero.AX(), 1.5f, 1e-6f) << "what Turn does not animate stays";
    AnimationClip* legacy = MakeClip("Legacy", {LineX("A", 0, 10)}, 1, 1, false);
    legacy->SetAnimationType(1);
    EXPECT_FALSE(hero.animator->Sample(*legacy, 0.5f)) << "a legacy clip is no Animator motion";
    DestroySingleObject(legacy);
    Frame(0.1f);
    EXPECT_EQ(hero.AX(), 0.0f) << "the next update plays the controller again";
}

// The same frames with 0, 1 and 3 workers give identical values, the Animators on the
// workers' jobs (fanned out however few they are).
TEST_F(AnimatorScene, WorkerCountsGiveIdenticalValues)
{
    std::vector<std::vector<uint32_t>> runs;
    GetAnimatorManager()->SetMinAnimatorsToFanOut(1);
    for (int workers : {0, 1, 3})
    {
        CreateJobScheduler(workers, 0);
        characters.clear();
        for (int i = 0; i < 12; ++i)
            Add(("Hero " + std::to_string(i)).c_str());
        std::vector<uint32_t> bits;
        for (int frame = 0; frame < 40; ++frame)
        {
            Frame(0.05f + 0.001f * float(frame % 7));
            for (const auto& who : characters)
            {
                uint32_t word[2];
                const float values[2] = {who->AX(), who->b->GetLocalRotation().z};
                std::memcpy(word, values, sizeof(word));
                bits.push_back(word[0]);
                bits.push_back(word[1]);
            }
        }
        runs.push_back(bits);
        DestroyJobScheduler();
    }
    GetAnimatorManager()->SetMinAnimatorsToFanOut(AnimatorManager::kDefaultMinAnimatorsToFanOut);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}
