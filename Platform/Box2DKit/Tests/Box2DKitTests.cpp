// The Box2D layer: the tessellator's convex pieces cover exactly the odd-winding area, the
// sensor pass reports at the solved positions, and the 2.3 joint forms behave as 2.3's did.
#include "Platform/Box2DKit/Box2DKit.h"
#include "Platform/Box2DKit/Tessellator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Box2DKit;

namespace
{
// Shoelace sum, positive for counter-clockwise order, so one number checks both the size and the
// direction of a piece.
double Area(const Tessellator& t, const std::vector<int>& poly)
{
    double sum = 0.0;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const TessPoint& a = t.GetVertices()[size_t(poly[i])];
        const TessPoint& b = t.GetVertices()[size_t(poly[(i + 1) % poly.size()])];
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum * 0.5;
}

// Tests each run of three consecutive corners for a right turn. The small tolerance lets nearly
// collinear corners through despite rounding.
bool Convex(const Tessellator& t, const std::vector<int>& poly)
{
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const TessPoint& a = t.GetVertices()[size_t(poly[i])];
        const TessPoint& b = t.GetVertices()[size_t(poly[(i + 1) % poly.size()])];
        const TessPoint& c = t.GetVertices()[size_t(poly[(i + 2) % poly.size()])];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6)
            return false;
    }
    return true;
}

struct Shape
{
    const char* name;
    std::vector<std::vector<TessPoint>> contours;
    double area;
    // A lower bound on the number of pieces. The value 1 also demands exactly one piece, and 0
    // goes with an outline that encloses nothing.
    size_t minPieces;
};
} // namespace

