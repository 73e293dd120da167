#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include "Platform/Foundation/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

namespace
{
constexpr int kTransform = 4;
constexpr int kMeshRenderer = 23;

// Live game objects by name.
std::map<std::string, Quarn::GameObject*> LiveGameObjects()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(Quarn::GameObject::kClassID, &all, true);
    std::map<std::string, Quarn::GameObject*> out;
    for (Object* o : all)
        out[o->GetName()] = static_cast<Quarn::GameObject*>(o);
    return out;
}

void DestroyAllGameObjects()
{
    std::vector<int> ids;
    Object::FindInstanceIDsOfType(Quarn::GameObject::kClassID, &ids, true);
    for (int id : ids)
        if (Object* o = LookupInstanceID(id))
            DestroyObjectChecked(o, true);
}

// The data folder is the current directory, as in the player; levels resolve through the build
// settings and load through a fresh persistent manager.
class LevelIntegrationTest : public PersistentFixture
{
protected:
    void SetUp() override
    {
        PersistentFixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_OldCwd = cwd;
        ASSERT_EQ(chdir(m_Folder.c_str()), 0);
        SetDataFolderOverride(m_Folder);
        build.levels = {"Scenes/Menu.scene", "Scenes/Game.scene"};
        build.AwakeFromLoad();
        SetBuildSettingsPtr(&build);
        GetLoadedLevelState().Reset(0);
        // Level 1 ("Game") holds a root with a child, each with a renderer.
        Quarn::GameObject* root = TestClasses::MakeGameObject("LevelRoot", {kTransform, kMeshRenderer});
        Quarn::GameObject* child = TestClasses::MakeGameObject("LevelChild", {kTransform});
        child->QueryTransform()->SetParent(root->QueryTransform());
        SerializedFileWriter writer("level0");
        int pathID = 1;
        for (Quarn::GameObject* go : {root, child})
        {
            writer.AddObject(*go, pathID++);
            for (int i = 0; i < go->GetComponentCount(); ++i)
                writer.AddObject(go->GetComponentAtIndex(i), pathID++);
        }
        ASSERT_TRUE(writer.WriteToDisk("level0"));
        DestroyAllGameObjects();
        RestartManager();
        GetPersistentManager().GetRemapper().m_HighestID = 100000;
    }
    void TearDown() override
    {
        DestroyAllGameObjects();
        SetBuildSettingsPtr(nullptr);
        SetDataFolderOverride("");
        GetLoadedLevelState().Reset(-1);
        ASSERT_EQ(chdir(m_OldCwd.c_str()), 0);
        PersistentFixture::TearDown();
    }

    // The running scene: a hierarchy, an object kept across loads with the object it holds,
    // and one that was already shielded by hide flag 4.
    void MakeOldScene()
    {
        Quarn::GameObject* root = TestClasses::MakeGameObject("OldRoot", {kTransform});
        Quarn::GameObject* child = TestClasses::MakeGameObject("OldChild", {kTransform});
        child->QueryTransform()->SetParent(root->QueryTransform());
        Quarn::GameObject* keeper = TestClasses::MakeGameObject("Keeper", {kTransform});
        Quarn::GameObject* kept = TestClasses::MakeGameObject("KeptChild", {kTransform});
        kept->QueryTransform()->SetParent(keeper->QueryTransform());
        Quarn::GameObject* shielded = TestClasses::MakeGameObject("Shielded", {kTransform});
        shielded->SetHideFlags(4);
        Quarn::GameObject* gone = TestClasses::MakeGameObject("Gone", {kTransform});
        DontDestroyOnLoad(gone->GetInstanceID());
        DontDestroyOnLoad(keeper->GetInstanceID());
        DestroyObjectChecked(gone, true);
    }

    // A damaged "level0": the game objects, each followed by its components, get path IDs from
    // 1 in that order; each (written, damaged) pair replaces the first run of those 32-bit
    // values in the file. Then the objects are destroyed and the manager starts afresh, as a
    // new run would find the file.
    using Patch = std::pair<std::vector<int32_t>, std::vector<int32_t>>;
    void WriteDamagedLevel(std::initializer_list<Quarn::GameObject*> gameObjects, const std::vector<Patch>& patches)
    {
        SerializedFileWriter writer("level0");
        int pathID = 1;
        for (Quarn::GameObject* go : gameObjects)
        {
            writer.AddObject(*go, pathID++);
            for (int i = 0; i < go->GetComponentCount(); ++i)
                writer.AddObject(go->GetComponentAtIndex(i), pathID++);
        }
        ByteArray bytes = writer.Build();
        for (const auto& [written, damaged] : patches)
        {
            auto* first = reinterpret_cast<const uint8_t*>(written.data());
            auto at = std::search(bytes.begin(), bytes.end(), first, first + written.size() * 4);
            ASSERT_NE(at, bytes.end());
            std::memcpy(&*at, damaged.data(), damaged.size() * 4);
        }
        WriteBytes("level0", bytes);
        DestroyAllGameObjects();
        RestartManager();
        GetPersistentManager().GetRemapper().m_HighestID = 100000;
    }

