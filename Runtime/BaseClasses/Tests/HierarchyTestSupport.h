// Test support shared by the object-model and scripting tests: tears a game-object hierarchy
// down directly (children first, each game object's components before it), without the
// engine's guarded destruction, so fixtures can clean up whatever a test left behind.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

inline void DestroyTestHierarchy(Quarn::GameObject* go)
{
    if (!go)
        return;
    if (Transform* t = go->QueryTransform())
    {
        while (t->GetChildrenCount() > 0)
        {
            Transform* child = t->GetChildPtr(t->GetChildrenCount() - 1);
            child->RemoveFromParent();
            DestroyTestHierarchy(child->GetGameObjectPtr());
        }
        t->RemoveFromParent();
    }
    go->WillDestroyGameObject();
    while (go->GetComponentCount() > 0)
    {
        Quarn::Component* c = &go->GetComponentAtIndex(go->GetComponentCount() - 1);
        go->RemoveComponentAtIndex(go->GetComponentCount() - 1);
        DestroySingleObject(c);
    }
    DestroySingleObject(go);
}
