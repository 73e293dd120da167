// The manager's fixed step, write-back, interpolation and scene queries over a real world.
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace physics2dtest;

namespace
{
// Passed as -kInf to kInf, it leaves the depth range open.
const float kInf = std::numeric_limits<float>::infinity();
}

TEST(Physics2DWorld, AwakeBodiesAreWrittenBackAndKeepTheirTilt)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("faller", Vector3f(1.0f, 5.0f, 3.0f));
    Transform* t = body->QueryComponent<Transform>();
    // The tilt is about x and y only, the two axes a 2D body cannot represent, so write-back has
    // to combine them with the body's own angle.
    t->SetRotation(EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.0f)));
    body->GetBody()->SetAngularVelocity(1.0f);
    Step(10);
    const Vector3f p = t->GetPosition();
    EXPECT_LT(p.y, 5.0f) << "gravity pulled it down";
    EXPECT_FLOAT_EQ(p.x, body->GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(p.z, 3.0f) << "z stays the Transform's";
    const Vector3f euler = QuaternionToEuler(t->GetRotation());
    EXPECT_NEAR(euler.x, 0.3f, 1e-4f) << "the 3D tilt stays";
    EXPECT_NEAR(euler.y, 0.2f, 1e-4f);
    // The remainder folds the difference into half a turn either way, so angles a full turn apart
    // count as equal.
    EXPECT_NEAR(std::remainder(euler.z - body->GetBody()->GetAngle(), 6.2831853f), 0.0f, 1e-4f);
}

TEST(Physics2DWorld, ASleepingBodyIsNeitherWrittenNorInterpolated)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("sleeper", Vector3f(0.0f, 2.0f, 0.0f));
    body->SetInterpolate(1);
    // The body is rebuilt after the mode is set, so that it is created with interpolation on.
    // Pointers from GetBody must be fetched again afterwards.
    body->Cleanup();
    body->CreateBody();
    // Put to sleep only after the rebuild, as the sleep state belongs to the new body.
    body->GetBody()->SetAwake(false);
    Transform* t = body->QueryComponent<Transform>();
    // Moved without telling the body: a write-back would undo it.
    t->SetPositionNoNotify(Vector3f(7.0f, 7.0f, 0.0f));
    Step(3);
    // Halfway through a step, an interpolated body would be moved here, so an unchanged position
    // shows that the sleeper was left out.
    GetPhysics2DManager()->InterpolateAt(0.01f, 0.02f);
    EXPECT_EQ(t->GetPosition(), Vector3f(7.0f, 7.0f, 0.0f));
}

// The body is at 0.2 after the first step and 0.4 after the second, and the drawn pose is blended
// between those two.
TEST(Physics2DWorld, InterpolationRunsFromThePreviousToThePresentPose)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("mover", Vector3f(0.0f, 0.0f, 0.0f));
    body->SetGravityScale(0.0f);
    body->SetInterpolate(1);
    body->Cleanup();
    body->CreateBody();
    body->GetBody()->SetLinearVelocity(b2Vec2(10.0f, 0.0f));
    Step(1); // clears the skip flag, records the pose before the step
    Step(1);
    Transform* t = body->QueryComponent<Transform>();
    const float before = 0.2f, after = 0.4f; // 10 units/s over two 0.02 s steps
    struct Case
    {
        float elapsed;
        float expected;
    } cases[] = {{0.0f, before}, {0.01f, 0.3f}, {0.02f, after}, {0.05f, after}, {-0.01f, before}};
    // The blend factor is elapsed over step length, held to 0..1. Elapsed 0.01 gives 0.5, so 0.2 +
    // 0.5 * 0.2 = 0.3; 0.05 gives 2.5, held to 1, so 0.4; -0.01 is held to 0, so 0.2.
    for (const Case& c : cases)
    {
        GetPhysics2DManager()->InterpolateAt(c.elapsed, 0.02f);
        EXPECT_NEAR(t->GetPosition().x, c.expected, 1e-4f) << "elapsed " << c.elapsed;
    }
    // A script moving the Transform stops interpolation until the next fixed step.
    t->SetPosition(Vector3f(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(body->GetInterpolationInfo()->skip, 1);
    EXPECT_FLOAT_EQ(body->GetBody()->GetPosition().x, -5.0f) << "the body follows the Transform at once";
    // With the skip flag set, this call must leave the Transform at -5 rather than pull it back
    // between the old poses.
    GetPhysics2DManager()->InterpolateAt(0.01f, 0.02f);
    EXPECT_FLOAT_EQ(t->GetPosition().x, -5.0f);
    Step(1);
    EXPECT_EQ(body->GetInterpolationInfo()->skip, 0);
}

// Mode 2 starts from the latest pose instead of the previous one: one step brings the body to 0.2,
// and 0.01 s more at 10 units/s adds 0.1, giving 0.3.
TEST(Physics2DWorld, ExtrapolationRunsAheadAlongTheVelocity)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("runner", Vector3f(0.0f, 0.0f, 0.0f));
    body->SetGravityScale(0.0f);
    body->SetInterpolate(2);
    body->Cleanup();
    body->CreateBody();
    body->GetBody()->SetLinearVelocity(b2Vec2(10.0f, 0.0f));
    Step(1);
    GetPhysics2DManager()->InterpolateAt(0.01f, 0.02f);
    EXPECT_NEAR(body->QueryComponent<Transform>()->GetPosition().x, 0.3f, 1e-4f);
}

