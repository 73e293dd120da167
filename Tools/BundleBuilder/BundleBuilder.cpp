// Writes the sample bundle into a data folder: "mainData" (the settings managers the player
// needs at start-up, made from code with their defaults, the Mono manager with the names of
// the managed assemblies, then the first level's game objects) and "sharedassets0.assets" (a valid file with no objects yet).
//
// Usage: BundleBuilder <data folder>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Data/FirstScene.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{
Object* MakeManager(int classID)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object)
        object->Reset();
    return object;
}

bool WriteMainData(const std::string& path)
{
    struct ManagerEntry
    {
        int classID;
        int pathID;
    };
    const ManagerEntry managers[] = {
        {129, kPlayerSettingsPathID}, {13, kInputManagerPathID},    {141, kBuildSettingsPathID}, {30, kGraphicsSettingsPathID},
        {47, kQualitySettingsPathID}, {5, kTimeManagerPathID},      {78, kTagManagerPathID},       {116, kMonoManagerPathID}, {98, kDelayedCallManagerPathID},
    };
    SerializedFileWriter writer(path);
    for (const ManagerEntry& entry : managers)
    {
        Object* manager = MakeManager(entry.classID);
        if (!manager)
        {
            std::fprintf(stderr, "BundleBuilder: class %d is not registered\n", entry.classID);
            return false;
        }
        if (entry.classID == 141)
            static_cast<BuildSettings*>(manager)->levels.push_back(kFirstLevelName);
        if (entry.classID == PlayerSettings::kClassID)
            static_cast<PlayerSettings*>(manager)->defaultScreenOrientation = kDefaultScreenOrientation;
        if (entry.classID == MonoManager::kClassID)
            static_cast<MonoManager*>(manager)->SetAssemblyNames(std::vector<std::string>(std::begin(kAssemblyNames), std::end(kAssemblyNames)));
        writer.AddObject(*manager, entry.pathID);
    }

    std::vector<Transform*> transforms;
    for (int i = 0; i < kFirstSceneObjectCount; ++i)
    {
        const SceneObjectDescription& d = kFirstScene[i];
        Quarn::GameObject* go = CreateGameObjectWithTransform(d.name);
        go->SetTag(d.tag);
        Transform* transform = go->QueryTransform();
        if (d.parent >= 0)
            transform->SetParent(transforms[size_t(d.parent)], 0);
        transform->SetLocalPosition(Vector3f(d.position[0], d.position[1], d.position[2]));
        transforms.push_back(transform);
        writer.AddObject(*go, kFirstLevelPathID + 2 * i);
        writer.AddObject(*transform, kFirstLevelPathID + 2 * i + 1);
    }
    return writer.WriteToDisk(path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: BundleBuilder <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    StartBundleObjectModel();
    new PathNamePersistentManager();
    bool ok = WriteMainData(folder + "/mainData");
    for (const char* name : kEmptyBundleFiles)
    {
        if (!ok)
            break;
        const std::string path = folder + "/" + name;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        SerializedFileWriter file(path);
        ok = file.WriteToDisk(path);
    }
    DestroyPersistentManager();
    if (!ok)
        std::fprintf(stderr, "BundleBuilder: could not write the bundle into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
