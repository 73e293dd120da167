// The engine's navigation classes over the runtime: the manager's lists and frame step, the
// NavMesh asset and its height query, agents walking and turning, obstacles, off-mesh links and
// carving, on small tile sets from the writer. One object model per process.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/TimeSource.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/ObstacleCarver.h"
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Starts one object model for the whole process, then lets the tests build small navigation worlds
// inside it and compare what they do with exact numbers. A scene turns a writer's tile set into
// bytes, gives them to a NavMesh and wakes the settings, which loads the mesh into the manager and
// gives it a crowd. Components added afterwards join that manager, and a hand-driven clock decides
// how much time a frame has. The manager, the global manager slots and the terrain module are
// shared by the process, so a test has to undo what it put there. Height queries, hull building
// and corrupt data are tested without a scene.
void RegisterClassCallbacks_Object();
void RegisterClassCallbacks_EditorExtension();
void RegisterClassCallbacks_NamedObject();
void RegisterClassCallbacks_GameObject();
void RegisterClassCallbacks_Component();
void RegisterClassCallbacks_Behaviour();
void RegisterClassCallbacks_Transform();
void RegisterClassCallbacks_GameManager();
void RegisterClassCallbacks_LevelGameManager();
void RegisterClassCallbacks_GlobalGameManager();

namespace
{
class NavMeshEngineEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture log;
        // Registration has to be finished before the first test runs, because NewObject creates by
        // class id and components are added by name. TimeManager and the navigation classes are
        // registered after the engine's base classes.
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_GameManager();
            RegisterClassCallbacks_LevelGameManager();
            RegisterClassCallbacks_GlobalGameManager();
            RegisterClassCallbacks_TimeManager();
            RegisterNavMeshClasses();
        });
    }
    // Runs once after the last test, when the scenes have already destroyed their own objects.
    void TearDown() override { CleanupAllClasses(); }
};
// Runs during static initialisation, since googletest must know its environments before
// RUN_ALL_TESTS. The framework takes ownership and deletes the object, so nothing here may delete
// it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new NavMeshEngineEnvironment);

// Makes an engine object outside any file: it is created with instance id 0, given a fresh id and
// then reset to its defaults. No awake call is made, so a caller that needs one makes it, as
// NavScene does for the settings. The caller also destroys the object, with DestroySingleObject.
template <typename T>
T* NewObject()
{
    // The static_cast below is unchecked and relies on T::kClassID creating exactly a T.
    Object* object = Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    object->AssignNewInstanceID();
    object->Reset();
    return static_cast<T*>(object);
}

// Real time never enters a test: the clock reads whatever was last written to now, so a run of
// steps gives the same frame times on a slow and on a fast machine.
class ManualClock : public TimeSource
{
public:
    double GetTimeSinceStartup() override { return now; }
    double now = 0.0;
};

// A scene with a NavMesh of the given set loaded through its settings, a time manager stepped
// by hand, the navigation layers, and game objects made on demand.
class NavScene
{
public:
    explicit NavScene(const NavWriterSet& set) : NavScene(WriteNavTileSet(set)) {}
    explicit NavScene(const std::vector<uint8_t>& bytes)
    {
        m_Time = NewObject<TimeManager>();
        // The manager is given the address of a member of this scene, so the destructor has to
        // take the clock away again before the scene's memory goes.
        m_Time->SetRealClock(&m_Clock);
        m_Time->ResetTime();
        // Both updates run with the clock still at 0, so the first Step is already an ordinary
        // frame and its dt counts like that of later ones.
        m_Time->Update();  // the first and second frames of a run have their own rules
        m_Time->Update();
        SetGlobalManager(kTimeManager, m_Time);
        m_Layers = NewObject<NavMeshLayers>();
        // The layers must be in their slot before an agent is added, because an agent takes its
        // area costs from them on entering the crowd.
        SetGlobalManager(kNavMeshLayers, m_Layers);
        m_Mesh = NewObject<NavMesh>();
        m_Mesh->SetMeshData(bytes.data(), bytes.size());
        m_Settings = NewObject<NavMeshSettings>();
        SetGlobalManager(kNavMeshSettings, m_Settings);
        m_Settings->SetNavMesh(m_Mesh);
        // This call loads the mesh into the manager, so it comes after the bytes and the mesh
        // reference are set. Tests call it again to load the same mesh once more after an unload.
        m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // Takes the scene down from the outside in: game objects while the crowd and mesh still exist,
    // then the settings, the mesh they refer to, the layers and the time manager.
    ~NavScene()
    {
        // Goes backwards, so the newest object is destroyed first. Objects are looked up by id and
        // the cast result is tested, so one that a test has already destroyed is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (auto* go = DynamicCast<Quarn::GameObject>(LookupInstanceID(*it)))
                DestroyGameObjectHierarchy(*go);
        // The global slot is emptied before its object is destroyed, here and for the two managers
        // below, so the slot at no time holds a pointer to freed memory.
        SetGlobalManager(kNavMeshSettings, nullptr);
        DestroySingleObject(m_Settings);
        DestroySingleObject(m_Mesh);
        SetGlobalManager(kNavMeshLayers, nullptr);
        DestroySingleObject(m_Layers);
        SetGlobalManager(kTimeManager, nullptr);
        m_Time->SetRealClock(nullptr);
        DestroySingleObject(m_Time);
    }

    // Makes a game object with a Transform and, if a component name is given, that component. Pass
    // nullptr to add the component later, when it needs settings before it is first enabled. The
    // scene destroys the object, the caller does not.
    Quarn::GameObject* NewObjectAt(const char* name, const Vector3f& position, const char* component)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(go->GetInstanceID());
        // The position is set before the component is added, because an agent looks for the mesh
        // at its transform's position as soon as it is added. The other order would place it from
        // wherever the new transform starts.
        go->QueryTransform()->SetPosition(position);
        if (component)
            AddComponentByName(*go, component, nullptr);
        return go;
    }
    // The agent is returned whether or not it found a mesh, so a test that needs it on the floor
    // checks IsPlaced first.
    NavMeshAgent* NewAgent(const Vector3f& position)
    {
        return NewObjectAt("Agent", position, "NavMeshAgent")->QueryComponent<NavMeshAgent>();
    }
    // One frame of dt seconds (0: time stands still).
    void Step(float dt = 1.0f / 60.0f)
    {
        // The order of the four lines matters: the clock moves, the time manager turns that into a
        // frame time, and then the navigation update uses it. Updating navigation first would work
        // with the previous frame's time.
        m_Clock.now += double(dt);
        // With dt 0 the clock stands still and the scale is 0 as well. The scale is written on
        // each call, so a normal step after a still one runs at full speed again.
        m_Time->SetTimeScale(dt == 0.0f ? 0.0f : 1.0f);
        m_Time->Update();
        UpdateNavMeshManager();
    }

