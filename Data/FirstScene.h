// The first level of the sample bundle, as a table the bundle builder reads: its game
// objects with their transforms, written into "mainData" after the settings managers. Path
// IDs are fixed so that the reader side can find each object.
#pragma once

#include <cstdint>

struct SceneObjectDescription
{
    const char* name;
    uint16_t tag;
    float position[3];
    int parent; // index into the table, -1 for a root
};

// Path IDs of the managers in "mainData", in class order.
enum MainDataPathID : int
{
    kPlayerSettingsPathID = 1,
    kInputManagerPathID = 2,
    kBuildSettingsPathID = 3,
    kGraphicsSettingsPathID = 4,
    kQualitySettingsPathID = 5,
    kTimeManagerPathID = 6,
    kTagManagerPathID = 7,
    kMonoManagerPathID = 8,
    kDelayedCallManagerPathID = 9,
    kFirstLevelPathID = 10, // game object i at 10 + 2i, its transform at 11 + 2i
};

// The Mono manager's assembly entries: the engine module first, entry 1 (never loaded) left
// empty, then the game's script modules.
inline constexpr const char* kAssemblyNames[] = {"QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll"};

// The sample runs in landscape (landscape left), like the player's window.
inline constexpr int kDefaultScreenOrientation = 3;

// The bundle's files that hold no objects yet, relative to the data folder: the first
// level's shared assets and the built-in resources files.
inline constexpr const char* kEmptyBundleFiles[] = {"sharedassets0.assets", "quarn default resources", "Resources/quarn_builtin_extra"};

inline constexpr SceneObjectDescription kFirstScene[] = {
    {"Main Camera", 5 /* MainCamera */, {0.0f, 1.0f, -10.0f}, -1},
    {"Board", 0 /* Untagged */, {0.0f, 0.0f, 0.0f}, -1},
    {"Tile", 0, {1.0f, 2.0f, 0.0f}, 1},
};
inline constexpr int kFirstSceneObjectCount = sizeof(kFirstScene) / sizeof(kFirstScene[0]);
inline constexpr const char* kFirstLevelName = "Level0";
