// The simulation step and the frame's scheduling: sub-steps, delay, loops and the end of a
// non-looping system, emission along a moving emitter's path, the particle cap, sub-emitters,
// the procedural path, plane and world collisions with their ray budgets, collision messages,
// and the same particles whatever the number of job workers.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using particletest::Clock;
using particletest::Scene;

namespace
{
// A system that emits nothing by itself, holding the given particles.
ParticleSystem* Quiet(Scene& scene, const char* name)
{
    // Emission goes off before the restart, so not even a burst or a first frame can add
    // particles: the counts a test sees come from AddParticle or from commands of other systems.
    ParticleSystem* system = scene.NewSystem(name);
    system->GetEmissionModule().enabled = false;
    particletest::Restart(*system);
    return system;
}

// Appends one particle by growing the set and then writing its streams by hand. The optional ones
// are written only when the set uses them, so modules that need extra streams must have had them
// set up before this is called.
void AddParticle(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity, float lifetime = 10.0f)
{
    ParticleSystemParticles& p = system.GetParticles();
    const size_t i = p.array_size();
    p.array_resize(i + 1);
    p.position[i] = position;
    p.velocity[i] = velocity;
    p.animatedVelocity[i] = Vector3f::zero;
    p.rotation[i] = 0.0f;
    if (p.usesRotationalSpeed)
        p.rotationalSpeed[i] = 0.0f;
    if (p.usesAxisOfRotation)
        p.axisOfRotation[i] = Vector3f::yAxis;
    p.size[i] = 1.0f;
    p.color[i] = ColorRGBA32(255, 255, 255, 255);
    // Index plus one gives seeds 1, 2, 3 and so on: distinct within the set as it is filled, and
    // never 0.
    p.randomSeed[i] = uint32_t(i + 1);
    // Both lifetimes start equal, which makes the particle's age (start lifetime minus lifetime)
    // 0.
    p.lifetime[i] = p.startLifetime[i] = lifetime;
    for (int a = 0; a < p.numEmitAccumulators; ++a)
        p.emitAccumulator[a][i] = 0.0f;
}

// Bursts of `count` at time 0 of a loop of `length`.
void Bursts(ParticleSystem& system, int count, float length)
{
    // Only the scalar of the rate is zeroed, leaving the burst as the sole source. A test that
    // wants a rate as well must set it after this call. The count is narrowed to 16 bits, so it
    // has to stay at or below 65535.
    system.GetInitialState().lengthInSec = length;
    EmissionModule& emission = system.GetEmissionModule();
    emission.enabled = true;
    emission.rate.scalar = 0.0f;
    emission.m_BurstCount = 1;
    emission.time[0] = 0.0f;
    emission.cnt[0] = uint16_t(count);
}
} // namespace

// Under gravity g from rest, n sub-steps of h = T / n move a particle by g h^2 n (n + 1) / 2:
// the displacement tells the sub-steps.
TEST(ParticleSimulation, FramesAreCutIntoSubStepsOfAtMostThirtyMilliseconds)
{
    struct Case
    {
        float dt;
        bool fixed;
        int steps;
    };
    // 0.1 s at no more than 0.03 s a step needs 4 steps of 0.025 s and gives 0.025 x 0.025 x 20 /
    // 2 = 0.00625 of fall. The fixed variant takes 5 steps of 0.02 s and gives 0.006. The gap is
    // far above the 1e-6 tolerance, so a wrong step count cannot pass. 0.03 sits right on the
    // limit and must stay a single step.
    const Case cases[] = {{0.1f, false, 4}, {0.02f, false, 1}, {0.03f, false, 1}, {0.1f, true, 5}};
    particletest::FakePhysics physics(Vector3f(0, -1, 0));
    Clock clock;
    Scene scene;
    for (const Case& c : cases)
    {
        ParticleSystem* system = Quiet(scene, "Falling");
        system->GetInitialModule().gravityModifier = 1.0f;
        AddParticle(*system, Vector3f::zero, Vector3f::zero);
        clock.Advance(c.dt);
        system->UpdateImmediate(c.dt, c.fixed, false, 0);
        const float h = c.dt / float(c.steps);
        // The n (n + 1) form holds only if each sub-step adds gravity to the velocity before it
        // moves the particle. Moving first would give n (n - 1) and no fall at all for a single
        // step.
        EXPECT_NEAR(system->GetParticles().position[0].y, -h * h * float(c.steps * (c.steps + 1)) / 2.0f, 1e-6f) << c.dt << " " << c.fixed;
    }
}

