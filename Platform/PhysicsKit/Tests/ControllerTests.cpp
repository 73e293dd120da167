// The kit's capsule controllers on a course of static boxes: flat ground, a wall, a low and a
// high step, a 30 and a 60 degree ramp, each in its own lane along +x.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace PhysicsKit;

namespace
{
// kCylinder is the length of the straight part between the two caps, so the whole capsule is 1.4 +
// 2 * 0.3 = 2.0 tall and kStanding comes to 0.3 + 0.7 + 0.08 = 1.08.
constexpr float kRadius = 0.3f, kCylinder = 1.4f, kSkin = 0.08f;
// The capsule's centre above the ground when it stands on it.
constexpr float kStanding = kRadius + kCylinder * 0.5f + kSkin;

Actor* StaticBox(Scene& scene, const Vec3& centre, const Vec3& half, float angleZ = 0.0f, uint32_t group = 0)
{
    ShapeDesc d;
    d.type = kShapeBox;
    d.halfExtents = half;
    d.group = group;
    // A turn about z is the quaternion (0, 0, sin(a/2), cos(a/2)); the default angle of 0 gives
    // (0, 0, 0, 1), no rotation.
    const Pose pose{Quat{0, 0, std::sin(angleZ * 0.5f), std::cos(angleZ * 0.5f)}, centre};
    return scene.CreateStaticActor(d, pose);
}

// A ramp rising along +x from (x0, 0, z) at the angle (radians).
Actor* Ramp(Scene& scene, float x0, float z, float angle)
{
    const float length = 4.0f, thickness = 0.2f;
    const float c = std::cos(angle), s = std::sin(angle);
    // The centre is placed so that the box's upper edge at the low end lands exactly on (x0, 0).
    // At 30 degrees and x0 = 2 that is (5.56, 1.83), and the top surface climbs from (2, 0) to
    // about (8.93, 4). Without the thickness terms the ramp would begin with a small step or a
    // gap.
    const Vec3 centre{x0 + length * c + thickness * s, length * s - thickness * c, z};
    return StaticBox(scene, centre, Vec3{length, thickness, 1.5f}, angle);
}

// Keeps a copy of each shape hit and only a count of controller hits, so a test can tell the two
// kinds apart. One log serves all controllers of a test, in the order of their moves.
struct HitLog : ControllerHitReport
{
    std::vector<ControllerShapeHit> shapes;
    int controllers = 0;
    int onShapeHit(const ControllerShapeHit& hit) override
    {
        shapes.push_back(hit);
        return 0;
    }
    int onControllerHit(const ControllersHit&) override
    {
        ++controllers;
        return 0;
    }
};

// The lanes are 10 m apart in z and the obstacles reach only 1.5 m to each side, so a walker meets
// its own obstacle alone. Tests that need more room use lanes from z = 50 on. Members are
// destroyed in reverse order, so the manager goes before the scene that holds its controllers'
// actors.
class Course : public testing::Test
{
protected:
    void SetUp() override
    {
        // The centre lies half a thickness below zero, which puts the walking surface at y = 0.
        ground = StaticBox(scene, Vec3{0, -0.5f, 0}, Vec3{100, 0.5f, 100});
        // The faces across the lane are at x = 4.9 and x = 5.1, and the wall is 4 m high, far
        // above the step offset.
        wall = StaticBox(scene, Vec3{5, 2, 0}, Vec3{0.1f, 2, 1.5f});
        StaticBox(scene, Vec3{6, 0.1f, 10}, Vec3{3, 0.1f, 1.5f});  // top at 0.2 from x = 3
        StaticBox(scene, Vec3{6, 0.3f, 20}, Vec3{3, 0.3f, 1.5f});  // top at 0.6 from x = 3
        Ramp(scene, 2, 30, 30.0f / 180.0f * 3.1415927f);
        Ramp(scene, 2, 40, 60.0f / 180.0f * 3.1415927f);
    }
    Controller* Make(float x, float z, float y = kStanding)
    {
        CapsuleControllerDesc desc;
        desc.position = ExtendedVec3{x, y, z};
        desc.radius = kRadius;
        desc.height = kCylinder;
        desc.skinWidth = kSkin;
        // Lies between the two steps of the course: 0.2 is climbed, 0.6 is not.
        desc.stepOffset = 0.3f;
        // The limit is the cosine of the steepest slope, so a larger value is stricter: cos 45 =
        // 0.707 lets the 30 degree ramp (0.866) pass and refuses the 60 degree one (0.5).
        desc.slopeLimit = std::cos(45.0f / 180.0f * 3.1415927f);
        desc.callback = &log;
        return manager.CreateController(scene, desc);
    }
    // Walks along +x for `moves` moves of 5 cm, pressed down by 10 cm each.
    static uint32_t Walk(Controller& c, int moves, uint32_t groups = 0xFFFFFFFFu)
    {
        // Holds the flags of the latest move only, so the result tells what the controller touches
        // at the end of the walk and not on the way. 60 moves ask for 3 m along x, 80 moves for 4
        // m.
        uint32_t flags = 0;
        for (int i = 0; i < moves; ++i)
            flags = c.Move(Vec3{0.05f, -0.1f, 0}, groups, 0.0f);
        return flags;
    }

