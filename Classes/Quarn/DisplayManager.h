// Displays and the surfaces the engine renders into.
//
// One `DisplayConnection` per screen holds the screen's GL context and its rendering surface.
// On Linux the layer's framebuffer is the default framebuffer (0) of the window or of the
// headless pbuffer, with its own depth and stencil; a target framebuffer (a texture of another
// size) is added when the engine renders below the screen's size. `PlanSurfaceRecreate` decides
// which parts a re-creation rebuilds, so that unchanged parts are never touched.
//
// What the platform has and Linux does not:
// - The layer and its renderbuffer (the CAEAGLLayer whose storage is `systemColorRB`): the
//   default framebuffer is the window's or the pbuffer's, so there is no renderbuffer to make
//   from the layer or to release (BuildLayerFramebuffer records its format, and
//   ReleaseLayerFramebuffer has nothing to do).
// - One GL context serves the process and stays current (the EAGL context's NewGLESContext is
//   GLContext::Create), so no GLESContextScope changes contexts around the surface functions.
// - The video texture cache (CoreVideo's): TexCacheAvailable answers false, so a surface never
//   uses one (no `cvTextureCache`, `cvTextureCacheTexture` or `cvPixelBuffer`), and there are no
//   TexCacheCreate, TexCacheFlush, TexCacheTextureFromImage, TexCacheTextureName,
//   TexCachePixelBuffer or TexCacheTargetTexture to call, nor their messages
//   ("Error at CVOpenGLESTextureCacheCreate: %d",
//   "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d"), nor an
//   "OpenGLESCompatibility" pixel buffer.
// - Apple's multisampled framebuffers ("GL_APPLE_framebuffer_multisample") are not offered by
//   Mesa: `msaaSamples` is stored as 0 and no multisampled framebuffer is built or resolved.
// - One screen: the player's window (or the headless surface). A desktop's other monitors carry
//   other programs' windows and are not screens of the application, so no screen connects or
//   disconnects while the player runs (screenDidConnect:, screenDidDisconnect:) and no
//   secondary window is shown or hidden (shouldShowWindow:).
#pragma once

#include "Platform/EAGL/GLContext.h"
#include "Platform/UIKit/UIScreen.h"

#include <functional>
#include <memory>
#include <vector>

