// Finding levels by index or name, and the state of the loaded level. (Integrating a loaded level
// with the object model, destroying the previous level's objects, additive lightmap merging and
// asset-bundle unloading join with the object model.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LoadedLevelState
{
    std::vector<int> dontDestroyOnLoad; // instance ids
    int loadedLevelIndex = -1;
    bool isStreamedLevel = false;
    std::string loadedStreamedLevelName;
    std::string pendingStreamedLevelName;

    void Reset(int index);
};

LoadedLevelState& GetLoadedLevelState();

// Whether a streamed bundle holding the level has arrived: the persistent manager has the path
// "BuildPlayer-" + name loaded. The persistent manager registers the query.
using LoadedPathQuery = bool (*)(const std::string& path);
void SetLoadedPathQuery(LoadedPathQuery query);
bool CanStreamedLevelBeLoaded(const std::string& name);

// The level file and shared-assets file of a level given by index, or by name when the index is
// -1. Files are looked for in the data folder. Logs the level error and answers false when the
// level is neither a loaded streamed level nor a file of the build.
bool ResolveLevelPaths(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath, int& outIndex);

int GetLoadedLevel();
std::string GetLoadedLevelName();
int GetLevelCount();
// Keeps the object (by instance id, 0 for none) alive across replacing level loads.
void DontDestroyOnLoad(int instanceID);

// Converts well-formed UTF-8 into UTF-16 (surrogate pairs above U+FFFF). `out` holds at least
// `size` units. An ill-formed sequence fails the whole conversion (count 0); a sequence cut off by
// the end of the input ends it successfully with what came before.
bool ConvertUTF8ToUTF16(const char* text, size_t size, uint16_t* out, size_t& outCount);
bool ConvertUTF8ToUTF16String(const std::string& text, std::vector<uint16_t>& out);