    Scene scene;
    ControllerManager manager;
    HitLog log;
    Actor* ground = nullptr;
    Actor* wall = nullptr;
};
} // namespace

TEST(PhysicsKitController, InvalidDescriptorsMakeNoController)
{
    Scene scene;
    ControllerManager manager;
    struct Case
    {
        const char* name;
        void (*change)(CapsuleControllerDesc&);
        bool valid;
    } cases[] = {
        {"defaults", [](CapsuleControllerDesc&) {}, true},
        {"negative skin", [](CapsuleControllerDesc& d) { d.skinWidth = -0.01f; }, false},
        {"negative step", [](CapsuleControllerDesc& d) { d.stepOffset = -0.3f; }, false},
        {"negative slope", [](CapsuleControllerDesc& d) { d.slopeLimit = -0.5f; }, false},
        {"zero slope", [](CapsuleControllerDesc& d) { d.slopeLimit = 0.0f; }, true},
        {"zero radius", [](CapsuleControllerDesc& d) { d.radius = 0.0f; }, false},
        {"zero height", [](CapsuleControllerDesc& d) { d.height = 0.0f; }, false},
        {"up along x", [](CapsuleControllerDesc& d) { d.upDirection = 0; }, false},
        {"position not finite", [](CapsuleControllerDesc& d) { d.position.y = std::nan(""); }, false},
    };
    for (const Case& c : cases)
    {
        CapsuleControllerDesc desc;
        // Sizes known to be valid are set before the change, so a refusal can only come from the
        // one field that the case alters.
        desc.radius = 0.5f;
        desc.height = 1.0f;
        c.change(desc);
        Controller* controller = manager.CreateController(scene, desc);
        EXPECT_EQ(controller != nullptr, c.valid) << c.name;
        EXPECT_EQ(scene.GetActorCount(), c.valid ? 1 : 0) << c.name << ": a refused descriptor leaves no actor";
        // Each accepted controller is released before the next case, since the actor count above
        // is compared with exactly 0 or 1.
        if (controller)
            manager.ReleaseController(*controller);
    }
    EXPECT_EQ(scene.GetActorCount(), 0);
}

TEST_F(Course, StandsOnTheGroundTheSkinAboveIt)
{
    // The drop to the standing height is 3 - 1.08 = 1.92 m, about ten moves of 0.2. The other
    // moves press on the ground, so the flags and the last hit describe a controller at rest.
    Controller* c = Make(0, 0, 3.0f);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetActor()->GetShapes().size(), 1u);
    EXPECT_TRUE(c->GetActor()->IsKinematic());
    uint32_t flags = 0;
    for (int i = 0; i < 40; ++i)
        flags = c->Move(Vec3{0, -0.2f, 0}, 0xFFFFFFFFu, 0.0f);
    EXPECT_EQ(flags, kCollisionDown);
    EXPECT_NEAR(c->GetDebugPosition().y, kStanding, 2e-3);
    EXPECT_EQ(c->GetFilteredPosition().y, c->GetDebugPosition().y);
    ASSERT_FALSE(log.shapes.empty());
    const ControllerShapeHit& hit = log.shapes.back();
    EXPECT_EQ(hit.shape, ground->GetShapes()[0]);
    EXPECT_NEAR(hit.worldNormal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.worldPos.y, 0.0, 1e-3);
    // Direction and length are those of the move that was asked for: 0.2 down, although the
    // standing capsule hardly travels.
    EXPECT_NEAR(hit.dir.y, -1.0f, 1e-6f);
    EXPECT_NEAR(hit.length, 0.2f, 1e-6f);
    // The actor follows the capsule.
    EXPECT_NEAR(c->GetActor()->GetGlobalPose().p.y, kStanding, 2e-3f);
}

