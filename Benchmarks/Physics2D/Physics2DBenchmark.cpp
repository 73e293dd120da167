// 2D physics on one thread. 1,000 bodies (boxes and circles) dropped into a cup, 60 steps of
// 0.02 s from a fresh drop per iteration: the module's step (Box2D step, sensor pass, contact
// filter and listener with message delivery) against the same world stepped bare, by the
// library alone with its own empty filter and listener (goal: at most 1.1x), and the manager's
// whole FixedUpdate (also writing the bodies back to their Transforms); and all three in one
// sitting, alternated, with their ratios.
// Both step the module's one world, which has made and destroyed bodies before. Box2D steps
// such a world markedly slower than a new one (its pools hand blocks back in another order);
// the same bodies in a new world of their own are reported too. Also reported: tracing 256^2
// and 1024^2 masks, and building the pieces of a 200-vertex concave polygon.
#include "Benchmarks/ThreadClock.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Physics2D/OutlineTracer.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kBodies = 1000;
constexpr int kSteps = 60;
constexpr float kStep = 0.02f;

b2Vec2 BodyPosition(int i) { return b2Vec2(float(i % 40) * 0.9f - 18.0f, 1.0f + float(i / 40) * 0.9f); }
const b2Vec2 kCup[4] = {b2Vec2(-20, 40), b2Vec2(-20, 0), b2Vec2(20, 0), b2Vec2(20, 40)};

void StartObjectModelOnce()
{
    static bool started = false;
    if (!started)
        StartObjectModel(physics2dtest::RegisterClasses);
    started = true;
}

// The bodies made through the module's components.
struct ModuleScene
{
    physics2dtest::SettingsScope settings;
    physics2dtest::Scene scene;
    ModuleScene()
    {
        Quarn::GameObject* cup = scene.NewObject("cup", {"EdgeCollider2D"});
        const Vector2f points[4] = {Vector2f(kCup[0].x, kCup[0].y), Vector2f(kCup[1].x, kCup[1].y), Vector2f(kCup[2].x, kCup[2].y),
                                    Vector2f(kCup[3].x, kCup[3].y)};
        cup->QueryComponent<EdgeCollider2D>()->SetPoints(points, 4);
        for (int i = 0; i < kBodies; ++i)
        {
            const b2Vec2 p = BodyPosition(i);
            scene.NewBody("body", Vector3f(p.x, p.y, 0), i % 2 ? "CircleCollider2D" : "BoxCollider2D");
        }
    }
};

// The same bodies in a new world of their own, stepped by the library alone.
struct FreshWorldScene
{
    b2World world{b2Vec2(0, -9.81f)};
    FreshWorldScene()
    {
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        std::vector<b2EdgeShape> edges;
        Box2DKit::MakeTwoSidedEdges(kCup, 4, edges);
        for (b2EdgeShape& e : edges)
            ground->CreateFixture(&e, 0.0f);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        for (int i = 0; i < kBodies; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = BodyPosition(i);
            def.angularDamping = 0.05f;
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = i % 2 ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&box);
            fd.density = 1.0f;
            fd.friction = 0.4f;
            body->CreateFixture(&fd);
        }
    }
};

void BM_FreshWorldBareStep(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<FreshWorldScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            scene->world.Step(kStep, 8, 3);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreshWorldBareStep)->Unit(benchmark::kMillisecond);

void BM_SameWorldBareStep(benchmark::State& state)
{
    StartObjectModelOnce();
    b2ContactListener plainListener;
    b2ContactFilter plainFilter;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<ModuleScene>();
        b2World& world = *GetPhysics2DWorld();
        b2ContactFilter* moduleFilter = world.GetContactManager().m_contactFilter;
        world.SetContactListener(&plainListener);
        world.SetContactFilter(&plainFilter);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            world.Step(kStep, 8, 3);
        state.PauseTiming();
        world.SetContactListener(&GetCollisionListener2D());
        world.SetContactFilter(moduleFilter);
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SameWorldBareStep)->Unit(benchmark::kMillisecond);

