// The board's headless automatic play on the real runtime and game assembly, one core: seeded
// 50-move runs (load, reset, sequence, restart, the 50 moves of Simulate(50), played on past a
// won goal) of every built-in level, and the cost of one automatic move of the plain level's
// runs (PlayAutoMove alone, the run's set-up outside the timer). After the timings it prints,
// one "level" line per level, the runs per second by the thread's processor time and by the
// clock, then µs per move and the ratio run / (50 x move), and per level the per-move cascade
// passes, activation sweeps, allocated bytes and deepest stack below the move and the per-load
// initial-run passes and reshuffle attempts. The level flow's cost: the same seeded runs, each
// stopping at a won goal, with the full flow and with a null flow (BM_FlowRun50), their per-run
// ratio per level, and per level the runs won with their mean moves and the bytes per move with
// either flow. The managed loops live in BoardBenchmarkLoops.dll, built against the game
// assembly beside it, so before-after.sh can time another build of the game the same way. Run
// from build/release/Benchmarks/ (QUARN_DATA overrides the bundle folder). With --runs-only it
// neither records the flow runs nor prints the statistics, which take far longer than the timed
// runs: for side-by-side timing of the seeded runs (the flow benchmarks are then skipped).
// With --runs=N it also offers BM_HeadlessRunsFixed, exactly N seeded runs (seeds 0 to N-1) of
// each level with no trial rounds: the same work on every build, for counting instructions
// (instructions.sh), which a loaded machine does not disturb as it does the timings. After the
// totals, a "steady" line per level gives the first run apart (it compiles everything the level
// reaches) and, over the seeds played more than once (--runs=N with --benchmark_repetitions=K
// plays seeds 0 to N-1 K times), the runs/s of each seed's fastest play. On this machine a core
// slows by up to 1.6x for seconds at a time while a neighbour outside it shares the core's
// caches (a pointer chase within the core's own cache slows alike, a register-only loop does
// not); the same seed's plays spread over the process keep the time of its undisturbed one.
#include "Classes/Engine/EngineScripting.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using IntThunk = int (*)(int, MonoException**);

MonoClass* s_Loops = nullptr;
IntThunk s_SetLevel = nullptr;
IntThunk s_Run = nullptr;
IntThunk s_Prepare = nullptr;
IntThunk s_Play = nullptr;
IntThunk s_FullFlow = nullptr;
IntThunk s_NullFlow = nullptr;
std::vector<std::string> s_Levels;
bool s_RunsOnly = false;
int s_FixedRuns = 0;

// Per level: runs timed, their clock and thread-processor seconds, the first run's processor
// seconds, and per seed its plays and the processor seconds of its fastest play.
struct RunTimes
{
    long runs = 0;
    double wall = 0;
    double cpu = 0;
    double first = 0;
    std::vector<int> plays;
    std::vector<double> fastest;
};
std::vector<RunTimes> s_RunTimes;
std::vector<RunTimes> s_FullFlowTimes;
std::vector<RunTimes> s_NullFlowTimes;
double s_MoveSeconds = 0;
long s_Moves = 0;

IntThunk Thunk(const char* name)
{
    MonoMethod* method = mono_class_get_method_from_name(s_Loops, name, 1);
    return method ? reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(method)) : nullptr;
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string ManagedString(MonoObject* text)
{
    if (!text)
        return std::string();
    char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(text));
    std::string s = utf8;
    mono_free(utf8);
    return s;
}

// Calls a static method of the loops taking one int and answering a string.
std::string CallText(const char* name, int argument)
{
    MonoMethod* method = mono_class_get_method_from_name(s_Loops, name, 1);
    void* args[] = {&argument};
    MonoObject* exception = nullptr;
    MonoObject* text = method ? mono_runtime_invoke(method, nullptr, args, &exception) : nullptr;
    return exception ? std::string() : ManagedString(text);
}

