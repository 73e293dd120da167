/*
 * Defines the few Xlib functions the player calls under their own names, each forwarding to libX11
 * through g_Xlib, which is opened on first use.
 */
#include "Platform/DeferredLibraries/DeferredLibraries.h"
#include "Platform/DeferredLibraries/DeferredLibrary.h"

#include <X11/Xlib.h>

// Only a window's connection checks call Xlib.
namespace
{
Quarn::DeferredLibrary g_Xlib("libX11.so.6");
} // namespace

bool Quarn::XlibLibraryOpened() { return g_Xlib.IsOpen(); }

#define DEFERRED_XLIB(Return, fallback, Name, Parameters, Arguments) QUARN_DEFERRED(g_Xlib, Return, fallback, Name, Parameters, Arguments)

// A nullptr here means no connection, whether the server or the library is lacking; CreateWindowed
// reports both as a server that does not answer.
DEFERRED_XLIB(Display*, nullptr, XOpenDisplay, (_Xconst char* name), (name))
DEFERRED_XLIB(int, 0, XCloseDisplay, (Display * display), (display))
DEFERRED_XLIB(int, 0, XEventsQueued, (Display * display, int mode), (display, mode))
DEFERRED_XLIB(XIOErrorHandler, nullptr, XSetIOErrorHandler, (XIOErrorHandler handler), (handler))
DEFERRED_XLIB(XErrorHandler, nullptr, XSetErrorHandler, (XErrorHandler handler), (handler))
