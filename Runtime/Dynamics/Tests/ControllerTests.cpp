// Character controllers: the sizes and slope they hand the kit, their set-up rules, and moves
// on a course of static boxes (a wall, a low and a high step, a 30 and a 60 degree ramp, each in
// its own lane along +x) with the messages they send.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Tests/PhysicsTestSupport.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physicstest;

namespace
{
constexpr float kPi = 3.1415927f;

// A component added without visuals starts with radius 0.5, so the sizes are set here to give the
// 0.3 by 2 capsule that the course's numbers count on. HitRecorder is what makes the object a
// handler of controller hits; with hearsHits false nothing on it listens. The tests declare their
// ManagerScope before the Scene, so walkers are destroyed while the physics manager still lives.
CharacterController* NewWalker(Scene& scene, const char* name, const Vector3f& position, bool hearsHits = true)
{
    std::vector<std::string> components = {"CharacterController"};
    if (hearsHits)
        components.push_back("HitRecorder");
    Quarn::GameObject* go = scene.NewObject(name, components, nullptr, position);
    auto* c = go->QueryComponent<CharacterController>();
    c->SetRadius(0.3f);
    c->SetHeight(2.0f);
    return c;
}

// The course; a walker's capsule (radius 0.3, height 2, skin 0.08) stands with its centre at
// 1.08 above what it stands on.
struct Course
{
    explicit Course(Scene& scene)
    {
        // The box is 1 thick and centred at -0.5, which puts the walking surface at y = 0. It
        // reaches 100 from the origin along x and z, enough for the empty lanes at z = 50 and 60
        // too.
        scene.NewBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(200, 1, 200));
        // The near face is at x = 4.9 and the wall spans z from -1.5 to 1.5, so two walkers at z =
        // 0 and z = -1 can both run into it without touching each other.
        wall = scene.NewBox("Wall", Vector3f(5, 2, 0), Vector3f(0.2f, 4, 3));
        // Both steps have their front at x = 3 and run to x = 9. Only their tops differ, 0.2 here
        // and 0.6 for the next, on either side of the default step offset of 0.3.
        scene.NewBox("LowStep", Vector3f(6, 0.1f, 10), Vector3f(6, 0.2f, 3));
        scene.NewBox("HighStep", Vector3f(6, 0.3f, 20), Vector3f(6, 0.6f, 3));
        Ramp(scene, "Gentle", 30, 30.0f);
        Ramp(scene, "Steep", 40, 60.0f);
    }
    // Rising along +x from (2, 0, z).
    static void Ramp(Scene& scene, const char* name, float z, float degrees)
    {
        // The box is centred so that the lower edge of its top face falls exactly on (2, 0, z).
        // That corner is (-length, thickness) in the box's own frame, and turning it by a and
        // adding the centre cancels all but the 2. For 30 degrees the centre is near (5.56, 1.83)
        // and the top face ends near (8.93, 4).
        const float a = degrees / 180.0f * kPi, length = 4.0f, thickness = 0.2f;
        BoxCollider* box = scene.NewBox(name, Vector3f(2 + length * std::cos(a) + thickness * std::sin(a), length * std::sin(a) - thickness * std::cos(a), z),
                                        Vector3f(2 * length, 2 * thickness, 3));
        // A quaternion takes half the angle. The turn is about z, so the ramp climbs towards +x.
        box->QueryComponent<Transform>()->SetRotation(Quaternionf(0, 0, std::sin(a * 0.5f), std::cos(a * 0.5f)));
    }
    // Kept so that a test can tell hits on the wall from hits on the ground; the object itself
    // belongs to the scene.
    BoxCollider* wall;
};

// The flags returned are those of the last move alone, so a wall met on the way shows only if the
// walker still presses against it at the end. The downward part keeps it on the ground and lets it
// follow steps and slopes. A free walker covers 0.05 a move: 40 moves make 2 m, 100 make 5 m.
uint32_t Walk(CharacterController& c, int moves)
{
    uint32_t flags = 0;
    for (int i = 0; i < moves; ++i)
        flags = c.Move(Vector3f(0.05f, -0.1f, 0));
    return flags;
}

