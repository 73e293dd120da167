// The project's player options: names, the default cursor, screen size and orientation defaults,
// rendering options, platform switches and the bundle identifier. The file format carries the
// options of every target platform; on this platform only some are read. (Its transfer, the
// default cursor and its global-manager slot join with the object model.)
#pragma once

#include "Runtime/Misc/GameManagerBase.h"

#include <string>

class PlayerSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager, 129, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    explicit PlayerSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault)
        : GlobalGameManager(label, mode)
    {
    }

    // m_RenderingPath to 0-2, m_ActiveColorSpace to 0-1.
    void CheckConsistency() override;
    // After the settings have been read: they are brought into their limits at once (a stored
    // colour space of 5 would otherwise reach every renderer), and a load from disk on the main
    // thread (modes 1 and 2) hands the default cursor and its hot spot to the engine's
    // default-cursor record when the graphics device exists.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // m_ActiveColorSpace when the graphics device can sample sRGB textures, else 0 (gamma).
    int GetDesiredColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    // Index 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; any other
    // index is reported and answers false.
    bool GetAutoRotationAllowed(int index) const;

    // Every transfer converts targetResolution right after it: 2 becomes 0 and 1 becomes 6.
    static int ConvertTargetResolution(int value);

    // Set by the graphics start-up from the device's capabilities.
    static void SetDeviceSupportsSRGBTextures(bool supported);
    // Set when the graphics device is made (and cleared when it goes).
    static void SetGraphicsDeviceCreated(bool created);

    bool AndroidProfiler = false;
    int defaultScreenOrientation = 0;
    int targetDevice = 2;
    int targetGlesGraphics = 1;
    int targetResolution = 0;
    int accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    int defaultCursor = 0; // instance id of the cursor texture
    float cursorHotspot[2] = {0, 0};
    int defaultScreenWidth = 1024;
    int defaultScreenHeight = 768;
    int defaultScreenWidthWeb = 960;
    int defaultScreenHeightWeb = 600;
    int m_RenderingPath = 1;
    int m_MobileRenderingPath = 1;
    int m_ActiveColorSpace = 0; // 0 gamma, 1 linear
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = false;
    int iosShowActivityIndicatorOnLoading = -1;
    int androidShowActivityIndicatorOnLoading = -1;
    int displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    int macFullscreenMode = 2;
    unsigned xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int wiiHio2Usage = -1;
    int wiiLoadingScreenRectPlacement = 0;
    float wiiLoadingScreenBackground[4] = {1, 1, 1, 1};
    int wiiLoadingScreenPeriod = 1000;
    std::string wiiLoadingScreenFileName;
    float wiiLoadingScreenRect[4] = {0, 0, 0, 0};
    bool supportedAspectRatios[5] = {true, true, true, true, true}; // 4:3, 5:4, 16:10, 16:9, Others
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
};

// The player settings manager; null while none exists. Registering it also makes the active
// colour space (GetActiveColorSpace) follow it.
PlayerSettings* GetPlayerSettingsPtr();
PlayerSettings& GetPlayerSettings();
void SetPlayerSettingsPtr(PlayerSettings* settings);

// Class 129 in the class registry: "PlayerSettings", created by its factory. Its initialiser
// registers the two renamed web-screen fields; its post-initialiser hands the default cursor
// to the engine when player settings exist.
void RegisterClassCallbacks_PlayerSettings();
