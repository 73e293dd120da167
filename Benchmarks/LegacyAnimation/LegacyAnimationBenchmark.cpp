// The legacy Animation component against a plain loop, per 1/30 s frame:
//   UpdateAnimation/N  30 transforms (a root and 29 children), each with a position, a
//                      rotation and a scale curve of 3 keys in every clip; N looping states
//                      (1, 2 or 4) blended at weight 1: Animation::UpdateAnimation.
//   PlainLoop          the same curves of one clip evaluated at the wrapped time and written
//                      as the transforms' local values, then one change notice to the root.
// UpdateAnimation/1 over PlainLoop is the component's overhead (goal <= 1.5); the counter
// "allocs" is the heap allocations per frame (goal 0). Run on an otherwise idle machine.
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{
// Atomic, so allocations made on any thread are counted. It is declared ahead of operator new,
// which uses it, and is constant-initialised, so allocations during static start-up find it ready.
std::atomic<long> g_Allocations{0};
}

// Replaces the global operator for the whole program, benchmark library included; the default
// array form comes through here too. Readers must therefore take differences between two loads,
// never the raw value.
void* operator new(size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory, so a request for zero
    // bytes becomes one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so it must go back through free. Both the plain and the sized
// form are replaced because the compiler may call either.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace
{
constexpr int kTransforms = 30;
constexpr double kFrame = 1.0 / 30.0;

void RegisterClasses()
{
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_Motion();
    RegisterClassCallbacks_AnimationClip();
    RegisterClassCallbacks_Animation();
}

// The root's path is empty and child 3 is "Bone3". These strings must equal the object names given
// in Rig, since the clip's curves are tied to transforms by path.
std::string PathOf(int i) { return i == 0 ? std::string() : "Bone" + std::to_string(i); }

// Keys lie at 0, 0.5 and 1 second. Callers pass the same value for a and c, so a looping clip
// joins its end to its start without a jump.
template <typename Curve, typename T>
void SetThreeKeys(Curve& curve, const T& a, const T& b, const T& c)
{
    typename Curve::Keyframe keys[3] = {{0.0f, a}, {0.5f, b}, {1.0f, c}};
    curve.Assign(keys, keys + 3);
}

AnimationClip* MakeClip(int variant)
{
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(("Clip" + std::to_string(variant)).c_str());
    clip->SetWrapMode(kWrapLoop);
    // Gives each clip its own amplitude: variant 0 uses 1 and variant 3 uses 4, so blended states
    // contribute different values.
    const float v = float(variant + 1);
    for (int i = 0; i < kTransforms; ++i)
    {
        AnimationClip::Vector3Curve position, scale;
        AnimationClip::QuaternionCurve rotation;
        position.path = scale.path = rotation.path = PathOf(i);
        SetThreeKeys(position.curve, Vector3f(0, 0, 0), Vector3f(v, float(i), 0), Vector3f(0, 0, 0));
        SetThreeKeys(scale.curve, Vector3f(1, 1, 1), Vector3f(1 + 0.1f * v, 1, 1), Vector3f(1, 1, 1));
        // Sine and cosine of one angle form a unit quaternion about z. It turns by twice that
        // angle, so variant 0 reaches 0.2 radians at its middle key.
        const float s = std::sin(0.1f * v), c = std::cos(0.1f * v);
        SetThreeKeys(rotation.curve, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, s, c), Quaternionf(0, 0, 0, 1));
        // Curves are appended in transform order, so entry i of each list belongs to transform i.
        // PlainLoop indexes the lists that way and depends on it.
        clip->GetPositionCurves().push_back(position);
        clip->GetScaleCurves().push_back(scale);
        clip->GetRotationCurves().push_back(rotation);
    }
    return clip;
}

// Owns a root with an Animation, 29 children directly under it, and one clip per state. Index 0 of
// transforms is the root and index i is "Bone" i.
struct Rig
{
    Quarn::GameObject* root = nullptr;
    Animation* animation = nullptr;
    std::vector<Transform*> transforms;
    std::vector<AnimationClip*> clips;

    explicit Rig(int states)
    {
        root = CreateGameObjectWithComponents("Root", {"Transform", "Animation"});
        animation = static_cast<Animation*>(root->FindComponentDerived(Animation::kClassID));
        transforms.push_back(root->QueryTransform());
        for (int i = 1; i < kTransforms; ++i)
        {
            Quarn::GameObject* bone = CreateGameObjectWithComponents(("Bone" + std::to_string(i)).c_str(), {"Transform"});
            bone->QueryTransform()->SetParent(root->QueryTransform());
            transforms.push_back(bone->QueryTransform());
        }
        for (int s = 0; s < states; ++s)
        {
            clips.push_back(MakeClip(s));
            animation->AddClip(clips.back(), clips.back()->GetName());
        }
        // Every state is brought to weight 1 with no fade time, so the measured frames do not
        // include a changing weight.
        for (AnimationClip* clip : clips)
            animation->Blend(clip->GetName(), 1.0f, 0.0f);
    }
    // The hierarchy goes first because its Animation refers to the clips. MakeClip created those
    // separately, so they are destroyed one by one afterwards.
    ~Rig()
    {
        DestroyGameObjectHierarchy(*root);
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
    }
};

bool StartOnce()
{
    StartObjectModel(RegisterClasses);
    return true;
}

void UpdateAnimation(benchmark::State& state)
{
    static const bool started = StartOnce();
    (void)started;
    double now = 0;
    // The clock override holds the address of a local variable, so it has to be cleared before
    // this function returns.
    SetAnimationTimeForTests(&now);
    Rig rig(int(state.range(0)));
    rig.animation->UpdateAnimation(now); // binds once
    // The baseline is read after the rig is built and the first update has run, so one-time
    // allocations stay out of the per-frame figure.
    const long before = g_Allocations.load();
    long frames = 0;
    for (auto _ : state)
    {
        now += kFrame;
        rig.animation->UpdateAnimation(now);
        ++frames;
    }
    state.counters["allocs"] = double(g_Allocations.load() - before) / double(frames ? frames : 1);
    benchmark::DoNotOptimize(rig.transforms[1]->GetLocalPosition());
    SetAnimationTimeForTests(nullptr);
}
BENCHMARK(UpdateAnimation)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void PlainLoop(benchmark::State& state)
{
    static const bool started = StartOnce();
    (void)started;
    Rig rig(1);
    AnimationClip& clip = *rig.clips[0];
    double now = 0;
    for (auto _ : state)
    {
        now += kFrame;
        // Folds the running time into the clip's one-second key range: 1.25 s is evaluated at 0.25
        // s.
        const float t = WrapCurveTime(float(now), 0.0f, 1.0f, kWrapLoop);
        for (int i = 0; i < kTransforms; ++i)
        {
            Transform& transform = *rig.transforms[size_t(i)];
            transform.SetLocalPositionNoNotify(clip.GetPositionCurves()[size_t(i)].curve.EvaluateClamp(t));
            Quaternionf q = clip.GetRotationCurves()[size_t(i)].curve.EvaluateClamp(t);
            // Interpolating the four components separately does not keep the quaternion at unit
            // length, so it is divided by its length before being stored.
            const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            transform.SetLocalRotationNoNotify(Quaternionf(q.x / len, q.y / len, q.z / len, q.w / len));
            transform.SetLocalScaleNoNotify(clip.GetScaleCurves()[size_t(i)].curve.EvaluateClamp(t));
        }
        // The setters above send no notices. One call on the root is enough because every other
        // transform is its child.
        rig.transforms[0]->SendTransformChanged(Transform::kPositionChanged | Transform::kRotationChanged | Transform::kScaleChanged);
    }
    benchmark::DoNotOptimize(rig.transforms[1]->GetLocalPosition());
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
