// The kit's step (with its reports) and closest-hit rays against the same scene in bare
// Bullet: 1,000 bodies falling onto a 20,000-triangle ground in 0.02 s steps, each alone and
// both stepped in turn in one sitting. Goals: step at most 1.1x bare Bullet, rays at most 1.2x
// bare rayTest.
//
// The bare scene comes in two settings. With Bullet's defaults its bodies meet the ground
// with less friction (0.25 against the kit's 0.6), rest on it without the kit's 0.025 skin and
// fall asleep below 0.8 m/s and 1 rad/s instead of the kit's 0.15 and 0.14: all of them sleep
// by the 80th step while the kit still moves a few hundred, so that ratio also counts the
// difference in what is simulated. With the kit's settings the bare scene simulates the same
// world, and the ratio counts what the kit adds. (How long a body must stay slow before it
// sleeps is one Bullet global, which the kit sets for both scenes alike.)
#include "Benchmarks/ThreadClock.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kGrid = 100; // 100 x 100 cells, two triangles each
constexpr int kBodies = 1000;
constexpr float kStep = 0.02f;

void GroundGeometry(std::vector<PhysicsKit::Vec3>& v, std::vector<uint32_t>& idx)
{
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x)
            v.push_back(PhysicsKit::Vec3{float(x) - kGrid / 2.0f, 0.0f, float(z) - kGrid / 2.0f});
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x)
        {
            const uint32_t a = uint32_t(z * (kGrid + 1) + x), b = a + 1, c = a + kGrid + 1, d = c + 1;
            for (uint32_t k : {a, c, b, b, c, d})
                idx.push_back(k);
        }
}

PhysicsKit::Vec3 BodyPosition(int i) { return PhysicsKit::Vec3{float(i % 32) * 1.5f - 24.0f, 2.0f + float(i / 1024), float((i / 32) % 32) * 1.5f - 24.0f}; }

struct KitScene
{
    PhysicsKit::Scene scene;
    KitScene()
    {
        std::vector<PhysicsKit::Vec3> v;
        std::vector<uint32_t> idx;
        GroundGeometry(v, idx);
        std::vector<uint8_t> bytes;
        PhysicsKit::CookTriangleMesh(v.data(), v.size(), idx.data(), idx.size(), bytes);
        PhysicsKit::Mesh* mesh = PhysicsKit::CreateMesh(bytes.data(), bytes.size());
        PhysicsKit::ShapeDesc ground;
        ground.type = PhysicsKit::kShapeMesh;
        ground.mesh = mesh;
        scene.CreateStaticActor(ground, PhysicsKit::Pose{});
        PhysicsKit::ReleaseMesh(*mesh);
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                scene.SetActorGroupPairFlags(i, j, 6);
        for (int i = 0; i < kBodies; ++i)
        {
            PhysicsKit::Actor* a = scene.CreateDynamicActor(PhysicsKit::BodyDesc{}, PhysicsKit::Pose{PhysicsKit::Quat{}, BodyPosition(i)});
            PhysicsKit::ShapeDesc box;
            box.type = PhysicsKit::kShapeBox;
            box.halfExtents = PhysicsKit::Vec3{0.5f, 0.5f, 0.5f};
            a->CreateShape(box);
            a->UpdateMassFromShapes(0, 1);
            a->SetGroup(1);
        }
    }
};

struct CountingSink : PhysicsKit::ReportSink
{
    int count = 0;
    void OnTrigger(PhysicsKit::Shape&, PhysicsKit::Shape&, int) override { ++count; }
    void OnContact(PhysicsKit::Actor&, PhysicsKit::Actor&, uint32_t, const std::vector<PhysicsKit::ContactPoint>&) override { ++count; }
};

// The kit scene's defaults, given to the bare scene to simulate the same world.
struct KitSettings
{
    float friction = 0.7745967f; // Bullet multiplies the two sides: 0.6 combined, the kit's average
    float sleepLinear = 0.15f, sleepAngular = 0.14f;
    float skin = 0.025f;
    float bounceThreshold = 2.0f;
};

struct BareScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btCollisionObject> ground;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    explicit BareScene(const KitSettings* settings = nullptr)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        if (settings)
        {
            world.getSolverInfo().m_linearSlop = settings->skin;
            world.getSolverInfo().m_restitutionVelocityThreshold = settings->bounceThreshold;
        }
        std::vector<PhysicsKit::Vec3> v;
        std::vector<uint32_t> idx;
        GroundGeometry(v, idx);
        for (const auto& p : v)
            vertices.push_back(btVector3(p.x, p.y, p.z));
        indices.assign(idx.begin(), idx.end());
        btIndexedMesh part;
        part.m_numTriangles = int(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = sizeof(btVector3);
        array = std::make_unique<btTriangleIndexVertexArray>();
        array->addIndexedMesh(part, PHY_INTEGER);
        groundShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape.get());
        if (settings)
            ground->setFriction(settings->friction);
        world.addCollisionObject(ground.get());
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBodies; ++i)
        {
            const PhysicsKit::Vec3 p = BodyPosition(i);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            if (settings)
            {
                info.m_friction = settings->friction;
                info.m_linearSleepingThreshold = settings->sleepLinear;
                info.m_angularSleepingThreshold = settings->sleepAngular;
            }
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~BareScene()
    {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }
};

