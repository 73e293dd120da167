/*
 * Checks how a level name or build index becomes file paths, how the loaded level's state decides
 * its reported name, and how UTF-8 is converted to UTF-16. The fixture makes a temporary data
 * folder with real files and points the global folder override, build settings and loaded-path
 * query at its own data before each level test, then undoes this afterwards. The level tests thus
 * work on process-wide state that SetUp must have prepared. The conversion test stands apart and
 * uses none of it.
 */
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include "Platform/Foundation/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The query lambda captures nothing, so it reaches the current test's set through this pointer,
// which SetUp aims at the new fixture's loadedPaths.
std::set<std::string>* gLoadedPaths = nullptr;

class LevelLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name into this buffer, so it has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/quarn-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        SetDataFolderOverride(dir);
        // Index 0 maps to mainData and index n to level(n-1). Four files for five listed levels
        // leave index 4, Missing, without its level3.
        for (const char* file : {"mainData", "level0", "level1", "level2"})
            std::ofstream(dir + "/" + file) << "x";
        build.levels = {"Scenes/Menu.scene", "Scenes/Game.scene", "Scenes/Shop.scene", "Scenes/End.scene", "Scenes/Missing.scene"};
        build.AwakeFromLoad();
        SetBuildSettingsPtr(&build);
        gLoadedPaths = &loadedPaths;
        SetLoadedPathQuery([](const std::string& path) { return gLoadedPaths->count(path) != 0; });
        GetLoadedLevelState().Reset(-1);
    }
    void TearDown() override
    {
        // The query and the build settings pointer lead to fixture members, so both are detached
        // before the fixture is destroyed.
        SetLoadedPathQuery(nullptr);
        SetBuildSettingsPtr(nullptr);
        SetDataFolderOverride("");
        fs::remove_all(dir);
    }

    std::string dir;
    BuildSettings build;
    std::set<std::string> loadedPaths;
};
} // namespace

TEST_F(LevelLoadingTest, LevelsResolveByIndexAndName)
{
    struct Case
    {
        const char* name;
        int index;
        bool ok;
        const char* levelPath;
        const char* shared;
        int outIndex;
    };
    // A name matches the scene's file name without folder or extension, ignoring case: "game"
    // finds Scenes/Game.scene at index 1, which gives level0 but sharedassets1.assets, as shared
    // files are numbered by the index itself.
    const Case cases[] = {
        {"", 0, true, "mainData", "sharedassets0.assets", 0},
        {"", 3, true, "level2", "sharedassets3.assets", 3},
        {"game", -1, true, "level0", "sharedassets1.assets", 1},
        {"SHOP", -1, true, "level1", "sharedassets2.assets", 2},
        {"Missing", -1, false, "", "", -1}, // in the build, but its file is absent
        {"Scenes/Game", -1, false, "", "", -1},
        {"Game.scene", -1, false, "", "", -1},
        {"", -1, false, "", "", -1},
        {"", 9, false, "", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.index);
        // The stale values show that a failed call overwrites its outputs too, with empty paths
        // and index -1.
        std::string level = "stale", shared = "stale";
        int out = 42;
        LogCapture logged;
        EXPECT_EQ(ResolveLevelPaths(c.name, c.index, level, shared, out), c.ok);
        EXPECT_EQ(level, c.levelPath);
        EXPECT_EQ(shared, c.shared);
        EXPECT_EQ(out, c.outIndex);
        EXPECT_EQ(logged.Contains("couldn't be loaded because it has not been added to the build settings"), !c.ok);
    }

    // Declared only after the loop, since the captures inside it share one message store and
    // detach the handler when they end.
    LogCapture logged;
    std::string level, shared;
    int out;
    ResolveLevelPaths("Nowhere", -1, level, shared, out);
    EXPECT_TRUE(logged.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
                                "To add a level to the build settings use the menu File->Build Settings..."));
}

