/*
 * Checks global manager loading through a pretend "mainData" file, then the tag, layer and sorting
 * layer tables. The manager tests create live manager objects and list them in g_FileObjects,
 * which the file hooks installed by SetUp hand to the loading code; results are read back from the
 * manager slots. The tag tests push bytes through a TagManager and compare lookups, log text and
 * the bytes written back. Slots, hooks and the list are global, so each fixture has to undo what
 * it set up before the next test runs.
 */
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

using namespace SceneTest;

namespace
{
// A stand-in for the persistent manager: the objects of one file named "mainData".
std::vector<std::pair<int, int>> g_FileObjects;
// Counts runs of the post-load hook, which tells a completed load from one that stopped early.
int g_PostLoads = 0;

class GlobalManagers : public testing::Test
{
protected:
    void SetUp() override
    {
        // These globals outlive a test, so leftovers from the previous one are dropped before the
        // hooks can serve them.
        g_FileObjects.clear();
        g_PostLoads = 0;
        GlobalManagerFileHooks hooks;
        hooks.collectObjectsInFile = [](const std::string& path, std::vector<std::pair<int, int>>& out) {
            // Returning false means the file could not be read and leaves out untouched; an empty
            // list with true would mean a readable file without managers.
            if (path != "mainData")
                return false;
            out = g_FileObjects;
            return true;
        };
        hooks.postLoadGlobalManagers = [] { ++g_PostLoads; };
        SetGlobalManagerFileHooks(hooks);
    }
    void TearDown() override
    {
        // The hooks are replaced by empty ones first, so nothing later in the program reads this
        // fixture's list.
        SetGlobalManagerFileHooks({});
        std::vector<Object*> managers;
        // The managers are gathered into a separate vector first, so destroying them does not
        // disturb the search that finds them. This also catches managers the loader created from
        // code, which are in no list here.
        Object::FindObjectsOfType(GameManager::kClassID, &managers, false);
        for (Object* manager : managers)
            DestroySingleObject(manager);
        // Destroying a manager must also empty its slot; otherwise the next test would start with
        // a pointer to a deleted object.
        for (int slot = 0; slot < kManagerCount; ++slot)
            EXPECT_EQ(GetGlobalManagerPointer(slot), nullptr) << slot;
    }
    // A manager "in the file": live, and listed with its class.
    Object* InFile(int classID)
    {
        // The object already exists in memory when the loader asks for it, so its instance ID
        // resolves without reading a real file.
        Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        g_FileObjects.emplace_back(classID, manager->GetInstanceID());
        return manager;
    }
    // Lists the five classes that preloading insists on. A test that adds one of them again
    // through InFile gets a duplicate.
    void AllPreloaded()
    {
        for (int classID : {129, 13, 141, 30, 47})
            InFile(classID);
    }
};
} // namespace

