// The base of game objects, components and named assets.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

class EditorExtension : public Object
{
    QUARN_DECLARE_OBJECT_CLASS(EditorExtension, Object, 18, false)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    // A prefab game object can never become active; nothing in this system is a prefab.
    virtual bool IsPrefab() const { return false; }
};
