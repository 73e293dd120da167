// Messages by name to script components, component searches by managed type and the search
// of every loaded object of a managed type.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using ScriptTest::MakeGameObject;
using ScriptTest::MessageJournal;
using Strings = std::vector<std::string>;

namespace
{
// Links two objects through their transforms, child first and parent second. Once linked, the
// child is destroyed along with the parent's hierarchy, so the tests here clean up a linked tree
// through its root alone.
void Parent(Quarn::GameObject* child, Quarn::GameObject* parent)
{
    child->QueryTransform()->SetParent(parent->QueryTransform());
}

// Index 0 holds the transform, so scripts start at 1 in the order of the class list given to
// MakeGameObject: with {bystander, special}, index 2 is the SpecialReceiver. The cast is
// unchecked, so the index must name a script component.
ScriptTest::MonoBehaviour* Script(Quarn::GameObject* go, int index)
{
    return static_cast<ScriptTest::MonoBehaviour*>(&go->GetComponentAtIndex(index));
}

MonoReflectionType* TypeOf(MonoClass* klass) { return ScriptingClassToSystemType(klass); }

// Copies a managed array into a vector so that a single EXPECT_EQ checks length, order and
// identity. Elements compare as pointers, so a match means the very same managed objects.
std::vector<ScriptingObjectPtr> Elements(ScriptingArrayPtr array)
{
    std::vector<ScriptingObjectPtr> out;
    for (size_t i = 0; i < ScriptingArrayLength(array); ++i)
        out.push_back(ScriptingArrayGetObjectElement(array, i));
    return out;
}
} // namespace

// Each row builds its own object with a bystander between the two receivers. The bystander has no
// Ping, so it must neither appear in the journal nor stop delivery to the script after it.
TEST(SendMessage, EveryScriptWithTheMethodReceivesItInComponentOrder)
{
    MonoClass* receiver = ScriptClass("Receiver");
    MonoClass* special = ScriptClass("SpecialReceiver");
    MonoClass* bystander = ScriptClass("Bystander");
    const struct
    {
        const char* method;
        // An inactive object receives nothing and the send answers false, even though its scripts
        // have the method.
        bool active;
        // When the first receiver destroys its own game object during the message, the second one
        // is not called. The answer is still true because one script did receive it.
        bool firstDestroys;
        bool answer;
        // Journal entries read object.Class.Method, so a derived script is listed under its own
        // class name, as in go.SpecialReceiver.Ping.
        Strings calls;
    } cases[] = {
        {"Ping", true, false, true, {"go.Receiver.Ping", "go.SpecialReceiver.Ping"}},
        {"Missing", true, false, false, {}},
        {"Ping", false, false, false, {}},
        {"Ping", true, true, true, {"go.Receiver.Ping"}},
    };
    for (const auto& c : cases)
    {
        // The journal is shared by all rows and tests, so without this the calls of the previous
        // row would be compared again.
        MessageJournal().clear();
        Quarn::GameObject* go = MakeGameObject("go", {receiver, bystander, special}, c.active);
        // The id is read before sending because go may no longer exist afterwards.
        const int id = go->GetInstanceID();
        Script(go, 1)->destroyGameObjectOnMessage = c.firstDestroys;
        EXPECT_EQ(SendMessageToGameObject(*go, c.method, nullptr), c.answer) << c.method;
        EXPECT_EQ(MessageJournal(), c.calls) << c.method;
        // Looks the object up by id instead of touching go, which dangles after the row that
        // destroys it. The other rows still own their object and destroy it here.
        if (LookupInstanceIDNoLock(id))
            ScriptTest::DestroyGameObjectHierarchy(go);
    }
}

// The tree is root with children a and b, and a1 below a. b carries no script, which lets the last
// part tell an object's own scripts from those of its ancestors.
TEST(SendMessage, BroadcastGoesDownDepthFirstAndUpwardsGoesToTheAncestors)
{
    MonoClass* receiver = ScriptClass("Receiver");
    Quarn::GameObject* root = MakeGameObject("root", {receiver});
    Quarn::GameObject* a = MakeGameObject("a", {receiver});
    Quarn::GameObject* a1 = MakeGameObject("a1", {receiver});
    Quarn::GameObject* b = MakeGameObject("b", {});
    Parent(a, root);
    Parent(a1, a);
    Parent(b, root);

    MessageJournal().clear();
    // The starting object is included and comes before its children: root, then a, then a1.
    EXPECT_TRUE(BroadcastMessageToHierarchy(*root, "Ping", nullptr));
    EXPECT_EQ(MessageJournal(), (Strings{"root.Receiver.Ping", "a.Receiver.Ping", "a1.Receiver.Ping"}));

    MessageJournal().clear();
    // Upwards also starts with the object itself, then climbs one parent at a time to the root.
    EXPECT_TRUE(SendMessageUpwardsToHierarchy(*a1, "Ping", nullptr));
    EXPECT_EQ(MessageJournal(), (Strings{"a1.Receiver.Ping", "a.Receiver.Ping", "root.Receiver.Ping"}));

    MessageJournal().clear();
    // Nothing at or below b can receive Ping, so the broadcast answers false and adds nothing to
    // the journal.
    EXPECT_FALSE(BroadcastMessageToHierarchy(*b, "Ping", nullptr));
    // The same object succeeds upwards because root answers for it. The journal was not cleared in
    // between, so its single entry also proves that the broadcast reached no one.
    EXPECT_TRUE(SendMessageUpwardsToHierarchy(*b, "Ping", nullptr));
    EXPECT_EQ(MessageJournal(), (Strings{"root.Receiver.Ping"}));
    ScriptTest::DestroyGameObjectHierarchy(root);
}