    NavMesh& Mesh() { return *m_Mesh; }
    NavMeshSettings& Settings() { return *m_Settings; }
    NavMeshLayers& Layers() { return *m_Layers; }

private:
    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
    NavMeshLayers* m_Layers = nullptr;
    NavMesh* m_Mesh = nullptr;
    NavMeshSettings* m_Settings = nullptr;
    // Instance ids in order of creation rather than pointers, so that an object destroyed early
    // can be recognised as gone.
    std::vector<int> m_Objects;
};

NavMeshManager& Manager() { return *GetNavMeshManager(); }

// A floor whose polygon references leave room for run-time links past its baked polygons.
NavWriterSet FloorWithLinkRoom(int count)
{
    // For count 8 the floor bakes 64 polygons. Raising the limit to 256 leaves 192 more polygon
    // numbers in the tile, where a limit of 64 would be used up by the floor alone.
    NavWriterSet set = OpenFloorTileSet(count, count);
    set.maxPolys = 256;
    return set;
}

Vector3f Position(const NavMeshAgent& agent) { return agent.QueryComponent<Transform>()->GetPosition(); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Manager

TEST(NavMeshManager, RemovingTheFirstOfThreeAgentsMovesTheLastIntoItsPlace)
{
    NavScene scene(OpenFloorTileSet(6, 6));
    NavMeshAgent* a = scene.NewAgent(Vector3f(1, 0, 1));
    NavMeshAgent* b = scene.NewAgent(Vector3f(2, 0, 1));
    NavMeshAgent* c = scene.NewAgent(Vector3f(3, 0, 1));
    ASSERT_EQ(Manager().GetAgents().size(), 3u);
    EXPECT_EQ(a->GetManagerIndex(), 0);
    EXPECT_EQ(c->GetManagerIndex(), 2);
    // Disabling takes the agent out of the list by moving the last entry into the gap. From a, b,
    // c the list becomes c, b: c goes from index 2 to 0 and b keeps 1. Closing the gap by shifting
    // would give b 0 and c 1. The moved agent's own index must follow, or its later removal would
    // hit the wrong slot.
    a->SetEnabled(false);
    EXPECT_EQ(a->GetManagerIndex(), -1);
    EXPECT_EQ(c->GetManagerIndex(), 0);
    EXPECT_EQ(b->GetManagerIndex(), 1);
    EXPECT_EQ(Manager().GetAgents()[0], c);
    EXPECT_FALSE(a->IsPlaced()) << "a disabled agent leaves the crowd";
}

TEST(NavMeshManager, AFrameWithoutTimeMovesNoAgentAndTouchesNoTransform)
{
    NavScene scene(OpenFloorTileSet(8, 8));
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->IsPlaced());
    // The agent gets somewhere to go first, so that standing still in the loop below is due to the
    // missing time and not to the lack of a destination.
    ASSERT_TRUE(agent->SetDestination(Vector3f(6.5f, 0, 6.5f)));
    for (int i = 0; i < 10; ++i)
        scene.Step(0.0f);
    // Compared exactly, without a tolerance, so even a tiny drift over the ten still frames would
    // show.
    EXPECT_EQ(Position(*agent), Vector3f(1.5f, 0, 1.5f));
    EXPECT_EQ(agent->GetCrowdAgent()->velocity[0], 0.0f);
    for (int i = 0; i < 5; ++i)
        scene.Step();
    EXPECT_NE(Position(*agent), Vector3f(1.5f, 0, 1.5f)) << "with time the agent moves";
}

TEST(NavMeshManager, LoadingTwiceKeepsOneCrowdBoundToTheNewMesh)
{
    NavScene scene(OpenFloorTileSet(4, 4));
    NavCrowd* crowd = Manager().GetCrowd();
    ASSERT_NE(crowd, nullptr);
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->IsPlaced());
    NavMesh* other = NewObject<NavMesh>();
    const std::vector<uint8_t> bytes = WriteNavTileSet(OpenFloorTileSet(3, 3));
    other->SetMeshData(bytes.data(), bytes.size());
    other->Create();
    // Loads the second mesh straight over the first, with no unload between. The crowd object must
    // survive this, because the pointer taken above is compared with it afterwards.
    Manager().LoadNavMesh(other->GetTileMesh(), other->GetHeightQuery());
    EXPECT_EQ(Manager().GetCrowd(), crowd) << "the second load re-binds the crowd";
    EXPECT_EQ(Manager().GetPathQuery()->GetMesh(), other->GetTileMesh());
    EXPECT_TRUE(agent->IsPlaced()) << "the load placed the registered agent again";
    // The mesh freed here is the loaded one, so the manager has to let go of its tile mesh. The
    // scene's own mesh still exists but is not loaded in its place until the settings wake again.
    DestroySingleObject(other);
    EXPECT_EQ(Manager().GetCrowd(), nullptr) << "freeing the loaded mesh unloads it";
    EXPECT_FALSE(agent->IsPlaced());
    scene.Settings().AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(agent->IsPlaced()) << "registered agents stay registered and are placed by the next load";
}

