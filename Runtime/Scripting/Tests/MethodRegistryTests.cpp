// Method lookups: caching per class and name, base classes, filter flags, release; the class
// cache by name, misses included.
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace
{
// The runtime's factory, counting what the registry asks of it.
class CountingFactory : public IScriptingMethodFactory
{
public:
    // Every question is counted, misses included, so the tests can tell a cached answer from a new
    // search. A null is left out of the made set because there is nothing to release for it.
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) override
    {
        ++finds;
        ScriptingMethodPtr record = m_Mono.FindMethod(klass, name, flags);
        if (record)
            made.insert(record);
        return record;
    }
    // A record handed out more than once is still one entry in the set, so the size of made is the
    // number of releases to expect.
    ScriptingMethodPtr Produce(MonoMethod* method) override
    {
        ++produced;
        ScriptingMethodPtr record = m_Mono.Produce(method);
        made.insert(record);
        return record;
    }
    // The set shows which records came back and the counter how often. A record released twice
    // would leave the set unchanged but push the counter past its size.
    void Release(ScriptingMethodPtr method) override
    {
        released.insert(method);
        ++releases;
        m_Mono.Release(method);
    }
    int finds = 0, produced = 0, releases = 0;
    std::set<ScriptingMethodPtr> released;
    std::set<ScriptingMethodPtr> made;

private:
    ScriptingMethodFactory_Mono m_Mono;
};

// The registry works through the factory, so the factory is declared first: members are destroyed
// in reverse order and it outlives the registry. Each test gets a new fixture, so its counts start
// at 0 and its cache is empty.
struct RegistryFixture : ::testing::Test
{
    CountingFactory factory;
    ScriptingMethodRegistry registry{factory, GetMonoManager().GetScriptingTypeRegistry()};
    MonoClass* base = FixtureClass("Base");
    MonoClass* derived = FixtureClass("Derived");
};

// Overloads and overrides of one name fall together in the set, so callers can test only whether a
// name is present, not how often.
std::set<std::string> Names(const std::vector<ScriptingMethodPtr>& methods)
{
    std::set<std::string> names;
    for (ScriptingMethodPtr m : methods)
        names.insert(ScriptingMethodGetName(m));
    return names;
}
} // namespace

TEST_F(RegistryFixture, AMethodOfTheBaseClassIsFoundForTheDerivedClassAndCachedAtBoth)
{
    ScriptingMethodPtr found = registry.FindMethod(derived, "OnlyInBase");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(mono_method_get_class(found->monoMethod), base);
    EXPECT_EQ(factory.finds, 2); // derived, then base
    EXPECT_EQ(registry.FindMethod(derived, "OnlyInBase"), found);
    EXPECT_EQ(registry.FindMethod(base, "OnlyInBase"), found);
    EXPECT_EQ(factory.finds, 2) << "both answers come from the cache";
}

TEST_F(RegistryFixture, AMissingMethodIsCachedAsNullForEveryFlag)
{
    // The filter rejects WithArg because it takes an argument, and the null is stored for the
    // class and name without regard to the flags. The later lookup with flags 0 therefore gets
    // null too: the first lookup of a missing name settles it until the registry is cleared.
    EXPECT_EQ(registry.FindMethod(derived, "WithArg", kScriptingMethodWithoutArguments), nullptr);
    const int asked = factory.finds;
    EXPECT_EQ(registry.FindMethod(derived, "WithArg", 0), nullptr) << "a stored null answers every later lookup";
    EXPECT_EQ(factory.finds, asked);
}

TEST_F(RegistryFixture, ALookupWithOtherFlagsIsAskedOnceAndItsRecordIsKeptForRelease)
{
    ScriptingMethodPtr instance = registry.FindMethod(base, "Both", kScriptingMethodInstanceOnly);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->isInstance);
    // The cached instance method does not satisfy this filter, so the factory has to be asked
    // again although the name is known. From then on both records must answer from the registry,
    // which the unchanged count shows.
    ScriptingMethodPtr statics = registry.FindMethod(base, "Both", kScriptingMethodStaticOnly);
    ASSERT_NE(statics, nullptr);
    EXPECT_FALSE(statics->isInstance);
    const int asked = factory.finds;
    EXPECT_EQ(registry.FindMethod(base, "Both", kScriptingMethodStaticOnly), statics);
    EXPECT_EQ(registry.FindMethod(base, "Both", kScriptingMethodInstanceOnly), instance);
    EXPECT_EQ(factory.finds, asked);
    // After this the record pointers serve only as keys for the sets; they must not be
    // dereferenced, since the factory has released them.
    registry.Clear();
    EXPECT_EQ(factory.released.count(statics), 1u) << "every record handed out is released";
    EXPECT_EQ(factory.released.count(instance), 1u);
}

