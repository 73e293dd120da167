// The kit's joints, controllers and cloth against bare Bullet doing the same work, and cloth
// scenes stepped on the job workers against one thread.
// - a 100-link hinge chain hanging from the world, 0.02 s steps: the kit's revolute joints
//   against the same six-axis constraints (feedback on) in a bare world; goal at most 1.1x;
// - 100 controller moves along a course of steps and ramps: the kit's capsule controller
//   against Bullet's kinematic character controller on a ghost object; goal at most 2x;
// - one step of a 64 x 64 cloth held at two corners, 5 iterations: the kit's cloth against a
//   Bullet soft-body patch of the same size and iterations; goal at most 2x;
// - eight 32 x 32 cloth scenes stepped one job each on all workers against one after another.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Jobs/JobScheduler.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace PhysicsKit;

namespace
{
constexpr float kStep = 0.02f;
constexpr int kLinks = 100;
constexpr float kLinkHalf = 0.25f;

// ---- The hinge chain

struct KitChain
{
    // Members are destroyed in reverse order, so the scene outlives the `end` pointer, which
    // merely refers to an actor made by the scene.
    Scene scene;
    Actor* end = nullptr;
    KitChain()
    {
        Actor* above = nullptr;
        // Builds from the top down, because each joint needs the link above it. Link i is centred
        // at y = 60 - 0.5i: link 0 at 60, link 1 at 59.5, the last at 10.5.
        for (int i = 0; i < kLinks; ++i)
        {
            Actor* link = scene.CreateDynamicActor(BodyDesc{}, Pose{Quat{}, Vec3{0, 60.0f - 2 * kLinkHalf * float(i), 0}});
            ShapeDesc box;
            box.type = kShapeBox;
            box.halfExtents = Vec3{0.05f, kLinkHalf, 0.05f};
            link->CreateShape(box);
            link->UpdateMassFromShapes(0, 1);
            JointDesc j;
            j.type = kJointRevolute;
            j.actor[0] = link;
            j.actor[1] = above;
            j.localAnchor[0] = Vec3{0, kLinkHalf, 0};
            // The two anchors must name the same point in space, or the first step would start by
            // pulling the chain together. Link 1's top is 59.5 + 0.25 = 59.75, and link 0's bottom
            // is 60 - 0.25 = 59.75. The first link has no actor above it, so its second anchor is
            // given in world coordinates, at y = 60.25.
            j.localAnchor[1] = above ? Vec3{0, -kLinkHalf, 0} : Vec3{0, 60.0f + kLinkHalf, 0};
            // The links start unrotated, so the same axis and normal serve on both sides. Hinging
            // about z lets the chain swing in the x-y plane, which is where the push on the last
            // link sends it.
            j.localAxis[0] = j.localAxis[1] = Vec3{0, 0, 1};
            j.localNormal[0] = j.localNormal[1] = Vec3{1, 0, 0};
            scene.CreateJoint(j);
            above = link;
        }
        // Push the end so the chain swings rather than hangs still.
        end = above;
        end->SetLinearVelocity(Vec3{3, 0, 0});
    }
};

// Mirrors KitChain with the same sizes, positions, anchors and push. A change to one chain has to
// be made in the other too, or the two timings no longer compare the same work.
struct BareChain
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(0.05f, kLinkHalf, 0.05f)};
    // Constraints keep references to their bodies and the world keeps raw pointers, so each body
    // is allocated on its own and stays put while the vector grows.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    // Sized in full at the start: each constraint is handed the address of its element, and
    // growing the vector later would leave those addresses dangling.
    std::vector<btJointFeedback> feedback = std::vector<btJointFeedback>(kLinks);
    BareChain()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The contact slop matches the 0.025 skin that the kit's scenes use.
        world.getSolverInfo().m_linearSlop = 0.025f;
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        btRigidBody* above = nullptr;
        btTransform frame;
        frame.setIdentity();
        // The six-axis constraint numbers its axes by its own frame. Turning that frame by -90
        // degrees about y lays its x axis along world z, so that angular axis 3 becomes the hinge
        // axis.
        frame.setBasis(btMatrix3x3(btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI)));
        for (int i = 0; i < kLinks; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(0, 60.0f - 2 * kLinkHalf * float(i), 0));
            info.m_angularDamping = 0.05f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
            btTransform fa = frame, fb = frame;
            fa.setOrigin(btVector3(0, kLinkHalf, 0));
            // The fixed body sits at the origin, so for the first link this frame is in world
            // coordinates, at the same y = 60.25 as in the kit's chain.
            fb.setOrigin(above ? btVector3(0, -kLinkHalf, 0) : btVector3(0, 60.0f + kLinkHalf, 0));
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*bodies.back(), above ? *above : btTypedConstraint::getFixedBody(),
                                                                      fa, fb, RO_XYZ);
            // Indices 0 to 2 are the linear axes and 3 to 5 the angular ones. Each step corrects
            // 0.8 of the remaining error, with no softness added.
            for (int k = 0; k < 6; ++k)
            {
                c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, k);
                c->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, k);
            }
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            // A lower limit above the upper one leaves an axis free, so the links turn about axis
            // 3. Equal limits lock axes 4 and 5, as they do the three linear axes, and what
            // remains is a hinge.
            c->setLimit(3, 1, -1);
            c->setLimit(4, 0, 0);
            c->setLimit(5, 0, 0);
            c->setJointFeedback(&feedback[size_t(i)]);
            // Makes the solver write the joint's forces out, a cost that belongs to the
            // comparison.
            c->enableFeedback(true);
            // The flag turns off collision between the two linked bodies. Neighbours meet end to
            // end, so they would otherwise make contacts that fight the joint.
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
            above = bodies.back().get();
        }
        bodies.back()->setLinearVelocity(btVector3(3, 0, 0));
    }
    ~BareChain()
    {
        // The world owns neither joints nor bodies, and the member vectors are freed before it is,
        // so both are taken out here. Joints go first, since removing one still reaches into its
        // two bodies.
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
};

