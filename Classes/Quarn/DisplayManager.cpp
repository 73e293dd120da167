/*
 * Builds the GL framebuffers each screen renders into and puts finished frames on the screen. A
 * surface request goes through PlanSurfaceRecreate, which compares it with the stored surface, and
 * recreateSurface then runs the build steps the plan names. Presenting copies a smaller or larger
 * target over the layer, draws the overlay, discards what need not be kept, swaps, and then
 * applies a waiting resolution request. The connections share the feature flags and the discard
 * function filled by DetectGLESFeatures, so that must run with a current context before the first
 * surface is built. GL names of 0 mean "none", and rendering then falls back to the layer's
 * framebuffer.
 */
#include "Classes/Quarn/DisplayManager.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Quarn
{
namespace
{
GLESFeatures g_Features;
DiscardFramebufferFunc g_Discard = nullptr;
constexpr unsigned kRGBA8 = 0x8058, kRGB565 = 0x8D62;
constexpr unsigned kDepth16 = 0x81A5, kDepth24Stencil8 = 0x88F0, kDepth24 = 0x81A6;
} // namespace

// With a 1000x500 layer and target, a request for 500x250 sets `target` and `depth` but leaves
// `system` false. `engineSurfaces` also stays false there, because a depth rebuild already ends by
// rebuilding the engine surfaces.
SurfaceRebuild PlanSurfaceRecreate(QuarnRenderingSurface& s, const RenderingSurfaceParams& p, float screenW, float screenH,
                                   bool multisampleSupported)
{
    const bool systemSizeChanged = screenW != static_cast<float>(s.systemW) || screenH != static_cast<float>(s.systemH);
    // A request of 0 or less is compared with the stored layer size: a 500 wide target on a 1000
    // wide layer counts as changed when -1 is asked for. A change of the layer itself is caught by
    // systemSizeChanged.
    const bool targetSizeChanged = (p.targetW > 0 && static_cast<unsigned>(p.targetW) != s.targetW) ||
                                   (p.targetH > 0 && static_cast<unsigned>(p.targetH) != s.targetH) ||
                                   (p.targetW <= 0 && s.targetW != s.systemW) || (p.targetH <= 0 && s.targetH != s.systemH);
    const bool sizeChanged = systemSizeChanged || targetSizeChanged;
    // Without multisample support the stored count is 0, so a repeated request for 4 samples would
    // look like a change on every call if support were not tested here.
    const bool samplesChanged = p.msaaSamples != s.msaaSamples && multisampleSupported;
    const bool colorChanged = p.use32bitColor != s.use32bitColor;
    const bool depthChanged = p.use24bitDepth != s.use24bitDepth;
    const bool cacheChanged = p.useCVTextureCache != s.useCVTextureCache;
    // The plan reads this flag but does not set it; BuildLayerFramebuffer does. Until that has
    // run, every plan asks for the system part.
    const bool noSystem = !s.systemBuilt;

    // `s` holds the old values up to this point, so every comparison must come before these
    // stores.
    s.use32bitColor = p.use32bitColor;
    s.use24bitDepth = p.use24bitDepth;
    s.useCVTextureCache = p.useCVTextureCache;
    s.systemW = static_cast<unsigned>(screenW);
    s.systemH = static_cast<unsigned>(screenH);
    // Falls back to the layer size stored just above, so systemW and systemH must be assigned
    // first.
    s.targetW = p.targetW > 0 ? static_cast<unsigned>(p.targetW) : s.systemW;
    s.targetH = p.targetH > 0 ? static_cast<unsigned>(p.targetH) : s.systemH;
    s.msaaSamples = multisampleSupported ? p.msaaSamples : 0;

    SurfaceRebuild r;
    // A default-constructed surface has systemBuilt false and size 0x0, so its first plan with a
    // real screen size rebuilds system, target and depth. A change of colour depth alone rebuilds
    // system and target and sets `engineSurfaces`, since the depth part is not there to do it.
    r.system = noSystem || systemSizeChanged || colorChanged;
    r.target = sizeChanged || samplesChanged || colorChanged || cacheChanged;
    r.depth = sizeChanged || samplesChanged || depthChanged;
    r.engineSurfaces = !r.depth && (r.system || r.target);
    return r;
}

// Matches whole space-separated words. Looking for "GL_A" in "GL_AB GL_A", the first hit is
// followed by 'B' and rejected, and the search moves on to accept the second. An empty name is
// refused up front because its length of 0 would never advance the loop.
bool HasGLExtension(const char* list, const char* name)
{
    if (!list || !name || !*name)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

const GLESFeatures& GetGLESFeatures() { return g_Features; }
void SetGLESFeaturesForTests(const GLESFeatures& features) { g_Features = features; }

// DiscardAfterFrame also tests the `discard` flag, so a replacement function is called only while
// that flag is set. DetectGLESFeatures overwrites the replacement.
DiscardFramebufferFunc SetDiscardFramebufferForTests(DiscardFramebufferFunc discard)
{
    const DiscardFramebufferFunc previous = g_Discard;
    g_Discard = discard;
    return previous;
}

void DetectGLESFeatures()
{
    // glGetString gives null when no context is current; HasGLExtension then answers false and all
    // three flags end up false.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    g_Discard = reinterpret_cast<DiscardFramebufferFunc>(GLContext::GetProcAddress("glDiscardFramebufferEXT"));
    // Both tests are needed: a loader may return an address for a function the driver does not
    // support, and a listed extension is useless without its function.
    g_Features.discard = HasGLExtension(ext, "GL_EXT_discard_framebuffer") && g_Discard;
    g_Features.multisample = HasGLExtension(ext, "GL_APPLE_framebuffer_multisample");
    g_Features.packedDepthStencil = HasGLExtension(ext, "GL_OES_packed_depth_stencil");
}

// Reads one pending error. An error left by an earlier unchecked call is therefore reported at the
// next checked line, not where it arose.
void CheckGLESError(const char* file, int line)
{
    const GLenum e = glGetError();
    if (e != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", e, file, line);
}

DisplayConnection::DisplayConnection(const UIScreen& screen) : m_Screen(screen)
{
    m_View.bounds = {0, 0, screen.bounds.width, screen.bounds.height};
    m_View.frame = m_View.bounds;
    m_View.contentScaleFactor = screen.scale;
}

// The GL objects are deleted here while m_Context is still alive, as members are destroyed only
// after this body. The host last passed to recreateSurface is kept as a plain pointer and used
// here, so it must outlive the connection.
DisplayConnection::~DisplayConnection()
{
    if (m_Context && m_Context->Width() > 0)
    {
        ReleaseTargetFramebuffers();
        ReleaseDepthBuffer();
        if (m_LastHost)
            ReleaseEngineSurfaces(*m_LastHost);
    }
}

bool DisplayConnection::createContext(const GLContextOptions& options, std::string& error)
{
    if (m_Context)
        return true;
    // The context is built in a local and stored only on success, so after a failure HasContext
    // stays false and the call can be repeated.
    auto context = std::make_unique<GLContext>();
    if (!context->Create(options))
    {
        error = context->Error();
        return false;
    }
    m_Context = std::move(context);
    // The layer is the drawable: the view's size in points follows it.
    m_View.bounds.width = static_cast<float>(m_Context->Width()) / m_Screen.scale;
    m_View.bounds.height = static_cast<float>(m_Context->Height()) / m_Screen.scale;
    m_View.frame = m_View.bounds;
    return true;
}

// Points are rounded to whole numbers before scaling. A drawable 1280 pixels wide at scale 2 is
// stored as 640 points and comes back as 1280.
void DisplayConnection::ScreenSize(float& width, float& height) const
{
    width = std::round(m_View.bounds.width) * m_Screen.scale;
    height = std::round(m_View.bounds.height) * m_Screen.scale;
}

void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params, DisplayHost& host)
{
    // Returning before the plan leaves the stored surface untouched, so the same request still
    // counts as a change once a context exists.
    if (!m_Context)
        return;
    m_LastHost = &host;
    float w, h;
    ScreenSize(w, h);
    // The plan has already stored the new sizes and formats when the build steps run, and they
    // read them from m_Surface. The target comes before the depth buffer, which is attached to it,
    // and the engine surfaces come last because they wrap the names made by both.
    const SurfaceRebuild r = PlanSurfaceRecreate(m_Surface, params, w, h, g_Features.multisample);
    if (r.system)
        BuildLayerFramebuffer();
    if (r.target)
        BuildTargetFramebuffers();
    if (r.depth)
    {
        BuildDepthBuffer(host);
        BuildEngineSurfaces(host);
    }
    else if (r.engineSurfaces)
        BuildEngineSurfaces(host);
}

void DisplayConnection::BuildLayerFramebuffer()
{
    // The default framebuffer is the layer's storage; only its format is recorded.
    m_Surface.colorFormat = m_Surface.use32bitColor ? kRGBA8 : kRGB565;
    m_Surface.systemFB = 0;
    m_Surface.systemBuilt = true;
}

void DisplayConnection::BuildTargetFramebuffers()
{
    // The old target goes first, so when the sizes are equal nothing replaces it, targetFB stays 0
    // and rendering goes straight to the layer.
    ReleaseTargetFramebuffers();
    QuarnRenderingSurface& s = m_Surface;
    // No video texture cache on this platform: a differing size means an ordinary texture.
    if (s.targetW != s.systemW || s.targetH != s.systemH)
    {
        GLuint tex = 0, fb = 0;
        QUARN_GLES_CHK(glGenTextures(1, &tex));
        QUARN_GLES_CHK(glBindTexture(GL_TEXTURE_2D, tex));
        // Only level 0 is allocated, while the default minifying filter expects mipmaps, and GLES2
        // requires clamping for sizes that are not powers of two. Without these settings the
        // texture could be incomplete and the blit would sample black.
        QUARN_GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        QUARN_GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        QUARN_GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        QUARN_GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        if (s.use32bitColor)
            QUARN_GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(s.targetW), static_cast<GLsizei>(s.targetH), 0,
                                        GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        else
            QUARN_GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(s.targetW), static_cast<GLsizei>(s.targetH), 0,
                                        GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr));
        QUARN_GLES_CHK(glGenFramebuffers(1, &fb));
        QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, fb));
        QUARN_GLES_CHK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0));
        QUARN_GLES_CHK(glBindTexture(GL_TEXTURE_2D, 0));
        s.targetColorRT = tex;
        s.targetFB = fb;
    }
    // Multisampled framebuffers need the multisample extension, which is never reported
    // here; `msaaSamples` is then 0.
}