TEST(NavMeshManager, AMeshWithoutTilesLeavesNoCrowdAndAgentsArePlacedNowhere)
{
    NavWriterSet empty;
    empty.tiles.clear();
    NavScene scene(empty);
    EXPECT_EQ(scene.Mesh().GetTileMesh(), nullptr);
    EXPECT_EQ(Manager().GetCrowd(), nullptr);
    // Capturing starts after the scene is built, so the text holds what adding the agent reports
    // and nothing from loading the empty mesh.
    LogCapture log;
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1, 0, 1));
    EXPECT_FALSE(agent->IsPlaced());
    EXPECT_NE(log.Text().find("Failed to create agent because there is no valid NavMesh"), std::string::npos) << log.Text();
}

TEST(NavMeshManager, EveryLoadMakesAvoidanceSetsOneToFourFromSetZero)
{
    NavScene scene(OpenFloorTileSet(4, 4));
    NavCrowd& crowd = *Manager().GetCrowd();
    const NavAvoidanceParams base = crowd.GetAvoidanceParams(0);
    for (int i = 1; i <= 4; ++i)
    {
        // Set i takes its divisions, rings and depth from row i - 1 of the presets, so set 1 uses
        // row 0 and set 4 uses row 3. The other values compared here must equal those of set 0.
        const NavAvoidanceParams set = crowd.GetAvoidanceParams(i);
        EXPECT_EQ(set.adaptiveDivisions, NavMeshManager::kAvoidancePresets[i - 1][0]) << i;
        EXPECT_EQ(set.adaptiveRings, NavMeshManager::kAvoidancePresets[i - 1][1]) << i;
        EXPECT_EQ(set.adaptiveDepth, NavMeshManager::kAvoidancePresets[i - 1][2]) << i;
        EXPECT_EQ(set.velocityBias, base.velocityBias) << i;
        EXPECT_EQ(set.horizonTime, base.horizonTime) << i;
    }
}

