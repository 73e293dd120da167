// The engine steps the shell calls, behind one interface. Each has a native default that
// lets the shell run on its own; the full start-up fills them with the engine's routines
// (scripting start, engine initialisation with and without graphics, first level, player loop,
// clean-up, settings). Input goes to the engine's input manager.
#pragma once

#include "Classes/Quarn/EngineInput.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/PlayerPrefs.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace Quarn
{
// The player settings the shell reads.
struct ShellPlayerSettings
{
    // 0 portrait, 1 upside down, 2 landscape right, 3 landscape left, 4 automatic. The player's
    // window is landscape, so that is what runs without settings.
    int defaultScreenOrientation = 3;
    int targetResolution = 0;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool useOSAutorotation = true;
    int iosShowActivityIndicatorOnLoading = -1;
    int accelerometerFrequency = 60;
    int allowedAutorotateMask = 15;
};

class IEngineHooks
{
public:
    virtual ~IEngineHooks() = default;

    // The logging's print hook: answers whether the line also goes to standard output.
    virtual void SetLogPrintCallback(::LogPrintCallback callback) { ::SetLogPrintCallback(callback); }

    virtual void InitializeRuntimeOnce() {}
    virtual void CleanupRuntimeOnce() {}
    // Keeps the program's arguments for the engine (batch mode, automated, the sound system's
    // own arguments).
    virtual void SetCommandLineArguments(int argc, char** argv) { ::SetCommandLineArguments(argc, argv); }
    // Nothing to register on this platform (see Tools/RegistrationGenerator).
    virtual void RegisterMonoModulesAndSymbols() {}
    // Prints its own detail; the shell prints the step's failure line.
    virtual bool InitializeScripting(const std::string& /*managedPath*/) { return true; }
    virtual bool PlayerInitEngineNoGraphics(const std::string& /*dataPath*/, const std::string& /*applicationPath*/) { return true; }
    // The rectangle the cameras render into, set when the main display gets its size, so
    // that scripts reading a camera's pixel rectangle before the first frame see the screen.
    virtual void SetWindowRect(int /*width*/, int /*height*/) {}
    // Device creation for a context of this API level: only OpenGL ES 2.0 makes a device.
    virtual bool CreateGfxDevice(int apiLevel) { return apiLevel == 2; }
    virtual bool PlayerInitEngineGraphics() { return true; }
    virtual void LoadFirstLevel() {}
    virtual void StartFrameStatistics() {}
    virtual void PlayerLoop() {}
    virtual bool QuitRequested() { return false; }
    // The run's last frame (`--frames`) has been drawn: the run ends as a closed window does,
    // through resign active, background and terminate.
    virtual bool FrameLimitReached() { return false; }
    virtual void PlayerCleanup() {}
    virtual int GetPlayerPause() { return m_Pause; }
    virtual void SetPlayerPause(int state) { m_Pause = state; }
    virtual void SyncPlayerPrefs() { PlayerPrefs::Sync(); }
    virtual int GetTargetFrameRate() { return ::GetTargetFrameRate(); }
    virtual ShellPlayerSettings PlayerSettings() { return {}; }
    // The current quality level's anti-aliasing; `hasQualitySettings` false when there are none.
    virtual int QualityAntiAliasing(bool& hasQualitySettings)
    {
        hasQualitySettings = false;
        return 0;
    }
    virtual void FinishRendering() {}
    virtual bool IsScreenshotPending() { return false; }
    virtual void CaptureScreenshot() {}
    // Copies a display's target texture, rendered below the layer's size, over the layer's
    // framebuffer (bound by the caller).
    virtual void BlitToBackbuffer(unsigned /*glTexture*/, int /*targetWidth*/, int /*targetHeight*/, int /*systemWidth*/, int /*systemHeight*/) {}
    virtual IInputManager& Input() { return m_Input; }
    // The exit code of a run that ends because the engine asked to quit.
    virtual int QuitExitCode() { return 0; }
    // For the input timeline: the loaded scene's name and those of the scenes added to it
    // since (its "wait-level" lines), and the frame
    // now being run saved as PNG once it is rendered, as the last frame of a run is saved (its
    // "screenshot" lines).
    virtual std::vector<std::string> LoadedLevelNames() { return {}; }
    virtual void SaveFrameAs(const std::string& /*path*/) {}
    // The frames presented so far, which number the timeline's frames; -1 when not counted.
    virtual int RenderedFrames() const { return -1; }

protected:
    int m_Pause = 0;
    ::InputManager m_EngineInput;
    EngineInputManager m_Input{m_EngineInput};
};
} // namespace Quarn