Vector3f WorldPosition(Quarn::Component& c) { return c.QueryComponent<Transform>()->GetPosition(); }
} // namespace

// The manager lives with the physics and takes its controllers' memory from its own
// allocator.
TEST(CharacterControllers, TheManagerIsMadeWithItsAllocator)
{
    {
        ManagerScope physics;
        ASSERT_NE(CharacterController::GetControllerManager(), nullptr);
        EXPECT_NE(CharacterController::GetControllerManager()->GetAllocator(), nullptr);
    }
}

TEST(CharacterControllers, ScaledRadiusAndHeightNeverFallBelowTheirBound)
{
    ManagerScope physics;
    Scene scene;
    // The radius grows with the larger of |x| and |z|, and H is the cylinder between the caps:
    // height times |y|, less two scaled radii. The second case gives R = 3 * 0.5 = 1.5 and H = 2 -
    // 3 = -1, which is raised to 1e-5. The third gives H = 2 * 2 - 0.6 = 3.4. Signs of the scale
    // do not matter, and a zero scale leaves both at the bound.
    const struct
    {
        Vector3f scale;
        float radius, height;
        float R, H;
    } cases[] = {
        {Vector3f(1, 1, 1), 0.3f, 2.0f, 0.3f, 1.4f},
        {Vector3f(2, 1, -3), 0.5f, 2.0f, 1.5f, 1e-5f},
        {Vector3f(-1, 2, 0.5f), 0.3f, 2.0f, 0.3f, 3.4f},
        {Vector3f(0, 0, 0), 0.3f, 2.0f, 1e-5f, 1e-5f},
        {Vector3f(1, -1, 1), 0.25f, 3.0f, 0.25f, 2.5f},
    };
    for (const auto& c : cases)
    {
        CharacterController* walker = NewWalker(scene, "Scaled", Vector3f(0, 5, 0));
        walker->QueryComponent<Transform>()->SetLocalScale(c.scale);
        walker->SetRadius(c.radius);
        walker->SetHeight(c.height);
        float R, H;
        walker->GetScaledRadiusAndHeight(R, H);
        EXPECT_NEAR(R, c.R, 1e-6f) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        EXPECT_NEAR(H, c.H, 1e-6f) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        ASSERT_NE(walker->GetController(), nullptr);
        // Scale, radius and height were all changed after the controller was made, so this also
        // checks that such changes reach the live controller and not just the component's fields.
        EXPECT_FLOAT_EQ(walker->GetController()->GetRadius(), R) << "the kit has the scaled sizes";
        EXPECT_FLOAT_EQ(walker->GetController()->GetHeight(), H);
    }
}

TEST(CharacterControllers, TheSlopeLimitPassesAsACosineNeverBelowZero)
{
    ManagerScope physics;
    Scene scene;
    // At 120 degrees the cosine would be -0.5, and at 90 float rounding makes it a hair below
    // zero; both must arrive as 0.
    const struct
    {
        float degrees, cosine;
    } cases[] = {{45, std::cos(45.0f / 360.0f * 2 * kPi)}, {0, 1}, {60, std::cos(60.0f / 360.0f * 2 * kPi)}, {90, 0}, {120, 0}};
    for (const auto& c : cases)
    {
        CharacterController* walker = NewWalker(scene, "Sloped", Vector3f(0, 5, 0));
        walker->SetSlopeLimit(c.degrees);
        // The controller is made again after the limit is set, so the description read below is
        // built from this case's value.
        walker->CreateShape(nullptr);
        ASSERT_NE(walker->GetController(), nullptr);
        EXPECT_FLOAT_EQ(walker->GetController()->GetDesc().slopeLimit, c.cosine) << c.degrees;
    }
}