TEST(Box2DKitTessellator, PiecesAreConvexCounterClockwiseAndCoverTheOddWindingArea)
{
    // The areas can be checked by hand. The L is 2 * 1 + 1 * 1 = 3; the ring is 4 * 4 - 2 * 2 =
    // 12, as the inner square lies inside two contours and is cut out; the octagon is eight
    // triangles of 2 * 1.4 / 2 = 1.4, which makes 11.2. The clockwise L lists the L's corners in
    // reverse and must still give counter-clockwise pieces.
    const Shape shapes[] = {
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1.0, 1},
        {"L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0, 2},
        {"clockwise L", {{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}}, 3.0, 2},
        {"ring", {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, 12.0, 4},
        {"octagon", {{{2, 0}, {1.4f, 1.4f}, {0, 2}, {-1.4f, 1.4f}, {-2, 0}, {-1.4f, -1.4f}, {0, -2}, {1.4f, -1.4f}}}, 11.2, 1},
        {"collinear", {{{0, 0}, {1, 0}, {2, 0}}}, 0.0, 0},
    };
    for (const Shape& s : shapes)
    {
        Tessellator t;
        for (const auto& c : s.contours)
            t.AddContour(c.data(), int(c.size()));
        ASSERT_TRUE(t.Tessellate(8)) << s.name;
        double total = 0.0;
        for (const auto& p : t.GetPolygons())
        {
            EXPECT_LE(p.size(), 8u) << s.name;
            EXPECT_TRUE(Convex(t, p)) << s.name;
            EXPECT_GT(Area(t, p), 0.0) << s.name;
            total += Area(t, p);
        }
        // The checks on single pieces would pass with a piece missing or a hole filled in; the sum
        // catches both.
        EXPECT_NEAR(total, s.area, 1e-3) << s.name;
        EXPECT_GE(t.GetPolygons().size(), s.minPieces) << s.name;
        if (s.minPieces == 1)
            EXPECT_EQ(t.GetPolygons().size(), 1u) << s.name << ": a convex outline stays one piece";
    }
}

TEST(Box2DKitTessellator, MergedPiecesRespectTheVertexLimit)
{
    // A 16-gon: no piece may exceed the limit, so it becomes several.
    std::vector<TessPoint> circle;
    for (int i = 0; i < 16; ++i)
        circle.push_back(TessPoint{std::cos(i * 6.2831853f / 16), std::sin(i * 6.2831853f / 16)});
    Tessellator t;
    t.AddContour(circle.data(), int(circle.size()));
    ASSERT_TRUE(t.Tessellate(8));
    // A 16-gon splits into 14 triangles and a piece with 8 corners holds 6 of them, so two pieces
    // cover at most 12 and a third is needed.
    EXPECT_GE(t.GetPolygons().size(), 3u);
    for (const auto& p : t.GetPolygons())
        EXPECT_LE(p.size(), 8u);
}

namespace
{
struct Counter : b2ContactListener
{
    int begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
};
} // namespace

namespace
{
// A sensor box at the origin and a fast circle that reaches it within one 0.02 s step.
int BeginsAfterOneStep(bool sensorPass)
{
    b2World world(b2Vec2(0, 0));
    Counter counter;
    world.SetContactListener(&counter);
    b2BodyDef sensorDef;
    b2Body* sensorBody = world.CreateBody(&sensorDef);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = true;
    sensorBody->CreateFixture(&fd);
    b2BodyDef moverDef;
    moverDef.type = b2_dynamicBody;
    // The circle's right edge starts at -1.2 + 0.25 = -0.95, clear of the box's left edge at -0.5.
    // One step moves it by 30 * 0.02 = 0.6, so that edge ends at -0.35, inside the box.
    moverDef.position.Set(-1.2f, 0.0f);
    moverDef.linearVelocity.Set(30.0f, 0.0f);
    b2Body* mover = world.CreateBody(&moverDef);
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    mover->CreateFixture(&circle, 1.0f);
    if (sensorPass)
        StepWithSensorPass(world, 0.02f, 8, 3, true);
    else
        world.Step(0.02f, 8, 3);
    return counter.begins;
}
} // namespace

// b2World::Step evaluates contacts before it moves the bodies. A pair that first overlaps through
// that move is therefore not evaluated until the next step, unless the sensor pass does so at the
// end of this one.
TEST(Box2DKitWorld, TheSensorPassReportsAtTheSolvedPositions)
{
    EXPECT_EQ(BeginsAfterOneStep(false), 0) << "the library's own step reports the overlap one step late";
    EXPECT_EQ(BeginsAfterOneStep(true), 1) << "the sensor pass reports it in the step that reached it";
}

TEST(Box2DKitJoints, RopeSpringAndRodDefinitions)
{
    const b2DistanceJointDef rope = MakeRopeJointDef(b2Vec2(1, 2), b2Vec2(3, 4), 5.0f);
    EXPECT_FLOAT_EQ(rope.minLength, 0.0f);
    EXPECT_FLOAT_EQ(rope.maxLength, 5.0f);
    EXPECT_FLOAT_EQ(rope.stiffness, 0.0f);
    EXPECT_FLOAT_EQ(rope.localAnchorA.y, 2.0f);

    b2World world(b2Vec2(0, -10));
    b2BodyDef ground;
    b2BodyDef dyn;
    dyn.type = b2_dynamicBody;
    b2Body* a = world.CreateBody(&ground);
    b2Body* b = world.CreateBody(&dyn);
    b2CircleShape c;
    c.m_radius = 0.5f;
    // The spring's stiffness follows the bodies' masses. The ground body is static and has none,
    // so this fixture supplies it: pi * 0.5 * 0.5 * 1, about 0.785.
    b->CreateFixture(&c, 1.0f);
    b2DistanceJointDef spring;
    spring.bodyA = a;
    spring.bodyB = b;
    SetSpring(spring, 2.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(spring.minLength, 2.0f) << "frequency 0 is a rigid rod";
    EXPECT_FLOAT_EQ(spring.maxLength, 2.0f);
    // The definition still holds the rod's limits of 2 from the call before, so this also shows
    // that a nonzero frequency sets the minimum back to 0.
    SetSpring(spring, 2.0f, 4.0f, 0.5f);
    EXPECT_GT(spring.stiffness, 0.0f);
    EXPECT_GT(spring.damping, 0.0f);
    EXPECT_FLOAT_EQ(spring.minLength, 0.0f);
}

TEST(Box2DKitShapes, EdgesAreTwoSided)
{
    const b2Vec2 points[3] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 1)};
    std::vector<b2EdgeShape> edges;
    MakeTwoSidedEdges(points, 3, edges);
    // Three points give two edges. The second runs from points[1] to points[2], so its far end has
    // y = 1.
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_FALSE(edges[0].m_oneSided);
    EXPECT_FALSE(edges[1].m_oneSided);
    EXPECT_FLOAT_EQ(edges[1].m_vertex2.y, 1.0f);
}
