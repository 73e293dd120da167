// The particle system component: defaults, stored values and their repairs, playing,
// restarting, prewarm and scripted simulation, start colour, sub-emitter chains, culling and
// the renderer a system gets when added.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/ParticleSystem/TrailRenderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

using particletest::Clock;
using particletest::Scene;

namespace
{
// Counts overlapping matches, because the search resumes one character after the last hit: "aa" is
// found twice in "aaa". With no match the first find returns npos and the result is 0.
int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(ParticleSystemComponent, ANewSystemPlaysItsDefaultsOnAwake)
{
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Fresh");
    // A reference into the system, so the values checked are the live ones and no copy is made.
    const ParticleSystemInitialState& s = system->GetInitialState();
    EXPECT_EQ(s.lengthInSec, 5.0f);
    EXPECT_EQ(s.speed, 1.0f);
    EXPECT_TRUE(s.looping);
    EXPECT_TRUE(s.playOnAwake);
    EXPECT_TRUE(s.moveWithTransform);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->GetUpdateListIndex(), 0);
    // The index a system holds is its own slot in the shared update list, so the list must lead
    // back to the same pointer. A negative index means the system is in no slot, as the tests on
    // inactive and culled systems rely on.
    EXPECT_EQ(ParticleSystem::GetUpdateList()[size_t(system->GetUpdateListIndex())], system);
    EXPECT_TRUE(system->GetEmissionModule().enabled);
    EXPECT_FALSE(system->GetCollisionModule().enabled);
    EXPECT_EQ(system->GetInitialModule().maxNumParticles, 1000);
}

// Writes out-of-range values straight into the live system, then serializes it and reads the bytes
// back into the same object. Assigning a field repairs nothing; the corrected values are expected
// after the read.
TEST(ParticleSystemComponent, StoredSettingsAreRepairedOnReading)
{
    struct Case
    {
        float length, delay, speed;
        float expectedLength, expectedDelay, expectedSpeed;
    };
    // Length is held between 0.1 and 100000, while delay and speed have a floor of 0. The second
    // row shows that 3 and 2 pass unchanged while 1e9 is cut to 100000. NaN must end at the lower
    // bound, which a plain comparison can miss since every ordered comparison with NaN is false.
    const Case cases[] = {
        {0.0f, -1.0f, -2.0f, 0.1f, 0.0f, 0.0f},
        {1e9f, 3.0f, 2.0f, 100000.0f, 3.0f, 2.0f},
        {std::nanf(""), std::nanf(""), std::nanf(""), 0.1f, 0.0f, 0.0f},
    };
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Stored");
    for (const Case& c : cases)
    {
        // Taken by non-const reference, so the checks after the read see the repaired values
        // through the same name.
        ParticleSystemInitialState& s = system->GetInitialState();
        s.lengthInSec = c.length;
        s.startDelay = c.delay;
        s.speed = c.speed;
        // Set again in each round, because the round before left the angle at its limit of 90.
        system->GetShapeModule().angle = 120.0f;
        ByteArray bytes(kMemTempAlloc);
        SerializeObjectToBuffer(*system, bytes, TransferOption_SkipObjectLinks);
        DeserializeObjectFromBuffer(*system, bytes, TransferOption_SkipObjectLinks);
        EXPECT_EQ(s.lengthInSec, c.expectedLength);
        EXPECT_EQ(s.startDelay, c.expectedDelay);
        EXPECT_EQ(s.speed, c.expectedSpeed);
        EXPECT_EQ(system->GetShapeModule().angle, 90.0f) << "each module's own check runs after its read";
        EXPECT_TRUE(system->GetState().invalidateProcedural);
    }
}