TEST(ParticleSimulation, SpeedZeroFreezesEverythingButTheDelayEatsTimeFirst)
{
    Clock clock;
    Scene scene;
    ParticleSystem* frozen = Quiet(scene, "Frozen");
    frozen->GetInitialState().speed = 0.0f;
    AddParticle(*frozen, Vector3f::zero, Vector3f(1, 0, 0));
    // A marker box far from the particle at the origin: any recomputation of the bounds would
    // overwrite it, so finding it intact shows the update was skipped altogether.
    frozen->GetState().minMaxAABB = MinMaxAABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    clock.Frame(0.1f);
    EXPECT_EQ(frozen->GetParticles().position[0], Vector3f::zero);
    EXPECT_EQ(frozen->GetState().minMaxAABB.m_Min, Vector3f(9, 9, 9)) << "not even the bounds";

    ParticleSystem* delayed = scene.NewSystem("Delayed");
    delayed->GetInitialState().startDelay = 1.0f;
    particletest::Restart(*delayed);
    // Four frames of 0.25 s use up the delay of 1 s exactly. Quarters add up without rounding in
    // binary, which is why t can be compared with 0 for equality. The fifth frame is the first to
    // reach the system's own time.
    for (int frame = 0; frame < 4; ++frame)
    {
        clock.Frame(0.25f);
        EXPECT_EQ(delayed->GetState().t, 0.0f) << frame;
    }
    clock.Frame(0.25f);
    EXPECT_NEAR(delayed->GetState().t, 0.25f, 1e-5f);
}

TEST(ParticleSimulation, LoopsWrapAndANonLoopingSystemRunsOutAndLeaves)
{
    Clock clock;
    Scene scene;
    ParticleSystem* loop = scene.NewSystem("Loop");
    loop->GetInitialState().lengthInSec = 1.0f;
    particletest::Restart(*loop);
    // Eleven frames make 1.1 s against a loop of 1 s: one wrap with 0.1 s left over. Tenths do not
    // add up exactly in floats, hence the tolerance on t.
    for (int frame = 0; frame < 11; ++frame)
        clock.Frame(0.1f);
    EXPECT_EQ(loop->GetState().numLoops, 1);
    EXPECT_NEAR(loop->GetState().t, 0.1f, 1e-4f);

    ParticleSystem* once = scene.NewSystem("Once");
    once->GetInitialState().looping = false;
    once->GetInitialState().lengthInSec = 1.0f;
    // At 20 a second with 0.5 s to live, the particles born after about 0.6 s are still alive when
    // the check at 1.1 s comes, though emission ended at 1.0 s.
    once->GetEmissionModule().rate.scalar = 20.0f;
    once->GetInitialModule().startLifetime.scalar = 0.5f;
    particletest::Restart(*once);
    for (int frame = 0; frame < 11; ++frame)
        clock.Frame(0.1f);
    EXPECT_TRUE(once->GetState().stopEmitting);
    EXPECT_TRUE(once->GetState().needRestart);
    const size_t left = once->GetParticles().array_size();
    EXPECT_GT(left, 0u) << "the live particles run on";
    const float before = once->GetParticles().position[0].z;
    clock.Frame(0.1f);
    EXPECT_GT(once->GetParticles().position[0].z, before);
    EXPECT_LE(once->GetParticles().array_size(), left) << "and none is emitted";
    // With the frame above this reaches 1.7 s. The last particle was born by 1.0 s and is gone by
    // 1.5 s, so the set is empty with frames to spare for the system to leave the list.
    for (int frame = 0; frame < 5; ++frame)
        clock.Frame(0.1f);
    EXPECT_EQ(once->GetParticles().array_size(), 0u);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_LT(once->GetUpdateListIndex(), 0) << "a finished, empty system leaves the list";
    EXPECT_GE(loop->GetUpdateListIndex(), 0) << "a playing loop never does";
}

TEST(ParticleSimulation, BurstsFireOncePerLoopAcrossFramesAndTheCapHolds)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Bursting");
    Bursts(*system, 30, 1.0f);
    // Ten seconds outlast the 2.5 s run, so no particle dies and each count is the sum of the
    // bursts so far.
    system->GetInitialModule().startLifetime.scalar = 10.0f;
    particletest::Restart(*system);
    size_t counts[25];
    for (int frame = 0; frame < 25; ++frame)
    {
        clock.Frame(0.1f);
        counts[frame] = system->GetParticles().array_size();
    }
    // Entry i is taken at (i + 1) x 0.1 s: entry 0 at 0.1 s, entry 8 at 0.9 s, entry 10 at 1.1 s
    // and entry 24 at 2.5 s, after the bursts at 0, 1 and 2 s. Entry 9 falls on the wrap itself,
    // where float rounding decides, and is left unchecked.
    EXPECT_EQ(counts[0], 30u);
    EXPECT_EQ(counts[8], 30u);
    EXPECT_EQ(counts[10], 60u) << "the loop's start fires again once wrapped";
    EXPECT_EQ(counts[24], 90u);

    // The first burst of 30 alone exceeds the cap of 10, and two more follow in the same run. The
    // surplus must be dropped, not kept back or allowed to replace live particles in excess of the
    // cap.
    system->GetInitialModule().maxNumParticles = 10;
    system->GetInitialModule().startLifetime.scalar = 100.0f;
    particletest::Restart(*system);
    for (int frame = 0; frame < 25; ++frame)
        clock.Frame(0.1f);
    EXPECT_EQ(system->GetParticles().array_size(), 10u);
}

