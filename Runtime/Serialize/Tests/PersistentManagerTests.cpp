#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <algorithm>
#include <climits>
#include <thread>

using TestClasses::CurveHolder;
using TestClasses::Journal;
using TestClasses::Texture2D;

namespace
{
Object* Make(int classID, const char* name)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    if (name)
        object->SetName(name);
    return object;
}

TEST_F(PersistentFixture, PathsAreRegisteredOnceWhateverTheirCase)
{
    PersistentManager& manager = GetPersistentManager();
    const int index = manager.RegisterPathName("Data/MainData", true);
    EXPECT_EQ(manager.RegisterPathName("data/maindata", true), index);
    EXPECT_EQ(manager.RegisterPathName("DATA/MAINDATA", false), index);
    EXPECT_EQ(manager.FileIndexToPathName(index), "Data/MainData");
    EXPECT_EQ(manager.RegisterPathName("other", false), -1);
    EXPECT_EQ(manager.RegisterPathName("other", true), index + 1);
}

TEST_F(PersistentFixture, InstanceIDsAreEvenAndStartAfterTheManagersWhenTheyAreLoaded)
{
    PersistentManager& manager = GetPersistentManager();
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("a", 1), 2);
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("a", 2), 4);
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("b", 1), 6);
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("A", 1), 2);
    manager.AfterGlobalManagersLoaded();
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("b", 2), 10002);
}

