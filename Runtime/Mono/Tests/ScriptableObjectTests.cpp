// Script objects without a game object, made by CreateInstance and by new, and the component
// types that script classes require.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Mono/Tests/CoroutineTestEnvironment.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CoroutineTest;

namespace
{
// Compares whole entries, mode prefix included, so part of a message does not match. Other entries
// in the log do no harm, and an empty log gives false.
bool LogHolds(const std::vector<std::string>& log, const std::string& entry)
{
    for (const std::string& e : log)
        if (e == entry)
            return true;
    return false;
}

// Goes from the managed object to its native side. The result is null for a null instance, for one
// whose cached pointer is null, and for a native object that is not a MonoBehaviour, so callers
// check it before use.
MonoBehaviour* CarrierOf(ScriptingObjectPtr instance)
{
    return instance ? DynamicCast<MonoBehaviour>(static_cast<Object*>(ScriptingWrapperGetCachedPtr(instance))) : nullptr;
}

// The System.Type object is itself a managed object, so it can be passed as an argument to a
// managed method such as MakeByType.
ScriptingObjectPtr TypeOf(MonoClass* klass) { return reinterpret_cast<ScriptingObjectPtr>(ScriptingClassToSystemType(klass)); }

class ScriptableObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        // Unlisted is left out of these calls on purpose: the tests below expect the "no script
        // with that name" error for it. Steps is included so that its creation fails for its base
        // class instead.
        ScriptFor(FixtureClass("Settings"));
        ScriptFor(GlobalFixtureClass("GlobalSettings"));
        ScriptFor(FixtureClass("Steps"));
        // Both are emptied because the tests compare the journal exactly and one of them requires
        // an empty log. Whatever an earlier test or the calls above left behind would break that.
        JournalTake();
        TakeLog();
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so objects made before the failure are still destroyed.
        // The journal is emptied afterwards to keep entries written during destruction out of the
        // next test.
        for (MonoBehaviour* b : made)
            DestroySingleObject(b);
        JournalTake();
    }
    // Carriers that TearDown has to destroy. A test that destroys a carrier itself must not add it
    // here, or it would be destroyed twice.
    std::vector<MonoBehaviour*> made;
};
} // namespace

TEST_F(ScriptableObjects, CreateInstanceAwakesAndEnablesBeforeItReturns)
{
    // Pass 0 hands over the type as an argument and pass 1 uses the generic method. Both must meet
    // the same expectations.
    for (int way = 0; way < 2; ++way)
    {
        void* arguments[] = {TypeOf(FixtureClass("Settings"))};
        ScriptingObjectPtr instance = way == 0 ? CallStatic(FixtureClass("Settings"), "MakeByType", arguments)
                                               : CallStatic(FixtureClass("Settings"), "MakeGeneric");
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(mono_object_get_class(instance), FixtureClass("Settings"));
        // Taking the journal empties it, so the second pass is compared with its own entries
        // alone.
        EXPECT_EQ(JournalTake(), "Settings.Awake:7 Settings.OnEnable"); // constructed before Awake
        MonoBehaviour* carrier = CarrierOf(instance);
        ASSERT_NE(carrier, nullptr);
        made.push_back(carrier);
        EXPECT_NE(carrier->GetInstanceID(), 0);
        EXPECT_EQ(carrier->GetGameObjectPtr(), nullptr);
        // Closes the circle: CarrierOf went from the instance to the carrier, and this goes back
        // from the carrier to the same instance.
        EXPECT_EQ(carrier->GetInstance(), instance);
        EXPECT_EQ(ScriptingWrapperGetInstanceID(instance), carrier->GetInstanceID());
    }
    // Creation through CreateInstance gives no warning, in contrast to the new operator tested
    // below.
    EXPECT_TRUE(TakeLog().empty());
}

