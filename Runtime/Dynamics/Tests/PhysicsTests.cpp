#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Tests/PhysicsTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/MemoryCacher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace physicstest;

namespace
{
std::vector<std::string> gErrors;
void CollectErrors(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        gErrors.push_back(message);
}
struct ErrorLog
{
    ErrorLog()
    {
        gErrors.clear();
        SetLogEntryHandler(&CollectErrors, false);
    }
    ~ErrorLog() { SetLogEntryHandler(nullptr, false); }
};

Vector3f PositionOf(Quarn::Component& c) { return c.QueryComponent<Transform>()->GetPosition(); }
} // namespace

TEST(PhysicsManager, FallingBodyFollowsTheStepsClosedFormAndIsWrittenBack)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Ball", Vector3f(0, 100, 0));
    ASSERT_NE(body->GetActor(), nullptr);
    Step(50);
    const float dt = 0.02f;
    const float expected = 100.0f - 9.81f * dt * dt * 50 * 51 / 2;
    EXPECT_NEAR(PositionOf(*body).y, expected, 1e-3f);
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * dt * 50, 1e-3f);
    ASSERT_NE(GetIPhysics(), nullptr);
    EXPECT_NEAR(GetIPhysics()->GetRigidbodyVelocity(*body).y, -9.81f, 1e-3f);
    physics.manager().SetGravity(Vector3f(0, -2, 0));
    EXPECT_EQ(GetIPhysics()->GetGravity(), Vector3f(0, -2, 0)) << "a changed gravity shows at once";
}

TEST(PhysicsManager, SettingsRoundTripThroughTheKit)
{
    ManagerScope physics;
    struct Case
    {
        int iterations;
        int stored;
    } cases[] = {{0, 1}, {500, 100}, {12, 12}};
    for (const Case& c : cases)
    {
        PhysicsManager& m = physics.manager();
        ByteArray bytes(kMemTempAlloc);
        {
            MemoryCacheWriter cacher(bytes);
            BinaryWriteTransfer transfer;
            transfer.Initialize(0, -2, 0).InitWrite(cacher);
            m.WriteTransfer(transfer);
            transfer.GetCachedWriter().CompleteWriting();
        }
        // The solver iterations are the word after the gravity, the material reference and the
        // five kit-held floats (after the manager's own header, whatever its size).
        const size_t tail = 4 + 1 + 3 + 4 + 32 * 4;
        ASSERT_GT(bytes.size(), tail);
        const size_t at = bytes.size() - tail;
        std::memcpy(bytes.data() + at, &c.iterations, 4);
        float sleep = 0.5f;
        std::memcpy(bytes.data() + at - 16, &sleep, 4); // m_SleepVelocity
        {
            MemoryCacheReader cacher(bytes);
            BinaryReadTransfer transfer;
            transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
            m.ReadTransfer(transfer);
            transfer.GetCachedReader().Finish();
        }
        EXPECT_EQ(m.GetSolverIterationCount(), c.stored);
        EXPECT_FLOAT_EQ(m.GetSleepVelocity(), 0.5f) << "kept by the kit";
    }
}

