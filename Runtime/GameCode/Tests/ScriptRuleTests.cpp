// The component rules and entry points with a scripting host stand-in: managed classes are
// small records, scripts are named objects, script components keep their script in a map.
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <map>

using namespace SceneTest;

namespace
{
// One record plays a managed class. Its address is its identity: the hooks pass pointers to these
// records as class handles, so a record must not be copied or moved.
struct FakeClass
{
    std::string ns;
    std::string name;
    const FakeClass* base = nullptr;
    // Direct requirements only, in the order in which they are to be added.
    std::vector<const FakeClass*> required;
    int check = 0; // the class check's answer
};

// Mover requires Rigidbody and then Health, which fixes the component order the first test
// expects. Base answers its class check with -4, which the tests see as the refusal of an abstract
// class.
FakeClass g_Behaviour{"QuarnEngine", "MonoBehaviour", nullptr, {}, 0};
FakeClass g_Rigidbody{"QuarnEngine", "Rigidbody", nullptr, {}, 0};
FakeClass g_Health{"", "Health", &g_Behaviour, {}, 0};
FakeClass g_Mover{"", "Mover", &g_Behaviour, {&g_Rigidbody, &g_Health}, 0};
FakeClass g_Abstract{"", "Base", &g_Behaviour, {}, -4};

std::map<const FakeClass*, Object*> g_Scripts;  // script object of each class
// Keyed by instance ID, as the components themselves have no field for their script.
std::map<int, Object*> g_ComponentScript;        // script of each script component
int g_Wrappers = 0;

const FakeClass* Klass(ComponentRuleClassPtr p) { return static_cast<const FakeClass*>(p); }
// Searches the map backwards, from script to class. The result is null for a script that is not in
// g_Scripts, and checkScriptClass uses it without a test, so only scripts from SetUp may reach
// that hook.
const FakeClass* ClassOfScript(Object* script)
{
    for (const auto& entry : g_Scripts)
        if (entry.second == script)
            return entry.first;
    return nullptr;
}

class ScriptRules : public testing::Test
{
protected:
    void SetUp() override
    {
        // The two engine records get no script object, so findScriptByClass returns null for them.
        for (const FakeClass* k : {&g_Health, &g_Mover, &g_Abstract})
        {
            // AssetBundle (142) serves as the script because it is a plain named object: all the
            // hooks need from it is a name and an address.
            Object* script = Object::CreateByClassID(142, 0, kMemBaseObject, kCreateObjectDefault);
            script->SetName(k->name.c_str());
            g_Scripts[k] = script;
        }
        ScriptComponentHooks h;
        h.checkScriptClass = [](Object* script, bool& editor) {
            editor = false;
            return ClassOfScript(script)->check;
        };
        h.scriptClass = [](Object* script) -> ComponentRuleClassPtr { return const_cast<FakeClass*>(ClassOfScript(script)); };
        h.scriptName = [](Object* script) { return std::string(script->GetName()); };
        // Appends without clearing the output and does not follow the requirements of the required
        // classes.
        h.requiredComponentTypes = [](ComponentRuleClassPtr k, std::vector<ComponentRuleClassPtr>& out) {
            for (const FakeClass* r : Klass(k)->required)
                out.push_back(const_cast<FakeClass*>(r));
        };
        h.classNamespace = [](ComponentRuleClassPtr k) { return Klass(k)->ns; };
        h.className = [](ComponentRuleClassPtr k) { return Klass(k)->name; };
        // The namespace and dot appear only when there is a namespace: "QuarnEngine.Rigidbody",
        // but plain "Health".
        h.classFullName = [](ComponentRuleClassPtr k) { return Klass(k)->ns.empty() ? Klass(k)->name : Klass(k)->ns + "." + Klass(k)->name; };
        // Walks up the base chain starting at the class itself, so a class counts as its own
        // subclass. Mover matches Mover and MonoBehaviour, but not Health.
        h.isSubclassOrSame = [](ComponentRuleClassPtr k, ComponentRuleClassPtr base) {
            for (const FakeClass* c = Klass(k); c; c = c->base)
                if (c == Klass(base))
                    return true;
            return false;
        };
        // Only Rigidbody (54) has a managed counterpart; other engine class IDs give null, which
        // callers have to accept.
        h.engineClassToScriptClass = [](int classID) -> ComponentRuleClassPtr {
            return classID == 54 ? &g_Rigidbody : nullptr;
        };
        // A component that never had a script set gives null rather than a new map entry, which is
        // why find is used and not the index operator.
        h.getScript = [](Quarn::Component& c) -> Object* {
            auto it = g_ComponentScript.find(c.GetInstanceID());
            return it == g_ComponentScript.end() ? nullptr : it->second;
        };
        h.setScript = [](Quarn::Component& c, Object* script) { g_ComponentScript[c.GetInstanceID()] = script; };
        h.findScriptByClassName = [](const std::string& name) -> Object* {
            for (const auto& entry : g_Scripts)
                if (entry.first->name == name)
                    return entry.second;
            return nullptr;
        };
        h.findScriptByClass = [](ComponentRuleClassPtr k) -> Object* {
            auto it = g_Scripts.find(Klass(k));
            return it == g_Scripts.end() ? nullptr : it->second;
        };
        // Looks one level up only: Health and Mover qualify, while the MonoBehaviour record
        // itself, with no base, does not.
        h.isScriptBehaviourClass = [](ComponentRuleClassPtr k) { return Klass(k)->base == &g_Behaviour; };
        h.getOrCreateScriptingWrapper = [](Object& o) -> ScriptingObjectPtr {
            // Counted on each call, so a test can see how many wrappers one operation asks for.
            ++g_Wrappers;
            return reinterpret_cast<ScriptingObjectPtr>(&o); // a stand-in wrapper: the object itself
        };
        SetScriptComponentHooks(h);
        g_Wrappers = 0;
    }
    void TearDown() override
    {
        // The hooks go first, because they look into the two maps that are emptied next and return
        // the scripts destroyed here.
        SetScriptComponentHooks({});
        for (auto& entry : g_Scripts)
            DestroySingleObject(entry.second);
        g_Scripts.clear();
        g_ComponentScript.clear();
    }
};

// Gives one description per component in component order, so a single comparison checks both which
// components exist and where they sit.
std::vector<std::string> Describe(Quarn::GameObject& go)
{
    std::vector<std::string> out;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Quarn::Component& c = go.GetComponentAtIndex(i);
        std::string text;
        ObjectToDescription(text, &c);
        out.push_back(text);
    }
    return out;
}
} // namespace

