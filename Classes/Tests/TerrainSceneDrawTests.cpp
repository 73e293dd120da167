// The test bundle's Terrain scene drawn in-process through the engine's own start-up steps and
// camera loop (with the terrain module's class step run, as the player does not), on a headless
// context of 480 x 320. Test support makes the terrain's ActiveTerrain record, as the terrain
// component that the engine lacks would.
#include "Classes/Engine/HeadlessScene.h"
#include "Classes/Tests/GoldenImageCompare.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/TerrainCollider.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kWidth = 480, kHeight = 320;

void RegisterTerrainClasses()
{
    RegisterTerrainModuleClasses();
    RegisterClassCallbacks_TerrainCollider();
    RegisterClassCallbacks_SphereCollider();
    RegisterClassCallbacks_CapsuleCollider();
    RegisterNavMeshClasses();
}

class TerrainScene : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
        scene = std::make_unique<Quarn::HeadlessScene>(data, kWidth, kHeight, "Terrain", &RegisterTerrainClasses);
        ASSERT_TRUE(scene->Ready()) << scene->Error();
        std::vector<Object*> colliders;
        Object::FindObjectsOfType(TerrainCollider::kClassID, &colliders, true);
        ASSERT_EQ(colliders.size(), 1u);
        collider = static_cast<TerrainCollider*>(colliders[0]);
        terrainData = collider->GetTerrainData();
        ASSERT_NE(terrainData, nullptr);
        record = std::make_unique<ActiveTerrain>(collider->GetGameObjectPtr(), terrainData);
        const ResourceManager::range templates = GetResourceManager().GetPathRange("terrain/template");
        ASSERT_TRUE(templates.first != templates.second);
        record->templateMaterial = PPtr<Material>::FromInstanceID(templates.first->second.GetInstanceID());
        record->baseMapDistance = 90.0f;
        record->pixelError = 4.0f;
        GetTerrainManagerPtr()->AddActiveTerrain(record.get());
    }
    void TearDown() override
    {
        if (record)
            GetTerrainManagerPtr()->RemoveActiveTerrain(record.get());
        record.reset();
        scene.reset();
    }
    std::vector<uint8_t> Render()
    {
        scene->Frame();
        return scene->ReadPixels();
    }
    static const uint8_t* At(const std::vector<uint8_t>& frame, int x, int y) { return &frame[(size_t(y) * kWidth + size_t(x)) * 4]; }

    std::unique_ptr<Quarn::HeadlessScene> scene;
    TerrainCollider* collider = nullptr;
    TerrainData* terrainData = nullptr;
    std::unique_ptr<ActiveTerrain> record;
};

// Where a world point lands on screen, or false.
bool ScreenOf(Camera& camera, const Vector3f& p, int& x, int& y)
{
    bool ok = false;
    const Vector3f s = camera.WorldToScreenPoint(p, &ok);
    x = int(s.x);
    y = int(s.y);
    return ok && x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}
} // namespace