TEST(ParticleSimulation, NewParticlesAreAgedBySpacingAndLaidAlongTheEmittersPath)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Moving");
    // Particles stay in world space, so their x shows where the emitter was at their birth. With
    // no shape and no start speed nothing else moves them along the path.
    system->GetInitialState().moveWithTransform = false;
    system->GetShapeModule().enabled = false;
    system->GetInitialModule().startSpeed.scalar = 0.0f;
    system->GetEmissionModule().rate.scalar = 100.0f;
    Transform* transform = system->GetGameObject().QueryTransform();
    particletest::Restart(*system);
    clock.Frame(0.1f); // starts the velocity measurement
    // New particles are appended behind the old ones, so the indices from here on are those born
    // in the moving frame. This relies on no old particle dying in that frame.
    const size_t before = system->GetParticles().array_size();
    transform->SetPosition(Vector3f(1, 0, 0)); // 10 units per second
    // 100 a second over 0.1 s gives about 10 particles, 0.01 s and so 0.1 units apart. One at x =
    // 0.7 was born 0.03 s before the frame's end and must have lost 0.03 s of its lifetime.
    clock.Frame(0.1f);
    const ParticleSystemParticles& p = system->GetParticles();
    ASSERT_GT(p.array_size(), before + 5);
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = before; i < p.array_size(); ++i)
    {
        EXPECT_LE(p.position[i].x, 1.0f + 1e-4f);
        EXPECT_GE(p.position[i].x, -1e-4f);
        lowest = std::min(lowest, p.position[i].x);
        highest = std::max(highest, p.position[i].x);
        // Moving at 10 units a second: born `age` before the frame's end, 10 x age behind.
        EXPECT_NEAR(p.startLifetime[i] - p.lifetime[i], (1.0f - p.position[i].x) / 10.0f, 0.003f) << "older along the path";
    }
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);

    // A burst particle starts with age 0.
    ParticleSystem* burst = scene.NewSystem("Burst");
    Bursts(*burst, 3, 1.0f);
    particletest::Restart(*burst);
    // The lifetimes are compared for equality: the 0.02 s of the frame that fires the burst must
    // not be taken off them.
    clock.Frame(0.02f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(burst->GetParticles().lifetime[i], burst->GetParticles().startLifetime[i]);
}

TEST(ParticleSimulation, DeathBurstsReachTheSubEmitterAfterTheJob)
{
    Clock clock;
    Scene scene;
    ParticleSystem* parent = Quiet(scene, "Parent");
    ParticleSystem* child = scene.NewSystem("Child");
    Bursts(*child, 30, 1.0f);
    // Set after Bursts, which zeroes the rate. A command from a death emits for so short a time
    // that this rate adds a thousandth of a particle, never a whole one, leaving the burst's 30.
    child->GetEmissionModule().rate.scalar = 10.0f;
    child->GetShapeModule().enabled = false;
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().subEmitterDeath = child;
    // A lifetime of 0.05 s ends inside the 0.1 s frame, so the particle dies exactly once and
    // issues one command.
    AddParticle(*parent, Vector3f(0, 5, 0), Vector3f::zero, 0.05f);
    clock.Frame(0.1f);
    EXPECT_EQ(parent->GetParticles().array_size(), 0u);
    EXPECT_TRUE(child->GetState().isSubEmitter);
    ASSERT_EQ(child->GetParticles().array_size(), 30u) << "the burst at 0 plus 10 x 0.0001 s of rate";
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_GE(child->GetUpdateListIndex(), 0);
    // Born at the dying particle, in the child's local space (the child sits at the origin).
    EXPECT_NEAR(child->GetParticles().position[0].y, 5.0f, 0.5f);

    // An immediate update emits into the target's new set straight away.
    child->Clear(false);
    AddParticle(*parent, Vector3f(0, 5, 0), Vector3f::zero, 0.05f);
    parent->UpdateImmediate(0.1f, false, false, 0);
    // The particles sit in the set of new particles here, not in the main one as after a whole
    // frame, so a reader of GetParticles would not find them yet.
    EXPECT_EQ(child->GetNewParticles().array_size(), 30u);
    EXPECT_TRUE(child->IsPlaying());
}

TEST(ParticleSimulation, AFullCommandBufferLosesCommandsSilently)
{
    Clock clock;
    Scene scene;
    ParticleSystem* parent = Quiet(scene, "Many");
    ParticleSystem* child = scene.NewSystem("Target");
    Bursts(*child, 1, 1.0f);
    // The cap is raised well above the 1500 deaths so that it cannot be what limits the child.
    // With one burst particle per command, the child's count equals the number of commands that
    // got through: 1024, with the other 476 dropped.
    child->GetInitialModule().maxNumParticles = 100000;
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().subEmitterDeath = child;
    for (int i = 0; i < 1500; ++i)
        AddParticle(*parent, Vector3f::zero, Vector3f::zero, 0.05f);
    clock.Frame(0.1f);
    EXPECT_EQ(child->GetParticles().array_size(), 1024u) << "at most 1024 commands a frame";
}

