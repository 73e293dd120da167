// Contact records through real steps: the state table, the layer matrix, several fixtures of
// one pair, disabling and cleaning up, and the pair key.
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace physics2dtest;

namespace
{
// A static box "ground" and a ball resting on it, both recording their messages.
struct Resting
{
    // The box is 1 high and centred at y -0.5, so its top face lies at y 0. The ball starts at
    // 0.45, low enough to touch in the first step, and the tests below count on that.
    Scene scene;
    BoxCollider2D* ground;
    Rigidbody2D* ball;
    Resting(bool trigger = false)
    {
        ground = scene.NewBox("ground", Vector3f(0, -0.5f, 0), Vector2f(10, 1));
        ground->SetIsTrigger(trigger);
        ground->CreateShapes(nullptr);
        ball = scene.NewBody("ball", Vector3f(0, 0.45f, 0));
        AddComponentByName(ground->GetGameObject(), "Recorder2D", nullptr);
        AddComponentByName(ball->GetGameObject(), "Recorder2D", nullptr);
    }
};
} // namespace

TEST(Physics2DContacts, CollisionsEnterStayAndExit)
{
    SettingsScope scope;
    Resting r;
    // A touching pair enters in its first step and stays in the next. Both objects carry a
    // recorder, so each of these steps writes two lines, and TakeJournal empties the journal so
    // that a comparison sees just the lines since the last one.
    Step(1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionEnter2D:ball", "ball:CollisionEnter2D:ground"}));
    Step(1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionStay2D:ball", "ball:CollisionStay2D:ground"}));
    // Lifted clear: exit in the step they separate, then nothing.
    r.ball->QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    Step(1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionExit2D:ball", "ball:CollisionExit2D:ground"}));
    Step(1);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_TRUE(GetCollisionListener2D().GetPairs().empty());
}

TEST(Physics2DContacts, TriggersCarryTheOtherCollider)
{
    SettingsScope scope;
    Resting r(true);
    // A trigger does not hold the ball up, so gravity is taken off to keep it inside the ground.
    // Three steps then give one enter and two stays for each side, six lines in all.
    r.ball->SetGravityScale(0.0f);
    Step(3);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:TriggerEnter2D:ball", "ball:TriggerEnter2D:ground", "ground:TriggerStay2D:ball",
                                                       "ball:TriggerStay2D:ground", "ground:TriggerStay2D:ball", "ball:TriggerStay2D:ground"}));
}

TEST(Physics2DContacts, TheReceiverSeesTheOtherPartyAndANormalTowardsItself)
{
    SettingsScope scope;
    Resting r;
    r.ball->GetBody()->SetLinearVelocity(b2Vec2(0, -3));
    Step(1);
    const auto& records = Recorder2D::Collisions();
    ASSERT_EQ(records.size(), 2u);
    // Both receivers are told of the same pair and differ in the swapped flag. If the ground is A,
    // the stored normal is (0, 1): the ground's record is swapped and reads (0, -1), the ball's is
    // not and keeps (0, 1).
    for (const Collision2DRecord& rec : records)
    {
        ASSERT_EQ(rec.pointCount >= 1, true);
        // The record's normal points from A to B; the receiver (A when swapped) sees it negated.
        const Collider2D* receiver = rec.swapped ? rec.colliderA : rec.colliderB;
        const Vector2f normal = rec.swapped ? -rec.normal : rec.normal;
        if (receiver == r.ground)
            EXPECT_LT(normal.y, -0.9f) << "the ground is told a normal from the ball down to it";
        else
            EXPECT_GT(normal.y, 0.9f) << "the ball is told a normal from the ground up to it";
    }
}

