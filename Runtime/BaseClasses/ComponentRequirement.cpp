#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>

using Quarn::Component;
using Quarn::GameObject;

namespace
{
struct RuleTable
{
    bool built = false;
    std::map<int, std::set<int>> requirements;
    std::map<int, std::set<int>> conflicts;
    std::set<int> multiples;
    std::set<int> empty;
};
RuleTable* g_Rules = nullptr;
ScriptComponentHooks g_ScriptHooks;

const char* const kRequirementRows[][2] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"TextMesh", "MeshRenderer"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

const char* const kPhysics3D[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
const char* const kPhysics2D[] = {"Rigidbody2D", "Collider2D", "Joint2D"};

const char* const kMultiples[] = {
    "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "HingeJoint",   "FixedJoint",       "CharacterJoint",
    "ConfigurableJoint", "SpringJoint", "AudioSource", "OffMeshLink",    "Skybox",           "MonoBehaviour",
    "NetworkView",     "BoxCollider",     "SphereCollider", "CapsuleCollider", "MeshCollider", "CircleCollider2D",
    "BoxCollider2D",   "EdgeCollider2D",  "PolygonCollider2D",
};

// Enters "a → b" for a and every registered class derived from a; rows naming an unregistered
// class are ignored.
void AddRow(std::map<int, std::set<int>>& rows, const char* a, const char* b)
{
    const int classA = Object::ClassIDForNameCStr(a);
    const int classB = Object::ClassIDForNameCStr(b);
    if (classA == -1 || classB == -1)
        return;
    std::vector<int> derived;
    Object::FindAllDerivedClasses(classA, derived, false);
    for (int id : derived)
        rows[id].insert(classB);
}

RuleTable& Rules()
{
    if (!g_Rules)
        CreateComponentRuleTable();
    RuleTable& rules = *g_Rules;
    if (rules.built)
        return rules;
    rules.built = true;
    for (const auto& row : kRequirementRows)
        AddRow(rules.requirements, row[0], row[1]);
    AddRow(rules.conflicts, "MeshFilter", "SpriteRenderer");
    AddRow(rules.conflicts, "MeshRenderer", "SpriteRenderer");
    AddRow(rules.conflicts, "SpriteRenderer", "MeshFilter");
    AddRow(rules.conflicts, "SpriteRenderer", "MeshRenderer");
    for (const char* a : kPhysics3D)
        for (const char* b : kPhysics2D)
            AddRow(rules.conflicts, a, b);
    for (const char* a : kPhysics2D)
        for (const char* b : kPhysics3D)
            AddRow(rules.conflicts, a, b);
    for (const char* name : kMultiples)
    {
        const int id = Object::ClassIDForNameCStr(name);
        if (id != -1)
            rules.multiples.insert(id);
    }
    return rules;
}

const std::string& ClassName(int classID) { return Object::ClassNameForID(classID); }

bool IsAbstractClass(int classID)
{
    const ClassRecord* record = Object::FindClassRecord(classID);
    return !record || record->isAbstract;
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string Format(const char* format, const char* a, const char* b = "", const char* c = "")
{
    char text[1024];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// "Adding component failed..." naming the concrete classes derived from an abstract
// requirement.
std::string AbstractRequirementMessage(int requiredClassID, GameObject& go)
{
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(requiredClassID, concrete, true);
    std::string names;
    for (size_t i = 0; i < concrete.size(); ++i)
    {
        if (i)
            names += " or ";
        names += "'" + ClassName(concrete[i]) + "'";
    }
    return Format("Adding component failed. Add required component of type %s to the game object '%s' first.", names.c_str(),
                  go.GetName());
}

bool HasComponentOfScriptType(GameObject& go, ComponentRuleClassPtr type)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        ComponentRuleClassPtr klass = GetComponentScriptClass(go.GetComponentAtIndex(i));
        if (klass && g_ScriptHooks.isSubclassOrSame && g_ScriptHooks.isSubclassOrSame(klass, type))
            return true;
    }
    return false;
}

Component* AddComponentWithRequirements(GameObject& go, int classID, Object* script, std::set<ComponentRuleClassPtr>& handled,
                                        std::string* error);

// Adds a required class when the game object lacks it; false (with the message in `failure`)
// when it cannot be added.
bool EnsureRequiredClass(GameObject& go, int required, std::set<ComponentRuleClassPtr>& handled, std::string& failure)
{
    if (go.FindComponentDerived(required))
        return true;
    if (IsAbstractClass(required))
    {
        failure = AbstractRequirementMessage(required, go);
        return false;
    }
    return AddComponentWithRequirements(go, required, nullptr, handled, &failure) != nullptr;
}

Component* ProduceAndAddComponent(GameObject& go, int classID, Object* script, std::string* error)
{
    Object* created = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!created)
    {
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID).c_str()));
        return nullptr;
    }
    Component* component = static_cast<Component*>(created);
    const int instanceID = component->GetInstanceID();
    component->Reset();
    go.AddComponentInternal(component);
    if (classID == kMonoBehaviourClassID)
    {
        if (g_ScriptHooks.setScript)
            g_ScriptHooks.setScript(*component, script);
        if (!LookupInstanceID(instanceID))
            return nullptr;
    }
    component->Reset();
    component->ResetForNewComponent();
    component->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

