// Script objects without a game object (classes derived from QuarnEngine.ScriptableObject):
// each instance is carried by a script component of its own, so that loading, naming,
// destruction and the messages Awake, OnEnable, OnDisable and OnDestroy work as for the
// script components of game objects. Also the component types a script class requires.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <vector>

class MonoBehaviour;
class MonoScript;

// The script asset to create an instance of the class from; null (with the error logged) for
// a null class, a class without a script asset, a script that did not compile, or a class
// that does not derive from ScriptableObject.
MonoScript* FindScriptForScriptableObject(ScriptingClassPtr klass);

// ScriptableObject.CreateInstance: a new instance of the type, awoken and enabled; null when
// it cannot be created.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type);
// The managed ScriptableObject constructor: an object made with `new` that the engine is not
// already creating gets its script component (after a warning).
void ConstructScriptableObjectFromScript(ScriptingObjectPtr object);

// A component created by code: Reset, then its awake with the instantiate-or-create mode, so a
// ScriptableObject instance receives Awake and OnEnable.
void ResetAndAwakeFromCode(MonoBehaviour& behaviour);

// The component types that the class's RequireComponent attributes name (a managed array of
// System.Type), null when none or when the lookup raised (logged).
ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass);
ScriptingArrayPtr GetRequiredComponentTypes(MonoScript& script);
// The same as classes, in declaration order.
void GetRequiredComponentClasses(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& out);
