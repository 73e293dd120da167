// Rigidbody2D and the settings: mass whatever the area, repairs, Transform moves, new bodies
// taking existing colliders, destruction, gravity and waking, materials.
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Physics2D/Joint2D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics2dtest;

// Box2D derives mass from density times area, so the component's mass has to be put back whenever
// fixtures change. The test checks this after a resize, then on a body with no fixtures at all.
TEST(Physics2DBodies, MassIsTheBodysWhateverTheArea)
{
    // Locals are destroyed in reverse order, so the scene goes before the settings scope. The
    // other tests keep the same order.
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* boxed = scene.NewBody("boxed", Vector3f(0, 0, 0), "BoxCollider2D");
    boxed->SetMass(5.0f);
    EXPECT_FLOAT_EQ(boxed->GetBody()->GetMass(), 5.0f);
    auto* box = boxed->QueryComponent<BoxCollider2D>();
    box->m_Size = Vector2f(3, 4);
    // The size is a plain field; the fixture takes it up when the shapes are rebuilt.
    box->CreateShapes(nullptr);
    EXPECT_FLOAT_EQ(boxed->GetBody()->GetMass(), 5.0f) << "a bigger box keeps the mass";
    // A 3x4 box of mass 5 about its centre: m (w^2 + h^2) / 12.
    EXPECT_NEAR(boxed->GetBody()->GetInertia(), 5.0f * (9.0f + 16.0f) / 12.0f, 1e-3f);

    // With no collider there is no shape to take inertia from, yet the body must still have the
    // set mass and a non-zero inertia, here 50 for mass 5.
    Rigidbody2D* bare = scene.NewObject("bare", {"Rigidbody2D"})->QueryComponent<Rigidbody2D>();
    bare->SetMass(5.0f);
    EXPECT_FLOAT_EQ(bare->GetBody()->GetMass(), 5.0f);
    EXPECT_FLOAT_EQ(bare->GetBody()->GetInertia(), 50.0f);

    bare->SetIsKinematic(true);
    EXPECT_EQ(bare->GetBody()->GetType(), b2_kinematicBody);
}

// Box2D goes on moving a kinematic body at whatever velocity it has, so the switch must clear both
// the linear and the angular part or the body would drift.
TEST(Physics2DBodies, KinematicStopsTheBody)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("b", Vector3f(0, 0, 0));
    body->GetBody()->SetLinearVelocity(b2Vec2(3, 4));
    body->GetBody()->SetAngularVelocity(2.0f);
    body->SetIsKinematic(true);
    EXPECT_EQ(body->GetVelocity(), Vector2f(0, 0));
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
}

