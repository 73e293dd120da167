// Cost of one empty frame: the player loop over the time, input and screen managers with no
// modules, no graphics device and no scene (the object model does not exist yet, so there are no
// game objects to update).
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"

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
} // namespace

BENCHMARK_MAIN();
