// Particle systems against a plain loop, per 1/30 s frame:
//   ParticleFrame/T  50 systems of about 1,000 live particles each (cone shape, rate, colour
//                    and size by age, billboards): the frame's update (BeginUpdateAll,
//                    EndUpdateAll) and every renderer's quads written into memory. T = 1: one
//                    core (no scheduler, every update inline); T = 0: a worker per processor
//                    but one, the main thread helping.
//   PlainLoopFrame   the same count of particles integrated (age, gravity-free motion,
//                    respawn) and written as the same 52-byte quads by a plain C++ loop.
// ParticleFrame/1 over PlainLoopFrame is the cost of the engine's generality (goal <= 2);
// ParticleFrame/1 over ParticleFrame/0 the gain of the jobs. Run on an otherwise idle machine.
#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/TrailRenderer.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
// Measures the engine's particle frame and a bare loop doing similar work. A World, built once,
// starts the object model, fills 50 systems and keeps them running across all engine runs; each
// frame advances the shared time, updates every system and then writes its quads into one reused
// buffer. ParticleFrame makes a job scheduler for the run if asked and removes it afterwards.
// PlainLoopFrame touches none of this and works on its own arrays.
constexpr int kSystems = 50;
// Also used as the emission rate per second: with a lifetime of 1 s, about this many particles are
// alive at once.
constexpr int kParticles = 1000;
constexpr float kFrame = 1.0f / 30.0f;

// The engine is given this object's address, so it must outlive the World; Frame advances it.
ParticleTime g_Time;

// Handed to StartObjectModel. The World creates its components by class name, so their classes
// must be registered here first.
void RegisterClasses()
{
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_GlobalGameManager();
    RegisterClassCallbacks_DelayedCallManager();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_ScriptMapper();
    RegisterClassCallbacks_Material();
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshFilter();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_SceneSettings();
    RegisterClassCallbacks_LODGroup();
    RegisterClassCallbacks_Camera();
    RegisterClassCallbacks_RenderSettings();
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
    RegisterClassCallbacks_TrailRenderer();
}

struct World
{
    std::vector<ParticleSystem*> systems;
    // Room for 2,000 particles, twice the expected number, because the live count varies a little.
    // Each system overwrites the quads of the one before.
    std::vector<ParticleVertex> quads = std::vector<ParticleVertex>(size_t(kParticles) * 4 * 2);
    ShaderChannelBindings channels;

    World()
    {
        // The order matters: objects can be created only once the object model runs, and the
        // camera needs the render manager that is made before it.
        StartObjectModel(RegisterClasses);
        SetGfxDevice(new gfxtest::RecordingGfxDevice());
        CreateRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 960));
        Quarn::GameObject* eye = CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
        eye->QueryTransform()->SetPosition(Vector3f(0, 0, -30));
        GetRenderManager().SetCurrentCamera(static_cast<Camera*>(eye->FindComponentDerived(Camera::kClassID)));
        SetParticleTimeForTests(&g_Time);
        // Size falls from 1 at birth to 0 at death, and the alpha keys do the same; the plain loop
        // gets both from 1 - age.
        const Keyframe fade[2] = {Keyframe(0, 1), Keyframe(1, 0)};
        GradientColorKey colors[2] = {{ColorRGBAf(1, 0.8f, 0.2f, 1), 0.0f}, {ColorRGBAf(1, 0.1f, 0, 1), 1.0f}};
        GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
        for (int i = 0; i < kSystems; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Fire", {"Transform", "ParticleSystem"});
            // Ten columns and five rows, 2 units apart and centred on the origin. System 23 is in
            // column 3 of row 2, at x = 6 - 9 = -3 and y = 4 - 4 = 0.
            go->QueryTransform()->SetPosition(Vector3f(float(i % 10) * 2.0f - 9.0f, float(i / 10) * 2.0f - 4.0f, 0));
            auto* s = static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID));
            // A different seed for each system, and the same ones in every run.
            s->GetInitialState().randomSeed = uint32_t(i + 1);
            s->GetInitialModule().startLifetime.scalar = 1.0f;
            s->GetInitialModule().startSpeed.scalar = 3.0f;
            s->GetInitialModule().startSize.scalar = 0.3f;
            s->GetEmissionModule().rate.scalar = float(kParticles);
            ColorModule& color = s->GetColorModule();
            color.enabled = true;
            color.gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
            color.gradient.minMaxState = kMinMaxGradientGradient;
            SizeModule& size = s->GetSizeModule();
            size.enabled = true;
            size.curve.minMaxState = kMinMaxCurveCurve;
            size.curve.maxCurve.Assign(fade, fade + 2);
            // Has to follow the Assign, as the optimized form is built from the keys.
            size.curve.isOptimized = size.curve.BuildCurves();
            // 1.2 s is longer than a lifetime, so births and deaths already balance when the first
            // frame runs.
            s->Simulate(1.2f, true);
            s->Play(false);
            systems.push_back(s);
        }
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }

    // The time must be set before the update begins, and the update must have ended before the
    // quads are written, since drawing reads the particles that the jobs change.
    void Frame()
    {
        g_Time.deltaTime = kFrame;
        g_Time.time += kFrame;
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        for (ParticleSystem* s : systems)
            benchmark::DoNotOptimize(s->GetRenderer()->DrawParticles(channels, quads.data()));
    }

    size_t LiveParticles() const
    {
        size_t n = 0;
        for (ParticleSystem* s : systems)
            n += s->GetParticles().array_size();
        return n;
    }
};

