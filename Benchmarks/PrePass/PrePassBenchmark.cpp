// The test bundle's PrePass scene grown to 100 objects lit by its directional light and 8 small
// point lights, at 640 x 960 on a headless EGL pbuffer through the engine's own start-up and
// camera loop; llvmpipe runs on 2 threads (LP_NUM_THREADS, unless the caller sets it).
//
// BM_PathFrame: the same frame on the forward path and on the light pre-pass path, side by side:
// wall time up to glFinish, the main thread's CPU time and the draw calls per frame.
// BM_FilterChain against BM_BareBlits: three tint filters run by a camera's filter chain (its
// two temporaries, ping-pong, the last one into the back buffer) against the same three tints
// drawn by BlitWithMaterial into pool textures by hand. Goal: the chain at most 1.1 times the
// bare blits.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/GraphicsBlit.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Textures/LowerResBlit.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Transform/Transform.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 640, kHeight = 960;
constexpr int kObjects = 100;

Quarn::HeadlessScene* g_Scene = nullptr;
Material* g_Tints[3] = {};
const char* g_SetupError = nullptr;

// The scene's own objects (ground, two cubes, a sphere, the lightmapped plane) and more cubes
// up to 100; its sun stays, its lamp and spot give way to 8 point lights of range 2 over the
// ground; the vertex-lit corner camera is off.
void GrowScene()
{
    std::vector<Light*> lights;
    for (int type : {kLightSpot, kLightPoint})
        GetLightManager().FindLights(lights, type, 0);
    for (Light* light : lights)
        light->SetEnabled(false);
    ScriptMapper* mapper = GetScriptMapperPointer();
    Shader* diffuse = mapper ? mapper->FindShader("Diffuse") : nullptr;
    // The mesh of the scene's cubes.
    Mesh* cube = nullptr;
    std::vector<Object*> filters;
    Object::FindObjectsOfType(MeshFilter::kClassID, &filters, false);
    for (Object* o : filters)
        if (std::string(static_cast<MeshFilter*>(o)->GetGameObject().GetName()) == "Cube Left")
            cube = static_cast<MeshFilter*>(o)->GetSharedMesh();
    if (!diffuse || !cube)
    {
        g_SetupError = !diffuse ? "the scene has no Diffuse shader" : "the scene has no cube";
        return;
    }
    Material* material = Material::CreateMaterial(*diffuse, 0);
    material->SetColor(Chromaton::PropertyName("_Color"), ColorRGBAf(0.9f, 0.6f, 0.4f, 1));
    for (int i = 0; i < kObjects - 5; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Box", {"Transform", "MeshFilter", "MeshRenderer"});
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(cube));
        Transform* t = go->QueryComponent<Transform>();
        t->SetPosition(Vector3f(-4.5f + float(i % 10), 0.2f, -4.5f + float(i / 10)));
        t->SetLocalScale(Vector3f(0.4f, 0.4f, 0.4f));
        MeshRenderer* r = go->QueryComponent<MeshRenderer>();
        r->SetMaterialCount(1);
        r->SetMaterial(PPtr<Material>(material), 0);
    }
    for (int i = 0; i < 8; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Point", {"Transform", "Light"});
        go->QueryComponent<Transform>()->SetPosition(Vector3f(-3.5f + float(i % 4) * 2.3f, 0.8f, -2.5f + float(i / 4) * 4.0f));
        Light* light = go->QueryComponent<Light>();
        light->SetType(kLightPoint);
        light->SetRange(2.0f);
        light->SetColor(ColorRGBAf(1, 0.8f, 0.6f, 1));
    }
    std::vector<Camera*> corner;
    for (const PPtr<Camera>& camera : GetRenderManager().GetOnscreenCameras())
        if (camera.Resolve() && camera.Resolve() != &g_Scene->MainCamera())
            corner.push_back(camera.Resolve());
    for (Camera* camera : corner)
        camera->SetEnabled(false);

    // The tints: the source times a colour, exactly.
    const char kTint[] = "Shader \"Benchmarks/Tint\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} _Color (\"C\", Color) = (1,1,1,1) } "
                         "SubShader { Pass { ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { constantColor [_Color] "
                         "combine texture * constant } } } }";
    Shader* tint = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    if (!tint->SetScript(kTint))
    {
        g_SetupError = "the tint shader does not parse";
        return;
    }
    const ColorRGBAf colours[3] = {ColorRGBAf(1, 0.9f, 0.9f, 1), ColorRGBAf(0.9f, 1, 0.9f, 1), ColorRGBAf(0.9f, 0.9f, 1, 1)};
    for (int i = 0; i < 3; ++i)
    {
        g_Tints[i] = Material::CreateMaterial(*tint, 0);
        g_Tints[i]->SetColor(Chromaton::PropertyName("_Color"), colours[i]);
    }
}