    std::string m_OldCwd;
    BuildSettings build;
};
} // namespace

TEST_F(LevelIntegrationTest, LevelsLoadByNameOrIndexReplacingOrAddingToTheScene)
{
    struct Case
    {
        const char* name;
        int index;
        LevelLoadMode mode;
        bool oldLevelKept;
        int loadedLevelAfter;
    };
    const Case cases[] = {
        {"GAME", -1, kLevelLoadReplace, false, 1},
        {"", 1, kLevelLoadReplace, false, 1},
        {"Game", -1, kLevelLoadAdditive, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.index) + "/" + std::to_string(c.mode));
        GetLoadedLevelState().Reset(0);
        MakeOldScene();
        std::string levelPath, shared;
        int index = -2;
        ASSERT_TRUE(ResolveLevelPaths(c.name, c.index, levelPath, shared, index));
        EXPECT_EQ(levelPath, "level0");
        ASSERT_TRUE(LoadLevelObjects(levelPath, index, c.mode));

        auto live = LiveGameObjects();
        for (const char* name : {"LevelRoot", "LevelChild", "Keeper", "KeptChild", "Shielded"})
            EXPECT_TRUE(live.count(name)) << name;
        EXPECT_EQ(live.count("OldRoot") != 0, c.oldLevelKept);
        EXPECT_EQ(live.count("OldChild") != 0, c.oldLevelKept);
        EXPECT_FALSE(live.count("Gone"));
        if (live.count("LevelChild"))
        {
            Transform* parent = live["LevelChild"]->QueryTransform()->GetParent();
            ASSERT_NE(parent, nullptr) << "references inside the level are resolved";
            EXPECT_STREQ(parent->GetGameObjectPtr()->GetName(), "LevelRoot");
            EXPECT_TRUE(live["LevelRoot"]->IsActive()) << "loaded objects are awakened";
        }
        EXPECT_EQ(live["Keeper"]->GetHideFlags(), 0) << "the shield is lifted after the load";
        EXPECT_EQ(live["KeptChild"]->GetHideFlags(), 0);
        EXPECT_EQ(live["Shielded"]->GetHideFlags(), 4) << "an object shielded before keeps it";
        EXPECT_EQ(GetLoadedLevel(), c.loadedLevelAfter);
        // The loaded level keeps its name; a level added to it is named after it.
        const std::vector<std::string> names = GetLoadedAndAddedLevelNames();
        EXPECT_EQ(names, c.oldLevelKept ? std::vector<std::string>({"Menu", "Game"}) : std::vector<std::string>({"Game"}));
        // A replacing load drops the destroyed entry from the list; an additive one leaves it.
        EXPECT_EQ(GetLoadedLevelState().dontDestroyOnLoad.size(), c.oldLevelKept ? 2u : 1u);
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("level0")) << "the level file is closed once read";
        DestroyAllGameObjects();
    }
}

TEST_F(LevelIntegrationTest, UnknownLevelsAndUnreadableFilesLoadNothing)
{
    MakeOldScene();
    LogCapture log;
    std::string levelPath, shared;
    int index = 7;
    EXPECT_FALSE(ResolveLevelPaths("Nowhere", -1, levelPath, shared, index));
    EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
                             "To add a level to the build settings use the menu File->Build Settings..."));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(LoadLevelObjects("level9", 2, kLevelLoadReplace));
    EXPECT_TRUE(LiveGameObjects().count("OldRoot")) << "a failed load leaves the scene alone";
    EXPECT_EQ(GetLoadedLevel(), 0);
}