TEST(NavMeshManager, FreeingAnotherNavMeshLeavesTheCrowdAndFreeingTheLoadedOneUnloadsIt)
{
    NavScene scene(OpenFloorTileSet(4, 4));
    NavMesh* other = NewObject<NavMesh>();
    const std::vector<uint8_t> bytes = WriteNavTileSet(OpenFloorTileSet(3, 3));
    other->SetMeshData(bytes.data(), bytes.size());
    // Create builds the tile mesh but does not load it into the manager, so destroying this mesh
    // must leave the scene's crowd alone.
    other->Create();
    ASSERT_NE(other->GetTileMesh(), nullptr);
    DestroySingleObject(other);
    EXPECT_NE(Manager().GetCrowd(), nullptr);
    // Creating again replaces the tile mesh the crowd is bound to. The manager therefore unloads,
    // and the new tile mesh is not used until the settings wake.
    scene.Mesh().Create();
    EXPECT_EQ(Manager().GetCrowd(), nullptr) << "re-creating the loaded mesh drops the crowd";
    scene.Settings().AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(Manager().GetCrowd(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// NavMesh and its height query

TEST(NavMesh, EmptyOrTilelessBytesGiveNoTileMeshQuietlyAndCorruptBytesAreReported)
{
    NavMesh* mesh = NewObject<NavMesh>();
    {
        LogCapture log;
        // No bytes have been given yet. That counts as an empty mesh and not as an error, so the
        // log has to stay empty.
        mesh->Create();
        EXPECT_EQ(mesh->GetTileMesh(), nullptr);
        EXPECT_EQ(log.Text(), "");
    }
    std::vector<uint8_t> bytes = WriteNavTileSet(OpenFloorTileSet(2, 2));
    // Flipping all the bits changes the byte whatever its value was, so the data can no longer
    // start the way the writer wrote it.
    bytes[0] ^= 0xFF;
    mesh->SetMeshData(bytes.data(), bytes.size());
    {
        LogCapture log;
        mesh->Create();
        EXPECT_EQ(mesh->GetTileMesh(), nullptr);
        EXPECT_EQ(mesh->GetPathQuery(), nullptr);
        EXPECT_NE(log.Text().find("Creating NavMesh failed"), std::string::npos) << log.Text();
    }
    DestroySingleObject(mesh);
}

TEST(NavMesh, AHeightQueryExistsOnlyForHeightMeshTilesOrListedTerrains)
{
    struct Case
    {
        bool heightMesh;
        bool terrain;
        bool expected;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}})
    {
        NavWriterOptions options;
        options.heightMesh = c.heightMesh;
        const std::vector<uint8_t> bytes = WriteNavTileSet(OpenFloorTileSet(2, 2, options));
        NavMesh* mesh = NewObject<NavMesh>();
        mesh->SetMeshData(bytes.data(), bytes.size());
        // The entry is a default one that names no terrain, which shows that a non-empty list is
        // enough. It has to be added before Create, since that is where the decision about a
        // height query is made.
        if (c.terrain)
            mesh->GetHeightmaps().push_back(HeightmapData());
        mesh->Create();
        ASSERT_NE(mesh->GetPathQuery(), nullptr);
        EXPECT_EQ(mesh->GetHeightQuery() != nullptr, c.expected) << c.heightMesh << c.terrain;
        // The path query must know about the height query too, and not just the mesh that made it.
        EXPECT_EQ(mesh->GetPathQuery()->GetHeightQuery() != nullptr, c.expected);
        if (mesh->GetHeightQuery())
            EXPECT_FLOAT_EQ(mesh->GetHeightQuery()->GetVerticalRange(), 1.05f * 0.4f);
        DestroySingleObject(mesh);
    }
}

// A terrain module whose terrains are flat at a height kept per terrain-data object and
// cover x and z from their position to 10 beyond it.
class FlatTerrains : public ITerrainManager
{
public:
    std::vector<std::pair<Object*, float>> heights;
    PhysicsKit::HeightField* GetTerrainHeightField(Heightmap&) override { return nullptr; }
    int GetTerrainPhysicMaterialIndex(Heightmap&) override { return 0; }
    Vector3f GetTerrainSize(Heightmap&) override { return Vector3f::zero; }
    // Answers for the first entry that matches the object and covers the point; the edges count as
    // inside and the point's y plays no part. With position (0, 0, 0) and height 2.25, the point
    // (5, 2, 5) gives 2.25, while x = 15 lies beyond 10 and gives false with out left alone.
    bool SampleTerrainHeight(Object* data, const Vector3f& position, const Vector3f& point, float& out) override
    {
        for (const auto& [object, height] : heights)
            if (object == data && point.x >= position.x && point.x <= position.x + 10 && point.z >= position.z && point.z <= position.z + 10)
            {
                out = position.y + height;
                return true;
            }
        return false;
    }
    void CullAllTerrains(uint32_t) override {}
    void SetLightmapIndexAllTerrains(int) override {}
    void AddActiveTerrain(ActiveTerrain*) override {}
    void RemoveActiveTerrain(ActiveTerrain*) override {}
    ActiveTerrain* GetActiveTerrain() override { return nullptr; }
    // The height query asks for nothing but heights.
    List<ActiveTerrainNode>& GetActiveTerrains() override { std::abort(); }
    void UnloadTerrainGfxResources() override {}
    void ReloadTerrainGfxResources() override {}
    void CollectTreeCullingBounds(dynamic_array<RendererNode, 16>&, dynamic_array<AABB, 16>&) override {}
};

// Listed terrains give the height under the point, the nearest of several to the query; a
// point outside them, a missing object or no terrain module gives none.
TEST(HeightMeshQuery, ListedTerrainsGiveTheNearestHeightUnderThePoint)
{
    // The two objects serve purely as identities: FlatTerrains compares their addresses, so any
    // engine object would do as terrain data.
    NavMeshLayers* first = NewObject<NavMeshLayers>();
    NavMeshLayers* second = NewObject<NavMeshLayers>();
    dynamic_array<HeightmapData> heightmaps(kMemDynamicArray);
    heightmaps.push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>(first)});
    heightmaps.push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>(second)});
    // An entry whose object is missing has to be passed over without spoiling the answers of the
    // other two.
    heightmaps.push_back(HeightmapData{Vector3f(0, 0, 0), PPtr<Object>()});
    HeightMeshQuery query;
    query.Init(&heightmaps, 0.5f);
    const float inside[3] = {5, 2, 5}, outside[3] = {15, 2, 5};
    float h = -1;
    EXPECT_FALSE(query.GetTerrainHeight(inside, &h)) << "no terrain module";

    FlatTerrains terrains;
    terrains.heights = {{first, 0.5f}, {second, 2.25f}};
    SetITerrainManager(&terrains);
    // The point is at y = 2. Height 0.5 is 1.5 away and 2.25 is 0.25 away, so the second terrain
    // wins. For the point at 0.75 below, the distances are 0.25 and 1.5 and the first one wins.
    EXPECT_TRUE(query.GetTerrainHeight(inside, &h));
    EXPECT_FLOAT_EQ(h, 2.25f) << "the nearer of the two";
    const float low[3] = {5, 0.75f, 5};
    EXPECT_TRUE(query.GetTerrainHeight(low, &h));
    EXPECT_FLOAT_EQ(h, 0.5f);
    EXPECT_FALSE(query.GetTerrainHeight(outside, &h));
    // The module is a local of this test, so it must be taken out of the global slot before it
    // goes out of scope; later tests would otherwise reach a dead object.
    SetITerrainManager(nullptr);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST(HeightMeshQuery, TheNearerHeightWinsTheTerrainAtATieAndNeitherFailsWithTheOwnHeight)
{
    struct Case
    {
        bool mesh;
        float meshHeight;
        bool terrain;
        float terrainHeight;
        NavStatus status;
        float expected;
    };
    // The tie is exact in float: 5.2 and 4.8 round by the same amount on either side of 5, so
    // neither wins by a rounding error.
    const float qy = 5.0f;
    const Case cases[] = {
        {true, qy + 0.1f, true, qy - 0.3f, NAV_SUCCESS, qy + 0.1f},  // the mesh is nearer
        {true, qy + 0.2f, true, qy - 0.2f, NAV_SUCCESS, qy - 0.2f},  // a tie: the terrain
        {true, qy - 1.0f, false, 0.0f, NAV_SUCCESS, qy - 1.0f},
        {false, 0.0f, true, qy - 2.0f, NAV_SUCCESS, qy - 2.0f},
        {false, 0.0f, false, 0.0f, NAV_FAILURE, 1.25f},
    };
    for (const Case& c : cases)
    {
        // The start value matches no expected result, so the failing case also proves that the
        // output is written: it gets the fallback 1.25 although the status is a failure.
        float h = -99.0f;
        EXPECT_EQ(HeightMeshQuery::CombineHeights(qy, c.mesh, c.meshHeight, c.terrain, c.terrainHeight, 1.25f, &h), c.status);
        EXPECT_FLOAT_EQ(h, c.expected);
    }
}

