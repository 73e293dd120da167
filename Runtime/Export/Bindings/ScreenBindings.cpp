// Internal calls of QuarnEngine.Screen over the screen manager; zeros before it exists.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Misc/ScreenManager.h"

// Answers script's screen queries from the screen manager and passes changes on to it. Each call
// fetches the manager afresh and allows for its absence, in which case writes do nothing. The
// autorotate setters share one helper, which hands an orientation bit and a flag to the iPhone
// manager and has no effect on a manager of another type.
extern "C" int32_t QuarnEngine_Screen_get_width()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetWidth() : 0;
}

extern "C" int32_t QuarnEngine_Screen_get_height()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetHeight() : 0;
}

extern "C" float QuarnEngine_Screen_get_dpi()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetDPI() : 0.0f;
}

extern "C" ScreenManager::Resolution QuarnEngine_Screen_get_currentResolution()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a manager the caller gets a default-constructed Resolution, returned by value like
    // the real one.
    return screen ? screen->GetCurrentResolution() : ScreenManager::Resolution();
}

extern "C" ScriptingBool QuarnEngine_Screen_get_fullScreen()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen && screen->IsFullscreen();
}

// Asks the screen manager only for a change.
extern "C" void QuarnEngine_Screen_set_fullScreen(ScriptingBool value)
{
    ScreenManager* screen = GetScreenManagerPtr();
    // The script flag is reduced to true or false before comparing, so any nonzero value counts as
    // on. With full screen already on, a value of 1 compares true with true and no call is made.
    if (screen && screen->IsFullscreen() != (value != 0))
        screen->SetFullscreen(value != 0);
}

extern "C" int32_t QuarnEngine_Screen_get_orientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetScreenOrientation() : 0;
}

// A request the shell reads; the current orientation changes when the shell turns.
extern "C" void QuarnEngine_Screen_set_orientation(int32_t value)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedOrientation(value);
}

namespace
{
void SetOrientationAllowed(int mask, ScriptingBool allowed)
{
    // The cast gives null both for a missing manager and for one of another type, so one test
    // covers both.
    if (auto* screen = dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()))
        screen->SetOrientationAllowed(mask, allowed != 0);
}
} // namespace

// Each of these setters passes its own bit (1, 2, 4 or 8), so the masks do not overlap and one
// call names a single orientation.
extern "C" void QuarnEngine_Screen_set_autorotateToPortrait(ScriptingBool value) { SetOrientationAllowed(1, value); }
extern "C" void QuarnEngine_Screen_set_autorotateToPortraitUpsideDown(ScriptingBool value) { SetOrientationAllowed(2, value); }
extern "C" void QuarnEngine_Screen_set_autorotateToLandscapeLeft(ScriptingBool value) { SetOrientationAllowed(4, value); }
extern "C" void QuarnEngine_Screen_set_autorotateToLandscapeRight(ScriptingBool value) { SetOrientationAllowed(8, value); }

extern "C" void QuarnEngine_Screen_SetResolution(int32_t width, int32_t height, ScriptingBool fullscreen, int32_t preferredRefreshRate)
{
    // Sizes and refresh rate go on exactly as script gave them, with no range check here. Before
    // the manager exists the request is dropped and not kept for later.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, fullscreen != 0, preferredRefreshRate);
}