TEST(ParticleSimulation, BirthSubEmittersEmitWhileTheirParentsLive)
{
    Clock clock;
    Scene scene;
    ParticleSystem* parent = Quiet(scene, "Trail");
    ParticleSystem* child = scene.NewSystem("Sparks");
    child->GetEmissionModule().rate.scalar = 10.0f;
    child->GetInitialState().startDelay = 1.0f;
    // The child's particles outlive the test, so its count is the total ever emitted.
    child->GetInitialModule().startLifetime.scalar = 100.0f;
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().subEmitterBirth = child;
    clock.Frame(0.02f); // accumulators in place
    // Must come after the frame above: AddParticle zeroes only the accumulators that exist when it
    // runs.
    AddParticle(*parent, Vector3f::zero, Vector3f::zero, 3.0f);
    size_t atOne = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        clock.Frame(0.1f);
        // Frame 9 ends when the parent particle is 1.0 s old, just as the child's delay runs out.
        // Rounding may let one particle through at that edge. The whole run of 4 s goes on past
        // the parent's death at 3 s, so emission must also have stopped by itself.
        if (frame == 9)
            atOne = child->GetParticles().array_size();
    }
    EXPECT_LE(atOne, 1u) << "nothing before the start delay";
    EXPECT_NEAR(double(child->GetParticles().array_size()), 20.0, 2.0) << "10 a second between ages 1 and 3";
}

// The procedural path rebuilds in closed form what the stepped path simulates.
TEST(ParticleSimulation, TheProceduralPathMatchesTheSteppedOne)
{
    Clock clock;
    Scene scene;
    ParticleSystem* systems[2] = {scene.NewSystem("Stepped"), scene.NewSystem("Closed")};
    for (ParticleSystem* s : systems)
    {
        s->GetInitialState().randomSeed = 99;
        s->GetEmissionModule().rate.scalar = 30.0f;
        s->GetInitialModule().startLifetime.scalar = 1.5f;
        s->GetInitialModule().startSpeed.scalar = 2.0f;
        s->GetShapeModule().enabled = false;
        s->GetVelocityModule().enabled = true;
        s->GetVelocityModule().x.scalar = 0.5f;
        s->GetVelocityModule().y.scalar = 0.0f;
        s->GetVelocityModule().z.scalar = 0.0f;
        // Worked out only after the modules are configured, as the answer depends on them. The
        // fields were written directly, so the cached answer and the invalidation flag are set by
        // hand.
        s->GetState().supportsProcedural = s->DetermineSupportsProcedural();
        s->GetState().invalidateProcedural = false;
    }
    ASSERT_TRUE(systems[1]->IsProcedural());
    systems[1]->Simulate(2.0f, true);
    // Changing the render mode of one system is what sends it down the stepped path, while all
    // simulation settings stay the same in both.
    systems[0]->GetRenderer()->m_RenderMode = kParticleRenderStretched; // never procedural
    systems[0]->Simulate(2.0f, true);
    const ParticleSystemParticles& stepped = systems[0]->GetParticles();
    const ParticleSystemParticles& closed = systems[1]->GetParticles();
    // 30 a second with 1.5 s to live keeps about 45 alive at 2 s. The check stops the comparison
    // loops from passing on nearly empty sets.
    ASSERT_GT(stepped.array_size(), 30u);
    // A particle at the very end of its life may be alive in one path only.
    EXPECT_LE(std::abs(int(stepped.array_size()) - int(closed.array_size())), 1);
    // The emission times do not depend on random draws (which the two paths make in another
    // order): the same ages, and every particle where its age puts it (2 along z, 0.5 along x
    // per second).
    std::vector<float> steppedLives(stepped.lifetime.begin(), stepped.lifetime.end());
    std::vector<float> closedLives(closed.lifetime.begin(), closed.lifetime.end());
    // Descending order puts the youngest first in both lists. If one path still holds a particle
    // at the end of its life, that one is last and falls outside the common length instead of
    // shifting all pairs.
    std::sort(steppedLives.rbegin(), steppedLives.rend());
    std::sort(closedLives.rbegin(), closedLives.rend());
    const size_t common = std::min(steppedLives.size(), closedLives.size());
    for (size_t i = 0; i < common; ++i)
        EXPECT_NEAR(closedLives[i], steppedLives[i], 2e-3f) << i;
    for (const ParticleSystemParticles* set : {&stepped, &closed})
        for (size_t i = 0; i < set->array_size(); ++i)
        {
            // Positions are checked against each particle's own age, so the order within the sets
            // does not matter: at age 1 s it must be at z = 2 and x = 0.5.
            const float age = set->startLifetime[i] - set->lifetime[i];
            EXPECT_NEAR(set->position[i].z, 2.0f * age, 2e-3f);
            EXPECT_NEAR(set->position[i].x, 0.5f * age, 2e-3f);
        }
}

// ---- Plane collisions ----------------------------------------------------------------------

