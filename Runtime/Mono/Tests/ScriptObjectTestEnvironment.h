// The runtime and the object model of the script-object tests.
#pragma once

#include "Runtime/Mono/MonoManager.h"

MonoClass* ScriptClass(const char* name); // a class of namespace QuarnTests.Scripts
MonoClass* EngineClass(const char* name); // a class of namespace QuarnEngine

#include "Runtime/BaseClasses/GameObject.h"

#include <initializer_list>
#include <string>
#include <vector>

// Stand-ins for the script component classes, under their class ids: a script component
// holds a managed instance through a pinned handle, as the real one does.
namespace ScriptTest
{
class Behaviour : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Behaviour, Quarn::Component, 8, true)
public:
    using Quarn::Component::Component;
};

class MonoBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)
public:
    using Behaviour::Behaviour;
    ~MonoBehaviour() override;
    // Makes the instance of the script class (null: no instance).
    void SetScript(MonoClass* klass, int scriptType = 0);
    ScriptingObjectPtr instance = nullptr;
    uint32_t handle = 0;
    int scriptType = 0;
    bool destroyGameObjectOnMessage = false;
};

// "<game object name>.<script class>.<method>" for every message call, in order.
std::vector<std::string>& MessageJournal();
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<MonoClass*> scripts, bool active = true,
                                  std::initializer_list<int> engineComponents = {});
void DestroyGameObjectHierarchy(Quarn::GameObject* go);
} // namespace ScriptTest