TEST(Physics2DQueries, OverlapPointFiltersAndOrdersByDepth)
{
    SettingsScope scope;
    Scene scene;
    // The deeper box is made first, so the expected near-to-far order cannot simply be creation
    // order.
    BoxCollider2D* far = scene.NewBox("far", Vector3f(0, 0, 5), Vector2f(2, 2));
    BoxCollider2D* near = scene.NewBox("near", Vector3f(0, 0, -1), Vector2f(2, 2));
    std::vector<Collider2D*> out;
    Physics2DManager& m = *GetPhysics2DManager();
    EXPECT_EQ(m.OverlapPointAll(Vector2f(0, 0), 0u, -kInf, kInf, out), 0) << "mask 0 finds nothing";
    ASSERT_EQ(m.OverlapPointAll(Vector2f(0, 0), ~0u, -kInf, kInf, out), 2);
    EXPECT_EQ(out[0], near);
    EXPECT_EQ(out[1], far);
    // A range of 10 to 0 is read as 0 to 10, which takes in z 5 and leaves out z -1.
    EXPECT_EQ(m.OverlapPointAll(Vector2f(0, 0), ~0u, 10.0f, 0.0f, out), 1) << "swapped depths";
    EXPECT_EQ(out[0], far);
    // The boxes reach only x 1, so x 3 misses both.
    EXPECT_EQ(m.OverlapPointAll(Vector2f(3, 0), ~0u, -kInf, kInf, out), 0);
    far->GetGameObject().SetLayer(4);
    EXPECT_EQ(m.OverlapPointAll(Vector2f(0, 0), 1u << 4, -kInf, kInf, out), 1);
    EXPECT_EQ(out[0], far);
    // Triggers are seen only while the settings say so.
    near->SetIsTrigger(true);
    near->CreateShapes(nullptr);
    scope.settings().SetRaycastsHitTriggers(false);
    // Mask 1 selects layer 0, and far has moved to layer 4, so the count depends on near, the
    // trigger, alone.
    EXPECT_EQ(m.OverlapPointAll(Vector2f(0, 0), 1u, -kInf, kInf, out), 0);
    scope.settings().SetRaycastsHitTriggers(true);
    EXPECT_EQ(m.OverlapPointAll(Vector2f(0, 0), 1u, -kInf, kInf, out), 1);
}