TEST_F(Course, AWallStopsItTheSkinAwayAndReportsTheSides)
{
    Controller* c = Make(3.5f, 0);
    const uint32_t flags = Walk(*c, 60);
    EXPECT_EQ(flags, kCollisionSides | kCollisionDown);
    // The capsule stops at 5 - 0.1 - 0.3 - 0.08 = 4.52; unhindered, the 60 moves would have taken
    // it from 3.5 to 6.5.
    EXPECT_NEAR(c->GetDebugPosition().x, 5 - 0.1f - kRadius - kSkin, 2e-3);
    EXPECT_NEAR(c->GetDebugPosition().y, kStanding, 2e-3);
    bool wallHit = false;
    // The wall's normal points back at the walker, along -x. The log also holds ground hits, hence
    // the search.
    for (const ControllerShapeHit& h : log.shapes)
        wallHit = wallHit || (h.shape == wall->GetShapes()[0] && std::fabs(h.worldNormal.x + 1.0f) < 1e-3f);
    EXPECT_TRUE(wallHit);
}

TEST_F(Course, AWallOfAGroupNotActiveIsPassedThrough)
{
    Controller* c = Make(3.5f, 0);
    const uint32_t groups = 0xFFFFFFFFu;
    Walk(*c, 80, groups); // every group: stopped
    EXPECT_LT(c->GetDebugPosition().x, 5.0);
    // The group changes on the live shape. Clearing bit 7 in the mask then drops the wall but
    // keeps the ground's group 0 active, so the second walk goes on at ground level.
    wall->GetShapes()[0]->SetGroup(7);
    Walk(*c, 80, ~(1u << 7));
    EXPECT_GT(c->GetDebugPosition().x, 5.5) << "the wall's group is not among the active ones";
}

TEST_F(Course, ClimbsAStepBelowTheOffsetButNotAHigherOne)
{
    Controller* low = Make(1.5f, 10);
    Controller* high = Make(1.5f, 20);
    Walk(*low, 80);
    Walk(*high, 80);
    EXPECT_GT(low->GetDebugPosition().x, 4.0) << "onto the 0.2 step";
    EXPECT_NEAR(low->GetDebugPosition().y, 0.2 + kStanding, 3e-3);
    // Stopped by the 0.6 step: the skin is kept along the motion, a little less across a corner.
    EXPECT_NEAR(high->GetDebugPosition().x, 3 - kRadius - kSkin, 0.03) << "stopped by the 0.6 step";
    EXPECT_NEAR(high->GetDebugPosition().y, kStanding, 3e-3);
}

TEST_F(Course, WalksUpThirtyDegreesButNotSixty)
{
    Controller* gentle = Make(0.5f, 30);
    Controller* steep = Make(0.5f, 40);
    Walk(*gentle, 80);
    Walk(*steep, 80);
    const double gentleX = gentle->GetDebugPosition().x;
    EXPECT_GT(gentleX, 3.5);
    // Standing on the slope: the capsule's lowest sphere rests the skin above the surface.
    const double surface = (gentleX - 2.0) * std::tan(30.0 / 180.0 * 3.14159265);
    // The lower sphere's centre is 0.38 from the slope, measured at right angles to it, which is
    // 0.38 / cos 30 = 0.439 measured straight up. Less the radius, that leaves 0.139 under the
    // sphere. At x = 4 the surface is at 1.155 and the capsule's centre at about 2.29.
    const double sphereClear = (kRadius + kSkin) / std::cos(30.0 / 180.0 * 3.14159265) - kRadius;
    EXPECT_NEAR(gentle->GetDebugPosition().y, surface + kCylinder * 0.5 + kRadius + sphereClear, 0.02);
    EXPECT_LT(steep->GetDebugPosition().x, 2.0) << "the 60 degree ramp is a wall";
    EXPECT_LT(steep->GetDebugPosition().y, kStanding + 0.05);
}

TEST_F(Course, TwoControllersStopEachOtherWithoutShapeHits)
{
    Controller* a = Make(0, 50);
    Controller* b = Make(2, 50);
    // Each round closes the gap by 0.1, so the pair would meet after about 14 rounds and cross
    // after 20. The rest of the 40 rounds push them against each other.
    for (int i = 0; i < 40; ++i)
    {
        a->Move(Vec3{0.05f, -0.1f, 0}, 0xFFFFFFFFu, 0.0f);
        b->Move(Vec3{-0.05f, -0.1f, 0}, 0xFFFFFFFFu, 0.0f);
    }
    const double gap = b->GetDebugPosition().x - a->GetDebugPosition().x;
    // The gap may lie between touching capsules, 0.6, and capsules that are both their skins
    // apart, 0.76.
    EXPECT_GE(gap, 2 * kRadius - 1e-3);
    EXPECT_LT(gap, 2 * kRadius + 2 * kSkin + 0.01);
    EXPECT_GT(log.controllers, 0);
    for (const ControllerShapeHit& h : log.shapes)
        EXPECT_EQ(h.shape, ground->GetShapes()[0]) << "only the ground is a shape hit";
}