// A damaged level: one game object's list records each component as the other's class, and
// another's names an object the file lacks; a third has no transform at all. Look-ups and
// messages trust the recorded class, so the load drops those entries before anything awakens,
// naming the object and the file, and each object ends with a transform of its own.
TEST_F(LevelIntegrationTest, ComponentsThatLoadAsAnotherClassOrNotAtAllAreDropped)
{
    // Added to the scene, and replacing it (the level's managers awaken before its objects).
    for (LevelLoadMode mode : {kLevelLoadAdditive, kLevelLoadReplace})
    {
        SCOPED_TRACE(mode == kLevelLoadAdditive ? "additive" : "replacing");
        DestroyAllGameObjects();
        RestartManager();
        Quarn::GameObject* swapped = TestClasses::MakeGameObject("Swapped", {kTransform, kMeshRenderer});
        Quarn::GameObject* missing = TestClasses::MakeGameObject("Missing", {kTransform});
        Quarn::GameObject* bare = TestClasses::MakeGameObject("Bare", {kMeshRenderer});
        // Count, then (class ID, file ID, path ID) per component.
        WriteDamagedLevel({swapped, missing, bare}, {{{2, kTransform, 0, 2, kMeshRenderer, 0, 3}, {2, kMeshRenderer, 0, 2, kTransform, 0, 3}},
                                               {{1, kTransform, 0, 5}, {1, kTransform, 0, 99}}});
        if (HasFatalFailure())
            return;

        LogCapture log;
        ASSERT_TRUE(LoadLevelObjects("level0", 1, mode));
        auto live = LiveGameObjects();
        for (const char* name : {"Swapped", "Missing"})
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(live.count(name));
            Quarn::GameObject& go = *live[name];
            ASSERT_EQ(go.GetComponentCount(), 1);
            EXPECT_EQ(go.GetComponentClassIDAtIndex(0), kTransform);
            EXPECT_EQ(go.GetComponentAtIndex(0).GetClassID(), kTransform);
            ASSERT_NE(go.QueryTransform(), nullptr);
            EXPECT_EQ(go.QueryTransform()->GetGameObjectPtr(), &go);
        }
        EXPECT_TRUE(log.Contains("The component MeshRenderer of game object \"Swapped\" in \"level0\" loaded as Transform. Removing it!"))
            << log.Text();
        EXPECT_TRUE(log.Contains("The component Transform of game object \"Swapped\" in \"level0\" loaded as MeshRenderer. Removing it!"));
        EXPECT_TRUE(log.Contains("Component Transform could not be loaded when loading game object. Cleaning up!"));
        EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));
        ASSERT_TRUE(live.count("Bare"));
        ASSERT_NE(live["Bare"]->QueryTransform(), nullptr) << "a game object without a transform gets one";
        EXPECT_EQ(live["Bare"]->QueryTransform()->GetGameObjectPtr(), live["Bare"]);
        EXPECT_NE(live["Bare"]->FindComponentDerived(kMeshRenderer), nullptr);
    }
}

// A damaged level whose two transforms are each other's parent: walking up or down the
// hierarchy would never end. The load makes one of them a root, naming it, before anything
// awakens.
TEST_F(LevelIntegrationTest, AHierarchyThatLoopsIsCutBeforeItAwakens)
{
    DestroyAllGameObjects();
    RestartManager();
    Quarn::GameObject* upper = TestClasses::MakeGameObject("Upper", {kTransform});
    Quarn::GameObject* lower = TestClasses::MakeGameObject("Lower", {kTransform});
    lower->QueryTransform()->SetParent(upper->QueryTransform());
    // Upper's transform (path 2): one child (file 0, path 4), no father; it becomes Lower's child.
    WriteDamagedLevel({upper, lower}, {{{1, 0, 4, 0, 0}, {1, 0, 4, 0, 4}}});
    if (HasFatalFailure())
        return;

    LogCapture log;
    ASSERT_TRUE(LoadLevelObjects("level0", 1, kLevelLoadAdditive));
    auto live = LiveGameObjects();
    ASSERT_TRUE(live.count("Upper") && live.count("Lower"));
    int roots = 0;
    for (const char* name : {"Upper", "Lower"})
    {
        Transform* transform = live[name]->QueryTransform();
        ASSERT_NE(transform, nullptr);
        int steps = 0;
        for (Transform* t = transform->GetParent(); t && steps < 3; t = t->GetParent())
            ++steps;
        EXPECT_LT(steps, 2) << name;
        roots += transform->GetParent() == nullptr ? 1 : 0;
    }
    EXPECT_EQ(roots, 1);
    EXPECT_TRUE(log.Contains("in \"level0\" is its own ancestor. Making it a root!")) << log.Text();
}

