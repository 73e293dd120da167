/*
 * Drives PlayerStartup entirely through its hook table, so start, pause and shut-down logic can be
 * checked without a real engine. RecordingHooks fills the table with lambdas that append a text
 * entry to a Recorder, and a test then compares that list with the expected one, which checks
 * order as well as presence. Hooks that return a value or an error are replaced in the test that
 * needs them, before the table is passed to PlayerStartup. Console messages are checked separately
 * by capturing stdout.
 */
#include "Classes/Quarn/PlayerStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Quarn;

// Hooks that record their calls by name.
struct Recorder
{
    std::vector<std::string> calls;
    // The returned callable keeps the address of this Recorder and the raw name pointer. The
    // Recorder must therefore stay in place for as long as the hooks can run, and the name must
    // outlive them too; string literals do.
    std::function<void()> Note(const char* name)
    {
        return [this, name] { calls.push_back(name); };
    }
    bool Has(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
};

// Each recording hook refers back to r, so tests declare the Recorder before the PlayerStartup and
// it is destroyed after it. Hooks not assigned here, such as loadGlobalManagers and
// preloadSettingsManagers, keep the defaults of PlayerStartupHooks.
PlayerStartupHooks RecordingHooks(Recorder& r)
{
    PlayerStartupHooks h;
    h.recordMainThread = r.Note("recordMainThread");
    h.initializeThreadMemory = r.Note("initializeThreadMemory");
    h.runStaticInitCallbacks = r.Note("runStaticInitCallbacks");
    h.runStaticDestroyCallbacks = r.Note("runStaticDestroyCallbacks");
    h.clearCurrentDirectory = r.Note("clearCurrentDirectory");
    h.frameMaintenanceCleanup = r.Note("frameMaintenanceCleanup");
    h.cleanupThreadMemory = r.Note("cleanupThreadMemory");
    // The function pointer is dropped, so no handler is really registered with the process and
    // static destruction happens only when a test asks for it.
    h.registerAtExit = [&r](void (*)()) { r.calls.push_back("atexit"); };
    // Just one path exists, which makes /bundle/Data a valid data folder and /elsewhere/Data an
    // invalid one. The probe is not recorded, so it never shows up in the expected call lists.
    h.fileExists = [](const std::string& path) { return path == "/bundle/Data/mainData"; };
    h.createPersistentManager = r.Note("createPersistentManager");
    h.setCurrentDirectory = [&r](const std::string& f) { r.calls.push_back("cd " + f); };
    h.setPathRemap = [&r](const std::string& a, const std::string& b) { r.calls.push_back("remap " + a + " -> " + b); };
    h.initializeEngine = r.Note("initializeEngine");
    h.initializeEngineGraphics = r.Note("initializeEngineGraphics");
    h.hasBuildSettings = [] { return true; };
    h.hasPlayerSettings = [] { return true; };
    h.setAudioPause = [&r](bool p) { r.calls.push_back(p ? "audio paused" : "audio resumed"); };
    h.markTimeSecondFrame = r.Note("secondFrame");
    h.releaseCursorForPause = r.Note("releaseCursor");
    h.sendApplicationPause = [&r](bool p) { r.calls.push_back(std::string("OnApplicationPause ") + (p ? "true" : "false")); };
    h.resumeHook = r.Note("resumeHook");
    h.setShouldQuit = r.Note("setShouldQuit");
    h.sendApplicationQuit = r.Note("OnApplicationQuit");
    h.stopPreloadManager = r.Note("stopPreloadManager");
    h.destroyPreloadManager = r.Note("destroyPreloadManager");
    h.syncPlayerPrefs = r.Note("syncPlayerPrefs");
    h.shutdownPlatformInput = r.Note("shutdownPlatformInput");
    h.cleanupEngine = r.Note("cleanupEngine");
    h.cleanupScripting = r.Note("cleanupScripting");
    h.destroyPersistentManager = r.Note("destroyPersistentManager");
    h.releaseHardwareReport = r.Note("releaseHardwareReport");
    return h;
}

TEST(PlayerStartup, RuntimeSetUpAndStaticDestructionEachRunOnce)
{
    Recorder r;
    PlayerStartup p(RecordingHooks(r));
    p.InitializeRuntimeOnce();
    p.InitializeRuntimeOnce();
    // Two calls must leave a single set of entries; a repeated step would make the list longer and
    // fail the comparison.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"recordMainThread", "initializeThreadMemory", "runStaticInitCallbacks", "atexit"}));
    r.calls.clear();
    p.CleanupRuntimeOnce();
    p.CleanupRuntimeOnce();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"runStaticDestroyCallbacks", "clearCurrentDirectory", "frameMaintenanceCleanup",
                                                 "cleanupThreadMemory"}));
    EXPECT_FALSE(p.RuntimeInitialized());
}