void KitHingeChain(benchmark::State& state)
{
    KitChain chain;
    for (auto _ : state)
        chain.scene.Simulate(kStep);
}
// The chain is built once and keeps swinging, so the cost of a step depends on how far the run has
// got. A fixed count makes both chains cover the same 500 steps, 10 s of motion.
BENCHMARK(KitHingeChain)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BareHingeChain(benchmark::State& state)
{
    BareChain chain;
    // With 0 as the maximum of substeps, Bullet takes exactly one step of the length given instead
    // of dividing up accumulated time.
    for (auto _ : state)
        chain.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BareHingeChain)->Iterations(500)->Unit(benchmark::kMicrosecond);

// ---- Controllers on a course: a ground, a low step, a 30 and a 60 degree ramp, a wall

struct CourseBox
{
    // The box is given by half extents and turned about z by the angle in degrees, so a positive
    // angle rises towards +x, the way the controllers walk.
    btVector3 centre, half;
    float degrees;
};
// The ground's top is y = 0 and the low step's is 0.2, under the 0.4 step height of both
// controllers. Their slope limit is 45 degrees, which lies between the two ramps. The wall stands
// 4 high at x = 28.
const CourseBox kCourse[] = {
    {btVector3(0, -0.5f, 0), btVector3(100, 0.5f, 100), 0},     {btVector3(6, 0.1f, 0), btVector3(3, 0.1f, 1.5f), 0},
    {btVector3(14, 1.0f, 0), btVector3(4, 0.1f, 1.5f), 30.0f}, {btVector3(22, 1.6f, 0), btVector3(4, 0.1f, 1.5f), 60.0f},
    {btVector3(28, 2, 0), btVector3(0.1f, 2, 1.5f), 0},
};
constexpr int kMoves = 100;
const float kMoveX = 0.3f; // 100 moves cross the whole course

struct KitCourse
{
    Scene scene;
    ControllerManager manager;
    Controller* controller;
    KitCourse()
    {
        for (const CourseBox& b : kCourse)
        {
            ShapeDesc d;
            d.type = kShapeBox;
            d.halfExtents = Vec3{b.half.x(), b.half.y(), b.half.z()};
            const btQuaternion q(btVector3(0, 0, 1), b.degrees * SIMD_RADS_PER_DEG);
            scene.CreateStaticActor(d, Pose{Quat{q.x(), q.y(), q.z(), q.w()}, Vec3{b.centre.x(), b.centre.y(), b.centre.z()}});
        }
        CapsuleControllerDesc d;
        d.position = ExtendedVec3{0, 1.1, 0};
        d.radius = 0.3f;
        d.height = 1.4f;
        d.skinWidth = 0.08f;
        d.stepOffset = 0.4f;
        // The limit is a cosine: 0.7071 is 45 degrees, the same as the bare controller's
        // setMaxSlope.
        d.slopeLimit = 0.7071f;
        controller = manager.CreateController(scene, d);
    }
};

