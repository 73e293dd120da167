// The splash: the launch image shown from the moment the main display exists until the engine
// has loaded its first level.
//
// The image is the bundle's "Default…png" that `LaunchImageName` picks for the device, screen
// height, scale and orientation. Nothing composites views for us on Linux, so the splash draws
// its image with GLES2 into the layer's framebuffer and the controller presents that once; the
// engine's first presented frame replaces it. A missing or unreadable image means no splash.
#pragma once

#include "Classes/Quarn/Orientation.h"
#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quarn
{
// An RGBA8 image, top row first.
struct SplashImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Reads a PNG file as RGBA8; false (and `out` empty) when the file is missing or unreadable.
bool LoadPngImage(const std::string& path, SplashImage& out);

// The orientations the splash controller supports, from the engine's allowed-autorotation bit
// set (1 portrait, 2 portrait upside down, 4 landscape right, 8 landscape left): the shell has no
// property list, so the player settings say which orientations the game runs in, where the
// device reads "UISupportedInterfaceOrientations" for "UIInterfaceOrientationPortrait",
// "UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationLandscapeRight" and
// "UIInterfaceOrientationLandscapeLeft". For the same reason the launch's loading indicator
// takes its style from the player settings' `iosShowActivityIndicatorOnLoading` (the device's
// "Quarn_LoadingActivityIndicatorStyle"), and is shown when the launch views are set up
// (SetUpLaunchViews), its splash once the main display's GL context can draw it.
struct SplashOrientations
{
    bool portrait = true;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    static SplashOrientations FromAutorotateMask(int mask);
    int Count() const { return portrait + portraitUpsideDown + landscapeRight + landscapeLeft; }
};

// What the splash needs to know of the device it runs on.
struct SplashDevice
{
    std::string bundlePath;   // the launch images are "<bundle>/Default….png"
    bool isPad = false;       // the hardware model starts with "iPad"
    Rect screenBounds;        // the main screen's bounds in points
    float scale = 1.0f;       // the main screen's scale
    SplashOrientations orientations;
};

// Whether the image is drawn a quarter turn: when one of the image and the target is taller than
// wide and the other is not.
bool SplashNeedsQuarterTurn(int imageW, int imageH, int targetW, int targetH);
// Texture coordinates (u right, v down from the image's top row) for the target's corners in the
// order top-left, top-right, bottom-left, bottom-right. Upright, the image stretches over the
// target. Turned, it lies as it would on a device held in landscape with the home button on the
// right: a portrait image has its top along the target's left edge, a landscape image (drawn into
// a portrait target) its top along the right edge.
void SplashTexCoords(bool quarterTurn, bool imagePortrait, float uv[8]);

class SplashScreen : public UIView
{
public:
    // The splash view with the given frame; no image yet.
    SplashScreen(const Rect& viewFrame, const SplashDevice& device);
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // The splash view of the process, or null.
    static SplashScreen* Instance();

    // updateOrientation: loads the launch image for orientation `o` (engine numbering) in place
    // of the current one.
    void updateOrientation(int o);
    // unloadImage: releases the image and its GL objects.
    void unloadImage();

    // Draws the image over the whole currently bound framebuffer of the given size, leaving GL
    // bindings at their defaults; false when there is no image or GL failed.
    bool Draw(int framebufferW, int framebufferH);

    bool HasImage() const { return !m_Image.Empty(); }
    const SplashImage& Image() const { return m_Image; }
    const std::string& ImageName() const { return m_ImageName; }
    const SplashDevice& Device() const { return m_Device; }

    int splashImageOrient = 0; // the orientation the loaded image was chosen for

private:
    void ReleaseGL();

    SplashDevice m_Device;
    SplashImage m_Image;
    std::string m_ImageName;
    unsigned m_Texture = 0;
    unsigned m_Program = 0;
};

class SplashScreenController
{
public:
    // create: makes the splash view over the main screen and loads the image for the interface
    // orientation the window is held in.
    void Create(const SplashDevice& device, int interfaceOrientation);
    SplashScreen* View() const { return m_View.get(); }
    int InterfaceOrientation() const { return m_InterfaceOrientation; }

    // shouldAutorotate, supportedInterfaceOrientations (platform mask: 2, 4, 8, 16) and the
    // rule shouldAutorotateToInterfaceOrientation: answers.
    bool ShouldAutorotate() const;
    int SupportedInterfaceOrientations() const;
    bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation) const;

    // The splash controller of the process, or null.
    static SplashScreenController* Instance();

private:
    std::unique_ptr<SplashScreen> m_View;
    SplashOrientations m_Orientations;
    int m_InterfaceOrientation = kPortrait;
};

// The controller's steps: create the splash controller (replacing any), and remove the splash,
// its image, its GL objects and the controller.
SplashScreenController& CreateSplashController(const SplashDevice& device, int interfaceOrientation);
void RemoveSplash();
} // namespace Quarn
