#include "Platform/EAGL/GLContext.h"
#include "Runtime/Allocator/AddressSanitizer.h"
#include "Runtime/Utilities/Word.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if QUARN_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace Quarn
{
namespace
{
const char* EGLErrorName(EGLint e)
{
    switch (e)
    {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return "EGL error";
    }
}
// The display a window went to, for the message when its connection is lost.
char g_LostDisplayName[256];

// A lost X connection cannot be recovered, and Xlib's own handler would end the process in
// the middle of whatever call found the loss, running the engine's static destructors from
// there. The run ends at once instead, with the reason: stored files are only ever replaced
// whole (written beside, then renamed), so what is stored stays intact.
int OnDisplayConnectionLost(Display*)
{
    char line[400];
    const int n = std::snprintf(line, sizeof(line), "QuarnPlayer: the %s went away (connection lost): the run ends\n", g_LostDisplayName);
    if (n > 0)
        (void)!::write(STDERR_FILENO, line, static_cast<size_t>(n) < sizeof(line) ? static_cast<size_t>(n) : sizeof(line) - 1);
    ::_exit(1);
}

XErrorHandler g_PreviousXErrorHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadMatch && error->request_code == X_SetInputFocus)
        return 0;
    return g_PreviousXErrorHandler ? g_PreviousXErrorHandler(display, error) : 0;
}
} // namespace

void IgnoreFocusOfUnmappedWindows()
{
    const XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError)
        g_PreviousXErrorHandler = previous;
}

GLContext::~GLContext() { Destroy(); }

void* GLContext::GetProcAddress(const char* name)
{
    return name ? reinterpret_cast<void*>(eglGetProcAddress(name)) : nullptr;
}

bool GLContext::DisplayAvailable()
{
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool GLContext::Create(const GLContextOptions& options)
{
    Destroy();
    m_Error.clear();
    return options.headless ? CreateHeadless(options) : CreateWindowed(options);
}

bool GLContext::CreateHeadless(const GLContextOptions& options)
{
    m_Headless = true;
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtensionWord(clientExts, "EGL_MESA_platform_surfaceless"))
    {
        m_Error = "EGL_MESA_platform_surfaceless is not supported by this EGL";
        return false;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        m_Error = "eglGetPlatformDisplayEXT is not available";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        m_Error = std::string("eglInitialize failed: ") + EGLErrorName(eglGetError());
        return false;
    }
    m_Display = display;
    const EGLint configAttribs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
    {
        m_Error = std::string("no EGL config for a GLES 2.0 pbuffer: ") + EGLErrorName(eglGetError());
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        m_Error = "eglBindAPI(EGL_OPENGL_ES_API) failed";
        return false;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, options.width, EGL_HEIGHT, options.height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE)
    {
        m_Error = std::string("eglCreatePbufferSurface failed: ") + EGLErrorName(eglGetError());
        return false;
    }
    m_Surface = surface;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT)
    {
        m_Error = std::string("eglCreateContext failed: ") + EGLErrorName(eglGetError());
        return false;
    }
    m_Context = context;
    if (!eglMakeCurrent(display, surface, surface, context))
    {
        m_Error = std::string("eglMakeCurrent failed: ") + EGLErrorName(eglGetError());
        return false;
    }
    m_Config = config;
    m_Width = options.width;
    m_Height = options.height;
    return true;
}

bool GLContext::ResizeHeadless(int width, int height)
{
    if (!m_Headless || !m_Surface)
        return false;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(m_Display, m_Config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE)
    {
        m_Error = std::string("eglCreatePbufferSurface failed: ") + EGLErrorName(eglGetError());
        return false;
    }
    if (!eglMakeCurrent(m_Display, surface, surface, m_Context))
    {
        m_Error = std::string("eglMakeCurrent failed: ") + EGLErrorName(eglGetError());
        eglDestroySurface(m_Display, surface);
        return false;
    }
    eglDestroySurface(m_Display, m_Surface);
    m_Surface = surface;
    m_Width = width;
    m_Height = height;
    return true;
}

std::string GLContext::DisplayName()
{
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && std::strcmp(driver, "wayland") == 0 && w && *w)
        return std::string("Wayland display ") + w;
    if (driver && std::strcmp(driver, "x11") == 0 && x && *x)
        return std::string("X11 display ") + x;
    std::string name;
    if (x && *x)
        name = std::string("X11 display ") + x;
    if (w && *w)
        name += (name.empty() ? "" : " or ") + std::string("Wayland display ") + w;
    return name.empty() ? "no display" : name;
}