TEST_F(PersistentFixture, SerializedIdentifiersOfTheCurrentFile)
{
    PersistentManager& manager = GetPersistentManager();
    const int file = manager.RegisterPathName("level", true);
    const int id = manager.GetInstanceIDFromPathAndLocalID("level", 3);
    manager.PushActiveFile(file);
    struct Case
    {
        int fileID, pathID, expected;
    } cases[] = {{0, 3, id}, {0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {-1, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(manager.SerializedIdentifierToInstanceID(c.fileID, c.pathID), c.expected) << c.fileID << "," << c.pathID;
    int fileID = -1, pathID = -1;
    manager.InstanceIDToSerializedIdentifier(id, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 3);
    // An object of another file becomes the current file's first external reference.
    const int other = manager.GetInstanceIDFromPathAndLocalID("shared", 9);
    manager.InstanceIDToSerializedIdentifier(other, fileID, pathID);
    EXPECT_EQ(fileID, 1);
    EXPECT_EQ(pathID, 9);
    EXPECT_EQ(manager.SerializedIdentifierToInstanceID(1, 9), other);
    manager.InstanceIDToSerializedIdentifier(12345, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    manager.PopActiveFile();
}

std::string WriteTextures(PersistentFixture&, const std::string& path, std::initializer_list<int> pathIDs, std::vector<int>& made)
{
    SerializedFileWriter writer(path);
    for (int pathID : pathIDs)
    {
        Object* texture = Make(28, ("T" + std::to_string(pathID)).c_str());
        made.push_back(texture->GetInstanceID());
        writer.AddObject(*texture, pathID);
    }
    EXPECT_TRUE(writer.WriteToDisk(path));
    return path;
}

void DestroyIDs(const std::vector<int>& ids)
{
    for (int id : ids)
        if (Object* o = LookupInstanceID(id))
            DestroyObjectWithLock(o);
}

// A file named `path` holding one texture "InBundle" at path ID 1, in one memory block as an
// asset bundle hands its files over; `length` is the file's size.
ByteArray OneTextureFileInMemory(const char* path, size_t& length)
{
    SerializedFileWriter writer(path);
    Object* texture = Make(28, "InBundle");
    writer.AddObject(*texture, 1);
    const ByteArray bytes = writer.Build();
    DestroyIDs({texture->GetInstanceID()});
    ByteArray block(SerializedFile::kMemoryBlockSize, kMemDefault);
    std::memcpy(block.data(), bytes.data(), bytes.size());
    length = bytes.size();
    return block;
}

TEST_F(PersistentFixture, SceneLoadsReserveABlockOfIDsByPathID)
{
    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("level"), {1, 3, 7}, made);
    DestroyIDs(made);
    RestartManager();
    PersistentManager& manager = GetPersistentManager();
    manager.GetRemapper().m_HighestID = 10010;

    std::vector<int> ids;
    LoadProgress progress;
    float shown = -1;
    progress.output = &shown;
    EXPECT_FALSE(manager.LoadFileObjectsOnLoadingThread(path, nullptr, ids, -1, true, &progress));
    EXPECT_EQ(ids, std::vector<int>({10014, 10018, 10026}));
    EXPECT_EQ(manager.GetRemapper().m_HighestID, 10026);
    EXPECT_EQ(progress.totalCount, 3);
    EXPECT_EQ(shown, 1.0f);
    int file = -1, pathID = -1;
    EXPECT_FALSE(manager.GetRemapper().InstanceIDToSerializedIdentifier(10018, file, pathID)) << "the block is forgotten";
    EXPECT_EQ(LookupInstanceID(10018), nullptr) << "not registered before integration";
    manager.IntegrateAllThreadLoadedObjects();
    for (int id : ids)
        Track(LookupInstanceID(id));
    Object* three = LookupInstanceID(10018);
    ASSERT_NE(three, nullptr);
    EXPECT_STREQ(three->GetName(), "T3");
    EXPECT_FALSE(three->IsPersistent()) << "scene objects are not persistent";
}

// A damaged reference may name a path ID outside the block its file reserved: it must not
// overflow when doubled, nor land on an ID of the block or one handed out before it.
TEST(RemapperTest, PathIDsOutsideAReservedBlockGetIDsOfTheirOwn)
{
    Remapper remapper;
    remapper.m_HighestID = 110;
    remapper.m_Reserved = {102, 110, 3};
    EXPECT_EQ(remapper.GetOrCreateInstanceID(3, 4), 110);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(3, 0), 102);
    int previous = 110;
    for (int pathID : {5, -1, INT_MAX, INT_MIN, INT_MAX / 2 + 1})
    {
        SCOPED_TRACE(pathID);
        const int id = remapper.GetOrCreateInstanceID(3, pathID);
        EXPECT_GT(id, previous);
        EXPECT_FALSE(remapper.IsInReservedBlock(id));
        EXPECT_EQ(remapper.GetOrCreateInstanceID(3, pathID), id) << "the same identity answers the same ID";
        previous = id;
    }
}

// A damaged scene file with a huge path ID reserves IDs up to the largest: later identities
// get no ID (0, with a message) instead of overflowing into the run-time IDs, and another
// scene load is refused.
TEST_F(PersistentFixture, IDsRunningOutAnswerNoObjectInsteadOfOverflowing)
{
    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("level"), {1}, made);
    DestroyIDs(made);
    RestartManager();
    PersistentManager& manager = GetPersistentManager();
    Remapper& remapper = manager.GetRemapper();
    for (int highest : {INT_MAX - 1, INT_MAX})
    {
        SCOPED_TRACE(highest);
        remapper.m_HighestID = highest;
        {
            LogCapture log;
            EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID(path, 5), 0);
            EXPECT_EQ(remapper.m_HighestID, highest);
            EXPECT_TRUE(log.Contains("No instance ID is left for another object of the loaded files")) << log.Text();
        }
        LogCapture log;
        std::vector<int> ids;
        EXPECT_TRUE(manager.LoadFileObjectsOnLoadingThread(path, nullptr, ids, -1, true, nullptr)) << "no block fits";
        EXPECT_TRUE(log.Contains("because it is corrupted.")) << log.Text();
        EXPECT_FALSE(manager.HasThreadLoadedObjects());
    }
    remapper.m_HighestID = INT_MAX - 4;
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID(path, 9), INT_MAX - 2) << "the last ID is still handed out";
}