namespace
{
// A system colliding with the ground plane of a transform at the origin.
ParticleSystem* OverGround(Scene& scene, float bounce, float dampen)
{
    ParticleSystem* system = Quiet(scene, "Bouncing");
    Quarn::GameObject* ground = scene.NewObject("Ground", {});
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kPlanes;
    // Only the fourth slot is filled, so the empty slots before it have to be skipped and must not
    // end the search for planes.
    collision.planes[3] = ground->QueryTransform();
    collision.bounce = bounce;
    collision.dampen = dampen;
    return system;
}
} // namespace

TEST(ParticleCollision, PlanesReflectDampAndKill)
{
    // The velocity is the one expected after the hit. Bounce scales the reflected normal part
    // alone, then dampening takes its share of the whole: (1, -1) with bounce 1 and dampen 0.5
    // becomes (1, 1) and then (0.5, 0.5).
    struct Case
    {
        const char* what;
        float bounce, dampen;
        Vector3f velocity;
    };
    const Case cases[] = {
        {"mirrored", 1.0f, 0.0f, {1, 1, 0}},
        {"slides", 0.0f, 0.0f, {1, 0, 0}},
        {"twice the normal speed", 2.0f, 0.0f, {1, 2, 0}},
        {"halved", 1.0f, 0.5f, {0.5f, 0.5f, 0}},
    };
    Clock clock;
    for (const Case& c : cases)
    {
        Scene scene;
        ParticleSystem* system = OverGround(scene, c.bounce, c.dampen);
        AddParticle(*system, Vector3f(0, 0.015f, 0), Vector3f(1, -1, 0)); // below the plane after the step
        clock.Frame(0.02f);
        const ParticleSystemParticles& p = system->GetParticles();
        ASSERT_EQ(p.array_size(), 1u) << c.what;
        EXPECT_NEAR(p.velocity[0].x, c.velocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.velocity[0].y, c.velocity.y, 1e-5f) << c.what;
        EXPECT_GE(p.position[0].y, 0.01f - 1e-5f) << c.what << ": kept the particle radius above";
    }
    {
        // Slower than the kill speed after the hit: dies.
        Scene scene;
        ParticleSystem* system = OverGround(scene, 1.0f, 0.5f);
        // The incoming speed of 1.5 is above the kill speed. Only the 0.75 left after dampening is
        // below 1, so the test shows that the speed after the hit counts.
        system->GetCollisionModule().minKillSpeed = 1.0f;
        AddParticle(*system, Vector3f(0, 0.015f, 0), Vector3f(0, -1.5f, 0));
        clock.Frame(0.02f);
        EXPECT_EQ(system->GetParticles().array_size(), 0u);
    }
    {
        // Losing a quarter of its start lifetime per hit, a particle dies at its fourth hit.
        Scene scene;
        ParticleSystem* system = OverGround(scene, 1.0f, 0.0f);
        // Each hit costs 0.25 x 0.9 = 0.225 s and each frame 0.01 s of ageing. After three hits
        // 0.195 s is left, which the fourth uses up. Ageing alone would take 90 frames.
        system->GetCollisionModule().energyLossOnCollision = 0.25f;
        AddParticle(*system, Vector3f(0, 0.05f, 0), Vector3f(0, -10, 0), 0.9f);
        int frames = 0;
        while (system->GetParticles().array_size() == 1 && frames < 100)
        {
            // The particle is put back above the plane and sent down again so that each frame has
            // exactly one hit: 0.05 - 10 x 0.01 = -0.05. The frame limit above ends the loop if it
            // never dies.
            system->GetParticles().velocity[0] = Vector3f(0, -10, 0);
            system->GetParticles().position[0] = Vector3f(0, 0.05f, 0);
            clock.Frame(0.01f);
            ++frames;
        }
        EXPECT_EQ(frames, 4);
    }
}

TEST(ParticleCollision, PlanesFollowARotatedLocalEmitterAndOnlyResolvedOnesCount)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = OverGround(scene, 1.0f, 0.0f);
    // Turned 90 degrees about z: local +x points down in the world.
    system->GetGameObject().QueryTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, -1.5707964f));
    // At this height a local step of 0.02 along +x ends 0.005 below the ground in the world.
    // Bouncing up in the world is then -x for the local velocity.
    system->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0.015f, 0));
    AddParticle(*system, Vector3f::zero, Vector3f(1, 0, 0));
    clock.Frame(0.02f);
    const ParticleSystemState& state = system->GetState();
    EXPECT_TRUE(state.cachedCollisionPlanes.empty()) << "freed after the update";
    EXPECT_NEAR(system->GetParticles().velocity[0].x, -1.0f, 1e-4f) << "bounced back up, in local space";
    // The planes are gathered in the prepare step and released in the finish step, so the cache
    // can be seen only between the two. The finish call below must follow to release it again.
    system->PrepareUpdate(0.02f, false);
    EXPECT_EQ(system->GetState().cachedCollisionPlanes.size(), 1u) << "plane3 alone is set";
    system->FinishUpdate();
}