std::string ScriptCheckMessage(int result, bool editorScript, const std::string& name)
{
    const char* format;
    if (result == -3)
        format = "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
    else if (editorScript)
        format = "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the "
                 "'Editor' folder.";
    else if (result == -5)
        format = "Can't add script behaviour %s. The script can't be an interface!";
    else if (result == -4)
        format = "Can't add script behaviour %s. The script class can't be abstract!";
    else if (result == -1)
        format = "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
    else if (result == -6)
        format = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
    else
        format = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    return Format(format, name.c_str());
}

Component* AddComponentWithRequirements(GameObject& go, int classID, Object* script, std::set<ComponentRuleClassPtr>& handled,
                                        std::string* error)
{
    const char* className = ClassName(classID).c_str();
    if (!IsDerivedFromClassID(classID, Component::kClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return nullptr;
    }
    if (Component* conflicting = go.FindConflictingComponent(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                               className, go.GetName(), ClassName(conflicting->GetClassID()).c_str()));
        return nullptr;
    }
    if (!CanAddComponent(go, classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!",
                               className, go.GetName()));
        return nullptr;
    }
    if (go.IsPersistent() && (go.GetHideFlags() & 8))
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be "
                               "modified through an AssetPostprocessor.",
                               className, go.GetName()));
        return nullptr;
    }
    for (int required : GetRequiredComponents(classID))
    {
        std::string failure;
        if (!EnsureRequiredClass(go, required, handled, failure))
        {
            ErrorString(failure);
            return nullptr;
        }
    }
    if (classID == kMonoBehaviourClassID)
    {
        if (!script)
        {
            SetError(error, "Can't add script behaviour because the script couldn't be found.");
            return nullptr;
        }
        const ScriptComponentHooks& h = g_ScriptHooks;
        const std::string scriptName = h.scriptName ? h.scriptName(script) : std::string();
        bool editorScript = false;
        const int check = h.checkScriptClass ? h.checkScriptClass(script, editorScript) : 0;
        if (check != 0)
        {
            SetError(error, ScriptCheckMessage(check, editorScript, scriptName));
            return nullptr;
        }
        ComponentRuleClassPtr klass = h.scriptClass ? h.scriptClass(script) : nullptr;
        handled.insert(klass);
        std::vector<ComponentRuleClassPtr> requiredTypes;
        if (klass && h.requiredComponentTypes)
            h.requiredComponentTypes(klass, requiredTypes);
        for (ComponentRuleClassPtr type : requiredTypes)
        {
            if (handled.count(type) || HasComponentOfScriptType(go, type))
                continue;
            std::string failure;
            bool ok = true;
            const std::string ns = h.classNamespace ? h.classNamespace(type) : std::string();
            const std::string name = h.className ? h.className(type) : std::string();
            const int engineClass = Object::ClassIDForName(name);
            if (strcasecmp(ns.c_str(), "QuarnEngine") == 0 && engineClass != -1 && IsDerivedFromClassID(engineClass, Component::kClassID))
                ok = EnsureRequiredClass(go, engineClass, handled, failure);
            else if (Object* requiredScript = h.findScriptByClass ? h.findScriptByClass(type) : nullptr)
                ok = AddComponentWithRequirements(go, kMonoBehaviourClassID, requiredScript, handled, &failure) != nullptr;
            if (!ok)
                ErrorString(failure);
        }
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived "
                               "from '%s' instead.",
                               className, className));
        return nullptr;
    }
    return ProduceAndAddComponent(go, classID, script, error);
}

