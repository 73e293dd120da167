/*
 * Tears down the live objects in sweeps, each run by one helper that lists the instance ids of a
 * class and destroys what its predicate does not keep. Successive predicates keep less and less,
 * until the last sweep keeps nothing. Game objects go first through the checked destroyer; the
 * table lock is then held for the unlocked destroyer, which handles the rest.
 */
#include "Classes/Engine/EngineCleanup.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Materials/GrabPass.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <vector>

namespace
{
// The hide flag that keeps an object through the scene's teardown.
constexpr int kKeepThroughTeardownFlag = 4;

std::vector<int> LiveInstanceIDs(int classID)
{
    std::vector<int> ids;
    Object::FindInstanceIDsOfType(classID, &ids, true);
    return ids;
}

// An id that no longer resolves, such as a child gone with its parent earlier in the sweep, gives
// null and is skipped. `keep` is asked just before each destruction, not when the list is made.
template <typename Predicate, typename Destroy>
void DestroyEach(int classID, Predicate keep, Destroy destroy)
{
    // Ids are resolved one at a time: destroying a game object takes its children with it.
    for (int id : LiveInstanceIDs(classID))
    {
        Object* object = LookupInstanceID(id);
        if (object && !keep(*object))
            destroy(object);
    }
}

bool IsGameManager(const Object& o) { return o.IsDerivedFrom<GameManager>(); }
bool HasKeepFlag(const Object& o) { return (o.GetHideFlags() & kKeepThroughTeardownFlag) != 0; }
} // namespace

void CleanupAllObjects()
{
    const auto destroyChecked = [](Object* o) { DestroyObjectChecked(o, false); };
    DestroyEach(Quarn::GameObject::kClassID, [](const Object& o) { return HasKeepFlag(o) || o.IsPersistent(); }, destroyChecked);
    DestroyEach(Quarn::GameObject::kClassID, [](const Object& o) { return o.IsPersistent(); }, destroyChecked);

    // DestroyObjectNoLock is used from here on, so the lock has to be held until the last sweep
    // and the material pass are over.
    LockObjectTable();
    GetTextLayoutCache().ClearAll();
    if (TempRenderTexturePool* pool = GetTempRenderTexturePoolPtr())
        pool->ReleaseAll();
    // Grab textures belong to the pool's buffers, which are destroyed with every other object.
    Chromaton::ClearGrabTextures();
    DestroyEach(Object::kClassID, [](const Object& o) { return IsGameManager(o) || HasKeepFlag(o); }, DestroyObjectNoLock);
    DestroyEach(Object::kClassID, IsGameManager, DestroyObjectNoLock);

    // Runs from the highest slot down and stops at 1, so slot 0 keeps its object until the sweep
    // below.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetGlobalManagerPointer(slot);
        if (!manager)
            continue;
        // Fetched again on each turn, as destroying a manager may change what is there.
        if (PersistentManager* persistent = GetPersistentManagerPtr())
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), false);
        DestroyObjectNoLock(manager);
        SetGlobalManager(slot, nullptr);
    }
    DestroyEach(Object::kClassID, [](const Object&) { return false; }, DestroyObjectNoLock);
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Material::kClassID, &materials, false);
    for (Object* m : materials)
        static_cast<Material*>(m)->ClearProperties();
    UnlockObjectTable();
}