// Each name is cleared after deletion, so a second call does nothing and the framebuffer choice
// falls back to the layer.
void DisplayConnection::ReleaseTargetFramebuffers()
{
    QuarnRenderingSurface& s = m_Surface;
    if (s.targetColorRT)
    {
        const GLuint tex = s.targetColorRT;
        QUARN_GLES_CHK(glDeleteTextures(1, &tex));
        s.targetColorRT = 0;
    }
    if (s.targetFB)
    {
        const GLuint fb = s.targetFB;
        QUARN_GLES_CHK(glDeleteFramebuffers(1, &fb));
        s.targetFB = 0;
    }
    s.msaaFB = s.msaaColorRB = 0;
}

void DisplayConnection::BuildDepthBuffer(DisplayHost& host)
{
    ReleaseDepthBuffer();
    QuarnRenderingSurface& s = m_Surface;
    const bool packed = g_Features.packedDepthStencil;
    // The format is recorded even when no renderbuffer follows. A 24-bit request gives the packed
    // format if the extension is present and plain 24-bit depth otherwise; a 16-bit request gives
    // no stencil in either case.
    s.depthFormat = s.use24bitDepth ? (packed ? kDepth24Stencil8 : kDepth24) : kDepth16;
    if (!s.targetFB)
        return; // the default framebuffer brings its own depth and stencil
    GLuint rb = 0;
    QUARN_GLES_CHK(glGenRenderbuffers(1, &rb));
    QUARN_GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, rb));
    QUARN_GLES_CHK(glRenderbufferStorage(GL_RENDERBUFFER, s.depthFormat, static_cast<GLsizei>(s.targetW), static_cast<GLsizei>(s.targetH)));
    s.depthRB = rb;
    // The attachment calls below act on the bound framebuffer, so the target must be bound first.
    // This also tells the host to treat it as the default.
    BindRenderFramebuffer(host);
    QUARN_GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb));
    // A packed renderbuffer holds both parts, so the same name is attached a second time for
    // stencil.
    if (packed && s.use24bitDepth)
        QUARN_GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb));
}

