/*
 * Runs terrain colliders inside a live physics manager and checks the shapes they make, through
 * ray casts, falling balls and the shapes' own values. A test first builds Physics, then the
 * terrain data, then a game object whose collider makes its shapes once AddTerrainCollider hands
 * it the data. Physics is declared first so that it is torn down last, after the test has
 * destroyed the objects that have shapes in its scene. Later changes reach a collider through
 * messages to the data's users or through the heightmap's physics refresh.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/TerrainCollider.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace terraintest;

namespace
{
// A physics manager in its slot while the test lives.
struct Physics
{
    PhysicsManager* manager;
    Physics()
    {
        manager = static_cast<PhysicsManager*>(Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        // The slot is filled before the awake call, so the manager can already be found through it
        // while it wakes.
        SetGlobalManager(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    ~Physics()
    {
        // The slot is emptied first, so that nothing can find the manager through it while it is
        // being destroyed.
        SetGlobalManager(kPhysicsManager, nullptr);
        DestroyObjectChecked(manager, true);
    }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
            manager->FixedUpdate();
    }
};

// Raw height samples between 3500 and 8500, well inside int16_t. The slopes are smooth, and x and
// z use different waves, so swapped axes would give other heights.
int16_t Rolling(int x, int z)
{
    return int16_t(6000 + 2500 * std::sin(float(x) * 0.11f) * std::cos(float(z) * 0.07f));
}

Quarn::GameObject* NewTerrainObject(const Vector3f& position = Vector3f::zero)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents("Terrain", {"Transform", "TerrainCollider"});
    // The position is set before the collider gets its data, so the shape is first made in the
    // right place.
    go->QueryTransform()->SetPosition(position);
    return go;
}

TerrainCollider* AddTerrainCollider(Quarn::GameObject& go, TerrainData* data, bool trees)
{
    auto* collider = go.QueryComponent<TerrainCollider>();
    // The tree setting goes in before the data, because assigning the data already builds the
    // shapes.
    collider->SetCreateTreeColliders(trees);
    collider->SetTerrainData(data);
    return collider;
}
} // namespace

TEST(TerrainCollider, AHeightFieldShapeFollowsThePositionButNeverTheRotation)
{
    Physics physics;
    TerrainData* data = NewTerrainData(2, Vector3f(2, 40, 2), Rolling);
    data->GetHeightmap().UpdatePhysics();
    Quarn::GameObject* go = NewTerrainObject(Vector3f(5, 1, -7));
    TerrainCollider* collider = AddTerrainCollider(*go, data, false);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->GetMeshFlags(), PhysicsKit::kMeshSmoothSphereCollisions);
    EXPECT_TRUE(collider->IsLinkedToHeightmap());
    // Two levels give 64 cells of 2 units, so the terrain is 128 units wide. The inverse turns a
    // local distance into the 0 to 1 range that InterpolateHeight takes.
    EXPECT_FLOAT_EQ(collider->GetInverseSize().x, 1.0f / 128.0f);
    // A turn of 45 degrees about the y axis.
    go->QueryTransform()->SetRotation(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
    const PhysicsKit::Pose pose = collider->GetShape()->GetGlobalPose();
    EXPECT_FLOAT_EQ(pose.p.x, 5.0f);
    // A w of 1 means no rotation; had the shape followed the transform, w would be about 0.924.
    EXPECT_FLOAT_EQ(pose.q.w, 1.0f);
    PhysicsKit::RayHit hit;
    // The ray falls on local point (37.3, 81.9), shifted by the object's position. A turned shape
    // would show it other ground.
    ASSERT_TRUE(GetPhysicsScene()->RaycastClosestShape(PhysicsKit::Vec3{5 + 37.3f, 500, -7 + 81.9f}, PhysicsKit::Vec3{0, -1, 0}, 1000,
                                                       0xFFFFFFFFu, hit));
    // The 1 is the object's own y, which the heightmap knows nothing of.
    EXPECT_NEAR(hit.point.y, 1 + data->GetHeightmap().InterpolateHeight(37.3f / 128.0f, 81.9f / 128.0f), 2e-3f);
    DestroyGameObjectHierarchy(*go);
    DestroySingleObject(data);
}

TEST(TerrainCollider, SpheresComeToRestOnTheInterpolatedHeight)
{
    Physics physics;
    TerrainData* data = NewTerrainData(2, Vector3f(2, 20, 2), Rolling);
    Quarn::GameObject* go = NewTerrainObject();
    AddTerrainCollider(*go, data, false);
    // A fixed seed repeats the same drop points on every run with the same standard library.
    std::mt19937 random(1234);
    // Stays 20 units away from the borders of the 128 unit terrain, so that a rolling ball does
    // not fall off.
    std::uniform_real_distribution<float> where(20.0f, 108.0f);
    std::vector<Quarn::GameObject*> balls;
    for (int i = 0; i < 6; ++i)
    {
        Quarn::GameObject* ball = CreateGameObjectWithComponents("Ball", {"Transform", "SphereCollider", "Rigidbody"});
        // Dropped from just above the ground: a thin surface cannot stop a small fast ball.
        const float x = where(random), z = where(random);
        ball->QueryTransform()->SetPosition(Vector3f(x, data->GetHeightmap().InterpolateHeight(x / 128.0f, z / 128.0f) + 2.0f, z));
        ball->QueryComponent<SphereCollider>()->SetRadius(0.25f);
        balls.push_back(ball);
    }
    physics.Step(250);
    for (Quarn::GameObject* ball : balls)
    {
        const Vector3f p = ball->QueryTransform()->GetPosition();
        // On ground tilted to a normal n the centre stands radius / n.y above the surface under it.
        const float ground = data->GetHeightmap().InterpolateHeight(p.x / 128.0f, p.z / 128.0f);
        const float up = data->GetHeightmap().InterpolateNormal(p.x / 128.0f, p.z / 128.0f).y;
        // The ground is looked up under the ball's final place, since it may have rolled. With a
        // normal whose y is 0.8 the centre stands 0.25 / 0.8 = 0.3125 above it.
        EXPECT_NEAR(p.y, ground + 0.25f / up, 0.02f) << p.x << ", " << p.z;
        DestroyGameObjectHierarchy(*ball);
    }
    DestroyGameObjectHierarchy(*go);
    DestroySingleObject(data);
}

// Small balls dropped from high above reach the ground fast enough to pass its surface within a
// step; the terrain is solid below its surface, so they come to rest on top of it.
TEST(TerrainCollider, SmallBallsDroppedFromHighAboveRestOnTheGround)
{
    Physics physics;
    TerrainData* data = NewTerrainData(2, Vector3f(2, 20, 2), Rolling);
    Quarn::GameObject* go = NewTerrainObject();
    AddTerrainCollider(*go, data, false);
    std::vector<Quarn::GameObject*> balls;
    for (int i = 0; i < 6; ++i)
    {
        Quarn::GameObject* ball = CreateGameObjectWithComponents("Ball", {"Transform", "SphereCollider", "Rigidbody"});
        const float x = 30.0f + 12.0f * float(i), z = 90.0f - 9.0f * float(i);
        // Height and radius both follow i % 3: drops start at 40, 50 or 60 with radii of 0.05, 0.1
        // or 0.15.
        ball->QueryTransform()->SetPosition(Vector3f(x, 40.0f + 10.0f * float(i % 3), z));
        ball->QueryComponent<SphereCollider>()->SetRadius(0.05f + 0.05f * float(i % 3));
        balls.push_back(ball);
    }
    physics.Step(300);
    for (Quarn::GameObject* ball : balls)
    {
        const Vector3f p = ball->QueryTransform()->GetPosition();
        const float ground = data->GetHeightmap().InterpolateHeight(p.x / 128.0f, p.z / 128.0f);
        // A ball that had fallen through would have its centre below the ground.
        EXPECT_GT(p.y, ground) << p.x << ", " << p.z;
        // Half a unit leaves room for slopes, as radius 0.15 on a normal with y 0.5 stands 0.3
        // high, but catches a ball still in the air.
        EXPECT_LT(p.y, ground + 0.5f) << p.x << ", " << p.z;
        DestroyGameObjectHierarchy(*ball);
    }
    DestroyGameObjectHierarchy(*go);
    DestroySingleObject(data);
}

TEST(TerrainCollider, OnlyTheDestroyedFlagsDropTheShape)
{
    Physics physics;
    TerrainData* data = NewTerrainData(1, Vector3f(1, 10, 1), Rolling);
    Quarn::GameObject* go = NewTerrainObject();
    TerrainCollider* collider = AddTerrainCollider(*go, data, false);
    // Messages go to the game object, which passes them on to its collider.
    data->AddUser(go);
    ASSERT_NE(collider->GetShape(), nullptr);
    // 257 contains the bit of 256 and still keeps the shape: the collider compares the whole value
    // instead of testing a bit.
    data->NotifyUsers(257);
    EXPECT_NE(collider->GetShape(), nullptr);
    data->NotifyUsers(256);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->IsLinkedToHeightmap());
    // The heightmap's refresh rebuilds every linked collider.
    collider->CreateShape(nullptr);
    PhysicsKit::Shape* before = collider->GetShape();
    data->GetHeightmap().UpdatePhysics();
    EXPECT_NE(collider->GetShape(), nullptr);
    EXPECT_NE(collider->GetShape(), before);
    DestroySingleObject(data); // tells the collider (256) first
    EXPECT_EQ(collider->GetShape(), nullptr);
    // The data goes before the game object here, so that its last message still finds a living
    // collider.
    DestroyGameObjectHierarchy(*go);
}

TEST(TerrainCollider, TreesWithCapsulePrefabsBecomeStaticCapsules)
{
    Physics physics;
    TerrainData* data = NewTerrainData(1, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    Quarn::GameObject* prefab = CreateGameObjectWithComponents("Tree", {"Transform", "CapsuleCollider"});
    auto* capsule = prefab->QueryComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    capsule->SetCenter(Vector3f(0, 1, 0));
    Quarn::GameObject* fat = CreateGameObjectWithComponents("Fat", {"Transform", "CapsuleCollider"});
    // The caps alone need 2 * 2 = 4 units, more than the height of 1, so no straight part is left.
    fat->QueryComponent<CapsuleCollider>()->SetRadius(2.0f);
    fat->QueryComponent<CapsuleCollider>()->SetHeight(1.0f);
    Quarn::GameObject* bare = CreateGameObjectWithTransform("Bush");
    TerrainTreeData& trees = data->GetTreeDatabase();
    for (Quarn::GameObject* p : {prefab, fat, bare})
    {
        // The order of this list gives the index that tree instances use: 0 the tree, 1 the fat
        // one, 2 the bush.
        TreePrototype proto;
        proto.prefab = PPtr<Quarn::GameObject>(p);
        trees.GetPrototypes().push_back(proto);
    }
    auto addTree = [&](Vector3f position, float width, float height, int index) {
        TreeInstance t;
        t.position = position;
        t.widthScale = width;
        t.heightScale = height;
        t.index = index;
        trees.GetInstances().push_back(t);
    };
    addTree(Vector3f(0.5f, 0, 0.25f), -2, 1, 0);
    addTree(Vector3f(0.1f, 0, 0.1f), 1, 1, 1);
    addTree(Vector3f(0.2f, 0, 0.2f), 1, 1, 2); // no capsule: skipped silently
    addTree(Vector3f(0.3f, 0, 0.3f), 1, 1, 7); // no such prototype
    Quarn::GameObject* go = NewTerrainObject(Vector3f(100, 0, 0));
    // Recording starts before the collider gets its data, because the missing prototype is
    // reported while the shapes are built.
    LogRecorder log;
    TerrainCollider* collider = AddTerrainCollider(*go, data, true);
    EXPECT_TRUE(log.Has("Prototype for tree missing."));
    ASSERT_EQ(collider->GetTreeShapes().size(), 2u);
    PhysicsKit::Shape* first = collider->GetTreeShapes()[0];
    // The width scale counts without its sign: 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(first->GetRadius(), 1.0f);
    // The shape's height leaves out both caps: 3 * 1 - 2 * 1 = 1.
    EXPECT_FLOAT_EQ(first->GetHeight(), 1.0f);
    const PhysicsKit::Pose pose = first->GetGlobalPose();
    // Tree positions are fractions of the terrain's size, here 32 units: 0.5 lands at 16, plus the
    // object's 100.
    EXPECT_FLOAT_EQ(pose.p.x, 100 + 0.5f * 32);
    EXPECT_FLOAT_EQ(pose.p.y, 1.0f) << "the centre's y follows the height scale";
    EXPECT_FLOAT_EQ(pose.p.z, 0.25f * 32);
    EXPECT_FLOAT_EQ(collider->GetTreeShapes()[1]->GetHeight(), 1e-5f) << "a dominating radius leaves the least height";

    // Without tree colliders only the height field is made and released.
    collider->SetCreateTreeColliders(false);
    // Rebuilds the shapes so that the changed setting shows in the list of trees.
    collider->CreateShape(nullptr);
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    collider->Cleanup();
    EXPECT_EQ(collider->GetShape(), nullptr);
    for (Quarn::GameObject* o : {go, prefab, fat, bare})
        DestroyGameObjectHierarchy(*o);
    DestroySingleObject(data);
}

TEST(TerrainCollider, WithoutTerrainDataThereIsNoShapeAndNoMessage)
{
    Physics physics;
    Quarn::GameObject* go = NewTerrainObject();
    LogRecorder log;
    TerrainCollider* collider = AddTerrainCollider(*go, nullptr, true);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(log.Errors().empty());
    DestroyGameObjectHierarchy(*go);
}
