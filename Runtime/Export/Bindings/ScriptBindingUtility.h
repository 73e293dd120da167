// What the bodies of the script API's internal calls share: turning a managed engine-object
// wrapper into its native object of an expected class, with or without raising.
//
// A wrapper's cached pointer is used only when the object behind it derives from the expected
// class; a wrapper without one is resolved through its instance id (loading a file object
// when needed) and class-tested the same way. An object of another class counts as none. The
// cached pointer is tested too: a script may pass any wrapper where a parameter is declared as
// a base class (Object, Component), and an untested pointer would treat an object of one class
// as another (a read or write through the wrong layout).
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// The object of the class (or derived) behind the wrapper, by class id: for classes that this
// build names but does not contain, so that no wrapper resolves to them.
inline Object* ScriptingObjectToClassID(ScriptingObjectPtr wrapper, int classID)
{
    if (!wrapper)
        return nullptr;
    // The class test of the object model's hook, made here in line: every internal call on an
    // engine object passes through it. Only the class word is read, never a virtual call.
    if (void* cached = ScriptingWrapperGetCachedPtr(wrapper))
    {
        Object* object = static_cast<Object*>(cached);
        return IsDerivedFromClassID(object->GetCachedClassID(), classID) ? object : nullptr;
    }
    const int instanceID = ScriptingWrapperGetInstanceID(wrapper);
    Object* object = LookupInstanceIDNoLock(instanceID);
    if (!object && instanceID > 0)
        object = LoadObjectForInstanceID(instanceID);
    return object && IsDerivedFromClassID(object->GetCachedClassID(), classID) ? object : nullptr;
}

// The family of ScriptingObjectTo<Class>, ScriptingObjectTo<Class>OrThrow (spelled
// ScriptingObjectToOrThrow<Class> here) and dynamic_pptr_cast<Class> (the object model's
// DynamicCast<Class>), one instance per class: ScriptingObjectTo<GameObject> is
// ScriptingObjectToGameObject, ScriptingObjectToOrThrow<Transform> is
// ScriptingObjectToTransformOrThrow. The wrapper reference is passed by value, not by its
// address: its fields are read either way.

// The object of class T (or derived) behind the wrapper; null for a null or dead wrapper or
// an object of another class.
template <class T>
T* ScriptingObjectTo(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(ScriptingObjectToClassID(wrapper, T::kClassID));
}

// As ScriptingObjectTo, raising NullReferenceException (empty message) instead of answering null.
template <class T>
T& ScriptingObjectToOrThrow(ScriptingObjectPtr wrapper)
{
    T* object = ScriptingObjectTo<T>(wrapper);
    if (!object)
        RaiseNullException(wrapper);
    return *object;
}