TEST(HeightMeshQuery, TheHeightMeshGivesTheRampsHeightAndMissesReportThePositionsOwn)
{
    NavWriterOptions options;
    options.heightMesh = true;
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 8, 8);
    NavWriterCells cells;
    cells.countX = 8;
    cells.countZ = 2;
    // The ground is flat at 0 up to x = 2, climbs by 2 until x = 6 and stays at 2 from there.
    NavWriterRamp ramp;
    ramp.alongX = true;
    ramp.from = 2;
    ramp.to = 6;
    ramp.rise = 2;
    cells.ramps.push_back(ramp);
    builder.AddCells(cells);
    const std::vector<uint8_t> bytes = WriteNavTileSet(builder.Build(options));
    NavMesh* mesh = NewObject<NavMesh>();
    mesh->SetMeshData(bytes.data(), bytes.size());
    mesh->Create();
    ASSERT_NE(mesh->GetHeightQuery(), nullptr);
    NavMeshPathQuery& query = *mesh->GetPathQuery();
    const float extents[3] = {0.5f, 2.0f, 0.5f};
    NavQueryFilter filter;
    for (float x : {1.0f, 3.0f, 4.5f, 7.0f})
    {
        // The ramp's height by hand: x = 3 gives 1/4 of the rise, 0.5; x = 4.5 gives 1.25; x = 1
        // and x = 7 are clamped to 0 and 2.
        const float expected = std::clamp((x - 2.0f) / 4.0f, 0.0f, 1.0f) * 2.0f;
        const float pos[3] = {x, expected, 1.0f};
        NavPolyRef ref = 0;
        float nearest[3];
        query.FindNearestPoly(pos, extents, &filter, &ref, nearest);
        ASSERT_NE(ref, 0u) << x;
        const NavTile* tile;
        const NavPoly* poly;
        ASSERT_FALSE(NavStatusFailed(query.GetMesh()->GetTileAndPolyByRef(ref, &tile, &poly)));
        float h = -1.0f;
        EXPECT_EQ(mesh->GetHeightQuery()->GetHeight(tile, poly, pos, &h), NAV_SUCCESS) << x;
        EXPECT_NEAR(h, expected, 0.01f) << x;
        // Same tile and polygon, but a point 100 beyond them. The query has to fail and still
        // write a height, the point's own y of 7, over the one left by the call before.
        const float far[3] = {x + 100.0f, 7.0f, 1.0f};
        EXPECT_EQ(mesh->GetHeightQuery()->GetHeight(tile, poly, far, &h), NAV_FAILURE);
        EXPECT_EQ(h, 7.0f);
    }
    DestroySingleObject(mesh);
}

// ---------------------------------------------------------------------------------------------
// Agents

TEST(NavMeshAgent, StoredValuesAreBroughtIntoTheirRangesAndReachTheCrowdScaled)
{
    NavScene scene(OpenFloorTileSet(8, 8));
    NavMeshAgent* agent = scene.NewAgent(Vector3f(4, 0, 4));
    ASSERT_TRUE(agent->IsPlaced());
    // 150 is cut to 99, and the crowd receives 0 for it, so the number stored on the agent is not
    // the one the crowd works with.
    agent->SetAvoidancePriority(150);
    EXPECT_EQ(agent->GetAvoidancePriority(), 99);
    EXPECT_EQ(agent->GetCrowdAgent()->params.priority, 0);
    agent->SetAvoidancePriority(-3);
    EXPECT_EQ(agent->GetAvoidancePriority(), 0);
    agent->SetObstacleAvoidanceType(7);
    EXPECT_EQ(agent->GetObstacleAvoidanceType(), 4) << "a stored 7 would index past the five sets";
    EXPECT_EQ(agent->GetCrowdAgent()->params.avoidanceType, 4);
    // A radius below the range becomes a tiny positive value and not 0, so the crowd is not handed
    // an agent without any size.
    agent->SetRadius(-1.0f);
    EXPECT_EQ(agent->GetRadius(), 1e-5f);

    agent->SetRadius(0.5f);
    // The radius takes the larger of the x and z scales without its sign: the larger of 2 and 3,
    // times 0.5, gives 1.5. The height takes the y scale, 1. The crowd's copy changes at once,
    // with no step between.
    agent->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, -3));
    const NavCrowdAgentParams& params = agent->GetCrowdAgent()->params;
    EXPECT_FLOAT_EQ(params.radius, 1.5f) << "3 x the radius";
    EXPECT_FLOAT_EQ(params.height, 2.0f) << "1 x the height";
}

TEST(NavMeshAgent, WalksToItsDestinationAndTurnsTowardsItsWay)
{
    NavScene scene(OpenFloorTileSet(10, 10));
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.5f, 0, 1.5f)));
    // 240 steps are 4 seconds for a way of 7 units, which leaves the agent time to slow down and
    // stop at the end.
    for (int i = 0; i < 240; ++i)
        scene.Step();
    const Vector3f p = Position(*agent);
    EXPECT_NEAR(p.x, 8.5f, 0.05f);
    EXPECT_NEAR(p.z, 1.5f, 0.05f);
    // Walking along +x turns the heading to +90 degrees about Y.
    EXPECT_NEAR(agent->GetYaw(), 1.5707963f, 0.02f);
    EXPECT_NEAR(agent->GetRemainingDistance(), 0.0f, 0.05f);
}

TEST(NavMeshAgent, TurningByAQuarterTakesSeveralBoundedSteps)
{
    NavScene scene(OpenFloorTileSet(10, 10));
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1.5f, 0, 5.5f));
    agent->SetSpeed(1.0f);
    agent->SetAngularSpeed(120.0f);
    // At this acceleration a single step may add about 1.67 to the speed, more than the speed
    // limit of 1, so the agent has its walking direction almost at once and the turn rate is what
    // limits the heading.
    agent->SetAcceleration(100.0f);
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.5f, 0, 5.5f)));
    const float dt = 1.0f / 60.0f;
    float previous = 0.0f;  // the transform's heading, read at the first step
    int steps = 0;
    // Stops when the quarter turn is reached or after 2 seconds. At 120 degrees per second a step
    // turns at most 2 degrees, so 90 degrees need about 45 steps.
    for (int i = 0; i < 120 && std::fabs(agent->GetYaw() - 1.5707963f) > 1e-4f; ++i)
    {
        scene.Step(dt);
        const float turned = agent->GetYaw() - previous;
        EXPECT_LE(turned, 2.0943951f * dt + 1e-5f) << "at most 120 degrees per second";
        EXPECT_GE(turned, 0.0f);
        previous = agent->GetYaw();
        ++steps;
    }
    EXPECT_GT(steps, 5);
}