void BM_ModuleStep(benchmark::State& state)
{
    StartObjectModelOnce();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<ModuleScene>();
        b2World& world = *GetPhysics2DWorld();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
        {
            Box2DKit::StepWithSensorPass(world, kStep, 8, 3, Physics2DWorldHasSensors());
            GetCollisionListener2D().SendContactMessages();
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModuleStep)->Unit(benchmark::kMillisecond);

void BM_ManagerFixedUpdate(benchmark::State& state)
{
    StartObjectModelOnce();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<ModuleScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            GetPhysics2DManager()->FixedUpdate();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ManagerFixedUpdate)->Unit(benchmark::kMillisecond);

// The three ways of stepping above in one sitting: each iteration drops the bodies afresh for
// each of them in turn, starting with another one each time, so that the world's history and
// whatever else the machine does fall on all three alike. The counters give the module's step
// and the manager's fixed update against the bare step.
void BM_StepRatios(benchmark::State& state)
{
    StartObjectModelOnce();
    b2ContactListener plainListener;
    b2ContactFilter plainFilter;
    double ns[3] = {0, 0, 0};
    int round = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < 3; ++k)
        {
            const int way = (round + k) % 3;
            auto scene = std::make_unique<ModuleScene>();
            b2World& world = *GetPhysics2DWorld();
            b2ContactFilter* moduleFilter = world.GetContactManager().m_contactFilter;
            if (way == 0)
            {
                world.SetContactListener(&plainListener);
                world.SetContactFilter(&plainFilter);
            }
            const double t0 = ThreadCpuNanoseconds();
            for (int i = 0; i < kSteps; ++i)
            {
                if (way == 0)
                    world.Step(kStep, 8, 3);
                else if (way == 1)
                {
                    Box2DKit::StepWithSensorPass(world, kStep, 8, 3, Physics2DWorldHasSensors());
                    GetCollisionListener2D().SendContactMessages();
                }
                else
                    GetPhysics2DManager()->FixedUpdate();
            }
            ns[way] += ThreadCpuNanoseconds() - t0;
            if (way == 0)
            {
                world.SetContactListener(&GetCollisionListener2D());
                world.SetContactFilter(moduleFilter);
            }
        }
        ++round;
    }
    state.counters["bare_ms"] = ns[0] / 1e6 / double(round);
    state.counters["module_ratio"] = ns[1] / ns[0];
    state.counters["manager_ratio"] = ns[2] / ns[0];
}
BENCHMARK(BM_StepRatios)->Iterations(6)->Unit(benchmark::kMillisecond);

// A disc with a hole and a ragged rim, as a sprite's alpha.
std::vector<uint8_t> Mask(int side)
{
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float dx = (float(x) + 0.5f) / float(side) - 0.5f, dy = (float(y) + 0.5f) / float(side) - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            const float rim = 0.42f + 0.04f * std::sin(a * 9.0f);
            if (r < rim && r > 0.15f)
                rgba[(size_t(y) * size_t(side) + size_t(x)) * 4 + 3] = 255;
        }
    return rgba;
}

void BM_TraceMask(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::vector<uint8_t> mask = Mask(side);
    for (auto _ : state)
    {
        OutlineTracer tracer;
        tracer.Trace(mask.data(), side, side, 0.75f, 200, true, 1, 1.0f);
        benchmark::DoNotOptimize(tracer.GetPaths().size());
    }
}
BENCHMARK(BM_TraceMask)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_PolygonBuild200(benchmark::State& state)
{
    std::vector<Polygon2D::Path> paths(1);
    for (int i = 0; i < 200; ++i)
    {
        const float a = float(i) * 6.2831853f / 200.0f;
        const float r = i % 2 ? 1.0f : 0.6f; // a star: concave at every other vertex
        paths[0].push_back(Vector2f(r * std::cos(a), r * std::sin(a)));
    }
    std::vector<b2Shape*> pieces;
    for (auto _ : state)
    {
        b2PolygonShape* block = PolygonColliderBase2D::CreatePolygonShapes(paths, Matrix4x4f::identity, Vector2f(4, 4), pieces);
        benchmark::DoNotOptimize(pieces.size());
        PolygonColliderBase2D::FreePolygonShapes(block, pieces);
    }
    b2PolygonShape* block = PolygonColliderBase2D::CreatePolygonShapes(paths, Matrix4x4f::identity, Vector2f(4, 4), pieces);
    state.counters["pieces"] = double(pieces.size());
    PolygonColliderBase2D::FreePolygonShapes(block, pieces);
}
BENCHMARK(BM_PolygonBuild200)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
