// Time from process start to the first presented frame of the headless player, with the
// break-down the player's own lines allow: the runtime start and launch (up to the
// application's launch line), scripting (up to "Mono runtime started"), the graphics device (up
// to "OpenGL ES started"), and the first level and the first presented frame (up to "Ran 3
// frames": frame 3 is the first one presented, and the player stops right after it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

struct Marks
{
    double launched = -1, scripting = -1, graphics = -1, firstFrame = -1;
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
                                     "--screenshot", "/dev/null"};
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
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos)
        {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (line.rfind("-> applicationDidFinishLaunching()", 0) == 0)
                m.launched = t;
            else if (line.rfind("Mono runtime started", 0) == 0)
                m.scripting = t;
            else if (line.rfind("OpenGL ES started", 0) == 0)
                m.graphics = t;
            else if (line.rfind("Ran 3 frames", 0) == 0)
                m.firstFrame = t;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && m.launched >= 0 && m.scripting >= 0 && m.graphics >= 0 && m.firstFrame >= 0;
    return m;
}

void BM_StartupToFirstPresentedFrame(benchmark::State& state)
{
    double launch = 0, scripting = 0, graphics = 0, level = 0;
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
        launch += m.launched;
        scripting += m.scripting - m.launched;
        graphics += m.graphics - m.scripting;
        level += m.firstFrame - m.graphics;
        ++runs;
    }
    if (runs > 0)
    {
        state.counters["runtime_and_launch_ms"] = 1000 * launch / runs;
        state.counters["scripting_ms"] = 1000 * scripting / runs;
        state.counters["gfx_device_ms"] = 1000 * graphics / runs;
        state.counters["level_and_first_frame_ms"] = 1000 * level / runs;
    }
}
BENCHMARK(BM_StartupToFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

BENCHMARK_MAIN();
