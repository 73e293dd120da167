// Bitmap text labels on the real runtime and game assembly: 50 labels of twelve letters
// refreshed in place (Refresh(false)) against rebuilt (Refresh(true)), in the same run, and
// the managed bytes an in-place refresh allocates per glyph. The goal: in place at most 0.2x
// the rebuild, and nothing allocated per glyph. The managed loops live in
// TextBenchmarkLoops.dll. Run from build/release/Benchmarks/ (QUARN_DATA overrides the bundle).
#include "Classes/Engine/EngineScripting.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/PlayerLoop.h"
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
IntThunk s_Refresh = nullptr;
double s_Seconds[2] = {0, 0};
long s_Calls[2] = {0, 0};
int s_Frame = 0;

// A frame's end outside the timings: the glyph objects a rebuild replaced are destroyed, as the
// player's delayed calls destroy them.
void EndFrame()
{
    ++s_Frame;
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
}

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
    if (!Quarn::StartTestScripting(data, {"QuarnEngine.dll", "Assembly-CSharp.dll", "TextBenchmarkLoops.dll"}, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // Rebuilds destroy their old glyph objects at the frame's end: a delayed-call manager on a
    // clock of its own, one frame per refresh.
    if (!GetDelayedCallManagerPtr())
        SetGlobalManager(kDelayedCallManager, Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault));
    DelayedCallClock clock;
    clock.currentTime = [] { return double(s_Frame); };
    clock.frameCount = [] { return s_Frame; };
    SetDelayedCallClock(clock);
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    s_Loops = image ? mono_class_from_name(image, "QuarnBenchmarks", "TextBenchmarkLoops") : nullptr;
    if (!s_Loops)
        return false;
    s_Refresh = Thunk("RefreshAll");
    IntThunk setup = Thunk("Setup");
    MonoException* exception = nullptr;
    return s_Refresh && setup && setup(0, &exception) > 0 && !exception;
}

void BM_Refresh50Labels(benchmark::State& state)
{
    const int force = int(state.range(0));
    state.SetLabel(force ? "Refresh(true)" : "Refresh(false)");
    MonoException* exception = nullptr;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(s_Refresh(force, &exception));
        s_Seconds[force] += std::chrono::duration<double>(Clock::now() - t0).count();
        ++s_Calls[force];
        if (exception)
        {
            state.SkipWithError("the refresh threw");
            break;
        }
        state.PauseTiming();
        EndFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Refresh50Labels)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);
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
    if (s_Calls[0] > 0 && s_Calls[1] > 0)
    {
        const double inPlace = s_Seconds[0] / double(s_Calls[0]);
        const double rebuilt = s_Seconds[1] / double(s_Calls[1]);
        std::printf("50 labels: in place %.1f us, rebuilt %.1f us, ratio %.3f (goal <= 0.2)\n", inPlace * 1e6, rebuilt * 1e6,
                    inPlace / rebuilt);
    }
    MonoMethod* bytes = mono_class_get_method_from_name(s_Loops, "InPlaceBytesPerGlyph", 1);
    int n = 100;
    void* args[] = {&n};
    MonoObject* exception = nullptr;
    MonoObject* result = bytes ? mono_runtime_invoke(bytes, nullptr, args, &exception) : nullptr;
    if (result && !exception)
        std::printf("in-place refresh: %d managed bytes per glyph (goal 0)\n", *static_cast<int*>(mono_object_unbox(result)));
    Quarn::StopTestScripting();
    return 0;
}
