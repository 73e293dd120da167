/*
 * Exercises the object model: ID allocation, creation by class ID, the packed flags word,
 * destruction, lookup, loading and the scripting twin. Tests create objects through one helper and
 * destroy them before they end. Disk and scripting hooks are replaced by recorders whose static
 * lists are cleared on installation, and the tests put empty hooks back afterwards. The hooks and
 * the ID map are process-wide, so an object or hook left behind would change what later tests see.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using TestClasses::MeshFilter;
using TestClasses::MeshRenderer;

namespace
{
// With instance ID 0 the object model picks a runtime ID; any other value is used as given. The
// result is null for a class that cannot be created, and otherwise the test must destroy it.
Object* Create(int classID, int instanceID = 0, ObjectCreationMode mode = kCreateObjectDefault)
{
    return Object::CreateByClassID(classID, instanceID, kMemBaseObject, mode);
}

// A persistent manager stand-in that records what the object model asks of it.
struct FakePersistentManager
{
    static inline std::vector<int> loads;
    static inline std::vector<std::pair<int, bool>> unpersistent;
    // Answers null so that no file is needed; the recorded ID is the evidence that a load was
    // asked for.
    static Object* Load(int id)
    {
        loads.push_back(id);
        return nullptr;
    }
    static void MakeUnpersistent(int id, bool destroyInFile) { unpersistent.emplace_back(id, destroyInFile); }
    static void Install()
    {
        loads.clear();
        unpersistent.clear();
        PersistentManagerHooks hooks;
        hooks.loadObjectFromDisk = Load;
        hooks.makeObjectUnpersistent = MakeUnpersistent;
        SetPersistentManagerHooks(hooks);
    }
    // Leaves the recorded lists alone, so a test can remove the hooks first and check the records
    // afterwards.
    static void Remove() { SetPersistentManagerHooks(PersistentManagerHooks()); }
};
} // namespace

TEST(InstanceIDs, RuntimeObjectsGetDescendingEvenIDsAndAreFoundUntilDestroyed)
{
    Object* a = Create(MeshFilter::kClassID);
    Object* b = Create(MeshFilter::kClassID);
    Object* c = Create(Quarn::GameObject::kClassID);
    ASSERT_TRUE(a && b && c);
    for (Object* o : {a, b, c})
    {
        EXPECT_LT(o->GetInstanceID(), 0);
        EXPECT_EQ(o->GetInstanceID() % 2, 0);
        EXPECT_EQ(LookupInstanceID(o->GetInstanceID()), o);
    }
    // Neighbours are compared rather than fixed values, because earlier tests may already have
    // used up IDs.
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(c->GetInstanceID(), b->GetInstanceID() - 2);

    // Copied first, since b must not be read once it has been destroyed.
    const int id = b->GetInstanceID();
    DestroySingleObject(b);
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    // IDs are never reused.
    Object* d = Create(MeshFilter::kClassID);
    // If a, b and c had -100, -102 and -104, d gets -106 and not the -102 that b gave up.
    EXPECT_EQ(d->GetInstanceID(), c->GetInstanceID() - 2);
    for (Object* o : {a, c, d})
        DestroySingleObject(o);
}

TEST(CreateByClassID, AnswersNullForAbstractAndUnknownClasses)
{
    struct Case
    {
        int classID;
        bool created;
    };
    // Covers abstract classes such as 8 and 25, numbers without a class such as 7 and 195, and a
    // negative number.
    const Case cases[] = {{0, false}, {9, false}, {8, false}, {25, false}, {195, false}, {7, false}, {-1, false},
                          {95, false} /* registered without a factory */, {1, true}, {2, true}, {4, true}, {23, true}};
    for (const Case& c : cases)
    {
        Object* o = Create(c.classID);
        EXPECT_EQ(o != nullptr, c.created) << "class " << c.classID;
        if (o)
        {
            EXPECT_EQ(o->GetClassID(), c.classID);
            // The cached ID has to agree with the class, because PPtr::Resolve decides by it
            // whether the object may be cast.
            EXPECT_EQ(o->GetCachedClassID(), c.classID);
            DestroySingleObject(o);
        }
    }
}

