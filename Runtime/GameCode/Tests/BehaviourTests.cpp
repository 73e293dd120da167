/*
 * Checks when the behaviour managers call scripts: in which order, after a change made in the
 * middle of a pass, and depending on enabled and active state. Tests build scripts with
 * MakeScripts, run a manager through Pass and compare the names the scripts wrote to the shared
 * journal. Objects listed in the fixture's `owners` are destroyed in TearDown.
 */
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/DestroyObject.h"

using namespace SceneTest;

namespace
{
struct ScriptSpec
{
    const char* label;
    int order;
};

// Game objects with one script each, added in the given order.
std::vector<Script*> MakeScripts(std::initializer_list<ScriptSpec> specs, std::vector<Quarn::GameObject*>& owners)
{
    std::vector<Script*> scripts;
    for (const ScriptSpec& spec : specs)
    {
        Quarn::GameObject* go = MakeGameObject(spec.label, {4}, true);
        auto* script = static_cast<Script*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
        script->label = spec.label;
        script->executionOrder = spec.order;
        // Label and order are set before this because adding the script to an active object
        // registers it at once.
        go->AddComponentInternal(script);
        owners.push_back(go);
        scripts.push_back(script);
    }
    return scripts;
}

std::vector<std::string> Pass(BaseBehaviourManager& manager)
{
    // The journal is shared by all passes, so it is emptied first and a copy is returned.
    Journal().clear();
    manager.Update();
    return Journal();
}

class BehaviourUpdates : public testing::Test
{
protected:
    void TearDown() override
    {
        for (Quarn::GameObject* go : owners)
            DestroyObjectChecked(go, false);
    }
    std::vector<Quarn::GameObject*> owners;
};
} // namespace

TEST_F(BehaviourUpdates, VisitsInExecutionOrderThenRegistrationOrder)
{
    // Added in an order that differs from the expected one, so sorting is really tested; the two
    // zeros show that ties keep the order of registration.
    MakeScripts({{"late", 100}, {"early", -5}, {"zeroA", 0}, {"zeroB", 0}}, owners);
    using V = std::vector<std::string>;
    EXPECT_EQ(Pass(GetBehaviourManager()), (V{"early.Update", "zeroA.Update", "zeroB.Update", "late.Update"}));
    EXPECT_EQ(Pass(GetFixedBehaviourManager()), (V{"early.FixedUpdate", "zeroA.FixedUpdate", "zeroB.FixedUpdate", "late.FixedUpdate"}));
    EXPECT_EQ(Pass(GetLateBehaviourManager()), (V{"early.LateUpdate", "zeroA.LateUpdate", "zeroB.LateUpdate", "late.LateUpdate"}));
}

// What one script does to the others during the first pass, and who runs in the first and
// second passes.
struct ChangeDuringPassCase
{
    const char* name;
    std::function<void(std::vector<Script*>&)> change; // run by "a" in the first pass only
    std::vector<std::string> firstPass;
    std::vector<std::string> secondPass;
};

TEST_F(BehaviourUpdates, ChangesDuringAPass)
{
    const ChangeDuringPassCase cases[] = {
        {"disabling a later script of the same order skips it",
         [](std::vector<Script*>& s) { s[1]->SetEnabled(false); },
         {"a.Update", "c.Update"},
         {"a.Update", "c.Update"}},
        {"re-enabling itself waits for the next pass, once",
         [](std::vector<Script*>& s) {
             // Off and on again moves "a" behind "b" within order 0. The first pass does not call
             // it a second time, and the next one runs b, a, c.
             s[0]->SetEnabled(false);
             s[0]->SetEnabled(true);
         },
         {"a.Update", "b.Update", "c.Update"},
         {"b.Update", "a.Update", "c.Update"}},
        {"a script enabled during the pass in an unvisited order waits",
         [](std::vector<Script*>& s) { s[2]->SetEnabled(true); },
         {"a.Update", "b.Update"},
         {"a.Update", "b.Update", "c.Update"}},
        {"destroying a later script's game object skips it",
         [](std::vector<Script*>& s) { DestroyObjectChecked(s[1]->GetGameObjectPtr(), false); },
         {"a.Update", "c.Update"},
         {"a.Update", "c.Update"}},
    };
    for (const ChangeDuringPassCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Kept apart from the fixture's `owners`, because one case destroys an object itself and
        // TearDown would then meet a dangling pointer.
        std::vector<Quarn::GameObject*> local;
        std::vector<Script*> scripts = MakeScripts({{"a", 0}, {"b", 0}, {"c", 10}}, local);
        // IDs are collected while all objects are alive; the cleanup at the end goes by ID since a
        // pointer in `local` may be stale by then.
        std::vector<int> ids;
        for (Quarn::GameObject* go : local)
            ids.push_back(go->GetInstanceID());
        // The case is recognised by a word in its name, so renaming it changes the setup: "c" has
        // to start disabled there.
        if (std::string(c.name).find("unvisited") != std::string::npos)
            scripts[2]->SetEnabled(false);
        // "a" runs in both passes, and the flag limits the change to the first, so the second
        // shows its lasting effect.
        bool done = false;
        scripts[0]->action = [&](Script&) {
            if (!done)
            {
                done = true;
                c.change(scripts);
            }
        };
        EXPECT_EQ(Pass(GetBehaviourManager()), c.firstPass);
        EXPECT_EQ(Pass(GetBehaviourManager()), c.secondPass);
        for (int id : ids)
            DestroyObjectChecked(LookupInstanceID(id), false);
    }
}

TEST_F(BehaviourUpdates, RegisteredExactlyWhileEnabledAndActive)
{
    std::vector<Script*> s = MakeScripts({{"a", 0}}, owners);
    Script& script = *s[0];
    Quarn::GameObject& go = *owners[0];
    EXPECT_TRUE(script.IsAddedToManager());

    script.SetEnabled(true); // unchanged: no re-registration, still called once
    EXPECT_EQ(Pass(GetBehaviourManager()), std::vector<std::string>{"a.Update"});

    // Deactivating the object takes the script out of the manager although its own enabled flag is
    // still set.
    go.Deactivate(0);
    EXPECT_FALSE(script.IsAddedToManager());
    script.SetEnabled(false);
    script.SetEnabled(true); // stored, but the game object is inactive
    EXPECT_FALSE(script.IsAddedToManager());
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());

    // Activation goes by the flag stored while inactive. The single journal entry below shows that
    // the toggling did not register the script twice.
    go.Activate();
    EXPECT_TRUE(script.IsAddedToManager());
    EXPECT_EQ(Pass(GetBehaviourManager()), std::vector<std::string>{"a.Update"});
}
