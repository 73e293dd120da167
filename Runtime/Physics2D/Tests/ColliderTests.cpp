// Colliders: attachment and rebuild rules, the box, circle and edge numbers, polygon pieces,
// and the validity rule that keeps Box2D's asserts away.
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace physics2dtest;

namespace
{
// The cast is unchecked: fixture i must exist and hold a polygon.
const b2PolygonShape& PolygonOf(Collider2D& c, size_t i = 0) { return *static_cast<const b2PolygonShape*>(c.GetFixtures()[i]->GetShape()); }

// At density 1 a shape's mass equals its area, so the sum is the area the fixtures cover.
// Overlapping pieces would count twice, which lets the sum expose them.
float FixtureArea(Collider2D& c)
{
    float total = 0.0f;
    for (b2Fixture* f : c.GetFixtures())
    {
        b2MassData m;
        f->GetShape()->ComputeMass(&m, 1.0f);
        total += m.mass;
    }
    return total;
}
} // namespace

// Scale (-3, 2) takes centre (1, 0) to (-3, 0) and size (2, 1) to 6 x 2, so x runs from -6 to 0
// and y from -1 to 1. The negative scale mirrors the centre but must not give a negative extent.
TEST(Physics2DColliders, BoxNumbers)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* body = scene.NewBody("b", Vector3f(0, 0, 0), "BoxCollider2D");
    auto* box = body->QueryComponent<BoxCollider2D>();
    body->QueryComponent<Transform>()->SetLocalScale(Vector3f(-3, 2, 1));
    box->m_Size = Vector2f(2, 1);
    box->m_Center = Vector2f(1, 0);
    box->CreateShapes(nullptr);
    const b2PolygonShape& p = PolygonOf(*box);
    ASSERT_EQ(p.m_count, 4);
    EXPECT_NEAR(p.m_centroid.x, -3.0f, 1e-5f);
    EXPECT_NEAR(p.m_centroid.y, 0.0f, 1e-5f);
    float maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i)
    {
        maxX = std::max(maxX, p.m_vertices[i].x);
        maxY = std::max(maxY, p.m_vertices[i].y);
    }
    EXPECT_NEAR(maxX, 0.0f, 1e-5f) << "half extent 3 around -3";
    EXPECT_NEAR(maxY, 1.0f, 1e-5f);

    body->QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    box->m_Size = Vector2f(0, 0);
    box->m_Center = Vector2f(0, 0);
    box->CreateShapes(nullptr);
    // A zero size is built as 0.0001 across, a half extent of 0.00005. Squaring makes the check
    // independent of which corner comes first, and the tolerance is far below the expected 2.5e-9.
    EXPECT_NEAR(PolygonOf(*box).m_vertices[0].x * PolygonOf(*box).m_vertices[0].x, 0.00005f * 0.00005f, 1e-12f);

    struct Repair
    {
        // A NaN side is repaired to 1 and a negative one to 0.0001, while the valid side next to
        // it is kept.
        Vector2f size, want;
    } repairs[] = {{Vector2f(std::nanf(""), 1), Vector2f(1, 1)}, {Vector2f(-2, 3), Vector2f(0.0001f, 3)}};
    for (const Repair& r : repairs)
    {
        box->m_Size = r.size;
        box->CheckConsistency();
        EXPECT_EQ(box->m_Size, r.want);
    }
}

// The radius is multiplied by the larger absolute scale of x and y, then held between 0.0001 and
// 1e6: 0.5 x |-5| = 2.5, 0.5 x 0 is raised to 0.0001, and 1e7 is cut to 1e6.
TEST(Physics2DColliders, CircleNumbers)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("c", {"CircleCollider2D"});
    auto* circle = go->QueryComponent<CircleCollider2D>();
    struct Case
    {
        float radius;
        Vector3f scale;
        float want;
    } cases[] = {{0.5f, Vector3f(2, -5, 1), 2.5f}, {0.5f, Vector3f(0, 0, 1), 0.0001f}, {1e7f, Vector3f(1, 1, 1), 1e6f}};
    for (const Case& c : cases)
    {
        go->QueryTransform()->SetLocalScale(c.scale);
        circle->m_Radius = c.radius;
        circle->CreateShapes(nullptr);
        ASSERT_EQ(circle->GetFixtures().size(), 1u);
        EXPECT_FLOAT_EQ(circle->GetFixtures()[0]->GetShape()->m_radius, c.want);
    }
}