// The components are the transform at 0, Bystander at 1 and SpecialReceiver at 2. A search returns
// the first component whose class is the wanted type or derives from it, so the broader the type,
// the earlier the match.
TEST(ComponentQueries, FirstComponentOfAnEngineOrScriptType)
{
    MonoClass* special = ScriptClass("SpecialReceiver");
    MonoClass* bystander = ScriptClass("Bystander");
    Quarn::GameObject* go = MakeGameObject("go", {bystander, special});
    const struct
    {
        MonoClass* type;
        // Compared by pointer: a script component is represented by its own managed instance, the
        // transform by its cached wrapper. Null means that no component matches.
        ScriptingObjectPtr expected;
        const char* what;
    } cases[] = {
        {ScriptClass("Receiver"), Script(go, 2)->instance, "a script base class finds a derived script"},
        {special, Script(go, 2)->instance, "the exact script class"},
        {EngineClass("Behaviour"), Script(go, 1)->instance, "Behaviour finds the first script component"},
        {EngineClass("MonoBehaviour"), Script(go, 1)->instance, "MonoBehaviour finds the first script component"},
        {EngineClass("Component"), GetOrCreateScriptingWrapper(go->QueryTransform()), "Component finds the transform"},
        {EngineClass("Camera"), nullptr, "no camera"},
        {ScriptClass("PlainStart"), nullptr, "no such script"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetComponentOfType(*go, TypeOf(c.type)), c.expected) << c.what;
    ScriptTest::DestroyGameObjectHierarchy(go);
}

// A name is tried both as an engine component class and as the class name of a script asset.
// Having a component of that class is not enough, as the Bystander row shows.
TEST(ComponentQueries, ComponentsByEngineClassNameOrScriptClassName)
{
    // This asset is what makes the name Receiver resolvable. The object itself holds a
    // SpecialReceiver, which matches through its base class.
    MonoScript* script = CreateMonoScriptForClass(ScriptClass("Receiver"));
    Quarn::GameObject* go = MakeGameObject("go", {ScriptClass("Bystander"), ScriptClass("SpecialReceiver")});
    const struct
    {
        const char* name;
        ScriptingObjectPtr expected;
    } cases[] = {
        {"Transform", GetOrCreateScriptingWrapper(go->QueryTransform())},
        {"Component", GetOrCreateScriptingWrapper(go->QueryTransform())},
        {"Receiver", Script(go, 2)->instance}, // the script of that class name; a derived script matches
        {"Camera", nullptr},
        {"GameObject", nullptr}, // not a component class, and no script of that name
        {"Bystander", nullptr},  // no script asset of that name
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetComponentByName(*go, c.name), c.expected) << c.name;
    // A script that no longer exists leaves the Mono manager's list on the way.
    const int scriptID = script->GetInstanceID();
    // The id was taken beforehand since script cannot be used after this call. The manager's list
    // is checked after the next lookup because that lookup is what removes the dead entry.
    DestroySingleObject(script);
    EXPECT_EQ(GetComponentByName(*go, "Receiver"), nullptr);
    EXPECT_EQ(GetMonoManager().GetScripts().count(scriptID), 0u);
    ScriptTest::DestroyGameObjectHierarchy(go);
}

// The chain is root, off, below, and only off is switched off itself. below counts as inactive
// through its parent, so a recursive search without inactive objects finds just the script on
// root.
TEST(ComponentQueries, RecursiveSearchSkipsInactiveObjectsUnlessAsked)
{
    MonoClass* receiver = ScriptClass("Receiver");
    Quarn::GameObject* root = MakeGameObject("root", {receiver});
    Quarn::GameObject* off = MakeGameObject("off", {receiver}, false);
    Quarn::GameObject* below = MakeGameObject("below", {receiver});
    Parent(off, root);
    Parent(below, off);
    const struct
    {
        // Both flags are printed on a failure as two digits: 10 means recursive without inactive
        // objects.
        bool recursive, includeInactive;
        std::vector<ScriptingObjectPtr> found;
    } cases[] = {
        {false, false, {Script(root, 1)->instance}},
        {true, false, {Script(root, 1)->instance}}, // below is inactive in the hierarchy too
        {true, true, {Script(root, 1)->instance, Script(off, 1)->instance, Script(below, 1)->instance}},
    };
    for (const auto& c : cases)
    {
        // The third argument asks for an array of the searched type. The matches come parent
        // before child, the order in which the rows list them.
        ScriptingArrayPtr typed = GetComponentsOfType(*root, TypeOf(receiver), true, c.recursive, c.includeInactive);
        EXPECT_EQ(Elements(typed), c.found) << c.recursive << c.includeInactive;
        EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(typed))), receiver);
        // Without that request the array is declared as Component[], whatever type was searched
        // for. Managed callers cast according to the element class, so it is checked apart from
        // the contents.
        ScriptingArrayPtr untyped = GetComponentsOfType(*root, TypeOf(receiver), false, c.recursive, c.includeInactive);
        EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(untyped))),
                  EngineClass("Component"));
    }
    ScriptTest::DestroyGameObjectHierarchy(root);
}

