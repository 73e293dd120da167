/*
 * Turns a level file into live objects and, unless the level is added to the current one, clears
 * away the old level first. LoadLevelObjects reads the file, collects its objects in an awake
 * queue and passes that to one of three finishing functions, chosen by load mode. Each of these
 * registers instance ids before awakening the objects. A replacing load also flags the surviving
 * objects around the teardown and updates the shared LoadedLevelState before the new objects
 * awaken.
 */
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

namespace
{
// The hide flag that shields an object from the level teardown.
constexpr int kSurviveLevelLoadFlag = 4;

// Both hooks are optional and skipped while null.
PostLevelLoadFunction gPostLevelLoad = nullptr;
AdditiveLightmapMergeFunction gAdditiveLightmapMerge = nullptr;

// Level files are closed once read (their objects stay); a bundle's files stay open because
// more may be loaded from them.
void ReleaseAndAwaken(const std::string& levelPath, AwakeAfterLoadQueue& queue)
{
    PersistentManager& manager = GetPersistentManager();
    if (!manager.IsPathLoaded(levelPath))
        manager.UnloadStream(levelPath);
    queue.SetFileName(levelPath);
    // Callers must have registered the queue's instance ids by now, since awakening objects may
    // refer to one another.
    queue.AwakeQueuesInOrder(kDidLoadThreaded);
}

// Shields the DontDestroyOnLoad objects and everything they reference (the reference walk of
// CollectReferencedObjectIDs); answers the objects that got the flag here (those that already
// had it keep it afterwards).
std::vector<int> ProtectSurvivingObjects()
{
    // A reference to the shared list, so dead entries dropped below stay dropped for later loads.
    std::vector<int>& list = GetLoadedLevelState().dontDestroyOnLoad;
    std::set<int> collected;
    // The index advances only past a live entry, because removal moves the last entry into the
    // current slot. In [7, 0, 9] the 0 is overwritten by 9, the list becomes [7, 9], and slot 1 is
    // examined again.
    for (size_t i = 0; i < list.size();)
    {
        Object* object = nullptr;
        if (list[i] != 0)
        {
            object = LookupInstanceID(list[i]);
            // A survivor that is not in memory is loaded, so that its references can be walked
            // too.
            if (!object)
                object = LoadObjectForInstanceID(list[i]);
        }
        if (!object)
        {
            list[i] = list.back();
            list.pop_back();
            continue;
        }
        CollectReferencedObjects(*object, collected);
        ++i;
    }
    std::vector<int> marked;
    for (int id : collected)
    {
        Object* object = LookupInstanceID(id);
        // Objects that already carry the flag are left out of the result; otherwise
        // UnprotectObjects would strip a flag that was not set here.
        if (!object || (object->GetHideFlags() & kSurviveLevelLoadFlag))
            continue;
        // Only this object's own flags: a game object would pass them on to its components.
        object->Object::SetHideFlags(object->GetHideFlags() | kSurviveLevelLoadFlag);
        marked.push_back(id);
    }
    return marked;
}

void UnprotectObjects(const std::vector<int>& marked)
{
    // Looked up again because an object may have gone during the teardown. Only the one bit is
    // cleared: flags of 5 become 1.
    for (int id : marked)
        if (Object* object = LookupInstanceID(id))
            object->Object::SetHideFlags(object->GetHideFlags() & ~kSurviveLevelLoadFlag);
}
} // namespace

void SetPostLevelLoadFunction(PostLevelLoadFunction function)
{
    gPostLevelLoad = function;
}

void SetAdditiveLightmapMergeFunction(AdditiveLightmapMergeFunction function)
{
    gAdditiveLightmapMerge = function;
}

void DestroyLevelObjects()
{
    const auto start = std::chrono::steady_clock::now();

    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(Quarn::GameObject::kClassID, &gameObjects, false);
    // Ids are kept instead of pointers because destroying one object can destroy others in the
    // list, and a stale id can be detected.
    std::vector<int> ids;
    ids.reserve(gameObjects.size());
    // Objects with the flag stay, and so do persistent ones, which belong to a file and not to the
    // running scene.
    for (Object* object : gameObjects)
        if (!(object->GetHideFlags() & kSurviveLevelLoadFlag) && !object->IsPersistent())
            ids.push_back(object->GetInstanceID());
    gameObjects.clear();

    // Roots first: each takes its whole hierarchy with it.
    for (int id : ids)
    {
        // An earlier root may have taken this object with it.
        Object* object = LookupInstanceID(id);
        if (!object || !object->IsDerivedFrom<Quarn::GameObject>())
            continue;
        auto* transform = static_cast<Transform*>(static_cast<Quarn::GameObject*>(object)->FindComponentExact(Transform::kClassID));
        if (transform && transform->GetParent() == nullptr)
            DestroyObjectChecked(object, false);
    }
    // Second pass for what the roots did not cover: objects without a Transform, and children
    // whose parent survives. Such a child has a parent, so the first pass skipped it.
    for (int id : ids)
        if (Object* object = LookupInstanceID(id))
            DestroyObjectChecked(object, false);

    // Managers go after the game objects, so they still exist while components are being torn
    // down.
    std::vector<int> managers;
    CollectLevelManagerIDs(managers);
    for (int id : managers)
        if (Object* object = LookupInstanceID(id))
            DestroyObjectChecked(object, false);

    // Called once the teardown is complete, so listeners find only what survived it.
    GlobalCallbackArrays(kDidUnloadLevelCallbacks).Invoke();

    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("UnloadTime: %f ms\n", ms);
}

