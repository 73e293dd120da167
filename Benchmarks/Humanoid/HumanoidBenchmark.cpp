// Humanoid Animators against generic ones, per 1/30 s frame, 50 box figures of 17 bones:
//   HumanFigures     the manager's state-machine and evaluation passes over 50 human figures
//                    (one layer with an IK pass, foot IK, root motion): muscles to the skeleton,
//                    the foot goals solved, the pose written
//   GenericFigures   the same figures as generic avatars with as many bones, each bone's rotation
//                    a clip curve (the generic path)
// Report HumanFigures / GenericFigures; allocations counts the allocations of frames after the
// first (goal 0).
// Skinned bones from an Animator's evaluated skeleton, 64 bones:
//   PrepareSkinBonePose  the skinning job's preparation (pose xform to matrix, then root × bone ×
//                        bind pose)
//   PlainLoop            the same matrices by hand: TRS of each xform, then the two products
// Goal: PrepareSkinBonePose ≤ 1.2× PlainLoop. Allocations counts the allocations of the
// preparation (goal 0).
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"
#include "Runtime/Animator/Tests/HumanFigure.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Animator/KinestoAnimation.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/VectorKernels.h"

#include "Benchmarks/Animator/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <vector>


namespace
{
constexpr int kBones = 64;

struct Skin
{
    std::vector<kinesto::xform> x;
    kinesto::SkeletonPose pose;
    std::vector<uint16_t> indices;
    std::vector<Matrix4x4f> bind, out;
    Matrix4x4f root;

    Skin() : x(kBones), indices(kBones), bind(kBones), out(kBones)
    {
        for (int i = 0; i < kBones; ++i)
        {
            const float a = 0.1f * float(i);
            x[size_t(i)].t = kinesto::float4(std::sin(a), float(i) * 0.05f, std::cos(a), 0);
            x[size_t(i)].q = kinesto::QuatNormalize(kinesto::float4(0.1f * std::sin(a), 0.2f, 0.05f * std::cos(a), 1));
            indices[size_t(i)] = uint16_t((i * 7) % kBones);
            bind[size_t(i)].SetTRS(Vector3f(0, -0.05f * float(i), 0), Quaternionf::identity(), Vector3f(1, 1, 1));
        }
        pose.m_Count = kBones;
        pose.m_X.Set(x.data());
        root.SetTRS(Vector3f(3, 0, 1), Quaternionf(0, 0.3826834f, 0, 0.9238795f), Vector3f(1, 1, 1));
    }
    SkinPoseJob Job()
    {
        SkinPoseJob job;
        job.skeletonPose = &pose;
        job.boneIndices = indices.data();
        job.rootMatrix = &root;
        job.boneCount = kBones;
        job.bindPoses = bind.data();
        job.outMatrices = out.data();
        return job;
    }
};

void PrepareSkinBonePoseBench(benchmark::State& state)
{
    Skin skin;
    SkinPoseJob job = skin.Job();
    const long before = g_Allocations.load();
    for (auto _ : state)
    {
        PrepareSkinBonePose(job);
        benchmark::DoNotOptimize(skin.out.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(g_Allocations.load() - before);
}
BENCHMARK(PrepareSkinBonePoseBench)->Name("PrepareSkinBonePose")->Unit(benchmark::kNanosecond);

void PlainLoop(benchmark::State& state)
{
    Skin skin;
    for (auto _ : state)
    {
        for (int i = 0; i < kBones; ++i)
        {
            const kinesto::xform& x = skin.x[skin.indices[size_t(i)]];
            Matrix4x4f m;
            m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
            Matrix4x4f rm;
            MultiplyMatrices4x4(skin.root, m, rm);
            MultiplyMatrices4x4(rm, skin.bind[size_t(i)], skin.out[size_t(i)]);
        }
        benchmark::DoNotOptimize(skin.out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainLoop)->Unit(benchmark::kNanosecond);

constexpr int kFigures = 50;
constexpr float kFrame = 1.0f / 30.0f;

// 50 figures of one kind, their avatar, clip and controller.
struct Figures
{
    Avatar* avatar = nullptr;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Quarn::GameObject*> roots;

    explicit Figures(bool human)
    {
        static const bool started = [] {
            StartObjectModel(animator_test::RegisterAnimatorTestClasses);
            return true;
        }();
        (void)started;
        avatar = static_cast<Avatar*>(Object::CreateByClassID(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        animator_test::BuildFigureAvatar(*avatar, human);
        clip = human ? animator_test::MakeHumanWalkClip("Walk") : animator_test::MakeGenericWalkClip("Walk");
        controller = animator_test::MakeFigureController(clip);
        for (int i = 0; i < kFigures; ++i)
        {
            animator_test::FigureObjects f = animator_test::MakeFigureObjects("Figure", avatar, controller);
            f.root->QueryTransform()->SetPosition(Vector3f(float(i), 0, 0));
            roots.push_back(f.root);
        }
    }
    ~Figures()
    {
        for (Quarn::GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        DestroySingleObject(controller);
        DestroySingleObject(clip);
        DestroySingleObject(avatar);
    }
};

void RunFigures(benchmark::State& state, bool human)
{
    Figures figures(human);
    AnimatorManager& manager = *GetAnimatorManager();
    auto frame = [&] {
        const std::vector<Animator*>& list = manager.GetFrameList();
        manager.UpdateAnimators(list.data(), list.size(), kFrame, true, true);
    };
    frame(); // builds every Animator's records
    const long before = g_Allocations.load();
    long frames = 0;
    for (auto _ : state)
    {
        frame();
        ++frames;
    }
    state.counters["allocations per frame"] = frames ? double(g_Allocations.load() - before) / double(frames) : 0.0;
    state.counters["animators"] = double(manager.GetFrameList().size());
}

void HumanFigures(benchmark::State& state) { RunFigures(state, true); }
void GenericFigures(benchmark::State& state) { RunFigures(state, false); }
BENCHMARK(HumanFigures)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(GenericFigures)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
