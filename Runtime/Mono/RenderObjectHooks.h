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
