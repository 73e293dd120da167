// Time from process start to the first presented frame of the headless player on the game's
// bundle, whose first scene is the game's start scene (frame 3 is the first one presented; the
// player stops right after it), with the break-down the player prints with --timings: loading
// the executable (spawn to main), the runtime and scripting start, the engine start (without
// graphics, the graphics device, with graphics and the global managers), the first level, the
// first presented frame, and the managed part (the runtime's start to the first script Awake).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

struct Marks
{
    // Milliseconds from the player's main to the end of each stage, as it prints them, and from
    // the runtime's start to the first script's Awake (the managed part of the start).
    double runtime = -1, engine = -1, level = -1, frame = -1, managed = -1;
    // Seconds from the spawn to the first presented frame.
    double firstFrame = -1;
    bool ok = false;
};

Marks RunPlayerOnce()
{
    Marks m;
    int out[2];
    if (::pipe(out) != 0)
        return m;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Line-buffered standard output, so that every line arrives when it is printed.
    std::vector<std::string> args = {"stdbuf", "-oL", QUARN_PLAYER_PATH, "--headless", "--frames", "3", "--data", QUARN_DATA_PATH,
                                     "--screenshot", "/dev/null", "--timings"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "stdbuf", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0)
    {
        ::close(out[0]);
        return m;
    }
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof(buf))) > 0)
    {
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos)
        {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            long long stamp = 0;
            if (std::sscanf(line.c_str(),
                            "Start-up: runtime %lf ms, engine %lf ms, first level %lf ms, first frame %lf ms after the process started; "
                            "runtime start to first Awake %lf ms (first frame at monotonic %lld ns)",
                            &m.runtime, &m.engine, &m.level, &m.frame, &m.managed, &stamp) == 6)
                m.firstFrame = std::chrono::duration<double>(Clock::time_point(std::chrono::nanoseconds(stamp)) - start).count();
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && m.firstFrame > 0 && m.frame > 0;
    return m;
}

void BM_StartupToFirstPresentedFrame(benchmark::State& state)
{
    double load = 0, runtime = 0, engine = 0, level = 0, frame = 0, managed = 0;
    int runs = 0;
    for (auto _ : state)
    {
        const Marks m = RunPlayerOnce();
        if (!m.ok)
        {
            state.SkipWithError("the player did not run to its first presented frame");
            return;
        }
        state.SetIterationTime(m.firstFrame);
        load += m.firstFrame - m.frame / 1000;
        runtime += m.runtime / 1000;
        engine += (m.engine - m.runtime) / 1000;
        level += (m.level - m.engine) / 1000;
        frame += (m.frame - m.level) / 1000;
        managed += m.managed / 1000;
        ++runs;
    }
    if (runs > 0)
    {
        state.counters["load_executable_ms"] = 1000 * load / runs;
        state.counters["runtime_and_scripting_ms"] = 1000 * runtime / runs;
        state.counters["engine_ms"] = 1000 * engine / runs;
        state.counters["first_level_ms"] = 1000 * level / runs;
        state.counters["first_frame_ms"] = 1000 * frame / runs;
        state.counters["runtime_start_to_first_awake_ms"] = 1000 * managed / runs;
    }
}
BENCHMARK(BM_StartupToFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

BENCHMARK_MAIN();