TEST(ParticleSystemComponent, PlayRestartsUntilASimulationRan)
{
    // Declared before the scene, so it is destroyed after it: the scene is still torn down under
    // the test's clock. The other tests that use both keep this order.
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Restarting");
    clock.Frame(0.1f);
    clock.Frame(0.1f);
    // Two frames of 0.1 s bring the time to about 0.2. The check makes sure there is progress to
    // lose before Play sets it back to 0.
    EXPECT_GT(system->GetState().t, 0.15f);
    system->Play();
    EXPECT_EQ(system->GetState().t, 0.0f) << "a second Play restarts again";
    system->GetState().isSubEmitter = true;
    system->Clear(false);
    // The flag is cleared by hand, so that a false IsPlaying after the next Play means that Play
    // refused, and is not left over from an earlier state.
    system->GetState().playing = false;
    system->Play();
    EXPECT_FALSE(system->IsPlaying()) << "a sub-emitter target never plays by itself";
    // The sub-emitter mark is taken off first, which leaves the inactive game object as the one
    // reason for the next Play to refuse.
    system->GetState().isSubEmitter = false;
    system->GetGameObject().SetActive(false);
    system->Play();
    EXPECT_FALSE(system->IsPlaying()) << "nor does a system of an inactive game object";
    EXPECT_LT(system->GetUpdateListIndex(), 0);
}

// The delay is spent out of the simulated time: 2.0 s less a delay of 0.5 s leaves 1.5 s.
// Afterwards the system is neither playing nor in the update list, yet it keeps its particles. At
// 10 per second about 15 are emitted in that time.
TEST(ParticleSystemComponent, SimulateWaitsForTheDelayAndLeavesTheSystemPaused)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Simulated");
    system->GetInitialState().startDelay = 0.5f;
    system->GetEmissionModule().rate.scalar = 10.0f;
    system->Simulate(2.0f, true);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_LT(system->GetUpdateListIndex(), 0);
    // 1.5 s of system time, aligned to the fixed step from the window's start.
    EXPECT_NEAR(system->GetState().t, 1.5f, 0.021f);
    EXPECT_GT(system->GetParticles().array_size(), 0u);
}

// Emission ends at 1 s and a particle lives 2 s, so the last one is gone by about 3 s. A run to
// 3.5 s must end empty, while a run to 2.5 s still holds those born after 0.5 s, roughly five at
// this rate.
TEST(ParticleSystemComponent, ANonLoopingSystemSimulatedPastItsLastParticleStaysEmpty)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Short");
    system->GetInitialState().looping = false;
    system->GetInitialState().lengthInSec = 1.0f;
    system->GetInitialModule().startLifetime.scalar = 2.0f;
    system->GetEmissionModule().rate.scalar = 10.0f;
    {
        // The capture is limited to this block, so the check for an empty log covers the first
        // simulation alone.
        LogCapture log;
        system->Simulate(3.5f, true);
        EXPECT_EQ(system->GetParticles().array_size(), 0u);
        // Running dry leaves both flags set: emission has stopped, and the system is marked to
        // start over.
        EXPECT_TRUE(system->GetState().needRestart);
        EXPECT_TRUE(system->GetState().stopEmitting);
        EXPECT_EQ(log.Text(), "");
    }
    // This run counts from zero and not from the 3.5 s reached before. It also shows that the
    // flags left by the empty run do not block a new simulation.
    system->Simulate(2.5f, true);
    // The window of 2 + fmod(2.5, 0.02) seconds ends at 2.5: the last loop's particles live.
    EXPECT_GT(system->GetParticles().array_size(), 0u);
}

TEST(ParticleSystemComponent, PrewarmingAnOverlongLoopReportsPrecisionOnce)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Overlong");
    system->GetInitialState().prewarm = true;
    // Assigned directly, so the limit of 100000 applied on reading does not cut it. Near 1e8
    // neighbouring floats are 8 apart, so adding a small time step changes nothing; near 100000
    // they are about 0.008 apart.
    system->GetInitialState().lengthInSec = 1e8f;
    system->GetInitialModule().startLifetime.scalar = 1e8f;
    LogCapture log;
    // The system has been playing since it was added, with default settings. Clearing it and
    // asking for a restart makes the next Play begin again with prewarm and the long loop in
    // force.
    system->Clear(false);
    system->GetState().needRestart = true;
    system->Play();
    // Exactly one match: the message must come out, and must not be repeated for each step or
    // retry.
    EXPECT_EQ(Occurrences(log.Text(), "Precision issue while prewarming particle system"), 1);
    EXPECT_EQ(system->GetParticles().array_size(), 0u);
}

