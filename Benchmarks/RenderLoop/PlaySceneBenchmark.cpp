// One frame of the play scene (the test bundle's sample scene: a background, 81 textured tiles of one
// atlas material and 20 alpha-blended text-like quads) at 640 x 960 on a headless EGL pbuffer,
// through the engine's own start-up and camera loop, with dynamic batching on and then off in
// the same run. llvmpipe runs on 2 threads (LP_NUM_THREADS, unless the caller sets it).
//
// BM_PlaySceneFrame: wall time of a frame up to glFinish, draw calls per frame, and the CPU time
// the device spent building and drawing batches. BM_Cull, BM_BuildItems, BM_SortPasses: the
// CPU time of each stage of the camera loop before drawing, on the same scene.
// Goals with batching: at most 20 draw calls and 16.7 ms per frame.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Misc/BuildSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kWidth = 640, kHeight = 960;

// The engine started as the player starts it, without scripts, on the sample bundle.
Quarn::HeadlessScene* g_Scene = nullptr;

bool SceneReady(benchmark::State& state)
{
    if (!g_Scene->Ready())
    {
        state.SkipWithError(g_Scene->Error().c_str());
        return false;
    }
    return true;
}

void BM_PlaySceneFrame(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    const bool batching = state.range(0) != 0;
    GetBuildSettings().enableDynamicBatching = batching;
    g_Scene->Frame(); // textures and programs are ready before the timing starts
    int64_t drawCalls = 0, batchNs = 0, frames = 0;
    for (auto _ : state)
    {
        const GfxDeviceStats::Counters& c = g_Scene->Frame();
        drawCalls += c.drawCalls;
        batchNs += c.batchTime;
        ++frames;
    }
    GetBuildSettings().enableDynamicBatching = true;
    state.counters["drawCalls"] = double(drawCalls) / double(frames);
    state.counters["batchCpuMs"] = double(batchNs) / 1e6 / double(frames);
    state.SetLabel(batching ? "dynamic batching on" : "dynamic batching off");
}
BENCHMARK(BM_PlaySceneFrame)->ArgName("batching")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Frustum and layer culling of the main camera over the scene's 102 renderers.
void BM_Cull(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    Camera& camera = g_Scene->MainCamera();
    size_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        camera.Cull(results);
        visible = results.nodes.size();
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = double(visible);
}
BENCHMARK(BM_Cull)->Unit(benchmark::kMicrosecond);

// The render loop's items from the culling results: one per visible renderer and material,
// split into the opaque and transparent lists.
void BM_BuildItems(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    Camera& camera = g_Scene->MainCamera();
    CullResults results;
    camera.Cull(results);
    RenderLoop loop(camera);
    for (auto _ : state)
    {
        loop.PrepareCameraData(false, false);
        loop.BuildItems(results);
        benchmark::DoNotOptimize(loop.GetOpaqueItems().size());
    }
    state.counters["items"] = double(loop.GetOpaqueItems().size() + loop.GetTransparentItems().size());
}
BENCHMARK(BM_BuildItems)->Unit(benchmark::kMicrosecond);

// The forward loop's passes of both lists, sorted for opaque and for transparent drawing.
void BM_SortPasses(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    Camera& camera = g_Scene->MainCamera();
    CullResults results;
    camera.Cull(results);
    RenderLoop loop(camera);
    loop.PrepareCameraData(false, false);
    loop.BuildItems(results);
    ForwardPasses opaque, transparent;
    for (auto _ : state)
    {
        PrepareForwardPasses(&results, loop.GetWorldToCamera(), loop.GetOpaqueItems(), true, opaque);
        PrepareForwardPasses(&results, loop.GetWorldToCamera(), loop.GetTransparentItems(), false, transparent);
        benchmark::DoNotOptimize(opaque.passes.size() + transparent.passes.size());
    }
    state.counters["passes"] = double(opaque.passes.size() + transparent.passes.size());
}
BENCHMARK(BM_SortPasses)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Before the GL driver loads: llvmpipe's rasteriser threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_Scene = new Quarn::HeadlessScene(QUARN_TEST_DATA_PATH, kWidth, kHeight, "Sample");
    std::printf("LP_NUM_THREADS=%s, %d x %d\n", std::getenv("LP_NUM_THREADS"), kWidth, kHeight);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Scene;
    return 0;
}