// The name a component goes by in dependency messages.
std::string ComponentDescription(Component& component)
{
    if (component.GetClassID() == kMonoBehaviourClassID && g_ScriptHooks.getScript && g_ScriptHooks.scriptName)
        if (Object* script = g_ScriptHooks.getScript(component))
            return g_ScriptHooks.scriptName(script) + " (Script)";
    return ClassName(component.GetClassID());
}

ComponentRuleClassPtr ScriptClassOfComponent(Component& component)
{
    if (!g_ScriptHooks.getScript || !g_ScriptHooks.scriptClass)
        return nullptr;
    Object* script = g_ScriptHooks.getScript(component);
    return script ? g_ScriptHooks.scriptClass(script) : nullptr;
}
} // namespace

void CreateComponentRuleTable()
{
    if (!g_Rules)
        g_Rules = QUARN_NEW(RuleTable, kMemResource)();
}

void DestroyComponentRuleTable()
{
    QUARN_DELETE(g_Rules, kMemResource);
    g_Rules = nullptr;
}

QUARN_STATIC_INIT_CALLBACKS(ComponentRequirement, CreateComponentRuleTable, DestroyComponentRuleTable, 0);

void SetScriptComponentHooks(const ScriptComponentHooks& hooks) { g_ScriptHooks = hooks; }
const ScriptComponentHooks& GetScriptComponentHooks() { return g_ScriptHooks; }

const std::set<int>& GetRequiredComponents(int classID)
{
    RuleTable& rules = Rules();
    auto it = rules.requirements.find(classID);
    return it == rules.requirements.end() ? rules.empty : it->second;
}

const std::set<int>& GetConflictingComponents(int classID)
{
    RuleTable& rules = Rules();
    auto it = rules.conflicts.find(classID);
    return it == rules.conflicts.end() ? rules.empty : it->second;
}

bool AllowsMultipleComponents(int classID) { return Rules().multiples.count(classID) != 0; }

Component* Quarn::GameObject::FindConflictingComponent(int classID) const
{
    for (int conflicting : GetConflictingComponents(classID))
        for (int i = 0; i < GetComponentCount(); ++i)
            if (IsDerivedFromClassID(GetComponentClassIDAtIndex(i), conflicting))
                return &GetComponentAtIndex(i);
    return nullptr;
}

bool CanAddComponent(GameObject& go, int classID)
{
    if (go.FindComponentDerived(classID) && !AllowsMultipleComponents(classID))
        return false;
    return go.FindConflictingComponent(classID) == nullptr;
}

Component* AddComponent(GameObject& go, int classID, Object* script, std::string* error)
{
    std::set<ComponentRuleClassPtr> handled;
    return AddComponentWithRequirements(go, classID, script, handled, error);
}