// Destroying it leaves nothing of it in the instance-id map, whose walks (FindObjectsOfType)
// would otherwise read the freed object.
TEST_F(ScriptableObjects, AMadeScriptableObjectIsKnownUnderOneInstanceIDOnly)
{
    void* arguments[] = {TypeOf(FixtureClass("Settings"))};
    for (int way = 0; way < 2; ++way)
    {
        ScriptingObjectPtr instance = way == 0 ? CallStatic(FixtureClass("Settings"), "MakeByType", arguments)
                                               : CallStatic(FixtureClass("Settings"), "MakeWithNew");
        MonoBehaviour* carrier = CarrierOf(instance);
        ASSERT_NE(carrier, nullptr);
        std::vector<Object*> all;
        Object::FindObjectsOfType(MonoBehaviour::kClassID, &all, false);
        // The walk lists an object once for each id it is stored under, so a count of 2 would mean
        // that a second id was left in the map.
        EXPECT_EQ(std::count(all.begin(), all.end(), carrier), 1) << (way == 0 ? "CreateInstance" : "new");
        DestroySingleObject(carrier);
        all.clear();
        Object::FindObjectsOfType(MonoBehaviour::kClassID, &all, false);
        // The carrier is freed by now. Only its address is compared, and it must not be
        // dereferenced.
        EXPECT_EQ(std::count(all.begin(), all.end(), carrier), 0) << "after destroying it";
    }
    // The pass that used new has logged its warning, which is of no interest here.
    TakeLog();
}

TEST_F(ScriptableObjects, NewWarnsAndStillGivesAWorkingObject)
{
    struct Case
    {
        MonoClass* klass;
        const char* warning;
        const char* journal;
    };
    // The first mention of the class carries its namespace and the second does not. A class in the
    // global namespace shows no leading dot. GlobalSettings is expected to journal Awake alone.
    const Case cases[] = {
        {FixtureClass("Settings"),
         "QuarnTests.Coroutines.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new "
         "Settings.",
         "Settings.Awake:7 Settings.OnEnable"},
        {GlobalFixtureClass("GlobalSettings"),
         "GlobalSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new GlobalSettings.",
         "GlobalSettings.Awake"},
    };
    for (const Case& c : cases)
    {
        ScriptingObjectPtr instance = CallStatic(c.klass, "MakeWithNew");
        ASSERT_NE(instance, nullptr);
        // Builds the entry as mode, "0" and text joined by bars. TakeLog empties the log, so a
        // warning from the first case cannot satisfy the second.
        EXPECT_TRUE(LogHolds(TakeLog(), std::to_string(kLogModeWarning) + "|0|" + c.warning)) << c.warning;
        EXPECT_EQ(JournalTake(), c.journal);
        MonoBehaviour* carrier = CarrierOf(instance);
        ASSERT_NE(carrier, nullptr);
        made.push_back(carrier);
        EXPECT_EQ(carrier->GetInstance(), instance); // the object made by new, not a second one
        EXPECT_TRUE(IsNativeObjectAlive(instance));
    }
}

TEST_F(ScriptableObjects, InstancesThatCannotBeCreatedAreNullWithTheirError)
{
    struct Case
    {
        MonoClass* klass;
        const char* error;
    };
    // One case for each reason to refuse: Unlisted has no script, while Steps has one and is
    // turned down for its base class.
    const Case cases[] = {
        {FixtureClass("Unlisted"), "Instance of Unlisted couldn't be created because there is no script with that name."},
        {FixtureClass("Steps"), "Instance of Steps couldn't be created. The the script class needs to derive from ScriptableObject."},
    };
    for (const Case& c : cases)
    {
        void* arguments[] = {TypeOf(c.klass)};
        // The call always goes through Settings; only the type passed in changes, so the error
        // must name that type and not the caller.
        EXPECT_EQ(CallStatic(FixtureClass("Settings"), "MakeByType", arguments), nullptr) << c.error;
        EXPECT_TRUE(LogHolds(TakeLog(), std::to_string(kLogModeError) + "|0|" + c.error)) << c.error;
    }
    // A null type answers null and says why.
    void* none[] = {nullptr};
    EXPECT_EQ(CallStatic(FixtureClass("Settings"), "MakeByType", none), nullptr);
    EXPECT_TRUE(LogHolds(TakeLog(), std::to_string(kLogModeError) + "|0|Instance couldn't be created because type was null."));
    // The journal was not emptied between the calls, so this one check shows that none of the
    // three failed attempts ran an Awake.
    EXPECT_EQ(JournalTake(), "");
}