// ---- World collisions ----------------------------------------------------------------------

namespace
{
// Quality 0 is the unlimited level, 1 shares the ray budget and 2 also casts only in some frames.
// With a particle count of 0 the caller places its own particles; the ones made here start at
// height 100, far above the ground.
ParticleSystem* FallingOnTheWorld(Scene& scene, const char* name, int quality, int particles)
{
    ParticleSystem* system = Quiet(scene, name);
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kWorld;
    collision.quality = quality;
    for (int i = 0; i < particles; ++i)
        AddParticle(*system, Vector3f(float(i) * 0.01f, 100.0f, 0), Vector3f(0, -1, 0));
    return system;
}

// The settings object is created by the first call and later ones only change the budget of its
// current level. The value stays in force across tests, so each test that depends on it has to set
// it.
void SetRaycastBudget(int budget)
{
    // Kept for the whole run (the pointer keeps it reachable).
    static QualitySettings* settings = [] {
        auto* q = new QualitySettings(kMemDefault, kCreateObjectFromNonMainThread);
        q->Reset();
        SetQualitySettingsPtr(q);
        return q;
    }();
    settings->m_QualitySettings[size_t(settings->m_CurrentQuality)].particleRaycastBudget = budget;
}
} // namespace

TEST(ParticleCollision, RayBudgetsAreSharedAmongLimitedSystems)
{
    struct Case
    {
        int budget;
        std::vector<int> particles;
        std::vector<int> rays;
    };
    // Systems that need less than an equal share leave the rest to the others: of 60, the second
    // takes its 10 and the first gets 50, not 30. A remainder goes to the earlier systems: 256
    // over three is 85 each plus one for the first. A budget of zero or less gives no rays.
    const Case cases[] = {
        {60, {100, 10}, {50, 10}},
        {256, {100, 100, 100}, {86, 85, 85}},
        {0, {100}, {0}},
        {-5, {100}, {0}},
    };
    particletest::FakeGround ground;
    for (const Case& c : cases)
    {
        Scene scene;
        SetRaycastBudget(c.budget);
        std::vector<ParticleSystem*> systems;
        for (size_t i = 0; i < c.particles.size(); ++i)
            systems.push_back(FallingOnTheWorld(scene, "Limited", 1, c.particles[i]));
        // Its 500 rays must not come out of the shared budget either: in the first case the
        // limited systems still receive all 60.
        ParticleSystem* high = FallingOnTheWorld(scene, "High", 0, 500);
        ParticleSystem::AssignRaycastBudgets();
        for (size_t i = 0; i < systems.size(); ++i)
            EXPECT_EQ(systems[i]->m_RayBudget, c.rays[i]) << c.budget << " system " << i;
        EXPECT_EQ(high->m_RayBudget, 500) << "high quality is never limited";
    }
}

TEST(ParticleCollision, LowQualityCollidesOneFrameInFive)
{
    particletest::FakeGround ground;
    // Far more than the five particles need, so a budget of 0 can come only from a frame being
    // skipped, not from a shortage.
    SetRaycastBudget(1000);
    Scene scene;
    ParticleSystem* system = FallingOnTheWorld(scene, "Low", 2, 5);
    std::string frames;
    for (int frame = 0; frame < 11; ++frame)
    {
        ParticleSystem::AssignRaycastBudgets();
        frames += system->m_RayBudget > 0 ? 'x' : '.';
    }
    EXPECT_EQ(frames, "....x....x.");
}

TEST(ParticleCollision, BudgetedCastsWalkThroughTheParticlesAndTheRestUseTheCache)
{
    particletest::FakeGround ground;
    SetRaycastBudget(10);
    Clock clock;
    Scene scene;
    ParticleSystem* system = FallingOnTheWorld(scene, "Walking", 1, 100);
    // Ten casts a frame cover the 100 particles in ten frames. Twelve frames make 120 casts, so
    // the start index wraps to 20. Lifetimes of 10 s keep the count at 100 throughout.
    for (int frame = 0; frame < 12; ++frame)
        clock.Frame(0.02f);
    ASSERT_EQ(ground.castsPerCall.size(), 12u);
    for (int casts : ground.castsPerCall)
        EXPECT_EQ(casts, 10);
    EXPECT_TRUE(ground.lastStaticOnly) << "budgeted casts consider static colliders only";
    EXPECT_EQ(system->GetState().collisionRayStart, 20) << "wrapped past the particle count after ten frames";
}

namespace
{
// Hits the first collider for even segments and the second for odd ones.
class TwoWalls : public particletest::FakeGround
{
public:
    TwoWalls(int first, int second) : FakeGround(first, first), m_Second(second) {}
    int BatchSegmentCast(const dynamic_array<RaycastSegment>& segments, RaycastSegmentHit* hits, uint32_t layerMask, bool staticOnly) override
    {
        // The base class finds the hits and fills the array; only the collider identity is
        // rewritten afterwards. The parity is taken from the hit's segment and not from its place
        // in the array, as segments that miss have no entry.
        const int count = FakeGround::BatchSegmentCast(segments, hits, layerMask, staticOnly);
        for (int i = 0; i < count; ++i)
            if (hits[i].segment % 2 == 1)
                hits[i].colliderInstanceID = hits[i].rigidBodyOrColliderInstanceID = m_Second;
        return count;
    }

private:
    int m_Second;
};
} // namespace

