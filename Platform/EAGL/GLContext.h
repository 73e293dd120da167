// Stand-in for the EAGL contexts and GL-backed layers of the device.
//
// On Linux a GLES 2.0 context comes from EGL on Mesa: either in an SDL2 window (when a
// display exists) or, headless, on a pbuffer of the surfaceless platform
// (EGL_PLATFORM_SURFACELESS_MESA). Either way the default framebuffer is what the engine
// draws into and `Present` shows it.
#pragma once

#include <string>

struct SDL_Window;

namespace Quarn
{
struct GLContextOptions
{
    int width = 640;
    int height = 1136;
    bool headless = false;
    const char* title = "Quarn";
};

class GLContext
{
public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Creates the context and makes it current. On failure answers false and
    // `Error()` tells why.
    bool Create(const GLContextOptions& options);
    void Destroy();
    void Present();
    // A headless context's pbuffer replaced by one of the new size (the context and its
    // objects stay); false, with `Error()`, when the new one cannot be made (the old one stays).
    bool ResizeHeadless(int width, int height);
    bool IsHeadless() const { return m_Headless; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    SDL_Window* Window() const { return m_Window; }
    const std::string& Error() const { return m_Error; }

    // True when a window system is reachable (X11 or Wayland).
    static bool DisplayAvailable();
    // The display a window goes to, for messages: "X11 display :0", "Wayland display
    // wayland-0" (the one SDL's video uses once it runs, else those the environment names).
    static std::string DisplayName();

    // Entry point of a GL or EGL function by name, through eglGetProcAddress (under the GL
    // dispatch library `dlsym` finds no extension functions). A non-null answer does not
    // mean the extension exists: callers check the extension string as well.
    static void* GetProcAddress(const char* name);

private:
    static void KeepDriverModulesLoaded();
    bool CreateHeadless(const GLContextOptions& options);
    bool CreateWindowed(const GLContextOptions& options);

    bool m_Headless = false;
    int m_Width = 0;
    int m_Height = 0;
    std::string m_Error;
    // EGL handles kept as opaque pointers so that users need no EGL header.
    void* m_Display = nullptr;
    void* m_Surface = nullptr;
    void* m_Context = nullptr;
    void* m_Config = nullptr;
    SDL_Window* m_Window = nullptr;
    void* m_SDLContext = nullptr;
    void* m_X11Display = nullptr; // the window's X connection, when on X11
};

// Makes Xlib's error handler pass over the one error a new window can meet while the window
// manager has not mapped it yet (BadMatch from X_SetInputFocus: SDL gives a shown window the
// focus at once) and hand every other error to the handler that was there before. Xlib's
// default handler ends the process on any error. Installing it again changes nothing.
void IgnoreFocusOfUnmappedWindows();
} // namespace Quarn