TEST(Physics2DContacts, TheLayerMatrixDecidesWhetherPairsTouch)
{
    SettingsScope scope;
    Resting r;
    r.ground->GetGameObject().SetLayer(3);
    r.ball->GetGameObject().SetLayer(5);
    // One 32-bit row for each of the 32 layers, at first allowing every pair. Clearing bit 5
    // (0x20) of row 3 leaves 0xFFFFFFDF there, which forbids layers 3 and 5 to touch.
    std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
    matrix[3] &= ~(1u << 5);
    // Only the smaller layer's row is read: row 5 still allowing 3 makes no difference.
    scope.settings().SetLayerCollisionMatrix(matrix);
    r.ground->CreateShapes(nullptr);
    Step(30);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_LT(r.ball->GetBody()->GetPosition().y, 0.0f) << "the ball fell through";
    EXPECT_FALSE(Physics2DLayersCollide(3, 5));
    EXPECT_FALSE(Physics2DLayersCollide(5, 3)) << "the same answer in either order";
    EXPECT_TRUE(Physics2DLayersCollide(5, 5));
    // Layers run from 0 to 31. A number past the end must answer false, because there is no row 32
    // and shifting a 32-bit value by 32 is undefined.
    EXPECT_FALSE(Physics2DLayersCollide(32, 0));
}

TEST(Physics2DContacts, AMultiFixturePolygonExitsOnce)
{
    SettingsScope scope;
    Scene scene;
    // A U of two convex pieces at least, resting with both feet on the ground.
    Quarn::GameObject* go = scene.NewObject("u", {"Rigidbody2D", "PolygonCollider2D"}, nullptr, Vector3f(0, 0.01f, 0));
    auto* poly = go->QueryComponent<PolygonCollider2D>();
    // The outline is concave at (0.5, 0.3) and (-0.5, 0.3), where the notch meets the base.
    // Box2D's polygon shapes are convex, so the collider has to cut it into several fixtures.
    poly->GetPoly().SetPath(0, {Vector2f(-1, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0.5f, 1), Vector2f(0.5f, 0.3f), Vector2f(-0.5f, 0.3f),
                                Vector2f(-0.5f, 1), Vector2f(-1, 1)});
    poly->CreateShapes(nullptr);
    ASSERT_GE(poly->GetFixtures().size(), 2u);
    BoxCollider2D* ground = scene.NewBox("ground", Vector3f(0, -0.5f, 0), Vector2f(10, 1));
    AddComponentByName(ground->GetGameObject(), "Recorder2D", nullptr);
    Step(2);
    // The two colliders share one record, and touchingCount tells how many of their fixture
    // contacts touch. The enter goes out once although several contacts began, and the exit must
    // wait until the last of them has ended.
    Collision2DRecord* rec = GetCollisionListener2D().FindRecord(poly, ground);
    ASSERT_NE(rec, nullptr);
    EXPECT_GE(rec->touchingCount, 2) << "several fixtures touch";
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionEnter2D:u", "ground:CollisionStay2D:u"}));
    go->QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    // The record of a separated pair is erased, so rec must not be read after this. The second
    // step shows that no further exit follows from the other fixtures.
    Step(2);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionExit2D:u"}));
}

TEST(Physics2DContacts, DisablingOrCleaningUpSendsNoExit)
{
    SettingsScope scope;
    {
        Resting r;
        Step(2);
        TakeJournal();
        // Box2D calls EndContact when a touching fixture is destroyed, so a collider that goes
        // away looks like a separation to the listener. The record has to vanish without that
        // becoming an exit message.
        r.ground->SetEnabled(false);
        Step(1);
        EXPECT_TRUE(TakeJournal().empty()) << "no exit to either side";
        EXPECT_TRUE(GetCollisionListener2D().GetPairs().empty());
        // Enabled again: the pair enters anew.
        r.ground->SetEnabled(true);
        r.ball->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0.45f, 0));
        Step(1);
        EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionEnter2D:ball", "ball:CollisionEnter2D:ground"}));
    }
    {
        Resting r;
        Step(2);
        TakeJournal();
        // A rebuild of a touching collider: no exit, a new enter at the next step.
        r.ground->CreateShapes(nullptr);
        Step(1);
        EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionEnter2D:ball", "ball:CollisionEnter2D:ground"}));
    }
}