void DisplayConnection::ReleaseDepthBuffer()
{
    if (m_Surface.depthRB)
    {
        const GLuint rb = m_Surface.depthRB;
        QUARN_GLES_CHK(glDeleteRenderbuffers(1, &rb));
        m_Surface.depthRB = 0;
    }
}

// A texture or renderbuffer name of 0 tells the host that the default framebuffer supplies that
// buffer. The old wrapper is passed in and overwritten by the returned one; nothing here releases
// it.
void DisplayConnection::BuildEngineSurfaces(DisplayHost& host)
{
    QuarnRenderingSurface& s = m_Surface;
    const int w = static_cast<int>(s.targetW), h = static_cast<int>(s.targetH);
    if (host.colorSurface)
        s.quarnColorBuffer = host.colorSurface(s.quarnColorBuffer, s.targetFB ? s.targetColorRT : 0, s.msaaFB ? s.msaaColorRB : 0, w, h,
                                           s.use32bitColor);
    if (host.depthSurface)
        s.quarnDepthBuffer = host.depthSurface(s.quarnDepthBuffer, s.depthRB, w, h, s.use24bitDepth);
}

// Called when at least one wrapper exists, so the callback must accept null for the other.
void DisplayConnection::ReleaseEngineSurfaces(DisplayHost& host)
{
    if (host.releaseSurfaces && (m_Surface.quarnColorBuffer || m_Surface.quarnDepthBuffer))
        host.releaseSurfaces(m_Surface.quarnColorBuffer, m_Surface.quarnDepthBuffer);
    m_Surface.quarnColorBuffer = m_Surface.quarnDepthBuffer = nullptr;
}

