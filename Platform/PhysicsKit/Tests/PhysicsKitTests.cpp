/*
 * Checks the kit's scenes, bodies, queries, cooking, joints and height fields by building small
 * worlds and comparing the outcome with values worked out by hand. Helpers build shapes, actors,
 * meshes and fields; a test then steps its scene, mostly by 0.02 s, or casts into it, and reads
 * poses, velocities or hits. Events arrive through ReportSink subclasses that record them and are
 * handed over with SetReportSink before stepping. Meshes and height fields are shared by
 * reference: a test drops its own handle once the shapes that use them exist. Helpers that make
 * bodies add the shapes before UpdateMassFromShapes, which works from them.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace PhysicsKit;

namespace
{
// Takes half extents: Box(0.5f, 0.5f, 0.5f) is a cube with 1 m sides.
ShapeDesc Box(float hx, float hy, float hz, uint32_t group = 0)
{
    ShapeDesc d;
    d.type = kShapeBox;
    d.halfExtents = Vec3{hx, hy, hz};
    d.group = group;
    return d;
}
ShapeDesc Sphere(float r, uint32_t group = 0)
{
    ShapeDesc d;
    d.type = kShapeSphere;
    d.radius = r;
    d.group = group;
    return d;
}
Pose At(float x, float y, float z) { return Pose{Quat{}, Vec3{x, y, z}}; }

// Turns each event into one line of text that tests compare whole. Triggers are named by the
// userData of the shapes and contacts by that of the actors, so both must point to C strings on
// whatever can be reported; a null there would be undefined behaviour.
struct Journal : ReportSink
{
    std::vector<std::string> lines;
    void OnTrigger(Shape& trigger, Shape& other, int status) override
    {
        lines.push_back("trigger " + std::to_string(status) + " " + static_cast<const char*>(trigger.userData) + " " +
                        static_cast<const char*>(other.userData));
    }
    void OnContact(Actor& a0, Actor& a1, uint32_t events, const std::vector<ContactPoint>& points) override
    {
        // Whether the list holds points is part of the line, because the end of a contact is
        // reported without any.
        lines.push_back("contact " + std::to_string(events) + " " + static_cast<const char*>(a0.userData) + " " +
                        static_cast<const char*>(a1.userData) + (points.empty() ? " none" : " points"));
    }
};

Actor* Ground(Scene& scene, uint32_t group = 0)
{
    ShapeDesc d = Box(50, 0.5f, 50, group);
    // userData is not const, hence the cast; the literal lives as long as the program and is only
    // read. Shape and actor both carry the name, as Journal reads one for triggers and the other
    // for contacts.
    d.userData = const_cast<char*>("ground");
    Actor* ground = scene.CreateStaticActor(d, At(0, -0.5f, 0));
    ground->userData = const_cast<char*>("ground");
    return ground;
}

Actor* Ball(Scene& scene, float y, uint32_t group = 0, const char* name = "ball")
{
    // Starts at x = z = 0. Tests that make several balls move them apart with SetGlobalPose before
    // the first step, or they would start inside each other. The group given here is the shape's;
    // the actor's own group is set separately.
    BodyDesc body;
    Actor* a = scene.CreateDynamicActor(body, At(0, y, 0));
    ShapeDesc d = Sphere(0.5f, group);
    d.userData = const_cast<char*>(name);
    a->CreateShape(d);
    // The second argument is the total mass, here 1 kg, which keeps forces easy to work out: the
    // ball weighs 9.81 N.
    a->UpdateMassFromShapes(0, 1);
    a->userData = const_cast<char*>(name);
    return a;
}
} // namespace

TEST(PhysicsKitScene, SimulateAdvancesExactlyTheGivenStep)
{
    Scene scene;
    Actor* ball = Ball(scene, 100);
    const float dt = 0.02f;
    for (int n = 1; n <= 50; ++n)
        scene.Simulate(dt);
    // Semi-implicit Euler: v_n = g n dt, x_n = x_0 + g dt^2 n (n + 1) / 2.
    const float expected = 100.0f - 9.81f * dt * dt * 50 * 51 / 2;
    // 50 * 51 / 2 = 1275 and 1275 * 9.81 * 0.0004 = 5.003 m of fall. Exact free fall over the same
    // second gives 4.905 m, so the tolerance tells the integration schemes apart, and would also
    // show a step that was split or stretched.
    EXPECT_NEAR(ball->GetGlobalPose().p.y, expected, 1e-3f);
    EXPECT_NEAR(ball->GetLinearVelocity().y, -9.81f * dt * 50, 1e-3f);
    // A step of zero length must leave the ball where it is.
    scene.Simulate(0.0f);
    EXPECT_NEAR(ball->GetGlobalPose().p.y, expected, 1e-3f);
}

TEST(PhysicsKitScene, StackRestsOnGround)
{
    Scene scene;
    Ground(scene);
    std::vector<Actor*> boxes;
    for (int i = 0; i < 4; ++i)
    {
        // A spacing of 1.01 leaves gaps of 1 cm, so the boxes start without overlap and settle
        // onto each other.
        Actor* a = scene.CreateDynamicActor(BodyDesc{}, At(0, 0.5f + 1.01f * float(i), 0));
        a->CreateShape(Box(0.5f, 0.5f, 0.5f));
        a->UpdateMassFromShapes(0, 1);
        boxes.push_back(a);
    }
    for (int i = 0; i < 300; ++i)
        scene.Simulate(0.02f);
    // Each resting contact sinks by the skin width.
    const float skin = scene.GetSkinWidth();
    for (int i = 0; i < 4; ++i)
    {
        // A box carries the sinking of all contacts below it: the fourth one (i = 3) rests at 3.5
        // less four skin widths.
        EXPECT_NEAR(boxes[size_t(i)]->GetGlobalPose().p.y, 0.5f + float(i) - skin * float(i + 1), 0.02f) << i;
        EXPECT_NEAR(boxes[size_t(i)]->GetGlobalPose().p.x, 0.0f, 0.05f) << i;
    }
}

TEST(PhysicsKitScene, GroupTableFiltersShapePairs)
{
    struct Case
    {
        bool collide;
        bool fallsThrough;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases)
    {
        Scene scene;
        Ground(scene, 5);
        // The flag is set for the pair of shape groups, 3 for the ball and 5 for the ground. A
        // fresh scene per case keeps the table of one case out of the next.
        scene.SetGroupCollisionFlag(3, 5, c.collide);
        Actor* ball = Ball(scene, 2, 3);
        for (int i = 0; i < 100; ++i)
            scene.Simulate(0.02f);
        // Two seconds of free fall are nearly 20 m, so a ball that is not held is far below -1 by
        // now, while one that is held stays near 0.5.
        EXPECT_EQ(ball->GetGlobalPose().p.y < -1.0f, c.fallsThrough);
    }
}

TEST(PhysicsKitScene, TriggersReportEnterStayLeaveAndNeverPush)
{
    Scene scene;
    Journal journal;
    scene.SetReportSink(&journal);
    // The zone spans y from 4.75 to 5.25. The ball, with radius 0.5, enters once its centre is
    // below 5.75 and leaves below 4.25; there is no ground in this scene.
    ShapeDesc t = Box(1, 0.25f, 1);
    t.flags = kTriggerEnable;
    t.userData = const_cast<char*>("zone");
    scene.CreateStaticActor(t, At(0, 5, 0));
    Actor* ball = Ball(scene, 7);
    int enters = 0, stays = 0, leaves = 0;
    for (int i = 0; i < 80; ++i)
    {
        // The journal is emptied before each step, so that each line is counted once, in the step
        // that reported it.
        journal.lines.clear();
        scene.Simulate(0.02f);
        for (const std::string& line : journal.lines)
        {
            // The number in the line is the status: 1 for entering, 2 for leaving, 4 for staying.
            enters += line == "trigger 1 zone ball";
            leaves += line == "trigger 2 zone ball";
            stays += line == "trigger 4 zone ball";
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    EXPECT_GT(stays, 0);
    EXPECT_LT(ball->GetGlobalPose().p.y, 2.0f); // fell straight through
}

TEST(PhysicsKitScene, ContactEventsFollowTheActorGroups)
{
    struct Case
    {
        uint32_t group;
        bool start, touch, end;
    } cases[] = {{0, false, false, false}, {1, true, false, true}, {2, true, true, true}};
    // The bits are 2 for the start of a touch, 4 for its end and 8 for each step in between: 6 is
    // start and end, 14 all three. A pair gets the union of both groups' bits. The ground is in
    // group 0, which adds none, so the ball's group alone decides.
    const uint32_t flags[3] = {0, 6, 14};
    for (const Case& c : cases)
    {
        Scene scene;
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                scene.SetActorGroupPairFlags(i, j, flags[i] | flags[j]);
        Journal journal;
        scene.SetReportSink(&journal);
        Ground(scene);
        // The ball starts 0.1 above contact and lands within the 20 steps, so the start of the
        // touch falls into the observed time.
        Actor* ball = Ball(scene, 0.6f);
        // This is the actor's group, which selects the reports; the shape's group, used for
        // collision filtering, stays 0.
        ball->SetGroup(c.group);
        for (int i = 0; i < 20; ++i)
            scene.Simulate(0.02f);
        // Lifting the ball away ends the contact, and the next step reports it.
        ball->SetGlobalPose(At(0, 20, 0));
        scene.Simulate(0.02f);
        int start = 0, touch = 0, end = 0;
        for (const std::string& line : journal.lines)
        {
            start += line == "contact 2 ground ball points";
            touch += line == "contact 8 ground ball points";
            end += line == "contact 4 ground ball none";
        }
        EXPECT_EQ(start, c.start ? 1 : 0) << c.group;
        EXPECT_EQ(touch > 0, c.touch) << c.group;
        EXPECT_EQ(end, c.end ? 1 : 0) << c.group;
    }
}

TEST(PhysicsKitScene, ContactNormalsPointFromTheSecondActorToTheFirst)
{
    struct Sink : ReportSink
    {
        std::vector<ContactPoint> points;
        void OnTrigger(Shape&, Shape&, int) override {}
        // Assigning copies the points, as the list is only a reference here. Each report replaces
        // the one before, so the latest contact is what the test sees.
        void OnContact(Actor&, Actor&, uint32_t, const std::vector<ContactPoint>& p) override { points = p; }
    } sink;
    Scene scene;
    scene.SetActorGroupPairFlags(0, 0, 14);
    scene.SetReportSink(&sink);
    Actor* ground = Ground(scene);
    Actor* ball = Ball(scene, 0.55f);
    for (int i = 0; i < 10; ++i)
        scene.Simulate(0.02f);
    ASSERT_FALSE(sink.points.empty());
    // The ground was made first, so it is actor 0: the normal points from the ball to it.
    EXPECT_NEAR(sink.points[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(&sink.points[0].shape0->GetActor(), ground);
    EXPECT_EQ(&sink.points[0].shape1->GetActor(), ball);
}

TEST(PhysicsKitBody, FreezeFlagsAndKinematicTargets)
{
    Scene scene;
    Actor* frozen = Ball(scene, 10);
    frozen->RaiseBodyFlag(kFrozenPosY);
    frozen->SetLinearVelocity(Vec3{1, 0, 0});
    Actor* free = Ball(scene, 10);
    // All three balls are made at the same place; this one and the kinematic one are moved 10 m to
    // either side before the first step.
    free->SetGlobalPose(At(10, 10, 0));
    Actor* kinematic = Ball(scene, 10);
    kinematic->SetGlobalPose(At(-10, 10, 0));
    kinematic->RaiseBodyFlag(kKinematic);
    // The target lies 1 m up and the step lasts 0.5 s, so the body has to arrive at 11 and show a
    // velocity of 2 m/s.
    kinematic->MoveGlobalPosition(Vec3{-10, 11, 0});
    // One large step is enough: the frozen ball drifts 1 m/s * 0.5 s = 0.5 m along x, and the free
    // one falls 9.81 * 0.25 = 2.45 m.
    scene.Simulate(0.5f);
    EXPECT_FLOAT_EQ(frozen->GetGlobalPose().p.y, 10.0f);
    EXPECT_NEAR(frozen->GetGlobalPose().p.x, 0.5f, 1e-4f);
    EXPECT_LT(free->GetGlobalPose().p.y, 9.0f);
    EXPECT_NEAR(kinematic->GetGlobalPose().p.y, 11.0f, 1e-5f);
    EXPECT_NEAR(kinematic->GetLinearVelocity().y, 2.0f, 1e-3f);
    // On a body of 1 kg this impulse would add 1000 m/s; a kinematic body must not react to it.
    kinematic->AddForce(Vec3{0, 1000, 0}, kImpulse);
    EXPECT_NEAR(kinematic->GetLinearVelocity().y, 2.0f, 1e-3f);
}

TEST(PhysicsKitBody, MassFromShapesKeepsTheTotal)
{
    Scene scene;
    Actor* a = scene.CreateDynamicActor(BodyDesc{}, At(0, 0, 0));
    ShapeDesc left = Box(0.5f, 0.5f, 0.5f);
    left.localPose = At(-1, 0, 0);
    ShapeDesc right = Box(0.5f, 0.5f, 0.5f);
    right.localPose = At(3, 0, 0);
    a->CreateShape(left);
    a->CreateShape(right);
    // The trigger is a thousand times the volume of either box and 100 m away. If it counted
    // towards the mass, the centre would lie near x = 100 instead of 1.
    ShapeDesc trigger = Box(5, 5, 5);
    trigger.flags = kTriggerEnable;
    trigger.localPose = At(100, 0, 0);
    a->CreateShape(trigger);
    a->UpdateMassFromShapes(0, 7);
    EXPECT_FLOAT_EQ(a->GetMass(), 7.0f);
    // Two equal boxes at x = -1 and x = 3 balance at x = 1. The actor's pose must not follow the
    // centre of mass, and the shapes keep their places, as the next checks show.
    EXPECT_NEAR(a->GetCMassLocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(a->GetGlobalPose().p.x, 0.0f, 1e-5f);
    Vec3 min, max;
    a->GetShapes()[1]->GetWorldBounds(min, max);
    EXPECT_NEAR((min.x + max.x) * 0.5f, 3.0f, 1e-4f);
}

TEST(PhysicsKitQueries, RaysOnKnownGeometry)
{
    Scene scene;
    Ground(scene, 0);
    Actor* box = scene.CreateStaticActor(Box(1, 1, 1, 4), At(5, 1, 0));
    ShapeDesc hidden = Box(1, 1, 1, 0);
    hidden.flags = kDisableRaycasting;
    scene.CreateStaticActor(hidden, At(-5, 1, 0));
    scene.CreateStaticActor(Sphere(1), At(0, 1, 10));
    ShapeDesc capsule;
    capsule.type = kShapeCapsule;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    scene.CreateStaticActor(capsule, At(0, 2, -10)); // from y = 0.5 to 3.5
    RayHit hit;
    // Each row gives a ray, its length, a mask with one bit per shape group, and the expected hit.
    // The box's top is at y = 2, so a ray from 10 travels 8; with mask 1u only group 0 is seen,
    // and the same ray goes on to the ground at 10. The capsule's top is 2 + 1 + 0.5 = 3.5, which
    // gives 6.5.
    struct Case
    {
        Vec3 origin, direction;
        float distance;
        uint32_t mask;
        bool hits;
        float expectDistance;
        Vec3 normal;
    } cases[] = {
        {{0, 10, 0}, {0, -1, 0}, 100, ~0u, true, 10, {0, 1, 0}},
        {{0, 10, 0}, {0, -1, 0}, 5, ~0u, false, 0, {}},
        {{5, 10, 0}, {0, -1, 0}, std::numeric_limits<float>::infinity(), ~0u, true, 8, {0, 1, 0}},
        {{5, 10, 0}, {0, -1, 0}, 100, 1u, true, 10, {0, 1, 0}},     // box's group masked out
        {{0, 1, 0}, {1, 0, 0}, 100, ~0u, true, 4, {-1, 0, 0}},       // side of the box
        {{-5, 10, 0}, {0, -1, 0}, 100, ~0u, true, 10, {0, 1, 0}},    // excluded box skipped
        {{3, 0.01f, 3}, {0, -1, 0}, 0.02f, ~0u, true, 0.01f, {0, 1, 0}}, // short ray just above the ground
        {{0, 1, 5}, {0, 0, 1}, 100, ~0u, true, 4, {0, 0, -1}},        // sphere
        {{0, 10, -10}, {0, -1, 0}, 100, ~0u, true, 6.5f, {0, 1, 0}},  // capsule's upper cap
        {{-5, 2, -10}, {1, 0, 0}, 100, ~0u, true, 4.5f, {-1, 0, 0}},  // capsule's side
    };
    for (const Case& c : cases)
    {
        const bool got = scene.RaycastClosestShape(c.origin, c.direction, c.distance, c.mask, hit);
        ASSERT_EQ(got, c.hits);
        // After a miss there is no hit to compare; the expected values of such rows are fillers.
        if (!got)
            continue;
        EXPECT_NEAR(hit.distance, c.expectDistance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
    }
    // The table compares only distances and normals, so this cast also checks which actor was hit.
    EXPECT_TRUE(scene.RaycastClosestShape(Vec3{5, 10, 0}, Vec3{0, -1, 0}, 100, ~0u, hit));
    EXPECT_EQ(&hit.shape->GetActor(), box);
}

TEST(PhysicsKitQueries, TriangleMeshHitsGiveFaceAndBarycentrics)
{
    const Vec3 v[] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    // Both triangles are wound to face up. The ray comes down into the second one, made of
    // vertices 1, 2 and 3.
    const uint32_t idx[] = {0, 2, 1, 1, 2, 3};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CookTriangleMesh(v, 4, idx, 6, bytes));
    Mesh* mesh = CreateMesh(bytes.data(), bytes.size());
    ASSERT_NE(mesh, nullptr);
    Scene scene;
    ShapeDesc d;
    d.type = kShapeMesh;
    d.mesh = mesh;
    scene.CreateStaticActor(d, At(0, 0, 0));
    // The shape keeps the mesh in use, so the test can give up its handle before casting.
    ReleaseMesh(*mesh);
    RayHit hit;
    ASSERT_TRUE(scene.RaycastClosestShape(Vec3{8, 5, 7}, Vec3{0, -1, 0}, 10, ~0u, hit));
    // Cooking has to keep the triangle order, or the index would not lead back to the source
    // triangle. u is the weight of its second corner and v that of its third.
    EXPECT_EQ(hit.faceIndex, 1);
    // (8, 0, 7) = (1-u-v) (10,0,0) + u (0,0,10) + v (10,0,10): v = 0.5, u = 0.2.
    EXPECT_NEAR(hit.u, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.v, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}

TEST(PhysicsKitQueries, OverlapHonoursStaticOnlyAndGroups)
{
    Scene scene;
    scene.CreateStaticActor(Box(1, 1, 1, 1), At(0, 0, 0));
    scene.CreateStaticActor(Box(1, 1, 1, 2), At(0.5f, 0, 0));
    Ball(scene, 0, 1);
    Shape* out[8];
    // Both boxes and the ball reach into the query box. Asking for static shapes only leaves out
    // the ball (2); the mask for group 1 leaves out the second box (2).
    EXPECT_EQ(scene.OverlapAABBShapes(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, false, ~0u, out, 8), 3);
    EXPECT_EQ(scene.OverlapAABBShapes(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, true, ~0u, out, 8), 2);
    EXPECT_EQ(scene.OverlapAABBShapes(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, false, 1u << 1, out, 8), 2);
    // With room for one shape the result is 1: it counts what was written to the array, not what
    // was found.
    EXPECT_EQ(scene.OverlapAABBShapes(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, false, ~0u, out, 1), 1);
    EXPECT_EQ(scene.OverlapAABBShapes(Vec3{10, 10, 10}, Vec3{11, 11, 11}, false, ~0u, out, 8), 0);
}

TEST(PhysicsKitCooking, StreamsAreCheckedAndMeshesShared)
{
    // A cube as 24 vertices (4 per face) welds to 8.
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    for (int face = 0; face < 6; ++face)
    {
        // Faces 0 to 5 run through the axes in pairs, the negative side first: face 3 lies on axis
        // 1 at +1. The bits of k pick the signs along the other two axes, giving the four corners.
        const int axis = face / 2;
        const float side = face % 2 ? 1.0f : -1.0f;
        const uint32_t base = uint32_t(v.size());
        for (int k = 0; k < 4; ++k)
        {
            float c[3];
            c[axis] = side;
            c[(axis + 1) % 3] = (k & 1) ? 1.0f : -1.0f;
            c[(axis + 2) % 3] = (k & 2) ? 1.0f : -1.0f;
            v.push_back(Vec3{c[0], c[1], c[2]});
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CookTriangleMesh(v.data(), v.size(), idx.data(), idx.size(), bytes));
    // The live count is shared by the whole process, so it is compared with its value beforehand
    // rather than with 0.
    const int before = GetLiveMeshCount();
    Mesh* mesh = CreateMesh(bytes.data(), bytes.size());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(GetMeshVertexCount(*mesh), 8);
    EXPECT_EQ(GetMeshTriangleCount(*mesh), 12);
    EXPECT_EQ(GetLiveMeshCount(), before + 1);
    ReleaseMesh(*mesh);
    EXPECT_EQ(GetLiveMeshCount(), before);

    const char* error = nullptr;
    // The largest valid index is 23, for 24 vertices.
    idx[5] = 99;
    EXPECT_FALSE(CookTriangleMesh(v.data(), v.size(), idx.data(), idx.size(), bytes, &error));
    EXPECT_STREQ(error, "an index is beyond the vertex count");
    // The five indices read here are all valid; only their number, not a multiple of three, makes
    // this fail.
    EXPECT_FALSE(CookTriangleMesh(v.data(), v.size(), idx.data(), 5, bytes, &error));

    // Truncated, corrupted and wrong-kind streams make no mesh.
    ASSERT_TRUE(CookConvexMesh(v.data(), v.size(), bytes));
    Mesh* hull = CreateMesh(bytes.data(), bytes.size());
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(IsConvex(*hull));
    EXPECT_EQ(GetMeshVertexCount(*hull), 8);
    ReleaseMesh(*hull);
    // A stream that is one byte short must be refused, not read past its end.
    EXPECT_EQ(CreateMesh(bytes.data(), bytes.size() - 1), nullptr);
    // The damage is done to a copy, so only the first byte differs from a stream that was accepted
    // above.
    std::vector<uint8_t> bad = bytes;
    bad[0] = 'X';
    EXPECT_EQ(CreateMesh(bad.data(), bad.size()), nullptr);
    EXPECT_FALSE(CookConvexMesh(v.data(), 2, bytes));
}

namespace
{
// The ground of the physics demo scene: a 20 m square of 100 x 100 cells, two triangles each.
Mesh* GridGround(float size = 20.0f, int cells = 100)
{
    // A grid of n cells has n + 1 vertices per side: 100 cells make 10201 vertices and 20000
    // triangles.
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            v.push_back(Vec3{-size * 0.5f + size * float(x) / float(cells), 0, -size * 0.5f + size * float(z) / float(cells)});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            // a is the cell's first corner, b its neighbour along x, c the one along z and d the
            // opposite one. With 20 cells, the cell x = 3, z = 2 has a = 2 * 21 + 3 = 45, b = 46,
            // c = 66 and d = 67. The order a, c, b and b, c, d turns both triangles upward.
            const uint32_t a = uint32_t(z * (cells + 1) + x), b = a + 1, c = a + uint32_t(cells + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    // Returns null when cooking or loading fails. Otherwise the caller owns the handle and has to
    // release it.
    std::vector<uint8_t> bytes;
    if (!CookTriangleMesh(v.data(), uint32_t(v.size()), idx.data(), uint32_t(idx.size()), bytes))
        return nullptr;
    return CreateMesh(bytes.data(), bytes.size());
}

Mesh* HullCube(float half = 0.5f)
{
    std::vector<Vec3> cube;
    // The three bits of i choose the sign on x, y and z: i = 5 is (half, -half, half).
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vec3{i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    std::vector<uint8_t> bytes;
    if (!CookConvexMesh(cube.data(), 8, bytes))
        return nullptr;
    return CreateMesh(bytes.data(), bytes.size());
}

// A static triangle-mesh ground at the origin.
void StaticMeshGround(Scene& scene, Mesh* ground)
{
    ShapeDesc g;
    g.type = kShapeMesh;
    g.mesh = ground;
    scene.CreateStaticActor(g, At(0, 0, 0));
}

Actor* HullBody(Scene& scene, Mesh* hull, const Pose& pose)
{
    Actor* a = scene.CreateDynamicActor(BodyDesc{}, pose);
    ShapeDesc c;
    c.type = kShapeConvex;
    c.mesh = hull;
    a->CreateShape(c);
    // Total mass 1, as for the other bodies here.
    a->UpdateMassFromShapes(0, 1);
    return a;
}
} // namespace

TEST(PhysicsKitCooking, ConvexBodiesStackOnATriangleMesh)
{
    const Vec3 v[] = {{-20, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {20, 0, 20}};
    const uint32_t idx[] = {0, 2, 1, 1, 2, 3};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CookTriangleMesh(v, 4, idx, 6, bytes));
    Mesh* ground = CreateMesh(bytes.data(), bytes.size());
    Mesh* hull = HullCube();
    ASSERT_NE(hull, nullptr);
    Scene scene;
    StaticMeshGround(scene, ground);
    std::vector<Actor*> stack;
    for (int i = 0; i < 3; ++i)
        stack.push_back(HullBody(scene, hull, At(0, 0.5f + 1.02f * float(i), 0)));
    // Releasing comes after the shapes are made, which keep both meshes in use for the simulation
    // below.
    ReleaseMesh(*ground);
    ReleaseMesh(*hull);
    for (int i = 0; i < 250; ++i)
        scene.Simulate(0.02f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(stack[size_t(i)]->GetGlobalPose().p.y, 0.5f + float(i), 0.08f) << i;
}

// A body spun far past its limit turns at the limit after a step: its own when it has one,
// else the scene's, which also reaches bodies made before it changed.
TEST(PhysicsKitBody, AngularSpeedStopsAtTheLimit)
{
    Scene scene;
    scene.SetGravity(Vec3{});
    struct Case
    {
        // An own limit of -1 means none. In the last case the scene allows 200, so the spin of 100
        // stays as it is; in the third, the body's 50 wins over the scene's 7.
        float own, scene, expected;
    };
    for (const Case& c : {Case{-1.0f, 7.0f, 7.0f}, Case{-1.0f, 20.0f, 20.0f}, Case{50.0f, 7.0f, 50.0f}, Case{-1.0f, 200.0f, 100.0f}})
    {
        BodyDesc body;
        // With damping, the speed would fall below the limit within the step and the comparison
        // would fail.
        body.angularDamping = 0.0f;
        body.maxAngularVelocity = c.own;
        Actor* a = scene.CreateDynamicActor(body, At(0, 0, 0));
        a->CreateShape(Sphere(0.5f));
        a->UpdateMassFromShapes(0, 1);
        // Set after the body was made, to show that the limit is not fixed at creation.
        scene.SetMaxAngularVelocity(c.scene);
        a->SetAngularVelocity(Vec3{0, 100, 0});
        scene.Simulate(0.02f);
        const Vec3 w = a->GetAngularVelocity();
        EXPECT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), c.expected, 1e-3f) << c.own << " " << c.scene;
        // The next case puts its body at the same spot, so this one has to go first.
        scene.ReleaseActor(*a);
    }
}

// A box at rest sinks into the ground by the skin width, no further.
TEST(PhysicsKitScene, RestingBodiesSinkByTheSkinWidth)
{
    for (float skin : {0.01f, 0.05f})
    {
        Scene scene;
        scene.SetSkinWidth(skin);
        Ground(scene);
        Actor* a = scene.CreateDynamicActor(BodyDesc{}, At(0, 0.5f, 0));
        a->CreateShape(Box(0.5f, 0.5f, 0.5f));
        a->UpdateMassFromShapes(0, 1);
        for (int i = 0; i < 200; ++i)
            scene.Simulate(0.02f);
        // The expected heights are 0.49 and 0.45. The tolerance is much smaller than their
        // distance, so a fixed sinking depth could not pass both.
        EXPECT_NEAR(a->GetGlobalPose().p.y, 0.5f - skin, 0.004f) << skin;
    }
}

// An anisotropic material slides freely along its direction and grips across it; the same
// box on an isotropic material stops both ways.
TEST(PhysicsKitScene, AnisotropicFrictionActsAlongItsDirection)
{
    struct Case
    {
        bool anisotropic;
        Vec3 push;
        bool slides;
    };
    for (const Case& c : {Case{true, Vec3{4, 0, 0}, true}, Case{true, Vec3{0, 0, 4}, false}, Case{false, Vec3{4, 0, 0}, false},
                          Case{false, Vec3{0, 0, 4}, false}})
    {
        Scene scene;
        MaterialDesc m;
        m.dynamicFriction = m.staticFriction = 1.0f;
        if (c.anisotropic)
        {
            // The second pair of coefficients acts along the direction, here x, where it removes
            // all friction; the first pair keeps 1 for sliding across it.
            m.dynamicFriction2 = m.staticFriction2 = 0.0f;
            m.direction = Vec3{1, 0, 0};
            m.flags = kMaterialAnisotropic;
        }
        const uint32_t material = scene.CreateMaterial(m);
        ShapeDesc ground = Box(50, 0.5f, 50);
        // Ground and box use the same material, so the result does not depend on how two different
        // materials are combined.
        ground.material = material;
        scene.CreateStaticActor(ground, At(0, -0.5f, 0));
        Actor* a = scene.CreateDynamicActor(BodyDesc{}, At(0, 0.5f, 0));
        ShapeDesc box = Box(0.5f, 0.5f, 0.5f);
        box.material = material;
        a->CreateShape(box);
        a->UpdateMassFromShapes(0, 1);
        // The box settles first, so that the push meets an established contact.
        for (int i = 0; i < 10; ++i)
            scene.Simulate(0.02f);
        a->SetLinearVelocity(c.push);
        // Friction of 1 slows the box by 9.81 m/s2, which stops 4 m/s in about 0.41 s; the 25
        // steps last 0.5 s. Without friction the speed stays near 4.
        for (int i = 0; i < 25; ++i)
            scene.Simulate(0.02f);
        const Vec3 v = a->GetLinearVelocity();
        const float speed = std::sqrt(v.x * v.x + v.z * v.z);
        if (c.slides)
            EXPECT_GT(speed, 3.5f) << "along the direction";
        else
            EXPECT_LT(speed, 0.5f) << c.anisotropic << " " << c.push.x << " " << c.push.z;
    }
}

namespace
{
Actor* Cube(Scene& scene, float x, float y, float z)
{
    Actor* a = scene.CreateDynamicActor(BodyDesc{}, At(x, y, z));
    a->CreateShape(Box(0.5f, 0.5f, 0.5f));
    a->UpdateMassFromShapes(0, 1);
    return a;
}
float Distance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// Keeps the joint's userData instead of the joint, because the scene frees a joint that broke and
// a stored pointer would dangle.
struct BreakJournal : ReportSink
{
    std::vector<std::pair<void*, float>> breaks;
    void OnTrigger(Shape&, Shape&, int) override {}
    void OnContact(Actor&, Actor&, uint32_t, const std::vector<ContactPoint>&) override {}
    void OnJointBreak(Joint& joint, float impulse) override { breaks.push_back({joint.userData, impulse}); }
};
// A joint from the body's top centre (actor frame) to the same point in the world.
JointDesc ToWorld(Actor* body, int type, const Vec3& worldAnchor)
{
    // actor[1] is left unset and stands for the world, so the second anchor is in world
    // coordinates. The body has to be unrotated with its centre 0.5 below that point, so that the
    // joint starts with its anchors together. The axis is z, so hinges swing in the xy plane.
    JointDesc d;
    d.type = type;
    d.actor[0] = body;
    d.localAnchor[0] = Vec3{0, 0.5f, 0};
    d.localAnchor[1] = worldAnchor;
    d.localAxis[0] = d.localAxis[1] = Vec3{0, 0, 1};
    d.localNormal[0] = d.localNormal[1] = Vec3{1, 0, 0};
    return d;
}
} // namespace

TEST(PhysicsKitJoints, DescriptorsAreChecked)
{
    Scene scene;
    Actor* a = Cube(scene, 0, 5, 0);
    Actor* b = Cube(scene, 2, 5, 0);
    ShapeDesc s = Box(1, 1, 1);
    Actor* wall = scene.CreateStaticActor(s, At(5, 0, 0));
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, so they can be plain function pointers; the actors are
        // passed in for that reason.
        void (*change)(JointDesc&, Actor*, Actor*, Actor*);
        bool valid;
    } cases[] = {
        {"a body and the world", [](JointDesc&, Actor*, Actor*, Actor*) {}, true},
        {"two bodies", [](JointDesc& d, Actor*, Actor* b, Actor*) { d.actor[1] = b; }, true},
        {"the world first", [](JointDesc& d, Actor* a, Actor*, Actor*) { d.actor[0] = nullptr; d.actor[1] = a; }, true},
        {"no actor", [](JointDesc& d, Actor*, Actor*, Actor*) { d.actor[0] = nullptr; }, false},
        {"one actor twice", [](JointDesc& d, Actor* a, Actor*, Actor*) { d.actor[1] = a; }, false},
        {"no body", [](JointDesc& d, Actor*, Actor*, Actor* wall) { d.actor[0] = wall; }, false},
        {"a zero axis", [](JointDesc& d, Actor*, Actor*, Actor*) { d.localAxis[1] = Vec3{}; }, false},
        {"a negative break force", [](JointDesc& d, Actor*, Actor*, Actor*) { d.maxForce = -1.0f; }, false},
        {"a break force of 0", [](JointDesc& d, Actor*, Actor*, Actor*) { d.maxForce = 0.0f; }, true},
        {"distances out of order", [](JointDesc& d, Actor*, Actor*, Actor*) { d.type = kJointDistance; d.minDistance = 2; d.maxDistance = 1; }, false},
        {"an unknown kind", [](JointDesc& d, Actor*, Actor*, Actor*) { d.type = 3; }, false},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a description that is valid by itself, and then changes it.
        JointDesc d = ToWorld(a, kJointD6, Vec3{0, 5.5f, 0});
        c.change(d, a, b, wall);
        Joint* j = scene.CreateJoint(d);
        EXPECT_EQ(j != nullptr, c.valid) << c.what;
        if (j)
            scene.ReleaseJoint(*j);
    }
    EXPECT_EQ(scene.GetJointCount(), 0);
}

// Locked motions hold a body where it hangs; a revolute joint lets it swing about its axis
// within its limits while the anchor stays; a distance joint keeps a ball within its range.
TEST(PhysicsKitJoints, JointsHoldSwingAndKeepTheirRange)
{
    Scene scene;
    Actor* held = Cube(scene, 0, 5, 0);
    JointDesc fixed = ToWorld(held, kJointD6, Vec3{0, 5.5f, 0});
    // With all six motions locked, the joint has to carry the cube's weight without sagging.
    fixed.xMotion = fixed.yMotion = fixed.zMotion = kMotionLocked;
    fixed.twistMotion = fixed.swing1Motion = fixed.swing2Motion = kMotionLocked;
    ASSERT_NE(scene.CreateJoint(fixed), nullptr);

    // A cube hinged at its top edge, pushed sideways.
    Actor* swinging = Cube(scene, 3, 5, 0);
    JointDesc hinge = ToWorld(swinging, kJointRevolute, Vec3{3, 5.5f, 0});
    Joint* free = scene.CreateJoint(hinge);
    ASSERT_NE(free, nullptr);
    // The push is sideways at the cube's centre, half a metre below the hinge, so it turns the
    // cube about the z axis.
    swinging->SetLinearVelocity(Vec3{4, 0, 0});
    Actor* limited = Cube(scene, 6, 5, 0);
    JointDesc limits = ToWorld(limited, kJointRevolute, Vec3{6, 5.5f, 0});
    limits.flags = kRevoluteLimitEnabled;
    // Angles are in radians, measured from the pose in which the joint was made.
    limits.limitLow.value = -0.3f;
    limits.limitHigh.value = 0.3f;
    Joint* stopped = scene.CreateJoint(limits);
    ASSERT_NE(stopped, nullptr);
    limited->SetLinearVelocity(Vec3{4, 0, 0});

    Actor* ball = Ball(scene, 5); // at the anchor's height, 2 away
    // The ball was made inside the held cube and has to leave before the first step. Here it is 2
    // m from the anchor, the longest distance allowed, so it swings down on an arc instead of
    // falling freely.
    ball->SetGlobalPose(At(9, 5, 0));
    JointDesc rope;
    rope.type = kJointDistance;
    rope.actor[0] = ball;
    rope.localAnchor[1] = Vec3{11, 5, 0};
    rope.minDistance = 1.0f;
    rope.maxDistance = 2.0f;
    rope.flags = kDistanceMaxEnabled | kDistanceMinEnabled;
    ASSERT_NE(scene.CreateJoint(rope), nullptr);

    // The starting values lie outside what can be measured, so the first step replaces those of
    // the two distances.
    float largestSwing = 0.0f, largestLimited = 0.0f, longest = 0.0f, shortest = 10.0f;
    for (int i = 0; i < 150; ++i)
    {
        scene.Simulate(0.02f);
        largestSwing = std::max(largestSwing, std::fabs(free->GetAngle()));
        largestLimited = std::max(largestLimited, std::fabs(stopped->GetAngle()));
        const float d = Distance(ball->GetGlobalPose().p, Vec3{11, 5, 0});
        longest = std::max(longest, d);
        shortest = std::min(shortest, d);
        // The hinge's anchor (the cube's top centre) stays where the world anchor is.
        const Pose p = swinging->GetGlobalPose();
        // The top centre is the position plus the rotated (0, 0.5, 0).
        const Quat& q = p.q;
        // This is the second column of the quaternion's rotation matrix times 0.5. After a quarter
        // turn about z (z = w = 0.707) it gives (-0.5, 0, 0).
        const Vec3 up{2 * (q.x * q.y - q.w * q.z) * 0.5f, (1 - 2 * (q.x * q.x + q.z * q.z)) * 0.5f, 2 * (q.y * q.z + q.w * q.x) * 0.5f};
        // Checked at each step, since an anchor that drifts in mid-swing could be back in place at
        // the end.
        ASSERT_NEAR(Distance(Vec3{p.p.x + up.x, p.p.y + up.y, p.p.z + up.z}, Vec3{3, 5.5f, 0}), 0.0f, 0.02f) << i;
    }
    EXPECT_NEAR(held->GetGlobalPose().p.y, 5.0f, 0.01f) << "held by locked motions";
    EXPECT_NEAR(held->GetGlobalPose().p.x, 0.0f, 0.01f);
    EXPECT_GT(largestSwing, 0.5f) << "the free hinge swings";
    // Leaves some room above the 0.3 for the stop to give way; the bound below makes sure that the
    // cube did reach its limit.
    EXPECT_LT(largestLimited, 0.36f) << "the limited one stops near 0.3";
    EXPECT_GT(largestLimited, 0.25f);
    EXPECT_LT(longest, 2.05f) << "the ball falls no further than the rope";
    EXPECT_GT(longest, 1.9f);
    EXPECT_GT(shortest, 0.95f);
}

// A motor in zero gravity turns its body at the target speed about the hinge axis.
TEST(PhysicsKitJoints, RevoluteMotorsReachTheirSpeed)
{
    Scene scene;
    scene.SetGravity(Vec3{});
    BodyDesc body;
    // Without gravity and damping, the motor is the only thing that changes the spin.
    body.angularDamping = 0.0f;
    Actor* wheel = scene.CreateDynamicActor(body, At(0, 0, 0));
    wheel->CreateShape(Sphere(0.5f));
    wheel->UpdateMassFromShapes(0, 1);
    // The hinge sits at the top of the sphere, so the wheel's centre circles around it while the
    // wheel turns.
    JointDesc d = ToWorld(wheel, kJointRevolute, Vec3{0, 0.5f, 0});
    d.flags = kRevoluteMotorEnabled;
    d.motor.velTarget = 1.5707964f;
    d.motor.maxForce = 100.0f;
    ASSERT_NE(scene.CreateJoint(d), nullptr);
    for (int i = 0; i < 50; ++i)
        scene.Simulate(0.02f);
    const Vec3 w = wheel->GetAngularVelocity();
    // The absolute value leaves open which way a positive target turns the first body.
    EXPECT_NEAR(std::fabs(w.z), 1.5707964f, 0.02f);
    EXPECT_NEAR(w.x, 0.0f, 1e-3f);
    EXPECT_NEAR(w.y, 0.0f, 1e-3f);
}

// A joint that carries more than its break force is told about once, with the impulse, and
// freed; one with room to spare holds. Releasing an actor leaves its joints broken, untold.
TEST(PhysicsKitJoints, OverloadedJointsBreakAndAreToldOnce)
{
    Scene scene;
    BreakJournal journal;
    scene.SetReportSink(&journal);
    Actor* weak = Cube(scene, 0, 5, 0);
    Actor* strong = Cube(scene, 3, 5, 0);
    JointDesc d = ToWorld(weak, kJointD6, Vec3{0, 5.5f, 0});
    d.xMotion = d.yMotion = d.zMotion = kMotionLocked;
    // The weight is nearly twice the limit, so the joint gives way as soon as it has to carry the
    // cube. The strong one has five times the force it needs.
    d.maxForce = 5.0f; // the cube weighs 9.81 N
    d.userData = const_cast<char*>("weak");
    ASSERT_NE(scene.CreateJoint(d), nullptr);
    d = ToWorld(strong, kJointD6, Vec3{3, 5.5f, 0});
    d.xMotion = d.yMotion = d.zMotion = kMotionLocked;
    d.maxForce = 50.0f;
    d.maxTorque = 50.0f;
    d.userData = const_cast<char*>("strong");
    Joint* holding = scene.CreateJoint(d);
    ASSERT_NE(holding, nullptr);
    for (int i = 0; i < 20; ++i)
        scene.Simulate(0.02f);
    ASSERT_EQ(journal.breaks.size(), 1u);
    EXPECT_STREQ(static_cast<const char*>(journal.breaks[0].first), "weak");
    // 9.81 * 0.02 = 0.196. The limit itself times the step would be 0.1, outside the tolerance, so
    // the report must carry the load and not the limit.
    EXPECT_NEAR(journal.breaks[0].second, 9.81f * 0.02f, 0.05f) << "force past the limit times the step";
    // The broken joint is gone from the scene without a call to ReleaseJoint; its pointer was not
    // kept for that reason.
    EXPECT_EQ(scene.GetJointCount(), 1);
    EXPECT_LT(weak->GetGlobalPose().p.y, 4.5f) << "the weak joint's cube falls";
    EXPECT_NEAR(strong->GetGlobalPose().p.y, 5.0f, 0.02f);

    // Unlike a joint that broke under load, one that loses its actor stays valid: it can still be
    // asked for its state and description, and has to be released by the test below.
    scene.ReleaseActor(*strong);
    EXPECT_EQ(holding->GetState(), kJointBroken);
    JointDesc left;
    holding->SaveToDesc(left);
    EXPECT_EQ(left.actor[0], nullptr);
    scene.Simulate(0.02f);
    EXPECT_EQ(journal.breaks.size(), 1u) << "a detached joint is not told as broken";
    scene.ReleaseJoint(*holding);
}

namespace
{
// A 5 x 5 field, rows along X: heights chosen so that both halves of every cell are tilted
// differently, which shows which diagonal splits the cells.
std::vector<HeightFieldSample> FieldSamples(int bump)
{
    std::vector<HeightFieldSample> samples(25);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
        {
            HeightFieldSample& s = samples[size_t(r * 5 + c)];
            // Samples are stored row by row, so (r, c) is at r * 5 + c. Row 1, column 2 gives (7 +
            // 6) % 5 = 3, a height of 3000; with the largest bump used, 2000, the values stay
            // within 6000 and fit 16 bits.
            s.height = int16_t(((r * 7 + c * 3) % 5) * 1000 + bump);
            // The two indices differ in the top bit, so that the reload test can check that the
            // whole byte comes back.
            s.materialIndex0 = 0x80 | 2;
            s.materialIndex1 = 2;
        }
    return samples;
}

HeightFieldDesc FieldDesc(const std::vector<HeightFieldSample>& samples, uint32_t rows = 5, uint32_t columns = 5)
{
    HeightFieldDesc desc;
    desc.rows = rows;
    desc.columns = columns;
    // Only a pointer is stored, so the vector has to outlive the call that reads the description.
    desc.samples = samples.data();
    return desc;
}

// The height on the triangles split along the diagonal (r, c)-(r + 1, c + 1).
float ExpectedHeight(const std::vector<HeightFieldSample>& s, float x, float z, float rowScale, float columnScale, float heightScale)
{
    // x runs along the rows and z along the columns, both relative to the field. The point must
    // lie inside the last cell, as the next row and column are read too, and the field must be 5
    // columns wide.
    const float fx = x / rowScale, fz = z / columnScale;
    const int ix = int(fx), iz = int(fz);
    const float tx = fx - float(ix), tz = fz - float(iz);
    auto h = [&](int r, int c) { return float(s[size_t(r * 5 + c)].height) * heightScale; };
    // Picks the triangle on one side of the diagonal; on the diagonal both formulas agree. Take x
    // = 3.1, z = 7.7 with scales 2, 3 and 0.002: the cell is (1, 2) with tx = 0.55 and tz = 0.567,
    // so the second formula applies: 6 + 0.55 * (6 - 2) + 0.567 * (2 - 6) = 5.93.
    if (tx > tz)
        return h(ix, iz) + tx * (h(ix + 1, iz) - h(ix, iz)) + tz * (h(ix + 1, iz + 1) - h(ix + 1, iz));
    return h(ix, iz) + tx * (h(ix + 1, iz + 1) - h(ix, iz + 1)) + tz * (h(ix, iz + 1) - h(ix, iz));
}

ShapeDesc FieldShape(HeightField* field, float heightScale, float rowScale, float columnScale)
{
    ShapeDesc d;
    d.type = kShapeHeightField;
    d.heightField = field;
    d.heightScale = heightScale;
    d.rowScale = rowScale;
    d.columnScale = columnScale;
    return d;
}
} // namespace

TEST(PhysicsKitHeightField, RaysMeetTheCellsSplitAlongTheirRisingDiagonal)
{
    Scene scene;
    const std::vector<HeightFieldSample> samples = FieldSamples(0);
    HeightField* field = CreateHeightField(FieldDesc(samples));
    ASSERT_NE(field, nullptr);
    const float hs = 0.002f, rs = 2.0f, cs = 3.0f;
    // The actor is moved off the origin, so the casts below add its position to x, z and the
    // expected height.
    Actor* ground = scene.CreateStaticActor(FieldShape(field, hs, rs, cs), At(10, 1, -5));
    ASSERT_NE(ground, nullptr);
    ReleaseHeightField(*field); // the shape holds its own reference
    // An exact count, so fields left over from other tests would show up here. Releasing the actor
    // drops the last reference.
    EXPECT_EQ(GetLiveHeightFieldCount(), 1);
    // The points fall on both sides of the diagonal, onto a line between rows (x = 4) and close to
    // the outer edge.
    for (auto [x, z] : {std::pair{0.5f, 2.0f}, {1.5f, 0.4f}, {3.1f, 7.7f}, {6.9f, 11.2f}, {4.0f, 4.5f}, {7.99f, 0.01f}})
    {
        RayHit hit;
        ASSERT_TRUE(scene.RaycastClosestShape(Vec3{10 + x, 100, -5 + z}, Vec3{0, -1, 0}, 200, 0xFFFFFFFFu, hit)) << x << ", " << z;
        EXPECT_NEAR(hit.point.y, 1 + ExpectedHeight(samples, x, z, rs, cs, hs), 1e-3f) << x << ", " << z;
    }
    scene.ReleaseActor(*ground);
    EXPECT_EQ(GetLiveHeightFieldCount(), 0);
}

TEST(PhysicsKitHeightField, ReloadChangesTheGroundInPlaceAndRefusesAnotherSize)
{
    Scene scene;
    const std::vector<HeightFieldSample> samples = FieldSamples(0);
    HeightField* field = CreateHeightField(FieldDesc(samples));
    ASSERT_NE(field, nullptr);
    Actor* ground = scene.CreateStaticActor(FieldShape(field, 0.001f, 1, 1), At(0, 0, 0));
    ASSERT_NE(ground, nullptr);
    const std::vector<HeightFieldSample> raised = FieldSamples(2000);
    // The samples change behind the same handle; the actor and its shape are not made again, yet
    // the next cast must meet the raised ground.
    EXPECT_TRUE(LoadHeightFieldFromDesc(*field, FieldDesc(raised)));
    RayHit hit;
    ASSERT_TRUE(scene.RaycastClosestShape(Vec3{2.25f, 100, 1.5f}, Vec3{0, -1, 0}, 200, 0xFFFFFFFFu, hit));
    // In cell (2, 1) with tx = 0.25 and tz = 0.5 this is 4 + 0.25 * 2 - 0.5 * 2 = 3.5, which is 2
    // m above the ground before the reload.
    EXPECT_NEAR(hit.point.y, ExpectedHeight(raised, 2.25f, 1.5f, 1, 1, 0.001f), 1e-3f);

    std::vector<HeightFieldSample> wider(30);
    EXPECT_FALSE(LoadHeightFieldFromDesc(*field, FieldDesc(wider, 5, 6)));
    // After the refusal the field must still hold the raised samples; index 7 is row 1, column 2.
    EXPECT_EQ(GetHeightFieldSample(*field, 1, 2).height, raised[7].height);
    EXPECT_EQ(GetHeightFieldSample(*field, 1, 2).materialIndex0, 0x82);

    // Invalid descriptions make nothing, and a height field never joins a moving body.
    EXPECT_EQ(CreateHeightField(FieldDesc(samples, 1, 5)), nullptr);
    BodyDesc body;
    Actor* moving = scene.CreateDynamicActor(body, At(0, 5, 0));
    // The same shape was accepted on a static actor above; only the dynamic body makes it fail.
    EXPECT_EQ(moving->CreateShape(FieldShape(field, 0.001f, 1, 1)), nullptr);
    ReleaseHeightField(*field);
    scene.ReleaseActor(*ground);
    EXPECT_EQ(GetLiveHeightFieldCount(), 0);
}

// A resting sphere sits at the field's height plus its radius, less the skin width by which
// resting bodies sink into what they rest on.
TEST(PhysicsKitHeightField, ASphereRestsOnAFlatFieldAtItsHeightPlusItsRadius)
{
    constexpr float kSkin = 0.01f;
    Scene scene;
    scene.SetSkinWidth(kSkin);
    std::vector<HeightFieldSample> samples(25);
    for (HeightFieldSample& s : samples)
        s.height = 3000;
    HeightField* field = CreateHeightField(FieldDesc(samples));
    ASSERT_NE(scene.CreateStaticActor(FieldShape(field, 0.001f, 4.0f, 4.0f), At(0, 0, 0)), nullptr);
    ReleaseHeightField(*field);
    BodyDesc body;
    Actor* ball = scene.CreateDynamicActor(body, At(5, 6, 7));
    ball->CreateShape(Sphere(0.25f));
    ball->UpdateMassFromShapes(0, 1);
    for (int i = 0; i < 200; ++i)
        scene.Simulate(0.02f);
    // 3000 * 0.001 + 0.25 - 0.01 = 3.24.
    EXPECT_NEAR(ball->GetGlobalPose().p.y, 3.25f - kSkin, 0.005f);
}

// Convex-hull cubes stacked on a finely tessellated ground settle: they stop moving (no jitter
// of a millimetre from step to step) and fall asleep within a few seconds.
TEST(PhysicsKitCooking, HullStacksOnATessellatedGroundComeToRestAndSleep)
{
    Mesh* ground = GridGround();
    Mesh* hull = HullCube();
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(hull, nullptr);
    Scene scene;
    StaticMeshGround(scene, ground);
    std::vector<Actor*> stack;
    for (int i = 0; i < 3; ++i)
        stack.push_back(HullBody(scene, hull, At(-1, 0.52f + 1.02f * float(i), 0)));
    // The second stack is shifted by fractions of a metre, so it meets the 0.2 m cells differently
    // from the first.
    for (int i = 0; i < 3; ++i)
        stack.push_back(HullBody(scene, hull, At(1.3f, 0.52f + 1.02f * float(i), 0.37f)));
    ReleaseMesh(*ground);
    ReleaseMesh(*hull);
    std::vector<float> low(stack.size(), 1e9f), high(stack.size(), -1e9f);
    for (int step = 0; step < 300; ++step)
    {
        scene.Simulate(0.02f);
        // Measures the second from 3 s to 4 s: late enough for the drop to have died down, and
        // long enough to catch a slow jitter.
        if (step >= 150 && step < 200)
            for (size_t i = 0; i < stack.size(); ++i)
            {
                const float y = stack[i]->GetGlobalPose().p.y;
                low[i] = std::min(low[i], y);
                high[i] = std::max(high[i], y);
            }
    }
    for (size_t i = 0; i < stack.size(); ++i)
    {
        // i % 3 below is the level within a stack: i = 4 is the middle cube of the second stack,
        // expected at 1.5.
        EXPECT_LT(high[i] - low[i], 2e-4f) << "cube " << i << " still moves after 3 s";
        // Each contact below sinks by about the skin width.
        EXPECT_NEAR(stack[i]->GetGlobalPose().p.y, 0.5f + float(i % 3), 0.03f * float(i % 3 + 1)) << i;
        EXPECT_TRUE(stack[i]->IsSleeping()) << "cube " << i << " after 6 s";
    }
}

namespace
{
// The normal of every contact point told.
struct NormalLog : ReportSink
{
    std::vector<Vec3> normals;
    void OnTrigger(Shape&, Shape&, int) override {}
    void OnContact(Actor&, Actor&, uint32_t, const std::vector<ContactPoint>& points) override
    {
        for (const ContactPoint& c : points)
            normals.push_back(c.normal);
    }
};
} // namespace

// Boxes whose edges lie along the edges of a flat tessellated ground (each exactly over one
// cell, its corners on the grid's vertices) touch the neighbouring triangles at their rims.
// Every contact on the flat ground pushes straight up: none pushes a box sideways.
TEST(PhysicsKitCooking, BoxesAlongTheEdgesOfAFlatMeshAreOnlyPushedUp)
{
    NormalLog sink;
    Mesh* ground = GridGround(20.0f, 20); // 1 m cells, vertices on whole metres
    ASSERT_NE(ground, nullptr);
    Scene scene;
    // Reports are switched on for the default actor group on both sides; the end of a touch is
    // left out, as it brings no points.
    scene.SetActorGroupPairFlags(0, 0, kNotifyOnStartTouch | kNotifyOnTouch);
    scene.SetReportSink(&sink);
    StaticMeshGround(scene, ground);
    ReleaseMesh(*ground);
    for (int i = 0; i < 16; ++i)
    {
        // i % 4 and the whole-number i / 4 lay out a 4 x 4 pattern. Box 5 is centred on x = z =
        // -1.5 and covers -2 to -1, exactly one cell. The heights differ by up to 0.2, so the
        // boxes do not all land in the same step.
        Actor* a = scene.CreateDynamicActor(BodyDesc{}, At(float(i % 4) * 2.0f - 3.5f, 1.5f + 0.1f * float(i % 3), float(i / 4) * 2.0f - 3.5f));
        a->CreateShape(Box(0.5f, 0.5f, 0.5f));
        a->UpdateMassFromShapes(0, 1);
    }
    for (int step = 0; step < 250; ++step)
        scene.Simulate(0.02f);
    // The absolute value is taken because the sign of the normal depends on the order of the two
    // actors.
    const auto tilted = [](const Vec3& n) { return std::fabs(n.y) < 0.999f; };
    // Makes sure that the count of 0 tilted normals does not simply come from too few contacts.
    EXPECT_GT(sink.normals.size(), 1000u);
    EXPECT_EQ(std::count_if(sink.normals.begin(), sink.normals.end(), tilted), 0) << "of " << sink.normals.size() << " contact points";
}

// The mesh's outer rim is a true edge: a box sliding into it from the side, level with the
// ground, is pushed back along its way (contacts on the rim keep their sideways normal).
TEST(PhysicsKitCooking, TheOuterRimOfAFlatMeshPushesSideways)
{
    NormalLog sink;
    Mesh* ground = GridGround(20.0f, 20);
    ASSERT_NE(ground, nullptr);
    Scene scene;
    // Without gravity the box stays level, with the mesh's plane cutting through its middle, so
    // the rim meets its side face.
    scene.SetGravity(Vec3{});
    scene.SetActorGroupPairFlags(0, 0, kNotifyOnStartTouch | kNotifyOnTouch);
    scene.SetReportSink(&sink);
    StaticMeshGround(scene, ground);
    ReleaseMesh(*ground);
    // The rim is at x = 10 and the box's near face at 10.5. At 2 m/s it arrives after 0.25 s; the
    // 30 steps would take its centre to 9.8 if nothing stopped it.
    Actor* box = scene.CreateDynamicActor(BodyDesc{}, At(11.0f, 0.0f, 0.5f));
    box->CreateShape(Box(0.5f, 0.5f, 0.5f));
    box->UpdateMassFromShapes(0, 1);
    box->SetLinearVelocity(Vec3{-2.0f, 0, 0});
    for (int step = 0; step < 30; ++step)
        scene.Simulate(0.02f);
    const auto alongX = [](const Vec3& n) { return std::fabs(n.x) > 0.999f; };
    EXPECT_GT(std::count_if(sink.normals.begin(), sink.normals.end(), alongX), 0) << "of " << sink.normals.size() << " contact points";
    EXPECT_GT(box->GetGlobalPose().p.x, 10.4f);
}

// Rays of any length from outside a hull meet it where its face is.
TEST(PhysicsKitQueries, ShortRaysMeetConvexHulls)
{
    Mesh* hull = HullCube();
    ASSERT_NE(hull, nullptr);
    Scene scene;
    scene.SetGravity(Vec3{});
    Actor* a = HullBody(scene, hull, At(0, 0, 0));
    ReleaseMesh(*hull);
    a->PutToSleep();
    for (float length : {0.02f, 0.05f, 0.1f, 0.3f, 1.0f, 10.0f})
        for (float gap : {0.001f, 0.01f, 0.03f})
        {
            // Such a ray ends before the face: with length 0.02 only the gaps 0.001 and 0.01 are
            // cast.
            if (gap >= length)
                continue;
            for (const Vec3& dir : {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}})
            {
                // Starts the gap outside the face that the ray points at, with a small sideways
                // shift so that two of the axes are not hit dead centre. For the ray along +x with
                // gap 0.01 the origin is (-0.51, 0, -0.15).
                const Vec3 origin{-dir.x * (0.5f + gap) + 0.1f * dir.y, -dir.y * (0.5f + gap) + 0.2f * dir.z, -dir.z * (0.5f + gap) - 0.15f * dir.x};
                RayHit hit;
                ASSERT_TRUE(scene.RaycastClosestShape(origin, dir, length, 0xFFFFFFFFu, hit)) << "length " << length << " gap " << gap;
                EXPECT_NEAR(hit.distance, gap, 2e-3f) << "length " << length << " gap " << gap;
            }
        }
}

// A small fast sphere dropped from high above a height field lands on it and stays on top,
// with continuous collision on as with discrete only.
TEST(PhysicsKitHeightField, SmallSpheresDroppedFromAHeightStayOnTheField)
{
    for (bool ccd : {false, true})
    {
        Scene scene;
        std::vector<HeightFieldSample> samples(33 * 33);
        // Heights run from 1000 to 1060, which the scale of 0.002 turns into 2.0 to 2.12 m: a
        // slightly uneven ground with no point below 2.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i].height = int16_t(1000 + int(i % 7) * 10);
        HeightField* field = CreateHeightField(FieldDesc(samples, 33, 33));
        ASSERT_NE(field, nullptr);
        ShapeDesc d = FieldShape(field, 0.002f, 1.0f, 1.0f);
        ASSERT_NE(scene.CreateStaticActor(d, At(0, 0, 0)), nullptr);
        ReleaseHeightField(*field);
        std::vector<Actor*> balls;
        // A ball from 60 m lands at roughly 34 m/s and covers about 0.67 m per step, more than the
        // largest ball's diameter of 0.4. Testing only the positions at the steps could miss the
        // surface altogether.
        for (float r : {0.05f, 0.1f, 0.2f})
            for (float height : {25.0f, 60.0f})
            {
                // Radius and drop height set the place, so the balls do not meet: x is 6, 8 or 12,
                // and z is 10 or 17.
                Actor* ball = scene.CreateDynamicActor(BodyDesc{}, At(4 + r * 40, height, 5 + height * 0.2f));
                ShapeDesc s = Sphere(r);
                s.ccd = ccd;
                ball->CreateShape(s);
                ball->UpdateMassFromShapes(0, 1);
                balls.push_back(ball);
            }
        for (int i = 0; i < 250; ++i)
            scene.Simulate(0.02f);
        for (Actor* ball : balls)
            EXPECT_GT(ball->GetGlobalPose().p.y, 2.0f) << "ccd " << ccd << " ball at " << ball->GetGlobalPose().p.x;
    }
}