// A sound level whose file lists every game object first and their transforms after them,
// children before their root: a game object's transform, and a child's parent, lie further
// from it in the load than the registration looks ahead. Such objects are checked again once
// all are entered, and the level keeps every component and parent without a message.
TEST_F(LevelIntegrationTest, ASoundLevelWithComponentsFarFromTheirObjectsLoadsUnchanged)
{
    constexpr int kChildren = 47;
    std::vector<Quarn::GameObject*> objects;
    for (int i = 0; i <= kChildren; ++i)
        objects.push_back(TestClasses::MakeGameObject(("Far" + std::to_string(i)).c_str(), {kTransform}));
    Transform* root = objects[kChildren]->QueryTransform();
    for (int i = 0; i < kChildren; ++i)
        ASSERT_TRUE(objects[i]->QueryTransform()->SetParent(root));
    {
        SerializedFileWriter writer("level0");
        int pathID = 1;
        for (Quarn::GameObject* go : objects)
            writer.AddObject(*go, pathID++);
        for (Quarn::GameObject* go : objects)
            writer.AddObject(*go->QueryTransform(), pathID++);
        ASSERT_TRUE(writer.WriteToDisk("level0"));
    }
    DestroyAllGameObjects();
    RestartManager();
    GetPersistentManager().GetRemapper().m_HighestID = 100000;

    LogCapture log;
    ASSERT_TRUE(LoadLevelObjects("level0", 1, kLevelLoadAdditive));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    auto live = LiveGameObjects();
    ASSERT_TRUE(live.count("Far" + std::to_string(kChildren)));
    Transform* loadedRoot = live["Far" + std::to_string(kChildren)]->QueryTransform();
    ASSERT_NE(loadedRoot, nullptr);
    EXPECT_EQ(loadedRoot->GetParent(), nullptr);
    EXPECT_EQ(loadedRoot->GetChildrenCount(), kChildren);
    for (int i = 0; i < kChildren; ++i)
    {
        SCOPED_TRACE(i);
        const std::string name = "Far" + std::to_string(i);
        ASSERT_TRUE(live.count(name));
        Quarn::GameObject& go = *live[name];
        ASSERT_EQ(go.GetComponentCount(), 1);
        ASSERT_NE(go.QueryTransform(), nullptr);
        EXPECT_EQ(go.QueryTransform()->GetGameObjectPtr(), &go);
        EXPECT_EQ(go.QueryTransform()->GetParent(), loadedRoot);
    }
}

// The load's loop check finds no loop in a sound hierarchy, whether the load lists parents or
// children first, and whether its transforms' instance IDs lie close together (one file's
// block) or far apart; a transform destroyed after it was queued is passed over.
TEST_F(LevelIntegrationTest, ASoundHierarchyKeepsEveryParentWhateverItsOrderAndIDs)
{
    struct Case
    {
        const char* name;
        int idStep;
        bool childrenFirst;
        bool destroyOne;
    };
    const Case cases[] = {
        {"close, parents first", 2, false, false},
        {"close, children first", 2, true, false},
        {"far apart", 100000, false, false},
        {"far apart, children first, one destroyed", 100000, true, true},
    };
    int firstID = 2000000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three chains of four.
        std::vector<Transform*> transforms;
        for (int i = 0; i < 12; ++i)
        {
            auto* t = static_cast<Transform*>(Object::CreateByClassID(kTransform, firstID + i * c.idStep, kMemBaseObject, kCreateObjectDefault));
            t->Reset();
            if (i % 4 != 0)
                ASSERT_TRUE(t->SetParent(transforms.back()));
            transforms.push_back(t);
        }
        firstID += 12 * c.idStep + 2;
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        if (c.childrenFirst)
            for (auto it = transforms.rbegin(); it != transforms.rend(); ++it)
                queue.Add(**it);
        else
            for (Transform* t : transforms)
                queue.Add(*t);
        if (c.destroyOne)
        {
            DestroySingleObject(transforms[11]); // a leaf
            transforms.pop_back();
        }
        LogCapture log;
        queue.AwakeQueuesInOrder(kDidLoadThreaded);
        EXPECT_FALSE(log.Contains("own ancestor")) << log.Text();
        for (size_t i = 0; i < transforms.size(); ++i)
            EXPECT_EQ(transforms[i]->GetParent(), i % 4 == 0 ? nullptr : transforms[i - 1]) << i;
        for (auto it = transforms.rbegin(); it != transforms.rend(); ++it)
            DestroySingleObject(*it);
    }
}