TEST(CharacterControllers, ANewComponentFitsTheVisualsAndResetKeepsItsDefaults)
{
    ManagerScope physics;
    Scene scene;
    Quarn::GameObject* plain = scene.NewObject("Plain", {"CharacterController"});
    auto* c = plain->QueryComponent<CharacterController>();
    EXPECT_FLOAT_EQ(c->GetRadius(), 0.5f) << "no visuals: the new-component values";
    EXPECT_FLOAT_EQ(c->GetHeight(), 2.0f);
    // Reset gives the plain defaults, with radius 0.3, while adding the component fits it to the
    // object and gave 0.5 above. The two paths must stay apart.
    c->Reset();
    EXPECT_FLOAT_EQ(c->GetRadius(), 0.3f);
    EXPECT_FLOAT_EQ(c->GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(c->GetSkinWidth(), 0.08f);
    EXPECT_FLOAT_EQ(c->GetSlopeLimit(), 45.0f);
    EXPECT_FLOAT_EQ(c->GetStepOffset(), 0.3f);
    EXPECT_FLOAT_EQ(c->GetMinMoveDistance(), 0.0f);

    Quarn::GameObject* dressed = scene.NewObject("Dressed", {"MeshFilter"});
    // The mesh has to be in place before the controller is added, since the fit is made at that
    // moment. The arguments are half extents first, then the centre.
    dressed->QueryComponent<MeshFilter>()->SetSharedMesh(NewCubeMesh(Vector3f(0.4f, 1.5f, 0.2f), Vector3f(0.1f, 0.5f, 0.3f)));
    dressed->QueryComponent<Transform>();
    AddComponentByName(*dressed, "CharacterController", nullptr);
    c = dressed->QueryComponent<CharacterController>();
    EXPECT_FLOAT_EQ(c->GetRadius(), 0.5f) << "max(0.1 + 0.4, 0.3 + 0.2)";
    EXPECT_FLOAT_EQ(c->GetHeight(), 4.0f) << "2 (0.5 + 1.5)";
    // Because the capsule stays centred on the origin, its height is twice the farthest reach of
    // the mesh. The mesh spans y from -1 to 2, and the capsule covers -2 to 2.
    EXPECT_EQ(c->GetCenter(), Vector3f::zero) << "the centre is left alone";
}

TEST(CharacterControllers, ATriggerIsRefusedAndTheControllerStaysSolid)
{
    ManagerScope physics;
    Scene scene;
    CharacterController* c = NewWalker(scene, "Solid", Vector3f(0, 5, 0));
    // Held to show that the refused call leaves the very same shape in place and does not build
    // another.
    PhysicsKit::Shape* shape = c->GetShape();
    ASSERT_NE(shape, nullptr);
    LogCapture log;
    c->SetIsTrigger(true);
    EXPECT_TRUE(log.Contains("A Character Controller cannot be a trigger.")) << log.Text();
    EXPECT_FALSE(c->GetIsTrigger());
    EXPECT_EQ(c->GetShape(), shape);
    EXPECT_FALSE(shape->IsTrigger());
    // The shape leads back to its component through userData, and the refusal must not disturb
    // that link.
    EXPECT_EQ(shape->userData, c);
    EXPECT_EQ(c->GetRigidbody(), nullptr) << "the controller's actor is no rigid body";
}

// A descriptor the kit refuses leaves no controller behind: no shape, moves that do nothing.
TEST(CharacterControllers, ARefusedControllerHasNoShapeAndItsMovesDoNothing)
{
    ManagerScope physics;
    Scene scene;
    // One value is negative in each case and the other is the default, so a refusal can be put
    // down to a single field.
    const struct
    {
        const char* name;
        float skin, step;
    } cases[] = {{"negative skin width", -0.01f, 0.3f}, {"negative step offset", 0.08f, -0.3f}};
    for (const auto& k : cases)
    {
        CharacterController* c = NewWalker(scene, "Refused", Vector3f(0, 5, 0));
        c->SetSkinWidth(k.skin);
        c->SetStepOffset(k.step);
        c->CreateShape(nullptr);
        EXPECT_EQ(c->GetController(), nullptr) << k.name;
        EXPECT_EQ(c->GetShape(), nullptr) << k.name;
        EXPECT_EQ(c->Move(Vector3f(1, 0, 0)), 0u) << k.name;
        EXPECT_EQ(WorldPosition(*c), Vector3f(0, 5, 0)) << k.name;
        // Changes made later must cope with the missing controller, and neither a new radius nor a
        // moved transform may bring one back.
        c->SetRadius(1.0f);
        c->QueryComponent<Transform>()->SetPosition(Vector3f(0, 6, 0));
        EXPECT_EQ(c->GetController(), nullptr) << k.name;
    }
}

TEST(CharacterControllers, BoundsAreTheUprightCapsule)
{
    ManagerScope physics;
    Scene scene;
    CharacterController* c = NewWalker(scene, "Boxed", Vector3f(1, 5, 2));
    // The centre offset moves the box from y = 5 to 6. The y extent of 1 is the whole half height,
    // caps included (0.7 + 0.3), and the skin width is not part of it.
    c->SetCenter(Vector3f(0, 1, 0));
    const AABB b = c->GetBounds();
    EXPECT_EQ(b.m_Center, Vector3f(1, 6, 2));
    EXPECT_NEAR(b.m_Extent.x, 0.3f, 1e-6f);
    EXPECT_NEAR(b.m_Extent.y, 1.0f, 1e-6f);
    EXPECT_NEAR(b.m_Extent.z, 0.3f, 1e-6f);
}

TEST(CharacterControllers, OnTheCourseStepsAndSlopesStopItWhereTheyShould)
{
    ManagerScope physics;
    Scene scene;
    Course course(scene);
    CharacterController* low = NewWalker(scene, "Low", Vector3f(0, 1.08f, 10));
    CharacterController* high = NewWalker(scene, "High", Vector3f(0, 1.08f, 20));
    CharacterController* gentle = NewWalker(scene, "Gentle", Vector3f(0, 1.08f, 30));
    CharacterController* steep = NewWalker(scene, "Steep", Vector3f(0, 1.08f, 40));
    // 100 moves would carry an unhindered walker to x = 5. The lanes are 10 apart in z, so the
    // four cannot touch.
    for (CharacterController* c : {low, high, gentle, steep})
        Walk(*c, 100);
    EXPECT_GT(WorldPosition(*low).x, 4.0f) << "climbed the 0.2 step";
    // The step's top of 0.2 plus the standing height of 1.08.
    EXPECT_NEAR(WorldPosition(*low).y, 1.28f, 5e-3f);
    // The step's front is at x = 3 and the radius is 0.3, so a centre past 2.7 would mean the
    // capsule had entered it.
    EXPECT_LT(WorldPosition(*high).x, 2.7f) << "stopped at the 0.6 step";
    EXPECT_NEAR(WorldPosition(*high).y, 1.08f, 5e-3f);
    EXPECT_GT(WorldPosition(*gentle).x, 4.5f) << "walked up 30 degrees";
    // At x = 4.5 the 30 degree surface is already 2.5 * tan 30, about 1.44, above the ground, so a
    // walker that really climbed is well over 2.
    EXPECT_GT(WorldPosition(*gentle).y, 2.0f);
    EXPECT_LT(WorldPosition(*steep).x, 2.0f) << "stopped at 60 degrees";
    EXPECT_LT(WorldPosition(*steep).y, 1.15f);
    // An exact match: the last move pressed against the step's face and the ground and touched
    // nothing above.
    EXPECT_EQ(high->GetCollisionFlags(), PhysicsKit::kCollisionSides | PhysicsKit::kCollisionDown);
}

TEST(CharacterControllers, HitsAreToldOnlyToObjectsThatHandleThem)
{
    ManagerScope physics;
    Scene scene;
    Course course(scene);
    // The deaf walker goes first because the list of hits is shared and is cleared only when the
    // scene ends; any earlier hit would spoil the check that it is empty. From 3.5 it meets the
    // wall about halfway through its 40 moves, so the last one still presses against it.
    CharacterController* deaf = NewWalker(scene, "Deaf", Vector3f(3.5f, 1.08f, 0), false);
    const uint32_t flags = Walk(*deaf, 40);
    EXPECT_TRUE(flags & PhysicsKit::kCollisionSides) << "the wall is still felt";
    EXPECT_TRUE(HitRecorder::Hits().empty());

    CharacterController* hearing = NewWalker(scene, "Hearing", Vector3f(3.5f, 1.08f, -1));
    Walk(*hearing, 40);
    bool wall = false;
    // The ground is hit as well on these moves, so the list is searched for the wall.
    for (const ControllerHitRecord& h : HitRecorder::Hits())
        if (h.collider == course.wall)
        {
            wall = true;
            EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f);
            // The whole move is about 0.112 long, but the wall was met by its sideways part, 0.05.
            EXPECT_NEAR(h.moveLength, Magnitude(Vector3f(0.05f, 0, 0)), 1e-5f) << "the sideways part of the move";
        }
    EXPECT_TRUE(wall);
}

