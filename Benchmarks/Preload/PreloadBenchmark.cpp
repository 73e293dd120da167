// The main thread's wait for an operation that must complete this frame (a level load in
// frames of fixed time): the loading thread performs it, the main thread runs its main-thread
// step, and the wait returns once the loading thread has filed it as finished. The operation
// itself does nothing, so the figure is the hand-over's own cost. Run it on one core
// (`taskset -c N`), as the headless player runs, where a wait that sleeps keeps the core idle.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <benchmark/benchmark.h>

namespace
{
class HandOverOperation : public PreloadManagerOperation
{
public:
    void Perform() override { SetProgress(0.9f); }
    bool IntegrateMainThread() override
    {
        MarkDone();
        return true;
    }
    bool HasIntegrateMainThread() override { return true; }
    bool MustCompleteNextFrame() override { return true; }
};

void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartObjectModel([] { RegisterClassCallbacks_Object(); });
    InitializeRuntimeInstanceIDCounter();
    new PathNamePersistentManager();
}

void BM_WaitForAMustCompleteOperation(benchmark::State& state)
{
    SetUp();
    PreloadManager manager;
    for (auto _ : state)
    {
        auto* operation = new HandOverOperation();
        manager.AddToQueue(operation);
        manager.UpdatePreloadingOrWait();
        if (!operation->IsDone())
            state.SkipWithError("the wait returned before the operation was done");
        operation->Release();
    }
}
BENCHMARK(BM_WaitForAMustCompleteOperation)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
