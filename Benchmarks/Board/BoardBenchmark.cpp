// The board's headless automatic play on the real runtime and game assembly, one core:
// seeded 50-move runs per second (load, reset, sequence, restart, Simulate(50)) on the plain
// level against the cost of one automatic move of the same runs (PlayAutoMove alone, the
// run's set-up outside the timer). After the timings it prints µs per move, the ratio
// run / (50 x move), and per built-in level the per-move cascade passes, activation sweeps,
// allocated bytes and deepest stack below the move, and the per-load initial-run passes and
// reshuffle attempts. Run from build/release/Benchmarks/ (QUARN_DATA overrides the bundle).
#include "Classes/Engine/EngineScripting.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;
using IntThunk = int (*)(int, MonoException**);

MonoClass* s_Loops = nullptr;
IntThunk s_Run = nullptr;
IntThunk s_Prepare = nullptr;
IntThunk s_Play = nullptr;
double s_RunSeconds = 0;
long s_Runs = 0;
double s_MoveSeconds = 0;
long s_Moves = 0;

IntThunk Thunk(const char* name)
{
    MonoMethod* method = mono_class_get_method_from_name(s_Loops, name, 1);
    return method ? reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(method)) : nullptr;
}

bool Start()
{
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    std::string error;
    if (!Quarn::StartTestScripting(data, {"QuarnEngine.dll", "Assembly-CSharp.dll", "BoardTests.dll"}, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    s_Loops = image ? mono_class_from_name(image, "QuarnTests", "BoardBenchmarkLoops") : nullptr;
    if (!s_Loops)
        return false;
    s_Run = Thunk("HeadlessRun");
    s_Prepare = Thunk("PrepareMoves");
    s_Play = Thunk("PlayMoves");
    return s_Run && s_Prepare && s_Play;
}

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_HeadlessRun50(benchmark::State& state)
{
    int seed = 0;
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(s_Run(seed++, &exception));
        s_RunSeconds += Since(t0);
        ++s_Runs;
        if (exception)
        {
            state.SkipWithError("the run threw");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessRun50)->Unit(benchmark::kMillisecond);

void BM_AutoMove(benchmark::State& state)
{
    int seed = 0;
    int left = 0;
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        if (left == 0)
        {
            state.PauseTiming();
            left = s_Prepare(seed++, &exception);
            state.ResumeTiming();
        }
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(s_Play(1, &exception));
        s_MoveSeconds += Since(t0);
        ++s_Moves;
        --left;
        if (exception)
        {
            state.SkipWithError("the move threw");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoMove)->Unit(benchmark::kMicrosecond);

void PrintSummary()
{
    if (s_Runs > 0 && s_Moves > 0)
    {
        const double run = s_RunSeconds / double(s_Runs);
        const double move = s_MoveSeconds / double(s_Moves);
        std::printf("50-move runs per second: %.0f (goal >= 1000)\n", 1.0 / run);
        std::printf("us per move: %.1f; run / (50 x move): %.3f (goal <= 1.25)\n", move * 1e6, run / (50.0 * move));
    }
    MonoMethod* statistics = mono_class_get_method_from_name(s_Loops, "Statistics", 1);
    int runs = 10;
    void* args[] = {&runs};
    MonoObject* exception = nullptr;
    MonoObject* text = statistics ? mono_runtime_invoke(statistics, nullptr, args, &exception) : nullptr;
    if (text && !exception)
    {
        char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(text));
        std::printf("%s", utf8);
        mono_free(utf8);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "the managed runtime could not start on the built bundle\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    Quarn::StopTestScripting();
    return 0;
}