TEST(CharacterControllers, TwoControllersMeetSilently)
{
    ManagerScope physics;
    Scene scene;
    Course course(scene);
    CharacterController* a = NewWalker(scene, "A", Vector3f(0, 1.08f, 50));
    CharacterController* b = NewWalker(scene, "B", Vector3f(2, 1.08f, 50));
    // The gap closes by 0.1 a round, so they meet after about 14 of the 40 rounds. Unhindered they
    // would pass through each other and end with the difference at -2.
    for (int i = 0; i < 40; ++i)
    {
        a->Move(Vector3f(0.05f, -0.1f, 0));
        b->Move(Vector3f(-0.05f, -0.1f, 0));
    }
    EXPECT_GE(WorldPosition(*b).x - WorldPosition(*a).x, 0.6f - 1e-3f) << "they stopped each other";
    for (const ControllerHitRecord& h : HitRecorder::Hits())
        EXPECT_EQ(std::string(h.collider->GetGameObject().GetName()), "Ground") << "no message about the other controller";
}

TEST(CharacterControllers, AHandlerThatDisablesTheControllerEndsTheDispatch)
{
    ManagerScope physics;
    Scene scene;
    Course course(scene);
    // With radius and skin the capsule reaches to 4.88, just short of the wall's face at 4.9. The
    // single move below therefore runs into both wall and ground, which leaves more than one hit
    // to report.
    CharacterController* c = NewWalker(scene, "Quitter", Vector3f(4.5f, 1.08f, 0));
    c->GetGameObject().QueryComponent<HitRecorder>()->disableController = true;
    const Vector3f before = WorldPosition(*c);
    const uint32_t flags = c->Move(Vector3f(0.5f, -0.1f, 0));
    EXPECT_TRUE(flags & PhysicsKit::kCollisionSides) << "the kit's flags are returned";
    EXPECT_EQ(HitRecorder::Hits().size(), 1u) << "the rest of the hits are dropped";
    // The handler's disabling has removed the controller in the middle of Move, so after the
    // dispatch Move must not store flags or carry the transform from it.
    EXPECT_EQ(c->GetController(), nullptr);
    EXPECT_EQ(c->GetCollisionFlags(), 0u) << "not stored";
    EXPECT_EQ(WorldPosition(*c), before) << "the transform is not moved";
}

