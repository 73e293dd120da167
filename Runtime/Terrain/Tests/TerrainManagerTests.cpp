/*
 * Checks how the terrain manager registers terrains, samples their heights and keeps a patch tree
 * per terrain and camera. Most tests build a World, which adds terrains to the one manager of the
 * process, makes its camera current and replaces the frame counter. A test then sets gFrame, calls
 * CullAllTerrains and inspects the camera entries that the cull left in each terrain. Because
 * manager, current camera and frame source are global, World puts them back when it ends. The two
 * height sampling tests need no World and pass terrain data straight to the manager.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace terraintest;

namespace
{
// Keeps its value from one test to the next, so a test sets it before its first cull.
int gFrame = 0;
int Frame() { return gFrame; }

// Owns the camera, game objects, terrain data and terrains of one test. Objects, datas and
// terrains grow together in Add, so the same index in each belongs to the same terrain.
struct World
{
    TerrainManager& manager = *GetTerrainManagerPtr();
    // Declared before camera, whose initializer reads it.
    Quarn::GameObject* cameraObject = CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
    Camera* camera = cameraObject->QueryComponent<Camera>();
    std::vector<Quarn::GameObject*> objects;
    std::vector<TerrainData*> datas;
    std::vector<std::unique_ptr<ActiveTerrain>> terrains;

    World()
    {
        SetTerrainFrameCountSourceForTests(&Frame);
        GetRenderManager().SetCurrentCamera(camera);
    }
    ~World()
    {
        // The manager holds raw pointers, so terrains leave it before they are freed. A test may
        // have removed some already, so removing a terrain twice has to be harmless.
        for (auto& t : terrains)
            manager.RemoveActiveTerrain(t.get());
        terrains.clear();
        // Cleared while the camera still exists, so the render manager is not left with a pointer
        // to a destroyed one.
        GetRenderManager().SetCurrentCamera(nullptr);
        SetTerrainFrameCountSourceForTests(nullptr);
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        DestroyGameObjectHierarchy(*cameraObject);
        for (TerrainData* d : datas)
            DestroySingleObject(d);
    }
    // The returned reference stays valid when more terrains are added, because the vector moves
    // only the owning pointers.
    ActiveTerrain& Add(const Vector3f& position, int layer = 0)
    {
        Quarn::GameObject* go = CreateGameObjectWithTransform("Terrain");
        go->SetLayer(layer);
        go->QueryTransform()->SetPosition(position);
        objects.push_back(go);
        // There are 65 samples a side and 64 units. The largest value is 64 x 31 + 64 x 17 = 3072,
        // so the modulo never cuts in and the ground rises evenly to about 9.4 units.
        TerrainData* data = NewTerrainData(2, Vector3f(1, 100, 1), [](int x, int z) { return int16_t((x * 31 + z * 17) % 4000); });
        datas.push_back(data);
        terrains.push_back(std::make_unique<ActiveTerrain>(go, data));
        manager.AddActiveTerrain(terrains.back().get());
        return *terrains.back();
    }
};
} // namespace

TEST(TerrainManager, TheManagerFillsTheCoreSlotAndSamplesHeightsInsideTheTerrainOnly)
{
    ASSERT_EQ(GetITerrainManager(), GetTerrainManagerPtr());
    // The grid has 33 x 33 samples, 2 units apart in x and 4 in z, which makes 64 x 128 units.
    // Only the far corner holds the full height of 600.
    TerrainData* data = NewTerrainData(1, Vector3f(2, 600, 4), [](int x, int z) { return int16_t(x == 32 && z == 32 ? 32766 : 100 * x); });
    ITerrainManager& terrains = *GetITerrainManager();
    const Vector3f origin(10, 5, -20);
    float h = 0;
    EXPECT_TRUE(terrains.SampleTerrainHeight(data, origin, Vector3f(10 + 64, 0, -20 + 128), h));
    EXPECT_FLOAT_EQ(h, 5 + 600.0f) << "the far corner is inside and answers the corner sample";
    EXPECT_TRUE(terrains.SampleTerrainHeight(data, origin, Vector3f(10 + 3, 0, -20), h));
    EXPECT_NEAR(h, 5 + data->GetHeightmap().InterpolateHeight(3.0f / 64.0f, 0), 1e-5f);
    // Just below the origin's x of 10. The next check is half a unit past the far edge in z.
    EXPECT_FALSE(terrains.SampleTerrainHeight(data, origin, Vector3f(9.9f, 0, 0), h));
    EXPECT_FALSE(terrains.SampleTerrainHeight(data, origin, Vector3f(20, 0, -20 + 128.5f), h));
    EXPECT_FALSE(terrains.SampleTerrainHeight(nullptr, origin, origin, h));
    Quarn::GameObject* notTerrain = CreateGameObjectWithTransform("Other");
    EXPECT_FALSE(terrains.SampleTerrainHeight(notTerrain, origin, origin, h));
    const Vector3f size = terrains.GetTerrainSize(data->GetHeightmap());
    EXPECT_EQ(size.x, 64.0f);
    EXPECT_EQ(size.z, 128.0f);
    DestroyGameObjectHierarchy(*notTerrain);
    DestroySingleObject(data);
}

TEST(TerrainManager, AddingTwiceKeepsOneEntryAndRemovingAnotherKeepsTheActiveTerrain)
{
    World world;
    ActiveTerrain& a = world.Add(Vector3f(0, 0, 0));
    ActiveTerrain& b = world.Add(Vector3f(64, 0, 0));
    // The terrain is already listed, so the count below has to stay at two.
    world.manager.AddActiveTerrain(&a);
    int count = 0;
    for (ActiveTerrainNode* n = world.manager.GetActiveTerrains().First(); n != world.manager.GetActiveTerrains().End(); n = n->next)
        ++count;
    EXPECT_EQ(count, 2);
    // The first terrain added is the active one, and removing a different one does not change
    // that.
    EXPECT_EQ(world.manager.GetActiveTerrain(), &a);
    world.manager.RemoveActiveTerrain(&b);
    EXPECT_EQ(world.manager.GetActiveTerrain(), &a);
    world.manager.RemoveActiveTerrain(&a);
    EXPECT_EQ(world.manager.GetActiveTerrain(), nullptr);
}

TEST(TerrainManager, CameraEntriesLiveHundredFramesAndDieWhenTheTerrainMoves)
{
    World world;
    ActiveTerrain& a = world.Add(Vector3f(0, 0, 0));
    ActiveTerrain& hidden = world.Add(Vector3f(100, 0, 0), 5);
    // Bit 0 is layer 0. The hidden terrain is on layer 5, whose bit is 32, so this mask leaves it
    // out.
    world.camera->SetCullingMask(1u); // layer 0 only
    gFrame = 1000;
    world.manager.CullAllTerrains(world.camera->GetCullingMask());
    ASSERT_EQ(a.cameraCaches.size(), 1u);
    EXPECT_EQ(a.cameraCaches[0].lastUsedFrame, 1000);
    EXPECT_TRUE(hidden.cameraCaches.empty()) << "a terrain on a layer the camera does not see gets no entry";
    EXPECT_EQ(world.manager.GetCameraTerrains().size(), 1u);

    // Another camera uses the terrain; the first camera's entry ages.
    Quarn::GameObject* other = CreateGameObjectWithComponents("Other", {"Transform", "Camera"});
    Camera* second = other->QueryComponent<Camera>();
    // Entries belong to the current camera, so from here the culls refresh the second camera's
    // entry and leave the first one at frame 1000.
    GetRenderManager().SetCurrentCamera(second);
    gFrame = 1100;
    world.manager.CullAllTerrains(1u);
    EXPECT_EQ(a.cameraCaches.size(), 2u) << "used at 1000, alive through 1100";
    // The first entry is now 101 frames old, one more than the limit. The second camera's entry is
    // used in this very cull and stays.
    gFrame = 1101;
    world.manager.CullAllTerrains(1u);
    ASSERT_EQ(a.cameraCaches.size(), 1u) << "released at the first cull at 1101";
    EXPECT_EQ(a.cameraCaches[0].camera, second);

    // Moving by any amount releases every entry at the next cull (and a fresh one is made).
    TerrainPatchTree* before = a.cameraCaches[0].patchTree.get();
    world.objects[0]->QueryTransform()->SetPosition(Vector3f(0, 0, 1e-3f));
    world.manager.CullAllTerrains(1u);
    ASSERT_EQ(a.cameraCaches.size(), 1u);
    EXPECT_NE(a.cameraCaches[0].patchTree.get(), before);
    // The second camera must not be current when its object is destroyed on the next line.
    GetRenderManager().SetCurrentCamera(world.camera);
    DestroyGameObjectHierarchy(*other);
}

TEST(TerrainManager, DrawFlagsOfExactlyOneDrawEverythingWithTheSplatPasses)
{
    World world;
    ActiveTerrain& a = world.Add(Vector3f(0, 0, 0));
    a.baseMapDistance = 0.0f;
    a.drawFlags = kTerrainDrawHeightmap;
    // Far away from the terrain, so with a base map distance of 0 only the flags can make a patch
    // count as near.
    world.cameraObject->QueryTransform()->SetPosition(Vector3f(500, 300, 500));
    gFrame = 1;
    world.manager.CullAllTerrains(~0u);
    ASSERT_EQ(a.cameraCaches.size(), 1u);
    for (const PatchNode& node : a.cameraCaches[0].patchTree->GetNodes())
        if (node.state == kPatchDrawn)
            EXPECT_TRUE(node.flags & kPatchNear);
    // With a second flag set the distance counts again, and the same view now gives no near
    // patches.
    a.drawFlags = kTerrainDrawHeightmap | kTerrainDrawTrees;
    world.manager.CullAllTerrains(~0u);
    for (const PatchNode& node : a.cameraCaches[0].patchTree->GetNodes())
        if (node.state == kPatchDrawn)
            EXPECT_FALSE(node.flags & kPatchNear) << "beyond a base-map distance of 0";
}

TEST(TerrainManager, NeighbouringTerrainsAreStitchedForTheCamera)
{
    World world;
    ActiveTerrain& a = world.Add(Vector3f(0, 0, 0));
    ActiveTerrain& b = world.Add(Vector3f(64, 0, 0));
    // Slot 1 is the neighbour towards +x and slot 0 the one towards -x. The link is set on both
    // sides, and each patch tree is expected to take the other terrain's heightmap from it.
    a.neighbors[1] = &b;
    b.neighbors[0] = &a;
    world.cameraObject->QueryTransform()->SetPosition(Vector3f(62, 10, 2));
    gFrame = 1;
    world.manager.CullAllTerrains(~0u);
    TerrainPatchTree* left = a.FindPatchTree();
    TerrainPatchTree* right = b.FindPatchTree();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetNeighborHeightmap(1), &world.datas[1]->GetHeightmap());
    EXPECT_EQ(right->GetNeighborHeightmap(0), &world.datas[0]->GetHeightmap());
    EXPECT_EQ(right->GetNeighborHeightmap(1), nullptr);
}

// The crowd's workers sample heights at once: sampling only reads, so every thread sees what
// the main thread sees.
TEST(TerrainManager, HeightSamplesFromSeveralThreadsAgreeWithTheMainThread)
{
    // The terrain measures 96 x 128 units. The modulo keeps the samples below 30000, where the
    // plain sum would reach 32256 at the far corner.
    TerrainData* data = NewTerrainData(2, Vector3f(1.5f, 80, 2), [](int x, int z) { return int16_t((x * 331 + z * 173) % 30000); });
    ITerrainManager& terrains = *GetITerrainManager();
    const Vector3f origin(-5, 2, 7);
    std::vector<Vector3f> points;
    // Offsets reach 89 x 1.01 = 89.89 in x and 60 x 2.1 = 126 in z, so every point is inside and
    // has to give a height.
    for (int i = 0; i < 2000; ++i)
        points.push_back(Vector3f(-5 + float(i % 90) * 1.01f, 0, 7 + float(i % 61) * 2.1f));
    std::vector<float> expected(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_TRUE(terrains.SampleTerrainHeight(data, origin, points[i], expected[i])) << i;
    // One counter per worker, so no two threads write the same element and no lock is needed.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            // Worker t starts at point t and takes every third one. Workers 0 and 3 therefore
            // share points and may read the same heights at the same time. Results must match
            // exactly, not nearly.
            for (int round = 0; round < 20; ++round)
                for (size_t i = size_t(t); i < points.size(); i += 3)
                {
                    float h = 0;
                    if (!terrains.SampleTerrainHeight(data, origin, points[i], h) || h != expected[i])
                        ++mismatches[size_t(t)];
                }
        });
    // The joins come before the counters are read and before the data the workers sample is
    // destroyed.
    for (std::thread& w : workers)
        w.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
    DestroySingleObject(data);
}
