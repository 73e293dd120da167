// The Animator against a plain loop, per 1/30 s frame, 100 Animators of 30 animated transforms
// each, 2 layers (layer 1 overrides at weight 0.5) playing dense clips of a position and a
// rotation per transform:
//   BothPasses/W        the manager's state-machine and evaluation passes over the 100
//                       Animators (W workers: 0 is one core, the rest all cores)
//   PlainLoop           the same dense frames sampled for both layers, blended and written as
//                       the same local values, then one change notice per root
//   StateMachinePass/L  the state-machine pass alone with L layers (1, 4, 16), each a 1D tree
//                       of two clips: its time per layer should stay flat
//   BothPassesAgainstPlainLoop  the first two side by side in one run (alternating blocks of
//                       frames, medians): the measure of the goal below
//   AllCoresAgainstOneCore  both passes with all workers against none, side by side likewise
// Goals: BothPasses/0 ≤ 3× PlainLoop; all cores faster than one; StateMachinePass/16 per layer
// within 1.2× of /1 per layer. Allocations counts the allocations of frames after the first
// (goal 0). Pin the program to the cores it may use (taskset): the worker count follows them.
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/Transform/Transform.h"

#include "Benchmarks/Animator/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>


namespace
{
using namespace animator_test;
constexpr int kAnimators = 100;
constexpr int kBones = 30;
constexpr int kFrames = 31; // 1 s at 30 frames a second
constexpr float kFrame = 1.0f / 30.0f;

std::string Bone(int i) { return "Bone" + std::to_string(i); }

// A dense clip moving and turning every bone; `variant` changes the amplitudes.
AnimationClip* MakeBoneClip(const char* name, float variant)
{
    std::vector<Curve> curves;
    for (int i = 0; i < kBones; ++i)
    {
        Curve position, rotation;
        position.binding = TransformCurveBinding(Bone(i).c_str(), 1);
        rotation.binding = TransformCurveBinding(Bone(i).c_str(), 2);
        for (int f = 0; f < kFrames; ++f)
        {
            const float t = float(f) / float(kFrames - 1), a = variant * std::sin(6.2831853f * t + 0.1f * float(i));
            position.frames.push_back({a, float(i), 0.5f * a});
            rotation.frames.push_back({0, 0, std::sin(0.5f * a), std::cos(0.5f * a)});
        }
        curves.push_back(position);
        curves.push_back(rotation);
    }
    return MakeClip(name, curves, 30, 1, true);
}

// `layers` layers, each its own state machine with one state: a 1D tree of two clips on
// "speed" (0.5) when `trees` (the same two in every layer, so that the clips' data stays the
// same size whatever the layer count), else the layer's own clip. Layers above 0 override at
// weight 0.5.
AnimatorController* MakeController(const std::vector<AnimationClip*>& clips, int layers, bool trees)
{
    auto* controller =
        static_cast<AnimatorController*>(Object::CreateByClassID(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    memory::ChainedAllocator& a = controller->GetAllocator();
    const uint32_t speed = ComputeCRC32("speed");
    const uint32_t types[] = {kFloatType};
    ValueArrayConstant* parameters = CreateValueArrayConstantFromTypes(types, 1, a);
    parameters->m_ValueArray[0].m_ID = speed;
    ValueArray* defaults = CreateValueArray(*parameters, a);
    defaults->m_FloatValues[0] = 0.5f;
    std::vector<StateMachineConstant*> machines;
    std::vector<LayerConstant*> layerConstants;
    for (int l = 0; l < layers; ++l)
    {
        AnimationClip* firstClip = clips[trees ? 0 : size_t(2 * l) % clips.size()];
        AnimationClip* secondClip = clips[trees ? 1 : size_t(2 * l + 1) % clips.size()];
        const uint32_t first = ComputeCRC32(firstClip->GetName());
        const uint32_t second = ComputeCRC32(secondClip->GetName());
        BlendTreeConstant* tree[1];
        if (trees)
        {
            BlendTreeNodeConstant* nodes[] = {nullptr, CreateBlendTreeNodeConstant(first, 1, a), CreateBlendTreeNodeConstant(second, 1, a)};
            const uint32_t children[] = {1, 2};
            const float thresholds[] = {0, 1};
            nodes[0] = CreateBlendTreeNodeConstant1D(speed, children, thresholds, 2, a);
            tree[0] = CreateBlendTreeConstant(nodes, 3, a);
        }
        else
            tree[0] = CreateSingleClipBlendTree(first, a);
        StateConstant* states[] = {CreateStateConstant(nullptr, 0, 1, true, false, 0, tree, 1, 1, 1, 0, true, a)};
        machines.push_back(CreateStateMachineConstant(states, 1, 0, nullptr, 0, 1, a));
        layerConstants.push_back(CreateLayerConstant(uint32_t(l), 0, a));
        layerConstants.back()->m_DefaultWeight = l == 0 ? 1.0f : 0.5f;
        // The clip list: each layer's slots in order.
        controller->GetClips().push_back(PPtr<AnimationClip>(firstClip));
        if (trees)
            controller->GetClips().push_back(PPtr<AnimationClip>(secondClip));
    }
    controller->SetControllerConstant(CreateControllerConstant(uint32_t(layers), layerConstants.data(), uint32_t(layers), machines.data(), parameters,
                                                               defaults, a),
                                      1 << 16);
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return controller;
}

struct Crowd
{
    std::vector<Quarn::GameObject*> roots;
    std::vector<std::vector<Transform*>> bones;

    Crowd(RuntimeAnimatorController* controller, bool withAnimator, int count = kAnimators)
    {
        for (int n = 0; n < count; ++n)
        {
            Quarn::GameObject* root = CreateGameObjectWithComponents("Root", withAnimator ? std::vector<std::string>{"Transform", "Animator"}
                                                                                          : std::vector<std::string>{"Transform"});
            std::vector<Transform*> children;
            for (int i = 0; i < kBones; ++i)
            {
                Quarn::GameObject* bone = CreateGameObjectWithComponents(Bone(i).c_str(), {"Transform"});
                bone->QueryTransform()->SetParent(root->QueryTransform());
                children.push_back(bone->QueryTransform());
            }
            if (withAnimator)
                static_cast<Animator*>(root->FindComponentDerived(Animator::kClassID))->SetRuntimeAnimatorController(controller);
            roots.push_back(root);
            bones.push_back(children);
        }
    }
    ~Crowd()
    {
        for (Quarn::GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
    }
};

struct Fixture
{
    std::vector<AnimationClip*> clips;
    Fixture()
    {
        static const bool started = [] {
            StartObjectModel(RegisterAnimatorTestClasses);
            return true;
        }();
        (void)started;
        for (int c = 0; c < 32; ++c)
            clips.push_back(MakeBoneClip(("Clip" + std::to_string(c)).c_str(), 1.0f + 0.05f * float(c)));
    }
    ~Fixture()
    {
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Frames(benchmark::State& state, bool stateMachines, bool evaluation)
{
    AnimatorManager& manager = *GetAnimatorManager();
    for (auto _ : state)
    {
        const std::vector<Animator*>& list = manager.GetFrameList();
        manager.UpdateAnimators(list.data(), list.size(), kFrame, stateMachines, evaluation);
    }
    state.counters["animators"] = double(manager.GetFrameList().size());
}

void BothPasses(benchmark::State& state)
{
    Fixture& f = Shared();
    const int workers = int(state.range(0)) < 0 ? JobWorkerCountForProcessors(GetProcessorCount()) : int(state.range(0));
    CreateJobScheduler(workers, kDefaultJobSpinMicroseconds);
    AnimatorController* controller = MakeController(f.clips, 2, false);
    {
        Crowd crowd(controller, true);
        Frames(state, true, true);
        state.counters["workers"] = workers;
    }
    DestroySingleObject(controller);
    DestroyJobScheduler();
}
BENCHMARK(BothPasses)->Arg(0)->Arg(-1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same frames by hand, per Animator: both layers' dense frames interpolated, layer 1 blended
// over layer 0 at 0.5, the local values written, one notice per root.
struct PlainFrames
{
    Crowd crowd{nullptr, false};
    const ClipMuscleConstant* layers[2];
    float time = 0;
    std::vector<float> values[2];

    explicit PlainFrames(Fixture& f) : layers{f.clips[0]->GetMuscleClip(), f.clips[2]->GetMuscleClip()}
    {
        for (int l = 0; l < 2; ++l)
            values[l].resize(layers[l]->m_Clip->m_DenseClip.m_CurveCount);
    }

    void Frame()
    {
        time += kFrame;
        const float clipTime = time - std::floor(time);
        for (int n = 0; n < kAnimators; ++n)
        {
            for (int l = 0; l < 2; ++l)
                SampleDenseClip(layers[l]->m_Clip->m_DenseClip, clipTime, values[l].data());
            for (int i = 0; i < kBones; ++i)
            {
                const float* a = &values[0][size_t(i) * 7];
                const float* b = &values[1][size_t(i) * 7];
                Transform& t = *crowd.bones[size_t(n)][size_t(i)];
                t.SetLocalPositionNoNotify(Vector3f(a[0] + 0.5f * (b[0] - a[0]), a[1] + 0.5f * (b[1] - a[1]), a[2] + 0.5f * (b[2] - a[2])));
                const float4 q = QuatNormalize(float4(a[3] + 0.5f * (b[3] - a[3]), a[4] + 0.5f * (b[4] - a[4]), a[5] + 0.5f * (b[5] - a[5]),
                                                      a[6] + 0.5f * (b[6] - a[6])));
                t.SetLocalRotationNoNotify(Quaternionf(q.x, q.y, q.z, q.w));
            }
            crowd.roots[size_t(n)]->QueryTransform()->SendTransformChanged(Transform::kPositionChanged | Transform::kRotationChanged);
        }
        benchmark::DoNotOptimize(values[0].data());
    }
};

void PlainLoop(benchmark::State& state)
{
    PlainFrames plain(Shared());
    for (auto _ : state)
        plain.Frame();
}
BENCHMARK(PlainLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Two measures side by side in one run: each iteration times a block of kBlockFrames frames of
// one, then of the other, so both see the same machine over the same seconds; a block of each
// warms up first. The counters are the median block's time per frame (µs) of each and the
// median of the ratios of the two blocks of each iteration.
constexpr int kBlockFrames = 8;

// `setup` runs untimed before each block, followed by one untimed frame.
template <typename FirstSetup, typename First, typename SecondSetup, typename Second>
void SideBySide(benchmark::State& state, FirstSetup firstSetup, First first, SecondSetup secondSetup, Second second)
{
    using Clock = std::chrono::steady_clock;
    auto block = [](auto& setup, auto& frame) {
        setup();
        frame();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kBlockFrames; ++i)
            frame();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kBlockFrames;
    };
    block(firstSetup, first);
    block(secondSetup, second);
    std::vector<double> a, b;
    for (auto _ : state)
    {
        a.push_back(block(firstSetup, first));
        b.push_back(block(secondSetup, second));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> paired(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        paired[i] = a[i] / b[i];
    state.counters["firstUs"] = median(a);
    state.counters["secondUs"] = median(b);
    state.counters["ratio"] = median(paired);
}

// BothPasses/0 (first) against PlainLoop (second); goal: ratio ≤ 3.
void BothPassesAgainstPlainLoop(benchmark::State& state)
{
    Fixture& f = Shared();
    CreateJobScheduler(0, 0);
    AnimatorController* controller = MakeController(f.clips, 2, false);
    {
        Crowd crowd(controller, true);
        PlainFrames plain(f);
        AnimatorManager& manager = *GetAnimatorManager();
        auto animators = [&] {
            const std::vector<Animator*>& list = manager.GetFrameList();
            manager.UpdateAnimators(list.data(), list.size(), kFrame, true, true);
        };
        auto loop = [&] { plain.Frame(); };
        auto nothing = [] {};
        SideBySide(state, nothing, animators, nothing, loop);
    }
    DestroySingleObject(controller);
    DestroyJobScheduler();
}
BENCHMARK(BothPassesAgainstPlainLoop)->Iterations(300)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Both passes (or, with the second argument 1, the state-machine pass alone) over N Animators
// (the first argument) with every processor the process may use (first: as many workers as
// JobWorkerCountForProcessors gives) against one core (second: no workers), the scheduler made
// anew before each block, the Animators fanned out however few they are: goal, ratio below 1
// at 100 Animators; the counts at which it stays at 1 or above stay below the manager's
// kDefaultMinAnimatorsToFanOut.
void AllCoresAgainstOneCore(benchmark::State& state)
{
    Fixture& f = Shared();
    const int workers = JobWorkerCountForProcessors(GetProcessorCount());
    const bool evaluation = state.range(1) == 0;
    AnimatorController* controller = MakeController(f.clips, 2, false);
    {
        Crowd crowd(controller, true, int(state.range(0)));
        AnimatorManager& manager = *GetAnimatorManager();
        manager.SetMinAnimatorsToFanOut(1);
        auto frame = [&] {
            const std::vector<Animator*>& list = manager.GetFrameList();
            manager.UpdateAnimators(list.data(), list.size(), kFrame, true, evaluation);
        };
        auto allCores = [&] {
            DestroyJobScheduler();
            CreateJobScheduler(workers, kDefaultJobSpinMicroseconds);
        };
        auto oneCore = [&] {
            DestroyJobScheduler();
            CreateJobScheduler(0, 0);
        };
        SideBySide(state, allCores, frame, oneCore, frame);
        manager.SetMinAnimatorsToFanOut(AnimatorManager::kDefaultMinAnimatorsToFanOut);
        state.counters["workers"] = workers;
    }
    DestroySingleObject(controller);
    DestroyJobScheduler();
}
BENCHMARK(AllCoresAgainstOneCore)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({16, 0})
    ->Args({32, 0})
    ->Args({48, 0})
    ->Args({64, 0})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void StateMachinePass(benchmark::State& state)
{
    Fixture& f = Shared();
    CreateJobScheduler(0, 0);
    const int layers = int(state.range(0));
    AnimatorController* controller = MakeController(f.clips, layers, true);
    {
        Crowd crowd(controller, true);
        Frames(state, true, false);
        state.counters["layers"] = layers;
        state.counters["perLayer"] = benchmark::Counter(double(layers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    DestroySingleObject(controller);
    DestroyJobScheduler();
}
BENCHMARK(StateMachinePass)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Allocations of 60 frames after the first (which builds every Animator's records).
void Allocations(benchmark::State& state)
{
    Fixture& f = Shared();
    CreateJobScheduler(JobWorkerCountForProcessors(GetProcessorCount()), kDefaultJobSpinMicroseconds);
    AnimatorController* controller = MakeController(f.clips, 2, true);
    long allocations = 0;
    {
        Crowd crowd(controller, true);
        AnimatorManager& manager = *GetAnimatorManager();
        auto frame = [&] {
            const std::vector<Animator*>& list = manager.GetFrameList();
            manager.UpdateAnimators(list.data(), list.size(), kFrame, true, true);
        };
        frame();
        for (auto _ : state)
        {
            const long before = g_Allocations.load();
            for (int i = 0; i < 60; ++i)
                frame();
            allocations += g_Allocations.load() - before;
        }
    }
    state.counters["allocationsPerFrame"] = double(allocations) / double(60 * state.iterations());
    DestroySingleObject(controller);
    DestroyJobScheduler();
}
BENCHMARK(Allocations)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
