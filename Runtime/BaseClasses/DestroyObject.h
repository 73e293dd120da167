// The guarded destruction of objects: refuses what would corrupt the scene, otherwise
// destroys a component, a whole game-object hierarchy or a plain object in a fixed order.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LabelledAllocator.h"

#include <vector>

// The objects of one destruction, in destruction order (null entries are skipped).
using DestroyList = std::vector<Object*, LabelledAllocator<Object*, kMemGarbageCollector>>;

// Destroys the object at once or logs why it may not; `force` skips the dependency test of
// components.
void DestroyObjectChecked(Object* object, bool force);
// Destroys a game object with its components and all descendant game objects: deepest game
// objects first, each game object's components directly before it.
void DestroyGameObjectHierarchy(Quarn::GameObject& go);
// Destroys the live objects of the IDs without checks or notifications; missing IDs are skipped.
void DestroyObjectsByInstanceID(const int* instanceIDs, int count);
// Unregisters and deletes every object of the list, in order, under the object-table lock.
void DestroyObjectList(DestroyList& list);

// Called for every game object about to be destroyed (null when unset).
using WillDestroyGameObjectHook = void (*)(Quarn::GameObject& go);
void SetWillDestroyGameObjectHook(WillDestroyGameObjectHook hook);
