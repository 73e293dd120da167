/*
 * Runs PreloadManager with its real loading thread and checks the order in which operations are
 * performed, integrated, resumed and deleted. Operations and coroutine callbacks write to one
 * journal guarded by a mutex, since entries come from both threads. Operations are reference
 * counted, with one reference for the creator and one for the queue; a test that reads an
 * operation after the manager is done with it keeps its own until the end, which also keeps the
 * "deleted" entry out of the journal. The loading thread starts with an update, not with
 * AddToQueue, and integration needs the main thread to go on updating.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// What the recording operations did, in order, from either thread.
struct PreloadJournal
{
    std::mutex mutex;
    std::vector<std::string> entries;
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
    // Returns a copy and leaves the entries in place, so a second call reports the earlier ones
    // again.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
};

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(PreloadJournal& journal, std::string name, int priority = 0, bool integrate = false, bool mustComplete = false)
        : m_Journal(journal), m_Name(std::move(name)), m_Integrate(integrate), m_MustComplete(mustComplete)
    {
        SetPriority(priority);
    }
    // Without integration the work ends here on the loading thread. With it, progress stops at 0.9
    // and IntegrateMainThread marks the operation done. The entry mentions the thread only when it
    // is the wrong one, so comparing the journal text checks the thread too.
    void Perform() override
    {
        m_Journal.Add(m_Name + (CurrentThreadIsMainThread() ? " perform on main" : " perform"));
        if (m_Integrate)
            SetProgress(0.9f);
        else
            MarkDone();
    }
    bool IntegrateMainThread() override
    {
        m_Journal.Add(m_Name + (CurrentThreadIsMainThread() ? " integrate" : " integrate off main"));
        MarkDone();
        return true;
    }
    bool HasIntegrateMainThread() override { return m_Integrate; }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool GetAllowSceneActivation() override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow.store(allow); }

protected:
    // Protected, so that tests let go through Release instead of delete. The entry marks the
    // moment when the last reference went, and the journal must still exist then.
    ~RecordingOperation() override { m_Journal.Add(m_Name + " deleted"); }

private:
    PreloadJournal& m_Journal;
    std::string m_Name;
    bool m_Integrate;
    bool m_MustComplete;
    std::atomic<bool> m_Allow{true};
};

PreloadJournal* g_CoroutineJournal = nullptr;
// userData must point to a C string; a test that passes null needs a different cleanup function,
// because a string cannot be built from null.
void ResumeCoroutine(Object*, void* userData) { g_CoroutineJournal->Add(std::string(static_cast<const char*>(userData)) + " resumed"); }
void CleanupCoroutine(void* userData) { g_CoroutineJournal->Add(std::string(static_cast<const char*>(userData)) + " cleanup"); }

class PreloadManagerTest : public PersistentFixture
{
protected:
    void SetUp() override
    {
        PersistentFixture::SetUp();
        // Makes the thread that runs the test the main thread, on which the "on main" and "off
        // main" suffixes in the journal depend.
        InitializeMainThreadID();
        g_CoroutineJournal = &journal;
        owner = Track(TestClasses::MakeGameObject("CoroutineOwner", {}));
    }
    void TearDown() override
    {
        // The manager goes first, because letting go of its remaining operations can run coroutine
        // cleanups and write to the journal. The tracked objects follow while the base fixture is
        // still set up.
        manager.reset();
        g_CoroutineJournal = nullptr;
        DestroyTracked();
        PersistentFixture::TearDown();
    }
    // Frames until `done` holds, at most `frames` of them.
    template <typename Predicate>
    bool UpdateUntil(Predicate done, int frames = 2000)
    {
        // The condition is tested before each frame, so one that already holds costs no update.
        // The sleep gives the loading thread time to work; 2000 frames wait at least 4 s before
        // giving up.
        for (int i = 0; i < frames && !done(); ++i)
        {
            manager->UpdatePreloading();
            Thread::Sleep(0.002);
        }
        return done();
    }
    static bool Contains(const std::vector<std::string>& v, const std::string& entry)
    {
        return std::find(v.begin(), v.end(), entry) != v.end();
    }

    // Declared before the manager and so destroyed after it; each recording operation keeps a
    // reference to it.
    PreloadJournal journal;
    std::unique_ptr<PreloadManager> manager = std::make_unique<PreloadManager>();
    Object* owner = nullptr;
};
} // namespace

TEST_F(PreloadManagerTest, TheHighestPriorityRunsFirstAndEqualPrioritiesInQueueOrder)
{
    // All four are queued before the loading thread starts, so its first choice is made from the
    // whole queue. If it were already running, "a" could be performed before "high" arrived.
    std::vector<RecordingOperation*> ops = {new RecordingOperation(journal, "a"), new RecordingOperation(journal, "b"),
                                            new RecordingOperation(journal, "high", 4), new RecordingOperation(journal, "c")};
    for (RecordingOperation* op : ops)
    {
        manager->AddToQueue(op);
        op->Release(); // the creator lets go at once: the queue keeps it alive until finished
    }
    EXPECT_TRUE(manager->IsLoadingOrQueued());
    manager->WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(manager->IsLoadingOrQueued());
    std::vector<std::string> performed, deleted;
    // These operations have no integration, so an entry without " perform" can only be a deletion.
    for (const std::string& entry : journal.Take())
        (entry.find(" perform") != std::string::npos ? performed : deleted).push_back(entry);
    EXPECT_EQ(performed, (std::vector<std::string>{"high perform", "a perform", "b perform", "c perform"}));
    EXPECT_EQ(deleted.size(), 4u) << "each released once the manager finished it";
}

TEST_F(PreloadManagerTest, HeldActivationStaysAtNineTenthsUntilAllowed)
{
    auto* op = new RecordingOperation(journal, "scene", 0, true);
    op->SetAllowSceneActivation(false);
    manager->AddToQueue(op);
    ASSERT_TRUE(UpdateUntil([&] { return op->GetProgress() >= 0.9f; }));
    // Perform is over by now, so each of these 20 frames is a chance to integrate, and none may be
    // taken while activation is held.
    for (int i = 0; i < 20; ++i)
    {
        manager->UpdatePreloading();
        Thread::Sleep(0.002);
    }
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 0.9f);
    EXPECT_TRUE(manager->IsLoadingOrQueued()) << "the loading thread waits for the integration";

    op->SetAllowSceneActivation(true);
    ASSERT_TRUE(UpdateUntil([&] { return !manager->IsLoadingOrQueued(); }));
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"scene perform", "scene integrate"}));
    op->Release();
}

TEST_F(PreloadManagerTest, StopForcesAHeldActivationThrough)
{
    auto* op = new RecordingOperation(journal, "scene", 0, true);
    op->SetAllowSceneActivation(false);
    manager->AddToQueue(op);
    ASSERT_TRUE(UpdateUntil([&] { return op->GetProgress() >= 0.9f; }));
    // The loading thread waits for the integration, so Stop has to carry it out even though
    // activation is still refused.
    manager->Stop();
    EXPECT_FALSE(manager->IsThreadRunning());
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"scene perform", "scene integrate"}));
    op->Release();
}

TEST_F(PreloadManagerTest, AFinishedOperationResumesItsCoroutineOnTheNextUpdate)
{
    auto* op = new RecordingOperation(journal, "load");
    // The callback takes a non-const void pointer, so the text is a writable array, and it is
    // static so that it lives until the cleanup.
    static char name[] = "waiter";
    op->SetCoroutineCallback(ResumeCoroutine, owner, name, CleanupCoroutine);
    manager->AddToQueue(op);
    ASSERT_TRUE(UpdateUntil([&] { return op->IsDone(); }));
    // Perform marks the operation done on the loading thread, possibly before the manager has
    // looked at it again. The wait lets the manager get as far as resuming the coroutine.
    manager->WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"load perform", "waiter resumed", "waiter cleanup"}));
    EXPECT_FALSE(op->HasCoroutineCallback());
    op->Release();
}

namespace
{
int g_NullCleanups = 0;
void CountNullCleanup(void* userData)
{
    if (!userData)
        ++g_NullCleanups;
}
} // namespace

TEST_F(PreloadManagerTest, InvokingACoroutineResumesALiveOwnerOnlyAndAlwaysCleansUp)
{
    static char name[] = "waiter";
    auto take = [&] {
        std::vector<std::string> entries = journal.Take();
        // Take does not empty the journal, so it is cleared here. This test queues nothing, so no
        // loading thread shares the list.
        journal.entries.clear();
        return entries;
    };
    auto* live = new RecordingOperation(journal, "live");
    live->SetCoroutineCallback(ResumeCoroutine, owner, name, CleanupCoroutine);
    live->InvokeCoroutine();
    EXPECT_EQ(take(), (std::vector<std::string>{"waiter resumed", "waiter cleanup"}));
    EXPECT_FALSE(live->HasCoroutineCallback());
    live->Release();
    // Drops the "live deleted" entry so that the next part starts with an empty journal.
    take();

    Quarn::GameObject* gone = TestClasses::MakeGameObject("Gone", {});
    auto* orphaned = new RecordingOperation(journal, "orphaned");
    orphaned->SetCoroutineCallback(ResumeCoroutine, gone, name, CleanupCoroutine);
    // The owner goes after it was registered and was never written to a file, so it cannot be read
    // back. The operation has to notice this instead of using the pointer it was given.
    DestroySingleObject(gone);
    orphaned->InvokeCoroutine();
    EXPECT_EQ(take(), (std::vector<std::string>{"waiter cleanup"})) << "a destroyed owner is not resumed";
    orphaned->Release();
    take();

    // The cleanup runs without user data too, for both ends of a coroutine.
    g_NullCleanups = 0;
    auto* bare = new RecordingOperation(journal, "bare");
    bare->SetCoroutineCallback(ResumeCoroutine, nullptr, nullptr, CountNullCleanup);
    bare->InvokeCoroutine();
    // Set a second time because invoking uses the callback up. One cleanup comes from
    // InvokeCoroutine and one from CancelCoroutine, which makes 2. ResumeCoroutine must not run in
    // either case, as it would build a string from null.
    bare->SetCoroutineCallback(ResumeCoroutine, nullptr, nullptr, CountNullCleanup);
    bare->CancelCoroutine();
    EXPECT_EQ(g_NullCleanups, 2);
    EXPECT_TRUE(take().empty());
    bare->Release();
}

// Ignores the user data and casts without a check, so the owner must be a NamedObject. The logged
// name shows that the object came back with its stored data.
void ResumeWithOwnerName(Object* owner, void*)
{
    g_CoroutineJournal->Add(std::string("resumed with ") + (owner ? static_cast<NamedObject*>(owner)->GetName() : "none"));
}

// An owner that was unloaded while its coroutine waited is read back from its file before the
// coroutine resumes, and the cleanup still runs.
TEST_F(PreloadManagerTest, ACoroutineWhoseOwnerIsOnDiskResumesWithTheOwnerLoadedAgain)
{
    const std::string path = Scratch("owners");
    {
        SerializedFileWriter writer(path);
        Object* texture = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        texture->Reset();
        static_cast<NamedObject*>(texture)->SetName("OnDisk");
        writer.AddObject(*texture, 2);
        ASSERT_TRUE(writer.WriteToDisk(path));
        DestroyObjectWithLock(texture);
    }
    RestartManager(); // as a later run, which knows the owner only by its file
    // 2 is the local ID under which the texture was written above.
    const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID(path, 2);
    Object* loaded = LoadObjectForInstanceID(id);
    ASSERT_NE(loaded, nullptr);
    static char name[] = "waiter";
    auto* op = new RecordingOperation(journal, "load");
    op->SetCoroutineCallback(ResumeWithOwnerName, loaded, name, CleanupCoroutine);
    DestroyObjectWithLock(loaded); // unloaded: only its file holds it now
    // No longer in memory but still available from its file, which sets this owner apart from one
    // that is destroyed for good. The resumed owner is therefore a new object, not the one whose
    // pointer was registered.
    ASSERT_EQ(LookupInstanceID(id), nullptr);
    ASSERT_TRUE(IsObjectAvailable(id));
    op->InvokeCoroutine();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"resumed with OnDisk", "waiter cleanup"}));
    Object* again = Track(LookupInstanceID(id));
    ASSERT_NE(again, nullptr) << "the owner is in memory again";
    EXPECT_TRUE(again->IsPersistent());
    op->Release();
}

TEST_F(PreloadManagerTest, StoppingWithQueuedWorkReleasesItWithoutResumingButCleansUp)
{
    auto* op = new RecordingOperation(journal, "queued");
    static char name[] = "waiter";
    op->SetCoroutineCallback(ResumeCoroutine, owner, name, CleanupCoroutine);
    manager->AddToQueue(op);
    // From here the queue holds the only reference, so the release during Stop deletes the
    // operation. The cleanup entry comes before the deletion because the callback belongs to the
    // operation, and no perform entry appears because the work is dropped.
    op->Release();
    manager->Stop(); // the thread never started
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"waiter cleanup", "queued deleted"}));
    EXPECT_FALSE(manager->IsLoadingOrQueued());

    // A later update with queued work starts a new thread.
    auto* next = new RecordingOperation(journal, "next");
    manager->AddToQueue(next);
    // The wait does the updating itself, so it also starts the new thread.
    manager->WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(next->IsDone());
    next->Release();
}

TEST_F(PreloadManagerTest, APrioritySetBeforeTheThreadStartsIsDroppedAndOneSetWhileItRunsApplies)
{
    const int before = manager->GetThreadPriority();
    manager->SetThreadPriority(kHighestThreadPriority);
    EXPECT_EQ(manager->GetThreadPriority(), before) << "dropped while no thread runs";
    auto* op = new RecordingOperation(journal, "load");
    manager->AddToQueue(op);
    // This update starts the thread, which takes the priority from before the dropped call.
    manager->UpdatePreloading();
    EXPECT_TRUE(manager->IsThreadRunning());
    EXPECT_EQ(manager->GetLoadingThreadPriority(), before);
    // With a thread running, the change reaches both the thread and the stored value.
    manager->SetThreadPriority(kLowestThreadPriority);
    EXPECT_EQ(manager->GetLoadingThreadPriority(), kLowestThreadPriority);
    EXPECT_EQ(manager->GetThreadPriority(), kLowestThreadPriority);
    manager->WaitForAllAsyncOperationsToComplete();
    op->Release();
}

TEST(PreloadManagerSlices, TheIntegrationSliceFollowsThePriority)
{
    // Priority and slice in seconds: 0 gives 2 ms and 4 gives 50 ms. The slice does not simply
    // grow with the priority, because 3 gets 4 ms, the same as 1 and as the values out of range,
    // -1 and 9.
    const std::pair<int, double> cases[] = {{0, 0.002}, {1, 0.004}, {2, 0.010}, {3, 0.004}, {4, 0.050}, {-1, 0.004}, {9, 0.004}};
    for (auto [priority, slice] : cases)
        EXPECT_DOUBLE_EQ(PreloadManager::GetIntegrationTimeSlice(priority), slice) << priority;
}

TEST_F(PreloadManagerTest, LockPreloadingKeepsTheLoadingThreadOut)
{
    manager->LockPreloading();
    auto* op = new RecordingOperation(journal, "load");
    manager->AddToQueue(op);
    // Twenty updates over at least 0.1 s give the loading thread ample time to run. The empty
    // journal shows that it did not get as far as Perform while the lock was held.
    for (int i = 0; i < 20; ++i)
    {
        manager->UpdatePreloading();
        Thread::Sleep(0.005);
    }
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(journal.Take().empty());
    // Has to come before the wait, as the operation cannot be performed while the lock is held.
    manager->UnlockPreloading();
    manager->WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    op->Release();
}

TEST_F(PreloadManagerTest, AMustCompleteOperationIsFinishedWithinOneFrame)
{
    auto* op = new RecordingOperation(journal, "sync", 0, true, true);
    manager->AddToQueue(op);
    // This single call must see both steps through: Perform on the loading thread and the
    // integration on this one.
    manager->UpdatePreloadingOrWait();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(manager->IsLoadingOrQueued());
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"sync perform", "sync integrate"}));
    op->Release();
}

namespace
{
// Reads a file of textures on the loading thread and holds them there, unintegrable, for a
// while before it lets the main thread integrate them.
class HeldThreadLoadOperation : public PreloadManagerOperation
{
public:
    HeldThreadLoadOperation(std::string path, double holdSeconds) : m_Path(std::move(path)), m_Hold(holdSeconds) {}
    void Perform() override
    {
        PersistentManager& manager = GetPersistentManager();
        // The objects are read here but stay closed to the main thread until
        // PrepareAllThreadLoadedObjects; the sleep stretches the time between the two.
        manager.LoadFileObjectsOnLoadingThread(m_Path, nullptr, ids, -1, false, nullptr);
        Thread::Sleep(m_Hold);
        manager.PrepareAllThreadLoadedObjects();
        MarkDone();
    }
    // Filled on the loading thread without a lock, so it may be read only once the operation is
    // done.
    std::vector<int> ids;

private:
    std::string m_Path;
    double m_Hold;
};

// Global because the hook that counts in it is a lambda without captures.
std::atomic<int> g_Passes{0};
} // namespace

// While the loading thread holds objects that it has read but not yet let go, the main
// thread's wait sleeps between its passes instead of spinning through them (a spin takes a
// processor from the loading thread it waits for); once allowed it integrates them all.
TEST_F(PreloadManagerTest, WaitingForHeldThreadLoadedObjectsSleepsBetweenPasses)
{
    // Keeps the IDs of the originals so that they can be destroyed once written; the load then has
    // to create the objects from the file.
    std::vector<int> made;
    const std::string path = Scratch("held");
    {
        SerializedFileWriter writer(path);
        for (int pathID = 1; pathID <= 3; ++pathID)
        {
            Object* texture = Object::CreateByClassID(28, 0, kMemBaseObject, kCreateObjectDefault);
            texture->Reset();
            made.push_back(texture->GetInstanceID());
            writer.AddObject(*texture, pathID);
        }
        ASSERT_TRUE(writer.WriteToDisk(path));
    }
    for (int id : made)
        DestroyObjectWithLock(LookupInstanceID(id));
    RestartManager();

    const PreloadManagerHooks saved = GetPreloadManagerHooks();
    // Starts as a copy of the current hooks, so that only the counted one is replaced.
    PreloadManagerHooks counting = saved;
    counting.uploadQueuedTextures = [] { ++g_Passes; };
    SetPreloadManagerHooks(counting);
    g_Passes = 0;
    // 0.2 s of holding: about 200 passes of 1 ms waits, where a spin makes tens of thousands.
    auto* op = new HeldThreadLoadOperation(path, 0.2);
    manager->AddToQueue(op);
    manager->WaitForAllAsyncOperationsToComplete();
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // counting hook would stay in place for later tests.
    SetPreloadManagerHooks(saved);

    EXPECT_TRUE(op->IsDone());
    // Ten times the expected 200 passes, which leaves room for timing differences and is still far
    // below what a spin makes.
    EXPECT_LT(g_Passes.load(), 2000);
    EXPECT_FALSE(GetPersistentManager().HasThreadLoadedObjects());
    ASSERT_EQ(op->ids.size(), 3u);
    // Finding an object by its ID shows that it was integrated; Track hands it to TearDown to
    // destroy.
    for (int id : op->ids)
        EXPECT_NE(Track(LookupInstanceID(id)), nullptr) << id;
    op->Release();
}
