// Unloading of assets nothing uses any more: a mark-and-sweep over the engine's objects from
// the scene, the global managers, objects flagged to stay, asset bundles and what the scripts'
// heap reaches, destroying every other object that came from a file or was made at run time.
// Main thread only; as a queued operation it runs while the loading thread waits.
#pragma once

#include "Runtime/Misc/PreloadManager.h"

// One collection, now.
void UnloadUnusedAssetsImmediate();

// Queues a collection on the preload manager; the caller owns the returned reference. When its
// turn comes it walks only if no collection began since it was asked for (one that did has
// released everything unused at the time of the request).
AsyncOperation* CreateUnloadUnusedAssetsOperation();

// Calls into the scripting host (null entries do nothing): a script component about to be
// unloaded gets its disable messages first; the walk of the scripts' heap finds the engine
// objects that scripts still reach. beginScriptHeapWalk starts a walk that passes the instance
// id of each engine object it reaches to `reached` and answers it (null: no walk, and then
// every object that has a managed wrapper counts as reached); the walk is taken from the
// static fields of the scripts' classes, then from each script component the marking comes
// to (its managed instance and its coroutines), and ended.
struct UnloadUnusedAssetsHooks
{
    void (*sendDisableBeforeUnload)(Object& scriptComponent) = nullptr;
    void* (*beginScriptHeapWalk)(size_t capacity, void (*reached)(int instanceID, void* data), void* data) = nullptr;
    void (*walkFromStatics)(void* walk) = nullptr;
    void (*walkFromScript)(void* walk, Object& scriptComponent) = nullptr;
    void (*endScriptHeapWalk)(void* walk) = nullptr;
};
void SetUnloadUnusedAssetsHooks(const UnloadUnusedAssetsHooks& hooks);
