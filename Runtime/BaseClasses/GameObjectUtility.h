// Creating game objects from lists of component names, broadcasting to active game
// objects, and finding game objects and components by tag, class and hierarchy.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <string>
#include <vector>

Quarn::GameObject* CreateGameObjectWithComponents(const char* name, const std::vector<std::string>& componentNames);
Quarn::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                                 const std::vector<std::string>& componentNames);
// The scripts' entry points: a game object with a transform ("New Game Object" for null), and
// components added by class name or by managed type. The adds answer the new component's
// managed wrapper, or null after logging why not.
Quarn::GameObject* CreateGameObjectWithTransform(const char* name);
ScriptingObjectPtr AddComponentByNameForScript(Quarn::GameObject& go, const char* className);
ScriptingObjectPtr AddComponentByScriptType(Quarn::GameObject& go, void* managedClass, bool alwaysNewScript);

// Re-runs a component's set-up after code changed its inputs.
void ResetObjectAndAwake(Object& object);

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data);

Quarn::GameObject* FindActiveGameObjectWithTag(int tag);
void FindActiveGameObjectsWithTag(int tag, std::vector<Quarn::GameObject*>& out);
// The enabled camera of the first active game object tagged "MainCamera" that has one.
Quarn::Component* FindMainCamera();
// The tag number of a name; an unknown name raises a script error (through the hook) and
// answers -1.
int TagNameToIndex(const std::string& name);
using ScriptErrorHook = void (*)(const std::string& message);
void SetScriptErrorHook(ScriptErrorHook hook);

Quarn::Component* FindComponentInParents(Quarn::GameObject& go, int classID);
// "null", or "<name> (<type>)".
void ObjectToDescription(std::string& out, Object* object);
