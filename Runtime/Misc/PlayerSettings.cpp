/*
 * Holds the registered player settings, moves them to and from their stored form, and passes the
 * default cursor and the active colour space on to the engine. The calls in Transfer, with their
 * order, names and Align steps, form the stored layout, and AwakeAfterLoad then clamps what was
 * read. Two flags set from outside decide how the values are used: one gates the linear colour
 * space, the other the cursor hand-over after a load. The class initialiser maps two older field
 * names onto those that Transfer uses.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <algorithm>

namespace
{
// Not owned here: SetPlayerSettingsPtr stores the pointer and deletes nothing, so whoever destroys
// the object must register null or a replacement first.
PlayerSettings* gPlayerSettings = nullptr;
// False until the device's capabilities are reported, so GetDesiredColorSpace answers 0 before
// then even when the project asks for linear.
bool gDeviceSupportsSRGB = false;
bool gGraphicsDeviceCreated = false;

// Hands the settings' default cursor (null allowed) and its hot spot to the engine's record.
void SetDefaultCursorFromSettings(const PlayerSettings& settings)
{
    // Instance id 0 means no cursor was chosen: the load is skipped and null goes on. The hot spot
    // is passed in either case.
    Object* texture = settings.defaultCursor ? LoadObjectForInstanceID(settings.defaultCursor) : nullptr;
    SetDefaultCursor(texture, settings.cursorHotspot[0], settings.cursorHotspot[1]);
}

// Answers from whatever settings are registered at the time of the call, and -1 when there are
// none, which keeps that case apart from 0 for gamma.
int ActiveColorSpaceOfPlayerSettings()
{
    return gPlayerSettings ? gPlayerSettings->GetDesiredColorSpace() : -1;
}
} // namespace

void PlayerSettings::CheckConsistency()
{
    // Values outside the range move to the nearest end: a stored path of 7 becomes 2, and -1
    // becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Must come first: after it, GetDesiredColorSpace can only return 0 or 1 for these settings,
    // whatever the file held.
    CheckConsistency();
    // With no device yet the cursor is left alone here. PostInitializePlayerSettingsClass also
    // hands it over, for settings that are registered by the time it runs.
    if ((mode == kDidLoadFromDisk || mode == 2) && gGraphicsDeviceCreated)
        SetDefaultCursorFromSettings(*this);
}

void PlayerSettings::SetGraphicsDeviceCreated(bool created)
{
    gGraphicsDeviceCreated = created;
}

int PlayerSettings::GetDesiredColorSpace() const
{
    // The stored choice is left untouched, so a project set to linear (1) answers 0 on a device
    // without sRGB support and 1 once support is reported.
    return gDeviceSupportsSRGB ? m_ActiveColorSpace : 0;
}

bool PlayerSettings::GetAutoRotationAllowed(int index) const
{
    switch (index)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        // An index such as -1 or 4 ends here, so a bad index never allows a rotation.
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::ConvertTargetResolution(int value)
{
    // The results 0 and 6 are not themselves converted, so running this again on a converted value
    // changes nothing: 1 becomes 6, and 6 stays 6.
    if (value == 2)
        return 0;
    if (value == 1)
        return 6;
    return value;
}

void PlayerSettings::SetDeviceSupportsSRGBTextures(bool supported)
{
    gDeviceSupportsSRGB = supported;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return gPlayerSettings;
}

PlayerSettings& GetPlayerSettings()
{
    // Needs registered settings, as the pointer is not tested. Where there may be none, call
    // GetPlayerSettingsPtr and check for null.
    return *gPlayerSettings;
}

void SetPlayerSettingsPtr(PlayerSettings* settings)
{
    gPlayerSettings = settings;
    // Set after the pointer, so the source already sees the new settings if it is asked at once.
    // Registering null withdraws the source as well.
    SetActiveColorSpaceSource(settings ? &ActiveColorSpaceOfPlayerSettings : nullptr);
}

namespace
{
// The records the settings are stored as, over the fields they describe.
struct Vector2Fields
{
    // Points into the settings object, so values read through the record land directly in the
    // member array and need no copying back. The same holds for the other records below.
    float* v;
    static const char* GetTypeString() { return "Vector2f"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v[0], "x");
        transfer.Transfer(v[1], "y");
    }
};
struct ColorFields
{
    float* c;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(c[0], "r");
        transfer.Transfer(c[1], "g");
        transfer.Transfer(c[2], "b");
        transfer.Transfer(c[3], "a");
    }
};
struct RectFields
{
    float* r;
    static const char* GetTypeString() { return "Rectf"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r[0], "x");
        transfer.Transfer(r[1], "y");
        transfer.Transfer(r[2], "width");
        transfer.Transfer(r[3], "height");
    }
};
struct AspectRatioFields
{
    bool* ratios;
    static const char* GetTypeString() { return "AspectRatios"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ratios[0], "4:3");
        transfer.Transfer(ratios[1], "5:4");
        transfer.Transfer(ratios[2], "16:10");
        transfer.Transfer(ratios[3], "16:9");
        transfer.Transfer(ratios[4], "Others");
        // Closes the run of five flags inside the record itself, so Transfer needs no Align of its
        // own after the aspect ratios.
        transfer.Align();
    }
};
} // namespace

// One body serves both directions, with the direction supplied by TransferFunction. A field added,
// moved or renamed here changes the stored layout, so the order of the calls matters as much as
// the names.
template <typename TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    transfer.Transfer(targetResolution, "targetResolution");
    // Runs on every transfer, so writing also converts the value in memory, after the old one has
    // gone out. An object holding 2 writes 2 and then holds 0.
    targetResolution = ConvertTargetResolution(targetResolution);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    // The member is a plain instance id but is stored as a typed reference. It is wrapped for the
    // transfer, and the id is taken back afterwards; without that last step a cursor read from the
    // file would be lost.
    PPtr<Quarn::ReferencedClass::Texture2D> cursor = PPtr<Quarn::ReferencedClass::Texture2D>::FromInstanceID(defaultCursor);
    transfer.Transfer(cursor, "defaultCursor");
    defaultCursor = cursor.GetInstanceID();
    Vector2Fields hotspot{cursorHotspot};
    transfer.Transfer(hotspot, "cursorHotspot");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The stored name differs from the member's, here and on the next line. The string is what
    // identifies the field, so it must stay as it is even if the member is renamed.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(wiiHio2Usage, "wiiHio2Usage");
    transfer.Transfer(wiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    ColorFields background{wiiLoadingScreenBackground};
    transfer.Transfer(background, "wiiLoadingScreenBackground");
    transfer.Transfer(wiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(wiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    transfer.Align();
    RectFields rect{wiiLoadingScreenRect};
    transfer.Transfer(rect, "wiiLoadingScreenRect");
    AspectRatioFields ratios{supportedAspectRatios};
    transfer.Transfer(ratios, "m_SupportedAspectRatios");
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Align();
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Align();
}

// Transfer is a template whose body is visible only in this file, so the code that instantiates it
// has to stand here, after the definition.
QUARN_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

namespace
{
void InitializePlayerSettingsClass()
{
    // The older name comes first. The second must match the string used in Transfer exactly, or
    // data stored under the older name finds no field.
    RegisterFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PostInitializePlayerSettingsClass()
{
    // With no settings registered there is nothing to hand over, and the engine's cursor record is
    // left as it is.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        SetDefaultCursorFromSettings(*settings);
}
} // namespace

void RegisterClassCallbacks_PlayerSettings()
{
    RegisterClassCallbacks(PlayerSettings::kClassID, &RegisterObjectClass<PlayerSettings>, InitializePlayerSettingsClass,
                           PostInitializePlayerSettingsClass, nullptr);
}