TEST(CreateByClassID, ExplicitIDsAreInsertedOnlyInTheInsertingModes)
{
    struct Case
    {
        ObjectCreationMode mode;
        bool foundAtOnce;
    };
    const Case cases[] = {{kCreateObjectDefault, true}, {kCreateObjectFromNonMainThread, false}, {kCreateObjectDefaultNoLock, true}};
    // Raised by two before each use, so the three modes get 40004, 40006 and 40008 and cannot meet
    // each other's entries.
    int id = 40002;
    for (const Case& c : cases)
    {
        id += 2;
        // This mode leaves locking to the caller, so the test holds the table lock around the
        // creation and lets go before the lookups.
        if (c.mode == kCreateObjectDefaultNoLock)
            LockObjectTable();
        Object* o = Create(MeshRenderer::kClassID, id, c.mode);
        if (c.mode == kCreateObjectDefaultNoLock)
            UnlockObjectTable();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetInstanceID(), id);
        EXPECT_EQ(o->GetCachedClassID(), MeshRenderer::kClassID);
        // In the non-main-thread mode the object exists and knows its ID, but a lookup does not
        // find it until it is inserted explicitly.
        EXPECT_EQ(LookupInstanceID(id) == o, c.foundAtOnce) << "mode " << c.mode;
        // For the two inserting modes this is a second insertion of the same object, which must
        // leave the mapping as it was.
        o->InsertInIDMapLocked();
        EXPECT_EQ(LookupInstanceID(id), o);
        DestroySingleObject(o);
        EXPECT_EQ(LookupInstanceID(id), nullptr);
    }
}

TEST(FlagsWord, HoldsLabelHideFlagsPersistenceAndClass)
{
    Object* o = Object::CreateByClassID(MeshFilter::kClassID, 0, kMemRenderer, kCreateObjectDefault);
    EXPECT_EQ(o->GetMemoryLabel(), kMemRenderer);
    EXPECT_EQ(o->GetHideFlags(), 0);
    // 0x1D is binary 11101; the low four bits, 1101, are kept and read back as 0xD.
    o->SetHideFlags(0x1D); // only four bits are stored
    EXPECT_EQ(o->GetHideFlags(), 0xD);
    EXPECT_FALSE(o->IsPersistent());
    o->SetIsPersistent(true);
    EXPECT_TRUE(o->IsPersistent());
    // The label sits in the low 13 bits and the class ID starts at bit 20. Checking them after the
    // setters have run also shows that hide flags and persistence do not spill into their
    // neighbours.
    EXPECT_EQ(o->GetFlagsWord() & 0x1FFFu, uint32_t(kMemRenderer));
    EXPECT_EQ(o->GetFlagsWord() >> 20, uint32_t(MeshFilter::kClassID));
    // Cleared so that the object is destroyed as a runtime object, with no file entry to give up.
    o->SetIsPersistent(false);
    DestroySingleObject(o);
}

TEST(Destruction, SubscribersHearOfTheDestructionOnceBeforeTheIDLeavesTheMap)
{
    struct Seen
    {
        int calls = 0;
        int type = -1;
        bool stillMapped = false;
    };
    // Captures nothing; each subscriber's results travel through the user pointer it registered
    // with.
    static auto callback = [](void* user, Object* sender, int type) {
        Seen* s = static_cast<Seen*>(user);
        ++s->calls;
        s->type = type;
        s->stillMapped = LookupInstanceIDNoLock(sender->GetInstanceID()) == sender;
    };
    // Both records must outlive the destruction below, which writes to them through the callback.
    Seen first, second;
    Object* o = Create(MeshFilter::kClassID);
    o->AddEvent(callback, &first);
    o->AddEvent(callback, &second);
    DestroySingleObject(o);
    for (const Seen* s : {&first, &second})
    {
        EXPECT_EQ(s->calls, 1);
        EXPECT_EQ(s->type, kWillDestroyEvent);
        EXPECT_TRUE(s->stillMapped);
    }
}

TEST(Destruction, PersistentObjectsLeaveTheirFileThroughThePersistentManager)
{
    FakePersistentManager::Install();
    Object* persistent = Create(MeshFilter::kClassID, 50002);
    persistent->SetIsPersistent(true);
    DestroySingleObject(persistent);
    // An ID that was never loaded: the file entry goes, nothing is destroyed.
    DestroyObjectFromInstanceID(50004);
    FakePersistentManager::Remove();
    // The flag separates the two cases: true for the live persistent object, false for the ID that
    // had no object in memory.
    const std::vector<std::pair<int, bool>> expected = {{50002, true}, {50004, false}};
    EXPECT_EQ(FakePersistentManager::unpersistent, expected);
    EXPECT_EQ(LookupInstanceID(50002), nullptr);
}