TEST(Physics2DBodies, LoadedValuesAreRepaired)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewObject("r", {"Rigidbody2D"})->QueryComponent<Rigidbody2D>();
    struct Case
    {
        float mass, gravity;
        uint8_t sleeping, interpolate, detection;
        float wantMass, wantGravity;
    } cases[] = {{0.0f, -2e6f, 7, 3, 2, 0.0001f, -1e6f}, {2e6f, 2e6f, 2, 2, 1, 1e6f, 1e6f}, {3.0f, 0.5f, 1, 1, 0, 3.0f, 0.5f}};
    // Each pair is read after both the setter and CheckConsistency, so the test fixes the final
    // value: mass 0 ends at 0.0001 and 2e6 at 1e6, gravity scale -2e6 ends at -1e6, and the
    // in-range last case is unchanged.
    for (const Case& c : cases)
    {
        body->SetMass(c.mass);
        body->SetGravityScale(c.gravity);
        body->CheckConsistency();
        EXPECT_FLOAT_EQ(body->GetMass(), c.wantMass);
        EXPECT_FLOAT_EQ(body->GetGravityScale(), c.wantGravity);
    }
    Physics2DSettings& s = scope.settings();
    // Zero and negative counts both come up to 1, so a step always has at least one iteration of
    // each kind.
    s.SetIterations(0, -3);
    s.CheckConsistency();
    EXPECT_EQ(s.GetVelocityIterations(), 1);
    EXPECT_EQ(s.GetPositionIterations(), 1);
    auto* material = static_cast<PhysicsMaterial2D*>(Object::CreateByClassID(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Friction is held to 0 through 100000 and bounciness to 0 through 1, so 2 becomes 1 and
    // 250000 becomes 100000.
    material->friction = -1.0f;
    material->bounciness = 2.0f;
    material->CheckConsistency();
    EXPECT_EQ(material->friction, 0.0f);
    EXPECT_EQ(material->bounciness, 1.0f);
    material->friction = 250000.0f;
    material->CheckConsistency();
    EXPECT_EQ(material->friction, 100000.0f);
    // The material was created directly, not through the scene, so the test destroys it itself.
    DestroyObjectChecked(material, true);
}

TEST(Physics2DBodies, NewSettingsHaveTheirDefaults)
{
    SettingsScope scope;
    const Physics2DSettings& s = scope.settings();
    EXPECT_EQ(s.GetGravity(), Vector2f(0.0f, -9.81f));
    EXPECT_EQ(s.GetVelocityIterations(), 8);
    EXPECT_EQ(s.GetPositionIterations(), 3);
    EXPECT_TRUE(s.GetRaycastsHitTriggers());
    // There is one 32-bit row per layer. All bits set means that no pair of layers is filtered out
    // by default.
    ASSERT_EQ(s.GetLayerCollisionMatrix().size(), 32u);
    for (uint32_t row : s.GetLayerCollisionMatrix())
        EXPECT_EQ(row, 0xFFFFFFFFu);
}

TEST(Physics2DBodies, AMovedTransformTeleportsAndWakesTheBody)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("b", Vector3f(0, 0, 0));
    // Put to sleep first, or the awake check below would pass without the move doing anything. No
    // step runs in between, so the new position must reach the body during SetPosition itself.
    body->GetBody()->SetAwake(false);
    body->QueryComponent<Transform>()->SetPosition(Vector3f(3, 4, 0));
    EXPECT_TRUE(body->GetBody()->IsAwake());
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().y, 4.0f);
}

// Follows one box through three states: on the ground body, on a new Rigidbody2D, and stripped
// after that body is destroyed.
TEST(Physics2DBodies, ANewBodyTakesTheBoxsFixtureAndDestroyingItStripsColliderAndJoints)
{
    SettingsScope scope;
    Scene scene;
    BoxCollider2D* box = scene.NewBox("box", Vector3f(0, 0, 0), Vector2f(1, 1));
    EXPECT_TRUE(box->IsStatic());
    EXPECT_EQ(box->GetFixtures().front()->GetBody(), GetPhysics2DGroundBody());
    AddComponentByName(box->GetGameObject(), "Rigidbody2D", nullptr);
    auto* body = box->QueryComponent<Rigidbody2D>();
    // Asserted, not expected, since the lines below dereference the body.
    ASSERT_NE(body->GetBody(), nullptr);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetFixtures().front()->GetBody(), body->GetBody()) << "the fixture moved onto the new body";
    EXPECT_EQ(box->GetRigidbody(), body);
    // An empty ground body shows that the old fixture was removed and not merely joined by a
    // second one.
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureList(), nullptr);

    std::string error;
    AddComponentByName(box->GetGameObject(), "HingeJoint2D", &error);
    EXPECT_EQ(error, "");
    auto* hinge = box->QueryComponent<HingeJoint2D>();
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    // Destroying a Box2D body also frees its fixtures and joints. The collider and the hinge must
    // drop their pointers to them, or they would be left dangling.
    DestroyObjectChecked(body, true);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->GetJointCount(), 0);
}