// A message receiver that destroys the particle system at once ends the delivery: the system's
// events went with it, and no message names it afterwards.
TEST(ParticleCollision, ASystemDestroyedByItsCollisionMessageGetsNoFurtherMessages)
{
    Clock clock;
    Scene scene;
    Quarn::GameObject* first = scene.NewObject("WallA", {"CollisionRecorder"});
    Quarn::GameObject* second = scene.NewObject("WallB", {"CollisionRecorder"});
    // The recorder's own instance ID serves as the collider ID in the faked hits, which is what
    // leads a message back to the wall's object.
    const int a = first->FindComponentDerived(particletest::CollisionRecorder::kClassID)->GetInstanceID();
    const int b = second->FindComponentDerived(particletest::CollisionRecorder::kClassID)->GetInstanceID();
    TwoWalls ground(a, b);
    // A budget of 0 does not stop the casts here: the system has quality 0 and is never limited.
    SetRaycastBudget(0);
    ParticleSystem* system = FallingOnTheWorld(scene, "Rain", 0, 0);
    // Taken now because the pointer is no longer usable once the system has been destroyed; only
    // the ID can still be looked up.
    const int systemID = system->GetInstanceID();
    system->GetCollisionModule().collisionMessages = true;
    // Six particles give both even and odd segments, so both walls are hit and two messages would
    // be due.
    for (int i = 0; i < 6; ++i)
        AddParticle(*system, Vector3f(float(i), 0.01f, 0), Vector3f(0, -1, 0));
    particletest::CollisionRecorder::Journal().clear();
    particletest::CollisionRecorder::DestroySenderNamed() = "Rain";
    clock.Frame(0.02f);
    // This is static state shared by all recorders. Left set, it would destroy the system of the
    // same name in the next test.
    particletest::CollisionRecorder::DestroySenderNamed().clear();
    EXPECT_EQ(LookupInstanceID(systemID), nullptr);
    // Messages go out in ascending order of collider ID, so which wall comes first depends on the
    // IDs handed out. The other wall must be missing from the journal.
    const std::string firstWall = a < b ? "WallA" : "WallB";
    EXPECT_EQ(particletest::CollisionRecorder::Journal(), (std::vector<std::string>{firstWall + ":Rain"}));
}

TEST(ParticleCollision, WorldHitsBounceAndSendOneMessagePairPerCollider)
{
    Clock clock;
    Scene scene;
    Quarn::GameObject* wall = scene.NewObject("Wall", {"CollisionRecorder"});
    const int colliderID = wall->FindComponentDerived(particletest::CollisionRecorder::kClassID)->GetInstanceID();
    particletest::FakeGround ground(colliderID, colliderID);
    SetRaycastBudget(0);
    ParticleSystem* system = FallingOnTheWorld(scene, "Rain", 0, 0);
    std::string error;
    // A recorder on the system's own object as well lets the journal show both halves of each
    // pair.
    ASSERT_NE(AddComponent(system->GetGameObject(), particletest::CollisionRecorder::kClassID, nullptr, &error), nullptr) << error;
    system->GetCollisionModule().collisionMessages = true;
    for (int i = 0; i < 5; ++i)
        AddParticle(*system, Vector3f(float(i), 0.01f, 0), Vector3f(0, -1, 0));
    particletest::CollisionRecorder::Journal().clear();
    clock.Frame(0.02f);
    const ParticleSystemParticles& p = system->GetParticles();
    ASSERT_EQ(p.array_size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(p.velocity[i].y, 1.0f, 1e-4f);
        EXPECT_GT(p.position[i].y, 0.0f);
    }
    // Each entry reads receiver, then the other party. The system is told first, then the wall,
    // and five hits on one collider still make a single pair.
    const std::vector<std::string> expected = {"Rain:Wall", "Wall:Rain"};
    EXPECT_EQ(particletest::CollisionRecorder::Journal(), expected);

    // Without physics world collision does nothing.
    SetIRaycast(nullptr);
    // The five bounced particles are still alive, so this one has index 5. It goes from 0.01 to
    // -0.01 in the frame, through the ground.
    AddParticle(*system, Vector3f(0, 0.01f, 0), Vector3f(0, -1, 0));
    clock.Frame(0.02f);
    EXPECT_LT(system->GetParticles().position[5].y, 0.0f);
    // The raycast interface is global, so the fake removed above is put back before the test ends.
    SetIRaycast(&ground);
}

// ---- Jobs ----------------------------------------------------------------------------------