TEST_F(TerrainScene, TheTerrainIsDrawnWithSplatPassesNearAndTheBaseMapFar)
{
    const Heightmap& map = terrainData->GetHeightmap();
    ASSERT_TRUE(map.CanDrawPatches());
    EXPECT_EQ(map.GetWidth(), 129);
    Render();
    const std::vector<uint8_t> frame = Render();
    Camera& camera = scene->MainCamera();
    const uint8_t sky[3] = {115, 153, 204};
    int terrainPixels = 0, near = 0, far = 0;
    for (float u : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        for (float v : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        {
            const Vector3f p(u * 128.0f, map.InterpolateHeight(u, v) + 0.05f, v * 128.0f);
            int x, y;
            if (!ScreenOf(camera, p, x, y))
                continue;
            const uint8_t* c = At(frame, x, y);
            const bool isSky = std::abs(c[0] - sky[0]) < 4 && std::abs(c[1] - sky[1]) < 4 && std::abs(c[2] - sky[2]) < 4;
            terrainPixels += !isSky;
            const float distance = Magnitude(p - camera.GetPosition());
            (distance < 80.0f ? near : far) += !isSky;
        }
    EXPECT_GE(terrainPixels, 15) << "points of the surface in view are covered by the terrain";
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    // Nothing of the terrain is the plain background: the frame holds terrain colours.
    int greenish = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        greenish += frame[i + 1] > frame[i] + 20 && frame[i + 1] > frame[i + 2] + 10;
    EXPECT_GT(greenish, 2000) << "the grass splat shows";
}

TEST_F(TerrainScene, SeededSpheresComeToRestOnTheInterpolatedHeight)
{
    ASSERT_NE(collider->GetShape(), nullptr) << "the terrain collider made its height field shape";
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> where(30.0f, 98.0f);
    std::vector<Quarn::GameObject*> balls;
    for (int i = 0; i < 8; ++i)
    {
        Quarn::GameObject* ball = CreateGameObjectWithComponents("Ball", {"Transform", "SphereCollider", "Rigidbody"});
        // Dropped from just above the ground: a thin surface cannot stop a small fast ball.
        const float x = where(random), z = where(random);
        ball->QueryTransform()->SetPosition(Vector3f(x, terrainData->GetHeightmap().InterpolateHeight(x / 128.0f, z / 128.0f) + 2.0f, z));
        ball->QueryComponent<SphereCollider>()->SetRadius(0.3f);
        balls.push_back(ball);
    }
    // Two seconds: long enough to land and settle into contact, short of rolling off the terrain.
    for (int i = 0; i < 100; ++i)
        GetPhysicsManager().FixedUpdate();
    const Heightmap& map = terrainData->GetHeightmap();
    for (Quarn::GameObject* ball : balls)
    {
        const Vector3f p = ball->QueryTransform()->GetPosition();
        const float u = p.x / 128.0f, v = p.z / 128.0f;
        ASSERT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << p.x << ", " << p.z;
        // On ground with normal n the centre stands radius / n.y above the surface under it.
        const float up = map.InterpolateNormal(u, v).y;
        EXPECT_NEAR(p.y, map.InterpolateHeight(u, v) + 0.3f / up, 0.02f) << p.x << ", " << p.z;
    }
}

// A NavMesh that lists the scene's terrain: a flat floor of 8 x 8 polygons far below the hills,
// with a climb that reaches them, takes the terrain's own height at every point through the
// terrain module (the height query asks the manager, which samples the heightmap).
TEST_F(TerrainScene, ANavMeshListingTheTerrainGivesPointsTheTerrainsHeight)
{
    NavTileSetBuilder builder(Vector3f(0, -5, 0), 128, 128);
    NavWriterCells floor;
    floor.origin = Vector3f(0, -5, 0);
    floor.countX = floor.countZ = 8;
    floor.cellSize = 16;
    builder.AddCells(floor);
    NavWriterOptions options;
    options.agent.climb = 40;
    const std::vector<uint8_t> bytes = WriteNavTileSet(builder.Build(options));
    auto* mesh = static_cast<NavMesh*>(Object::CreateByClassID(NavMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetMeshData(bytes.data(), bytes.size());
    mesh->GetHeightmaps().push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>(terrainData)});
    mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(mesh->GetPathQuery(), nullptr);
    ASSERT_NE(mesh->GetHeightQuery(), nullptr);
    NavMeshPathQuery& query = *mesh->GetPathQuery();
    const Heightmap& map = terrainData->GetHeightmap();
    std::mt19937 random(61);
    std::uniform_real_distribution<float> where(2.0f, 126.0f);
    NavQueryFilter filter;
    for (int i = 0; i < 40; ++i)
    {
        const float x = where(random), z = where(random);
        const float point[3] = {x, -5, z}, extents[3] = {0.5f, 1, 0.5f};
        NavPolyRef ref = 0;
        float nearest[3];
        query.FindNearestPoly(point, extents, &filter, &ref, nearest);
        ASSERT_NE(ref, 0u) << x << ", " << z;
        float height = 0;
        EXPECT_EQ(query.GetPolyHeight(ref, point, &height), NAV_SUCCESS);
        EXPECT_NEAR(height, map.InterpolateHeight(x / 128.0f, z / 128.0f), 1e-4f) << x << ", " << z;
    }
    DestroySingleObject(mesh);
}

// The whole scene: splat passes near the camera and the base map far away, grass billboards
// and pebble meshes within the detail distance, mesh trees near and billboard trees beyond.
TEST_F(TerrainScene, TheSceneMatchesItsGoldenImage)
{
    for (int i = 0; i < 3; ++i)
        Render();
    goldentest::Image frame = goldentest::FromBottomUpRows(kWidth, kHeight, Render());
    // As the screen shows it: the terrain shaders leave alpha 0.
    for (size_t i = 3; i < frame.rgba.size(); i += 4)
        frame.rgba[i] = 255;
    const std::string golden = std::string(QUARN_GOLDEN_DIR) + "/terrain.png";
    if (std::getenv("QUARN_WRITE_GOLDEN"))
        ASSERT_TRUE(goldentest::WritePng(golden, frame.width, frame.height, frame.rgba)) << golden;
    else
        goldentest::ExpectMatchesGoldenImage(frame, golden);
}