// Box2D's linear slop is 0.005, so points 0.001 apart count as one.
TEST(Physics2DColliders, EdgePointsCloserThanTheSlopAreDropped)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("e", {"EdgeCollider2D"});
    auto* edge = go->QueryComponent<EdgeCollider2D>();
    ASSERT_EQ(edge->GetFixtures().size(), 1u) << "the default two points make one edge";
    const Vector2f three[] = {Vector2f(0, 0), Vector2f(0.001f, 0), Vector2f(1, 0)};
    ASSERT_TRUE(edge->SetPoints(three, 3));
    ASSERT_EQ(edge->GetFixtures().size(), 1u) << "the middle point is dropped: one edge";
    // A one-sided edge would let bodies through from behind.
    EXPECT_FALSE(static_cast<const b2EdgeShape*>(edge->GetFixtures()[0]->GetShape())->m_oneSided);
    const Vector2f two[] = {Vector2f(0, 0), Vector2f(0.001f, 0)};
    // The points are accepted, but dropping one leaves too few for an edge, so the collider ends
    // with no fixture.
    ASSERT_TRUE(edge->SetPoints(two, 2));
    EXPECT_TRUE(edge->GetFixtures().empty());
    const Vector2f one[] = {Vector2f(5, 5)};
    // One point is refused outright, and the two points from the call before stay in place.
    EXPECT_FALSE(edge->SetPoints(one, 1));
    EXPECT_EQ(edge->GetPoints().size(), 2u);
    const Vector2f zigzag[] = {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 0), Vector2f(3, 1)};
    edge->SetPoints(zigzag, 4);
    EXPECT_EQ(edge->GetFixtures().size(), 3u) << "one two-sided edge per segment";
    const Vector2f bad[] = {Vector2f(0, 0), Vector2f(std::numeric_limits<float>::infinity(), 0)};
    // A point that is not finite must not reach Box2D, so nothing is built.
    edge->SetPoints(bad, 2);
    EXPECT_TRUE(edge->GetFixtures().empty());
}

// The body sits at (1, 1) and the child at world (3, 1), so the circle's centre in the body's
// space is (2, 0). Fixtures store poses relative to their body, and that decides which moves need
// a rebuild.
TEST(Physics2DColliders, AttachmentFollowsTheHierarchy)
{
    SettingsScope scope;
    Scene scene;
    Rigidbody2D* parent = scene.NewBody("parent", Vector3f(1, 1, 0), "BoxCollider2D");
    Quarn::GameObject* child = scene.NewObject("child", {"CircleCollider2D"}, parent->QueryComponent<Transform>(), Vector3f(3, 1, 0));
    auto* circle = child->QueryComponent<CircleCollider2D>();
    ASSERT_EQ(circle->GetRigidbody(), parent);
    EXPECT_FALSE(circle->IsStatic());
    const b2Vec2 centre = static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape())->m_p;
    EXPECT_NEAR(centre.x, 2.0f, 1e-5f) << "the pose relative to the parent body";
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    // Moving the parent leaves the child's fixture alone; moving the child locally rebuilds it.
    b2Fixture* before = circle->GetFixtures()[0];
    // Parent and child move together, so the relative pose is the same and the fixture can stay.
    parent->QueryComponent<Transform>()->SetPosition(Vector3f(2, 2, 0));
    EXPECT_EQ(circle->GetFixtures()[0], before);
    // A local move changes that relative pose: the centre's x goes from 2 to 1.
    child->QueryTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_NEAR(static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape())->m_p.x, 1.0f, 1e-5f);
    // A collider on no body sits on the ground body and rebuilds on every move.
    BoxCollider2D* lone = scene.NewBox("lone", Vector3f(0, 0, 0), Vector2f(1, 1));
    EXPECT_EQ(lone->GetRigidbody(), nullptr);
    EXPECT_TRUE(lone->IsStatic());
    // On the ground body the shape itself holds the world position, so the move has to show in the
    // vertices.
    lone->GetGameObject().QueryTransform()->SetPosition(Vector3f(10, 0, 0));
    EXPECT_NEAR(PolygonOf(*lone).m_centroid.x, 10.0f, 1e-5f);
    // Disabled: no fixtures, and no rigid body to answer.
    lone->SetEnabled(false);
    EXPECT_TRUE(lone->GetFixtures().empty());
    EXPECT_EQ(lone->GetRigidbody(), nullptr);
}