namespace
{
// A few systems with most modules on, over 30 frames: the particles' bytes.
std::string SimulateScene(int workers)
{
    // A negative count means no scheduler at all, which is different from a scheduler with 0
    // workers.
    if (workers >= 0)
        CreateJobScheduler(workers, 50);
    particletest::FakePhysics physics(Vector3f(0, -9.81f, 0));
    particletest::FakeGround ground;
    // Smaller than the number of particles the limited system soon holds at 200 a second, so the
    // run also covers partial casting and the collision cache.
    SetRaycastBudget(40);
    Clock clock;
    Scene scene;
    std::vector<ParticleSystem*> systems;
    // The index spreads the variants: even systems move with their transform, 0 and 3 have the
    // velocity module, 3 collides with planes, 4 with the world without limit and 5 with the world
    // under the budget. Seeds are fixed per system so that runs can be compared.
    for (int i = 0; i < 6; ++i)
    {
        ParticleSystem* s = scene.NewSystem("Busy");
        s->GetInitialState().randomSeed = uint32_t(100 + i);
        s->GetInitialState().moveWithTransform = i % 2 == 0;
        s->GetEmissionModule().rate.scalar = 200.0f;
        s->GetInitialModule().gravityModifier = 0.3f;
        s->GetRotationModule().enabled = true;
        s->GetForceModule().enabled = true;
        s->GetVelocityModule().enabled = i % 3 == 0;
        s->GetClampVelocityModule().enabled = true;
        s->GetCollisionModule().enabled = i >= 3;
        s->GetCollisionModule().type = i >= 4 ? CollisionModule::kWorld : CollisionModule::kPlanes;
        s->GetCollisionModule().quality = i == 5 ? 1 : 0;
        systems.push_back(s);
    }
    // Deaths in system 0 emit into system 1, so the result would depend on job timing if the
    // commands were carried out in the order the jobs finish.
    systems[0]->GetSubModule().enabled = true;
    systems[0]->GetSubModule().subEmitterDeath = systems[1];
    for (ParticleSystem* s : systems)
        particletest::Restart(*s);
    for (int frame = 0; frame < 30; ++frame)
        clock.Frame(1.0f / 30.0f);
    // Raw bytes ask for bit-identical floats in the same particle order, with no tolerance. They
    // are copied out before the scheduler is destroyed.
    std::string bytes;
    for (ParticleSystem* s : systems)
    {
        const ParticleSystemParticles& p = s->GetParticles();
        bytes.append(reinterpret_cast<const char*>(p.position.data()), p.array_size() * sizeof(Vector3f));
        bytes.append(reinterpret_cast<const char*>(p.velocity.data()), p.array_size() * sizeof(Vector3f));
        bytes.append(reinterpret_cast<const char*>(p.lifetime.data()), p.array_size() * sizeof(float));
    }
    if (workers >= 0)
        DestroyJobScheduler();
    return bytes;
}
} // namespace

TEST(ParticleJobs, TheSameFramesGiveTheSameParticlesWithAnyNumberOfWorkers)
{
    const std::string alone = SimulateScene(-1); // no scheduler: every update inline
    // Keeps the comparison below from passing on empty or almost empty strings.
    ASSERT_GT(alone.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a failure prints the worker count and not two long
    // strings of binary data.
    for (int workers : {0, 1, 3})
        EXPECT_TRUE(SimulateScene(workers) == alone) << workers << " workers";
}

// Deactivating a system or reading it from outside while its job runs waits for the job.
TEST(ParticleJobs, ReadersAndDeactivationWaitForTheJobs)
{
    CreateJobScheduler(3, 0);
    Clock clock;
    Scene scene;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i)
    {
        ParticleSystem* s = scene.NewSystem("Worked");
        // A high rate gives each job real work, so that the calls made between begin and end have
        // jobs to wait for.
        s->GetEmissionModule().rate.scalar = 2000.0f;
        particletest::Restart(*s);
        systems.push_back(s);
    }
    for (int frame = 0; frame < 10; ++frame)
    {
        // The clock is advanced alone and the update is split by hand, since a whole clock frame
        // leaves no point at which to act while jobs are pending.
        clock.Advance(1.0f / 30.0f);
        ParticleSystem::BeginUpdateAll();
        EXPECT_TRUE(ParticleSystem::JobsArePending());
        // Deactivated in the middle of an update: the system must leave the list without its job
        // still writing to the particles. The other seven keep jobs pending in the later frames.
        if (frame == 3)
            systems[2]->GetGameObject().SetActive(false);
        if (frame == 5)
        {
            // Syncing waits for the jobs but does not end the frame, so the end call below still
            // runs after it.
            ParticleSystem::SyncJobs();
            EXPECT_FALSE(ParticleSystem::JobsArePending());
            systems[4]->SetStartDelay(1.0f);
        }
        ParticleSystem::EndUpdateAll();
    }
    EXPECT_LT(systems[2]->GetUpdateListIndex(), 0);
    EXPECT_GT(systems[2]->GetParticles().array_size(), 0u) << "a deactivated system keeps its particles";
    DestroyJobScheduler();
}