TEST(PhysicsManager, ParentsAreWrittenBeforeChildrenAndDeepNestingIsOrderedLast)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* parent = scene.NewBody("Parent", Vector3f(0, 10, 0));
    Rigidbody* child = scene.NewBody("Child", Vector3f(5, 10, 0), "SphereCollider", parent->QueryComponent<Transform>());
    parent->SetVelocity(Vector3f(3, 0, 0));
    Step(10);
    // Written after its parent, the child's transform ends at its own body's pose.
    EXPECT_NEAR(Magnitude(PositionOf(*child) - child->GetPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(Magnitude(PositionOf(*parent) - parent->GetPosition()), 0.0f, 1e-4f);

    ErrorLog log;
    Transform* t = nullptr;
    for (int depth = 0; depth < 70; ++depth)
        t = scene.NewObject("Link", {}, t)->QueryComponent<Transform>();
    scene.NewBody("Deep", Vector3f(0, 0, 0), "SphereCollider", t);
    ASSERT_FALSE(gErrors.empty());
    for (const std::string& e : gErrors)
        EXPECT_EQ(e, "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    // Ordered last: a step writes it after every shallower body without trouble.
    Step(1);
}

TEST(PhysicsManager, TriggersAreReportedWhileTimeStandsStill)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* zone = scene.NewBox("Zone", Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    zone->SetIsTrigger(true);
    zone->GetGameObject().QueryComponent<Transform>();
    AddComponentByName(zone->GetGameObject(), "Recorder", nullptr);
    Rigidbody* body = scene.NewBody("Visitor", Vector3f(0, 0.5f, 0));
    body->SetUseGravity(false);
    physics.manager().SimulatePaused();
    ASSERT_FALSE(Recorder::Journal().empty());
    EXPECT_EQ(Recorder::Journal()[0], "Zone:TriggerEnter:Visitor");
    EXPECT_NEAR(PositionOf(*body).y, 0.5f, 1e-6f) << "nothing moved";
}

TEST(PhysicsManager, TriggerMessagesGoToBothSidesAndTheBodyAbove)
{
    ManagerScope physics;
    Scene scene;
    scene.NewBox("Ground", Vector3f(0, -5, 0), Vector3f(10, 1, 10));
    Rigidbody* body = scene.NewBody("Body", Vector3f(0, 3, 0));
    AddComponentByName(body->GetGameObject(), "Recorder", nullptr);
    BoxCollider* sensor = scene.NewBox("Sensor", Vector3f(0, 3, 0), Vector3f(1, 1, 1), body->QueryComponent<Transform>());
    AddComponentByName(sensor->GetGameObject(), "Recorder", nullptr);
    sensor->SetIsTrigger(true);
    BoxCollider* wall = scene.NewBox("Wall", Vector3f(0, 3, 0), Vector3f(0.2f, 0.2f, 0.2f));
    AddComponentByName(wall->GetGameObject(), "Recorder", nullptr);
    Step(1);
    // The trigger (child of the body) first, the static side next, the body's object last.
    const std::vector<std::string> expected = {"Sensor:TriggerEnter:Wall", "Wall:TriggerEnter:Sensor", "Body:TriggerEnter:Wall"};
    ASSERT_GE(Recorder::Journal().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(Recorder::Journal().begin(), Recorder::Journal().begin() + 3), expected);
}

TEST(PhysicsManager, CollisionsAreSeenFromEachSide)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* ground = scene.NewBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    AddComponentByName(ground->GetGameObject(), "Recorder", nullptr);
    Rigidbody* body = scene.NewBody("Ball", Vector3f(0, 0.55f, 0));
    AddComponentByName(body->GetGameObject(), "Recorder", nullptr);
    body->SupportedMessagesDidChange(body->GetGameObject().GetSupportedMessages());
    body->SetVelocity(Vector3f(0, -1, 0));
    Step(3);
    ASSERT_GE(Recorder::Journal().size(), 2u);
    EXPECT_EQ(Recorder::Journal()[0], "Ground:CollisionEnter:Ball");
    EXPECT_EQ(Recorder::Journal()[1], "Ball:CollisionEnter:Ground");
    const ContactRecord& record = Recorder::Collisions()[0];
    EXPECT_EQ(record.rigidbody0, nullptr) << "the static side is told through its collider";
    EXPECT_EQ(record.rigidbody1, body);
    ASSERT_FALSE(record.points.empty());
    EXPECT_EQ(record.points[0].thisCollider, ground);
}

TEST(Colliders, AttachToTheNearestActiveBodyAbove)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* grandparent = scene.NewBody("Grandparent", Vector3f(0, 10, 0), "BoxCollider");
    Quarn::GameObject* parent = scene.NewObject("Parent", {"Rigidbody"}, grandparent->QueryComponent<Transform>(), Vector3f(0, 10, 0));
    parent->SetActive(false);
    BoxCollider* box = scene.NewBox("Child", Vector3f(2, 11, 0), Vector3f(1, 1, 1), parent->QueryComponent<Transform>());
    EXPECT_EQ(box->GetShape(), nullptr) << "inactive: no shape";
    box->GetGameObject().QueryComponent<Transform>()->SetParent(grandparent->QueryComponent<Transform>());
    box->GetGameObject().SetActive(true);
    box->CreateShapeIfNeeded();
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), grandparent);
    const PhysicsKit::Pose local = box->GetShape()->GetLocalPose();
    EXPECT_NEAR(local.p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(local.p.y, 1.0f, 1e-5f);

    BoxCollider* alone = scene.NewBox("Static", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ASSERT_NE(alone->GetShape(), nullptr);
    EXPECT_EQ(alone->GetRigidbody(), nullptr);
    alone->SetEnabled(false);
    EXPECT_EQ(alone->GetShape(), nullptr);
    EXPECT_EQ(alone->GetBounds().m_Extent, Vector3f::zero);
}

TEST(Colliders, PrimitivesScaleIntoKitDimensions)
{
    ManagerScope physics;
    Scene scene;
    struct BoxCase
    {
        Vector3f size, scale, half;
    } boxes[] = {{{2, 4, 6}, {-1, 0.5f, 2}, {1, 1, 6}}, {{1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}}};
    for (const BoxCase& c : boxes)
    {
        BoxCollider* box = scene.NewBox("Box", Vector3f::zero, c.size);
        box->QueryComponent<Transform>()->SetLocalScale(c.scale);
        EXPECT_EQ(box->GetScaledHalfExtents(), c.half);
    }
    struct SphereCase
    {
        float radius;
        Vector3f scale;
        float kit;
    } spheres[] = {{0.5f, {1, 3, 2}, 1.5f}, {0.5f, {0, 0, 0}, 0.00001f}};
    for (const SphereCase& c : spheres)
    {
        Quarn::GameObject* go = scene.NewObject("Sphere", {"SphereCollider"});
        go->QueryComponent<Transform>()->SetLocalScale(c.scale);
        auto* sphere = go->QueryComponent<SphereCollider>();
        sphere->SetRadius(c.radius);
        EXPECT_FLOAT_EQ(sphere->GetScaledRadius(), c.kit);
    }
    struct CapsuleCase
    {
        float radius, height;
        int direction;
        Vector3f scale;
        float kitRadius, kitHeight;
    } capsules[] = {{0.5f, 1, 1, {1, 1, 1}, 0.5f, 0.00001f}, {0.5f, 3, 1, {1, 1, 1}, 0.5f, 2}, {0.5f, 4, 2, {1, 1, 2}, 1, 2}};
    for (const CapsuleCase& c : capsules)
    {
        Quarn::GameObject* go = scene.NewObject("Capsule", {"CapsuleCollider"});
        go->QueryComponent<Transform>()->SetLocalScale(c.scale);
        auto* capsule = go->QueryComponent<CapsuleCollider>();
        capsule->SetDirection(c.direction);
        capsule->SetRadius(c.radius);
        capsule->SetHeight(c.height);
        float r, h;
        capsule->GetScaledRadiusAndHeight(r, h);
        EXPECT_FLOAT_EQ(r, c.kitRadius);
        EXPECT_FLOAT_EQ(h, c.kitHeight);
    }
}

TEST(Bodies, ConstraintsKinematicMovesAndTriggerOnlyMass)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0, 10, 0));
    body->SetConstraints(1);
    EXPECT_EQ(body->GetConstraints(), 0) << "bit 0 freezes nothing";
    body->SetConstraints(4); // freeze position y
    Step(5);
    EXPECT_NEAR(PositionOf(*body).y, 10.0f, 1e-5f);

    Rigidbody* kinematic = scene.NewBody("Kinematic", Vector3f(5, 0, 0), "BoxCollider");
    kinematic->SetIsKinematic(true);
    kinematic->QueryComponent<Transform>()->SetPosition(Vector3f(5, 1, 0));
    EXPECT_TRUE(kinematic->GetKinematicTargetSet()) << "moved through its Transform";
    Step(1);
    EXPECT_NEAR(kinematic->GetPosition().y, 1.0f, 1e-5f);
    kinematic->SetPosition(Vector3f(5, 2, 0));
    EXPECT_FALSE(kinematic->GetKinematicTargetSet()) << "moved through SetPosition: written back";
    Step(1);
    EXPECT_NEAR(PositionOf(*kinematic).y, 2.0f, 1e-5f);

    Quarn::GameObject* triggerOnly = scene.NewObject("TriggerOnly", {"Rigidbody", "SphereCollider"}, nullptr, Vector3f(20, 0, 0));
    triggerOnly->QueryComponent<SphereCollider>()->SetIsTrigger(true);
    auto* tb = triggerOnly->QueryComponent<Rigidbody>();
    tb->SetMass(3.0f);
    EXPECT_FLOAT_EQ(tb->GetActor()->GetMass(), 3.0f);
    EXPECT_EQ(FromKit(tb->GetActor()->GetMassSpaceInertiaTensor()), Vector3f(1, 1, 1));
    EXPECT_EQ(FromKit(tb->GetActor()->GetCMassLocalPosition()), Vector3f::zero);
}

