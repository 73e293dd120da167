// Reads the bundle the build wrote (QUARN_DATA) through the engine's own reader: the settings
// managers are found by class and load, and the first level's game objects come back with
// their transforms.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Data/FirstScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class ObjectModel : public testing::Environment
{
public:
    void SetUp() override { StartBundleObjectModel(); }
    void TearDown() override { StopBundleObjectModel(); }
};
[[maybe_unused]] testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ObjectModel);

class SampleBundle : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_DATA");
        ASSERT_NE(data, nullptr);
        m_Folder = data;
        m_MainData = m_Folder + "/mainData";
        new PathNamePersistentManager();
    }
    void TearDown() override
    {
        for (int id : m_Loaded)
            if (Object* object = LookupInstanceID(id))
                DestroyObjectWithLock(object);
        DestroyPersistentManager();
    }
    Object* Load(int pathID)
    {
        const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID(m_MainData, pathID);
        Object* object = LoadObjectForInstanceID(id);
        if (object)
            m_Loaded.push_back(id);
        return object;
    }
    std::string m_Folder, m_MainData;
    std::vector<int> m_Loaded;
};

TEST_F(SampleBundle, EverySettingsManagerIsFoundByClassAndLoads)
{
    const ManagerList list = CollectGlobalManagersInFile(m_MainData);
    struct Case
    {
        int classID;
        int pathID;
    } cases[] = {{129, kPlayerSettingsPathID}, {13, kInputManagerPathID},    {141, kBuildSettingsPathID}, {30, kGraphicsSettingsPathID},
                 {47, kQualitySettingsPathID}, {5, kTimeManagerPathID},      {78, kTagManagerPathID},
                 {116, kMonoManagerPathID}, {98, kDelayedCallManagerPathID}};
    ASSERT_EQ(list.size(), std::size(cases));
    for (const Case& c : cases)
    {
        Object* manager = FindLoadedManagerOfClass(list, c.classID);
        ASSERT_NE(manager, nullptr) << c.classID;
        m_Loaded.push_back(manager->GetInstanceID());
        EXPECT_EQ(manager->GetClassID(), c.classID);
        EXPECT_EQ(manager->GetInstanceID(), GetPersistentManager().GetInstanceIDFromPathAndLocalID(m_MainData, c.pathID));
    }
    // The managers carry their defaults: the default axes, one level, the quality levels.
    const auto* input = static_cast<InputManager*>(FindLoadedManagerOfClass(list, 13));
    ASSERT_FALSE(input->GetAxes().empty());
    EXPECT_EQ(input->GetAxes()[0].m_Name, "Horizontal");
    const auto* build = static_cast<BuildSettings*>(FindLoadedManagerOfClass(list, 141));
    EXPECT_EQ(build->GetLevelCount(), 1);
    EXPECT_EQ(build->GetLevelName(0), kFirstLevelName);
    const auto* player = static_cast<PlayerSettings*>(FindLoadedManagerOfClass(list, 129));
    EXPECT_EQ(player->defaultScreenOrientation, kDefaultScreenOrientation);
    const auto* quality = static_cast<QualitySettings*>(FindLoadedManagerOfClass(list, 47));
    EXPECT_FALSE(quality->m_QualitySettings.empty());
}

// The Mono manager names the engine module at entry 0, leaves entry 1 empty and lists the
// game's script modules after it; it holds no script assets yet. Read without a runtime, it
// loads nothing.
TEST_F(SampleBundle, MonoManagerNamesTheManagedAssemblies)
{
    const ManagerList list = CollectGlobalManagersInFile(m_MainData);
    auto* manager = dynamic_cast<MonoManager*>(FindLoadedManagerOfClass(list, MonoManager::kClassID));
    ASSERT_NE(manager, nullptr);
    m_Loaded.push_back(manager->GetInstanceID());
    EXPECT_EQ(manager->GetAssemblyNames(),
              (std::vector<std::string>{"QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll"}));
    EXPECT_TRUE(manager->GetScripts().empty());
    EXPECT_EQ(manager->GetEngineImage(), nullptr);
    EXPECT_EQ(&GetMonoManager(), manager) << "the manager takes global manager slot 5";
}

TEST_F(SampleBundle, FirstLevelObjectsLoadWithTheirTransforms)
{
    std::vector<Transform*> transforms;
    for (int i = 0; i < kFirstSceneObjectCount; ++i)
    {
        const SceneObjectDescription& d = kFirstScene[i];
        auto* go = dynamic_cast<Quarn::GameObject*>(Load(kFirstLevelPathID + 2 * i));
        ASSERT_NE(go, nullptr) << d.name;
        auto* transform = dynamic_cast<Transform*>(Load(kFirstLevelPathID + 2 * i + 1));
        ASSERT_NE(transform, nullptr) << d.name;
        EXPECT_STREQ(go->GetName(), d.name);
        EXPECT_EQ(go->GetTag(), d.tag);
        EXPECT_EQ(go->QueryTransform(), transform) << d.name;
        EXPECT_EQ(&transform->GetGameObject(), go) << d.name;
        const Vector3f& p = transform->GetLocalPosition();
        EXPECT_EQ(p.x, d.position[0]);
        EXPECT_EQ(p.y, d.position[1]);
        EXPECT_EQ(p.z, d.position[2]);
        EXPECT_EQ(transform->GetParent(), d.parent < 0 ? nullptr : transforms[size_t(d.parent)]) << d.name;
        transforms.push_back(transform);
    }
    EXPECT_EQ(kFirstScene[0].tag, kMainCameraTag);
    EXPECT_EQ(transforms[1]->GetChildrenCount(), 1);
}

// The shared assets and built-in resources files have no objects yet, but the reader opens
// each of them.
TEST_F(SampleBundle, EmptyFilesAreValid)
{
    for (const char* name : kEmptyBundleFiles)
    {
        const std::string path = m_Folder + "/" + name;
        EXPECT_NE(GetPersistentManager().GetSerializedFile(path), nullptr) << path;
        EXPECT_TRUE(CollectGlobalManagersInFile(path).empty()) << path;
    }
}
} // namespace
