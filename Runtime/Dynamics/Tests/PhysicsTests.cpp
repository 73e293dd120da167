/*
 * The tests build small worlds of game objects, advance them by fixed steps of 0.02 s or by direct
 * calls, and compare the components with the kit's actors, shapes, joints and materials behind
 * them. Tests that need physics declare a `ManagerScope` before any `Scene`, so that C++'s reverse
 * destruction order removes the objects while the manager still exists. Many expectations are
 * closed-form numbers, so a changed default such as gravity, mass or step length shifts them.
 * Error messages are collected in one shared list, which an `ErrorLog` empties and fills while it
 * lives. Materials and meshes are created directly and not through a `Scene`, so the test bodies
 * destroy those themselves.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/Tests/PhysicsTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <list>
#include <string>

using namespace physicstest;

namespace
{
// Shared by the log handler and the tests, because the handler is a plain function pointer and
// can't carry a list of its own. Messages pile up until the next `ErrorLog` starts or a test
// clears the list between its cases.
std::vector<std::string> gErrors;
// Keeps messages of type error and drops other types, so a test can compare exact counts without
// being upset by warnings. The second argument isn't recorded.
void CollectErrors(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        gErrors.push_back(message);
}
// Collects errors for the length of a scope. Two of these must not overlap: the second would empty
// the list of the first, and whichever ends first unhooks the handler for both.
struct ErrorLog
{
    ErrorLog()
    {
        // Emptied before the handler is installed, so counts start at zero whatever an earlier
        // test left behind.
        gErrors.clear();
        SetLogEntryHandler(&CollectErrors, false);
    }
    // Unhooks the handler but leaves the collected messages in place until the next `ErrorLog` is
    // made.
    ~ErrorLog() { SetLogEntryHandler(nullptr, false); }
};

// Reads the Transform and not the physics body. Comparing this with the body's own `GetPosition`
// therefore shows whether a step wrote its result back. The object must have a Transform, since
// the pointer is used unchecked.
Vector3f PositionOf(Quarn::Component& c) { return c.QueryComponent<Transform>()->GetPosition(); }
} // namespace

// Fixes the integration order: each step changes the velocity first and then moves the body with
// the new velocity. After n steps the drop is g dt² n(n+1)/2, not the continuous g t²/2.
TEST(PhysicsManager, FallingBodyFollowsTheStepsClosedFormAndIsWrittenBack)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Ball", Vector3f(0, 100, 0));
    ASSERT_NE(body->GetActor(), nullptr);
    Step(50);
    const float dt = 0.02f;
    // With n = 50 the drop is 9.81 x 0.0004 x 1275 = 5.003, so y ends near 94.997. The continuous
    // formula would give 95.095, far outside the tolerance of 0.001, so the check does tell the
    // two apart.
    const float expected = 100.0f - 9.81f * dt * dt * 50 * 51 / 2;
    EXPECT_NEAR(PositionOf(*body).y, expected, 1e-3f);
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * dt * 50, 1e-3f);
    ASSERT_NE(GetIPhysics(), nullptr);
    // Fifty steps make exactly one second, hence a speed equal to g. The module interface has to
    // report the same value as the component.
    EXPECT_NEAR(GetIPhysics()->GetRigidbodyVelocity(*body).y, -9.81f, 1e-3f);
    // No step runs between this call and the check, so the new gravity must be readable without
    // waiting for the simulation.
    physics.manager().SetGravity(Vector3f(0, -2, 0));
    EXPECT_EQ(GetIPhysics()->GetGravity(), Vector3f(0, -2, 0)) << "a changed gravity shows at once";
}

// Writes the manager to bytes, patches single fields in place, and reads the bytes back into the
// same manager. Patching the bytes brings in values as a load would, past the setters, so the
// clamping has to happen on the read path.
TEST(PhysicsManager, SettingsRoundTripThroughTheKit)
{
    ManagerScope physics;
    struct Case
    {
        // The value patched into the bytes, followed by the one the manager must hold after
        // reading: 0 rises to 1, 500 falls to 100 and 12 passes unchanged.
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
            // The writer has to be completed before the bytes are used, because the fields are
            // located by counting back from the final size.
            transfer.GetCachedWriter().CompleteWriting();
        }
        // The solver iterations are the word after the gravity, the material reference and the
        // five kit-held floats (after the manager's own header, whatever its size).
        const size_t tail = 4 + 1 + 3 + 4 + 32 * 4;
        // The sizes are unsigned, so a buffer shorter than the 140 bytes of `tail` would make the
        // subtraction below wrap to a huge offset. The assertion stops the test before that.
        ASSERT_GT(bytes.size(), tail);
        // Counting from the end keeps the offset independent of the size of the header. A field
        // added after the solver iterations changes `tail` and breaks each patch made below.
        const size_t at = bytes.size() - tail;
        std::memcpy(bytes.data() + at, &c.iterations, 4);
        float sleep = 0.5f;
        // The five floats sit directly before `at`, at offsets -20 to -4. The sleep velocity is
        // the second of them, the angular limit the fourth (-8) and the skin width the fifth (-4).
        std::memcpy(bytes.data() + at - 16, &sleep, 4); // m_SleepVelocity
        const float maxAngular = 11.0f, skin = 0.03f;
        std::memcpy(bytes.data() + at - 8, &maxAngular, 4);
        std::memcpy(bytes.data() + at - 4, &skin, 4);
        {
            // A fresh reader starts at byte 0 and is told the exact size, so it goes through the
            // patched bytes from the start in the order they were written.
            MemoryCacheReader cacher(bytes);
            BinaryReadTransfer transfer;
            transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
            m.ReadTransfer(transfer);
            transfer.GetCachedReader().Finish();
        }
        EXPECT_EQ(m.GetSolverIterationCount(), c.stored);
        EXPECT_FLOAT_EQ(m.GetSleepVelocity(), 0.5f) << "kept by the kit";
        // The angular limit and the skin width reach both scenes, which apply them.
        for (PhysicsKit::Scene* scene : {GetPhysicsScene(), GetInactivePhysicsScene()})
        {
            EXPECT_FLOAT_EQ(scene->GetMaxAngularVelocity(), 11.0f);
            EXPECT_FLOAT_EQ(scene->GetSkinWidth(), 0.03f);
        }
        EXPECT_FLOAT_EQ(m.GetMaxAngularVelocity(), 11.0f);
        EXPECT_FLOAT_EQ(m.GetMinPenetrationForPenalty(), 0.03f);
    }
    // The loop leaves 11 and 0.03 in the scenes, so these two calls replace them before the test
    // ends.
    physics.manager().SetMaxAngularVelocity(7.0f);
    physics.manager().SetMinPenetrationForPenalty(0.01f);
}

// Covers the order in which bodies are written back to their Transforms. A parent's move carries
// its children along, so a child has to be written after its parent to end at its own body's pose.
TEST(PhysicsManager, ParentsAreWrittenBeforeChildrenAndDeepNestingIsOrderedLast)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* parent = scene.NewBody("Parent", Vector3f(0, 10, 0));
    Rigidbody* child = scene.NewBody("Child", Vector3f(5, 10, 0), "SphereCollider", parent->QueryComponent<Transform>());
    // Sideways motion of the parent alone makes a wrong order visible. The last step moves it by 3
    // x 0.02 = 0.06, and a child written first would be dragged off its body by that much, against
    // a tolerance of 0.0001.
    parent->SetVelocity(Vector3f(3, 0, 0));
    Step(10);
    // Written after its parent, the child's transform ends at its own body's pose.
    EXPECT_NEAR(Magnitude(PositionOf(*child) - child->GetPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(Magnitude(PositionOf(*parent) - parent->GetPosition()), 0.0f, 1e-4f);

    // Starts collecting here, so errors from the first half of the test don't count towards the
    // nesting check.
    ErrorLog log;
    Transform* t = nullptr;
    // Each pass hangs a new object below the last one, which puts the body added afterwards under
    // 70 ancestors, deep enough for the ordering to give up and log.
    for (int depth = 0; depth < 70; ++depth)
        t = scene.NewObject("Link", {}, t)->QueryComponent<Transform>();
    scene.NewBody("Deep", Vector3f(0, 0, 0), "SphereCollider", t);
    // Checked first because the loop below would pass without testing anything if the list were
    // empty. The number of messages is left open; their text is not.
    ASSERT_FALSE(gErrors.empty());
    for (const std::string& e : gErrors)
        EXPECT_EQ(e, "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    // Ordered last: a step writes it after every shallower body without trouble.
    Step(1);
}

// `SimulatePaused` has to find overlaps and deliver trigger messages while leaving the bodies
// where they are.
TEST(PhysicsManager, TriggersAreReportedWhileTimeStandsStill)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* zone = scene.NewBox("Zone", Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    zone->SetIsTrigger(true);
    zone->GetGameObject().QueryComponent<Transform>();
    AddComponentByName(zone->GetGameObject(), "Recorder", nullptr);
    Rigidbody* body = scene.NewBody("Visitor", Vector3f(0, 0.5f, 0));
    // Without gravity and with no velocity set, the body has no cause to move, so its position can
    // be compared tightly.
    body->SetUseGravity(false);
    physics.manager().SimulatePaused();
    // Asserted rather than expected, since the next line indexes the first entry.
    ASSERT_FALSE(Recorder::Journal().empty());
    EXPECT_EQ(Recorder::Journal()[0], "Zone:TriggerEnter:Visitor");
    EXPECT_NEAR(PositionOf(*body).y, 0.5f, 1e-6f) << "nothing moved";
}

// Pins the delivery order of one trigger contact. Scripts can depend on this order, so a change in
// how reports are dispatched shows up here.
TEST(PhysicsManager, TriggerMessagesGoToBothSidesAndTheBodyAbove)
{
    ManagerScope physics;
    Scene scene;
    scene.NewBox("Ground", Vector3f(0, -5, 0), Vector3f(10, 1, 10));
    Rigidbody* body = scene.NewBody("Body", Vector3f(0, 3, 0));
    AddComponentByName(body->GetGameObject(), "Recorder", nullptr);
    // The sensor is a child of the body and has no Rigidbody of its own, so its contacts also
    // concern the body above it. That is why the body's object gets a message as well.
    BoxCollider* sensor = scene.NewBox("Sensor", Vector3f(0, 3, 0), Vector3f(1, 1, 1), body->QueryComponent<Transform>());
    AddComponentByName(sensor->GetGameObject(), "Recorder", nullptr);
    sensor->SetIsTrigger(true);
    BoxCollider* wall = scene.NewBox("Wall", Vector3f(0, 3, 0), Vector3f(0.2f, 0.2f, 0.2f));
    AddComponentByName(wall->GetGameObject(), "Recorder", nullptr);
    Step(1);
    // The trigger (child of the body) first, the static side next, the body's object last.
    const std::vector<std::string> expected = {"Sensor:TriggerEnter:Wall", "Wall:TriggerEnter:Sensor", "Body:TriggerEnter:Wall"};
    // Just the first three entries are compared. The body's own sphere overlaps the wall too, and
    // any collision messages from that pair may follow behind the trigger messages.
    ASSERT_GE(Recorder::Journal().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(Recorder::Journal().begin(), Recorder::Journal().begin() + 3), expected);
}

// A contact between a static collider and a body is delivered once from each side, with the two
// roles exchanged in the record.
TEST(PhysicsManager, CollisionsAreSeenFromEachSide)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* ground = scene.NewBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    AddComponentByName(ground->GetGameObject(), "Recorder", nullptr);
    // The ball's lowest point is 0.05 above the ground. Starting at 1 m/s downwards, it falls
    // about 0.024 in the first step and 0.028 in the second, 0.052 together, so the three steps
    // below reach contact.
    Rigidbody* body = scene.NewBody("Ball", Vector3f(0, 0.55f, 0));
    AddComponentByName(body->GetGameObject(), "Recorder", nullptr);
    // The recorder was added after the body was made. Passing the object's message mask on by hand
    // tells the body that contact reports are wanted before the first step runs.
    body->SupportedMessagesDidChange(body->GetGameObject().GetSupportedMessages());
    body->SetVelocity(Vector3f(0, -1, 0));
    Step(3);
    ASSERT_GE(Recorder::Journal().size(), 2u);
    EXPECT_EQ(Recorder::Journal()[0], "Ground:CollisionEnter:Ball");
    EXPECT_EQ(Recorder::Journal()[1], "Ball:CollisionEnter:Ground");
    // The first record belongs to the ground's message. In it, side 0 is the receiver and side 1
    // the other party, which is why `rigidbody0` is null and `thisCollider` in the contact points
    // is the ground's box.
    const ContactRecord& record = Recorder::Collisions()[0];
    EXPECT_EQ(record.rigidbody0, nullptr) << "the static side is told through its collider";
    EXPECT_EQ(record.rigidbody1, body);
    // Guards the access to the first contact point on the next line.
    ASSERT_FALSE(record.points.empty());
    EXPECT_EQ(record.points[0].thisCollider, ground);
}

// A collider belongs to the body above it in the hierarchy, has a shape only while it is active
// and enabled, and is static when no body is found.
TEST(Colliders, AttachToTheNearestActiveBodyAbove)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* grandparent = scene.NewBody("Grandparent", Vector3f(0, 10, 0), "BoxCollider");
    Quarn::GameObject* parent = scene.NewObject("Parent", {"Rigidbody"}, grandparent->QueryComponent<Transform>(), Vector3f(0, 10, 0));
    // Deactivating the parent makes what is below it inactive too, so the box added next starts
    // without a shape although nothing was switched off on the box itself.
    parent->SetActive(false);
    BoxCollider* box = scene.NewBox("Child", Vector3f(2, 11, 0), Vector3f(1, 1, 1), parent->QueryComponent<Transform>());
    EXPECT_EQ(box->GetShape(), nullptr) << "inactive: no shape";
    // Moves the box out from under the inactive parent while its world position stays at (2, 11,
    // 0). The local pose checked further down depends on that.
    box->GetGameObject().QueryComponent<Transform>()->SetParent(grandparent->QueryComponent<Transform>());
    box->GetGameObject().SetActive(true);
    // Asks for the shape explicitly, so the checks don't depend on whether reparenting or
    // activation has already made it.
    box->CreateShapeIfNeeded();
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), grandparent);
    // The pose is relative to the body that owns the shape: (2, 11, 0) minus the grandparent's (0,
    // 10, 0) gives (2, 1, 0).
    const PhysicsKit::Pose local = box->GetShape()->GetLocalPose();
    EXPECT_NEAR(local.p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(local.p.y, 1.0f, 1e-5f);

    BoxCollider* alone = scene.NewBox("Static", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ASSERT_NE(alone->GetShape(), nullptr);
    EXPECT_EQ(alone->GetRigidbody(), nullptr);
    // Disabling the component removes the shape while the object stays active. Bounds can still be
    // asked for afterwards and come back with zero extent.
    alone->SetEnabled(false);
    EXPECT_EQ(alone->GetShape(), nullptr);
    EXPECT_EQ(alone->GetBounds().m_Extent, Vector3f::zero);
}

// Checks how the Transform's scale turns a collider's fields into the kit's sizes. Negative scales
// count by magnitude, and a size that would be zero becomes 0.00001.
TEST(Colliders, PrimitivesScaleIntoKitDimensions)
{
    ManagerScope physics;
    Scene scene;
    struct BoxCase
    {
        // `half` is size x |scale| / 2 on each axis. For the first case that is 2 x 1 / 2 = 1, 4 x
        // 0.5 / 2 = 1 and 6 x 2 / 2 = 6.
        Vector3f size, scale, half;
    } boxes[] = {{{2, 4, 6}, {-1, 0.5f, 2}, {1, 1, 6}}, {{1, 1, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}}};
    for (const BoxCase& c : boxes)
    {
        BoxCollider* box = scene.NewBox("Box", Vector3f::zero, c.size);
        box->QueryComponent<Transform>()->SetLocalScale(c.scale);
        // Compared without a tolerance, which works because the chosen sizes and scales are exact
        // in binary floating point.
        EXPECT_EQ(box->GetScaledHalfExtents(), c.half);
    }
    struct SphereCase
    {
        float radius;
        Vector3f scale;
        // A sphere can't be stretched, so the largest scale wins: 0.5 x 3 = 1.5 for the scale (1,
        // 3, 2). A zero scale ends at the minimum of 0.00001.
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
        // `kitHeight` is the height left once the two rounded ends are taken off. Height 3 with
        // radius 0.5 gives 2, and height 1 gives 0, which is raised to 0.00001. In the third case
        // the z scale of 2 widens the radius to 1 and leaves the height at 4, although the
        // direction is 2, so 4 - 2 = 2 remains.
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
        // Left unset on purpose of the call below, which fills both as output arguments.
        float r, h;
        capsule->GetScaledRadiusAndHeight(r, h);
        EXPECT_FLOAT_EQ(r, c.kitRadius);
        EXPECT_FLOAT_EQ(h, c.kitHeight);
    }
}

// Three separate behaviours of a body: which constraint bits are kept, how a kinematic body is
// moved, and what mass data a body gets when its only collider is a trigger.
TEST(Bodies, ConstraintsKinematicMovesAndTriggerOnlyMass)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0, 10, 0));
    // The bit is dropped when it is set, so reading the constraints back gives 0 and not 1.
    body->SetConstraints(1);
    EXPECT_EQ(body->GetConstraints(), 0) << "bit 0 freezes nothing";
    body->SetConstraints(4); // freeze position y
    Step(5);
    // Unconstrained, five steps would drop the body by 9.81 x 0.0004 x 15 = 0.059, so the
    // tolerance of 0.00001 really proves the freeze.
    EXPECT_NEAR(PositionOf(*body).y, 10.0f, 1e-5f);

    Rigidbody* kinematic = scene.NewBody("Kinematic", Vector3f(5, 0, 0), "BoxCollider");
    kinematic->SetIsKinematic(true);
    // Moving a kinematic body by its Transform records a target, and the next step takes the body
    // there. The data flows from Transform to body.
    kinematic->QueryComponent<Transform>()->SetPosition(Vector3f(5, 1, 0));
    EXPECT_TRUE(kinematic->GetKinematicTargetSet()) << "moved through its Transform";
    Step(1);
    EXPECT_NEAR(kinematic->GetPosition().y, 1.0f, 1e-5f);
    // Here the flow is reversed. The body is placed directly without a target, and the next step
    // carries its pose back to the Transform.
    kinematic->SetPosition(Vector3f(5, 2, 0));
    EXPECT_FALSE(kinematic->GetKinematicTargetSet()) << "moved through SetPosition: written back";
    Step(1);
    EXPECT_NEAR(PositionOf(*kinematic).y, 2.0f, 1e-5f);

    // A trigger is not solid, so there is no volume to derive mass data from. The set mass is
    // still used, with a unit inertia tensor and the centre of mass at the origin of the body.
    Quarn::GameObject* triggerOnly = scene.NewObject("TriggerOnly", {"Rigidbody", "SphereCollider"}, nullptr, Vector3f(20, 0, 0));
    triggerOnly->QueryComponent<SphereCollider>()->SetIsTrigger(true);
    auto* tb = triggerOnly->QueryComponent<Rigidbody>();
    tb->SetMass(3.0f);
    EXPECT_FLOAT_EQ(tb->GetActor()->GetMass(), 3.0f);
    EXPECT_EQ(FromKit(tb->GetActor()->GetMassSpaceInertiaTensor()), Vector3f(1, 1, 1));
    EXPECT_EQ(FromKit(tb->GetActor()->GetCMassLocalPosition()), Vector3f::zero);
}

// Deactivating an object keeps its kit actor and moves it to a second scene for inactive bodies.
// That is how the velocity can outlast the switch.
TEST(Bodies, VelocitySurvivesDeactivation)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Mover", Vector3f(0, 50, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(2, 0, 0));
    body->GetGameObject().SetActive(false);
    // `GetScene` returns a reference, so its address is compared with the scene pointer.
    EXPECT_EQ(&body->GetActor()->GetScene(), GetInactivePhysicsScene());
    body->GetGameObject().SetActive(true);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_EQ(&body->GetActor()->GetScene(), GetPhysicsScene());
    EXPECT_NEAR(body->GetVelocity().x, 2.0f, 1e-5f);
    // The shape has to be present again after reactivation and attached to the same body, or the
    // mover would come back without a collider.
    EXPECT_NE(body->GetGameObject().QueryComponent<SphereCollider>()->GetShape(), nullptr) << "the collider came back on the body";
    EXPECT_EQ(body->GetGameObject().QueryComponent<SphereCollider>()->GetRigidbody(), body);
}

// Rays go through the interface that other modules use, and hits are identified by instance id
// rather than by pointer.
TEST(Raycasts, RaysThroughTheModuleInterface)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* ground = scene.NewBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    Rigidbody* body = scene.NewBody("Crate", Vector3f(5, 1, 0), "BoxCollider");
    body->SetIsKinematic(true);
    BoxCollider* zone = scene.NewBox("Zone", Vector3f(-5, 1, 0), Vector3f(2, 2, 2));
    zone->SetIsTrigger(true);
    // Layer 4 corresponds to bit 4 of a ray's mask. The fourth ray clears that bit and passes
    // through the zone.
    zone->GetGameObject().SetLayer(4);
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    RaycastHitResult hit;
    ASSERT_TRUE(raycast->Raycast(Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, ground->GetInstanceID());
    EXPECT_EQ(hit.rigidBodyOrColliderInstanceID, ground->GetInstanceID()) << "no body: the collider's own id";
    // The ground's box is 1 high and centred at -0.5, so its top is at y = 0, exactly 10 below the
    // start of the ray.
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    // An infinite length has to be accepted as it is. The unit cube centred at y = 1 is then hit
    // at 1 + 0.5 = 1.5.
    ASSERT_TRUE(raycast->Raycast(Vector3f(5, 10, 0), Vector3f(0, -1, 0), std::numeric_limits<float>::infinity(), ~0u, hit));
    EXPECT_EQ(hit.rigidBodyOrColliderInstanceID, body->GetInstanceID());
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f) << "the cube's top";
    // Triggers are hit while the setting says so, and masked by their layer.
    ASSERT_TRUE(raycast->Raycast(Vector3f(-5, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, zone->GetInstanceID());
    // Same ray as before, with bit 4 cleared: the zone is ignored and the ground below it becomes
    // the nearest hit.
    ASSERT_TRUE(raycast->Raycast(Vector3f(-5, 10, 0), Vector3f(0, -1, 0), 100, ~(1u << 4), hit));
    EXPECT_EQ(hit.colliderInstanceID, ground->GetInstanceID());
    physics.manager().SetRaycastsHitTriggers(false);
    // Builds the zone's shape anew after the setting has changed, so the next ray meets a shape
    // made under the new value. The mask includes its layer again, which leaves the setting as the
    // reason for the miss.
    zone->CreateShape(nullptr);
    ASSERT_TRUE(raycast->Raycast(Vector3f(-5, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, ground->GetInstanceID());
}

// Many segments are cast in one call. The result is compact: a segment that hits nothing leaves no
// entry, so each hit carries the index of its segment.
TEST(Raycasts, SegmentBatchesSkipTriggersAndTestEveryCandidate)
{
    ManagerScope physics;
    Scene scene;
    BoxCollider* wall = scene.NewBox("Wall", Vector3f(0, 0, 5), Vector3f(10, 10, 1));
    // Spans z = 1.5 to 2.5, in front of the wall. A cast that took the nearest shape first and
    // discarded triggers afterwards would lose the wall behind it.
    BoxCollider* zone = scene.NewBox("Zone", Vector3f(0, 0, 2), Vector3f(10, 10, 1));
    zone->SetIsTrigger(true);
    // 300 small static boxes in a row beyond the wall, each crossed by one segment.
    for (int i = 0; i < 300; ++i)
        scene.NewBox("Pebble", Vector3f(float(i) * 0.5f, 0, 20), Vector3f(0.1f, 0.1f, 0.1f));
    dynamic_array<RaycastSegment> segments(kMemTempAlloc);
    segments.push_back(RaycastSegment{0, Vector3f(0, 0, 0), Vector3f(0, 0, 10)});
    // Near 100 neighbouring floats are about 0.0000076 apart, so 100.0000001f is stored as 100 and
    // the segment has no length. It must produce no hit and must not disturb the segments after
    // it.
    segments.push_back(RaycastSegment{1, Vector3f(100, 100, 100), Vector3f(100, 100, 100.0000001f)});
    for (int i = 0; i < 300; ++i)
        segments.push_back(RaycastSegment{2 + i, Vector3f(float(i) * 0.5f, 0, 19), Vector3f(float(i) * 0.5f, 0, 21)});
    // One slot per segment, the most this batch can fill.
    std::vector<RaycastSegmentHit> hits(segments.size());
    const int count = GetIRaycast()->BatchSegmentCast(segments, hits.data(), ~0u, false);
    // Of 302 segments the one without length finds nothing, which leaves the wall and 300 pebbles.
    ASSERT_EQ(count, 301) << "the wall, and every pebble though there are more than 256";
    EXPECT_EQ(hits[0].segment, 0);
    EXPECT_EQ(hits[0].colliderInstanceID, wall->GetInstanceID()) << "the trigger in front does not hide the wall";
    EXPECT_NEAR(hits[0].point.z, 4.5f, 1e-4f);
    // The gap left by segment 1 shifts later entries down by one: `hits[300]` is the last pebble,
    // whose segment index is 2 + 299 = 301.
    EXPECT_EQ(hits[300].segment, 301);

    // A batch far from any collider, so that the call is also seen to return 0 when there are no
    // candidates at all.
    dynamic_array<RaycastSegment> far(kMemTempAlloc);
    far.push_back(RaycastSegment{0, Vector3f(1000, 0, 0), Vector3f(1000, 0, 1)});
    EXPECT_EQ(GetIRaycast()->BatchSegmentCast(far, hits.data(), ~0u, false), 0);
}

// One particle is placed just above a floor and advanced by a single frame, to show that particle
// collision finds the 3D colliders.
TEST(Raycasts, ParticlesCollideWithColliders)
{
    ManagerScope physics;
    Scene physicsScene;
    physicsScene.NewBox("Floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    particletest::Clock clock;
    particletest::Scene scene;
    ParticleSystem* system = scene.NewSystem("Rain");
    // With emission off, the one particle written by hand below is the only one in the system.
    system->GetEmissionModule().enabled = false;
    particletest::Restart(*system);
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kWorld;
    collision.quality = 0;
    // A function-local static is initialised once per process, so repeating the test doesn't
    // install a second settings object. It is not deleted here, because it stays installed as the
    // global settings after the test.
    static QualitySettings* quality = [] {
        auto* q = new QualitySettings(kMemDefault, kCreateObjectFromNonMainThread);
        q->Reset();
        SetQualitySettingsPtr(q);
        return q;
    }();
    (void)quality;
    ParticleSystemParticles& p = system->GetParticles();
    // Adds a particle without going through emission, so each field has to be filled by hand. The
    // rotation speed and rotation axis arrays are written only if the system uses them.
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
    // Ten seconds is far longer than the one frame simulated, so the particle can't vanish through
    // age and fail the count below.
    p.lifetime[0] = p.startLifetime[0] = 10.0f;
    // The number of emission accumulators depends on the system, and the new particle needs a
    // start value in each of them.
    for (int a = 0; a < p.numEmitAccumulators; ++a)
        p.emitAccumulator[a][0] = 0.0f;
    // Unhindered, the particle would go from 0.01 to 0.01 - 1 x 0.02 = -0.01, crossing the floor's
    // top at y = 0 within this frame.
    clock.Frame(0.02f);
    ASSERT_EQ(system->GetParticles().array_size(), 1u);
    EXPECT_GT(system->GetParticles().velocity[0].y, 0.0f) << "bounced off the floor collider";
    EXPECT_GT(system->GetParticles().position[0].y, 0.0f);
}

// Two flares are placed as mirror images about the view axis, with a box in front of just one, so
// the difference in visibility can come only from the box.
TEST(Raycasts, FlaresBehindAColliderAreOccluded)
{
    ManagerScope physics;
    Scene scene;
    Quarn::GameObject* eye = scene.NewObject("Eye", {"Camera"});
    auto* camera = eye->QueryComponent<Camera>();
    // The window is set before the aspect is reset, so the camera is brought in line with a square
    // view and both flares lie equally far from its centre.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    camera->ResetAspect();
    FlareManager flares;
    // The time source is static and would outlive this test. It is replaced by a fixed 1/30 s here
    // and set back to null at the end.
    FlareManager::SetDeltaTimeSource([] { return 1.0f / 30.0f; });
    flares.RegisterCamera(*camera);
    // The slot number is also the index into the visibility list read below.
    const int open = flares.AllocateSlot();
    flares.SetSlot(open, PPtr<Flare>(), Vector3f(-2, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 0u);
    const int hidden = flares.AllocateSlot();
    flares.SetSlot(hidden, PPtr<Flare>(), Vector3f(2, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 0u);
    // The line from the origin to (2, 0, 10) passes through (1, 0, 5), the centre of this box. The
    // line to the other flare passes through (-1, 0, 5) and misses it by 1.5.
    scene.NewBox("Blocker", Vector3f(1, 0, 5), Vector3f(1, 1, 1));
    flares.UpdateOcclusion(*camera);
    const std::vector<float>& seen = *flares.GetVisibility(*camera);
    EXPECT_GT(seen[size_t(open)], 0.0f);
    EXPECT_EQ(seen[size_t(hidden)], 0.0f) << "the box lies on the line of sight";
    FlareManager::SetDeltaTimeSource(nullptr);
}

// The field keeps whatever was set, and only the value handed to the kit is limited to 0..1.
// Clamping the field itself would change what is shown and saved.
TEST(Materials, BouncinessIsClampedForTheKitAndNamesItsIndex)
{
    ManagerScope physics;
    struct Case
    {
        float bounciness, kit;
    } cases[] = {{1.7f, 1.0f}, {-0.3f, 0.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        // Materials are made in a fixed order: create, reset to defaults, set fields, awake. The
        // awake passes the fields to the kit, so a value set after it isn't seen there until
        // another awake.
        auto* m = static_cast<PhysicMaterial*>(Object::CreateByClassID(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m->Reset();
        m->SetBounciness(c.bounciness);
        m->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Index 0 is the scene's own default material, so a material with its own kit entry has to
        // be above it. The check also makes the conversion to unsigned below valid.
        ASSERT_GT(m->GetMaterialIndex(), 0);
        PhysicsKit::MaterialDesc desc;
        ASSERT_TRUE(GetPhysicsScene()->GetMaterial(uint32_t(m->GetMaterialIndex()), desc));
        EXPECT_FLOAT_EQ(desc.restitution, c.kit);
        EXPECT_FLOAT_EQ(m->GetBounciness(), c.bounciness) << "the field keeps its value";
        DestroySingleObject(m);
    }
}

// Covers how a friction direction becomes the kit's flag and unit vector, and how the default
// material stays in step with changes to its source.
TEST(Materials, AShortFrictionDirectionTurnsAnisotropyOffAndTheDefaultMaterialFollowsAReawake)
{
    ManagerScope physics;
    struct Case
    {
        Vector3f direction;
        bool anisotropic;
        // A usable direction is normalised, so (0, 0, 2) becomes (0, 0, 1). The vector (0.05,
        // 0.05, 0) is about 0.07 long and counts as no direction, which gives a zero vector.
        Vector3f kit;
    } cases[] = {{Vector3f(0.05f, 0.05f, 0), false, Vector3f::zero}, {Vector3f(0, 0, 2), true, Vector3f(0, 0, 1)}};
    for (const Case& c : cases)
    {
        auto* m = static_cast<PhysicMaterial*>(Object::CreateByClassID(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m->Reset();
        m->SetFrictionDirection2(c.direction);
        m->AwakeAfterLoad(kDefaultAwakeFromLoad);
        PhysicsKit::MaterialDesc desc;
        ASSERT_TRUE(GetPhysicsScene()->GetMaterial(uint32_t(m->GetMaterialIndex()), desc));
        // Bit 0 of the kit's flags is the one that switches anisotropic friction on.
        EXPECT_EQ((desc.flags & 1u) != 0, c.anisotropic);
        EXPECT_EQ(FromKit(desc.direction), c.kit);
        DestroySingleObject(m);
    }

    auto* m = static_cast<PhysicMaterial*>(Object::CreateByClassID(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m->Reset();
    m->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Remembered to show that a second awake updates the existing kit material. Shapes refer to
    // materials by index, so a new index would leave them on the old one.
    const int index = m->GetMaterialIndex();
    physics.manager().SetDefaultMaterial(m);
    m->SetDynamicFriction(0.9f);
    // The changed friction reaches the kit with this awake. As the material is also the manager's
    // default, material 0 has to be updated along with its own entry.
    m->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(m->GetMaterialIndex(), index) << "a further awake reloads the same kit material";
    PhysicsKit::MaterialDesc scene0;
    ASSERT_TRUE(GetPhysicsScene()->GetMaterial(0, scene0));
    EXPECT_FLOAT_EQ(scene0.dynamicFriction, 0.9f) << "the scene's material 0 changes at once";
    // Clears the default before the material is destroyed, so the manager isn't left with a
    // deleted object.
    physics.manager().SetDefaultMaterial(nullptr);
    DestroySingleObject(m);

    std::list<const char*> renames;
    // Asks which older names are accepted for the field when data is loaded. Without this entry,
    // data saved under the old key would lose its value.
    GetFieldRenames("PhysicMaterial", "bounciness", renames);
    ASSERT_EQ(renames.size(), 1u) << "files with the old key load into bounciness";
    EXPECT_STREQ(renames.front(), "bouncyness");
}

// Covers the component on a normal body, on no body at all, and on a kinematic body.
TEST(ConstantForces, PushTheBodyEveryFixedStep)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Hover", Vector3f(0, 10, 0));
    body->SetMass(2.0f);
    auto* force = static_cast<ConstantForce*>(AddComponentByName(body->GetGameObject(), "ConstantForce", nullptr));
    ASSERT_NE(force, nullptr);
    force->SetForce(Vector3f(0, 2 * 9.81f, 0)); // cancels gravity
    // This force acts along the body's own axes. 2 N on 2 kg gives 1 m/s², so ten steps of 0.02 s
    // add up to 0.2 m/s.
    force->SetRelativeForce(Vector3f(2, 0, 0));
    for (int i = 0; i < 10; ++i)
    {
        // Has to run before the step: the component adds its force in the fixed update, and the
        // step that follows uses it. A force acts for one step, so it is added again in each pass.
        GetFixedBehaviourManager().Update();
        Step(1);
    }
    EXPECT_NEAR(PositionOf(*body).y, 10.0f, 1e-4f);
    EXPECT_NEAR(body->GetVelocity().x, 10 * 0.02f * 1.0f, 1e-4f) << "2 N on 2 kg for ten steps";

    ErrorLog log;
    // Created directly, without a game object, so there is no Rigidbody to be found. `FixedUpdate`
    // is called by hand for the same reason.
    auto* loose = static_cast<ConstantForce*>(Object::CreateByClassID(ConstantForce::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loose->FixedUpdate();
    loose->FixedUpdate();
    // The message is repeated on each call and not limited to the first one.
    ASSERT_EQ(gErrors.size(), 2u) << "once per fixed step";
    EXPECT_EQ(gErrors[0], "ConstantForce requires a Rigidbody component, but non is present.");
    DestroySingleObject(loose);

    body->SetIsKinematic(true);
    // Read after the switch to kinematic, so any change the switch itself makes to the velocity
    // isn't blamed on the force.
    const Vector3f before = body->GetVelocity();
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(body->GetVelocity(), before) << "a kinematic body receives nothing";
    // The kinematic body is skipped silently: the two messages are still those of the loose
    // component.
    EXPECT_EQ(gErrors.size(), 2u);
}

// The kit scene may be replaced only when it holds no actors, because existing actors would be
// lost with it. Settings and materials have to carry over to the new scene.
TEST(PhysicsManager, RecreateEmptySceneOnlyWhenNothingIsLeft)
{
    ManagerScope physics;
    // Created before the scene is replaced and kept until after it, since the test is about a
    // material that outlives the change.
    auto* material = static_cast<PhysicMaterial*>(Object::CreateByClassID(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->SetBounciness(0.5f);
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    {
        // The inner block ends the life of this scene's box, so no actor is left when the second
        // attempt is made.
        Scene scene;
        scene.NewBox("Left", Vector3f::zero, Vector3f::one);
        PhysicsKit::Scene* before = GetPhysicsScene();
        physics.manager().RecreateEmptyScene();
        EXPECT_EQ(GetPhysicsScene(), before) << "an actor is left: nothing is re-created";
    }
    physics.manager().SetGravity(Vector3f(0, -3, 0));
    // The new scene isn't told apart by its address, which an allocator may reuse. The checks look
    // at its contents instead.
    physics.manager().RecreateEmptyScene();
    EXPECT_EQ(GetPhysicsScene()->GetActorCount(), 0);
    EXPECT_EQ(FromKit(GetPhysicsScene()->GetGravity()), Vector3f(0, -3, 0)) << "the manager's settings are applied again";
    // The index is read again from the material after the change, and the lookup then goes to the
    // new scene.
    ASSERT_GT(material->GetMaterialIndex(), 0);
    PhysicsKit::MaterialDesc desc;
    ASSERT_TRUE(GetPhysicsScene()->GetMaterial(uint32_t(material->GetMaterialIndex()), desc));
    EXPECT_FLOAT_EQ(desc.restitution, 0.5f) << "the material works in the new scene";
    DestroySingleObject(material);
}

// Rendering runs between fixed steps, so the Transform may show a pose that differs from the
// body's. Mode 1 blends the last two step poses, and mode 2 carries the last pose forward with the
// body's velocity.
TEST(PhysicsManager, InterpolationLiesBetweenTheLastTwoStepsAndExtrapolationRunsAhead)
{
    ManagerScope physics;
    Scene scene;
    Rigidbody* body = scene.NewBody("Smooth", Vector3f(0, 10, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(1, 0, 0));
    body->SetInterpolation(1);
    ASSERT_NE(body->GetInterpolationEntry(), nullptr);
    // Before the first step there is just one pose, so nothing can be blended yet and the entry is
    // marked to be skipped.
    EXPECT_EQ(body->GetInterpolationEntry()->skip, 1) << "not interpolated before its first step";
    Step(1); // x: 0 -> 0.02
    struct Case
    {
        // Time since the last step. The blend factor is this divided by the step of 0.02 and
        // limited to 0..1: 0.01 gives one half and x = 0.01, while -0.01 stays at the older pose
        // and 0.05 at the newer one.
        float dtSince;
        float x;
    } cases[] = {{0.0f, 0.0f}, {-0.01f, 0.0f}, {0.01f, 0.01f}, {0.05f, 0.02f}};
    for (const Case& c : cases)
    {
        physics.manager().InterpolateAt(c.dtSince, 0.02f);
        EXPECT_NEAR(PositionOf(*body).x, c.x, 1e-5f) << c.dtSince;
        // Interpolation must not feed back into the simulation: the shown position changes and the
        // body's own doesn't.
        EXPECT_NEAR(body->GetPosition().x, 0.02f, 1e-5f) << "the body itself stays where the step left it";
    }
    body->SetInterpolation(2);
    // At 1 m/s the pose runs on to 0.02 + 0.05 = 0.07. The same time was cut off at 0.02 in mode
    // 1.
    physics.manager().InterpolateAt(0.05f, 0.02f);
    EXPECT_NEAR(PositionOf(*body).x, 0.02f + 0.05f, 1e-5f) << "velocity x time since the step, unclamped";
    EXPECT_TRUE(CompareApproximately(body->QueryComponent<Transform>()->GetRotation(), Quaternionf::identity()))
        << "no angular velocity keeps the rotation";
}

// Follows a kit mesh through its life: welding of equal corners, sharing between unscaled
// colliders, a private copy for a scaled one, and release with the source mesh.
TEST(MeshColliders, CookingWeldsChecksAndShares)
{
    ManagerScope physics;
    Mesh* cube = NewCubeMesh();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    ASSERT_TRUE(ExtractCollisionData(*cube, positions, indices));
    EXPECT_EQ(positions.size(), 8u) << "24 corners weld to 8";
    // 12 triangles of 3 indices each. Welding removes vertices but no triangles.
    EXPECT_EQ(indices.size(), 36u);

    Scene scene;
    // The live count is global to the kit, so the test compares differences from this value and
    // not absolute numbers.
    const int before = PhysicsKit::GetLiveMeshCount();
    Quarn::GameObject* a = scene.NewObject("A", {"MeshCollider"});
    Quarn::GameObject* b = scene.NewObject("B", {"MeshCollider"}, nullptr, Vector3f(5, 0, 0));
    auto* ca = a->QueryComponent<MeshCollider>();
    auto* cb = b->QueryComponent<MeshCollider>();
    ca->SetSharedMesh(cube);
    cb->SetSharedMesh(cube);
    ASSERT_NE(ca->GetShape(), nullptr);
    ASSERT_NE(cb->GetShape(), nullptr);
    EXPECT_TRUE(ca->UsesSharedMesh());
    EXPECT_EQ(ca->GetKitMesh(), cb->GetKitMesh()) << "unscaled colliders share the mesh's kit mesh";
    // Two colliders add just one kit mesh, which shows that the second did not cook its own.
    EXPECT_EQ(PhysicsKit::GetLiveMeshCount(), before + 1);
    // Scale 2 cooks a private mesh; back to 1 returns to the shared one.
    b->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FALSE(cb->UsesSharedMesh());
    EXPECT_NE(cb->GetKitMesh(), ca->GetKitMesh());
    // The private mesh comes on top of the shared one, which `ca` still uses.
    EXPECT_EQ(PhysicsKit::GetLiveMeshCount(), before + 2);
    RaycastHitResult hit;
    ASSERT_TRUE(GetIRaycast()->Raycast(Vector3f(5, 10, 0), Vector3f(0, -1, 0), 100, ~0u, hit));
    // The cube's half height of 0.5 is doubled. Hitting it at 1 shows that the scale is part of
    // the cooked geometry.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f) << "the doubled cube's top";
    b->QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(cb->UsesSharedMesh());
    EXPECT_EQ(PhysicsKit::GetLiveMeshCount(), before + 1) << "the private mesh went with its shape";

    // Deleting the mesh leaves the colliders without shapes.
    DestroySingleObject(cube);
    // Shapes refer to the kit mesh, so they have to go before it is freed. The components stay and
    // simply have no shape.
    EXPECT_EQ(ca->GetShape(), nullptr);
    EXPECT_EQ(cb->GetShape(), nullptr);
    EXPECT_EQ(PhysicsKit::GetLiveMeshCount(), before);
}

// The smooth-sphere flag reaches the shape as the kit's mesh flag; a load that brings the other
// value builds the shape again, one that brings the same keeps it.
TEST(MeshColliders, TheSmoothSphereFlagReachesTheShapeAndALoadThatChangesItRebuilds)
{
    ManagerScope physics;
    Mesh* cube = NewCubeMesh();
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("Smooth", {"MeshCollider"});
    auto* collider = go->QueryComponent<MeshCollider>();
    // Set before the mesh is assigned, so the first shape is already built with the flag.
    collider->SetSmoothSphereCollisions(true);
    collider->SetSharedMesh(cube);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->GetMeshFlags(), PhysicsKit::kMeshSmoothSphereCollisions);
    // The rows depend on their order, as each is compared with the value the row before left
    // behind. Starting from true, the sequence true, false, false, true gives keep, rebuild, keep,
    // rebuild.
    const struct
    {
        bool smooth, rebuilt;
    } loads[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    for (const auto& load : loads)
    {
        collider->SetSmoothSphereCollisions(load.smooth);
        // Taken after the setter and before the awake, so the comparison covers just what the
        // awake does.
        const PhysicsKit::Shape* before = collider->GetShape();
        collider->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(collider->GetShape(), nullptr);
        EXPECT_EQ(collider->GetShape()->GetMeshFlags(), load.smooth ? PhysicsKit::kMeshSmoothSphereCollisions : 0u) << load.smooth;
        // For the rebuilding rows the pointers aren't compared, because a new shape may land on
        // the address of the freed one. There the flag check above shows the rebuild.
        if (!load.rebuilt)
            EXPECT_EQ(collider->GetShape(), before) << load.smooth;
    }
    DestroySingleObject(cube);
}

// Reads stop at the bytes written (not the capacity); growth comes in steps of 4096 bytes or
// twice a larger write; a stream over caller memory reads it in place and copies it before
// it grows.
TEST(MemoryStreams, ReadsStopAtTheBytesWrittenAndGrowthNeverTouchesCallerMemory)
{
    // A null buffer with a capacity makes the stream allocate and own its memory.
    MemoryStream owned(nullptr, 64);
    EXPECT_TRUE(owned.OwnsBuffer());
    EXPECT_EQ(owned.GetCapacity(), 64u);
    owned.storeDword(0xA1B2C3D4u).storeFloat(2.5f).storeByte(7).storeWord(0x1234).storeDouble(-0.25);
    // 4 + 4 + 1 + 2 + 8 bytes: the values are packed without padding, so they have to be read in
    // the same order and widths.
    EXPECT_EQ(owned.GetWritePosition(), 19u);
    EXPECT_EQ(owned.readDword(), 0xA1B2C3D4u);
    EXPECT_EQ(owned.readFloat(), 2.5f);
    EXPECT_EQ(owned.readByte(), 7);
    EXPECT_EQ(owned.readWord(), 0x1234);
    EXPECT_EQ(owned.readDouble(), -0.25);
    // The slack between the bytes written and the capacity is never handed out.
    EXPECT_EQ(owned.readDword(), 0u);
    EXPECT_EQ(owned.GetReadPosition(), 19u) << "a failed read leaves the position";
    uint8_t untouched[4] = {9, 9, 9, 9};
    // A failed block read returns false and leaves the target untouched, whereas a failed single
    // read has no way to signal and returns 0.
    EXPECT_FALSE(owned.readBuffer(untouched, 1));
    EXPECT_EQ(untouched[0], 9);

    struct Growth
    {
        // `first` bytes are written before the write under test, which is `count` bytes long.
        // `expected` is the capacity after both.
        uint32_t capacity, first, count, expected;
    };
    // Growth adds to the old capacity: 4096, or twice the write if that write is larger than 4096.
    // For example, 100 + 2 x 4097 = 8294. The second and third rows mark the edge: 10 + 6 = 16
    // fills a capacity of 16 exactly and already grows, while 10 + 5 = 15 doesn't.
    for (const Growth& g : {Growth{0, 0, 1, 4096}, Growth{16, 10, 6, 16 + 4096}, Growth{16, 10, 5, 16}, Growth{0, 0, 5000, 10000},
                            Growth{100, 50, 4097, 100 + 8194}})
    {
        MemoryStream s(nullptr, g.capacity);
        // Sized for the longer of the two writes, as both read from its start.
        std::vector<uint8_t> bytes(std::max(g.first, g.count), 0x5A);
        if (g.first)
            s.storeBuffer(bytes.data(), g.first);
        s.storeBuffer(bytes.data(), g.count);
        EXPECT_EQ(s.GetCapacity(), g.expected) << g.capacity << " " << g.first << " + " << g.count;
        EXPECT_EQ(s.GetWritePosition(), g.first + g.count);
    }

    const uint8_t caller[6] = {1, 2, 3, 4, 5, 6};
    // Over caller memory, the stream starts with all six bytes counted as written, so they can be
    // read at once and the next write goes to the end.
    MemoryStream over(caller, sizeof caller);
    EXPECT_FALSE(over.OwnsBuffer());
    // The bytes 1 and 2 form 513, with the low byte first.
    EXPECT_EQ(over.readWord(), uint16_t(1 | 2 << 8)) << "caller memory is readable in place";
    // There is no room left, so the stream has to grow. It copies the six bytes into a buffer of
    // its own first, because caller memory may be neither extended nor changed.
    over.storeByte(42);
    EXPECT_TRUE(over.OwnsBuffer());
    EXPECT_NE(over.GetData(), caller);
    EXPECT_EQ(over.GetWritePosition(), 7u);
    uint8_t rest[5];
    // The read position of 2 survives the move to the new buffer. The five bytes left are
    // therefore 3, 4, 5, 6 and the new 42.
    ASSERT_TRUE(over.readBuffer(rest, 5));
    EXPECT_EQ(rest[0], 3);
    EXPECT_EQ(rest[4], 42);
    EXPECT_EQ(caller[5], 6) << "the caller's bytes stay as they were";
}

// The module's stream slots: a cooked stream makes a kit mesh of its kind and no other; a
// failed cook still hands over a stream; a truncated stream makes nothing; null is ignored.
TEST(MemoryStreams, CookedStreamsBecomeKitMeshes)
{
    ManagerScope physics;
    IPhysics* module = GetIPhysics();
    ASSERT_NE(module, nullptr);
    Mesh* cube = NewCubeMesh();
    // The second argument chooses the kind: false cooks a triangle mesh, true a convex hull. The
    // stream belongs to the caller until it is given back with `DeleteCookedStream`.
    MemoryStream* triangles = module->CookMeshToNewStream(*cube, false);
    ASSERT_NE(triangles, nullptr);
    EXPECT_GT(triangles->GetWritePosition(), 16u);
    PhysicsKit::Mesh* kit = module->CreateMeshFromCookedStream(false, *triangles);
    ASSERT_NE(kit, nullptr);
    EXPECT_FALSE(PhysicsKit::IsConvex(*kit));
    EXPECT_EQ(PhysicsKit::GetMeshVertexCount(*kit), 8);
    EXPECT_EQ(PhysicsKit::GetMeshTriangleCount(*kit), 12);
    // Each kind of kit mesh has its own release call, so the hull below goes through a different
    // one.
    module->ReleaseTriangleMesh(kit);
    // Creating the mesh has consumed the stream. Without the rewind, the next attempt could fail
    // for lack of data and not because the kind is wrong.
    triangles->Rewind();
    EXPECT_EQ(module->CreateMeshFromCookedStream(true, *triangles), nullptr) << "a triangle stream is no hull";
    // A view over the same bytes, one short of the full length. It borrows the memory of
    // `triangles`, so it has to be used before that stream is deleted.
    MemoryStream truncated(triangles->GetData(), triangles->GetWritePosition() - 1);
    EXPECT_EQ(module->CreateMeshFromCookedStream(false, truncated), nullptr);
    module->DeleteCookedStream(triangles);

    MemoryStream* hull = module->CookMeshToNewStream(*cube, true);
    kit = module->CreateMeshFromCookedStream(true, *hull);
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(PhysicsKit::IsConvex(*kit));
    module->ReleaseConvexMesh(kit);
    module->DeleteCookedStream(hull);

    // After a reset the mesh has no geometry, which makes cooking fail.
    auto* empty = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    empty->Reset();
    MemoryStream* none = module->CookMeshToNewStream(*empty, false);
    ASSERT_NE(none, nullptr) << "the stream comes back even when cooking failed";
    EXPECT_EQ(none->GetWritePosition(), 0u);
    // The stream of a failed cook still has to be returned by the caller.
    module->DeleteCookedStream(none);
    module->DeleteCookedStream(nullptr);
    DestroySingleObject(empty);
    DestroySingleObject(cube);
}

// Two reasons why collision data can't be taken from a mesh, each with its own message: a topology
// other than triangles, and a mesh whose data may not be read.
TEST(MeshColliders, BadMeshesMakeNoShape)
{
    ManagerScope physics;
    ErrorLog log;
    Mesh* lines = NewCubeMesh();
    // Two indices form one line, the smallest content that is valid for its topology and still not
    // a triangle.
    const uint32_t line[] = {0, 1};
    lines->SetIndices(line, 2, 0, kTopologyLines);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    EXPECT_FALSE(ExtractCollisionData(*lines, positions, indices));
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0], "Failed to extract collision data: non-triangle mesh.");
    Mesh* hidden = NewCubeMesh();
    hidden->SetIsReadable(false);
    EXPECT_FALSE(ExtractCollisionData(*hidden, positions, indices));
    // The list still holds the message of the first mesh, so the last entry is the one to compare.
    EXPECT_EQ(gErrors.back(), "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible");
    DestroySingleObject(lines);
    DestroySingleObject(hidden);
}

// Two layers meet in two cells of the matrix, which may disagree. The row of the smaller layer
// decides, whichever way round the pair is asked for.
TEST(PhysicsManager, TheLayerMatrixReadsTheSmallerLayersRow)
{
    ManagerScope physics;
    // Starts with each pair allowed, so the two cleared bits are the only refusals.
    std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
    matrix[5] &= ~(1u << 3); // row 5 says no to layer 3, row 3 still says yes to 5
    matrix[2] &= ~(1u << 7); // row 2 says no to layer 7
    physics.manager().SetLayerCollisionMatrix(matrix);
    // The pair (3, 5) is read from bit 5 of row 3, which is still set. The cleared bit in row 5
    // has no effect.
    EXPECT_TRUE(GetPhysicsScene()->GetGroupCollisionFlag(3, 5));
    EXPECT_FALSE(GetPhysicsScene()->GetGroupCollisionFlag(2, 7));
    EXPECT_FALSE(GetPhysicsScene()->GetGroupCollisionFlag(7, 2));
}

namespace
{
// Makes an object with a joint and returns the joint. `T` has to be the class that `jointClass`
// names, because the result is looked up by type.
template <typename T>
T* NewJoint(Scene& scene, const char* name, const char* jointClass, const Vector3f& position, bool withBody = true)
{
    std::vector<std::string> components;
    if (withBody)
        components = {"Rigidbody", "BoxCollider"};
    // The joint is added last, so the body it attaches to already exists when the joint is set up.
    components.push_back(jointClass);
    return scene.NewObject(name, components, nullptr, position)->QueryComponent<T>();
}
// Takes a snapshot of what the kit's joint holds. Later changes don't show in it, so tests call
// this again after each one. Without a kit joint the result is a description with its defaults,
// not an error, so tests assert that the joint exists where it matters.
PhysicsKit::JointDesc DescOf(Quarn::Joint& joint)
{
    PhysicsKit::JointDesc d;
    if (joint.GetKitJoint())
        joint.GetKitJoint()->SaveToDesc(d);
    return d;
}
// Compares each component with a tolerance of 0.0001, as the frames come from transform arithmetic
// and aren't exact.
void ExpectNear(const PhysicsKit::Vec3& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

// The frames a joint hands the kit: its anchor in its own body's frame; the connected anchor
// in the connected body's (scaled) space or, without one, in the world, rewritten by
// auto-configuration; a zero axis as (1, 0, 0); break limits with infinity as the largest float.
TEST(Joints, FramesFollowTheAnchorsAndTheConnectedBody)
{
    ManagerScope physics;
    Scene scene;
    auto* hinge = NewJoint<Quarn::HingeJoint>(scene, "Hinged", "HingeJoint", Vector3f(0, 5, 0));
    ASSERT_NE(hinge->GetKitJoint(), nullptr);
    hinge->SetAxis(Vector3f::zero);
    hinge->SetAnchor(Vector3f(0, 0.5f, 0));
    // The setters act on the live joint: no awake is needed before the new axis and anchor show in
    // the description.
    PhysicsKit::JointDesc d = DescOf(*hinge);
    EXPECT_EQ(d.type, PhysicsKit::kJointRevolute);
    ExpectNear(d.localAnchor[0], Vector3f(0, 0.5f, 0), "own anchor");
    // The object is at (0, 5, 0) and its anchor 0.5 above that. With no connected body, the second
    // anchor is this point in the world.
    ExpectNear(d.localAnchor[1], Vector3f(0, 5.5f, 0), "the world point of the anchor");
    EXPECT_EQ(hinge->GetConnectedAnchor(), Vector3f(0, 5.5f, 0)) << "auto-configuration rewrites the field";
    ExpectNear(d.localAxis[0], Vector3f(1, 0, 0), "a zero axis is x");
    EXPECT_EQ(d.actor[1], nullptr) << "tied to the world";
    EXPECT_EQ(d.maxForce, FLT_MAX);
    EXPECT_EQ(d.maxTorque, FLT_MAX);

    // A scaled connected body: the anchor lands in its scaled space, the two coincide.
    Rigidbody* other = scene.NewBody("Other", Vector3f(2, 5, 0), "BoxCollider");
    // The scale separates two frames that would otherwise be equal: the component's connected
    // anchor is in the scaled space of the Transform, the kit's anchor in the unscaled frame of
    // the actor.
    other->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    PhysicsKit::Joint* before = hinge->GetKitJoint();
    hinge->SetConnectedBody(other);
    hinge->SetBreakForce(0.0f);
    hinge->AwakeAfterLoad(kDefaultAwakeFromLoad);
    d = DescOf(*hinge);
    EXPECT_EQ(d.actor[1], other->GetActor());
    EXPECT_NE(hinge->GetKitJoint(), nullptr);
    (void)before;
    // The world anchor (0, 5.5, 0) minus the body's (2, 5, 0) is (-2, 0.5, 0). Divided by the
    // scale of 2 this gives (-1, 0.25, 0), while the kit gets the undivided offset.
    EXPECT_NEAR(hinge->GetConnectedAnchor().x, -1.0f, 1e-5f);
    EXPECT_NEAR(hinge->GetConnectedAnchor().y, 0.25f, 1e-5f);
    ExpectNear(d.localAnchor[1], Vector3f(-2, 0.5f, 0), "unscaled offset in the connected actor's frame");
    EXPECT_EQ(d.maxForce, 0.0f) << "a finite break force passes as it is";

    // Awaking again with the same bodies reloads the live joint and keeps its frames.
    PhysicsKit::Joint* live = hinge->GetKitJoint();
    // Moving the object makes a recomputed frame visible: a rebuilt joint would have (-2, 1.5, 0)
    // as its second anchor. Keeping (-2, 0.5, 0) means the live joint was reloaded and not made
    // anew.
    hinge->QueryComponent<Transform>()->SetPosition(Vector3f(0, 6, 0));
    hinge->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(hinge->GetKitJoint(), live);
    ExpectNear(DescOf(*hinge).localAnchor[1], Vector3f(-2, 0.5f, 0), "frames kept");
}

// Hinge settings: limits in order and in radians, clamped with one error per bound; the motor's
// speed in radians; the flags only from the use switches.
TEST(Joints, HingeLimitsMotorAndFlags)
{
    ManagerScope physics;
    Scene scene;
    ErrorLog log;
    struct Case
    {
        float min, max;
        float low, high, lowBounce;
        // `lowBounce` tells which bounce ends up with the lower angle. Limits of 30 and -30 are
        // exchanged, so the low one carries the 0.2 that was set with -30. `errors` counts one
        // message per bound outside -360..360.
        size_t errors;
    } cases[] = {
        {30, -30, JointRadians(-30), JointRadians(30), 0.2f, 0},
        {-400, 10, -6.2831855f, JointRadians(10), 0.1f, 1},
        {-500, 500, -6.2831855f, 6.2831855f, 0.1f, 2},
    };
    auto* hinge = NewJoint<Quarn::HingeJoint>(scene, "Hinged", "HingeJoint", Vector3f(0, 5, 0));
    for (const Case& c : cases)
    {
        // The counts are per case, so the messages of the previous case have to go.
        gErrors.clear();
        hinge->m_Limits.min = c.min;
        hinge->m_Limits.max = c.max;
        hinge->m_Limits.minBounce = 0.1f;
        hinge->m_Limits.maxBounce = 0.2f;
        hinge->m_UseLimits = true;
        hinge->m_UseMotor = true;
        hinge->m_Motor.targetVelocity = 90;
        hinge->m_Motor.force = 10;
        hinge->AwakeAfterLoad(kDefaultAwakeFromLoad);
        const PhysicsKit::JointDesc d = DescOf(*hinge);
        EXPECT_FLOAT_EQ(d.limitLow.value, c.low) << c.min;
        EXPECT_FLOAT_EQ(d.limitHigh.value, c.high) << c.max;
        EXPECT_FLOAT_EQ(d.limitLow.restitution, c.lowBounce) << "each bounce stays with its angle";
        EXPECT_EQ(gErrors.size(), c.errors);
        for (const std::string& e : gErrors)
            EXPECT_EQ(e, "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
        // Ordering and clamping apply to the description for the kit. The component's own fields
        // stay as entered.
        EXPECT_EQ(hinge->m_Limits.min, c.min) << "the field keeps what was set";
        // 90 degrees per second are half of pi in radians per second.
        EXPECT_EQ(d.motor.velTarget, 1.5707964f);
        EXPECT_EQ(d.flags, PhysicsKit::kRevoluteLimitEnabled | PhysicsKit::kRevoluteMotorEnabled);
    }
    // The live joint still has its limit and motor flags from the last case. A reload that merely
    // added flags would leave them on.
    hinge->m_UseLimits = hinge->m_UseMotor = hinge->m_UseSpring = false;
    hinge->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(DescOf(*hinge).flags, 0u) << "all switches off, whatever the live joint had";
}

// Spring joints: the defaults of a new one, distances in order, the three flags on.
TEST(Joints, SpringDefaultsAndOrderedDistances)
{
    ManagerScope physics;
    Scene scene;
    auto* spring = NewJoint<Quarn::SpringJoint>(scene, "Sprung", "SpringJoint", Vector3f(0, 5, 0));
    PhysicsKit::JointDesc d = DescOf(*spring);
    EXPECT_EQ(d.type, PhysicsKit::kJointDistance);
    // The body hangs between distance 0 and 0.5 from its anchor by default, with a spring of 2 and
    // a damper of 0.2.
    EXPECT_EQ(d.minDistance, 0.0f);
    EXPECT_EQ(d.maxDistance, 0.5f);
    EXPECT_EQ(d.spring.spring, 2.0f);
    EXPECT_FLOAT_EQ(d.spring.damper, 0.2f);
    // The three low bits together, with other bits left unchecked.
    EXPECT_EQ(d.flags & 7u, 7u);
    // Entered the wrong way round. The kit gets the smaller value as the minimum, 1 and 3, instead
    // of a range nothing can satisfy.
    spring->m_MinDistance = 3;
    spring->m_MaxDistance = 1;
    spring->AwakeAfterLoad(kDefaultAwakeFromLoad);
    d = DescOf(*spring);
    EXPECT_EQ(d.minDistance, 1.0f);
    EXPECT_EQ(d.maxDistance, 3.0f);
}

// Without a Rigidbody there is no kit joint and nothing is logged; a joint never connects its
// own body; an inactive object has no kit joint until it is activated; Reset puts the anchor
// at the top of the object's visuals.
TEST(Joints, LifeCycleAndRepairs)
{
    ManagerScope physics;
    Scene scene;
    ErrorLog log;
    // Adding a joint brings a Rigidbody; a loaded joint may still lack one.
    auto* lonely = NewJoint<Quarn::FixedJoint>(scene, "Lonely", "FixedJoint", Vector3f(0, 5, 0), false);
    ASSERT_NE(lonely->QueryComponent<Rigidbody>(), nullptr);
    // Takes away the body that adding the joint brought along, which leaves the state of a joint
    // loaded without one.
    DestroyObjectChecked(lonely->QueryComponent<Rigidbody>(), true);
    lonely->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(lonely->GetKitJoint(), nullptr);
    EXPECT_TRUE(gErrors.empty());

    auto* fixed = NewJoint<Quarn::FixedJoint>(scene, "Fixed", "FixedJoint", Vector3f(3, 5, 0));
    ASSERT_NE(fixed->GetKitJoint(), nullptr);
    // A joint between a body and itself has no meaning. The setter accepts it, and
    // `CheckConsistency` turns it back into a joint with the world.
    fixed->SetConnectedBody(fixed->QueryComponent<Rigidbody>());
    fixed->CheckConsistency();
    EXPECT_EQ(fixed->GetConnectedBody(), nullptr) << "self-connection cleared";

    fixed->GetGameObject().SetActive(false);
    EXPECT_EQ(fixed->GetKitJoint(), nullptr);
    // The lonely joint has no kit joint, so the count depends on this one alone: 0 while inactive
    // and 1 after activation.
    EXPECT_EQ(GetPhysicsScene()->GetJointCount(), 0);
    fixed->GetGameObject().SetActive(true);
    EXPECT_NE(fixed->GetKitJoint(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetJointCount(), 1);

    // A fixed joint holds its body where it was created.
    Step(50);
    // A free body would have fallen about 5 units in these 50 steps, so staying within 0.01 means
    // the joint carries it.
    EXPECT_NEAR(fixed->QueryComponent<Transform>()->GetPosition().y, 5.0f, 0.01f);

    // Moves the anchor away from its default first, so that the reset has something to undo.
    fixed->SetAnchor(Vector3f(1, 1, 1));
    fixed->Reset();
    EXPECT_EQ(fixed->GetAnchor(), Vector3f::zero) << "no visuals: the origin";
    EXPECT_EQ(fixed->GetAxis(), Vector3f(1, 0, 0));
}

// A joint loaded past its break force breaks in the step: its object is told once with the
// impulse and the joint is destroyed, also when the handler destroys it first; an inactive
// object is not told but loses the joint all the same.
TEST(Joints, BrokenJointsAreReportedOnceAndDestroyed)
{
    ManagerScope physics;
    struct Case
    {
        const char* name;
        // With this set, the message handler destroys the joint while the report is being
        // delivered. The code that destroys broken joints afterwards must cope with the joint
        // already being gone.
        bool destroyInHandler;
        bool told;
    } cases[] = {{"Told", false, true}, {"SelfDestroying", true, true}};
    for (const Case& c : cases)
    {
        Scene scene;
        auto* joint = NewJoint<Quarn::FixedJoint>(scene, c.name, "FixedJoint", Vector3f(0, 5, 0));
        // The weight is 9.81 and thus above the limit of 5, so the joint breaks in the very first
        // step. The awake on the next line brings the limit to the live kit joint.
        joint->SetBreakForce(5.0f);
        joint->AwakeAfterLoad(kDefaultAwakeFromLoad);
        Quarn::GameObject& go = joint->GetGameObject();
        auto* recorder = static_cast<Recorder*>(AddComponentByName(go, "Recorder", nullptr));
        recorder->destroyJointOnBreak = c.destroyInHandler;
        // The pointer is no longer valid once the joint is destroyed, so the id is kept to look it
        // up later.
        const int id = joint->GetInstanceID();
        Step(1);
        EXPECT_EQ(LookupInstanceID(id), nullptr) << c.name << ": destroyed";
        ASSERT_EQ(Recorder::Journal().size(), 1u) << c.name;
        // Searching backwards from position 0 can match just at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(Recorder::Journal()[0].rfind(std::string(c.name) + ":JointBreak:", 0), 0u) << Recorder::Journal()[0];
        // The number follows the last colon of the entry.
        const float impulse = std::stof(Recorder::Journal()[0].substr(Recorder::Journal()[0].rfind(':') + 1));
        // The kit reports an impulse: a weight of 9.81 over a step of 0.02 s is about 0.196. The
        // tolerance is wide because the solver's result isn't exact.
        EXPECT_NEAR(impulse, 9.81f * 0.02f, 0.05f) << "the weight past the limit times the step";
        // Further steps show that the break record was used up and isn't delivered a second time.
        Step(3);
        EXPECT_EQ(Recorder::Journal().size(), 1u) << "told once";
        EXPECT_EQ(GetPhysicsScene()->GetJointCount(), 0);
    }
    // A broken joint whose game object was made inactive by the time of delivery.
    Scene scene;
    auto* joint = NewJoint<Quarn::FixedJoint>(scene, "Inactive", "FixedJoint", Vector3f(0, 5, 0));
    AddComponentByName(joint->GetGameObject(), "Recorder", nullptr);
    joint->SetBreakForce(5.0f);
    joint->AwakeAfterLoad(kDefaultAwakeFromLoad);
    const int id = joint->GetInstanceID();
    // Steps the kit scene directly, so the break is recorded but not yet delivered. That opens a
    // gap in which the object can be switched off.
    GetPhysicsScene()->Simulate(0.02f);
    ASSERT_EQ(physics.manager().GetJointBreakRecords().size(), 1u);
    EXPECT_EQ(joint->GetKitJoint(), nullptr) << "the kit freed it; the component forgot it";
    // Happens between recording and delivery. The message is withheld from an inactive object, but
    // the broken joint must still be removed.
    joint->GetGameObject().SetActive(false);
    physics.manager().ProcessRecordedReports();
    EXPECT_TRUE(Recorder::Journal().empty());
    EXPECT_EQ(LookupInstanceID(id), nullptr);
}

// The character joint's defaults and repairs: linear motion locked, rotation limited by the
// reset limits in radians, drives of type 0; inverted twist limits pass exchanged, each with its
// own settings; out-of-range limits are clamped by the consistency check.
TEST(Joints, CharacterJointDefaultsAndRepairs)
{
    ManagerScope physics;
    Scene scene;
    auto* joint = NewJoint<Quarn::CharacterJoint>(scene, "Limb", "CharacterJoint", Vector3f(0, 5, 0));
    // Read straight after creation, so the checks up to the changed twist limits describe the
    // component's defaults.
    PhysicsKit::JointDesc d = DescOf(*joint);
    EXPECT_EQ(d.type, PhysicsKit::kJointD6);
    EXPECT_EQ(d.xMotion, PhysicsKit::kMotionLocked);
    EXPECT_EQ(d.zMotion, PhysicsKit::kMotionLocked);
    EXPECT_EQ(d.twistMotion, PhysicsKit::kMotionLimited);
    EXPECT_EQ(d.swing2Motion, PhysicsKit::kMotionLimited);
    EXPECT_FLOAT_EQ(d.twistLimitLow.value, JointRadians(-20));
    EXPECT_FLOAT_EQ(d.twistLimitHigh.value, JointRadians(70));
    EXPECT_FLOAT_EQ(d.swing1Limit.value, JointRadians(40));
    // The second swing is limited to 0, which holds it in place although its motion mode is
    // limited and not locked.
    EXPECT_EQ(d.swing2Limit.value, 0.0f);
    for (const PhysicsKit::JointDriveDesc* drive : {&d.swingDrive, &d.twistDrive, &d.slerpDrive})
    {
        EXPECT_EQ(drive->driveType, 0);
        EXPECT_EQ(drive->spring, 50.0f);
        EXPECT_EQ(drive->damping, 5.0f);
        EXPECT_EQ(drive->forceLimit, 20.0f);
    }
    EXPECT_EQ(d.flags, PhysicsKit::kD6SlerpDrive);

    // The fields are the angle, bounce, spring and damper. The low limit is set above the high
    // one, 90 against -30, with different settings on each to show which ones travel with which
    // angle.
    joint->m_LowTwistLimit = SoftJointLimit{90, 0.1f, 1, 2};
    joint->m_HighTwistLimit = SoftJointLimit{-30, 0.2f, 3, 4};
    joint->AwakeAfterLoad(kDefaultAwakeFromLoad);
    d = DescOf(*joint);
    EXPECT_FLOAT_EQ(d.twistLimitLow.value, JointRadians(-30));
    EXPECT_FLOAT_EQ(d.twistLimitLow.restitution, 0.2f);
    // The low side now carries the settings entered with -30: bounce 0.2 and damper 4. Exchanging
    // the angles alone would leave 0.1 and 2 here.
    EXPECT_EQ(d.twistLimitLow.damping, 4.0f);
    EXPECT_FLOAT_EQ(d.twistLimitHigh.value, JointRadians(90));
    EXPECT_EQ(d.twistLimitHigh.spring, 1.0f);

    joint->m_LowTwistLimit.limit = -200;
    joint->m_Swing1Limit.limit = -5;
    joint->m_Swing2Limit.limit = 400;
    // Unlike the exchange above, this repair changes the fields themselves: twist is cut at -180,
    // while the swings are held between 0 and 180.
    joint->CheckConsistency();
    EXPECT_EQ(joint->m_LowTwistLimit.limit, -180.0f);
    EXPECT_EQ(joint->m_Swing1Limit.limit, 0.0f);
    EXPECT_EQ(joint->m_Swing2Limit.limit, 180.0f);
}

// The configurable joint passes its fields as they are (angles in radians); the rotation drive
// mode is a flag; axes configured in world space stay world axes; swapped bodies put the own
// body in slot 1 and every frame with its actor, also when an anchor changes later.
TEST(Joints, ConfigurableJointsPassTheirFieldsAndKeepFramesWithTheirActors)
{
    ManagerScope physics;
    Scene scene;
    auto* joint = NewJoint<Quarn::ConfigurableJoint>(scene, "Configured", "ConfigurableJoint", Vector3f(0, 5, 0));
    PhysicsKit::JointDesc d = DescOf(*joint);
    // Unlike the character joint, a new configurable joint restricts nothing: all six motions are
    // free.
    for (int motion : {d.xMotion, d.yMotion, d.zMotion, d.twistMotion, d.swing1Motion, d.swing2Motion})
        EXPECT_EQ(motion, PhysicsKit::kMotionFree);
    for (const PhysicsKit::JointDriveDesc* drive : {&d.xDrive, &d.yDrive, &d.zDrive, &d.swingDrive, &d.twistDrive, &d.slerpDrive})
    {
        EXPECT_EQ(drive->driveType, 0);
        EXPECT_EQ(drive->forceLimit, FLT_MAX);
    }
    EXPECT_EQ(d.projectionMode, 0);
    EXPECT_FLOAT_EQ(d.projectionDistance, 0.1f);
    EXPECT_FLOAT_EQ(d.projectionAngle, JointRadians(5));
    EXPECT_EQ(d.flags, 0u);
    // Both non-zero values must give the same single flag. The 7 shows that the mode is treated as
    // a switch and isn't copied into the flags bit by bit.
    for (int mode : {1, 7})
    {
        joint->m_RotationDriveMode = mode;
        joint->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(DescOf(*joint).flags, PhysicsKit::kD6SlerpDrive) << mode;
    }

    // World-space axes: turning the object first does not turn the axis handed over.
    auto* world = NewJoint<Quarn::ConfigurableJoint>(scene, "World", "ConfigurableJoint", Vector3f(3, 5, 0));
    // The kit joint goes away with deactivation and is built again on activation. The new rotation
    // and axis are therefore in place before the frames are computed.
    world->GetGameObject().SetActive(false);
    // A quarter turn about z.
    world->QueryComponent<Transform>()->SetRotation(Quaternionf(0, 0, 0.7071068f, 0.7071068f));
    world->m_ConfiguredInWorldSpace = true;
    world->SetAxis(Vector3f(0, 0, 1));
    world->GetGameObject().SetActive(true);
    // Slot 1 is the world side here, as there is no connected body, so its axis is expressed in
    // world coordinates.
    ExpectNear(DescOf(*world).localAxis[1], Vector3f(0, 0, 1), "the world axis as given");

    // Swapped, without a connected body: the world in slot 0, the own body in slot 1.
    auto* swapped = NewJoint<Quarn::ConfigurableJoint>(scene, "Swapped", "ConfigurableJoint", Vector3f(6, 5, 0));
    // Takes effect with the awake below. From then on the own body is in slot 1 and the world in
    // slot 0.
    swapped->m_SwapBodies = true;
    swapped->SetAnchor(Vector3f(0, 0.5f, 0));
    swapped->AwakeAfterLoad(kDefaultAwakeFromLoad);
    d = DescOf(*swapped);
    EXPECT_EQ(d.actor[0], nullptr);
    EXPECT_EQ(d.actor[1], swapped->QueryComponent<Rigidbody>()->GetActor());
    // The anchors have to change slots together with the actors. The own anchor stays local at
    // 0.5, and the world anchor is 5 + 0.5 = 5.5.
    ExpectNear(d.localAnchor[1], Vector3f(0, 0.5f, 0), "own anchor with the own body");
    ExpectNear(d.localAnchor[0], Vector3f(6, 5.5f, 0), "world anchor with the world");
    // Changing an anchor on a live joint goes through a different path from the awake, and it has
    // to respect the swap as well. The world point follows to 5 - 0.5 = 4.5.
    swapped->SetAnchor(Vector3f(0, -0.5f, 0));
    d = DescOf(*swapped);
    ExpectNear(d.localAnchor[1], Vector3f(0, -0.5f, 0), "a changed anchor stays with its body");
    ExpectNear(d.localAnchor[0], Vector3f(6, 4.5f, 0), "and the world point with the world");
    swapped->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ExpectNear(DescOf(*swapped).localAnchor[1], Vector3f(0, -0.5f, 0), "a reload over the live joint keeps them paired");
}

// A convex mesh collider made a trigger reports a body falling through it, enter then exit,
// scaled or not, and never stops it.
TEST(MeshColliders, ConvexTriggersReportBodiesFallingThrough)
{
    ManagerScope physics;
    // Made once and used by both scenes, so it is destroyed only after the loop, when their
    // colliders are gone.
    Mesh* cube = NewCubeMesh();
    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(2, 1, 2)})
    {
        Scene scene;
        Quarn::GameObject* zone = scene.NewObject("Zone", {"MeshCollider"}, nullptr, Vector3f(0, 3, 0));
        zone->QueryComponent<Transform>()->SetLocalScale(scale);
        auto* collider = zone->QueryComponent<MeshCollider>();
        // Convex and trigger are set before the mesh, so both are known when the shape is built
        // from it.
        collider->SetConvex(true);
        collider->SetIsTrigger(true);
        collider->SetSharedMesh(cube);
        ASSERT_NE(collider->GetShape(), nullptr);
        EXPECT_TRUE(collider->GetShape()->IsTrigger());
        AddComponentByName(*zone, "Recorder", nullptr);
        Rigidbody* body = scene.NewBody("Visitor", Vector3f(0, 8, 0));
        // In 80 steps the body falls 9.81 x 0.0004 x 3240 = 12.7, from 8 to about -4.7. The zone
        // spans 2.5 to 3.5, so there is time to enter it and leave it again.
        Step(80);
        // Keeps enter and exit lines alone. Other entries the journal may hold in between are not
        // part of this check.
        std::vector<std::string> seen;
        for (const std::string& line : Recorder::Journal())
            if (line.rfind("Zone:TriggerEnter", 0) == 0 || line.rfind("Zone:TriggerExit", 0) == 0)
                seen.push_back(line);
        // The extra parentheses are needed because the preprocessor would split the braced list at
        // its comma into separate macro arguments.
        EXPECT_EQ(seen, (std::vector<std::string>{"Zone:TriggerEnter:Visitor", "Zone:TriggerExit:Visitor"})) << scale.x;
        EXPECT_LT(PositionOf(*body).y, 0.0f) << "the trigger never held it";
    }
    DestroySingleObject(cube);
}

// A wheel needs a body: without one it logs and has no shape, and gets one when a body appears
// above it; it is never a trigger; its kit radius and travel follow the Y scale; its mass never
// falls below 0.00001.
TEST(Wheels, NeedABodyScaleByYAndAreNeverTriggers)
{
    ManagerScope physics;
    Scene scene;
    ErrorLog log;
    Quarn::GameObject* car = scene.NewObject("Car", {}, nullptr, Vector3f(0, 5, 0));
    Quarn::GameObject* hub = scene.NewObject("Hub", {"WheelCollider"}, car->QueryComponent<Transform>(), Vector3f(1, 5, 0));
    auto* wheel = hub->QueryComponent<WheelCollider>();
    // The car has no Rigidbody yet, so the search upwards from the hub finds nothing to attach to.
    EXPECT_EQ(wheel->GetShape(), nullptr);
    ASSERT_FALSE(gErrors.empty());
    EXPECT_EQ(gErrors.back(), "WheelCollider requires an attached Rigidbody to function.");
    // Asked for while there is no shape. The request must not come back to life when the shape is
    // created later.
    wheel->SetIsTrigger(true);
    AddComponentByName(*car, "Rigidbody", nullptr);
    ASSERT_NE(wheel->GetShape(), nullptr) << "the new body recreates the colliders below it";
    EXPECT_EQ(&wheel->GetShape()->GetActor(), car->QueryComponent<Rigidbody>()->GetActor());
    EXPECT_FALSE(wheel->GetIsTrigger());
    EXPECT_FALSE(wheel->GetShape()->IsTrigger());

    // Three different factors show which axis counts. With y = 2 the radius is 0.5 x 2 = 1 and the
    // travel 0.2 x 2 = 0.4; x and z have no part in it.
    hub->QueryComponent<Transform>()->SetLocalScale(Vector3f(3, 2, 5));
    wheel->SetRadius(0.5f);
    wheel->SetSuspensionDistance(0.2f);
    EXPECT_FLOAT_EQ(wheel->GetShape()->GetWheel().radius, 1.0f);
    EXPECT_FLOAT_EQ(wheel->GetShape()->GetWheel().suspensionTravel, 0.4f);
    // The kit stores the inverse of the mass, so zero can't be passed on. The minimum of 0.00001
    // becomes 100000.
    wheel->SetMass(0.0f);
    EXPECT_FLOAT_EQ(wheel->GetMass(), 0.00001f);
    EXPECT_FLOAT_EQ(wheel->GetShape()->GetWheel().inverseWheelMass, 100000.0f);
    EXPECT_EQ(wheel->GetShape()->GetMaterial(), 2u) << "the kit's wheel material";
}

// A body on four wheels settles where its springs carry its weight: each compresses by
// m g / (4 k), and the body neither sinks to the ground nor drifts.
TEST(Wheels, AFourWheelBodySettlesWhereItsSpringsCarryItsWeight)
{
    ManagerScope physics;
    Scene scene;
    scene.NewBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(50, 1, 50));
    Rigidbody* body = scene.NewBody("Car", Vector3f(0, 0.9f, 0), "BoxCollider");
    // The box is 0.5 high, so its underside lies 0.25 below the centre. The wheels are placed at
    // that height.
    body->QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 0.5f, 4));
    body->SetMass(8.0f);
    const float k = 200.0f;
    for (int i = 0; i < 4; ++i)
    {
        // The two bits of `i` pick the corner: bit 0 the side in x, bit 1 the end in z. So 0 is
        // (-1, -1.5) and 3 is (1, 1.5). The symmetry gives each spring a quarter of the weight.
        const Vector3f at((i & 1) ? 1.0f : -1.0f, 0.9f - 0.25f, (i & 2) ? 1.5f : -1.5f);
        Quarn::GameObject* hub = scene.NewObject("Hub", {"WheelCollider"}, body->QueryComponent<Transform>(), at);
        auto* wheel = hub->QueryComponent<WheelCollider>();
        ASSERT_NE(wheel->GetShape(), nullptr);
        wheel->SetRadius(0.3f);
        wheel->SetSuspensionDistance(0.3f);
        wheel->SetSuspensionSpring(JointSpring{k, 40.0f, 0.0f});
    }
    // Had the wheels added mass, the compression computed below would be too small.
    EXPECT_FLOAT_EQ(body->GetActor()->GetMass(), 8.0f) << "wheels add no mass";
    // Six seconds, to let the bouncing on the springs die down before the height is measured.
    Step(300);
    // 78.48 / 800 = 0.0981 for each spring.
    const float compression = 8.0f * 9.81f / (4.0f * k);
    // Stacked from the ground up: wheel radius 0.3, the travel left after compression 0.3 -
    // 0.0981, and 0.25 from hub to body centre, together about 0.752. The car starts at 0.9,
    // slightly above the 0.85 of fully extended wheels.
    const float expected = 0.3f + (0.3f - compression) + 0.25f;
    const Vector3f p = PositionOf(*body);
    EXPECT_NEAR(p.y, expected, 0.01f);
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
}

// A raycast collider is a thin swept capsule: its height the length scaled by y, placed half its
// (unscaled) length below its centre and turned half a turn about x; a trigger one is thicker;
// on a body it leaves the body's mass distribution alone.
TEST(RaycastColliders, SegmentsPlacedBelowTheirCentre)
{
    ManagerScope physics;
    Scene scene;
    struct Case
    {
        Vector3f scale;
        bool trigger;
        // The height is the length of 2 times the y scale, so a scale of 3 gives 6. The radius
        // isn't scaled: 0.00001 normally and 0.05 for a trigger.
        float height, radius;
    } cases[] = {{Vector3f(1, 1, 1), false, 2.0f, 0.00001f}, {Vector3f(1, 3, 1), false, 6.0f, 0.00001f}, {Vector3f(1, 1, 1), true, 2.0f, 0.05f}};
    for (const Case& c : cases)
    {
        Quarn::GameObject* go = scene.NewObject("Ray", {"RaycastCollider"});
        go->QueryComponent<Transform>()->SetLocalScale(c.scale);
        auto* ray = go->QueryComponent<RaycastCollider>();
        ray->SetIsTrigger(c.trigger);
        ray->SetLength(2.0f);
        ray->SetCenter(Vector3f(0, 1, 0));
        // Builds the shape once the trigger flag, length and centre are set, so one shape reflects
        // all of them.
        ray->CreateShape(nullptr);
        ASSERT_NE(ray->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(ray->GetShape()->GetHeight(), c.height);
        EXPECT_FLOAT_EQ(ray->GetShape()->GetRadius(), c.radius);
        const PhysicsKit::Pose pose = ray->GetShape()->GetGlobalPose();
        EXPECT_NEAR(pose.p.x, 0.0f, 1e-5f);
        // The centre (0, 1, 0) less half the length of 2 is the local origin. Scaling leaves that
        // point at zero, so all three cases share this expectation.
        EXPECT_NEAR(pose.p.y, 0.0f, 1e-5f) << "the transformed point (0, 0, 0)";
        // A quaternion and its negative describe the same rotation, so the sign of x is ignored.
        EXPECT_NEAR(std::fabs(pose.q.x), 1.0f, 1e-5f) << "half a turn about x";
        EXPECT_NEAR(pose.q.w, 0.0f, 1e-5f);
    }

    Rigidbody* body = scene.NewBody("Body", Vector3f(10, 5, 0), "BoxCollider");
    // Both values are copied before the feeler is added, to be compared afterwards.
    const PhysicsKit::Vec3 centre = body->GetActor()->GetCMassLocalPosition();
    const PhysicsKit::Vec3 inertia = body->GetActor()->GetMassSpaceInertiaTensor();
    // Placed one unit below the body's centre. A collider that counted towards the mass would pull
    // the centre of mass down and change the inertia.
    Quarn::GameObject* feeler = scene.NewObject("Feeler", {"RaycastCollider"}, body->QueryComponent<Transform>(), Vector3f(10, 4, 0));
    ASSERT_NE(feeler->QueryComponent<RaycastCollider>()->GetShape(), nullptr);
    EXPECT_EQ(&feeler->QueryComponent<RaycastCollider>()->GetShape()->GetActor(), body->GetActor());
    EXPECT_EQ(FromKit(body->GetActor()->GetCMassLocalPosition()), FromKit(centre));
    EXPECT_EQ(FromKit(body->GetActor()->GetMassSpaceInertiaTensor()), FromKit(inertia));
}