bool GLContext::CreateWindowed(const GLContextOptions& options)
{
    m_Headless = false;
    // The engine's device draws through EGL: SDL is told before its video starts to make the
    // window's context through EGL (on X11 it would otherwise make a GLX context of the ES
    // profile), and to load the OpenGL ES library rather than desktop GL.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // Only a window system's own driver makes a window: SDL would otherwise fall back to its
    // off-screen driver, and a run meant for a display would draw where nobody sees it. (An
    // SDL_VIDEODRIVER in the environment still decides.)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const std::string drivers = std::string(x && *x ? "x11," : "") + (w && *w ? "wayland," : "");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "x11,wayland" : drivers.substr(0, drivers.size() - 1).c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_Error = std::string("SDL video could not start: ") + SDL_GetError();
        if (x && *x)
        {
            // SDL's own answer names no cause; whether the X server answers at all does.
            if (Display* display = XOpenDisplay(x))
                XCloseDisplay(display);
            else
                m_Error += " (the X server does not answer)";
        }
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::snprintf(g_LostDisplayName, sizeof(g_LostDisplayName), "%s", DisplayName().c_str());
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    {
        XSetIOErrorHandler(OnDisplayConnectionLost);
        IgnoreFocusOfUnmappedWindows();
    }
    m_Window = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!m_Window)
    {
        m_Error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        return false;
    }
    m_SDLContext = SDL_GL_CreateContext(m_Window);
    if (!m_SDLContext)
    {
        m_Error = std::string("SDL_GL_CreateContext (GLES 2.0) failed: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_SDLContext);
    // The device checks for a current EGL context of OpenGL ES 2.0 or later; a context of
    // another kind is refused here, where the reason can still be told.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    {
        m_Error = std::string("the window's context is not an EGL context (SDL video driver ") + SDL_GetCurrentVideoDriver() + ")";
        return false;
    }
    using GetStringFunc = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetStringFunc>(eglGetProcAddress("glGetString"));
    const char* version = getString ? reinterpret_cast<const char*>(getString(0x1F02 /* GL_VERSION */)) : nullptr;
    if (!version || std::strncmp(version, "OpenGL ES ", 10) != 0 || version[10] < '2' || version[10] > '9')
    {
        m_Error = std::string("the window's context is not OpenGL ES 2.0 or later: ") + (version ? version : "no version");
        return false;
    }
    // Frames are shown at the display's refresh: the swap waits for it.
    if (SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(-1);
    SDL_GL_GetDrawableSize(m_Window, &m_Width, &m_Height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(m_Window, &info) && info.subsystem == SDL_SYSWM_X11)
        m_X11Display = info.info.x11.display;
    return true;
}

void GLContext::Present()
{
    if (m_Headless)
    {
        // Swapping a pbuffer does nothing, so it never ends the frame: without an end the
        // driver keeps every frame's queued commands and their data until the process ends.
        // A headless frame is finished as a shown one is: its drawing is done when Present
        // returns. A flush alone handed the drawing over and let the driver's raster threads
        // fall many frames behind the main thread, so that a frame took the time of drawing
        // queued long before it (hundreds of milliseconds on one core) or none at all.
        using FinishFunc = void (*)();
        static const auto finish = reinterpret_cast<FinishFunc>(eglGetProcAddress("glFinish"));
        if (finish)
            finish();
        if (m_Display && m_Surface)
            eglSwapBuffers(static_cast<EGLDisplay>(m_Display), static_cast<EGLSurface>(m_Surface));
    }
    else if (m_Window)
    {
        // The connection is checked before each swap: a software driver's swap begun on a
        // lost connection spins in its image requests for half a minute or more, and those
        // requests never report the loss. A flush alone does not find it either when nothing
        // of Xlib's own is queued, as it never touches the socket. Asking for the queued
        // events after a flush reads the socket without blocking and checks the connection,
        // which reaches the handler above at once.
        if (m_X11Display)
            XEventsQueued(static_cast<Display*>(m_X11Display), QueuedAfterFlush);
        SDL_GL_SwapWindow(m_Window);
    }
}

void GLContext::Destroy()
{
    KeepDriverModulesLoaded();
    if (m_SDLContext)
    {
        SDL_GL_DeleteContext(m_SDLContext);
        m_SDLContext = nullptr;
    }
    m_X11Display = nullptr;
    if (m_Window)
    {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (m_Display)
    {
        EGLDisplay display = static_cast<EGLDisplay>(m_Display);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Context)
            eglDestroyContext(display, static_cast<EGLContext>(m_Context));
        if (m_Surface)
            eglDestroySurface(display, static_cast<EGLSurface>(m_Surface));
        eglTerminate(display);
        m_Display = m_Surface = m_Context = nullptr;
    }
}
#if QUARN_ADDRESS_SANITIZER
// Under the leak checker the GL driver's modules stay loaded until exit. The driver keeps
// some allocations until the process ends, and a leak report can be matched to the module
// that made it (and suppressed) only while that module is still mapped.
void GLContext::KeepDriverModulesLoaded()
{
    std::vector<std::string> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") || std::strstr(name, "libLLVM")))
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &modules);
    for (const std::string& module : modules)
        dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void GLContext::KeepDriverModulesLoaded() {}
#endif
} // namespace Quarn