// The call answers true on failure and false on success: callers depend on the inverted
// answer.
TEST_F(PersistentFixture, LoadingAFileOnTheLoadingThreadAnswersTrueOnFailure)
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int> ids;
    EXPECT_TRUE(manager.LoadFileObjectsOnLoadingThread(Scratch("missing"), nullptr, ids, -1, false, nullptr));
    WriteBytes(Scratch("damaged"), ByteArray(19, kMemDefault));
    EXPECT_TRUE(manager.LoadFileObjectsOnLoadingThread(Scratch("damaged"), nullptr, ids, -1, false, nullptr));

    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("assets"), {2, 4}, made);
    DestroyIDs(made);
    RestartManager();
    PersistentManager& fresh = GetPersistentManager();
    const int only[] = {4};
    EXPECT_FALSE(fresh.LoadFileObjectsOnLoadingThread(path, only, ids, 1, false, nullptr));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(fresh.HasThreadLoadedObjects());
    // Loading it on demand before integration takes the thread-loaded object, awakened as
    // thread-loaded.
    Object* texture = Track(LoadObjectForInstanceID(ids[0]));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "T4");
    EXPECT_TRUE(texture->IsPersistent());
    EXPECT_EQ(LookupInstanceID(ids[0]), texture);
    EXPECT_FALSE(fresh.HasThreadLoadedObjects());
    EXPECT_EQ(Journal(), std::vector<std::string>({"texture#" + std::to_string(ids[0])}));
}

// Objects loaded together on the loading thread are awakened on the main thread by kind
// (assets, then game objects and components, then scripts), in instance-ID order within a
// kind, all as thread-loaded.
TEST_F(PersistentFixture, ObjectsLoadedTogetherAwakeInQueueOrder)
{
    Quarn::GameObject* go = TestClasses::MakeGameObject("Go", {23, 114});
    Object* renderer = &go->GetComponentAtIndex(0);
    Object* script = &go->GetComponentAtIndex(1);
    Object* texture = Make(28, "Tex");
    auto* holder = static_cast<CurveHolder*>(Make(CurveHolder::kClassID, "H"));
    std::vector<int> made = {go->GetInstanceID(), renderer->GetInstanceID(), script->GetInstanceID(), texture->GetInstanceID(),
                             holder->GetInstanceID()};
    const std::string path = Scratch("level");
    SerializedFileWriter writer(path);
    // Path IDs put the script first and the assets last in the file.
    writer.AddObject(*script, 1);
    writer.AddObject(*renderer, 2);
    writer.AddObject(*go, 3);
    writer.AddObject(*holder, 4);
    writer.AddObject(*texture, 5);
    ASSERT_TRUE(writer.WriteToDisk(path));
    DestroyIDs(made);
    RestartManager();
    Journal().clear();

    PersistentManager& manager = GetPersistentManager();
    std::vector<int> ids;
    bool failed = true;
    std::thread loader([&] { failed = manager.LoadFileObjectsOnLoadingThread(path, nullptr, ids, -1, false, nullptr); });
    loader.join();
    ASSERT_FALSE(failed);
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_TRUE(Journal().empty()) << "nothing is awakened on the loading thread";
    manager.IntegrateAllThreadLoadedObjects();
    for (int id : ids)
        Track(LookupInstanceID(id));
    const std::string s = std::to_string(ids[0]), t = std::to_string(ids[4]);
    // The holder (ID ids[3]) precedes the texture (ids[4]) in the asset queue; the script
    // comes last although it is first in the file.
    std::vector<std::string> seen;
    for (const std::string& e : Journal())
        if (e.rfind("holder#", 0) == 0 || e.rfind("texture#", 0) == 0 || e.rfind("script#", 0) == 0)
            seen.push_back(e);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "holder#H");
    EXPECT_EQ(seen[1], "texture#" + t);
    EXPECT_EQ(seen.back(), "script#" + s);
    EXPECT_EQ(static_cast<CurveHolder*>(LookupInstanceID(ids[3]))->lastAwakeMode, kDidLoadThreaded);
}

// The global managers find theirs among the objects of a data file, by class, through the
// persistent manager; other objects of the file are not managers.
TEST_F(PersistentFixture, GlobalManagersAreFoundInTheirDataFile)
{
    Object* manager = Make(TestClasses::TimeManager::kClassID, nullptr);
    Object* texture = Make(28, "Tex");
    std::vector<int> made = {manager->GetInstanceID(), texture->GetInstanceID()};
    const std::string path = Scratch("mainData");
    SerializedFileWriter writer(path);
    writer.AddObject(*texture, 1);
    writer.AddObject(*manager, 2);
    ASSERT_TRUE(writer.WriteToDisk(path));
    DestroyIDs(made);
    RestartManager();

    const ManagerList list = CollectGlobalManagersInFile(path);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, TestClasses::TimeManager::kClassID);
    EXPECT_EQ(list[0].second, GetPersistentManager().GetInstanceIDFromPathAndLocalID(path, 2));
    Object* loaded = Track(FindLoadedManagerOfClass(list, TestClasses::TimeManager::kClassID));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), list[0].second);
    EXPECT_EQ(FindLoadedManagerOfClass(list, 28), nullptr);
    EXPECT_TRUE(CollectGlobalManagersInFile(Scratch("no-such-file")).empty());
}