TEST(Lookup, OnlyPositiveIDsReachTheDisk)
{
    FakePersistentManager::Install();
    // Zero is the null reference and negative IDs belong to runtime objects, so neither has a file
    // to load from and the recorder must stay empty.
    EXPECT_EQ(LoadObjectForInstanceID(0), nullptr);
    EXPECT_EQ(LoadObjectForInstanceID(-12), nullptr);
    EXPECT_TRUE(FakePersistentManager::loads.empty());
    EXPECT_EQ(LoadObjectForInstanceID(10002), nullptr);
    FakePersistentManager::Remove();
    // Exactly one entry: the two refused IDs left no trace, and the positive one was asked for
    // once.
    EXPECT_EQ(FakePersistentManager::loads, std::vector<int>{10002});
    // Without a persistent manager nothing answers.
    EXPECT_EQ(LoadObjectForInstanceID(10002), nullptr);
}

TEST(Lookup, FindObjectsOfTypeWalksTheMapByDerivation)
{
    // A null list asks for the count alone. Class 0 is the root of the hierarchy, so objects alive
    // before this test are counted too and the check below is relative.
    const int before = Object::FindObjectsOfType(0, nullptr, false);
    Object* objects[] = {Create(MeshRenderer::kClassID), Create(MeshFilter::kClassID), Create(MeshRenderer::kClassID),
                         Create(TestClasses::TimeManager::kClassID)};
    EXPECT_EQ(Object::FindObjectsOfType(0, nullptr, false), before + 4);

    std::vector<Object*> renderers;
    // Class 25 is abstract, so the two objects are found by derivation. The exact count needs
    // earlier tests to have destroyed their renderers.
    EXPECT_EQ(Object::FindObjectsOfType(25, &renderers, true), 2);
    ASSERT_EQ(renderers.size(), 2u);
    // Results come in ascending ID order. Runtime IDs count down, so the renderer created last is
    // listed first.
    EXPECT_LT(renderers[0]->GetInstanceID(), renderers[1]->GetInstanceID());

    std::vector<int> components;
    Object::FindInstanceIDsOfType(2, &components, true);
    EXPECT_TRUE(std::is_sorted(components.begin(), components.end()));
    // TimeManager is not a component and must be absent. Single IDs are counted instead of
    // comparing the whole list, which may hold other live components.
    EXPECT_EQ(std::count(components.begin(), components.end(), objects[3]->GetInstanceID()), 0);
    EXPECT_EQ(std::count(components.begin(), components.end(), objects[1]->GetInstanceID()), 1);

    int ids[] = {objects[0]->GetInstanceID(), 77770, objects[1]->GetInstanceID()};
    // IDs of live objects become 0; 77770 has no object and keeps its value.
    ClearLiveInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 77770);
    EXPECT_EQ(ids[2], 0);
    for (Object* o : objects)
        DestroySingleObject(o);
}

namespace
{
// Stands in for the scripting side. `freed` lists released handles in order, and `wrappers` maps a
// twin's address to the native object it points to.
struct FakeScriptingHost
{
    static inline std::vector<uint32_t> freed;
    static inline std::map<void*, Object*> wrappers;
    // Stand-in twins are plain ints; the object model only stores and compares them.
    static ScriptingObjectPtr Twin(int& storage) { return reinterpret_cast<ScriptingObjectPtr>(&storage); }
    // Starts above 0, since the test takes 0 to mean no handle. Installation does not reset it, so
    // handles stay distinct across installs.
    static inline uint32_t nextHandle = 100;
    static void Install()
    {
        freed.clear();
        wrappers.clear();
        ScriptingObjectHooks hooks;
        hooks.newGCHandle = [](ScriptingObjectPtr) { return nextHandle++; };
        hooks.freeGCHandle = [](uint32_t handle) { freed.push_back(handle); };
        hooks.setCachedPtr = [](ScriptingObjectPtr wrapper, Object* native) { wrappers[wrapper] = native; };
        SetScriptingObjectHooks(hooks);
    }
};
} // namespace