TEST(NavMeshAgent, SettingTheSameDestinationAgainAdjustsTheRequestInsteadOfPlanning)
{
    NavScene scene(OpenFloorTileSet(10, 10));
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.5f, 0, 8.5f)));
    scene.Step();
    const NavPolyRef polygon = agent->GetDestinationPolygon();
    // The new point is 0.1 from the old one and in the same polygon. The crowd can then move the
    // target of the running request, which stays the single one, instead of searching for a path
    // again.
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.4f, 0, 8.5f)));
    EXPECT_EQ(agent->GetDestinationPolygon(), polygon);
    NavCrowd& crowd = *Manager().GetCrowd();
    ASSERT_EQ(crowd.GetMoveRequestCount(), 1);
    EXPECT_EQ(crowd.GetMoveRequests()[0].requestState, NAV_REQUEST_ADJUST);
}

TEST(NavMeshAgent, UnplacedCallsAreErrorsAndAFarAgentIsNotPlaced)
{
    NavScene scene(OpenFloorTileSet(4, 4));
    // Capturing starts before the agent is made, because the first of the three messages comes
    // from adding it.
    LogCapture log;
    NavMeshAgent* agent = scene.NewAgent(Vector3f(100, 0, 100));
    EXPECT_FALSE(agent->IsPlaced());
    EXPECT_FALSE(agent->SetDestination(Vector3f(1, 0, 1)));
    // Without a place on the mesh the distance is infinite. A 0 here would look like an arrival to
    // code that waits for the distance to become small.
    EXPECT_EQ(agent->GetRemainingDistance(), std::numeric_limits<float>::infinity());
    const std::string& text = log.Text();
    EXPECT_NE(text.find("Failed to create agent because it is not close enough to the NavMesh"), std::string::npos) << text;
    EXPECT_NE(text.find("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."), std::string::npos);
    EXPECT_NE(text.find("\"GetRemainingDistance\" can only be called"), std::string::npos);
}

TEST(NavMeshAgent, ADestinationOffTheMeshIsRefusedButRemembered)
{
    NavScene scene(OpenFloorTileSet(4, 4));
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1, 0, 1));
    LogCapture log;
    // Unlike a call on an unplaced agent this is not an error, so nothing is logged. The point and
    // the request flag are kept even though the call returns false.
    EXPECT_FALSE(agent->SetDestination(Vector3f(50, 0, 50)));
    EXPECT_EQ(agent->GetRequestedDestination(), Vector3f(50, 0, 50));
    EXPECT_TRUE(agent->GetState() & NavMeshAgent::kDestinationRequested);
    EXPECT_EQ(log.Text(), "");
}

TEST(NavMeshAgent, CostsAreCopiedFromTheLayersWhenTheAgentEntersTheCrowd)
{
    NavScene scene(OpenFloorTileSet(4, 4));
    scene.Layers().GetLayer(5).cost = 7.0f;
    NavMeshAgent* agent = scene.NewAgent(Vector3f(1, 0, 1));
    const NavQueryFilter* filter = Manager().GetCrowd()->GetFilter(agent->GetCrowdHandle());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->areaCost[5], 7.0f);
    // Layer 2 was not touched by the test, so this cost is the one the layers object has after its
    // reset.
    EXPECT_EQ(filter->areaCost[2], 2.0f);
    scene.Layers().GetLayer(5).cost = 3.0f;
    EXPECT_EQ(Manager().GetCrowd()->GetFilter(agent->GetCrowdHandle())->areaCost[5], 7.0f) << "until it enters again";
}

// ---------------------------------------------------------------------------------------------
// Obstacles and links

TEST(NavMeshObstacle, AMovingObstacleIsACrowdObstacleThatFollowsItsTransform)
{
    NavScene scene(OpenFloorTileSet(8, 8));
    Quarn::GameObject* go = scene.NewObjectAt("Obstacle", Vector3f(4, 0, 4), "NavMeshObstacle");
    NavMeshObstacle* obstacle = go->QueryComponent<NavMeshObstacle>();
    ASSERT_NE(obstacle->GetCrowdHandle(), -1);
    const NavCrowdObstacle* record = Manager().GetCrowd()->GetObstacle(obstacle->GetCrowdHandle());
    EXPECT_EQ(record->position[0], 4.0f);
    // The crowd's record follows the transform right away, without a step. The record is fetched
    // again after the move instead of trusting the earlier pointer.
    go->QueryTransform()->SetPosition(Vector3f(5, 0, 3));
    record = Manager().GetCrowd()->GetObstacle(obstacle->GetCrowdHandle());
    EXPECT_EQ(record->position[0], 5.0f);
    EXPECT_EQ(record->position[2], 3.0f);
    // The radius grows with the larger horizontal scale, 3 x 0.5 = 1.5, and the height with the
    // vertical one, 2 x 2 = 4.
    go->QueryTransform()->SetLocalScale(Vector3f(3, 2, 1));
    EXPECT_FLOAT_EQ(Manager().GetCrowd()->GetObstacle(obstacle->GetCrowdHandle())->radius, 1.5f);
    EXPECT_FLOAT_EQ(Manager().GetCrowd()->GetObstacle(obstacle->GetCrowdHandle())->height, 4.0f);
}