TEST_F(Course, AnOverlappingCapsuleIsPushedOutAndATeleportNeedsNoSweep)
{
    StaticBox(scene, Vec3{0, 1, 60}, Vec3{0.5f, 1, 0.5f});
    Controller* c = Make(-10, 60);
    // The box ends at x = 0.5 and the capsule reaches from 0.3 to 0.9, so it overlaps by 0.2. The
    // position must be taken unchanged; only the following Move resolves the overlap.
    ASSERT_TRUE(c->SetPosition(ExtendedVec3{0.6, kStanding, 60}));
    EXPECT_DOUBLE_EQ(c->GetDebugPosition().x, 0.6) << "teleported inside the box";
    EXPECT_FALSE(c->SetPosition(ExtendedVec3{std::nan(""), 0, 0}));
    c->Move(Vec3{0, -0.01f, 0}, 0xFFFFFFFFu, 0.0f);
    EXPECT_GE(c->GetDebugPosition().x, 0.5 + kRadius - 1e-3) << "pushed out of the box";
}

TEST_F(Course, WithoutCollisionAMovePassesThroughAndMeetsNothing)
{
    Controller* c = Make(3.5f, 0);
    c->SetCollision(false);
    // No flag at all, not even the one for the ground: the downward part of the moves is not
    // stopped either.
    EXPECT_EQ(Walk(*c, 60), 0u);
    EXPECT_GT(c->GetDebugPosition().x, 6.0);
    EXPECT_TRUE(log.shapes.empty());
}

TEST_F(Course, RadiusAndHeightChangeTheCapsuleAndItsShape)
{
    Controller* c = Make(0, 70, 3);
    c->SetRadius(0.5f);
    c->SetHeight(1.0f);
    EXPECT_FLOAT_EQ(c->GetActor()->GetShapes()[0]->GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(c->GetActor()->GetShapes()[0]->GetHeight(), 1.0f);
    for (int i = 0; i < 40; ++i)
        c->Move(Vec3{0, -0.2f, 0}, 0xFFFFFFFFu, 0.0f);
    // Half the new height, the new radius and the skin: 0.5 + 0.5 + 0.08 = 1.08, which happens to
    // equal kStanding.
    EXPECT_NEAR(c->GetDebugPosition().y, 0.5 + 0.5 + kSkin, 2e-3);
    c->SetRadius(-1.0f);
    EXPECT_FLOAT_EQ(c->GetRadius(), 0.5f) << "a radius not above 0 is ignored";
}

// The step offset is the highest step climbed: a step a little below it is climbed, steps above
// it are not, also those lower than the offset plus the radius (the capsule's rounded bottom
// would ride up their edge).
TEST_F(Course, TheStepOffsetIsTheHighestStepClimbed)
{
    const struct
    {
        // 0.35 to 0.55 all lie between the offset of 0.3 and offset plus radius, 0.6, the range in
        // which the round bottom alone could ride over the edge.
        float height;
        bool climbed;
    } cases[] = {{0.25f, true}, {0.35f, false}, {0.45f, false}, {0.55f, false}};
    std::vector<Controller*> walkers;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const float z = 50.0f + 10.0f * float(i);
        StaticBox(scene, Vec3{6, cases[i].height * 0.5f, z}, Vec3{3, cases[i].height * 0.5f, 1.5f});
        walkers.push_back(Make(1.5f, z));
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Walk(*walkers[i], 80);
        const ExtendedVec3 p = walkers[i]->GetDebugPosition();
        if (cases[i].climbed)
        {
            EXPECT_GT(p.x, 4.0) << cases[i].height;
            EXPECT_NEAR(p.y, cases[i].height + kStanding, 3e-3) << cases[i].height;
        }
        else
        {
            // A climbed edge would bring the centre past x = 3; a refused one keeps the whole
            // radius in front of it, below 2.7.
            EXPECT_LT(p.x, 3.0 - kRadius) << cases[i].height;
            EXPECT_NEAR(p.y, kStanding, 3e-3) << cases[i].height;
        }
    }
}