TEST(CharacterControllers, LandingEndsAFallButNotARise)
{
    ManagerScope physics;
    Scene scene;
    Course course(scene);
    CharacterController* c = NewWalker(scene, "Faller", Vector3f(0, 1.08f, 60));
    c->SetFallSpeed(-5.0f);
    EXPECT_TRUE(c->Move(Vector3f(0, -0.2f, 0)) & PhysicsKit::kCollisionDown);
    EXPECT_EQ(c->GetFallSpeed(), 0.0f);
    // This move touches the ground just like the first, but an upward speed must survive it, or a
    // jump would be cancelled by the ground it starts from.
    c->SetFallSpeed(2.0f);
    c->Move(Vector3f(0, -0.2f, 0));
    EXPECT_EQ(c->GetFallSpeed(), 2.0f);
}

TEST(CharacterControllers, MovingTheTransformTeleportsTheCapsuleAndRotatingItDoesNot)
{
    ManagerScope physics;
    Scene scene;
    CharacterController* c = NewWalker(scene, "Jumper", Vector3f(0, 5, 0));
    c->SetCenter(Vector3f(0, 0.5f, 0));
    c->SetFallSpeed(-3.0f);
    Transform* t = c->QueryComponent<Transform>();
    // Placing the transform puts the capsule at position plus centre, y = 5 + 0.5, and clears the
    // fall speed, as a jump in place is not a fall.
    t->SetPosition(Vector3f(10, 5, 3));
    EXPECT_DOUBLE_EQ(c->GetController()->GetDebugPosition().x, 10.0);
    EXPECT_DOUBLE_EQ(c->GetController()->GetDebugPosition().y, 5.5);
    EXPECT_EQ(c->GetFallSpeed(), 0.0f);
    c->SetFallSpeed(-3.0f);
    // One radian about z. If the capsule followed the turned centre offset it would drop to about
    // y = 5.27, so 5.5 shows that it stayed.
    t->SetRotation(Quaternionf(0, 0, std::sin(0.5f), std::cos(0.5f)));
    EXPECT_DOUBLE_EQ(c->GetController()->GetDebugPosition().y, 5.5) << "a rotation alone leaves the capsule";
    EXPECT_EQ(c->GetFallSpeed(), -3.0f);

    // A move carries the transform so that its centre lands on the capsule, and measures the
    // velocity over the frame.
    t->SetRotation(Quaternionf::identity());
    {
        FixedStepTime time;
        c->Move(Vector3f(1, 0, 0));
        EXPECT_NEAR(WorldPosition(*c).x, 11.0f, 1e-5f);
        EXPECT_NEAR(c->GetVelocity().x, 50.0f, 1e-3f) << "1 m in 0.02 s";
    }
    c->GetGameObject().SetActive(false);
    EXPECT_EQ(c->Move(Vector3f(1, 0, 0)), 0u) << "an inactive object has no controller";
}