TEST(NavMeshObstacle, MovingByTheThresholdDoesNotCarveAndARotationAlwaysDoes)
{
    NavScene scene(OpenFloorTileSet(8, 8));
    Quarn::GameObject* go = scene.NewObjectAt("Obstacle", Vector3f(4, 0, 4), "NavMeshObstacle");
    NavMeshObstacle* obstacle = go->QueryComponent<NavMeshObstacle>();
    obstacle->SetMoveThreshold(0.5f);
    CarveShape shape;
    // Reading the shape also marks it as carved: the current position and rotation become the ones
    // that later changes are measured from.
    obstacle->GetCarveShape(shape);
    EXPECT_FALSE(obstacle->NeedsCarveUpdate());
    go->QueryTransform()->SetPosition(Vector3f(4.5f, 0, 4));
    EXPECT_FALSE(obstacle->NeedsCarveUpdate()) << "exactly the threshold";
    // Measured from the last carved position, x = 4, so the move is 0.51 and over the threshold.
    // The small move from 4.5 alone would not be.
    go->QueryTransform()->SetPosition(Vector3f(4.51f, 0, 4));
    EXPECT_TRUE(obstacle->NeedsCarveUpdate());
    obstacle->GetCarveShape(shape);
    // The quaternion's y is the sine of half the angle, so this is a turn of about 1 degree around
    // Y. No threshold applies to rotations, and even this one asks for a full carve.
    go->QueryTransform()->SetRotation(Quaternionf(0, 0.0087265f, 0, 0.9999619f));
    EXPECT_EQ(obstacle->GetCarveStatus(), NavMeshObstacle::kNeedsFullCarve);
    EXPECT_TRUE(obstacle->NeedsCarveUpdate());
}

TEST(OffMeshLink, ALinkOnTheNotWalkableLayerIsNeverConnectedAndOthersConnectAtOnce)
{
    NavScene scene(FloorWithLinkRoom(8));
    Quarn::GameObject* a = scene.NewObjectAt("A", Vector3f(1.5f, 0, 1.5f), nullptr);
    Quarn::GameObject* b = scene.NewObjectAt("B", Vector3f(6.5f, 0, 6.5f), nullptr);
    for (uint32_t layer : {1u, 0u})
    {
        Quarn::GameObject* go = scene.NewObjectAt("Link", Vector3f(0, 0, 0), nullptr);
        auto* link = static_cast<OffMeshLink*>(AddComponentByName(*go, "OffMeshLink", nullptr));
        // The link is switched off while its layer and ends are filled in, so enabling it below
        // shows the manager a complete link.
        link->SetEnabled(false);
        link->SetNavMeshLayer(layer);
        link->SetStart(a->QueryTransform());
        link->SetEnd(b->QueryTransform());
        link->SetEnabled(true);
        // Both layers get the same three steps, so the link on layer 1 has had the same chance to
        // connect and still has reference 0, which means no link in the mesh.
        for (int i = 0; i < 3; ++i)
            scene.Step();
        if (layer == 1)
            EXPECT_EQ(link->GetRuntimeReference(), 0u);
        else
            EXPECT_NE(link->GetRuntimeReference(), 0u);
    }
}

TEST(OffMeshLink, AnAutoUpdatingLinkWhoseEndMovedByTheRadiusIsRebuilt)
{
    NavScene scene(FloorWithLinkRoom(8));
    Quarn::GameObject* a = scene.NewObjectAt("A", Vector3f(1.5f, 0, 1.5f), nullptr);
    Quarn::GameObject* b = scene.NewObjectAt("B", Vector3f(6.5f, 0, 6.5f), nullptr);
    Quarn::GameObject* go = scene.NewObjectAt("Link", Vector3f(0, 0, 0), nullptr);
    auto* link = static_cast<OffMeshLink*>(AddComponentByName(*go, "OffMeshLink", nullptr));
    link->SetEnabled(false);
    link->SetAutoUpdatePositions(true);
    link->SetStart(a->QueryTransform());
    link->SetEnd(b->QueryTransform());
    link->SetEnabled(true);
    scene.Step();
    const NavPolyRef first = link->GetRuntimeReference();
    ASSERT_NE(first, 0u);
    // Copied as a number before the end moves, because the rebuild below may replace the record it
    // is read from.
    const float radius = scene.Settings().GetTileMesh()->GetOffMeshLinkByRef(first)->radius;
    b->QueryTransform()->SetPosition(Vector3f(6.5f + radius, 0, 6.5f));
    // The check merely marks the link, and the next step rebuilds it. A move of exactly the radius
    // already counts, whereas an obstacle has to go beyond its move threshold.
    link->CheckEndpointsMoved();
    EXPECT_TRUE(link->NeedsUpdate());
    scene.Step();
    EXPECT_NE(link->GetRuntimeReference(), 0u);
    EXPECT_FALSE(link->NeedsUpdate());
    // Looked up through the link's current reference, not through first, since a rebuilt link may
    // have got another one. The endpoints are two points of three floats, so index 3 is the x of
    // the moved end.
    const NavRuntimeOffMeshLink* record = scene.Settings().GetTileMesh()->GetOffMeshLinkByRef(link->GetRuntimeReference());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->endpoints[3], 6.5f + radius);
}

// ---------------------------------------------------------------------------------------------
// Carving

