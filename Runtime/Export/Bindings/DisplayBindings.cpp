// Internal calls of QuarnEngine.Display. A display names the shell's screen by its index (0
// the main screen), checked against the shell's list on every call: an index the shell does
// not have answers sizes and buffers of 0 and changes nothing.
#include "Runtime/Export/Bindings/DisplayBindings.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <climits>
#include <cstdint>

namespace
{
// The shell's index of an available display, or -1.
int AvailableDisplay(void* nativeDisplay)
{
    const intptr_t index = reinterpret_cast<intptr_t>(nativeDisplay);
    const ScriptPlatformServices& services = GetScriptPlatformServices();
    if (index < 0 || index > INT_MAX || !services.displayAvailable || !services.displayAvailable(int(index)))
        return -1;
    return int(index);
}

void SurfaceSize(void* nativeDisplay, int32_t* w, int32_t* h)
{
    unsigned width = 0, height = 0;
    const int display = AvailableDisplay(nativeDisplay);
    if (display >= 0 && GetScriptPlatformServices().displaySurfaceSize)
        GetScriptPlatformServices().displaySurfaceSize(display, width, height);
    *w = static_cast<int32_t>(width);
    *h = static_cast<int32_t>(height);
}
} // namespace

extern "C" void QuarnEngine_Display_GetSystemExtImpl(void* nativeDisplay, int32_t* w, int32_t* h) { SurfaceSize(nativeDisplay, w, h); }

extern "C" void QuarnEngine_Display_GetRenderingExtImpl(void* nativeDisplay, int32_t* w, int32_t* h) { SurfaceSize(nativeDisplay, w, h); }

// Writes each buffer's address into the record's pointer-sized field; the instance id field
// is left as it was.
extern "C" void QuarnEngine_Display_GetRenderingBuffersImpl(void* nativeDisplay, ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth)
{
    void* colorBuffer = nullptr;
    void* depthBuffer = nullptr;
    const int display = AvailableDisplay(nativeDisplay);
    if (display >= 0 && GetScriptPlatformServices().displayRenderingBuffers)
        GetScriptPlatformServices().displayRenderingBuffers(display, &colorBuffer, &depthBuffer);
    color->bufferPtr = colorBuffer;
    depth->bufferPtr = depthBuffer;
}

extern "C" void QuarnEngine_Display_SetRenderingResolutionImpl(void* nativeDisplay, int32_t w, int32_t h)
{
    const int display = AvailableDisplay(nativeDisplay);
    if (display >= 0 && w >= 0 && h >= 0 && GetScriptPlatformServices().setDisplayRenderingResolution)
        GetScriptPlatformServices().setDisplayRenderingResolution(display, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

void RecreateScriptDisplayList(const std::vector<intptr_t>& screens)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
        return;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (!common.displayRecreateDisplayList || !common.systemIntPtr)
        return;
    ScriptingArrayPtr list = ScriptingArrayNew(common.systemIntPtr, screens.size());
    for (size_t i = 0; i < screens.size(); ++i)
        *static_cast<intptr_t*>(ScriptingArrayElementAddress(list, i, sizeof(intptr_t))) = screens[i];
    ScriptingInvocation invocation(common.displayRecreateDisplayList);
    invocation.arguments.AddArray(list);
    invocation.Invoke(&invocation.exception);
}
