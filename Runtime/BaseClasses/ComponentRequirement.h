// Which components require, exclude or may repeat one another on a game object, and the
// adding and removing of components under those rules.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <set>
#include <string>
#include <vector>

// A class as the scripting host sees it (a Mono class); opaque here.
using ComponentRuleClassPtr = void*;

// Where the component rules reach the scripting host for script components (class 114).
// The host installs them; without them no script is known.
struct ScriptComponentHooks
{
    // The script's class check: 0 when it can be attached, else -1 (no class information
    // yet), -3 (file name differs), -4 (abstract), -5 (interface), -6 (generic) or another
    // code (not a behaviour). `isEditorScript` is set for editor-only scripts.
    int (*checkScriptClass)(Object* script, bool& isEditorScript) = nullptr;
    ComponentRuleClassPtr (*scriptClass)(Object* script) = nullptr;
    std::string (*scriptName)(Object* script) = nullptr;
    // The component types the class declares as required, in declaration order.
    void (*requiredComponentTypes)(ComponentRuleClassPtr klass, std::vector<ComponentRuleClassPtr>& out) = nullptr;
    std::string (*classNamespace)(ComponentRuleClassPtr klass) = nullptr;
    std::string (*className)(ComponentRuleClassPtr klass) = nullptr;
    std::string (*classFullName)(ComponentRuleClassPtr klass) = nullptr;
    bool (*isSubclassOrSame)(ComponentRuleClassPtr klass, ComponentRuleClassPtr base) = nullptr;
    // The script-side class of an engine class ID.
    ComponentRuleClassPtr (*engineClassToScriptClass)(int classID) = nullptr;
    // The script component's script.
    Object* (*getScript)(Quarn::Component& component) = nullptr;
    void (*setScript)(Quarn::Component& component, Object* script) = nullptr;
    // Scripts known to the script manager.
    Object* (*findScriptByClassName)(const std::string& name) = nullptr;
    Object* (*findScriptByClass)(ComponentRuleClassPtr klass) = nullptr;
    // A managed class that derives from the scripts' behaviour base class.
    bool (*isScriptBehaviourClass)(ComponentRuleClassPtr klass) = nullptr;
    // A new script object for the class.
    Object* (*createScriptForClass)(ComponentRuleClassPtr klass) = nullptr;
    // The managed wrapper of an object, created when it has none.
    ScriptingObjectPtr (*getOrCreateScriptingWrapper)(Object& object) = nullptr;
    // True once the script component's will-destroy operation ran.
    bool (*isDestroying)(Quarn::Component& component) = nullptr;
};
void SetScriptComponentHooks(const ScriptComponentHooks& hooks);
const ScriptComponentHooks& GetScriptComponentHooks();

constexpr int kMonoBehaviourClassID = 114;

const std::set<int>& GetRequiredComponents(int classID);
const std::set<int>& GetConflictingComponents(int classID);
bool AllowsMultipleComponents(int classID);
bool CanAddComponent(Quarn::GameObject& go, int classID);

Quarn::Component* AddComponent(Quarn::GameObject& go, int classID, Object* script, std::string* error);
Quarn::Component* AddComponentByName(Quarn::GameObject& go, const char* name, std::string* error);
// Adds each name in order; failures are logged and the rest still added.
void AddComponentsByName(Quarn::GameObject& go, const std::vector<std::string>& names);
bool CanRemoveComponent(Quarn::Component& component, int ignoredClassID, std::string* error);

// The script-side class of a component: its script's class for a script component, else the
// script-side class of its engine class; null without a scripting host.
ComponentRuleClassPtr GetComponentScriptClass(Quarn::Component& component);

// The rule table's storage (also run by the unit's start-up and shut-down callbacks).
void CreateComponentRuleTable();
void DestroyComponentRuleTable();
