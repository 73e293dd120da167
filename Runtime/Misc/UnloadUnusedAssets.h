// Unloading of assets nothing uses any more: a mark-and-sweep over the engine's objects from
// the scene, the global managers, objects flagged to stay, asset bundles and the scripts'
// live wrappers, destroying every other object that came from a file or was made at run time.
// Main thread only; as a queued operation it runs while the loading thread waits.
#pragma once

#include "Runtime/Misc/PreloadManager.h"

// One collection, now.
void UnloadUnusedAssetsImmediate();

// Queues a collection on the preload manager; the caller owns the returned reference.
AsyncOperation* CreateUnloadUnusedAssetsOperation();

// Calls into the scripting host (null entries do nothing): a script component about to be
// unloaded gets its disable messages first.
struct UnloadUnusedAssetsHooks
{
    void (*sendDisableBeforeUnload)(Object& scriptComponent) = nullptr;
};
void SetUnloadUnusedAssetsHooks(const UnloadUnusedAssetsHooks& hooks);