// Removes or damages one startup manager at a time. The i in the error is the position in the list
// 129, 13, 141, 30, 47: without BuildSettings (141) it is i=2, without QualitySettings (47) it is
// i=4. The # number is a different one, 10 and 11 for those two.
TEST_F(GlobalManagers, PreloadNeedsTheFiveStartupManagers)
{
    struct Case
    {
        const char* path;
        std::vector<int> present;
        // For this case 129 must be left out of present, so that the broken entry is the only
        // PlayerSettings listed.
        bool playerSettingsDamaged; // listed, but its object never loads
        const char* error;
        const char* logged; // the line naming the file and the reason
    };
    const Case cases[] = {
        {"mainData", {129, 13, 141, 30, 47}, false, "", nullptr},
        {"mainData", {13, 141, 30, 47}, false, "Could..... not preload global game manager #0   i=0",
         "Could not preload the global game manager PlayerSettings: \"mainData\" holds no PlayerSettings"},
        {"mainData", {129, 13, 30, 47}, false, "Could..... not preload global game manager #10   i=2",
         "Could not preload the global game manager BuildSettings: \"mainData\" holds no BuildSettings"},
        {"mainData", {129, 13, 141, 30}, false, "Could..... not preload global game manager #11   i=4",
         "Could not preload the global game manager QualitySettings: \"mainData\" holds no QualitySettings"},
        {"mainData", {13, 141, 30, 47}, true, "Could..... not preload global game manager #0   i=0",
         "Could not preload the global game manager PlayerSettings: its PlayerSettings in \"mainData\" could not be loaded (the file is damaged)"},
        {"elsewhere", {129, 13, 141, 30, 47}, false, "Could..... not preload global game manager #0   i=0",
         "Could not preload the global game manager PlayerSettings: \"elsewhere\" could not be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logged ? c.logged : "all present");
        g_FileObjects.clear();
        for (int classID : c.present)
            InFile(classID);
        // No live object has this instance ID, so the class is found in the list but looking up
        // its object fails. That gives the "damaged" reason instead of "holds no".
        if (c.playerSettingsDamaged)
            g_FileObjects.emplace_back(129, 999998);
        // Created after the managers, so the captured text starts with the preload itself.
        LogCapture log;
        EXPECT_EQ(PreloadGlobalManagers(c.path), c.error);
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        else
        {
            // A successful preload must be silent, not merely return an empty error.
            EXPECT_EQ(log.Text(), "");
        }
        // Each case needs empty slots and fresh hooks, so the fixture is recycled by hand. The
        // framework's own TearDown after the last case then meets a newly set up fixture.
        TearDown();
        SetUp();
    }
}

// Only the five startup managers and a TagManager (78) are in the file. TimeManager (class 5) is
// absent and gets created from code under its class name, while NetworkManager is left null and
// the load still succeeds.
TEST_F(GlobalManagers, MissingManagersAreCreatedFromCode)
{
    AllPreloaded();
    Object* tags = InFile(78);
    testing::internal::CaptureStdout();
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading manager failed, creating from code 5\n"), std::string::npos) << out;
    // A manager found in the file is used as it is; the slot holds the same object, not a new one.
    EXPECT_EQ(GetGlobalManagerPointer(kTagManager), tags);
    ASSERT_NE(GetGlobalManagerPointer(kTimeManager), nullptr);
    EXPECT_STREQ(GetGlobalManagerPointer(kTimeManager)->GetName(), "TimeManager");
    EXPECT_NE(GetGlobalManagerPointer(kDelayedCallManager), nullptr);
    EXPECT_EQ(GetGlobalManagerPointer(kNetworkManager), nullptr);
    EXPECT_EQ(g_PostLoads, 1);
}

// A second InputManager (13) makes the load fail after preloading has what it needs. The slot
// stays null instead of taking either instance, and the post-load hook does not run.
TEST_F(GlobalManagers, DuplicatesFailValidation)
{
    AllPreloaded();
    InFile(13);
    testing::internal::CaptureStdout();
    // The result is kept until the capture has ended, so that a failed expectation prints to the
    // real output.
    const std::string error = PlayerLoadGlobalManagers("mainData");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, "PlayerLoadGlobalManagers:  Too many instances of InputManager\n");
    EXPECT_EQ(GetGlobalManagerPointer(kInputManager), nullptr);
    EXPECT_EQ(g_PostLoads, 0);
}