struct BareCourse
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    btCapsuleShape capsule{0.3f, 1.4f};
    btPairCachingGhostObject ghost;
    std::unique_ptr<btKinematicCharacterController> controller;
    BareCourse()
    {
        // Must be in place before the ghost joins the world. This callback fills the ghost's own
        // list of overlapping objects, and the character controller sweeps against that list;
        // without it the capsule would find nothing to collide with.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        for (const CourseBox& b : kCourse)
        {
            shapes.push_back(std::make_unique<btBoxShape>(b.half));
            boxes.push_back(std::make_unique<btCollisionObject>());
            btTransform t(btQuaternion(btVector3(0, 0, 1), b.degrees * SIMD_RADS_PER_DEG), b.centre);
            boxes.back()->setWorldTransform(t);
            boxes.back()->setCollisionShape(shapes.back().get());
            world.addCollisionObject(boxes.back().get());
        }
        // The start position and the shape are set before the ghost is added, because the world
        // computes its bounds at that moment.
        Reset();
        ghost.setCollisionShape(&capsule);
        ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        // The boxes were added with the dynamics world's default group for collision objects, the
        // static one, so this mask lets the capsule meet them.
        world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::StaticFilter);
        controller = std::make_unique<btKinematicCharacterController>(&ghost, &capsule, 0.4f, btVector3(0, 1, 0));
        controller->setMaxSlope(45.0f * SIMD_RADS_PER_DEG);
        world.addAction(controller.get());
    }
    // Moves the ghost alone. The controller's fall speed and other state are cleared by its own
    // reset, which the benchmark calls right after this.
    void Reset()
    {
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(0, 1.1f, 0));
        ghost.setWorldTransform(t);
    }
    ~BareCourse()
    {
        // The world holds raw pointers to the action, the ghost and the boxes, and these members
        // are destroyed before the world, so they are unhooked first.
        world.removeAction(controller.get());
        world.removeCollisionObject(&ghost);
        for (auto& b : boxes)
            world.removeCollisionObject(b.get());
    }
};

void KitControllerMoves(benchmark::State& state)
{
    KitCourse course;
    for (auto _ : state)
    {
        course.controller->SetPosition(ExtendedVec3{0, 1.1, 0});
        // Every move also asks for 0.1 downwards, which brings the capsule back to the floor after
        // the step and the ramps, as this call applies no gravity of its own accord here.
        for (int i = 0; i < kMoves; ++i)
            course.controller->Move(Vec3{kMoveX, -0.1f, 0}, ~0u, 0.0f);
    }
    // Where the last run ended. Unhindered, the moves add up to x = 30, so the figure shows how
    // far the obstacles let the capsule get and can be held against the bare run's.
    state.counters["x"] = course.controller->GetDebugPosition().x;
}
BENCHMARK(KitControllerMoves)->Unit(benchmark::kMicrosecond);

void BareControllerMoves(benchmark::State& state)
{
    BareCourse course;
    for (auto _ : state)
    {
        course.Reset();
        course.controller->reset(&course.world);
        for (int i = 0; i < kMoves; ++i)
        {
            // Bullet takes the walk direction as the displacement per update, not as a speed, so
            // 0.3 here equals the kit's move. The downward motion comes from the controller's own
            // gravity over kStep.
            course.controller->setWalkDirection(btVector3(kMoveX, 0, 0));
            course.controller->updateAction(&course.world, kStep);
        }
    }
    state.counters["x"] = course.ghost.getWorldTransform().getOrigin().x();
}
BENCHMARK(BareControllerMoves)->Unit(benchmark::kMicrosecond);

// ---- Cloth

// An n x n sheet 2 units wide in the plane y = 5, held at its two far corners.
struct KitSheet
{
    std::vector<Vec3> points, positions, normals;
    std::vector<uint16_t> indices, written;
    uint32_t vertexCount = 0, indexCount = 0;
    Cloth* cloth = nullptr;
    KitSheet(Scene& scene, int n, float x = 0.0f)
    {
        // n points span n - 1 gaps: for n = 64 the spacing is 2 / 63, about 0.032. n must be at
        // least 2.
        const float spacing = 2.0f / float(n - 1);
        for (int z = 0; z < n; ++z)
            for (int i = 0; i < n; ++i)
                points.push_back(Vec3{i * spacing, 0, z * spacing});
        for (int z = 0; z + 1 < n; ++z)
            for (int i = 0; i + 1 < n; ++i)
            {
                // Indices are 16 bits wide, so n may be at most 256. With n = 64, z = 1 and i = 2,
                // the corners are 66, 67, 130 and 131, giving the triangles 66, 130, 67 and 67,
                // 130, 131.
                const uint16_t a = uint16_t(z * n + i), b = uint16_t(a + 1), c = uint16_t(a + n), d = uint16_t(c + 1);
                for (uint16_t k : {a, c, b, b, c, d})
                    indices.push_back(k);
            }
        ClothMeshDesc m;
        m.numVertices = uint32_t(points.size());
        m.numTriangles = uint32_t(indices.size() / 3);
        m.points = points.data();
        m.triangles = indices.data();
        m.flags = kClothMesh16BitIndices;
        VectorStream stream;
        CookClothMesh(m, stream);
        ClothMesh* mesh = CreateClothMesh(stream);
        positions.resize(points.size());
        normals.resize(points.size());
        written.resize(indices.size());
        ClothDesc d;
        d.clothMesh = mesh;
        d.globalPose.p = Vec3{x, 5, 0};
        d.thickness = 0.02f;
        d.flags = kClothGravity;
        d.solverIterations = 5;
        // The cloth is given addresses inside this object and its vectors, so a sheet must not be
        // copied, moved or have these vectors resized while its scene is being stepped.
        d.meshData.positions = positions.data();
        d.meshData.normals = normals.data();
        d.meshData.maxVertices = uint32_t(positions.size());
        d.meshData.numVertices = &vertexCount;
        d.meshData.indices = written.data();
        d.meshData.maxIndices = uint32_t(written.size());
        d.meshData.numIndices = &indexCount;
        d.meshData.flags = 1;
        cloth = scene.CreateCloth(d);
        ReleaseClothMesh(*mesh);
        for (float corner : {0.0f, 2.0f})
        {
            ShapeDesc box;
            box.type = kShapeBox;
            box.halfExtents = Vec3{0.01f, 0.01f, 0.01f};
            // The pegs sit at z = 2 on the first and last point of the far row. A peg is 0.02 wide
            // and the next point at least 0.032 away, so it encloses the corner point alone.
            Actor* peg = scene.CreateStaticActor(box, Pose{Quat{}, Vec3{x + corner, 5, 2}});
            cloth->AttachToShape(*peg->GetShapes()[0], 0);
        }
    }
};