bool SceneReady(benchmark::State& state)
{
    if (!g_Scene->Ready())
    {
        state.SkipWithError(g_Scene->Error().c_str());
        return false;
    }
    if (g_SetupError)
    {
        state.SkipWithError(g_SetupError);
        return false;
    }
    return true;
}

void BM_PathFrame(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    const int path = int(state.range(0));
    Camera& camera = g_Scene->MainCamera();
    camera.SetRenderingPath(path);
    g_Scene->Frame(); // programs compiled and buffers in the pool before the timing starts
    int64_t drawCalls = 0, frames = 0;
    for (auto _ : state)
    {
        drawCalls += g_Scene->Frame().drawCalls;
        ++frames;
    }
    camera.SetRenderingPath(kRenderPathPrePass);
    state.counters["drawCalls"] = double(drawCalls) / double(frames);
    state.SetLabel(path == kRenderPathPrePass ? "pre-pass" : "forward");
}
BENCHMARK(BM_PathFrame)->ArgName("path")->Arg(kRenderPathForward)->Arg(kRenderPathPrePass)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

template <int N>
void Tint(Quarn::Component*, RenderTexture* source, RenderTexture* destination)
{
    BlitWithMaterial(source, destination, *g_Tints[N], 0, true);
}

// A camera-sized image to filter: the scene's frame, drawn once into a texture.
RenderTexture* SceneImage()
{
    static RenderTexture* image = nullptr;
    if (!image)
    {
        image = GetTempRenderTexturePool().GetTempBuffer(kWidth, kHeight, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        Camera& camera = g_Scene->MainCamera();
        camera.SetTargetTexture(image);
        g_Scene->Frame();
        camera.SetTargetTexture(nullptr);
    }
    return image;
}

void BM_FilterChain(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    RenderTexture* image = SceneImage();
    g_Scene->MainCamera().SetupAsCurrent();
    ImageFilterChain chain;
    Quarn::Component* owner = &g_Scene->MainCamera();
    const ImageFilterFunction tints[3] = {&Tint<0>, &Tint<1>, &Tint<2>};
    for (ImageFilterFunction f : tints)
    {
        ImageFilterEntry e;
        e.component = owner;
        e.invoke = f;
        chain.Add(e);
    }
    for (auto _ : state)
    {
        chain.Prepare(false, false, 1);
        GraphicsBlitCopy(image, chain.GetFirstTarget()); // stands for the camera drawing into it
        chain.Run(nullptr, false, false, false, false);
        glFinish();
    }
    RenderTexture::SetActive(nullptr);
}
BENCHMARK(BM_FilterChain)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareBlits(benchmark::State& state)
{
    if (!SceneReady(state))
        return;
    RenderTexture* image = SceneImage();
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    for (auto _ : state)
    {
        RenderTexture* first = pool.GetTempBuffer(kWidth, kHeight, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        RenderTexture* second = pool.GetTempBuffer(kWidth, kHeight, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        GraphicsBlitCopy(image, first);
        BlitWithMaterial(first, second, *g_Tints[0], 0, true);
        BlitWithMaterial(second, first, *g_Tints[1], 0, true);
        BlitWithMaterial(first, nullptr, *g_Tints[2], 0, true);
        pool.ReleaseTempBuffer(first);
        pool.ReleaseTempBuffer(second);
        glFinish();
    }
    RenderTexture::SetActive(nullptr);
}
BENCHMARK(BM_BareBlits)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    // Before the GL driver loads: llvmpipe's rasteriser threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_Scene = new Quarn::HeadlessScene(QUARN_TEST_DATA_PATH, kWidth, kHeight, "PrePass");
    if (g_Scene->Ready())
        GrowScene();
    std::printf("LP_NUM_THREADS=%s, %d x %d\n", std::getenv("LP_NUM_THREADS"), kWidth, kHeight);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_Scene;
    return 0;
}