TEST(ParticleSystemComponent, PrewarmOnlyForLoopsAndNeverWaitsForTheDelay)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Warm");
    system->GetInitialState().prewarm = true;
    system->GetInitialState().startDelay = 3.0f;
    system->GetEmissionModule().rate.scalar = 20.0f;
    // The settings were changed after the system had already started, so it has to be restarted
    // for prewarm to take effect.
    particletest::Restart(*system);
    // The remaining delay is 0 although startDelay is 3, so prewarming leaves no wait before the
    // first particles.
    EXPECT_EQ(system->GetState().delayT, 0.0f);
    EXPECT_GT(system->GetParticles().array_size(), 10u) << "a prewarmed loop starts full";
    // Prewarm stays switched on here. Turning looping off is enough to make the restart begin
    // without particles.
    system->GetInitialState().looping = false;
    particletest::Restart(*system);
    EXPECT_EQ(system->GetParticles().array_size(), 0u);
}

TEST(ParticleSystemComponent, StartColourChannelsBecomeBytes)
{
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Coloured");
    // One channel for each case: 1.2 is cut to 255, 0.5 gives 127.5 and rounds up to 128, -1 is
    // raised to 0, and NaN becomes 0 as well.
    system->SetStartColor(1.2f, 0.5f, -1.0f, std::nanf(""));
    EXPECT_EQ(system->GetInitialModule().startColor.maxColor, ColorRGBA32(255, 128, 0, 0));
}

// Each setting is put back before the next is changed, so every refusal has a single cause. The
// render mode is checked through IsProcedural, the collision module and moveWithTransform through
// DetermineSupportsProcedural.
TEST(ParticleSystemComponent, ProceduralModeFollowsTheSettings)
{
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Procedural");
    system->GetState().invalidateProcedural = false;
    EXPECT_TRUE(system->DetermineSupportsProcedural());
    EXPECT_TRUE(system->IsProcedural());
    system->GetRenderer()->m_RenderMode = kParticleRenderStretched;
    EXPECT_FALSE(system->IsProcedural()) << "stretched particles are never procedural";
    system->GetRenderer()->m_RenderMode = kParticleRenderBillboard;
    system->GetCollisionModule().enabled = true;
    EXPECT_FALSE(system->DetermineSupportsProcedural());
    system->GetCollisionModule().enabled = false;
    system->GetInitialState().moveWithTransform = false;
    EXPECT_FALSE(system->DetermineSupportsProcedural());
}

// Sub-emitter chains come from data: a system on the chain already ends that branch.
TEST(ParticleSystemComponent, LongestLifetimeFollowsSubEmittersWithoutLooping)
{
    Scene scene;
    ParticleSystem* a = scene.NewSystem("A");
    ParticleSystem* b = scene.NewSystem("B");
    ParticleSystem* c = scene.NewSystem("C");
    // Lifetimes of 1, 2 and 4 give every combination a different sum, so a wrong total shows which
    // systems were counted.
    a->GetInitialModule().startLifetime.scalar = 1.0f;
    b->GetInitialModule().startLifetime.scalar = 2.0f;
    c->GetInitialModule().startLifetime.scalar = 4.0f;
    // The argument is the lifetime the chain starts from. It counts once there is a target to add
    // to it; without one the result is 0, not 1.
    EXPECT_EQ(a->GetMaxLifetimeWithSubEmitters(1.0f), 0.0f) << "no target";
    a->GetSubModule().subEmitterDeath = a;
    EXPECT_EQ(a->GetMaxLifetimeWithSubEmitters(1.0f), 0.0f) << "itself is skipped";
    a->GetSubModule().subEmitterBirth = b;
    b->GetSubModule().subEmitterCollision = c;
    // The starting 1 plus B's 2 plus C's 4. A's death slot still points at A itself and adds
    // nothing.
    EXPECT_EQ(a->GetMaxLifetimeWithSubEmitters(1.0f), 7.0f);
    // A cycle: C leads back to A, and B to A.
    c->GetSubModule().subEmitterDeath1 = a;
    b->GetSubModule().subEmitterBirth1 = a;
    // The two links back to A leave the total at 7, and the walk must still come to an end.
    EXPECT_EQ(a->GetMaxLifetimeWithSubEmitters(1.0f), 7.0f);
    // From B: A (1; A leads only back to B and itself), C (4), and C's A (4 + 1).
    EXPECT_EQ(b->GetMaxLifetimeWithSubEmitters(0.0f), 5.0f);
}