// Adding Mover alone must yield Transform, Rigidbody, Health and Mover, with each requirement
// placed before the script that needs it. The second half checks that the same requirements block
// removal.
TEST_F(ScriptRules, AScriptBringsTheComponentsItsClassRequires)
{
    // A null name selects the default name, and the new object already has a Transform at index 0.
    Quarn::GameObject* go = CreateGameObjectWithTransform(nullptr);
    EXPECT_STREQ(go->GetName(), "New Game Object");
    ScriptingObjectPtr wrapper = AddComponentByScriptType(*go, &g_Mover, false);
    ASSERT_NE(wrapper, nullptr);
    // Three components were added, but only the one handed back to the caller gets a wrapper.
    EXPECT_EQ(g_Wrappers, 1);
    const std::vector<std::string> expected = {"New Game Object (QuarnEngine.Transform)", "New Game Object (QuarnEngine.Rigidbody)",
                                               "New Game Object (Health)", "New Game Object (Mover)"};
    EXPECT_EQ(Describe(*go), expected);
    // Scripts share class ID 114, so the script object is what tells Health at index 2 from Mover
    // at index 3.
    EXPECT_EQ(go->FindComponentOrScript(114, g_Scripts[&g_Health]), &go->GetComponentAtIndex(2));

    // The required script cannot go while Mover needs it; a second Health may go.
    Quarn::Component& health = go->GetComponentAtIndex(2);
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(health, -1, &error));
    EXPECT_EQ(error, "Can't remove Health (Script) because Mover (Script) depends on it");
    EXPECT_FALSE(CanRemoveComponent(go->GetComponentAtIndex(1), -1, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody because Mover (Script) depends on it");
    // With a second Health on the object, Mover's requirement is still met after one is removed.
    // The call also has to reset error, which holds the Rigidbody message from the previous check.
    ASSERT_NE(AddComponentByNameForScript(*go, "Health"), nullptr);
    EXPECT_TRUE(CanRemoveComponent(health, -1, &error));
    EXPECT_EQ(error, "");
    DestroyObjectChecked(go, false);
}

// Covers two refusals: a class whose check fails, and a name that matches no script. Both return
// null and write their reason to the log.
TEST_F(ScriptRules, RefusedScriptsAreLoggedWithTheirReason)
{
    Quarn::GameObject* go = CreateGameObjectWithTransform("holder");
    LogCapture log;
    EXPECT_EQ(AddComponentByScriptType(*go, &g_Abstract, false), nullptr);
    EXPECT_EQ(AddComponentByNameForScript(*go, "Nothing"), nullptr);
    const std::string logged = log.Text();
    EXPECT_NE(logged.find("Can't add script behaviour Base. The script class can't be abstract!"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Can't add component because class 'Nothing' doesn't exist!"), std::string::npos) << logged;
    // Only the Transform is left, so a refused script leaves no half-added component behind.
    EXPECT_EQ(go->GetComponentCount(), 1);
    DestroyObjectChecked(go, false);
}
