// The test bundle's Lighting scene (a ground, two cubes and a sphere lit by a directional, a
// point and a spot light, each with hard shadows) at 640 x 960 on a headless EGL pbuffer,
// through the engine's own start-up and camera loop, with shadows on and then off in the same
// run. llvmpipe runs on 2 threads (LP_NUM_THREADS, unless the caller sets it).
//
// BM_LightingFrame: wall time of a frame up to glFinish, draw calls and shadow caster draws per
// frame. BM_ShadowCasterCulling: the CPU time of culling and listing one light's shadow
// casters, per shadowed light. BM_LightSortAndSetup: the CPU time of the camera's light
// culling and every visible object's lights (sorted by importance into its forward light
// block), per light.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCulling.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 640, kHeight = 960;

// The engine started as the player starts it, without scripts, in the Lighting scene, and the
// scene's lights.
Quarn::HeadlessScene* g_Scene = nullptr;
std::vector<Light*> g_Lights;

void SetShadows(int type)
{
    for (Light* light : g_Lights)
        light->SetShadows(type);
}

bool SceneReady(benchmark::State& state)
{
    if (!g_Scene->Ready())
    {
        state.SkipWithError(g_Scene->Error().c_str());
        return false;
    }
    if (g_Lights.size() != 3)
    {
        state.SkipWithError("the Lighting scene has not its three lights");
        return false;
    }
    return true;
}

void BM_LightingFrame(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    const bool shadows = state.range(0) != 0;
    SetShadows(shadows ? kShadowHard : kShadowNone);
    g_Scene->Frame(); // textures, programs and shadow maps are ready before the timing starts
    int64_t drawCalls = 0, casters = 0, frames = 0;
    for (auto _ : state)
    {
        const GfxDeviceStats::Counters& c = g_Scene->Frame();
        drawCalls += c.drawCalls;
        casters += c.shadowCasters;
        ++frames;
    }
    SetShadows(kShadowHard);
    state.counters["drawCalls"] = double(drawCalls) / double(frames);
    state.counters["shadowCasters"] = double(casters) / double(frames);
    state.SetLabel(shadows ? "hard shadows" : "no shadows");
}
BENCHMARK(BM_LightingFrame)->ArgName("shadows")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each shadowed light's casters culled against its caster volume and listed with their passes.
void BM_ShadowCasterCulling(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    CullResults results;
    g_Scene->MainCamera().Cull(results);
    if (!results.shadowCullData)
    {
        state.SkipWithError("the camera culled without shadows");
        return;
    }
    const ShadowCullData& cull = *results.shadowCullData;
    size_t listed = 0;
    for (auto _ : state)
    {
        listed = 0;
        for (const Light* light : g_Lights)
        {
            ShadowCasterCullResults culled;
            CullShadowCasters(*light, cull, false, culled);
            MinMaxAABB bounds;
            dynamic_array<ShadowCaster> casters(kMemTempAlloc);
            dynamic_array<ShadowCasterPart> parts(kMemTempAlloc);
            BuildShadowCasterList(*light, cull, culled, bounds, casters, parts);
            listed += casters.size();
        }
        benchmark::DoNotOptimize(listed);
    }
    const double lights = double(g_Lights.size());
    state.counters["castersPerLight"] = double(listed) / lights;
    state.counters["cpuPerLight"] = benchmark::Counter(lights * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShadowCasterCulling)->Unit(benchmark::kMicrosecond);

// The camera's light culling and each visible object's lights, sorted into its light block.
void BM_LightSortAndSetup(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    Camera& camera = g_Scene->MainCamera();
    CullResults results;
    camera.Cull(results);
    LightCullCameraData data;
    data.eyePosition = camera.GetPosition();
    data.viewDirection = results.shadowCullData ? results.shadowCullData->viewDirection : Vector3f(0, 0, 1);
    data.nearDistance = camera.GetNear();
    data.farDistance = camera.GetFar();
    data.worldToClip = camera.GetWorldToClipMatrix();
    data.cullingPlanes = results.sceneCullParameters.cullingPlanes;
    data.cullingPlaneCount = 6;
    data.shadowCullData = results.shadowCullData.get();
    const ColorRGBAf ambient = GetAmbientInActiveColorSpace();
    ActiveLights lights;
    dynamic_array<int> indices(kMemTempAlloc);
    dynamic_array<uint8_t> blocks(kMemTempAlloc);
    for (auto _ : state)
    {
        CullLights(data, lights);
        blocks.clear();
        for (const VisibleNode& node : results.nodes)
        {
            indices.clear();
            CullObjectLights(lights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale, 1u, false, false, indices);
            FindForwardLightsForObject(blocks, indices.data(), int(indices.size()), lights, node, false, false, false, 4, false, ambient);
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    const double count = double(lights.lights.size());
    state.counters["objects"] = double(results.nodes.size());
    state.counters["lights"] = count;
    state.counters["cpuPerLight"] = benchmark::Counter(count * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LightSortAndSetup)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Before the GL driver loads: llvmpipe's rasteriser threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_Scene = new Quarn::HeadlessScene(QUARN_TEST_DATA_PATH, kWidth, kHeight, "Lighting");
    for (int type : {kLightSpot, kLightDirectional, kLightPoint})
        GetLightManager().FindLights(g_Lights, type, 0);
    std::printf("LP_NUM_THREADS=%s, %d x %d\n", std::getenv("LP_NUM_THREADS"), kWidth, kHeight);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Scene;
    return 0;
}
