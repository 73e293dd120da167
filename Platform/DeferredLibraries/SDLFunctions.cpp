/*
 * Defines SDL2 functions under their own names, so callers link to these and libSDL2 is opened
 * only when a call needs it. Each definition looks up the real function through the shared g_SDL
 * and passes its arguments on, or gives a fallback when there is none. SDL_WasInit,
 * SDL_QuitSubSystem and SDL_Quit ask g_SDL.IsOpen() first, so they never open the library
 * themselves. SDL_GetError falls back to g_SDL.error, which lets a start that failed on opening
 * the library still tell why.
 */
#include "Platform/DeferredLibraries/DeferredLibraries.h"
#include "Platform/DeferredLibraries/DeferredLibrary.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace
{
// Constructing this opens nothing; the first symbol lookup does. A failed open leaves IsOpen()
// false and the reason in error.
Quarn::DeferredLibrary g_SDL("libSDL2-2.0.so.0");
} // namespace

// Asking does not open the library, and the answer stays false after an attempt that failed.
bool Quarn::SDLLibraryOpened() { return g_SDL.IsOpen(); }

// Parameters and Arguments are parenthesised so that their commas stay inside one macro argument;
// both must list the same names in the same order. The fallback has to be a value callers already
// take as failure or as nothing there: nullptr from SDL_CreateWindow makes
// GLContext::CreateWindowed fail, and 0 from SDL_PollEvent reads as an empty queue.
#define DEFERRED_SDL(Return, fallback, Name, Parameters, Arguments) QUARN_DEFERRED(g_SDL, Return, fallback, Name, Parameters, Arguments)
#define DEFERRED_SDL_VOID(Name, Parameters, Arguments) QUARN_DEFERRED_VOID(g_SDL, Name, Parameters, Arguments)

// Start-up and errors.
extern "C" int SDL_Init(Uint32 flags)
{
    QUARN_DEFERRED_REAL(g_SDL, SDL_Init);
    return Quarn::CallOr(-1, real, flags);
}
extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    QUARN_DEFERRED_REAL(g_SDL, SDL_InitSubSystem);
    // Zero means success to SDL's callers, so the fallback must not be 0: CreateWindowed sees -1
    // != 0, appends SDL_GetError() to its message and gives up.
    return Quarn::CallOr(-1, real, flags);
}
extern "C" const char* SDL_GetError(void)
{
    QUARN_DEFERRED_REAL(g_SDL, SDL_GetError);
    // The fallback pointer belongs to g_SDL.error and holds only while that string is unchanged,
    // so callers copy the text.
    return real ? real() : g_SDL.error.c_str();
}
// Nothing is up, and nothing to shut down, before SDL is opened.
extern "C" Uint32 SDL_WasInit(Uint32 flags)
{
    // GLContext::DisplayName asks this just to word a message; the 0 sends it to the environment
    // variables instead of loading SDL.
    if (!g_SDL.IsOpen())
        return 0;
    QUARN_DEFERRED_REAL(g_SDL, SDL_WasInit);
    // The type is spelled out because a plain 0 is an int, while this result is a Uint32.
    return Quarn::CallOr<Uint32>(0, real, flags);
}
extern "C" void SDL_QuitSubSystem(Uint32 flags)
{
    if (!g_SDL.IsOpen())
        return;
    QUARN_DEFERRED_REAL(g_SDL, SDL_QuitSubSystem);
    Quarn::CallIfAny(real, flags);
}
extern "C" void SDL_Quit(void)
{
    if (!g_SDL.IsOpen())
        return;
    QUARN_DEFERRED_REAL(g_SDL, SDL_Quit);
    Quarn::CallIfAny(real);
}
// CreateWindowed sets its hints before SDL_InitSubSystem, so this can be the call that opens the
// library. It ignores the result there, and a failed open shows at SDL_InitSubSystem.
DEFERRED_SDL(SDL_bool, SDL_FALSE, SDL_SetHint, (const char* name, const char* value), (name, value))

