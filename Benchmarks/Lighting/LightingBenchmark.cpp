// One frame's light work for 1,000 visible objects and 16 lights (1 directional, 7 spot and 8
// point lights spread over the view): camera light culling, each object's lights and its
// forward light block. The baseline is a plain loop doing the same bound-overlap tests (every
// object's box against every active light's box) on the same data. Goal: at most 4 times the
// baseline.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// The grid loop puts 40 boxes in a row, so 1000 gives 25 full rows; the last box, i = 999, is in
// column 39 of row 24, at x = 38, z = 48.
constexpr int kObjects = 1000;

// Builds the whole scene in its constructor, culls it once and keeps the outcome. Both benchmarks
// read the same m_Results and m_Data through const accessors, so they work on the same nodes and
// camera.
class LitScene
{
public:
    LitScene()
    {
        // The classes are registered first, because everything below is created by class name or
        // class ID. The render manager likewise has to exist before SetWindowRect is called on it.
        StartObjectModel(RegisterAllClasses);
        CreateRenderManager();
        CreateRendererScene();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 960));
        Quarn::GameObject* eye = CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
        m_Camera = eye->QueryComponent<Camera>();
        m_Camera->ResetAspect();
        m_Camera->SetFar(200.0f);
        // No rotation is set. The box rows run from z = 0 to z = 48, which is 60 to 108 units
        // ahead along z and well inside the far distance of 200.
        eye->QueryComponent<Transform>()->SetPosition(Vector3f(0, 20, -60));

        m_Mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Bit 0 of a corner's index selects x, bit 1 y and bit 2 z: corner 5 (binary 101) is (0.5,
        // -0.5, 0.5).
        const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                     {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
        m_Mesh->SetVertices(corners, 8);
        // One triangle is enough for an index list, since nothing here draws; the work measured
        // uses the nodes' boxes and matrices.
        const uint32_t triangles[3] = {0, 1, 2};
        m_Mesh->SetIndices(triangles, 3, 0, kTopologyTriangles);
        // A 40 × 25 grid of small boxes on the ground in front of the camera.
        for (int i = 0; i < kObjects; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Box", {"Transform", "MeshFilter", "MeshRenderer"});
            go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Mesh));
            // For i = 85 the column is 5 and the row 2, so the box stands at x = -30, z = 4. A
            // height of 0.5 puts the bottom of the unit box at y = 0.
            go->QueryComponent<Transform>()->SetPosition(Vector3f(float(i % 40) * 2.0f - 40.0f, 0.5f, float(i / 40) * 2.0f));
        }
        // Z serves as the up vector because the directional and spot lights point almost straight
        // down, nearly parallel to the y axis. Range and spot angle are set whatever the type.
        auto light = [](int type, Vector3f position, Vector3f forward, float range) {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Light", {"Transform", "Light"});
            Quaternionf q;
            LookRotationToQuaternion(Normalize(forward), Vector3f(0, 0, 1), q);
            go->QueryComponent<Transform>()->SetPositionAndRotation(position, q);
            Light* l = go->QueryComponent<Light>();
            l->SetType(type);
            l->SetRange(range);
            l->SetSpotAngle(60.0f);
        };
        light(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -1, 0.4f), 10);
        // x goes from -30 to 30 while z cycles through 5, 20 and 35; i = 4 gives x = 10, z = 20.
        for (int i = 0; i < 7; ++i)
            light(kLightSpot, Vector3f(float(i) * 10.0f - 30.0f, 6, float(i % 3) * 15.0f + 5), Vector3f(0.1f, -1, 0.2f), 12);
        // (i * 5) % 4 steps through 0, 1, 2, 3 and repeats, so z takes 4, 16, 28 and 40; i = 3
        // gives x = -5, z = 40.
        for (int i = 0; i < 8; ++i)
            light(kLightPoint, Vector3f(float(i) * 9.0f - 32.0f, 2, float((i * 5) % 4) * 12.0f + 4), Vector3f(0, 0, 1), 8);
        // Comes after the last object is placed and before the only cull, whose node list is
        // reused for the whole run.
        GetRenderManager().UpdateAllRenderers();
        m_Camera->Cull(m_Results);
        m_Data.eyePosition = m_Camera->GetPosition();
        // Has to follow Cull: the view direction here and the culling planes below are read from
        // its results.
        m_Data.viewDirection = m_Results.shadowCullData->viewDirection;
        m_Data.nearDistance = m_Camera->GetNear();
        m_Data.farDistance = m_Camera->GetFar();
        m_Data.worldToClip = m_Camera->GetWorldToClipMatrix();
        m_Data.cullingPlanes = m_Results.sceneCullParameters.cullingPlanes;
        m_Data.cullingPlaneCount = 6;
    }

    const CullResults& Results() const { return m_Results; }
    const LightCullCameraData& Data() const { return m_Data; }

private:
    Camera* m_Camera = nullptr;
    Mesh* m_Mesh = nullptr;
    CullResults m_Results;
    LightCullCameraData m_Data;
};

LitScene& Scene()
{
    // Built on the first call and kept, so the engine starts once however often the library calls
    // the benchmark functions. Both call this before their timed loop, which keeps the set-up out
    // of the times.
    static LitScene scene;
    return scene;
}

void BM_LightWork(benchmark::State& state)
{
    LitScene& scene = Scene();
    const CullResults& results = scene.Results();
    // The three containers live outside the timed loop and are passed in again for each frame.
    ActiveLights lights;
    dynamic_array<int> indices(kMemTempAlloc);
    dynamic_array<uint8_t> blocks(kMemTempAlloc);
    size_t perObject = 0;
    for (auto _ : state)
    {
        CullLights(scene.Data(), lights);
        blocks.clear();
        // Reset with each frame, so the counter after the loop describes the last frame alone:
        // 2500 listed lights over 1000 nodes would report 2.5 per object.
        perObject = 0;
        for (const VisibleNode& node : results.nodes)
        {
            indices.clear();
            CullObjectLights(lights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale, 1u, false, false, indices);
            perObject += indices.size();
            FindForwardLightsForObject(blocks, indices.data(), int(indices.size()), lights, node, false, false, false, 4, false,
                                       ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.counters["objects"] = double(results.nodes.size());
    state.counters["lights"] = double(lights.lights.size());
    state.counters["lightsPerObject"] = double(perObject) / double(results.nodes.size());
}
BENCHMARK(BM_LightWork)->Unit(benchmark::kMicrosecond);

void BM_PlainOverlapLoop(benchmark::State& state)
{
    LitScene& scene = Scene();
    const CullResults& results = scene.Results();
    ActiveLights lights;
    // Done once, before the timing: the baseline pays for the box tests but not for finding the
    // active lights.
    CullLights(scene.Data(), lights);
    // The boxes are copied out so that the timed loop walks a compact array and not the full light
    // records.
    dynamic_array<AABB> boxes(kMemTempAlloc);
    for (const ActiveLight& a : lights.lights)
        boxes.push_back(a.boundingBox);
    for (auto _ : state)
    {
        // Summing the results and handing the sum to DoNotOptimize stops the compiler from
        // dropping the tests.
        int overlaps = 0;
        for (const VisibleNode& node : results.nodes)
            for (const AABB& box : boxes)
                overlaps += IntersectAABBAABB(box, node.worldAABB) ? 1 : 0;
        benchmark::DoNotOptimize(overlaps);
    }
    state.counters["tests"] = double(results.nodes.size() * boxes.size());
}
BENCHMARK(BM_PlainOverlapLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