TEST_F(ScriptableObjects, NewWithoutAScriptLeavesAnObjectThatEqualsNull)
{
    ScriptingObjectPtr instance = CallStatic(FixtureClass("Unlisted"), "MakeUnlisted");
    // With new the managed object exists whatever the engine decides, so the reference itself is
    // not null. The failure shows only in the log and in the alive test below.
    ASSERT_NE(instance, nullptr);
    const std::vector<std::string> log = TakeLog();
    EXPECT_TRUE(LogHolds(log, std::to_string(kLogModeError) +
                                "|0|Instance of Unlisted couldn't be created because there is no script with that name."));
    EXPECT_FALSE(IsNativeObjectAlive(instance));
}

TEST(RequiredComponents, TheClassAndItsBasesNameThemOnce)
{
    // Joins the names with single spaces in the order they were returned, so the comparisons check
    // order and duplicates as well as content. No classes give an empty string.
    auto names = [](MonoClass* klass) {
        std::string text;
        std::vector<ScriptingClassPtr> classes;
        GetRequiredComponentClasses(klass, classes);
        for (ScriptingClassPtr k : classes)
            text += std::string(text.empty() ? "" : " ") + ScriptingClassGetName(k);
        return text;
    };
    EXPECT_EQ(names(FixtureClass("NeedsSteps")), "Steps");
    EXPECT_EQ(names(FixtureClass("NeedsCameraAndSteps")), "Camera Steps");
    EXPECT_EQ(names(FixtureClass("NeedsNothing")), "");
    // A class without requirements gets no array at all rather than one of length 0, so callers
    // have to test for null before asking for the length.
    EXPECT_EQ(GetRequiredComponentTypes(FixtureClass("NeedsNothing")), nullptr);
    // The managed list names Steps twice (the class's attribute and its base's); the classes
    // above take it once.
    EXPECT_EQ(ScriptingArrayLength(GetRequiredComponentTypes(*ScriptFor(FixtureClass("NeedsCameraAndSteps")))), 3u);
    // One attribute directly below MonoBehaviour: its three slots, null ones included.
    EXPECT_EQ(ScriptingArrayLength(GetRequiredComponentTypes(FixtureClass("NeedsSteps"))), 3u);
}

TEST(RequiredComponents, AddingAScriptAddsTheScriptsItRequires)
{
    // Steps is asked for before the component is added, because adding NeedsSteps has to bring in
    // a Steps component as well.
    ScriptFor(FixtureClass("Steps"));
    Quarn::GameObject* go = MakeGameObject("Needy", {});
    std::string error;
    Quarn::Component* added = AddComponent(*go, MonoBehaviour::kClassID, ScriptFor(FixtureClass("NeedsSteps")), &error);
    ASSERT_NE(added, nullptr) << error;
    std::vector<std::string> classes;
    // The variable declared in the condition ends the loop at the first index for which there is
    // no script component.
    for (int i = 0; MonoBehaviour* b = ScriptComponent(*go, i); ++i)
        classes.push_back(b->GetScriptClassName());
    // The required component comes first, so it is already on the object when the script that
    // needs it is added.
    EXPECT_EQ(classes, (std::vector<std::string>{"Steps", "NeedsSteps"}));
    DestroyGameObject(go);
    // This test has no fixture to tidy up after it, so it empties the shared journal itself.
    JournalTake();
}