TEST(Physics2DContacts, OnePairOneRecordWhateverTheOrder)
{
    SettingsScope scope;
    Resting r;
    Step(1);
    ASSERT_EQ(GetCollisionListener2D().GetPairs().size(), 1u);
    auto* ballCollider = r.ball->QueryComponent<CircleCollider2D>();
    // The key of a pair does not depend on the order of its colliders. If the two lookups
    // differed, one pair could hold two records and send its messages twice.
    Collision2DRecord* ab = GetCollisionListener2D().FindRecord(r.ground, ballCollider);
    Collision2DRecord* ba = GetCollisionListener2D().FindRecord(ballCollider, r.ground);
    EXPECT_NE(ab, nullptr);
    EXPECT_EQ(ab, ba);
}

TEST(Physics2DContacts, AFurtherContactOfAStayingPairStaysAndARecordLeftAtZeroIsRefilled)
{
    SettingsScope scope;
    Scene scene;
    BoxCollider2D* a = scene.NewBox("a", Vector3f(0, 0, 0), Vector2f(1, 1));
    BoxCollider2D* b = scene.NewBox("b", Vector3f(5, 0, 0), Vector2f(1, 1));
    // A listener of the test's own, which no step calls. The colliders a and b lie 5 units apart
    // and serve only as the identities stored in the fixtures' user data.
    CollisionListener2D listener;
    // Contacts between the two colliders' fixtures, made by hand in a scratch world.
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2FixtureDef fd;
    fd.shape = &box;
    Box2DKit::SetUserData(fd, a);
    b2Fixture* fa = body->CreateFixture(&fd);
    Box2DKit::SetUserData(fd, b);
    b2Fixture* fb = body->CreateFixture(&fd);
    // b2Contact has a protected constructor and a pure virtual Evaluate, so making one by hand
    // takes a subclass. Evaluate can stay empty because these contacts are not handed to a world
    // to be solved.
    struct FakeContact : b2Contact
    {
        FakeContact(b2Fixture* x, b2Fixture* y) : b2Contact(x, 0, y, 0) {}
        void Evaluate(b2Manifold*, const b2Transform&, const b2Transform&) override {}
    };
    FakeContact first(fa, fb), second(fb, fa);
    listener.BeginContact(&first);
    Collision2DRecord* rec = listener.FindRecord(a, b);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->state, kCollision2DEnter);
    rec->state = kCollision2DStay;
    listener.BeginContact(&second);
    EXPECT_EQ(rec->state, kCollision2DStay) << "no second enter";
    EXPECT_EQ(rec->touchingCount, 2);
    // A record left at 0 holding stale values is made anew from the contact.
    rec->state = kCollision2DDrop;
    rec->colliderA = nullptr;
    rec->touchingCount = 7;
    // With the state at 0 the old contents count for nothing: touchingCount becomes 1, not 8, and
    // colliderA is set again from the contact's first fixture.
    listener.BeginContact(&first);
    EXPECT_EQ(rec->state, kCollision2DEnter);
    EXPECT_EQ(rec->colliderA, a);
    EXPECT_EQ(rec->touchingCount, 1);
    body->DestroyFixture(fa);
    body->DestroyFixture(fb);
}

namespace
{
// A wide static ground and balls resting on it, each recording its messages.
struct Row
{
    // Declared before ground because the constructor's initialiser list calls scene.NewBox, and
    // members are built in the order of their declaration.
    Scene scene;
    BoxCollider2D* ground;
    std::vector<Rigidbody2D*> balls;
    explicit Row(int count, bool ballsRecord = true) : ground(scene.NewBox("ground", Vector3f(0, -0.5f, 0), Vector2f(40, 1)))
    {
        ground->CreateShapes(nullptr);
        AddComponentByName(ground->GetGameObject(), "Recorder2D", nullptr);
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "ball" + std::to_string(i);
            // The balls stand 3 apart: ball 0 at x -6, ball 2 at 0, ball 4 at 6. The ground
            // reaches from -20 to 20, which leaves room for nine of them.
            balls.push_back(scene.NewBody(name.c_str(), Vector3f(float(i) * 3.0f - 6.0f, 0.45f, 0)));
            if (ballsRecord)
                AddComponentByName(balls.back()->GetGameObject(), "Recorder2D", nullptr);
        }
    }
};

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