TEST(ScriptingTwin, ReplacingTheTwinReleasesTheEarlierHandleAndWrapper)
{
    FakeScriptingHost::Install();
    int twinA = 0, twinB = 0;
    Object* o = Create(MeshFilter::kClassID);
    // Filled by hand, as if the twin already pointed to the object. Without it the later null
    // check would pass even if the hook were never called, because reading a missing map key
    // creates a null entry.
    FakeScriptingHost::wrappers[&twinA] = o;
    o->SetCachedScriptingObject(FakeScriptingHost::Twin(twinA));
    const uint32_t first = o->GetGCHandle();
    EXPECT_NE(first, 0u);
    FakeScriptingHost::wrappers[&twinB] = o;
    o->SetCachedScriptingObject(FakeScriptingHost::Twin(twinB));
    // Only the replaced twin's handle is released at this point; the second one goes when the
    // object is destroyed.
    EXPECT_EQ(FakeScriptingHost::freed, std::vector<uint32_t>{first});
    EXPECT_EQ(FakeScriptingHost::wrappers[&twinA], nullptr);
    EXPECT_EQ(o->GetCachedScriptingObject(), FakeScriptingHost::Twin(twinB));
    const uint32_t second = o->GetGCHandle();
    // Destruction lets go of the twin as well.
    DestroySingleObject(o);
    EXPECT_EQ(FakeScriptingHost::freed, (std::vector<uint32_t>{first, second}));
    EXPECT_EQ(FakeScriptingHost::wrappers[&twinB], nullptr);
    SetScriptingObjectHooks(ScriptingObjectHooks());
}

TEST(ImmediateDestruction, GuardReadsBitZero)
{
    // Only the lowest bit counts: 2 is binary 10 and leaves immediate destruction enabled, while 3
    // is binary 11 and disables it.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (auto c : cases)
    {
        SetDisableImmediateDestruction(c.first);
        EXPECT_EQ(IsImmediateDestructionDisabled(), c.second) << c.first;
    }
    // The setting is process-wide, so it is put back for the tests that follow.
    SetDisableImmediateDestruction(0);
}

TEST(Lookup, OtherThreadsResolveUnderTheLockAndLoadThroughTheLoadingThreadPath)
{
    // Static so that the hook below can reach it without a capture; it is cleared because a static
    // keeps its contents if the test is repeated.
    static std::vector<int> threadLoads;
    threadLoads.clear();
    // Used here to clear the recorded loads; the hooks it sets are then replaced by a set with a
    // separate loader for each kind of thread.
    FakePersistentManager::Install();
    PersistentManagerHooks hooks;
    hooks.loadObjectFromDisk = FakePersistentManager::Load;
    hooks.loadObjectOnLoadingThread = [](int id) -> Object* {
        threadLoads.push_back(id);
        return nullptr;
    };
    SetPersistentManagerHooks(hooks);
    Object* o = Create(MeshFilter::kClassID);
    Object* found = nullptr;
    // Starts non-null, so the null checked below must have come from the worker.
    Object* missing = o;
    std::thread worker([&] {
        found = ResolveInstanceIDThreadSafe(o->GetInstanceID());
        missing = ResolveInstanceIDThreadSafe(20002);
    });
    // The results are read only after the join, which orders the worker's writes before these
    // reads.
    worker.join();
    EXPECT_EQ(found, o);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(threadLoads, std::vector<int>{20002});
    EXPECT_EQ(ResolveInstanceIDThreadSafe(20004), nullptr); // main thread: the ordinary load
    FakePersistentManager::Remove();
    // Only the main thread's request is here; 20002 went to the loading-thread hook and must not
    // appear twice.
    EXPECT_EQ(FakePersistentManager::loads, std::vector<int>{20004});
    DestroySingleObject(o);
}

// The ID map starts with 131072 buckets (2 MB of 16-byte entries, every one written by the
// empty key): asked for as that many items, it took four times the buckets.
TEST(InstanceIDs, TheMapStartsWith131072Buckets)
{
    // The check tears down and rebuilds the object system, so it runs in a child process and
    // leaves this one's map alone. The "threadsafe" style starts the test binary afresh for the
    // child instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both the exit code and the text on stderr have to match. Leaving through _Exit skips static
    // destructors and exit handlers in the child.
    EXPECT_EXIT(
        {
            StaticDestroyBaseObject();
            StaticInitializeBaseObject();
            const size_t buckets = Quarn::detail::g_IDToPointer->bucket_count();
            std::fprintf(stderr, "buckets %zu\n", buckets);
            std::_Exit(buckets == 131072 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "buckets 131072");
}