void KitStep(benchmark::State& state)
{
    KitScene s;
    CountingSink sink;
    s.scene.SetReportSink(&sink);
    for (auto _ : state)
        s.scene.Simulate(kStep);
    state.counters["reports"] = benchmark::Counter(double(sink.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(KitStep)->Iterations(200)->Unit(benchmark::kMillisecond);

void BareStep(benchmark::State& state)
{
    BareScene s;
    for (auto _ : state)
        s.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BareStep)->Iterations(200)->Unit(benchmark::kMillisecond);

// Both scenes in one sitting, step by step in turn (each scene's course does not depend on
// the other's), so that whatever else the machine does falls on both alike.
void StepRatio(benchmark::State& state, bool sameSettings)
{
    const KitSettings settings;
    double kitNs = 0, bareNs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto kit = std::make_unique<KitScene>();
        auto bare = std::make_unique<BareScene>(sameSettings ? &settings : nullptr);
        CountingSink sink;
        kit->scene.SetReportSink(&sink);
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i)
        {
            const double t0 = ThreadCpuNanoseconds();
            kit->scene.Simulate(kStep);
            const double t1 = ThreadCpuNanoseconds();
            bare->world.stepSimulation(kStep, 0, kStep);
            const double t2 = ThreadCpuNanoseconds();
            kitNs += t1 - t0;
            bareNs += t2 - t1;
        }
        state.PauseTiming();
        kit->scene.SetReportSink(nullptr);
        kit.reset();
        bare.reset();
        state.ResumeTiming();
    }
    state.counters["kit_ms"] = kitNs / 1e6 / double(state.iterations()) / 200.0;
    state.counters["bare_ms"] = bareNs / 1e6 / double(state.iterations()) / 200.0;
    state.counters["ratio"] = kitNs / bareNs;
}
BENCHMARK_CAPTURE(StepRatio, BulletDefaults, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StepRatio, KitSettings, true)->Iterations(3)->Unit(benchmark::kMillisecond);

void KitRays(benchmark::State& state)
{
    KitScene s;
    for (int i = 0; i < 100; ++i)
        s.scene.Simulate(kStep);
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
        {
            PhysicsKit::RayHit hit;
            hits += s.scene.RaycastClosestShape(PhysicsKit::Vec3{float(i % 50) - 25.0f, 20.0f, float(i / 50) * 2.0f - 20.0f},
                                                PhysicsKit::Vec3{0, -1, 0}, 100.0f, ~0u, hit);
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(KitRays)->Unit(benchmark::kMillisecond);

void BareRays(benchmark::State& state)
{
    BareScene s;
    for (int i = 0; i < 100; ++i)
        s.world.stepSimulation(kStep, 0, kStep);
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
        {
            const btVector3 from(float(i % 50) - 25.0f, 20.0f, float(i / 50) * 2.0f - 20.0f);
            btCollisionWorld::ClosestRayResultCallback cb(from, from - btVector3(0, 100, 0));
            s.world.rayTest(from, from - btVector3(0, 100, 0), cb);
            hits += cb.hasHit();
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BareRays)->Unit(benchmark::kMillisecond);

void KitSegmentBatch(benchmark::State& state)
{
    KitScene s;
    for (int i = 0; i < 100; ++i)
        s.scene.Simulate(kStep);
    std::vector<PhysicsKit::Shape*> shapes(4096);
    int hits = 0;
    for (auto _ : state)
    {
        // 1,000 short segments: candidates from one box query, then per-shape rays.
        const int n = s.scene.OverlapAABBShapes(PhysicsKit::Vec3{-25, -1, -25}, PhysicsKit::Vec3{25, 3, 25}, false, ~0u, shapes.data(),
                                                int(shapes.size()));
        for (int i = 0; i < 1000; ++i)
        {
            const PhysicsKit::Vec3 from{float(i % 40) - 20.0f, 1.2f, float(i / 40) - 12.0f};
            for (int k = 0; k < n; ++k)
            {
                PhysicsKit::Vec3 min, max;
                shapes[size_t(k)]->GetWorldBounds(min, max);
                if (from.x < min.x || from.x > max.x || from.z < min.z || from.z > max.z)
                    continue;
                PhysicsKit::RayHit hit;
                hits += shapes[size_t(k)]->Raycast(from, PhysicsKit::Vec3{0, -1, 0}, 0.5f, hit);
            }
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(KitSegmentBatch)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
