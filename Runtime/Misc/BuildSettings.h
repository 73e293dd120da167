// The build the player runs: its list of levels, a few feature switches that renderers and input
// read, the engine version the data was made with and the serialization hash of each script class.
// Read from "mainData" before graphics start and read-only afterwards. (Its transfer and its
// global-manager slot join with the object model.)
#pragma once

#include "Runtime/Misc/GameManagerBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    explicit BuildSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    // Builds the level file names ("mainData", then "level0", "level1", ...) and parses the version.
    void AwakeFromLoad();
    void AwakeAfterLoad(AwakeFromLoadMode) override { AwakeFromLoad(); }

    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    // The first level whose name (last path component without extension) equals `name`,
    // ignoring letter case; -1 when none does.
    int GetLevelIndexByName(const std::string& name) const;
    // Empty for an index outside the list.
    std::string GetLevelName(int index) const;
    std::string GetLevelFileName(int index) const;
    // 0 when the class id has no hash.
    uint32_t GetRuntimeClassHash(int classID) const;
    uint32_t GetParsedVersion() const { return m_ParsedVersion; }

    std::vector<std::string> levels;
    std::vector<std::pair<int, uint32_t>> runtimeClassHashes; // sorted by class id
    bool enableDynamicBatching = true;
    bool isEmbedded = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    std::string m_Version = "1.6.0";

private:
    std::vector<std::string> m_LevelFileNames;
    uint32_t m_ParsedVersion = 0;
};

// The build settings manager; null while none exists.
BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();
void SetBuildSettingsPtr(BuildSettings* settings);

// Class 141 in the class registry: "BuildSettings", created by its factory.
void RegisterClassCallbacks_BuildSettings();