// Box a covers x -1 to 1 and box b x 4 to 6. A segment from 0 to 10 enters b at x 4, hence
// fraction 4 / 10 = 0.4.
TEST(Physics2DQueries, LinecastEdgeCases)
{
    SettingsScope scope;
    Scene scene;
    BoxCollider2D* a = scene.NewBox("a", Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* b = scene.NewBox("b", Vector3f(5, 0, 0), Vector2f(2, 2));
    Physics2DManager& m = *GetPhysics2DManager();
    std::vector<RaycastHit2D> hits;
    // Starting inside a: it comes first at fraction 0 with the normal against the segment.
    ASSERT_EQ(m.LinecastAll(Vector2f(0, 0), Vector2f(10, 0), ~0u, -kInf, kInf, hits), 2);
    EXPECT_EQ(hits[0].collider, a);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    EXPECT_EQ(hits[1].collider, b);
    EXPECT_NEAR(hits[1].fraction, 0.4f, 1e-4f);
    EXPECT_NEAR(hits[1].point.x, 4.0f, 1e-4f);
    // Zero length: only what lies at the point, normal (0, 0).
    ASSERT_EQ(m.LinecastAll(Vector2f(5, 0), Vector2f(5, 0), ~0u, -kInf, kInf, hits), 1);
    EXPECT_EQ(hits[0].collider, b);
    EXPECT_EQ(hits[0].normal, Vector2f(0, 0));
    // From the far side: b first.
    ASSERT_EQ(m.LinecastAll(Vector2f(10, 0), Vector2f(-10, 0), ~0u, -kInf, kInf, hits), 2);
    EXPECT_EQ(hits[0].collider, b);
    EXPECT_EQ(m.LinecastAll(Vector2f(10, 0), Vector2f(-10, 0), 0u, -kInf, kInf, hits), 0);
}

TEST(Physics2DQueries, RayIntersectionThroughDepthPlanes)
{
    SettingsScope scope;
    Scene scene;
    BoxCollider2D* z0 = scene.NewBox("z0", Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* z5 = scene.NewBox("z5", Vector3f(0, 0, 5), Vector2f(2, 2));
    Physics2DManager& m = *GetPhysics2DManager();
    std::vector<RaycastHit2D> hits;
    // The ray stays at z -10 and never reaches the depth of either box.
    EXPECT_EQ(m.GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(1, 0, 0), kInf, ~0u, hits), 0) << "a ray parallel to the plane";
    ASSERT_EQ(m.GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, ~0u, hits), 2);
    EXPECT_EQ(hits[0].collider, z0);
    EXPECT_EQ(hits[1].collider, z5);
    EXPECT_NEAR(hits[0].fraction, 10.0f, 1e-3f) << "with an infinite distance the fraction is the distance";
    EXPECT_NEAR(hits[1].fraction, 15.0f, 1e-3f);
    // From z 10 looking back, z5 is 5 away and z0 is 10 away, so the order follows the ray and not
    // the z value.
    ASSERT_EQ(m.GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), kInf, ~0u, hits), 2);
    EXPECT_EQ(hits[0].collider, z5);
    EXPECT_EQ(hits[1].collider, z0);
    // Over a distance of 20, z0 lies at 10 / 20 = 0.5 and z5 at 15 / 20 = 0.75, so both are within
    // reach.
    ASSERT_EQ(m.GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, ~0u, hits), 2);
    EXPECT_NEAR(hits[0].fraction, 0.5f, 1e-5f) << "a finite distance gives fractions of it";
    EXPECT_EQ(m.GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 5.0f, ~0u, hits), 0) << "too short to reach z 0";
    // Two boxes lie on the ray but there is room for one, so the nearest must be kept. A capacity
    // of 0 gives 0 hits.
    RaycastHit2D one[1];
    EXPECT_EQ(m.GetRayIntersectionNonAlloc(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, ~0u, one, 1), 1);
    EXPECT_EQ(one[0].collider, z0);
    EXPECT_EQ(m.GetRayIntersectionNonAlloc(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, ~0u, one, 0), 0);
}

// The ball's radius is 0.5, so its right edge starts at -0.7, short of the zone's edge at -0.5.
// One 0.02 s step at 30 units/s moves it 0.6, to an edge of -0.1, which overlaps the zone.
TEST(Physics2DWorld, TriggersFollowThisStepsPositions)
{
    SettingsScope scope;
    Scene scene;
    BoxCollider2D* zone = scene.NewBox("zone", Vector3f(0, 0, 0), Vector2f(1, 1));
    zone->SetIsTrigger(true);
    zone->CreateShapes(nullptr);
    // Only the zone carries a recorder, so the pair leaves one line.
    AddComponentByName(zone->GetGameObject(), "Recorder2D", nullptr);
    Rigidbody2D* ball = scene.NewBody("ball", Vector3f(-1.2f, 0, 0));
    ball->SetGravityScale(0.0f);
    ball->GetBody()->SetLinearVelocity(b2Vec2(30.0f, 0.0f));
    Step(1);
    const std::vector<std::string> journal = TakeJournal();
    // Exactly one line also means that no Stay message follows the Enter within the same step.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "zone:TriggerEnter2D:ball") << "entered in the step that reached it";
}