// The multisampled framebuffer comes first, then the target, then the layer. The explicit bind
// follows the host's callback, so this framebuffer ends up bound whatever the callback did.
void DisplayConnection::BindRenderFramebuffer(DisplayHost& host)
{
    const QuarnRenderingSurface& s = m_Surface;
    const unsigned fb = s.msaaFB ? s.msaaFB : s.targetFB ? s.targetFB : s.systemFB;
    if (host.setDefaultFramebuffer)
        host.setDefaultFramebuffer(fb);
    if (m_Context)
        QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, fb));
}

// What is not presented need not be kept: the multisampled and target framebuffers whole,
// and the depth and stencil of the layer's framebuffer (its colour is what is shown). The
// default framebuffer names its buffers by the extension's own enums, not by attachment.
void DisplayConnection::DiscardAfterFrame()
{
    if (!g_Features.discard || !g_Discard)
        return;
    const QuarnRenderingSurface& s = m_Surface;
    static const GLenum kAll[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    static const GLenum kDefaultDepthStencil[2] = {GL_DEPTH_EXT, GL_STENCIL_EXT};
    if (s.msaaFB)
    {
        QUARN_GLES_CHK(glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, s.msaaFB));
        QUARN_GLES_CHK(g_Discard(GL_READ_FRAMEBUFFER_APPLE, 3, kAll));
    }
    if (s.targetFB)
    {
        QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB));
        QUARN_GLES_CHK(g_Discard(GL_FRAMEBUFFER, 3, kAll));
    }
    QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB));
    // Skipping the first entry of kAll leaves out colour, which is about to be shown.
    QUARN_GLES_CHK(g_Discard(GL_FRAMEBUFFER, 2, s.systemFB ? kAll + 1 : kDefaultDepthStencil));
}

// Rebuilding is left to `present`, so the frame in progress keeps its framebuffer. Of several
// requests made before a present, the last one wins.
void DisplayConnection::requestRenderingResolution(float width, float height)
{
    m_RequestedW = width;
    m_RequestedH = height;
    m_NeedRecreate = true;
}