TEST(Bodies, VelocitySurvivesDeactivation)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Mover", Vector3f(0, 50, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(2, 0, 0));
    body->GetGameObject().SetActive(false);
    EXPECT_EQ(&body->GetActor()->GetScene(), GetInactivePhysicsScene());
    body->GetGameObject().SetActive(true);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_EQ(&body->GetActor()->GetScene(), GetPhysicsScene());
    EXPECT_NEAR(body->GetVelocity().x, 2.0f, 1e-5f);
    EXPECT_NE(body->GetGameObject().QueryComponent<SphereCollider>()->GetShape(), nullptr) << "the collider came back on the body";
    EXPECT_EQ(body->GetGameObject().QueryComponent<SphereCollider>()->GetRigidbody(), body);
}

TEST(Raycasts, RaysThroughTheModuleInterface)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* ground = scene.NewBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    Rigidbody* body = scene.NewBody("Crate", Vector3f(5, 1, 0), "BoxCollider");
    body->SetIsKinematic(true);
    BoxCollider* zone = scene.NewBox("Zone", Vector3f(-5, 1, 0), Vector3f(2, 2, 2));
    zone->SetIsTrigger(true);
    zone->GetGameObject().SetLayer(4);
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    RaycastHitResult hit;
    ASSERT_TRUE(raycast->Raycast(Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, ground->GetInstanceID());
    EXPECT_EQ(hit.rigidBodyOrColliderInstanceID, ground->GetInstanceID()) << "no body: the collider's own id";
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    ASSERT_TRUE(raycast->Raycast(Vector3f(5, 10, 0), Vector3f(0, -1, 0), std::numeric_limits<float>::infinity(), ~0u, hit));
    EXPECT_EQ(hit.rigidBodyOrColliderInstanceID, body->GetInstanceID());
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f) << "the cube's top";
    // Triggers are hit while the setting says so, and masked by their layer.
    ASSERT_TRUE(raycast->Raycast(Vector3f(-5, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, zone->GetInstanceID());
    ASSERT_TRUE(raycast->Raycast(Vector3f(-5, 10, 0), Vector3f(0, -1, 0), 100, ~(1u << 4), hit));
    EXPECT_EQ(hit.colliderInstanceID, ground->GetInstanceID());
    physics.manager().SetRaycastsHitTriggers(false);
    zone->CreateShape(nullptr);
    ASSERT_TRUE(raycast->Raycast(Vector3f(-5, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, ground->GetInstanceID());
}

TEST(Raycasts, SegmentBatchesSkipTriggersAndTestEveryCandidate)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* wall = scene.NewBox("Wall", Vector3f(0, 0, 5), Vector3f(10, 10, 1));
    BoxCollider* zone = scene.NewBox("Zone", Vector3f(0, 0, 2), Vector3f(10, 10, 1));
    zone->SetIsTrigger(true);
    // 300 small static boxes in a row beyond the wall, each crossed by one segment.
    for (int i = 0; i < 300; ++i)
        scene.NewBox("Pebble", Vector3f(float(i) * 0.5f, 0, 20), Vector3f(0.1f, 0.1f, 0.1f));
    dynamic_array<RaycastSegment> segments(kMemTempAlloc);
    segments.push_back(RaycastSegment{0, Vector3f(0, 0, 0), Vector3f(0, 0, 10)});
    segments.push_back(RaycastSegment{1, Vector3f(100, 100, 100), Vector3f(100, 100, 100.0000001f)});
    for (int i = 0; i < 300; ++i)
        segments.push_back(RaycastSegment{2 + i, Vector3f(float(i) * 0.5f, 0, 19), Vector3f(float(i) * 0.5f, 0, 21)});
    std::vector<RaycastSegmentHit> hits(segments.size());
    const int count = GetIRaycast()->BatchSegmentCast(segments, hits.data(), ~0u, false);
    ASSERT_EQ(count, 301) << "the wall, and every pebble though there are more than 256";
    EXPECT_EQ(hits[0].segment, 0);
    EXPECT_EQ(hits[0].colliderInstanceID, wall->GetInstanceID()) << "the trigger in front does not hide the wall";
    EXPECT_NEAR(hits[0].point.z, 4.5f, 1e-4f);
    EXPECT_EQ(hits[300].segment, 301);

    dynamic_array<RaycastSegment> far(kMemTempAlloc);
    far.push_back(RaycastSegment{0, Vector3f(1000, 0, 0), Vector3f(1000, 0, 1)});
    EXPECT_EQ(GetIRaycast()->BatchSegmentCast(far, hits.data(), ~0u, false), 0);
}

TEST(Raycasts, ParticlesCollideWithColliders)
{
    ManagerScope physics;
    Scene physicsScene;
    physicsScene.NewBox("Floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    particletest::Clock clock;
    particletest::Scene scene;
    ParticleSystem* system = scene.NewSystem("Rain");
    system->GetEmissionModule().enabled = false;
    particletest::Restart(*system);
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kWorld;
    collision.quality = 0;
    static QualitySettings* quality = [] {
        auto* q = new QualitySettings(kMemDefault, kCreateObjectFromNonMainThread);
        q->Reset();
        SetQualitySettingsPtr(q);
        return q;
    }();
    (void)quality;
    ParticleSystemParticles& p = system->GetParticles();
    p.array_resize(1);
    p.position[0] = Vector3f(0, 0.01f, 0);
    p.velocity[0] = Vector3f(0, -1, 0);
    p.animatedVelocity[0] = Vector3f::zero;
    p.rotation[0] = 0.0f;
    if (p.usesRotationalSpeed)
        p.rotationalSpeed[0] = 0.0f;
    if (p.usesAxisOfRotation)
        p.axisOfRotation[0] = Vector3f::yAxis;
    p.size[0] = 1.0f;
    p.color[0] = ColorRGBA32(255, 255, 255, 255);
    p.randomSeed[0] = 1;
    p.lifetime[0] = p.startLifetime[0] = 10.0f;
    for (int a = 0; a < p.numEmitAccumulators; ++a)
        p.emitAccumulator[a][0] = 0.0f;
    clock.Frame(0.02f);
    ASSERT_EQ(system->GetParticles().array_size(), 1u);
    EXPECT_GT(system->GetParticles().velocity[0].y, 0.0f) << "bounced off the floor collider";
    EXPECT_GT(system->GetParticles().position[0].y, 0.0f);
}

TEST(Raycasts, FlaresBehindAColliderAreOccluded)
{
    ManagerScope physics;
    Scene scene;
    Quarn::GameObject* eye = scene.NewObject("Eye", {"Camera"});
    auto* camera = eye->QueryComponent<Camera>();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    camera->ResetAspect();
    FlareManager flares;
    FlareManager::SetDeltaTimeSource([] { return 1.0f / 30.0f; });
    flares.RegisterCamera(*camera);
    const int open = flares.AllocateSlot();
    flares.SetSlot(open, PPtr<Flare>(), Vector3f(-2, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 0u);
    const int hidden = flares.AllocateSlot();
    flares.SetSlot(hidden, PPtr<Flare>(), Vector3f(2, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 0u);
    scene.NewBox("Blocker", Vector3f(1, 0, 5), Vector3f(1, 1, 1));
    flares.UpdateOcclusion(*camera);
    const std::vector<float>& seen = *flares.GetVisibility(*camera);
    EXPECT_GT(seen[size_t(open)], 0.0f);
    EXPECT_EQ(seen[size_t(hidden)], 0.0f) << "the box lies on the line of sight";
    FlareManager::SetDeltaTimeSource(nullptr);
}

TEST(Materials, BouncinessIsClampedForTheKitAndNamesItsIndex)
{
    ManagerScope physics;
    struct Case
    {
        float bounciness, kit;
    } cases[] = {{1.7f, 1.0f}, {-0.3f, 0.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        auto* m = static_cast<PhysicMaterial*>(Object::CreateByClassID(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m->Reset();
        m->SetBounciness(c.bounciness);
        m->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_GT(m->GetMaterialIndex(), 0);
        PhysicsKit::MaterialDesc desc;
        ASSERT_TRUE(GetPhysicsScene()->GetMaterial(uint32_t(m->GetMaterialIndex()), desc));
        EXPECT_FLOAT_EQ(desc.restitution, c.kit);
        EXPECT_FLOAT_EQ(m->GetBounciness(), c.bounciness) << "the field keeps its value";
        DestroySingleObject(m);
    }
}
