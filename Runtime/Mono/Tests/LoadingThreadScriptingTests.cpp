#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/Tests/CoroutineTestEnvironment.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace CoroutineTest
{
namespace
{
// A load step that calls into scripts and collects the managed heap on the loading thread.
class ManagedWorkOperation final : public PreloadManagerOperation
{
public:
    void Perform() override
    {
        attached = IsCurrentThreadAttachedToScripting();
        ScriptingInvocation add(FixtureClass("Journal"), "Add");
        add.arguments.AddString("loaded on the loading thread");
        ScriptingObjectPtr exception = nullptr;
        add.Invoke(&exception);
        threw = exception != nullptr;
        mono_gc_collect(0);
        MarkDone();
    }

    std::atomic<bool> attached{false};
    std::atomic<bool> threw{true};

protected:
    ~ManagedWorkOperation() override = default;
};

// A load step that notes whether a walk of the managed heap was under way while it ran.
std::atomic<bool> g_Walking{false};
class WalkWitnessOperation final : public PreloadManagerOperation
{
public:
    void Perform() override
    {
        ranDuringWalk = g_Walking.load();
        MarkDone();
    }

    std::atomic<bool> ranDuringWalk{false};

protected:
    ~WalkWitnessOperation() override = default;
};

int AttachableThreads(MonoDomain* domain)
{
    std::atomic<int> attached{0};
    std::atomic<int> ready{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kMaxAttachedScriptingThreads; ++i)
        threads.emplace_back([&] {
            const bool ok = ScriptingThreadAttach(domain) != 0;
            attached += ok ? 1 : 0;
            ++ready;
            while (!release)
                std::this_thread::yield();
            if (ok)
                ScriptingThreadDetach();
        });
    while (ready < kMaxAttachedScriptingThreads)
        std::this_thread::yield();
    release = true;
    for (std::thread& t : threads)
        t.join();
    return attached.load();
}
} // namespace

TEST(LoadingThread, ALoadThereCallsScriptsAndTheIdleAttachedThreadNeverBlocksACollectionOrHangs)
{
    // The loading thread integrates through the persistent manager.
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    InstallLoadingThreadScriptingHooks();
    auto* operation = new ManagedWorkOperation;
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->attached.load());
    EXPECT_FALSE(operation->threw.load());
    EXPECT_EQ(JournalTake(), "loaded on the loading thread");
    ASSERT_TRUE(GetPreloadManager().IsThreadRunning());

    // The thread now waits for work in its idle poll, still attached: full collections from
    // the main thread must stop and resume it.
    for (int i = 0; i < 3; ++i)
    {
        mono_gc_collect(mono_gc_max_generation());
        Thread::Sleep(0.12);
    }

    StopPreloadManager();
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    EXPECT_EQ(AttachableThreads(mono_get_root_domain()), kMaxAttachedScriptingThreads) << "the loading thread left the runtime";
    operation->Release();
    RemoveLoadingThreadScriptingHooks();
    EXPECT_EQ(GetPreloadManagerHooks().attachThread, nullptr);
    if (ownManager)
        DestroyPersistentManager();
}
// With the loading thread's hooks installed, a heap walk holds the thread from the walk's
// start to its end: an operation queued meanwhile runs only after it.
TEST(LoadingThread, AHeapWalkKeepsTheLoadingThreadOutUntilItEnds)
{
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    InstallLoadingThreadScriptingHooks();
    LivenessState* walk = LivenessState::Create(nullptr, 0, [](ScriptingObjectPtr*, int, void*) {}, nullptr);
    g_Walking = true;
    auto* operation = new WalkWitnessOperation;
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().UpdatePreloading(); // starts the thread
    // The idle thread looks for work every 0.1 s: unheld, it would have run the operation.
    Thread::Sleep(0.3);
    EXPECT_FALSE(operation->IsDone()) << "the operation ran during the walk";
    g_Walking = false;
    LivenessState::Finalize(walk);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->ranDuringWalk.load());

    StopPreloadManager();
    operation->Release();
    RemoveLoadingThreadScriptingHooks();
    if (ownManager)
        DestroyPersistentManager();
}
} // namespace CoroutineTest