TEST_F(RegistryFixture, FilterFlagsSelectMethods)
{
    struct Case
    {
        MonoClass* MethodRegistryTestsKlass;
        const char* name;
        int flags;
        bool found;
    };
    // Asking for instance-only and static-only together rejects everything, because no method is
    // both. The this-class rows show that the flag stops the search from climbing to Base.
    const Case cases[] = {
        {base, "StaticOnly", kScriptingMethodInstanceOnly, false},
        {base, "StaticOnly", kScriptingMethodStaticOnly, true},
        {base, "OnlyInBase", kScriptingMethodInstanceOnly | kScriptingMethodStaticOnly, false},
        {derived, "OnlyInBase", kScriptingMethodThisClassOnly, false},
        {derived, "OwnMethod", kScriptingMethodThisClassOnly | kScriptingMethodWithoutArguments, true},
        {base, "WithArg", kScriptingMethodWithoutArguments, false},
    };
    for (const Case& c : cases)
    {
        // A new registry for each row keeps the rows independent. With a shared one, the null
        // stored by the first row for StaticOnly would also answer the second, which expects to
        // find it.
        ScriptingMethodRegistry fresh(factory, GetMonoManager().GetScriptingTypeRegistry());
        EXPECT_EQ(fresh.FindMethod(c.MethodRegistryTestsKlass, c.name, c.flags) != nullptr, c.found) << c.name << " " << c.flags;
    }
}

