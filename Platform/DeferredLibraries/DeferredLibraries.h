// Shared libraries opened on first use instead of at the process's start: SDL2, Xlib and cairo.
// Between them they pull in some forty libraries (X11, Wayland, the sound servers and their
// codecs, D-Bus, fontconfig, pixman) that a headless run, a board worker or a tool may never
// call, and mapping and relocating them costs every start. Code calls these libraries through
// their own headers as usual; this area defines the functions the engine uses and opens the
// library on the first call. Asking whether an SDL subsystem is up, or shutting one down, before
// anything opened SDL answers "no" or does nothing without opening it. When a library cannot be
// opened, SDL's start calls fail (SDL_GetError says why) and every other call answers zero or
// null, as for a subsystem that did not start.
#pragma once

namespace Quarn
{
// Whether this process has opened the library through the functions of this area.
bool SDLLibraryOpened();
bool XlibLibraryOpened();
bool CairoLibraryOpened();
} // namespace Quarn