TEST_F(LevelIntegrationTest, AStreamedLevelLoadedByNameBecomesTheLoadedLevel)
{
    ASSERT_EQ(rename("level0", "BuildPlayer-Bonus"), 0);
    SetLoadedPathQuery([](const std::string& path) { return path == "BuildPlayer-Bonus"; });
    std::string levelPath, shared;
    int index = 5;
    ASSERT_TRUE(ResolveLevelPaths("Bonus", -1, levelPath, shared, index));
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(LoadLevelObjects(levelPath, index, kLevelLoadReplace));
    SetLoadedPathQuery(nullptr);
    EXPECT_TRUE(LiveGameObjects().count("LevelRoot"));
    EXPECT_EQ(GetLoadedLevel(), -1);
    EXPECT_EQ(GetLoadedLevelName(), "Bonus");
    EXPECT_TRUE(GetLoadedLevelState().pendingStreamedLevelName.empty());
}

// A level file that also holds a global manager, as the first data file does: a level load
// reads the scene's objects and leaves the manager in the file.
TEST_F(LevelIntegrationTest, LevelLoadsLeaveTheGlobalManagersOfTheirFileAlone)
{
    constexpr int kTimeManager = 5;
    Object* manager = Object::CreateByClassID(kTimeManager, 0, kMemBaseObject, kCreateObjectDefault);
    manager->Reset();
    Quarn::GameObject* go = TestClasses::MakeGameObject("BesideTheManager", {kTransform});
    {
        SerializedFileWriter writer("level1");
        writer.AddObject(*manager, 1);
        writer.AddObject(*go, 2);
        writer.AddObject(go->GetComponentAtIndex(0), 3);
        ASSERT_TRUE(writer.WriteToDisk("level1"));
    }
    DestroyObjectWithLock(manager);
    DestroyAllGameObjects();
    RestartManager();
    GetPersistentManager().GetRemapper().m_HighestID = 100000;
    for (LevelLoadMode mode : {kLevelLoadReplace, kLevelLoadAdditive})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(LoadLevelObjects("level1", 1, mode));
        EXPECT_TRUE(LiveGameObjects().count("BesideTheManager"));
        EXPECT_EQ(Object::FindInstanceIDsOfType(kTimeManager, nullptr, false), 0);
        DestroyAllGameObjects();
    }
}

// Scene loads through the loading thread: the old scene stays whole while activation is held
// (progress 0.9), and the load mode decides what the integration does; loading the same level
// again works as the first time.
TEST_F(LevelIntegrationTest, SceneLoadsRunOnTheLoadingThreadAndWaitForActivation)
{
    InitializeMainThreadID();
    PreloadManager preload;
    MakeOldScene();
    AsyncOperation* op = preload.LoadLevelAsync("level0", "sharedassets1.assets", 1, kLevelLoadReplace, false);
    op->SetAllowSceneActivation(false);
    for (int i = 0; i < 2000 && op->GetProgress() < 0.9f; ++i)
    {
        preload.UpdatePreloading();
        Thread::Sleep(0.002);
    }
    EXPECT_FLOAT_EQ(op->GetProgress(), 0.9f);
    for (int i = 0; i < 10; ++i)
        preload.UpdatePreloading();
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(LiveGameObjects().count("OldRoot")) << "the running scene stays until the integration";
    EXPECT_FALSE(LiveGameObjects().count("LevelRoot")) << "read but not yet awake";
    op->SetAllowSceneActivation(true);
    preload.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
    op->Release();
    auto live = LiveGameObjects();
    EXPECT_FALSE(live.count("OldRoot"));
    ASSERT_TRUE(live.count("LevelChild"));
    EXPECT_EQ(GetLoadedLevel(), 1);

    for (LevelLoadMode mode : {kLevelLoadAdditive, kLevelLoadReplace})
    {
        SCOPED_TRACE(mode);
        AsyncOperation* again = preload.LoadLevelAsync("level0", "sharedassets1.assets", 1, mode, true);
        preload.UpdatePreloadingOrWait();
        EXPECT_TRUE(again->IsDone()) << "a must-complete load finishes within the frame";
        again->Release();
        std::vector<Object*> all;
        Object::FindObjectsOfType(Quarn::GameObject::kClassID, &all, true);
        const auto roots = std::count_if(all.begin(), all.end(), [](Object* o) { return std::string(o->GetName()) == "LevelRoot"; });
        EXPECT_EQ(roots, mode == kLevelLoadAdditive ? 2 : 1);
    }
    preload.Stop();
}