// Tears down the level managers but no game objects, and uses the fixed path "mainData". The
// managers must go before the loaded ones are registered in their place.
void FinishFirstLevelLoad(AwakeAfterLoadQueue& queue)
{
    DestroyLevelManagers();
    queue.RegisterObjectInstanceIDs();
    RegisterLoadedManagers(queue);
    ReleaseAndAwaken("mainData", queue);
    // The argument tells the hook whether a previous level was replaced: false here, true in
    // FinishLevelLoadReplace.
    if (gPostLevelLoad)
        gPostLevelLoad(false);
}

namespace
{
ReplaceLevelLoadStartFunction g_ReplaceLevelLoadStart = nullptr;
}

void SetReplaceLevelLoadStartFunction(ReplaceLevelLoadStartFunction function) { g_ReplaceLevelLoadStart = function; }

void FinishLevelLoadReplace(int index, const std::string& levelPath, AwakeAfterLoadQueue& queue)
{
    // The shell's KeyboardHide: a shown on-screen keyboard is dismissed.
    if (g_ReplaceLevelLoadStart)
        g_ReplaceLevelLoadStart();
    // Must come before DestroyLevelObjects, which would otherwise destroy the survivors. The flag
    // is taken off straight afterwards, so that an object no longer referenced by a survivor can
    // go at the next load.
    const std::vector<int> marked = ProtectSurvivingObjects();
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
    DestroyLevelObjects();
    UnprotectObjects(marked);

    LoadedLevelState& state = GetLoadedLevelState();
    // The state is updated before awakening, so code that asks for the loaded level while
    // awakening gets the new one.
    state.loadedLevelIndex = index;
    state.isStreamedLevel = false;
    state.addedLevelNames.clear();
    // A negative index means a streamed level. Its name was parked as pending when the path was
    // resolved, and becomes the loaded name only now that the old level is gone.
    if (index < 0)
    {
        state.isStreamedLevel = true;
        state.loadedStreamedLevelName = state.pendingStreamedLevelName;
        state.pendingStreamedLevelName.clear();
    }

    queue.RegisterObjectInstanceIDs();
    RegisterLoadedManagers(queue);
    ReleaseAndAwaken(levelPath, queue);
    if (gPostLevelLoad)
        gPostLevelLoad(true);

    // Sent after awakening, so the new level's active objects receive it as well as the survivors.
    // A streamed level sends its negative index.
    MessageData data = MessageData::FromInt(index);
    SendMessageToAllActiveGameObjects(kLevelWasLoaded, data);
    GlobalCallbackArrays(kDidLoadLevelCallbacks).Invoke();
    if (TimeManager* time = GetTimeManager())
        time->DidLoadLevel();
}

// Destroys nothing and leaves loadedLevelIndex alone; the level is only recorded by name. Loaded
// managers are not registered, unlike in the other two modes.
void FinishLevelLoadAdditive(int index, const std::string& levelPath, AwakeAfterLoadQueue& queue)
{
    LoadedLevelState& state = GetLoadedLevelState();
    BuildSettings* build = GetBuildSettingsPtr();
    // Without build settings an empty name is still added, keeping one entry per added level.
    if (index >= 0)
        state.addedLevelNames.push_back(build ? build->GetLevelName(index) : std::string());
    else
    {
        state.addedLevelNames.push_back(state.pendingStreamedLevelName);
        state.pendingStreamedLevelName.clear();
    }
    queue.RegisterObjectInstanceIDs();
    ReleaseAndAwaken(levelPath, queue);
    if (gAdditiveLightmapMerge)
        gAdditiveLightmapMerge(queue);
}

bool LoadLevelObjects(const std::string& levelPath, int index, LevelLoadMode mode)
{
    PersistentManager& manager = GetPersistentManager();
    const std::vector<int> pathIDs = CollectSceneObjectPathIDs(levelPath, mode);
    std::vector<int> ids;
    // A nonzero result means failure. Returning here leaves the current level untouched, because
    // teardown starts only in the finishing functions.
    if (manager.LoadFileObjectsOnLoadingThread(levelPath, pathIDs.data(), ids, int(pathIDs.size()), true, nullptr))
    {
        ErrorString(FormatString("Level file '%s' couldn't be read.", levelPath.c_str()));
        return false;
    }
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    // Hands the objects just read to the queue; they are not awake yet.
    manager.TakeThreadLoadedObjects(queue);
    switch (mode)
    {
    case kLevelLoadFirstScene: FinishFirstLevelLoad(queue); break;
    case kLevelLoadAdditive: FinishLevelLoadAdditive(index, levelPath, queue); break;
    // Every mode other than the two above replaces the current level.
    default: FinishLevelLoadReplace(index, levelPath, queue); break;
    }
    return true;
}