bool Start()
{
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    std::string error;
    if (!Quarn::StartTestScripting(data, {"QuarnEngine.dll", "Assembly-CSharp.dll", "BoardBenchmarkLoops.dll"}, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    s_Loops = image ? mono_class_from_name(image, "QuarnBenchmarks", "BoardBenchmarkLoops") : nullptr;
    if (!s_Loops)
        return false;
    s_SetLevel = Thunk("SetLevel");
    s_Run = Thunk("HeadlessRun");
    s_Prepare = Thunk("PrepareMoves");
    s_Play = Thunk("PlayMoves");
    IntThunk count = Thunk("LevelCount");
    s_FullFlow = Thunk("FullFlowRun");
    s_NullFlow = Thunk("NullFlowRun");
    IntThunk record = Thunk("RecordFlowRuns");
    if (!s_SetLevel || !s_Run || !s_Prepare || !s_Play || !count || !s_FullFlow || !s_NullFlow || !record)
        return false;
    MonoException* exception = nullptr;
    const int levels = count(0, &exception);
    for (int i = 0; i < levels && !exception; ++i)
        s_Levels.push_back(CallText("LevelName", i));
    s_RunTimes.resize(s_Levels.size());
    s_FullFlowTimes.resize(s_Levels.size());
    s_NullFlowTimes.resize(s_Levels.size());
    if (!exception && !s_RunsOnly)
        record(0, &exception);
    return !exception && !s_Levels.empty();
}

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// One run of the loops, its clock and processor time added to the level's totals.
void TimedRun(IntThunk run, int seed, RunTimes& times, MonoException** exception)
{
    const Clock::time_point t0 = Clock::now();
    const double c0 = ThreadSeconds();
    benchmark::DoNotOptimize(run(seed, exception));
    const double cpu = ThreadSeconds() - c0;
    times.cpu += cpu;
    times.wall += Since(t0);
    if (times.runs++ == 0)
        times.first = cpu;
    if (size_t(seed) >= times.plays.size())
    {
        times.plays.resize(size_t(seed) + 1, 0);
        times.fastest.resize(size_t(seed) + 1, cpu);
    }
    ++times.plays[size_t(seed)];
    times.fastest[size_t(seed)] = std::min(times.fastest[size_t(seed)], cpu);
}

// The first run of a level apart, and the runs/s of each seed's fastest play over the seeds
// played at least twice (every round of a benchmark plays seeds from 0 up, so they come first).
void PrintSteady(const std::string& level, const RunTimes& t)
{
    if (t.runs == 0)
        return;
    size_t seeds = 0;
    int plays = 0;
    double seconds = 0;
    for (; seeds < t.plays.size() && t.plays[seeds] >= 2; ++seeds)
    {
        plays = seeds == 0 ? t.plays[0] : std::min(plays, t.plays[seeds]);
        seconds += t.fastest[seeds];
    }
    std::printf("steady %s: first run %.2f ms", level.c_str(), 1e3 * t.first);
    if (seeds > 0)
        std::printf("; seeds 0-%zu, each played %d times or more, by its fastest play: %.1f runs/s by processor time",
                    seeds - 1, plays, double(seeds) / seconds);
    std::printf("\n");
}

// The loops' level for the runs that follow; false (the benchmark skipped) for none.
bool ChooseLevel(benchmark::State& state, int level)
{
    MonoException* exception = nullptr;
    if (level < int(s_Levels.size()) && s_SetLevel(level, &exception) && !exception)
        return true;
    state.SkipWithError("no such level");
    return false;
}

void BM_HeadlessRun50(benchmark::State& state)
{
    const int level = int(state.range(0));
    MonoException* exception = nullptr;
    if (!ChooseLevel(state, level))
        return;
    state.SetLabel(s_Levels[level]);
    RunTimes& times = s_RunTimes[level];
    int seed = 0;
    for (auto _ : state)
    {
        TimedRun(s_Run, seed++, times, &exception);
        if (exception)
        {
            state.SkipWithError("the run threw");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessRun50)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The recorded flow runs of a level, each seed played with the full level flow and then with
// the benchmark's null flow for the moves the full run played (the same seeded run): the two
// alternate, so a loaded machine slows both alike.
void BM_FlowRun50(benchmark::State& state)
{
    const int level = int(state.range(0));
    MonoException* exception = nullptr;
    if (s_RunsOnly)
    {
        state.SkipWithError("no flow runs recorded (--runs-only)");
        return;
    }
    if (!ChooseLevel(state, level))
        return;
    state.SetLabel(s_Levels[level] + ", full and null flow");
    RunTimes& full = s_FullFlowTimes[level];
    RunTimes& null = s_NullFlowTimes[level];
    int seed = 0;
    for (auto _ : state)
    {
        TimedRun(s_FullFlow, seed, full, &exception);
        if (!exception)
            TimedRun(s_NullFlow, seed, null, &exception);
        ++seed;
        if (exception)
        {
            state.SkipWithError("the run threw");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlowRun50)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_AutoMove(benchmark::State& state)
{
    MonoException* exception = nullptr;
    s_SetLevel(0, &exception);
    int seed = 0;
    int left = 0;
    for (auto _ : state)
    {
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

// The core's own speed at one moment, for reading the timings beside it: nanoseconds a step of
// a chain of dependent multiply-adds (registers only: it follows the core's clock rate, which
// here moves with the load of the machine's other cores) and of a pointer chase through 384 KB
// (within the core's second-level cache: it also slows while someone else's work shares that
// cache). Each is the fastest of a few short rounds.
struct CoreSpeed
{
    double multiply = 0;
    double chase = 0;
};

CoreSpeed MeasureCoreSpeed()
{
    static std::vector<uint32_t> next;
    if (next.empty())
    {
        // One cycle through every slot in a random order (Sattolo's shuffle).
        next.resize((384 << 10) / sizeof(uint32_t));
        for (size_t i = 0; i < next.size(); ++i)
            next[i] = uint32_t(i);
        uint64_t r = 1;
        for (size_t i = next.size() - 1; i > 0; --i)
        {
            r = r * 6364136223846793005ULL + 1442695040888963407ULL;
            std::swap(next[i], next[(r >> 33) % i]);
        }
    }
    CoreSpeed best{1e9, 1e9};
    for (int round = 0; round < 5; ++round)
    {
        constexpr int kSteps = 200000;
        double c0 = ThreadSeconds();
        uint64_t x = uint64_t(round);
        for (int i = 0; i < kSteps; ++i)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        benchmark::DoNotOptimize(x);
        best.multiply = std::min(best.multiply, (ThreadSeconds() - c0) * 1e9 / kSteps);
        c0 = ThreadSeconds();
        uint32_t at = 0;
        for (int i = 0; i < kSteps; ++i)
            at = next[at];
        benchmark::DoNotOptimize(at);
        best.chase = std::min(best.chase, (ThreadSeconds() - c0) * 1e9 / kSteps);
    }
    return best;
}

void PrintSummary(const CoreSpeed& before, const CoreSpeed& after)
{
    std::printf("core: %.3f ns a multiply-add step, %.2f ns a 384 KB chase step before the runs; %.3f and %.2f after\n",
                before.multiply, before.chase, after.multiply, after.chase);
    for (size_t i = 0; i < s_Levels.size(); ++i)
    {
        const RunTimes& t = s_RunTimes[i];
        if (t.runs > 0)
            std::printf("level %s: %.1f runs/s by processor time, %.1f runs/s by the clock (goal >= 1000)\n",
                        s_Levels[i].c_str(), double(t.runs) / t.cpu, double(t.runs) / t.wall);
    }
    for (size_t i = 0; i < s_Levels.size(); ++i)
        PrintSteady(s_Levels[i], s_RunTimes[i]);
    const RunTimes& plain = s_RunTimes[0];
    if (plain.runs > 0 && s_Moves > 0)
    {
        const double run = plain.wall / double(plain.runs);
        const double move = s_MoveSeconds / double(s_Moves);
        std::printf("%s: us per move: %.1f; run / (50 x move): %.3f (goal <= 1.25)\n", s_Levels[0].c_str(), move * 1e6,
                    run / (50.0 * move));
    }
    for (size_t i = 0; i < s_Levels.size(); ++i)
    {
        const RunTimes& full = s_FullFlowTimes[i];
        const RunTimes& null = s_NullFlowTimes[i];
        if (full.runs > 0 && null.runs > 0)
            std::printf("flow %s: %.3f ms per run with the level flow, %.3f ms with the null flow: %.3fx by processor time "
                        "(goal <= 1.15), %.3fx by the clock\n",
                        s_Levels[i].c_str(), 1e3 * full.cpu / double(full.runs), 1e3 * null.cpu / double(null.runs),
                        (full.cpu / double(full.runs)) / (null.cpu / double(null.runs)),
                        (full.wall / double(full.runs)) / (null.wall / double(null.runs)));
    }
    if (s_RunsOnly)
        return;
    std::printf("%s", CallText("FlowStatistics", 0).c_str());
    std::printf("%s", CallText("Statistics", 10).c_str());
}
} // namespace

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--runs-only")
            s_RunsOnly = true;
        else if (std::string(argv[i]).rfind("--runs=", 0) == 0)
            s_FixedRuns = std::atoi(argv[i] + 7);
        else
            argv[kept++] = argv[i];
    argc = kept;
    if (!Start())
    {
        std::fprintf(stderr, "the managed runtime could not start on the built bundle\n");
        return 1;
    }
    if (s_FixedRuns > 0)
        benchmark::RegisterBenchmark("BM_HeadlessRunsFixed", BM_HeadlessRun50)
            ->DenseRange(0, 4)
            ->Iterations(s_FixedRuns)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    const CoreSpeed before = MeasureCoreSpeed();
    benchmark::RunSpecifiedBenchmarks();
    const CoreSpeed after = MeasureCoreSpeed();
    benchmark::Shutdown();
    PrintSummary(before, after);
    Quarn::StopTestScripting();
    return 0;
}
