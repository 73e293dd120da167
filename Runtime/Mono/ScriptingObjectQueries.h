// Object services that many internal calls share: sending a named message to the script
// components of a game object, its children or its parents; finding components by managed
// type; finding every loaded object of a managed type.
//
// Script components (class 114) are reached through ScriptComponentQueryHooks, which the script
// component class installs: their script class and instance, method lookup by name and the
// call that converts the value and starts a coroutine from a result.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class Object;
namespace Quarn
{
class GameObject;
}

struct ScriptComponentQueryHooks
{
    ScriptingObjectPtr (*getInstance)(Object* behaviour) = nullptr; // null without an instance
    ScriptingClassPtr (*getScriptClass)(Object* behaviour) = nullptr;
    int (*getScriptType)(Object* behaviour) = nullptr;            // of its script asset
    ScriptingMethodPtr (*findMethod)(Object* behaviour, const char* name) = nullptr;
    void (*callMethodAndStartCoroutine)(Object* behaviour, ScriptingMethodPtr method, ScriptingObjectPtr value) = nullptr;
};
void SetScriptComponentQueryHooks(const ScriptComponentQueryHooks& hooks);

// True when a script component answered. Inactive game objects receive nothing; enabled
// and disabled script components alike receive the message; a receiver that destroys the
// game object ends the sending.
bool SendMessageToGameObject(Quarn::GameObject& go, const char* name, ScriptingObjectPtr value);
bool BroadcastMessageToHierarchy(Quarn::GameObject& go, const char* name, ScriptingObjectPtr value);
bool SendMessageUpwardsToHierarchy(Quarn::GameObject& go, const char* name, ScriptingObjectPtr value);

// The first component of the managed class (an engine wrapper class or a script class), or
// null; a null type raises the managed argument exception "Type can not be null.".
ScriptingObjectPtr GetComponentOfType(Quarn::GameObject& go, ScriptingSystemTypeObjectPtr type);
// The first component of the engine class of that name (a Component class), else the script
// instance of the first script component whose class is that of the script asset of that
// class name or derives from it; null when none.
ScriptingObjectPtr GetComponentByName(Quarn::GameObject& go, const char* name);
// The wrappers of every such component, on the game object or (recursive) its whole
// hierarchy depth first; inactive game objects contribute only with includeInactive. The
// array is of the searched class when typed, else of the managed Component class.
ScriptingArrayPtr GetComponentsOfType(Quarn::GameObject& go, ScriptingSystemTypeObjectPtr type, bool typed, bool recursive,
                                      bool includeInactive);
// The wrappers of every live, non-persistent, visible object of the managed type in
// ascending instance-id order; null (with a logged error) for a type that is not an
// engine object type.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingSystemTypeObjectPtr type);
