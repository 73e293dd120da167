/*
 * Drives the engine's start, pause and shutdown as fixed sequences of hooks, so the order of the
 * calls is the substance here. The runtime comes up first, then the engine without graphics, then
 * graphics and the global managers; either engine step returns false when its data or managers
 * fail to load. Flags keep the runtime and graphics steps from running twice, and m_Pause holds
 * the pause state that SetPlayerPause, SetRunInBackground and shutdown share.
 */
#include "Classes/Quarn/PlayerStartup.h"

#include <cctype>
#include <cstdio>

namespace Quarn
{
namespace
{
PlayerStartup* g_Active = nullptr;

void StaticDestruction()
{
    // The exit handler takes no argument, so it finds the startup through g_Active, which must be
    // null or point to a live object when the process exits.
    if (g_Active)
        g_Active->CleanupRuntimeOnce();
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

void SetActivePlayerStartup(PlayerStartup* startup) { g_Active = startup; }

void PlayerStartup::InitializeRuntimeOnce()
{
    if (m_RuntimeInitialized)
        return;
    Call(m_Hooks.recordMainThread);
    m_RuntimeInitialized = true;
    Call(m_Hooks.initializeThreadMemory);
    Call(m_Hooks.runStaticInitCallbacks);
    if (m_Hooks.registerAtExit)
        m_Hooks.registerAtExit(StaticDestruction);
}

void PlayerStartup::CleanupRuntimeOnce()
{
    if (!m_RuntimeInitialized)
        return;
    // Clearing the flag first makes the exit handler do nothing after an explicit cleanup.
    m_RuntimeInitialized = false;
    Call(m_Hooks.runStaticDestroyCallbacks);
    Call(m_Hooks.clearCurrentDirectory);
    Call(m_Hooks.frameMaintenanceCleanup);
    Call(m_Hooks.cleanupThreadMemory);
}

bool PlayerStartup::PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked before anything is created, so a missing file, or no fileExists hook, leaves nothing
    // to undo.
    if (!m_Hooks.fileExists || !m_Hooks.fileExists(dataFolder + "/mainData"))
    {
        std::printf("No mainData file was found, quitting player!\n");
        return false;
    }
    Call(m_Hooks.createPersistentManager);
    if (m_Hooks.setCurrentDirectory)
        m_Hooks.setCurrentDirectory(dataFolder);
    if (m_Hooks.setPathRemap)
    {
        m_Hooks.setPathRemap("library/quarn default resources", applicationFolder + "/Data/quarn default resources");
        m_Hooks.setPathRemap(Lower("Resources/quarn_builtin_extra"), "Resources/quarn_builtin_extra");
    }
    Call(m_Hooks.recordMainThread);
    Call(m_Hooks.initializeEngine);
    if (m_Hooks.preloadSettingsManagers)
    {
        const std::string error = m_Hooks.preloadSettingsManagers();
        if (!error.empty())
        {
            std::printf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

bool PlayerStartup::PlayerInitEngineGraphics()
{
    if (!m_EngineGraphicsInitialized)
    {
        std::printf("Initialize engine version: %s\n", kEngineVersion);
        Call(m_Hooks.initializeEngineGraphics);
        // Stays set if loading the managers fails below, so another call repeats the report and
        // the loading but not the graphics start.
        m_EngineGraphicsInitialized = true;
    }
    Call(m_Hooks.startHardwareReport);
    if (m_Hooks.loadGlobalManagers)
    {
        const std::string error = m_Hooks.loadGlobalManagers();
        if (!error.empty())
        {
            char inner[1024];
            std::snprintf(inner, sizeof(inner), "PlayerLoadGlobalManagers: %s\n", error.c_str());
            std::printf("PlayerInitEngineGraphics: %s\n", inner);
            return false;
        }
    }
    Call(m_Hooks.setGUIDefaultFont);
    return true;
}

void PlayerStartup::SetPlayerPause(int state)
{
    // From state 2 a request for 1 is ignored and only 0 leads out, while 1 may still rise to 2.
    if (state == m_Pause || (m_Pause == 2 && state == 1))
        return;
    // m_Pause is left unchanged here, so the same request can take effect when made again later.
    if (!m_Hooks.hasBuildSettings || !m_Hooks.hasBuildSettings())
        return; // the engine is not initialised yet
    if (m_Hooks.setAudioPause)
        m_Hooks.setAudioPause(state != 0);
    Call(m_Hooks.markTimeSecondFrame);
    if (state == 2)
        Call(m_Hooks.releaseCursorForPause);
    else if (state == 0)
        Call(m_Hooks.resumeHook);
    else
    {
        m_Pause = state; // paused quietly: no message
        return;
    }
    // Stored before the message goes out, so a handler that calls SetPlayerPause is compared with
    // the new state.
    m_Pause = state;
    if (m_Hooks.sendApplicationPause)
        m_Hooks.sendApplicationPause(state == 2);
}

bool PlayerStartup::GetRunInBackground() const
{
    return m_Hooks.getRunInBackgroundSetting && m_Hooks.hasPlayerSettings && m_Hooks.hasPlayerSettings() &&
           m_Hooks.getRunInBackgroundSetting();
}

void PlayerStartup::SetRunInBackground(bool value)
{
    if (value == GetRunInBackground())
        return;
    if (m_Hooks.setRunInBackgroundSetting)
        m_Hooks.setRunInBackgroundSetting(value);
    // Switching the setting on also resumes a paused player; switching it off leaves the pause
    // state alone.
    if (value)
        SetPlayerPause(0);
}

void PlayerStartup::PlayerShutdownForExit()
{
    // Set directly, so none of SetPlayerPause's hooks run, and later requests for 1 or 2 are
    // ignored.
    m_Pause = 2;
    if (m_Hooks.hasPlayerSettings && m_Hooks.hasPlayerSettings())
    {
        Call(m_Hooks.setShouldQuit);
        Call(m_Hooks.sendApplicationQuit);
        Call(m_Hooks.stopVideoTextures);
        Call(m_Hooks.shutdownNetworkManagers);
        Call(m_Hooks.resetCursor);
        Call(m_Hooks.stopPreloadManager);
    }
    Call(m_Hooks.destroyPreloadManager);
    Call(m_Hooks.syncPlayerPrefs);
    Call(m_Hooks.shutdownPlatformInput);
}

bool PlayerStartup::PlayerCleanup(bool unloadScripting, bool)
{
    // Shutdown comes first so that the quit message and the preference sync run before the engine
    // is cleaned up. The persistent manager, created before the engine, is destroyed after it.
    PlayerShutdownForExit();
    Call(m_Hooks.cleanupEngine);
    if (unloadScripting)
        Call(m_Hooks.cleanupScripting);
    Call(m_Hooks.destroyPersistentManager);
    Call(m_Hooks.releaseHardwareReport);
    return true;
}
} // namespace Quarn