World& TheWorld()
{
    // Not rebuilt between runs, so the run with workers carries on with the particles the
    // single-core run left.
    static World world;
    return world;
}

void ParticleFrame(benchmark::State& state)
{
    World& world = TheWorld();
    if (state.range(0) != 1)
        CreateJobScheduler(JobWorkerCountForProcessors(GetProcessorCount()), kDefaultJobSpinMicroseconds);
    // 30 frames make 1 s, one whole lifetime, so every particle has been replaced under the chosen
    // scheduler before timing starts.
    for (int warm = 0; warm < 30; ++warm)
        world.Frame();
    for (auto _ : state)
        world.Frame();
    state.counters["particles"] = double(world.LiveParticles());
    state.counters["workers"] = GetJobScheduler() ? GetJobScheduler()->GetWorkerCount() : 0;
    // Leaves no scheduler behind, so a following single-core run really updates inline.
    DestroyJobScheduler();
}
// Wall time is needed here, because the calling thread's CPU time leaves out what the workers do.
BENCHMARK(ParticleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same particles as parallel arrays, integrated and written as quads without any engine.
struct PlainParticles
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> lifetime, size;
    std::vector<uint32_t> seed;
    std::vector<ColorRGBA32> color;
};

void PlainLoopFrame(benchmark::State& state)
{
    std::vector<PlainParticles> systems(kSystems);
    uint32_t random = 12345;
    // A linear congruential generator that wraps at 32 bits. The upper 23 bits divided by 2^23
    // give a float from 0 up to, but not including, 1.
    auto next = [&random] {
        random = random * 1664525u + 1013904223u;
        return float(random >> 9) / 8388608.0f;
    };
    for (PlainParticles& p : systems)
        for (int i = 0; i < kParticles; ++i)
        {
            p.position.push_back(Vector3f(next(), next(), next()));
            p.velocity.push_back(Vector3f(next() - 0.5f, next() - 0.5f, 3.0f));
            // Random remaining lives spread the respawns: about 33 of 1,000 particles fall due per
            // frame, not all at once.
            p.lifetime.push_back(next());
            p.size.push_back(0.3f);
            p.seed.push_back(random);
            p.color.push_back(ColorRGBA32(255, 200, 50, 255));
        }
    std::vector<ParticleVertex> quads(size_t(kParticles) * 4);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -30));
    for (auto _ : state)
    {
        for (PlainParticles& p : systems)
        {
            for (int i = 0; i < kParticles; ++i)
            {
                p.lifetime[size_t(i)] -= kFrame;
                if (p.lifetime[size_t(i)] < 0.0f)
                {
                    // Adding 1 rather than setting it keeps the overshoot. 0.01 s left minus
                    // 0.0333 gives -0.0233, which becomes 0.9767, so the respawns stay spread and
                    // the count constant.
                    p.lifetime[size_t(i)] += 1.0f;
                    p.position[size_t(i)] = Vector3f(next(), next(), 0.0f);
                }
                p.position[size_t(i)] += p.velocity[size_t(i)] * kFrame;
            }
            for (int i = 0; i < kParticles; ++i)
            {
                // A full life is 1 s, so age is what has gone of it. With 0.25 s left the age is
                // 0.75, the half size 0.3 x 0.25 x 0.5 = 0.0375 and the alpha 63.
                const float age = 1.0f - p.lifetime[size_t(i)];
                // Only the centre is transformed. The corners are added afterwards in view space,
                // which makes the quad face the camera.
                const Vector3f c = view.MultiplyPoint3(p.position[size_t(i)]);
                const float h = p.size[size_t(i)] * (1.0f - age) * 0.5f;
                ColorRGBA32 color = p.color[size_t(i)];
                color.a = uint8_t(255.0f * (1.0f - age));
                const float corners[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
                const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int k = 0; k < 4; ++k)
                {
                    ParticleVertex& v = quads[size_t(i) * 4 + size_t(k)];
                    v.position = Vector3f(c.x + corners[k][0], c.y + corners[k][1], c.z);
                    v.normal = Vector3f(0, 0, 1);
                    v.color = color;
                    v.u = uv[k][0];
                    v.v = uv[k][1];
                    // Repeats the texture coordinates and zeroes the rest, so that all 52 bytes of
                    // the vertex are written.
                    v.tangent[0] = uv[k][0];
                    v.tangent[1] = uv[k][1];
                    v.tangent[2] = v.tangent[3] = 0.0f;
                }
            }
            // Every system writes to the same buffer, so without these two calls the compiler
            // could drop quads that are overwritten before anyone reads them.
            benchmark::DoNotOptimize(quads.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["particles"] = double(kSystems * kParticles);
}
BENCHMARK(PlainLoopFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