// A path remapped to a relative path is read from the current (data) folder, not from the
// process's working folder.
TEST_F(PersistentFixture, ARelativeRemapTargetIsReadFromTheCurrentFolder)
{
    Object* texture = Make(28, "Extra");
    std::vector<int> made = {texture->GetInstanceID()};
    ASSERT_TRUE(CreateDirectoryRecursive(Scratch("Resources")));
    const std::string path = Scratch("Resources/extra");
    SerializedFileWriter writer(path);
    writer.AddObject(*texture, 3);
    ASSERT_TRUE(writer.WriteToDisk(path));
    DestroyIDs(made);
    RestartManager();
    SetCurrentDirectoryString(Scratch(""));
    GetPersistentManager().SetPathRemap("resources/extra", "Resources/extra");
    Object* loaded = Track(LoadObjectForInstanceID(GetPersistentManager().GetInstanceIDFromPathAndLocalID("Resources/Extra", 3)));
    SetCurrentDirectoryString("");
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetName(), "Extra");
}

// The loading thread waits while the main thread integrates in small time slices.
TEST_F(PersistentFixture, ThreadLoadedObjectsIntegrateInTimeSlices)
{
    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("assets"), {1, 2, 3, 4, 5, 6}, made);
    DestroyIDs(made);
    RestartManager();
    PersistentManager& manager = GetPersistentManager();
    std::vector<int> ids;
    std::thread loader([&] {
        manager.LoadFileObjectsOnLoadingThread(path, nullptr, ids, -1, false, nullptr);
        manager.PrepareAllThreadLoadedObjects();
    });
    // Integration does nothing until the loading thread allows it; then every object is
    // activated within a few slices.
    while (!manager.HasThreadLoadedObjects())
        std::this_thread::yield();
    while (manager.HasThreadLoadedObjects())
    {
        manager.IntegrateThreadLoadedObjects(0.0005);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loader.join();
    ASSERT_EQ(ids.size(), 6u);
    for (int id : ids)
    {
        Object* o = Track(LookupInstanceID(id));
        ASSERT_NE(o, nullptr);
    }
    EXPECT_EQ(Journal().size(), 6u);
}