void KitCloth64(benchmark::State& state)
{
    Scene scene;
    KitSheet sheet(scene, 64);
    for (auto _ : state)
        scene.Simulate(kStep);
    state.counters["attached"] = sheet.cloth->GetAttachedParticleCount();
}
BENCHMARK(KitCloth64)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BareSoftCloth64(benchmark::State& state)
{
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btSoftBodyWorldInfo& info = world.getWorldInfo();
    // Soft bodies read gravity from this structure, not from the world, so it has to be set in
    // both places.
    info.m_gravity = btVector3(0, -9.81f, 0);
    info.m_sparsesdf.Initialize();
    // The bits 4 and 8 pin the third and fourth corners passed, the two at z = 2, which are the
    // ones the kit's sheet is pegged by.
    btSoftBody* patch = btSoftBodyHelpers::CreatePatch(info, btVector3(0, 5, 0), btVector3(2, 5, 0), btVector3(0, 5, 2), btVector3(2, 5, 2),
                                                       64, 64, 4 + 8, false);
    patch->m_cfg.piterations = 5;
    patch->getCollisionShape()->setMargin(0.02f);
    world.addSoftBody(patch);
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    // The world does not own the patch, so it is removed before it is deleted.
    world.removeSoftBody(patch);
    delete patch;
}
BENCHMARK(BareSoftCloth64)->Iterations(200)->Unit(benchmark::kMicrosecond);

// ---- Cloth scenes on the workers

constexpr int kClothScenes = 8;

uint32_t StepScene(void* data)
{
    static_cast<Scene*>(data)->Simulate(kStep);
    return 0;
}

void ClothScenes(benchmark::State& state)
{
    const bool workers = state.range(0) != 0;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<std::unique_ptr<KitSheet>> sheets;
    for (int i = 0; i < kClothScenes; ++i)
    {
        scenes.push_back(std::make_unique<Scene>());
        sheets.push_back(std::make_unique<KitSheet>(*scenes.back(), 32));
    }
    // hardware_concurrency may return 0, which the max turns into 1 and so into no workers. With 8
    // hardware threads it asks for 7, leaving one for this thread.
    if (workers)
        CreateJobScheduler(int(std::max(1u, std::thread::hardware_concurrency()) - 1), 50);
    JobScheduler* scheduler = workers ? GetJobScheduler() : nullptr;
    for (auto _ : state)
    {
        if (!scheduler)
        {
            for (auto& s : scenes)
                s->Simulate(kStep);
            continue;
        }
        const int group = scheduler->BeginGroup(kClothScenes);
        // A scene whose job can't be queued is stepped right here, so each iteration steps all
        // eight scenes either way.
        for (auto& s : scenes)
            if (group < 0 || !scheduler->SubmitJob(group, &StepScene, s.get(), nullptr))
                s->Simulate(kStep);
        // Without this wait the next iteration could step a scene that a worker is still busy
        // with.
        if (group >= 0)
            scheduler->WaitForGroup(group);
    }
    if (workers)
        DestroyJobScheduler();
}
// Measured in wall-clock time, because the CPU time of this thread would leave out what the
// workers do.
BENCHMARK(ClothScenes)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