TEST(Physics2DBodies, GravityWakesOnlyDynamicBodiesThatFeelIt)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* plain = scene.NewBody("plain", Vector3f(0, 0, 0));
    Rigidbody2D* floating = scene.NewBody("floating", Vector3f(5, 0, 0));
    floating->SetGravityScale(0.0f);
    Rigidbody2D* kinematic = scene.NewBody("kinematic", Vector3f(10, 0, 0));
    kinematic->SetIsKinematic(true);
    // Sleep comes after the set-up because changing a body's type in Box2D wakes it.
    for (Rigidbody2D* r : {plain, floating, kinematic})
        r->GetBody()->SetAwake(false);
    scope.settings().SetGravity(Vector2f(0, 0));
    EXPECT_FALSE(plain->GetBody()->IsAwake()) << "zero gravity wakes nothing";
    // The plain body was still asleep one line earlier, so this change is what wakes it. The other
    // two stay asleep: one has gravity scale 0, and Box2D applies no gravity to kinematic bodies.
    scope.settings().SetGravity(Vector2f(1, 0));
    EXPECT_TRUE(plain->GetBody()->IsAwake());
    EXPECT_FALSE(floating->GetBody()->IsAwake());
    EXPECT_FALSE(kinematic->GetBody()->IsAwake());
    EXPECT_EQ(GetPhysics2DWorld()->GetGravity().x, 1.0f);
    scope.settings().SetGravity(Vector2f(0, -9.81f));
}

TEST(Physics2DBodies, MaterialsReachFixturesAtTheirNextBuild)
{
    SettingsScope scope;
    Scene scene;
    BoxCollider2D* box = scene.NewBox("box", Vector3f(0, 0, 0), Vector2f(1, 1));
    // These are the values of a fixture built while no material is set: friction 0.4, no bounce,
    // density 1.
    EXPECT_FLOAT_EQ(box->GetFixtures().front()->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(box->GetFixtures().front()->GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(box->GetFixtures().front()->GetDensity(), 1.0f);
    auto* material = static_cast<PhysicsMaterial2D*>(Object::CreateByClassID(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->friction = 0.9f;
    material->bounciness = 0.5f;
    scope.settings().SetDefaultMaterial(material);
    // The box has not changed, so it is rebuilt by hand to pick up the new default material.
    box->CreateShapes(nullptr);
    EXPECT_FLOAT_EQ(box->GetFixtures().front()->GetFriction(), 0.9f);
    EXPECT_FLOAT_EQ(box->GetFixtures().front()->GetRestitution(), 0.5f);
    // The settings let go of the material before it is destroyed.
    scope.settings().SetDefaultMaterial(nullptr);
    DestroyObjectChecked(material, true);
}

TEST(Physics2DBodies, RootMotionMovesAKinematicBodyAndKeepsADynamicBodysVerticalSpeedAtFullGravityWeight)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* kinematic = scene.NewBody("k", Vector3f(1, 1, 0));
    kinematic->SetIsKinematic(true);
    RootMotionRecord record;
    // From (1, 1) the delta (1, 2) leads to (2, 3), and the rotation is half a radian about Z. The
    // body is there as soon as the call returns, with no step.
    record.deltaPosition = Vector3f(1, 2, 0);
    record.rotation = EulerToQuaternion(Vector3f(0, 0, 0.5f));
    kinematic->OnAnimatorMoveBuiltin(record);
    EXPECT_TRUE(record.handled);
    EXPECT_FLOAT_EQ(kinematic->GetBody()->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(kinematic->GetBody()->GetPosition().y, 3.0f);
    EXPECT_NEAR(kinematic->GetBody()->GetAngle(), 0.5f, 1e-5f);
    // The copy carries handled = true. Applying it again would put x at 3.
    RootMotionRecord again = record;
    kinematic->OnAnimatorMoveBuiltin(again);
    EXPECT_FLOAT_EQ(kinematic->GetBody()->GetPosition().x, 2.0f) << "a handled record is not applied twice";

    Rigidbody2D* dynamic = scene.NewBody("d", Vector3f(5, 5, 0));
    dynamic->GetBody()->SetLinearVelocity(b2Vec2(0, -3));
    RootMotionRecord walk;
    // At full gravity weight the vertical speed belongs to the physics, so the fall at -3 must
    // survive a record that sets no movement of its own.
    walk.gravityWeight = 1.0f;
    dynamic->OnAnimatorMoveBuiltin(walk);
    EXPECT_FLOAT_EQ(dynamic->GetBody()->GetLinearVelocity().y, -3.0f) << "the body keeps its own vertical speed";
}