TEST_F(PersistentFixture, UnloadingKeepsFilesReadFromMemory)
{
    std::vector<int> made;
    const std::string disk = WriteTextures(*this, Scratch("disk"), {1}, made);
    size_t length = 0;
    ByteArray block = OneTextureFileInMemory("bundle/asset", length);
    DestroyIDs(made);
    RestartManager();

    PersistentManager& manager = GetPersistentManager();
    unsigned char* blocks[] = {block.data()};
    ASSERT_TRUE(manager.LoadSerializedFile("bundle/asset", blocks, 0, length));
    EXPECT_TRUE(manager.IsPathLoaded("bundle/asset"));
    ASSERT_NE(manager.GetSerializedFile(disk), nullptr);
    Object* loaded = Track(LoadObjectForInstanceID(manager.GetInstanceIDFromPathAndLocalID("bundle/asset", 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetName(), "InBundle");
    {
        LogCapture log;
        manager.UnloadNonDirtySerializedFiles();
        EXPECT_TRUE(log.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)"));
    }
    EXPECT_TRUE(manager.IsStreamLoaded("bundle/asset"));
    EXPECT_FALSE(manager.IsStreamLoaded(disk));
    manager.UnloadStream("bundle/asset");
    EXPECT_FALSE(manager.IsStreamLoaded("bundle/asset"));
    EXPECT_FALSE(manager.IsPathLoaded("bundle/asset"));
}

// The loaded-path set answers as the registry does: a file loaded from memory under one
// spelling is loaded under every spelling that differs only in ASCII case, and unloading it
// under any of them leaves it loaded under none.
TEST_F(PersistentFixture, TheLoadedPathSetIgnoresCaseAsTheRegistryDoes)
{
    size_t length = 0;
    ByteArray block = OneTextureFileInMemory("Bundle/Asset", length);
    RestartManager();

    PersistentManager& manager = GetPersistentManager();
    unsigned char* blocks[] = {block.data()};
    const char* spellings[] = {"Bundle/Asset", "bundle/asset", "BUNDLE/ASSET"};
    ASSERT_TRUE(manager.LoadSerializedFile("Bundle/Asset", blocks, 0, length));
    for (const char* spelling : spellings)
    {
        EXPECT_TRUE(manager.IsStreamLoaded(spelling)) << spelling;
        EXPECT_TRUE(manager.IsPathLoaded(spelling)) << spelling;
    }
    manager.UnloadStream("bUNDLE/aSSET");
    for (const char* spelling : spellings)
    {
        EXPECT_FALSE(manager.IsStreamLoaded(spelling)) << spelling;
        EXPECT_FALSE(manager.IsPathLoaded(spelling)) << spelling;
    }
}

TEST_F(PersistentFixture, MakingObjectsUnpersistent)
{
    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("assets"), {1, 2}, made);
    DestroyIDs(made);
    RestartManager();
    PersistentManager& manager = GetPersistentManager();

    // A live object that is not persistent keeps its identity.
    Object* runtime = Track(Make(28, "Runtime"));
    manager.GetRemapper().SetupRemapping(manager.RegisterPathName(path, true), 9, runtime->GetInstanceID());
    manager.MakeObjectUnpersistent(runtime->GetInstanceID(), true);
    int file = -1, pathID = 0;
    EXPECT_TRUE(manager.GetRemapper().InstanceIDToSerializedIdentifier(runtime->GetInstanceID(), file, pathID));

    // A loaded one loses it, and with destroy-in-file its entry is gone from the file.
    const int id = manager.GetInstanceIDFromPathAndLocalID(path, 1);
    Object* loaded = Track(LoadObjectForInstanceID(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(manager.IsObjectAvailable(id));
    manager.MakeObjectUnpersistent(id, true);
    EXPECT_FALSE(loaded->IsPersistent());
    EXPECT_FALSE(manager.GetRemapper().InstanceIDToSerializedIdentifier(id, file, pathID));
    EXPECT_EQ(manager.GetSerializedClassID(path, 1), -1);
    EXPECT_EQ(manager.GetSerializedClassID(path, 2), 28);
    EXPECT_FALSE(manager.IsObjectAvailable(manager.GetInstanceIDFromPathAndLocalID(path, 1)));
}

// Loading an ID whose object is live answers that object: no second object is read under the
// same ID, and the live object keeps its state.
TEST_F(PersistentFixture, LoadingALiveObjectAnswersItWithoutReadingItAgain)
{
    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("assets"), {1}, made);
    DestroyIDs(made);
    RestartManager();
    const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID(path, 1);
    Object* loaded = Track(LoadObjectForInstanceID(id));
    ASSERT_NE(loaded, nullptr);
    loaded->SetName("Changed");
    const int textures = Object::FindObjectsOfType(28, nullptr, 0);
    EXPECT_EQ(LoadObjectForInstanceID(id), loaded);
    EXPECT_EQ(LookupInstanceID(id), loaded);
    EXPECT_EQ(Object::FindObjectsOfType(28, nullptr, 0), textures);
    EXPECT_STREQ(loaded->GetName(), "Changed");
}

TEST_F(PersistentFixture, ReloadingReadsTheFileIntoTheSameObject)
{
    std::vector<int> made;
    const std::string path = WriteTextures(*this, Scratch("assets"), {1}, made);
    DestroyIDs(made);
    RestartManager();
    PersistentManager& manager = GetPersistentManager();
    Object* loaded = Track(LoadObjectForInstanceID(manager.GetInstanceIDFromPathAndLocalID(path, 1)));
    ASSERT_NE(loaded, nullptr);
    loaded->SetName("Changed");
    EXPECT_TRUE(manager.ReloadFromDisk(loaded));
    EXPECT_STREQ(loaded->GetName(), "T1");
    Object* runtime = Track(Make(28, "Runtime"));
    LogCapture log;
    EXPECT_FALSE(manager.ReloadFromDisk(runtime));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
}
} // namespace
