// Finding levels by index or name, the state of the loaded level, and the main-thread half of a
// level switch: integrating the objects read from a level file for its load mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AwakeAfterLoadQueue;

struct LoadedLevelState
{
    std::vector<int> dontDestroyOnLoad; // instance ids
    int loadedLevelIndex = -1;
    bool isStreamedLevel = false;
    std::string loadedStreamedLevelName;
    std::string pendingStreamedLevelName;
    // Names of the levels loaded additively since the last replacing load, in load order.
    std::vector<std::string> addedLevelNames;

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
// The loaded level's name followed by the names of the levels added to it since (a loading
// scene that brings the next scene in additively keeps its own name as the loaded level's).
std::vector<std::string> GetLoadedAndAddedLevelNames();
int GetLevelCount();
// Keeps the object (by instance id, 0 for none) alive across replacing level loads.
void DontDestroyOnLoad(int instanceID);

// Converts well-formed UTF-8 into UTF-16 (surrogate pairs above U+FFFF). `out` holds at least
// `size` units. An ill-formed sequence fails the whole conversion (count 0); a sequence cut off by
// the end of the input ends it successfully with what came before.
bool ConvertUTF8ToUTF16(const char* text, size_t size, uint16_t* out, size_t& outCount);
bool ConvertUTF8ToUTF16String(const std::string& text, std::vector<uint16_t>& out);

// How a level joins the running scene.
enum LevelLoadMode : int
{
    kLevelLoadReplace = 0,
    kLevelLoadAdditive = 1,
    kLevelLoadFirstScene = 2,
};

// The main-thread integration of a level whose objects were read into `queue` (neither
// registered nor awakened yet). The first scene is "mainData".
void FinishFirstLevelLoad(AwakeAfterLoadQueue& queue);
// Destroys the previous level (the DontDestroyOnLoad objects and all they reference survive),
// then registers and awakens the new objects, records the level and sends "OnLevelWasLoaded".
void FinishLevelLoadReplace(int index, const std::string& levelPath, AwakeAfterLoadQueue& queue);
// Registers and awakens the new objects; the loaded level stays as it was.
void FinishLevelLoadAdditive(int index, const std::string& levelPath, AwakeAfterLoadQueue& queue);
// Destroys every scene object (neither persistent nor protected by hide flag 4), hierarchies
// from their roots, then the level managers, and prints the time it took.
void DestroyLevelObjects();

// Reads every object of the level file through the persistent manager into an awake queue and
// runs the integration for the mode. Answers false (and changes nothing) when the file cannot be
// read. The loading thread takes over the reading half of this.
bool LoadLevelObjects(const std::string& levelPath, int index, LevelLoadMode mode);

// Work that follows a replacing or first-scene load and belongs to other subsystems (unloading
// unused assets, render and physics refresh, delayed calls, quality settings); `fullCleanup` is
// false for the first scene, which runs only the tail of it.
using PostLevelLoadFunction = void (*)(bool fullCleanup);
// Called first by a replacing level load, on the main thread (the shell hides its keyboard).
using ReplaceLevelLoadStartFunction = void (*)();
void SetReplaceLevelLoadStartFunction(ReplaceLevelLoadStartFunction function);
void SetPostLevelLoadFunction(PostLevelLoadFunction function);
// Called by an additive load once its objects are awake: folds the loaded scene's baked lighting
// into the current scene's (the lighting manager's own class installs it).
using AdditiveLightmapMergeFunction = void (*)(AwakeAfterLoadQueue& queue);
void SetAdditiveLightmapMergeFunction(AdditiveLightmapMergeFunction function);