namespace
{
using TestClasses::CurveHolder;

CurveHolder* MakeHolder(const char* name)
{
    auto* holder = static_cast<CurveHolder*>(Object::CreateByClassID(CurveHolder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    holder->SetName(name);
    return holder;
}

bool Alive(int id) { return LookupInstanceID(id) != nullptr; }
} // namespace

// Assets are kept while a root reaches them (through any chain of references) and unloaded
// otherwise; scene game objects and their components are never unloaded.
TEST_F(LevelIntegrationTest, UnusedAssetsAreUnloadedAndReachedOnesKept)
{
    Quarn::GameObject* scene = TestClasses::MakeGameObject("SceneObject", {kTransform, kMeshRenderer});
    CurveHolder* kept = MakeHolder("Kept");
    CurveHolder* middle = MakeHolder("Middle");
    CurveHolder* end = MakeHolder("End");
    CurveHolder* loose = MakeHolder("Loose");
    CurveHolder* heldByLoose = MakeHolder("HeldByLoose");
    kept->SetHideFlags(4);
    kept->strong = {PPtr<Object>(middle)};
    middle->strong = {PPtr<Object>(end), PPtr<Object>(kept)}; // a cycle back to the root
    loose->strong = {PPtr<Object>(heldByLoose)};
    const int ids[] = {kept->GetInstanceID(), middle->GetInstanceID(), end->GetInstanceID(), loose->GetInstanceID(),
                       heldByLoose->GetInstanceID()};
    const int sceneID = scene->GetInstanceID(), rendererID = scene->GetComponentAtIndex(1).GetInstanceID();

    UnloadUnusedAssetsImmediate();
    EXPECT_TRUE(Alive(ids[0]) && Alive(ids[1]) && Alive(ids[2]));
    EXPECT_FALSE(Alive(ids[3]));
    EXPECT_FALSE(Alive(ids[4])) << "held only by an unused asset";
    EXPECT_TRUE(Alive(sceneID) && Alive(rendererID));

    kept->SetHideFlags(0);
    AsyncOperation* op = CreateUnloadUnusedAssetsOperation();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    op->Release();
    DestroyPreloadManager();
    for (int id : {ids[0], ids[1], ids[2]})
        EXPECT_FALSE(Alive(id)) << id;
    EXPECT_TRUE(Alive(sceneID) && Alive(rendererID));
}

// Requests come in bursts (each clip a loading scene parses asks for a collection, and the load
// ends with one of its own): a queued collection asked for before another began ends without a
// walk of its own; one asked for after the last collection walks.
TEST_F(LevelIntegrationTest, AQueuedCollectionAnsweredByOneBegunLaterEndsWithoutWalkingAgain)
{
    AsyncOperation* first = CreateUnloadUnusedAssetsOperation();
    AsyncOperation* second = CreateUnloadUnusedAssetsOperation();
    UnloadUnusedAssetsImmediate();
    const int looseID = MakeHolder("MadeAfterTheCollection")->GetInstanceID();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(first->IsDone() && second->IsDone());
    EXPECT_TRUE(Alive(looseID)) << "the requests were answered by the collection begun after them";

    AsyncOperation* third = CreateUnloadUnusedAssetsOperation();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(third->IsDone());
    EXPECT_FALSE(Alive(looseID)) << "a request after the last collection walks";
    for (AsyncOperation* op : {first, second, third})
        op->Release();
    DestroyPreloadManager();
}

// A loaded asset that nothing uses goes, and loads again from its file when asked for.
TEST_F(LevelIntegrationTest, AnUnusedAssetFromAFileIsUnloadedAndCanBeLoadedAgain)
{
    {
        CurveHolder* onDisk = MakeHolder("OnDisk");
        SerializedFileWriter writer("assets1");
        writer.AddObject(*onDisk, 1);
        ASSERT_TRUE(writer.WriteToDisk("assets1"));
        DestroyObjectWithLock(onDisk);
    }
    const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID("assets1", 1);
    Object* loaded = GetPersistentManager().LoadObjectFromDisk(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    UnloadUnusedAssetsImmediate();
    EXPECT_FALSE(Alive(id));
    Object* again = GetPersistentManager().LoadObjectFromDisk(id);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "OnDisk");
    DestroyObjectWithLock(again);
}