TEST_F(LevelLoadingTest, StreamedLevelsResolveOnceTheirBundleHasArrived)
{
    std::string level, shared;
    int out = 0;
    EXPECT_FALSE(CanStreamedLevelBeLoaded("Bonus"));
    // Bonus is not among the build's levels; a loaded path named BuildPlayer-Bonus is what makes
    // it resolvable. It has no build index, so out becomes -1.
    loadedPaths.insert("BuildPlayer-Bonus");
    EXPECT_TRUE(CanStreamedLevelBeLoaded("Bonus"));
    ASSERT_TRUE(ResolveLevelPaths("Bonus", -1, level, shared, out));
    EXPECT_EQ(level, "BuildPlayer-Bonus");
    EXPECT_EQ(shared, "BuildPlayer-Bonus.sharedAssets");
    EXPECT_EQ(out, -1);
    EXPECT_EQ(GetLoadedLevelState().pendingStreamedLevelName, "Bonus");
}

TEST_F(LevelLoadingTest, LoadedLevelNameFollowsTheState)
{
    LoadedLevelState& state = GetLoadedLevelState();
    EXPECT_EQ(GetLevelCount(), 5);
    state.Reset(2);
    EXPECT_EQ(GetLoadedLevel(), 2);
    EXPECT_EQ(GetLoadedLevelName(), "Shop");
    state.Reset(7);
    EXPECT_EQ(GetLoadedLevelName(), "");
    state.Reset(-1);
    // The streamed name alone changes nothing; it is reported only once isStreamedLevel is set.
    state.loadedStreamedLevelName = "Bonus";
    EXPECT_EQ(GetLoadedLevelName(), "");
    state.isStreamedLevel = true;
    EXPECT_EQ(GetLoadedLevelName(), "Bonus");

    DontDestroyOnLoad(12);
    DontDestroyOnLoad(0);
    EXPECT_EQ(state.dontDestroyOnLoad, (std::vector<int>{12, 0}));
    state.Reset(0);
    EXPECT_TRUE(state.dontDestroyOnLoad.empty());
    EXPECT_FALSE(state.isStreamedLevel);
}

TEST(ConvertUTF8ToUTF16, AcceptsExactlyWellFormedInput)
{
    struct Case
    {
        std::string bytes;
        bool ok;
        std::vector<uint16_t> units;
    };
    // Malformed input fails and leaves no units, even after a valid start such as "ok", while a
    // sequence cut off by the end succeeds with what came before it. F0 9F 98 80 is U+1F600: less
    // 0x10000 that is 0xF600, whose top ten bits give D83D and low ten DE00. Literals such as
    // "\xC0" "A" are split because the hex escape would otherwise take the A as another digit.
    const Case cases[] = {
        {"A\xF0\x9F\x98\x80", true, {0x0041, 0xD83D, 0xDE00}},
        {"ab\xE2", true, {'a', 'b'}},                       // cut off at the end: what came before
        {"a\xF0\x9F\x98", true, {'a'}},
        {"\xC0\x80", false, {}},                            // overlong lead
        {"\xC0" "A", false, {}},
        {"\xED\x41\x80", false, {}},
        {"\xED\xA0\x80", false, {}},                        // a surrogate code point
        {"\xED\x9F\xBF", true, {0xD7FF}},
        {"\xE0\x9F\x80", false, {}},                        // overlong three-byte form
        {"\xE0\xA0\x80", true, {0x0800}},
        {"\xF0\x8F\xBF\xBF", false, {}},                    // overlong four-byte form
        {"\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},       // U+10FFFF
        {"\xF4\x90\x80\x80", false, {}},                    // above U+10FFFF
        {"\xF5\x80\x80\x80", false, {}},
        {"\x80", false, {}},                                // stray continuation
        {"\xC3\xA9t\xC3\xA9", true, {0xE9, 't', 0xE9}},
        {"", true, {}},
        {std::string("a\0b", 3), true, {'a', 0, 'b'}},
        {"ok\xE2\x82" "A", false, {}},                      // bad byte inside, not at the end
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> out;
        EXPECT_EQ(ConvertUTF8ToUTF16String(c.bytes, out), c.ok) << testing::PrintToString(c.bytes);
        EXPECT_EQ(out, c.units) << testing::PrintToString(c.bytes);
    }
}