TEST(CharacterControllers, RootMotionWeighsGravityAgainstTheAnimation)
{
    ManagerScope physics;
    Scene scene;
    FixedStepTime time;
    // The weight is clamped to 0..1 and blends the vertical part only: 0 takes the animation's
    // 0.5, 1 takes gravity's g dt dt, about -0.0039. Half and half gives -0.00196 + 0.25. The
    // tolerance of 1e-4 is fine enough to tell gravity from no motion at all.
    const struct
    {
        float weight;
        float expectedY; // of the displacement, with a fall speed of g dt after the frame
    } cases[] = {{-3.0f, 0.5f}, {0.0f, 0.5f}, {7.0f, -9.81f * 0.02f * 0.02f}, {1.0f, -9.81f * 0.02f * 0.02f},
                 {0.5f, 0.5f * -9.81f * 0.02f * 0.02f + 0.25f}};
    float x = 0.0f;
    for (const auto& k : cases)
    {
        x += 10.0f; // apart: each case on its own
        // At y = 50 there is no ground to touch, and a new walker starts without fall speed, so
        // one frame of gravity is all that acts.
        CharacterController* c = NewWalker(scene, "Animated", Vector3f(x, 50, 0));
        RootMotionRecord record;
        record.deltaPosition = Vector3f(0.25f, 0.5f, 0);
        record.rotation = Quaternionf(0, std::sin(0.25f), 0, std::cos(0.25f));
        record.gravityWeight = k.weight;
        // The message carries the record's address as an integer. The receiver writes handled back
        // through it, so the record has to outlive the send.
        MessageData data(kMessageValueAnimatorMove, reinterpret_cast<uintptr_t>(&record));
        c->GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
        EXPECT_TRUE(record.handled) << k.weight;
        EXPECT_NEAR(WorldPosition(*c).y - 50.0f, k.expectedY, 1e-4f) << k.weight;
        // The sideways part comes through whole, whatever the weight.
        EXPECT_NEAR(WorldPosition(*c).x, x + 0.25f, 1e-5f) << k.weight;
        EXPECT_NEAR(c->QueryComponent<Transform>()->GetRotation().y, std::sin(0.25f), 1e-6f) << k.weight;
    }
    CharacterController* off = NewWalker(scene, "Off", Vector3f(0, 50, 0));
    off->SetEnabled(false);
    RootMotionRecord record;
    record.deltaPosition = Vector3f(1, 0, 0);
    MessageData data(kMessageValueAnimatorMove, reinterpret_cast<uintptr_t>(&record));
    off->GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
    EXPECT_FALSE(record.handled) << "a disabled controller leaves the record";
    EXPECT_EQ(WorldPosition(*off), Vector3f(0, 50, 0));
}
