/*
 * Finds the files behind a level name or index, keeps the record of which levels are loaded, and
 * converts UTF-8 text to UTF-16. ResolveLevelPaths only chooses paths and parks a streamed level's
 * name; the record of the loaded level changes later, when the load finishes. The name queries
 * combine that record with the build settings and give empty or zero answers when no settings
 * exist.
 */
#include "Runtime/Misc/LevelLoading.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
LoadedLevelState gLoadedLevelState;
// While this is null, no streamed level counts as available.
LoadedPathQuery gLoadedPathQuery = nullptr;
} // namespace

void LoadedLevelState::Reset(int index)
{
    dontDestroyOnLoad.clear();
    loadedLevelIndex = index;
    isStreamedLevel = false;
    loadedStreamedLevelName.clear();
    pendingStreamedLevelName.clear();
    addedLevelNames.clear();
}

LoadedLevelState& GetLoadedLevelState()
{
    return gLoadedLevelState;
}

void SetLoadedPathQuery(LoadedPathQuery query)
{
    gLoadedPathQuery = query;
}

bool CanStreamedLevelBeLoaded(const std::string& name)
{
    return gLoadedPathQuery && gLoadedPathQuery("BuildPlayer-" + name);
}

// The name is used for lookup only when index is -1; otherwise it appears just in the error text.
// On failure both paths are empty and outIndex is -1.
bool ResolveLevelPaths(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath, int& outIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    outIndex = -1;

    if (index == -1)
    {
        // Streamed levels are tried first, so one hides a build level of the same name. outIndex
        // stays -1, which the finishing functions read as a streamed level.
        if (CanStreamedLevelBeLoaded(name))
        {
            levelPath = FormatString("BuildPlayer-%s", name.c_str());
            sharedAssetsPath = FormatString("BuildPlayer-%s.sharedAssets", name.c_str());
            // Holds one name: resolving another streamed level before this one finishes replaces
            // it.
            gLoadedLevelState.pendingStreamedLevelName = name;
            return true;
        }
        BuildSettings* build = GetBuildSettingsPtr();
        // An unknown name leaves -1, for which GetLevelFileName answers an empty string, leading
        // to the error below.
        index = build ? build->GetLevelIndexByName(name) : -1;
    }

    BuildSettings* build = GetBuildSettingsPtr();
    const std::string file = build ? build->GetLevelFileName(index) : std::string();
    // A level that is listed but has no file on disk is reported with the same error as an
    // unlisted one.
    if (!file.empty() && FileExists(AppendPathName(GetDataFolderPath(), file)))
    {
        levelPath = file;
        outIndex = index;
        // Numbered by level index, unlike the level file: level 2 pairs "level1" with
        // "sharedassets2.assets".
        sharedAssetsPath = FormatString("sharedassets%d.assets", index);
        return true;
    }

    ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                             "To add a level to the build settings use the menu File->Build Settings...",
                             name.c_str(), index));
    return false;
}

int GetLoadedLevel()
{
    return gLoadedLevelState.loadedLevelIndex;
}

std::string GetLoadedLevelName()
{
    const int index = gLoadedLevelState.loadedLevelIndex;
    if (index >= 0)
    {
        BuildSettings* build = GetBuildSettingsPtr();
        return build ? build->GetLevelName(index) : std::string();
    }
    // A negative index covers both a streamed level and no level at all; the flag tells them
    // apart.
    return gLoadedLevelState.isStreamedLevel ? gLoadedLevelState.loadedStreamedLevelName : std::string();
}

std::vector<std::string> GetLoadedAndAddedLevelNames()
{
    // The main level comes first and may be an empty string; added levels follow in load order.
    std::vector<std::string> names{GetLoadedLevelName()};
    names.insert(names.end(), gLoadedLevelState.addedLevelNames.begin(), gLoadedLevelState.addedLevelNames.end());
    return names;
}

int GetLevelCount()
{
    BuildSettings* build = GetBuildSettingsPtr();
    return build ? build->GetLevelCount() : 0;
}

void DontDestroyOnLoad(int instanceID)
{
    // Repeated ids are accepted, as the reference walk gathers ids in a set. Dead ones are dropped
    // at the next replacing load.
    gLoadedLevelState.dontDestroyOnLoad.push_back(instanceID);
}

// Needs room in out for size units, which suffices because no sequence yields more units than it
// has bytes. Malformed input answers false with a count of 0, though out may already have been
// written to. No terminator is added.
bool ConvertUTF8ToUTF16(const char* text, size_t size, uint16_t* out, size_t& outCount)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    size_t count = 0;
    while (i < size)
    {
        const uint8_t lead = s[i];
        int trail;
        uint32_t cp;
        // Bounds for the second byte only. They narrow after some leads to refuse overlong forms
        // (0xE0, 0xF0), surrogates (0xED) and values above 0x10FFFF (0xF4).
        uint8_t secondMin = 0x80, secondMax = 0xBF;
        if (lead < 0x80)
        {
            out[count++] = lead;
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are excluded because they could only encode ASCII in two bytes. The bytes
        // C3 A9 give 3 << 6 | 0x29 = 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            trail = 1;
            cp = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            trail = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                secondMin = 0xA0;
            else if (lead == 0xED)
                secondMax = 0x9F; // no surrogate code points
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            trail = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                secondMin = 0x90;
            else if (lead == 0xF4)
                secondMax = 0x8F;
        }
        else
        {
            // Reached by a stray continuation byte or a lead that UTF-8 does not allow.
            outCount = 0;
            return false;
        }

        // Check the bytes present; a sequence cut off by the end of the input ends the
        // conversion with what came before it.
        for (int k = 1; k <= trail; ++k)
        {
            if (i + static_cast<size_t>(k) >= size)
            {
                outCount = count;
                return true;
            }
            const uint8_t b = s[i + static_cast<size_t>(k)];
            const uint8_t mn = k == 1 ? secondMin : 0x80;
            const uint8_t mx = k == 1 ? secondMax : 0xBF;
            if (b < mn || b > mx)
            {
                outCount = 0;
                return false;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        i += static_cast<size_t>(trail) + 1;
        if (cp >= 0x10000)
        {
            // Splits the value into a surrogate pair. For 0x1F600 the remainder is 0xF600, whose
            // high part 0x3D gives 0xD83D and low part 0x200 gives 0xDE00.
            cp -= 0x10000;
            out[count++] = static_cast<uint16_t>(0xD800 + (cp >> 10));
            out[count++] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            out[count++] = static_cast<uint16_t>(cp);
    }
    outCount = count;
    return true;
}

bool ConvertUTF8ToUTF16String(const std::string& text, std::vector<uint16_t>& out)
{
    // One unit per byte is the upper bound; the second resize trims to the real count, leaving out
    // empty on failure.
    out.resize(text.size());
    size_t count = 0;
    const bool ok = ConvertUTF8ToUTF16(text.data(), text.size(), out.data(), count);
    out.resize(count);
    return ok;
}
