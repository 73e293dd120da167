// The render manager's list of scripts called after each camera has rendered (OnRenderObject).
// Script components join it while they are added to their managers; the camera area, which
// owns the list, fills these hooks at start-up. Unfilled, scripts get no OnRenderObject calls.
#pragma once

using RenderObjectCallback = void (*)(void* userData);

struct RenderObjectListHooks
{
    // `add` answers whether a list existed to take the entry.
    bool (*add)(RenderObjectCallback callback, void* userData) = nullptr;
    void (*remove)(RenderObjectCallback callback, void* userData) = nullptr;
};
void SetRenderObjectListHooks(const RenderObjectListHooks& hooks);
const RenderObjectListHooks& GetRenderObjectListHooks();

// The cameras' image-filter chains, which scripts with OnRenderImage join while enabled on a game
// object with a camera. The camera area fills these hooks at start-up; unfilled, scripts get no
// OnRenderImage calls.
class RenderTexture;
namespace Quarn
{
class Component;
}
using ImageFilterCallback = void (*)(Quarn::Component* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilterHooks
{
    // Joins the camera on the component's game object, if there is one.
    void (*add)(Quarn::Component& component, ImageFilterCallback callback, bool transformsToLDR, bool opaque) = nullptr;
    void (*remove)(Quarn::Component& component, ImageFilterCallback callback) = nullptr;
};
void SetImageFilterHooks(const ImageFilterHooks& hooks);
const ImageFilterHooks& GetImageFilterHooks();