// Of the seven scripts that are Receivers or derive from it, three are expected. The others drop
// out for being on an inactive object, lacking a game object they need, having hide flags set, or
// being persistent.
TEST(ObjectQueries, FindsLiveVisibleObjectsOfAScriptTypeInInstanceIDOrder)
{
    MonoClass* receiver = ScriptClass("Receiver");
    MonoClass* special = ScriptClass("SpecialReceiver");
    Quarn::GameObject* on = MakeGameObject("on", {receiver, ScriptClass("Bystander"), special});
    Quarn::GameObject* off = MakeGameObject("off", {receiver}, false);
    // Makes a script object that belongs to no game object. The script type passed in decides
    // whether that is acceptable: asset is found as a ScriptableObject type, while loose, a
    // MonoBehaviour type, is not.
    auto freeScript = [](MonoClass* klass, int type) {
        auto* s = static_cast<ScriptTest::MonoBehaviour*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
        s->SetScript(klass, type);
        return s;
    };
    ScriptTest::MonoBehaviour* asset = freeScript(receiver, kScriptTypeScriptableObjectDerived);
    ScriptTest::MonoBehaviour* loose = freeScript(receiver, kScriptTypeMonoBehaviourDerived); // no game object
    ScriptTest::MonoBehaviour* hidden = freeScript(receiver, kScriptTypeScriptableObjectDerived);
    hidden->SetHideFlags(4);
    ScriptTest::MonoBehaviour* stored = freeScript(receiver, kScriptTypeScriptableObjectDerived);
    stored->SetIsPersistent(true);

    // Ascending instance ids, whatever the order of creation.
    std::vector<ScriptTest::MonoBehaviour*> included = {Script(on, 1), Script(on, 3), asset};
    // Instance ids need not rise with creation, so the expected order is worked out from the real
    // ids instead of being written down.
    std::sort(included.begin(), included.end(), [](auto* x, auto* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    std::vector<ScriptingObjectPtr> expected;
    for (auto* s : included)
        expected.push_back(s->instance);
    ScriptingArrayPtr found = FindAllObjectsOfType(TypeOf(receiver));
    EXPECT_EQ(Elements(found), expected);
    // A search for the derived class leaves out plain Receiver objects, so matching goes from base
    // to derived and not the other way.
    EXPECT_EQ(Elements(FindAllObjectsOfType(TypeOf(special))), std::vector<ScriptingObjectPtr>{Script(on, 3)->instance});
    // A valid type without objects gives an empty array. Null is kept for the types refused below,
    // so callers can tell the two apart.
    EXPECT_EQ(ScriptingArrayLength(FindAllObjectsOfType(TypeOf(EngineClass("Camera")))), 0u);
    {
        LogCapture log;
        // NotAScript is an ordinary managed class outside the engine's Object hierarchy, so the
        // search returns null and logs the class name.
        EXPECT_EQ(FindAllObjectsOfType(TypeOf(ScriptClass("NotAScript"))), nullptr);
        EXPECT_TRUE(log.Contains("FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object. Type is NotAScript."));
    }
    {
        LogCapture log;
        // A null type has its own message, since there is no class to name. The fresh capture in
        // this block keeps it apart from the message checked above.
        EXPECT_EQ(FindAllObjectsOfType(nullptr), nullptr);
        EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    }
    // These four have no game object whose destruction would take them along, so each is destroyed
    // singly. The list type is spelled out to convert them to the base pointer.
    for (Object* o : std::initializer_list<Object*>{asset, loose, hidden, stored})
        DestroySingleObject(o);
    ScriptTest::DestroyGameObjectHierarchy(on);
    ScriptTest::DestroyGameObjectHierarchy(off);
}