// Follows level managers from registration to unload, with two RenderSettings (104) competing for
// one slot.
TEST_F(GlobalManagers, LevelLoadRegistersAndUnloadDestroysLevelManagers)
{
    Object* first = InFile(104);
    Object* second = InFile(104);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    LogCapture log;
    RegisterLoadedManagers(queue);
    log.Text();
    EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: RenderSettings"));
    Object* chosen = GetGlobalManagerPointer(kRenderSettings);
    // The winner is the object at the lower address, not the one created first. Allocation order
    // does not fix addresses, hence std::min.
    EXPECT_EQ(chosen, std::min(first, second));
    EXPECT_NE(GetGlobalManagerPointer(kDelayedCallManager), nullptr); // created from code

    std::vector<int> ids;
    CollectLevelManagerIDs(ids);
    // The list holds just the RenderSettings in the slot, so the DelayedCallManager created above
    // does not count as a level manager here.
    EXPECT_EQ(ids, std::vector<int>{chosen->GetInstanceID()});
    DestroyLevelManagers();
    // Cleared so that the check for an empty list holds whether the call appends or replaces.
    ids.clear();
    CollectLevelManagerIDs(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(GetGlobalManagerPointer(kRenderSettings), nullptr);
}

// ---- Tags and layers ----

namespace
{
// Serializes the manager into a byte array. The writer is buffered, so CompleteWriting has to run
// before the bytes are used.
ByteArray WriteTagManager(TagManager& manager)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    manager.WriteTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The counterpart of WriteTagManager: the reader is attached to the full range from 0 to
// bytes.size(), and the manager's contents are replaced from it.
void ReadTagManager(TagManager& manager, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    manager.ReadTransfer(transfer);
    transfer.GetCachedReader().Finish();
}

// The serialized form of a tag manager from its parts.
ByteArray TagManagerBytes(const std::vector<std::string>& tags, const std::vector<std::pair<int, std::string>>& layers,
                          const std::vector<SortingLayerEntry>& sorting)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    // The transfer works on a modifiable variable, so the const input is copied first; the sorting
    // layers below get the same treatment.
    std::vector<std::string> t = tags;
    transfer.Transfer(t, "tags");
    // There is no layer count in the data: 32 names are written in order, with an empty one for
    // each index not given. With {9, "Water"} alone, nine empty names come before it and 22 after.
    // If an index is given twice, the later entry wins.
    for (int layer = 0; layer < 32; ++layer)
    {
        std::string name;
        for (const auto& entry : layers)
            if (entry.first == layer)
                name = entry.second;
        transfer.Transfer(name, "layer");
    }
    std::vector<SortingLayerEntry> s = sorting;
    transfer.Transfer(s, "m_SortingLayers");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Holds one TagManager (class 78) for each test and destroys it afterwards.
class Tags : public testing::Test
{
protected:
    void SetUp() override
    {
        manager = static_cast<TagManager*>(Object::CreateByClassID(78, 0, kMemBaseObject, kCreateObjectDefault));
        // The free lookup functions such as StringToTag take no manager argument, so the object
        // has to be in the global slot for them.
        SetGlobalManager(kTagManager, manager);
    }
    void TearDown() override { DestroySingleObject(manager); }
    TagManager* manager = nullptr;
};
} // namespace

TEST_F(Tags, ProjectTagsAndLayersRoundTrip)
{
    LogCapture log;
    // "Renamed" aims at the built-in name of layer 0 and is ignored. "Water" at 9 repeats a
    // built-in name from layer 4, which is logged, yet layer 9 still gets it.
    ReadTagManager(*manager, TagManagerBytes({"Enemy"}, {{0, "Renamed"}, {9, "Water"}, {10, "Cards"}}, {}));
    // Valid layers are 0 to 31. This call comes before the log is read because its out of bounds
    // message is checked below.
    EXPECT_EQ(LayerToString(32), "");
    const std::string logged = log.Text();
    EXPECT_NE(logged.find("Default GameObject BitMask: Water already registered"), std::string::npos);
    EXPECT_NE(logged.find("Layer index out of bounds"), std::string::npos);
    // Project tags are numbered from 20000 in list order, apart from the low built-in IDs such as
    // 5 for MainCamera. An unknown name gives -1 and an unused ID gives an empty name.
    EXPECT_EQ(StringToTag("Enemy"), 20000);
    EXPECT_EQ(TagToString(20000), "Enemy");
    EXPECT_EQ(StringToTag("MainCamera"), 5);
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(StringToTag("Nothing"), -1);
    EXPECT_EQ(LayerToString(0), "Default"); // built-in names cannot be changed by data
    EXPECT_EQ(LayerToString(9), "Water");
    EXPECT_EQ(LayerToString(10), "Cards");

    // Written back: the tag list ends with an empty name; reading it again changes nothing.
    const ByteArray written = WriteTagManager(*manager);
    ReadTagManager(*manager, written);
    EXPECT_EQ(TagToString(20000), "Enemy");
    EXPECT_EQ(TagToString(20001), "");
    EXPECT_EQ(LayerToString(10), "Cards");
    // The expected bytes include what the input never had: the built-in layer names and one
    // Default sorting layer. Comparing whole arrays also pins the order of tags, layers and
    // sorting layers.
    const ByteArray expected = TagManagerBytes({"Enemy", ""}, {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"},
                                                              {4, "Water"}, {9, "Water"}, {10, "Cards"}},
                                               {{"Default", 0, 0, false}});
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), std::vector<uint8_t>(expected.begin(), expected.end()));
}

// With no default entry stored, one is inserted at the front, so Back and Front move to 1 and 2.
// An entry whose numbers are both 0 already serves as the default whatever its name: "Mine" stays
// at index 1 and nothing is inserted.
TEST_F(Tags, ADefaultSortingLayerIsAlwaysPresent)
{
    struct Case
    {
        std::vector<SortingLayerEntry> stored;
        std::vector<std::string> names;
        int defaultIndex;
    };
    const Case cases[] = {
        {{}, {"Default"}, 0},
        {{{"Back", 7, 70, false}, {"Front", 8, 80, false}}, {"Default", "Back", "Front"}, 0},
        {{{"Back", 7, 70, false}, {"Mine", 0, 0, false}}, {"Back", "Mine"}, 1},
    };
    for (const Case& c : cases)
    {
        // The same manager is read into for each case, so a read must replace the earlier sorting
        // layers and not add to them.
        ReadTagManager(*manager, TagManagerBytes({}, {}, c.stored));
        std::vector<std::string> names;
        for (const SortingLayerEntry& entry : manager->GetSortingLayers())
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(manager->GetDefaultSortingLayer(), c.defaultIndex);
    }
}