TEST(Physics2DContacts, AReceiverThatSwitchesAnotherPartyOffStopsOnlyThatPairsMessages)
{
    SettingsScope scope;
    Row row(3);
    // As a script would: the ground, told that ball1 arrived, switches ball1 off; its pair's
    // record is erased while messages go out.
    Recorder2D::AfterMessage() = [&](Recorder2D&, const std::string& line) {
        if (line == "ground:CollisionEnter2D:ball1")
            row.balls[1]->GetGameObject().SetActive(false);
    };
    Step(1);
    // The hook refers to row and outlives this test's locals, so it has to be cleared before row
    // goes out of scope.
    Recorder2D::AfterMessage() = nullptr;
    const std::vector<std::string> journal = TakeJournal();
    const auto at = [&](const std::string& line) { return std::find(journal.begin(), journal.end(), line) - journal.begin(); };
    const auto told = at("ground:CollisionEnter2D:ball1"), heard = at("ball1:CollisionEnter2D:ground");
    ASSERT_LT(size_t(told), journal.size());
    EXPECT_TRUE(size_t(heard) == journal.size() || heard < told) << "ball1 hears of the ground only when it was told first";
    std::vector<std::string> others;
    for (const std::string& line : journal)
        if (line.find("ball1") == std::string::npos)
            others.push_back(line);
    EXPECT_EQ(Sorted(others), (std::vector<std::string>{"ball0:CollisionEnter2D:ground", "ball2:CollisionEnter2D:ground",
                                                        "ground:CollisionEnter2D:ball0", "ground:CollisionEnter2D:ball2"}));
    EXPECT_EQ(GetCollisionListener2D().GetPairs().size(), 2u);
    Step(1);
    EXPECT_EQ(Sorted(TakeJournal()), (std::vector<std::string>{"ball0:CollisionStay2D:ground", "ball2:CollisionStay2D:ground",
                                                               "ground:CollisionStay2D:ball0", "ground:CollisionStay2D:ball2"}));
}

TEST(Physics2DContacts, OnlyGameObjectsThatTakeTheMessagesAreToldAndAListenerAddedLaterIsToldFromTheNextStep)
{
    SettingsScope scope;
    Row row(1, false);
    Step(1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ground:CollisionEnter2D:ball0"}));
    AddComponentByName(row.balls[0]->GetGameObject(), "Recorder2D", nullptr);
    // The pair has been touching since the first step, so the new recorder's first message is a
    // stay; the enter is not sent again for it.
    Step(1);
    EXPECT_EQ(Sorted(TakeJournal()), (std::vector<std::string>{"ball0:CollisionStay2D:ground", "ground:CollisionStay2D:ball0"}));
}

TEST(Physics2DContacts, TheSameStepsDeliverInTheSameOrder)
{
    std::vector<std::string> first;
    // Each run builds its own scene, and the journals are compared unsorted. Five pairs enter,
    // then stay; with ball 2 lifted, the third step has four stays and one exit, the fourth only
    // four stays. That makes 19 messages to each side, 38 lines.
    for (int run = 0; run < 2; ++run)
    {
        SettingsScope scope;
        Row row(5);
        Step(2);
        row.balls[2]->QueryComponent<Transform>()->SetPosition(Vector3f(0, 8, 0));
        Step(2);
        std::vector<std::string> journal = TakeJournal();
        if (run == 0)
            first = journal;
        else
            EXPECT_EQ(journal, first);
    }
    EXPECT_EQ(first.size(), 2u * (5 + 5 + 5 + 4));
}