TEST(Physics2DColliders, PolygonPieces)
{
    SettingsScope scope;
    Scene scene;
    Quarn::GameObject* go = scene.NewObject("p", {"PolygonCollider2D"});
    auto* poly = go->QueryComponent<PolygonCollider2D>();
    ASSERT_EQ(poly->GetFixtures().size(), 1u) << "the reset pentagon";
    EXPECT_EQ(PolygonOf(*poly).m_count, 5);
    // These are sin 72° and -cos 36°, coordinates of a regular pentagon on the unit circle.
    EXPECT_NEAR(poly->GetPoly().GetPath(0)[1].x, 0.9510565f, 1e-6f);
    EXPECT_NEAR(poly->GetPoly().GetPath(0)[2].y, -0.8090171f, 1e-6f);

    // The piece count depends on how the polygon is cut up, so it is only bounded, while the total
    // area must match: the L is 4 - 1 = 3 and the ring 16 - 4 = 12. The last four cases must build
    // nothing. A two-point first path spoils the whole collider even though the second is a valid
    // square, and the tiny scale shrinks a 2 x 2 square to 0.002, below the slop.
    struct Case
    {
        const char* name;
        std::vector<Polygon2D::Path> paths;
        Vector3f scale;
        size_t minFixtures, maxFixtures;
        float area;
    } cases[] = {
        {"L", {{Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2), Vector2f(0, 2)}}, Vector3f(1, 1, 1), 2, 4, 3.0f},
        {"ring",
         {{Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(-2, 2)}, {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)}},
         Vector3f(1, 1, 1), 4, 8, 12.0f},
        {"two-point first path", {{Vector2f(0, 0), Vector2f(1, 0)}, {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)}},
         Vector3f(1, 1, 1), 0, 0, 0.0f},
        {"collinear", {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0)}}, Vector3f(1, 1, 1), 0, 0, 0.0f},
        {"huge point", {{Vector2f(0, 0), Vector2f(1e7f, 0), Vector2f(0, 1)}}, Vector3f(1, 1, 1), 0, 0, 0.0f},
        {"tiny scale", {{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)}}, Vector3f(0.001f, 0.001f, 1), 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        go->QueryTransform()->SetLocalScale(c.scale);
        // Drops the paths of the case before. The count then grows ahead of each SetPath, which
        // refuses an index outside the list.
        poly->GetPoly().SetPathCount(0);
        for (size_t i = 0; i < c.paths.size(); ++i)
        {
            poly->GetPoly().SetPathCount(int(i) + 1);
            poly->GetPoly().SetPath(int(i), c.paths[i]);
        }
        // Editing the polygon through GetPoly goes past the collider, so the shapes are rebuilt
        // here, after both scale and paths are set.
        poly->CreateShapes(nullptr);
        EXPECT_GE(poly->GetFixtures().size(), c.minFixtures) << c.name;
        EXPECT_LE(poly->GetFixtures().size(), c.maxFixtures) << c.name;
        EXPECT_NEAR(FixtureArea(*poly), c.area, 1e-3f) << c.name;
        if (std::string(c.name) == "ring")
            EXPECT_FALSE(poly->OverlapPoint(Vector2f(0, 0))) << "no piece covers the hole";
    }
}

TEST(Physics2DColliders, SetPathRefusesIndicesOutsideTheList)
{
    Polygon2D poly;
    poly.Clear();
    poly.SetPath(0, {Vector2f(0, 0)});
    EXPECT_EQ(poly.GetPathCount(), 1) << "index 0 of an empty list makes the first path";
    poly.SetPathCount(2);
    // The handler is a lambda without captures, which can still reach a static. Being static, the
    // list outlives the test, so it is cleared in case the test is repeated.
    static std::vector<std::string> logged;
    logged.clear();
    SetLogEntryHandler([](const char* message, const char*, LogType) { logged.push_back(message); }, false);
    // With two paths, 2 is just past the end and -1 just before the start. Each must log once and
    // leave the count at 2.
    poly.SetPath(2, {Vector2f(1, 1)});
    poly.SetPath(-1, {Vector2f(1, 1)});
    // Restored before the assertions, because a failing ASSERT returns from the test at once and
    // would leave the handler installed.
    SetLogEntryHandler(nullptr, false);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("Failed setting path. Index is out of bounds."), std::string::npos);
    EXPECT_EQ(poly.GetPathCount(), 2);
}

// Point sets that pass the validity rule never reach Box2D's asserts (an assert would abort).
TEST(Physics2DColliders, ValidPolygonsNeverAssertInBox2D)
{
    // A fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::uniform_int_distribution<int> scaleExponent(-5, 3);
    int valid = 0;
    for (int round = 0; round < 20000; ++round)
    {
        b2Vec2 points[8];
        // Gives 3 to 8 points, 8 being Box2D's usual vertex limit. The scale runs from 1e-5, where
        // everything lies within the slop, to 1000.
        const int count = 3 + round % 6;
        const float scale = std::pow(10.0f, float(scaleExponent(random)));
        for (int i = 0; i < count; ++i)
            points[i] = b2Vec2(coordinate(random) * scale, coordinate(random) * scale);
        if (round % 5 == 0)
            points[1] = points[0] + b2Vec2(0.001f, 0.0f); // near-duplicates that Box2D welds
        // Runs after the near-duplicate step because it reads points[1]. Every 35th round gets
        // both changes, putting three points within 0.001.
        if (round % 7 == 0)
            points[2] = b2Vec2(points[0].x * 0.5f + points[1].x * 0.5f, points[0].y * 0.5f + points[1].y * 0.5f); // collinear
        if (!PolygonColliderBase2D::IsValidPolygon(points, count))
            continue;
        ++valid;
        b2PolygonShape shape;
        // Set would abort here on a point set that the rule wrongly let through.
        shape.Set(points, count);
        EXPECT_GE(shape.m_count, 3);
    }
    // Guards against a rule so strict that the loop above tests next to nothing.
    EXPECT_GT(valid, 1000);
    const b2Vec2 degenerate[3] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0)};
    EXPECT_FALSE(PolygonColliderBase2D::IsValidPolygon(degenerate, 3));
    // All three points lie close enough for Box2D to weld them into one, although the triangle has
    // a small area of its own.
    const b2Vec2 welded[3] = {b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(0, 0.001f)};
    EXPECT_FALSE(PolygonColliderBase2D::IsValidPolygon(welded, 3));
}