TEST(PlayerStartup, EngineStartChecksMainDataRemapsResourcesAndPrintsTheVersionOnce)
{
    Recorder r;
    PlayerStartupHooks hooks = RecordingHooks(r);
    std::string settingsError;
    // Captured by reference, so changing settingsError later alters what the hook returns even
    // though the PlayerStartup has already been built.
    hooks.preloadSettingsManagers = [&] { return settingsError; };
    PlayerStartup p(hooks);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(p.PlayerInitEngineNoGraphics("/elsewhere/Data", "/elsewhere"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No mainData file was found, quitting player!\n");
    // The missing file must be noticed before the persistent manager is created or the directory
    // changes, so a failed start leaves no recorded side effects.
    EXPECT_TRUE(r.calls.empty());

    EXPECT_TRUE(p.PlayerInitEngineNoGraphics("/bundle/Data", "/bundle"));
    // The first remap target is built from the data folder passed in, while the second stays
    // relative. The directory change comes before both.
    EXPECT_EQ(r.calls, (std::vector<std::string>{
                           "createPersistentManager", "cd /bundle/Data",
                           "remap library/quarn default resources -> /bundle/Data/quarn default resources",
                           "remap resources/quarn_builtin_extra -> Resources/quarn_builtin_extra", "recordMainThread", "initializeEngine"}));
    settingsError = "bad settings";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(p.PlayerInitEngineNoGraphics("/bundle/Data", "/bundle"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "PlayerInitEngineNoGraphics settings: bad settings\n");

    ::testing::internal::CaptureStdout();
    // One capture spans both calls, so a version line printed by each would appear twice and fail.
    EXPECT_TRUE(p.PlayerInitEngineGraphics());
    EXPECT_TRUE(p.PlayerInitEngineGraphics());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Initialize engine version: 4.3.4r1 (7c21b9d04a3e)\n");
}

TEST(PlayerStartup, GraphicsStartFailsOnALoaderError)
{
    Recorder r;
    PlayerStartupHooks hooks = RecordingHooks(r);
    hooks.loadGlobalManagers = [] { return std::string("broken file"); };
    PlayerStartup p(hooks);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(p.PlayerInitEngineGraphics());
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Searches for the message instead of comparing the whole output, so other lines may be
    // printed around it. The hook's text arrives prefixed by the loading step and then by the
    // calling function.
    EXPECT_NE(out.find("PlayerInitEngineGraphics: PlayerLoadGlobalManagers: broken file\n"), std::string::npos) << out;
}

TEST(PlayerStartup, PauseTransitions)
{
    struct Case
    {
        // Pause states passed to SetPlayerPause in order: 0 runs, 1 pauses quietly, 2 pauses and
        // tells scripts.
        std::vector<int> requests;
        int finalState;
        int pauseMessages; // "OnApplicationPause true"
        int resumeMessages;
    };
    // For example, {2, 0} sends one true message on entering 2 and one false on returning to 0. In
    // {2, 1} the player stays at 2, because a quiet request does not lower a full pause.
    const Case cases[] = {
        {{2, 2}, 2, 1, 0},    // twice: one message
        {{2, 1}, 2, 1, 0},    // quiet pause while paused: nothing
        {{1}, 1, 0, 0},       // quiet pause: no message
        {{2, 0}, 0, 1, 1},
        {{0}, 0, 0, 0},       // already running
    };
    for (const Case& c : cases)
    {
        // A new recorder and player for each row keep state and message counts from leaking into
        // the next.
        Recorder r;
        PlayerStartup p(RecordingHooks(r));
        for (int s : c.requests)
            p.SetPlayerPause(s);
        EXPECT_EQ(p.GetPlayerPause(), c.finalState);
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "OnApplicationPause true"), c.pauseMessages);
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "OnApplicationPause false"), c.resumeMessages);
    }
    // Before the engine is initialised pause requests are ignored.
    Recorder r;
    PlayerStartupHooks hooks = RecordingHooks(r);
    hooks.hasBuildSettings = [] { return false; };
    PlayerStartup p(hooks);
    p.SetPlayerPause(2);
    EXPECT_EQ(p.GetPlayerPause(), 0);
    // Stricter than counting messages: an ignored request must not touch audio, cursor or time
    // hooks either.
    EXPECT_TRUE(r.calls.empty());
}

TEST(PlayerStartup, RunInBackgroundResumesAPausedPlayer)
{
    Recorder r;
    PlayerStartupHooks hooks = RecordingHooks(r);
    // Stands in for the stored setting; both hooks share it by reference, so a value written
    // through one is read back through the other.
    bool setting = false;
    hooks.getRunInBackgroundSetting = [&] { return setting; };
    hooks.setRunInBackgroundSetting = [&](bool v) { setting = v; };
    PlayerStartup p(hooks);
    p.SetPlayerPause(2);
    p.SetRunInBackground(true);
    EXPECT_TRUE(p.GetRunInBackground());
    EXPECT_EQ(p.GetPlayerPause(), 0);
}

TEST(PlayerStartup, CleanupTellsScriptsFirstAndSyncsPreferencesBeforeTheEngineGoes)
{
    Recorder r;
    PlayerStartup p(RecordingHooks(r));
    EXPECT_TRUE(p.PlayerCleanup(true, true));
    // The player ends in state 2, yet the exact list below holds no pause message or audio entry,
    // so clean-up does not announce a pause to scripts.
    EXPECT_EQ(p.GetPlayerPause(), 2);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"setShouldQuit", "OnApplicationQuit", "stopPreloadManager", "destroyPreloadManager",
                                                 "syncPlayerPrefs", "shutdownPlatformInput", "cleanupEngine", "cleanupScripting",
                                                 "destroyPersistentManager", "releaseHardwareReport"}));
}

// The shut-down of a process that ends right after it: everything that reaches outside the
// process in the clean-up's own order, and none of the clean-up of the engine, the scripting
// runtime and the persistent manager.
TEST(PlayerStartup, ShutdownForExitReachesScriptsLoaderAndPreferencesButCleansNothingUp)
{
    Recorder r;
    PlayerStartup p(RecordingHooks(r));
    p.PlayerShutdownForExit();
    EXPECT_EQ(p.GetPlayerPause(), 2);
    // These are the first six entries of the PlayerCleanup list in the same order; the last four,
    // from cleanupEngine to releaseHardwareReport, must be absent.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"setShouldQuit", "OnApplicationQuit", "stopPreloadManager", "destroyPreloadManager",
                                                 "syncPlayerPrefs", "shutdownPlatformInput"}));
}
} // namespace
