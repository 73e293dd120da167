/*
 * Answers questions about the build's levels and script class hashes from data read by Transfer.
 * AwakeFromLoad must run after that read, because it derives the level file names and the parsed
 * version from the stored fields. Level names come from the stored paths, while file names depend
 * on position alone. The current settings object is reached through one global pointer.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
// Not owned here: setting another pointer does not delete the previous object.
BuildSettings* gBuildSettings = nullptr;

// For example, "Levels/Intro.scene" gives "Intro".
std::string LevelNameOfPath(const std::string& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}
} // namespace

// m_Version is declared before m_ParsedVersion, so its default text is already in place when it is
// parsed here.
BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ParsedVersion(ParseVersionString(m_Version))
{
}

void BuildSettings::AwakeFromLoad()
{
    // Copied for its length; the entries are overwritten below.
    m_LevelFileNames = levels;
    if (m_LevelFileNames.empty())
    {
        // An empty list becomes one unnamed level, keeping both lists the same length and index 0
        // valid.
        m_LevelFileNames.assign(1, "mainData");
        levels.assign(1, std::string());
    }
    else
    {
        m_LevelFileNames[0] = "mainData";
        // File numbers trail level indices by one: three levels give "mainData", "level0" and
        // "level1", so level 2 is in "level1".
        for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
            m_LevelFileNames[i] = "level" + std::to_string(i - 1);
    }
    // Parsed again because loading may have replaced the default version.
    m_ParsedVersion = ParseVersionString(m_Version);
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); ++i)
        if (CompareStringsIgnoreCase(LevelNameOfPath(levels[i]), name) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return LevelNameOfPath(levels[static_cast<size_t>(index)]);
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    // The file names exist only after AwakeFromLoad; until then this answers an empty string.
    if (index < 0 || static_cast<size_t>(index) >= m_LevelFileNames.size())
        return std::string();
    return m_LevelFileNames[static_cast<size_t>(index)];
}

uint32_t BuildSettings::GetRuntimeClassHash(int classID) const
{
    // Finds the first entry whose id is not below classID, which need not be a match. With ids 4,
    // 21 and 48, asking for 28 lands on 48 and answers 0. Among duplicate ids the first entry
    // wins.
    auto it = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                               [](const std::pair<int, uint32_t>& entry, int id) { return entry.first < id; });
    if (it == runtimeClassHashes.end() || it->first != classID)
        return 0;
    return it->second;
}

BuildSettings* GetBuildSettingsPtr()
{
    return gBuildSettings;
}

BuildSettings& GetBuildSettings()
{
    // A settings object must have been set; code that may run earlier has to test
    // GetBuildSettingsPtr instead.
    return *gBuildSettings;
}

void SetBuildSettingsPtr(BuildSettings* settings)
{
    gBuildSettings = settings;
}

template <typename TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the fields in the binary data, so moving one
    // changes the format.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(isEmbedded, "isEmbedded");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    // Pads after the run of bools so that the version string starts aligned.
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.TransferWithTypeString(runtimeClassHashes, "runtimeClassHashes", "map");
    // The lookup is a binary search: a stored list out of order would hide hashes, so the
    // read list is put in class-id order.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void RegisterClassCallbacks_BuildSettings()
{
    RegisterClassCallbacks(BuildSettings::kClassID, &RegisterObjectClass<BuildSettings>, nullptr, nullptr, nullptr);
}