TEST(ParticleSystemComponent, ASystemAddedAtRunTimeGetsARendererWithoutMaterial)
{
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Added");
    ParticleSystemRenderer* renderer = system->GetRenderer();
    // These two checks use ASSERT because the lines after them dereference the renderer and read
    // its slot 0.
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    // The material slot exists but refers to nothing: instance ID 0 is the null reference.
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), 0);
    EXPECT_EQ(renderer->m_LengthScale, 2.0f);
}

// Culling drops the particles and takes the system off the update list. This relies on procedural
// mode, where the state can be computed again from the elapsed time when the system is next seen.
TEST(ParticleSystemComponent, CulledProceduralSystemsCatchUpWhenSeenAgain)
{
    Clock clock;
    Scene scene;
    ParticleSystem* system = scene.NewSystem("Culled");
    system->GetEmissionModule().rate.scalar = 50.0f;
    system->GetState().invalidateProcedural = false;
    ASSERT_TRUE(system->IsProcedural());
    clock.Frame(0.1f);
    system->Cull();
    EXPECT_TRUE(system->GetState().culled);
    EXPECT_EQ(system->GetParticles().array_size(), 0u);
    EXPECT_LT(system->GetUpdateListIndex(), 0);
    // The system is in no update list during this second, so its time stands still until it
    // becomes visible.
    clock.Advance(1.0f);
    system->RendererBecameVisible();
    EXPECT_FALSE(system->GetState().culled);
    EXPECT_TRUE(system->IsPlaying());
    // The 0.1 s played before culling plus the 1.0 s missed. At 50 per second about 55 particles
    // are emitted in that time, so the bound of 40 below leaves a margin.
    EXPECT_NEAR(system->GetState().t, 1.1f, 0.05f) << "re-simulated to the present";
    EXPECT_GT(system->GetParticles().array_size(), 40u);
}

TEST(ParticleSystemRendererComponent, StoredSettingsRoundTripAndAreRepaired)
{
    Scene scene;
    ParticleSystemRenderer* renderer = scene.NewSystem("Stored")->GetRenderer();
    struct Case
    {
        float normal, maxSize;
        float expectedNormal, expectedMaxSize;
    };
    // The normal direction is held between 0 and 1, while the maximum size has a floor of 0 and no
    // ceiling at 1, as the last row's 3.0 shows.
    const Case cases[] = {{1.5f, -1.0f, 1.0f, 0.0f}, {-0.2f, 0.25f, 0.0f, 0.25f}, {0.4f, 3.0f, 0.4f, 3.0f}};
    for (const Case& c : cases)
    {
        renderer->m_NormalDirection = c.normal;
        renderer->m_MaxParticleSize = c.maxSize;
        renderer->m_RenderMode = kParticleRenderVertical;
        renderer->m_SortMode = kParticleSortOldestFirst;
        renderer->m_LengthScale = 7.0f;
        ByteArray bytes(kMemTempAlloc);
        SerializeObjectToBuffer(*renderer, bytes, TransferOption_SkipObjectLinks);
        // Resetting between the write and the read means the expected values have to come from the
        // buffer, not from what was still in the fields.
        renderer->Reset();
        DeserializeObjectFromBuffer(*renderer, bytes, TransferOption_SkipObjectLinks);
        EXPECT_EQ(renderer->m_NormalDirection, c.expectedNormal);
        EXPECT_EQ(renderer->m_MaxParticleSize, c.expectedMaxSize);
        EXPECT_EQ(renderer->m_RenderMode, kParticleRenderVertical);
        EXPECT_EQ(renderer->m_SortMode, kParticleSortOldestFirst);
        EXPECT_EQ(renderer->m_LengthScale, 7.0f);
    }
}

