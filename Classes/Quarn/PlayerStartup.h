// The player's start-up and shut-down: the once-per-process runtime set-up and its static
// destruction, engine start without and with graphics, pausing and resuming, running in the
// background, and the orderly clean-up. The engine routines each step calls (thread memory,
// static-initialisation callbacks, managers, loaders, audio, messages) are hooks; a step whose
// hook is empty is skipped, so the sequence runs with as much of the engine as exists.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace Quarn
{
constexpr const char* kEngineVersion = "4.3.4r1 (7c21b9d04a3e)";

struct PlayerStartupHooks
{
    // Runtime set-up and static destruction.
    std::function<void()> recordMainThread;
    std::function<void()> initializeThreadMemory;
    std::function<void()> runStaticInitCallbacks;
    std::function<void()> runStaticDestroyCallbacks; // in reverse order
    std::function<void()> clearCurrentDirectory;
    std::function<void()> frameMaintenanceCleanup;
    std::function<void()> cleanupThreadMemory;
    // Registers the static destruction with the process's exit handlers.
    std::function<void(void (*)())> registerAtExit;

    // Engine without graphics.
    std::function<bool(const std::string& path)> fileExists;
    std::function<void()> createPersistentManager;
    std::function<void(const std::string& folder)> setCurrentDirectory;
    std::function<void(const std::string& from, const std::string& to)> setPathRemap;
    std::function<void()> initializeEngine;           // classes, managers, screen manager, GUI
    std::function<std::string()> preloadSettingsManagers; // error text, empty on success

    // Engine with graphics.
    std::function<void()> initializeEngineGraphics;   // job scheduler, shaders, resources, hooks
    std::function<void()> startHardwareReport;
    std::function<std::string()> loadGlobalManagers;  // error text, empty on success
    std::function<void()> setGUIDefaultFont;

    // Pause.
    std::function<bool()> hasBuildSettings;           // false before the engine is initialised
    std::function<void(bool paused)> setAudioPause;   // empty without audio
    std::function<void()> markTimeSecondFrame;
    std::function<void()> releaseCursorForPause;
    std::function<void(bool paused)> sendApplicationPause; // "OnApplicationPause" to every active game object
    std::function<void()> resumeHook;

    // Clean-up.
    std::function<bool()> hasPlayerSettings;
    std::function<void()> setShouldQuit;
    std::function<void()> sendApplicationQuit;        // "OnApplicationQuit" to every active game object
    std::function<void()> stopVideoTextures;
    std::function<void()> shutdownNetworkManagers;
    std::function<void()> resetCursor;
    std::function<void()> stopPreloadManager;
    std::function<void()> destroyPreloadManager;
    std::function<void()> syncPlayerPrefs;
    std::function<void()> shutdownPlatformInput;
    std::function<void()> cleanupEngine;
    std::function<void()> cleanupScripting;
    std::function<void()> destroyPersistentManager;
    std::function<void()> releaseHardwareReport;

    // Run in background.
    std::function<bool()> getRunInBackgroundSetting;
    std::function<void(bool)> setRunInBackgroundSetting;
};

class PlayerStartup
{
public:
    explicit PlayerStartup(PlayerStartupHooks hooks) : m_Hooks(std::move(hooks)) {}

    void InitializeRuntimeOnce();
    void CleanupRuntimeOnce(); // the static destruction
    bool RuntimeInitialized() const { return m_RuntimeInitialized; }

    bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
    bool PlayerInitEngineGraphics();

    void SetPlayerPause(int state);
    int GetPlayerPause() const { return m_Pause; }
    bool GetRunInBackground() const;
    void SetRunInBackground(bool value);

    bool PlayerCleanup(bool unloadScripting, bool forceQuit);
    // The part of PlayerCleanup that reaches outside the process (quit flag and
    // "OnApplicationQuit", video, network hooks, cursor, the loading thread stopped and its
    // manager destroyed, the preferences written, the platform input shut down), without the
    // clean-up of the engine, the scripting runtime and the persistent manager after it: for a
    // process that ends right after it.
    void PlayerShutdownForExit();

private:
    static void Call(const std::function<void()>& f)
    {
        if (f)
            f();
    }

    PlayerStartupHooks m_Hooks;
    bool m_RuntimeInitialized = false;
    bool m_EngineGraphicsInitialized = false;
    int m_Pause = 0;
};

// The process's player start-up, for the static destruction registered with atexit.
void SetActivePlayerStartup(PlayerStartup* startup);
} // namespace Quarn