TEST_F(RegistryFixture, GetAllMethodsListsTheClassBeforeItsBasesAndFilters)
{
    struct Case
    {
        int flags;
        std::set<std::string> mustHave;
        std::set<std::string> mustLack;
    };
    // ToString is declared neither by the rows' own class list nor needed from Base: it shows that
    // an unfiltered walk goes on to the root class. Virt stays in the last row because Derived
    // overrides it, while OnlyInBase drops out.
    const Case cases[] = {
        {0, {"OwnMethod", "OnlyInBase", "StaticOnly", "ToString"}, {}},
        {kScriptingMethodInstanceOnly, {"OwnMethod", "OnlyInBase"}, {"StaticOnly"}},
        {kScriptingMethodWithoutArguments, {"OwnMethod", "OnlyInBase"}, {"WithArg"}},
        {kScriptingMethodThisClassOnly, {"OwnMethod", "Virt"}, {"OnlyInBase", "ToString"}},
    };
    for (const Case& c : cases)
    {
        std::vector<ScriptingMethodPtr> methods;
        registry.GetAllMethods(derived, methods, c.flags);
        const std::set<std::string> names = Names(methods);
        for (const std::string& n : c.mustHave)
            EXPECT_EQ(names.count(n), 1u) << n << " flags " << c.flags;
        for (const std::string& n : c.mustLack)
            EXPECT_EQ(names.count(n), 0u) << n << " flags " << c.flags;
    }
    std::vector<ScriptingMethodPtr> all;
    registry.GetAllMethods(derived, all, 0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(mono_method_get_class(all.front()->monoMethod), derived) << "own methods first";
    std::vector<ScriptingMethodPtr> again;
    registry.GetAllMethods(derived, again, 0);
    // Compares the record pointers and their order, so a second listing must reuse the records of
    // the first instead of producing new ones.
    EXPECT_EQ(all, again) << "one record per runtime method";
}

TEST_F(RegistryFixture, ClearReleasesARecordReachableTwiceOnce)
{
    ScriptingMethodPtr viaBase = registry.FindMethod(derived, "OnlyInBase"); // stored at derived and at base
    ASSERT_NE(viaBase, nullptr);
    std::vector<ScriptingMethodPtr> all;
    // Lists Base as well, so the same record is now reachable through two name lookups and a full
    // method list; Clear has to recognise it as one.
    registry.GetAllMethods(base, all, 0);
    registry.Clear();
    EXPECT_EQ(factory.releases, static_cast<int>(factory.made.size())) << "each record once";
    EXPECT_EQ(factory.released, factory.made);
}

TEST_F(RegistryFixture, LookupsFromAnotherThreadDoNotRaceWithTheMainThread)
{
    // The loading thread fills method tables through the registry while the main thread
    // looks methods up; the registry's lock keeps both consistent (the sanitizers watch).
    std::vector<ScriptingMethodPtr> fromThread;
    std::thread loader([&] {
        // A thread must be attached before it touches the runtime and detached before it ends. If
        // attaching failed, the assertion would leave only this lambda, and the empty list would
        // fail the comparison at the end.
        ASSERT_NE(ScriptingThreadAttach(mono_get_root_domain()), 0u);
        for (int i = 0; i < 200; ++i)
        {
            // Emptied each round so that the final comparison sees one listing and not two hundred
            // in a row.
            fromThread.clear();
            registry.GetAllMethods(derived, fromThread, 0);
        }
        EXPECT_TRUE(ScriptingThreadDetach());
    });
    for (int i = 0; i < 200; ++i)
        registry.FindMethod(derived, i % 2 ? "OwnMethod" : "Virt");
    // The list belongs to the loading thread until this point; only after join may the main thread
    // read it.
    loader.join();
    std::vector<ScriptingMethodPtr> fromMain;
    registry.GetAllMethods(derived, fromMain, 0);
    EXPECT_EQ(fromThread, fromMain);
}

TEST_F(RegistryFixture, TheVirtualMethodOfAnObjectIsItsOverride)
{
    ScriptingMethodPtr virt = registry.FindMethod(base, "Virt");
    // The object is left unconstructed, which is enough here because no method is run on it: only
    // its class decides which override is found.
    MonoObject* object = ScriptingObjectNew(derived);
    ScriptingMethodPtr over = ScriptingObjectGetVirtualMethod(object, virt, registry);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(mono_method_get_class(over->monoMethod), derived);
}

namespace
{
// Answers one known class and counts every question the registry asks.
class CountingTypeProvider : public IScriptingTypeProvider
{
public:
    explicit CountingTypeProvider(ScriptingTypePtr known) : m_Known(known) {}
    // Counts before deciding, so a miss costs one question just like a hit. Both parts of the name
    // must match, which lets the test use the same class name in another namespace.
    ScriptingTypePtr GetScriptingClass(const char* namespaze, const char* name) override
    {
        ++asked;
        return std::string(namespaze) == "Game" && std::string(name) == "Known" ? m_Known : nullptr;
    }
    int asked = 0;

private:
    ScriptingTypePtr m_Known;
};
} // namespace

TEST(ScriptingTypeRegistry, EachNameIsAskedForOnceMissesIncludedUntilCleared)
{
    CountingTypeProvider provider(FixtureClass("Base"));
    ScriptingTypeRegistry registry(provider);
    struct Case
    {
        const char* namespaze;
        const char* name;
        bool found;
        int askedAfter; // the provider's count after the lookup
    };
    // The expected counts run on from row to row, so the rows depend on their order: Missing asks
    // once (1), Known once (2), and Known in another namespace once more (3), while the repeats
    // add nothing.
    const Case cases[] = {
        {"Game", "Missing", false, 1},
        {"Game", "Missing", false, 1}, // the miss comes from the cache
        {"Game", "Known", true, 2},
        {"Game", "Known", true, 2},
        {"Other", "Known", false, 3}, // the namespace is part of the key
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(registry.GetType(c.namespaze, c.name) != nullptr, c.found) << c.namespaze << "." << c.name;
        EXPECT_EQ(provider.asked, c.askedAfter) << c.namespaze << "." << c.name;
    }
    // Clearing must drop remembered misses as well as found classes, so Missing is asked for again
    // and the count goes from 3 to 4.
    registry.Clear();
    EXPECT_EQ(registry.GetType("Game", "Missing"), nullptr);
    EXPECT_EQ(provider.asked, 4) << "a cleared registry asks again";
}