Component* AddComponentByName(GameObject& go, const char* name, std::string* error)
{
    std::string className = name ? name : "";
    if (className.compare(0, 12, "QuarnEngine.") == 0)
        className.erase(0, 12);
    const int classID = Object::ClassIDForName(className);
    if (classID != -1 && IsDerivedFromClassID(classID, Component::kClassID))
        return AddComponent(go, classID, nullptr, error);
    if (g_ScriptHooks.findScriptByClassName)
        if (Object* script = g_ScriptHooks.findScriptByClassName(className))
            return AddComponent(go, kMonoBehaviourClassID, script, error);
    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", className.c_str()));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className.c_str()));
    return nullptr;
}

void AddComponentsByName(GameObject& go, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        std::string error;
        if (!AddComponentByName(go, name.c_str(), &error))
            ErrorString(error);
    }
}

ComponentRuleClassPtr GetComponentScriptClass(Component& component)
{
    if (component.GetClassID() == kMonoBehaviourClassID)
        return ScriptClassOfComponent(component);
    return g_ScriptHooks.engineClassToScriptClass ? g_ScriptHooks.engineClassToScriptClass(component.GetClassID()) : nullptr;
}

bool CanRemoveComponent(Component& component, int ignoredClassID, std::string* error)
{
    GameObject* go = component.GetGameObjectPtr();
    if (!go || go->IndexOfComponent(&component) == -1)
        return false;
    if (component.GetClassID() == 4)
    {
        SetError(error, Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call "
                               "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                               go->GetName()));
        return false;
    }
    const ScriptComponentHooks& h = g_ScriptHooks;
    const int classID = component.GetClassID();
    const bool isScript = classID == kMonoBehaviourClassID;
    ComponentRuleClassPtr ownScriptClass = isScript ? ScriptClassOfComponent(component) : nullptr;
    ComponentRuleClassPtr ignoredScriptClass =
        ignoredClassID != -1 && h.engineClassToScriptClass ? h.engineClassToScriptClass(ignoredClassID) : nullptr;

    std::string dependents;
    auto append = [&](const std::string& name) {
        if (!dependents.empty())
            dependents += ", ";
        dependents += name;
    };
    int sameKind = 0;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component& other = go->GetComponentAtIndex(i);
        const int otherClass = other.GetClassID();
        if (GetRequiredComponents(otherClass).count(classID))
            append(ClassName(otherClass));
        if (otherClass == kMonoBehaviourClassID && h.requiredComponentTypes && h.isSubclassOrSame)
        {
            ComponentRuleClassPtr otherScriptClass = ScriptClassOfComponent(other);
            std::vector<ComponentRuleClassPtr> types;
            if (otherScriptClass)
                h.requiredComponentTypes(otherScriptClass, types);
            for (ComponentRuleClassPtr type : types)
            {
                ComponentRuleClassPtr mine = GetComponentScriptClass(component);
                if (!mine || !h.isSubclassOrSame(mine, type))
                    continue;
                bool another = false;
                for (int j = 0; j < go->GetComponentCount() && !another; ++j)
                {
                    Component& third = go->GetComponentAtIndex(j);
                    if (&third == &component || &third == &other)
                        continue;
                    ComponentRuleClassPtr k = GetComponentScriptClass(third);
                    another = k && h.isSubclassOrSame(k, type);
                }
                if (another)
                    continue;
                if (ignoredScriptClass && h.isSubclassOrSame(ignoredScriptClass, type))
                    continue;
                append((h.className ? h.className(otherScriptClass) : std::string()) + " (Script)");
            }
        }
        if (isScript ? (otherClass == kMonoBehaviourClassID && ScriptClassOfComponent(other) == ownScriptClass)
                     : otherClass == classID)
            ++sameKind;
    }
    if (!dependents.empty() && sameKind < 2)
    {
        SetError(error, Format("Can't remove %s because %s depends on it", ComponentDescription(component).c_str(),
                               dependents.c_str()));
        return false;
    }
    SetError(error, std::string());
    return true;
}