TEST(ObstacleCarver, AnAxisAlignedBoxGetsSixPlanesAndOneTurnedAboutYGetsTen)
{
    struct Case
    {
        float degrees;
        int planes;
    };
    for (const Case& c : {Case{0.0f, 6}, Case{5.0f, 6}, Case{45.0f, 10}})
    {
        // Half the angle in radians, as a quaternion about Y takes its sine and cosine.
        const float half = c.degrees * 0.5f * 3.14159265f / 180.0f;
        CarveShape shape;
        shape.matrix.SetTRS(Vector3f(2, 0, 3), Quaternionf(0, std::sin(half), 0, std::cos(half)), Vector3f(1, 1, 1));
        shape.extents = Vector3f(1, 1, 1);
        AABB world;
        // The axis-aligned box around the turned shape: at 45 degrees its half size in x and z
        // grows from 1 to about 1.414. At 5 degrees it is about 1.083, and the hull still gets six
        // planes, as if the box were not turned.
        TransformAABBSlow(AABB(Vector3f::zero, shape.extents), shape.matrix, world);
        const CarveBox box{world.GetCenter() - world.GetExtent(), world.GetCenter() + world.GetExtent()};
        CarveHull hull;
        ASSERT_TRUE(BuildCarveHull(shape, box, Vector3f(1, 0, 1), 0.5f, 2.0f, hull));
        EXPECT_EQ(hull.planeCount, c.planes) << c.degrees;
    }
    CarveShape flat;
    // One axis scaled to zero is enough for the hull to be refused, although x and z keep their
    // full size.
    flat.matrix.SetTRS(Vector3f(2, 0, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 1));
    flat.extents = Vector3f(1, 1, 1);
    CarveHull hull;
    EXPECT_FALSE(BuildCarveHull(flat, CarveBox{}, Vector3f::zero, 0.5f, 2.0f, hull)) << "a zero scale carves nothing";
}

TEST(ObstacleCarver, ACarvingBoxCutsTheFloorAndSwitchingItOffRestoresTheBakedTile)
{
    NavScene scene(OpenFloorTileSet(8, 8));
    NavTileMesh& mesh = *scene.Settings().GetTileMesh();
    // Kept as a number, since the tile and its header are replaced when the floor is cut and again
    // when it is restored.
    const int bakedPolys = mesh.GetTile(0)->header->polyCount;
    Quarn::GameObject* go = scene.NewObjectAt("Box", Vector3f(4, 0, 4), nullptr);
    auto* obstacle = static_cast<NavMeshObstacle*>(AddComponentByName(*go, "NavMeshObstacle", nullptr));
    // Adding the component enables it, so it is switched off while carving is set up. When it is
    // enabled again it goes straight to carving and does not join the crowd.
    obstacle->SetEnabled(false);
    obstacle->SetRadius(1.0f);
    obstacle->SetHeight(1.0f);
    obstacle->SetCarving(true);
    obstacle->SetEnabled(true);
    EXPECT_EQ(obstacle->GetCrowdHandle(), -1) << "a carving obstacle is not avoided";
    scene.Step();
    const NavMeshPathQuery& query = *Manager().GetPathQuery();
    NavQueryFilter filter;
    // The nearest ground to the box's middle lies on the cut: the box's half size 1 grown by
    // the agent radius 0.5.
    const float extents[3] = {2.0f, 1.0f, 2.0f};
    const float inside[3] = {4.0f, 0.0f, 4.0f};
    NavPolyRef ref = 0;
    float nearest[3];
    query.FindNearestPoly(inside, extents, &filter, &ref, nearest);
    ASSERT_NE(ref, 0u);
    // The larger of the two offsets is the distance to a square's edge, so the check holds
    // whichever side of the hole the query picks: 1 + 0.5 = 1.5. The search extents of 2 reach
    // past that edge.
    EXPECT_NEAR(std::max(std::fabs(nearest[0] - 4.0f), std::fabs(nearest[2] - 4.0f)), 1.5f, 0.02f);

    obstacle->SetCarving(false);
    // Switching the flag off is followed by an explicit state update, and the step after it puts
    // the baked tile back.
    obstacle->UpdateCarveState();
    scene.Step();
    EXPECT_EQ(mesh.GetTile(0)->header->polyCount, bakedPolys);
    query.FindNearestPoly(inside, extents, &filter, &ref, nearest);
    EXPECT_EQ(nearest[0], 4.0f) << "the baked floor is back";
    EXPECT_EQ(nearest[2], 4.0f);
    EXPECT_NE(obstacle->GetCrowdHandle(), -1) << "no longer carving, it is avoided again";
}

TEST(ObstacleCarver, ACutTileTheMeshRefusesLeavesTheBakedTileAndIsReportedOnce)
{
    // Polygon references with exactly enough bits for the baked floor: a cut floor has more
    // polygons than they can name, so the tile mesh refuses it.
    NavWriterSet set = OpenFloorTileSet(8, 8);
    // 64 polygons fit exactly into 6 bits, and the 8 by 8 floor uses all of them, so there is no
    // number left for a single extra polygon.
    set.maxPolys = 64;
    NavScene scene(set);
    NavTileMesh& mesh = *scene.Settings().GetTileMesh();
    ASSERT_EQ(mesh.GetTile(0)->header->polyCount, 64);
    ASSERT_EQ(mesh.GetPolyBits(), 6u);
    LogCapture log;
    // The second box makes the manager try and fail a second time, which is what gives the check
    // for a single message its meaning.
    for (float x : {3.0f, 5.0f})
    {
        Quarn::GameObject* go = scene.NewObjectAt("Box", Vector3f(x, 0, 4), nullptr);
        auto* obstacle = static_cast<NavMeshObstacle*>(AddComponentByName(*go, "NavMeshObstacle", nullptr));
        obstacle->SetRadius(0.3f);
        obstacle->SetCarving(true);
        obstacle->UpdateCarveState();
        scene.Step();
    }
    ASSERT_NE(mesh.GetTile(0)->header, nullptr) << "the area keeps a tile";
    EXPECT_EQ(mesh.GetTile(0)->header->polyCount, 64);
    const std::string& text = log.Text();
    const size_t first = text.find("Carving a NavMesh tile failed");
    EXPECT_NE(first, std::string::npos) << text;
    // The search starts just past the first hit, so it finds nothing when the message was logged a
    // single time.
    EXPECT_EQ(text.find("Carving a NavMesh tile failed", first + 1), std::string::npos) << "once";
}