// A scene's objects are read on the loading thread, where a renderer's game object may not be
// read yet: reading a renderer repairs its own values without reaching for its game object.
TEST(ParticleSystemRendererComponent, ReadingLeavesTheGameObjectUnresolved)
{
    // References are stored as file and path IDs; read back, the game object's names an object
    // of a file that is not loaded yet.
    constexpr int kUnloaded = 900001;
    // Static, so the lambda below can count without capturing it. A static keeps its value if the
    // test runs again in the same process, hence the reset on the next line.
    static int loads;
    loads = 0;
    PersistentManagerHooks hooks;
    // Null maps to the pair 0, 0, and every other object to file 1, path 7. The game object
    // therefore gets a reference that is not null, whatever its real ID is.
    hooks.instanceIDToFileIDAndPathID = [](int id, LocalSerializedObjectIdentifier& out) {
        out.localSerializedFileIndex = id == 0 ? 0 : 1;
        out.localIdentifierInFile = id == 0 ? 0 : 7;
    };
    // The way back: anything from file 1 becomes kUnloaded, so the read renderer names a different
    // game object from the one that was written.
    hooks.fileIDAndPathIDToInstanceID = [](const LocalSerializedObjectIdentifier& in, int& id) {
        id = in.localSerializedFileIndex == 1 ? kUnloaded : 0;
    };
    // Any attempt to resolve the reference lands here, where it is counted and answered with null.
    hooks.loadObjectFromDisk = [](int) -> Object* {
        ++loads;
        return nullptr;
    };

    Scene scene;
    ParticleSystemRenderer* renderer = scene.NewSystem("Stored")->GetRenderer();
    // A second renderer, made outside the scene and without a game object, receives the data. The
    // test destroys it itself at the end.
    auto* read = static_cast<ParticleSystemRenderer*>(
        Object::CreateByClassID(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->m_MaxParticleSize = -1.0f;
    // The hooks are installed after the objects exist and replaced by default ones right after the
    // read, so they cover just the round trip and do not reach later tests.
    SetPersistentManagerHooks(hooks);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*renderer, bytes, TransferOption_FileReferences);
    DeserializeObjectFromBuffer(*read, bytes, TransferOption_FileReferences);
    SetPersistentManagerHooks(PersistentManagerHooks());
    EXPECT_EQ(read->GetGameObjectInstanceID(), kUnloaded);
    EXPECT_EQ(loads, 0) << "the read asked for an object that is not loaded";
    EXPECT_EQ(read->m_MaxParticleSize, 0.0f) << "its own values are still repaired";
    DestroySingleObject(read);
}

// Only meshes of exactly one submesh are kept, packed to the front of the cache.
TEST(ParticleSystemRendererComponent, MeshesOfOneSubmeshAreCachedInOrder)
{
    Scene scene;
    ParticleSystemRenderer* renderer = scene.NewSystem("Meshes")->GetRenderer();
    // Builds a four-vertex square in which every submesh holds the same strip. The submesh count
    // is set before the loop, so each index passed to SetIndices names a submesh that exists.
    auto newMesh = [](int submeshes) {
        auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(p, 4);
        mesh->SetSubMeshCount(uint32_t(submeshes));
        // Four strip indices make two triangles, over vertices 0, 1, 3 and 1, 3, 2. As a list that
        // is the 6 indices expected below.
        const uint32_t strip[4] = {0, 1, 3, 2};
        for (int s = 0; s < submeshes; ++s)
            mesh->SetIndices(strip, 4, uint32_t(s), kTopologyTriangleStrip);
        return mesh;
    };
    Mesh* one = newMesh(1);
    Mesh* two = newMesh(2);
    Mesh* other = newMesh(1);
    // The mesh with two submeshes sits in the middle slot, so skipping it has to move the third
    // mesh forward.
    renderer->m_Mesh[0] = one;
    renderer->m_Mesh[1] = two;
    renderer->m_Mesh[2] = other;
    // The slots were written directly, so the cache has to be rebuilt before it is read.
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(renderer->GetCachedMesh(0), one);
    EXPECT_EQ(renderer->GetCachedMesh(1), other) << "the two-submesh mesh is skipped";
    EXPECT_EQ(renderer->GetCachedMesh(2), nullptr);
    EXPECT_EQ(renderer->GetCachedMeshIndices(0).size(), 6u) << "a strip becomes a list";
    // The cache is not rebuilt by hand after this: destroying the mesh is itself enough to take it
    // out.
    DestroySingleObject(other);
    EXPECT_EQ(renderer->GetCachedMesh(1), nullptr) << "a destroyed mesh leaves the cache";
    DestroySingleObject(two);
    DestroySingleObject(one);
}

TEST(TrailRendererComponent, PointsAreAddedPastTheMinimumDistanceAndExpire)
{
    Clock clock;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("Trailing", {"TrailRenderer"});
    auto* trail = static_cast<TrailRenderer*>(go->FindComponentDerived(TrailRenderer::kClassID));
    Transform* transform = go->QueryTransform();
    EXPECT_EQ(trail->m_Time, 5.0f);
    EXPECT_EQ(trail->m_MinVertexDistance, 0.1f);
    EXPECT_EQ(trail->m_Colors[4], ColorRGBA32(255, 255, 255, 0));
    // The first update stores a point stamped with time 10. Its expiry further down is measured
    // from this moment.
    clock.Time().time = 10.0;
    trail->Update();
    ASSERT_EQ(trail->GetPointCount(), 1u);
    transform->SetPosition(Vector3f(0.1f, 0, 0)); // exactly the minimum distance: no point
    trail->Update();
    EXPECT_EQ(trail->GetPointCount(), 1u);
    transform->SetPosition(Vector3f(0.3f, 0, 0));
    clock.Time().time = 12.0;
    trail->Update();
    EXPECT_EQ(trail->GetPointCount(), 2u);
    EXPECT_TRUE(trail->HadTrail());
    clock.Time().time = 15.0; // not past 10 + 5 yet
    // The object has not moved since the last point was added, so this update can only drop
    // points, not add them. An age of exactly 5 is still kept; at 15.001 the point from time 10
    // goes.
    trail->Update();
    EXPECT_EQ(trail->GetPointCount(), 2u);
    clock.Time().time = 15.001;
    trail->Update();
    EXPECT_EQ(trail->GetPointCount(), 1u);
    // Widths of 2 and 0: the bounds grow by 1 around the newest point.
    trail->m_StripParams.m_StartWidth = 2.0f;
    trail->m_StripParams.m_EndWidth = 0.0f;
    // The move is far beyond the minimum distance, so the update adds a point here. Half the
    // larger width is 1, which turns the maximum corner of 5 into 6.
    transform->SetPosition(Vector3f(5, 5, 5));
    trail->Update();
    EXPECT_EQ(trail->GetTrailBounds().m_Max, Vector3f(6, 6, 6));
}

TEST(TrailRendererComponent, StoredFieldsRoundTrip)
{
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("Stored", {"TrailRenderer"});
    auto* trail = static_cast<TrailRenderer*>(go->FindComponentDerived(TrailRenderer::kClassID));
    trail->m_Time = 2.5f;
    trail->m_StripParams.m_StartWidth = 3.0f;
    trail->m_StripParams.m_EndWidth = 0.5f;
    trail->m_Colors[2] = ColorRGBA32(1, 2, 3, 4);
    trail->m_MinVertexDistance = 0.75f;
    trail->m_Autodestruct = true;
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*trail, bytes, TransferOption_SkipObjectLinks);
    trail->Reset();
    // The widths and the flag are set by hand to values other than the stored ones, so whatever
    // Reset does to them, matching values can only come from the read.
    trail->m_StripParams.m_StartWidth = trail->m_StripParams.m_EndWidth = 1.0f;
    trail->m_Autodestruct = false;
    DeserializeObjectFromBuffer(*trail, bytes, TransferOption_SkipObjectLinks);
    EXPECT_EQ(trail->m_Time, 2.5f);
    EXPECT_EQ(trail->m_StripParams.m_StartWidth, 3.0f);
    EXPECT_EQ(trail->m_StripParams.m_EndWidth, 0.5f);
    EXPECT_EQ(trail->m_Colors[2], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(trail->m_MinVertexDistance, 0.75f);
    EXPECT_TRUE(trail->m_Autodestruct);
}

// The strip: two vertices per point, half the width either side across the line of sight, the
// colour table stepped by u (the tail of the default colours is transparent).
TEST(TrailRendererComponent, TheStripFacesTheViewerAndFadesToItsTail)
{
    const Vector3f points[3] = {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}};
    // Three points with two vertices each, at 24 bytes a vertex: 12 for the position, 4 for the
    // colour and 8 for u and v.
    uint8_t vertices[6 * 24];
    // Colour 1 is black while its neighbours are white, so blending at the middle point shows: 255
    // * 255 / 256 gives 254. Alpha is 255 on both sides and stays 255.
    const ColorRGBA32 colors[5] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}};
    StripParameters params;
    params.vertices = vertices;
    params.colorTable = colors;
    params.m_StartWidth = 2.0f;
    params.m_EndWidth = 0.0f;
    params.worldToCamera.SetTranslate(Vector3f(0, 0, -10));
    BuildStrip(params, points, 3);
    // Copies one vertex out of the raw bytes. memcpy is used because a byte array promises neither
    // the alignment nor the type of these structures.
    auto vertex = [&](int i) {
        Vector3f p;
        ColorRGBA32 c;
        float uv[2];
        std::memcpy(&p, vertices + i * 24, 12);
        std::memcpy(&c, vertices + i * 24 + 12, 4);
        std::memcpy(uv, vertices + i * 24 + 16, 8);
        return std::make_tuple(p, c, uv[0], uv[1]);
    };
    // Vertices 2i and 2i + 1 belong to point i. A start width of 2 puts them at -1 and +1, with v
    // running from 1 to 0 across the strip.
    EXPECT_NEAR(std::get<0>(vertex(0)).y, -1.0f, 1e-5f);
    EXPECT_NEAR(std::get<0>(vertex(1)).y, 1.0f, 1e-5f);
    EXPECT_EQ(std::get<3>(vertex(0)), 1.0f);
    EXPECT_EQ(std::get<3>(vertex(1)), 0.0f);
    // The width runs linearly from 2 to 0, so it is 1 at the middle point and each side lies 0.5
    // away.
    EXPECT_NEAR(std::get<0>(vertex(2)).y, -0.5f, 1e-5f) << "half the width at the middle";
    EXPECT_EQ(std::get<2>(vertex(2)), 0.5f);
    // u = 0.5: k = 1, f = 255: one step short of colour 2.
    EXPECT_EQ(std::get<1>(vertex(2)), ColorRGBA32(254, 254, 254, 255));
    EXPECT_EQ(std::get<1>(vertex(4)).a, 0) << "the tail of the table";
    EXPECT_NEAR(std::get<0>(vertex(4)).y, 0.0f, 1e-6f) << "tapered to a point";
    EXPECT_EQ(params.bounds.m_Max, Vector3f(8, 0, 0)) << "the points, not the offset vertices";
}