void DisplayConnection::present(DisplayHost& host)
{
    if (!m_Context)
        return;
    QuarnRenderingSurface& s = m_Surface;
    // The order matters: the overlay must land on top of the copied target, and the discard must
    // follow every read of the target but precede the swap.
    ResolveSurfaceForPresent(host);
    if (host.drawOverlay)
    {
        QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB));
        host.drawOverlay(static_cast<int>(s.systemW), static_cast<int>(s.systemH));
    }
    DiscardAfterFrame();
    m_Context->Present();
    if (m_NeedRecreate)
    {
        RenderingSurfaceParams p;
        // Carrying over the current samples, colour and depth settings keeps the plan from seeing
        // a change in them.
        p.msaaSamples = s.msaaSamples;
        // The cast drops fractions, so 640.9 becomes 640 and 0.5 becomes 0, which selects the
        // layer's own size.
        p.targetW = static_cast<int>(m_RequestedW);
        p.targetH = static_cast<int>(m_RequestedH);
        p.use32bitColor = s.use32bitColor;
        p.use24bitDepth = s.use24bitDepth;
        p.useCVTextureCache = false;
        recreateSurface(p, host);
        m_NeedRecreate = false;
        // The request is replaced by the size really applied: -1 on a 1280 wide layer becomes
        // 1280.
        m_RequestedW = static_cast<float>(s.targetW);
        m_RequestedH = static_cast<float>(s.targetH);
    }
}

void DisplayConnection::ResolveSurfaceForPresent(DisplayHost& host)
{
    QuarnRenderingSurface& s = m_Surface;
    // The capture reads the target when there is one, so it has the engine's resolution and not
    // the layer's, and it comes before the overlay is drawn.
    if (s.allowScreenshot && host.screenshotPending && host.screenshotPending())
    {
        QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB ? s.targetFB : s.systemFB));
        if (host.captureScreenshot)
            host.captureScreenshot();
    }
    if (host.frameResolved)
        host.frameResolved();
    // Without a target texture the engine has drawn into the layer already and there is nothing to
    // copy. After a copy the host's default framebuffer is the layer; BindRenderFramebuffer points
    // it back at the target.
    if (s.targetColorRT)
    {
        if (host.setDefaultFramebuffer)
            host.setDefaultFramebuffer(s.systemFB);
        QUARN_GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB));
        if (host.blitToBackbuffer)
            host.blitToBackbuffer(s.targetColorRT, static_cast<int>(s.targetW), static_cast<int>(s.targetH), static_cast<int>(s.systemW),
                                  static_cast<int>(s.systemH));
    }
}

DisplayManager::DisplayManager(const std::vector<UIScreen>& screens)
{
    for (const UIScreen& s : screens)
        registerScreen(s);
    // At least one display must exist because MainDisplay takes the front of the list without a
    // check.
    if (m_Displays.empty())
        registerScreen(UIScreen{});
}

// Gives null for an unknown index. The connections are held by pointer, so a result stays valid
// when more screens are registered, until its own screen is removed.
DisplayConnection* DisplayManager::display(int screenIndex)
{
    for (auto& d : m_Displays)
        if (d->Screen().index == screenIndex)
            return d.get();
    return nullptr;
}

void DisplayManager::registerScreen(const UIScreen& screen) { m_Displays.push_back(std::make_unique<DisplayConnection>(screen)); }

void DisplayManager::RemoveScreen(int screenIndex)
{
    // An unknown index, or that of the main display, changes nothing. Erasing destroys the
    // connection, whose destructor frees its GL objects.
    for (size_t i = 1; i < m_Displays.size(); ++i) // the main display stays
        if (m_Displays[i]->Screen().index == screenIndex)
        {
            m_Displays.erase(m_Displays.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void DisplayManager::presentAll(DisplayHost& host)
{
    for (auto& d : m_Displays)
        d->present(host);
}

void DisplayManager::presentAllButMain(DisplayHost& host)
{
    // Index 0 is the main display, which the caller presents separately.
    for (size_t i = 1; i < m_Displays.size(); ++i)
        m_Displays[i]->present(host);
}
} // namespace Quarn
