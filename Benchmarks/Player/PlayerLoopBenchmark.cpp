// Cost of one empty frame: the player loop over the time, input and screen managers with no
// modules and no graphics device, without a scene and with 10,000 game objects (no scripts)
// whose behaviour and delayed-call phases run through the game-code phases.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Tools/BundleBuilder/BundleClasses.h"

#include <benchmark/benchmark.h>

namespace
{
// Each reading of the real clock is 1/60 s later, so frames are 60 Hz frames and the fixed steps
// (0.02 s) run in about five of every six frames, as in a running game.
class SteppedClock final : public TimeSource
{
public:
    double GetTimeSinceStartup() override { return now += 1.0 / 60.0; }
    double now = 0.0;
};

void BM_EmptyPlayerLoop(benchmark::State& state)
{
    SteppedClock clock;
    TimeManager time(&clock);
    InputManager input;
    ScreenManagerIPhone screen;
    screen.SetPixelSize(1024, 768);
    SetPlayerLoopContext({&time, &input, &screen, nullptr, nullptr});
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop());
    SetPlayerLoopContext({});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyPlayerLoop);

void BM_PlayerLoopWith10000GameObjects(benchmark::State& state)
{
    static const bool s_Scene = [] {
        StartBundleObjectModel();
        for (int i = 0; i < 10000; ++i)
            CreateGameObjectWithTransform("Piece");
        return true;
    }();
    benchmark::DoNotOptimize(s_Scene);
    SteppedClock clock;
    TimeManager time(&clock);
    InputManager input;
    ScreenManagerIPhone screen;
    screen.SetPixelSize(1024, 768);
    GameCodePlayerLoopPhases phases;
    SetPlayerLoopContext({&time, &input, &screen, nullptr, &phases});
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop());
    SetPlayerLoopContext({});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerLoopWith10000GameObjects);
} // namespace

BENCHMARK_MAIN();