// Events.
DEFERRED_SDL(int, 0, SDL_PollEvent, (SDL_Event * event), (event))
DEFERRED_SDL(int, 0, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
DEFERRED_SDL(int, -1, SDL_PushEvent, (SDL_Event * event), (event))

// Video, windows and their GL contexts.
DEFERRED_SDL(const char*, nullptr, SDL_GetCurrentVideoDriver, (void), ())
DEFERRED_SDL(int, 0, SDL_GetNumVideoDisplays, (void), ())
DEFERRED_SDL(int, -1, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
DEFERRED_SDL(SDL_Window*, nullptr, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
DEFERRED_SDL_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
DEFERRED_SDL_VOID(SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
DEFERRED_SDL(SDL_bool, SDL_FALSE, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
DEFERRED_SDL_VOID(SDL_DisableScreenSaver, (void), ())
DEFERRED_SDL_VOID(SDL_EnableScreenSaver, (void), ())
DEFERRED_SDL_VOID(SDL_StartTextInput, (void), ())
DEFERRED_SDL_VOID(SDL_StopTextInput, (void), ())
DEFERRED_SDL(int, -1, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
DEFERRED_SDL(SDL_GLContext, nullptr, SDL_GL_CreateContext, (SDL_Window * window), (window))
DEFERRED_SDL_VOID(SDL_GL_DeleteContext, (SDL_GLContext context), (context))
DEFERRED_SDL(int, -1, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
DEFERRED_SDL(int, -1, SDL_GL_SetSwapInterval, (int interval), (interval))
DEFERRED_SDL_VOID(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
DEFERRED_SDL_VOID(SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Sound.
DEFERRED_SDL(int, 0, SDL_GetNumAudioDevices, (int iscapture), (iscapture))
DEFERRED_SDL(SDL_AudioDeviceID, 0, SDL_OpenAudioDevice,
       (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes),
       (device, iscapture, desired, obtained, allowed_changes))
DEFERRED_SDL_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
DEFERRED_SDL(SDL_AudioStatus, SDL_AUDIO_STOPPED, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev))
DEFERRED_SDL_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))

// Game controllers, sensors and power.
DEFERRED_SDL(int, 0, SDL_NumJoysticks, (void), ())
DEFERRED_SDL(SDL_bool, SDL_FALSE, SDL_IsGameController, (int joystick_index), (joystick_index))
DEFERRED_SDL(SDL_JoystickID, -1, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index))
DEFERRED_SDL(SDL_GameController*, nullptr, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
DEFERRED_SDL_VOID(SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
DEFERRED_SDL_VOID(SDL_GameControllerUpdate, (void), ())
DEFERRED_SDL(Sint16, 0, SDL_GameControllerGetAxis, (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
DEFERRED_SDL(Uint8, 0, SDL_GameControllerGetButton, (SDL_GameController * gamecontroller, SDL_GameControllerButton button), (gamecontroller, button))
DEFERRED_SDL(int, 0, SDL_NumSensors, (void), ())
DEFERRED_SDL(SDL_SensorType, SDL_SENSOR_INVALID, SDL_SensorGetDeviceType, (int device_index), (device_index))
DEFERRED_SDL(SDL_Sensor*, nullptr, SDL_SensorOpen, (int device_index), (device_index))
DEFERRED_SDL_VOID(SDL_SensorClose, (SDL_Sensor * sensor), (sensor))
DEFERRED_SDL_VOID(SDL_SensorUpdate, (void), ())
DEFERRED_SDL(int, -1, SDL_SensorGetData, (SDL_Sensor * sensor, float* data, int num_values), (sensor, data, num_values))
DEFERRED_SDL(SDL_PowerState, SDL_POWERSTATE_UNKNOWN, SDL_GetPowerInfo, (int* seconds, int* percent), (seconds, percent))
