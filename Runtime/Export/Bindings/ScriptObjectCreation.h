// Engine objects that scripts make with `new`: the native object is created under a new
// run-time instance id, reset, connected to the managed object and woken as made from code.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

// The new object, or null (the wrapper stays unconnected) when this build has no class of
// that id.
inline Object* CreateObjectForScriptingWrapper(ScriptingObjectPtr wrapper, int classID)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!object)
        return nullptr;
    object->Reset();
    ScriptingWrapperConnect(wrapper, object);
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return object;
}