namespace Quarn
{
struct RenderingSurfaceParams
{
    int msaaSamples = 0;
    int targetW = -1; // 0 or less: the layer's own size
    int targetH = -1;
    bool use32bitColor = true;
    bool use24bitDepth = true;
    bool useCVTextureCache = false;
};

// The display's surface (the layer and the context are the display's GLContext).
struct QuarnRenderingSurface
{
    void* quarnColorBuffer = nullptr; // the graphics device's wrappers
    void* quarnDepthBuffer = nullptr;
    bool systemBuilt = false;     // the layer's framebuffer exists
    unsigned systemFB = 0;        // always 0 here: the default framebuffer
    unsigned targetFB = 0, targetColorRT = 0;
    unsigned msaaFB = 0, msaaColorRB = 0;
    unsigned depthRB = 0;
    unsigned systemW = 0, systemH = 0;
    unsigned targetW = 0, targetH = 0;
    unsigned colorFormat = 0, depthFormat = 0;
    int msaaSamples = 0;
    bool use32bitColor = false, use24bitDepth = false, allowScreenshot = false, useCVTextureCache = false;
};

struct SurfaceRebuild
{
    bool system = false;
    bool target = false;
    bool depth = false;          // depth buffer, then the engine surfaces
    bool engineSurfaces = false; // engine surfaces only (system or target rebuilt)
    bool Any() const { return system || target || depth || engineSurfaces; }
};

// The change tests of a re-creation: stores the new values into `s` and answers what must be
// rebuilt. `screenW`, `screenH` are the layer's pixel size now.
SurfaceRebuild PlanSurfaceRecreate(QuarnRenderingSurface& s, const RenderingSurfaceParams& p, float screenW, float screenH,
                                   bool multisampleSupported);

// Whether the platform's video texture cache can be used: never here.
inline bool TexCacheAvailable() { return false; }

// GL extension flags, read once the graphics device exists; false before.
struct GLESFeatures
{
    bool discard = false;
    bool multisample = false;
    bool packedDepthStencil = false;
};
const GLESFeatures& GetGLESFeatures();
// Replaces the detected flags, so tests can take the paths this machine's driver never offers.
void SetGLESFeaturesForTests(const GLESFeatures& features);
// glDiscardFramebufferEXT, found with the extension; tests put a recorder in its place and
// get the previous one back.
using DiscardFramebufferFunc = void (*)(unsigned target, int count, const unsigned* attachments);
DiscardFramebufferFunc SetDiscardFramebufferForTests(DiscardFramebufferFunc discard);
void DetectGLESFeatures();
bool HasGLExtension(const char* extensions, const char* name);

// Prints "OpenGLES error 0x%04X in %s:%i\n" when GL reports an error; work goes on.
void CheckGLESError(const char* file, int line);
#define QUARN_GLES_CHK(call) \
    do                       \
    {                        \
        call;                \
        ::Quarn::CheckGLESError(__FILE__, __LINE__); \
    } while (0)

// What the displays need of the graphics device.
struct DisplayHost
{
    std::function<void(unsigned framebuffer)> setDefaultFramebuffer;
    std::function<void*(void* previous, unsigned glTexture, unsigned glRenderbuffer, int w, int h, bool bits32)> colorSurface;
    std::function<void*(void* previous, unsigned glRenderbuffer, int w, int h, bool bits24)> depthSurface;
    std::function<void(void* color, void* depth)> releaseSurfaces;
    std::function<bool()> screenshotPending;
    std::function<void()> captureScreenshot;
    // Copies the target texture over the layer (the lower-resolution blit).
    std::function<void(unsigned texture, int tw, int th, int sw, int sh)> blitToBackbuffer;
    std::function<void()> frameResolved; // render-plugin delegate
    // Draws what lies over the engine's frame (the native views) into the bound framebuffer,
    // after a script's screenshot was taken and before presenting.
    std::function<void(int width, int height)> drawOverlay;
};

class DisplayConnection
{
public:
    // init: the screen's one mode is its size (there is no preferredMode to set and no
    // overscanCompensation). The view is made with the connection (createView:,
    // createView:showRightAway:; for the main screen it is the engine view that initQuarnView
    // would make, so "You MUST use QuarnView subclass as quarn view" cannot fail).
    explicit DisplayConnection(const UIScreen& screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // createContext: makes the GL context (and the window, when not headless); nothing when
    // one exists.
    bool createContext(const GLContextOptions& options, std::string& error);
    bool HasContext() const { return m_Context != nullptr; }
    GLContext* Context() const { return m_Context.get(); }

    // recreateSurface:
    void recreateSurface(const RenderingSurfaceParams& params, DisplayHost& host);
    void BindRenderFramebuffer(DisplayHost& host);
    void present(DisplayHost& host);
    // requestRenderingResolution: stored, and applied after the next present
    // (needRecreateSurface, requestedRenderingSize).
    void requestRenderingResolution(float width, float height);

    const UIScreen& Screen() const { return m_Screen; }
    UIView& View() { return m_View; }
    QuarnRenderingSurface& Surface() { return m_Surface; }
    // The layer's pixel size: the drawable of the context, else the screen's bounds at its scale.
    void ScreenSize(float& width, float& height) const;
    bool NeedRecreateSurface() const { return m_NeedRecreate; }

private:
    void BuildLayerFramebuffer();
    // The screenshot, the render delegate's end of frame and the copy of the target over the
    // layer (there is no multisampled framebuffer to resolve here).
    void ResolveSurfaceForPresent(DisplayHost& host);
    void BuildTargetFramebuffers();
    void ReleaseTargetFramebuffers();
    void BuildDepthBuffer(DisplayHost& host);
    void ReleaseDepthBuffer();
    void BuildEngineSurfaces(DisplayHost& host);
    void ReleaseEngineSurfaces(DisplayHost& host);
    void DiscardAfterFrame();

    UIScreen m_Screen;
    UIView m_View;
    std::unique_ptr<GLContext> m_Context;
    QuarnRenderingSurface m_Surface;
    bool m_NeedRecreate = false;
    float m_RequestedW = -1, m_RequestedH = -1;
    DisplayHost* m_LastHost = nullptr;
};

// The displays, one per screen. The controller owns the one manager, so no second one can be
// made behind its back ("[DisplayManager Initialize] called after creating handler").
class DisplayManager
{
public:
    // Registers every screen, main screen first.
    explicit DisplayManager(const std::vector<UIScreen>& screens);
    DisplayConnection& MainDisplay() { return *m_Displays.front(); } // mainDisplay
    int displayCount() const { return static_cast<int>(m_Displays.size()); }
    // display: and displayAvailable:
    DisplayConnection* display(int screenIndex);
    bool displayAvailable(int screenIndex) { return display(screenIndex) != nullptr; }
    // registerScreen:
    void registerScreen(const UIScreen& screen);
    void RemoveScreen(int screenIndex);
    void presentAll(DisplayHost& host);
    void presentAllButMain(DisplayHost& host);

private:
    // The connections by screen, main first (the platform's displayConnection dictionary).
    std::vector<std::unique_ptr<DisplayConnection>> m_Displays;
};
} // namespace Quarn
