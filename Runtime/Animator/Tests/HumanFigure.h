// A box figure for the humanoid tests and benchmark: 17 human bones under a root (hips 1 above
// it, legs 0.9 long, the arms held out sideways), as a human avatar or, with the same bones,
// a generic one; a humanoid walk clip ("Left Arm Down-Up" from -1 to 1 over 1 s, RootT.z = t
// looping, the feet fixed under the body) and the generic clip turning every bone; and a
// one-layer controller with an IK pass and foot IK.
#pragma once

#include "Runtime/Animation/AnimationCurveBinding.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"
#include "Runtime/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <cmath>
#include <string>
#include <vector>

namespace animator_test
{
struct FigureBone
{
    const char* name;
    int parent; // index in the table, -1 for the root's child
    float x, y;
    int human;
};

inline const std::vector<FigureBone>& FigureBones()
{
    static const std::vector<FigureBone> bones = {
        {"Hips", -1, 0, 1, kinesto::kHips},
        {"LeftUpperLeg", 0, -0.1f, 0, kinesto::kLeftUpperLeg},    {"LeftLowerLeg", 1, 0, -0.45f, kinesto::kLeftLowerLeg},
        {"LeftFoot", 2, 0, -0.45f, kinesto::kLeftFoot},           {"RightUpperLeg", 0, 0.1f, 0, kinesto::kRightUpperLeg},
        {"RightLowerLeg", 4, 0, -0.45f, kinesto::kRightLowerLeg}, {"RightFoot", 5, 0, -0.45f, kinesto::kRightFoot},
        {"Spine", 0, 0, 0.1f, kinesto::kSpine},                   {"Chest", 7, 0, 0.2f, kinesto::kChest},
        {"Neck", 8, 0, 0.25f, kinesto::kNeck},                    {"Head", 9, 0, 0.1f, kinesto::kHead},
        {"LeftUpperArm", 8, -0.2f, 0.2f, kinesto::kLeftUpperArm}, {"LeftLowerArm", 11, -0.25f, 0, kinesto::kLeftLowerArm},
        {"LeftHand", 12, -0.25f, 0, kinesto::kLeftHand},          {"RightUpperArm", 8, 0.2f, 0.2f, kinesto::kRightUpperArm},
        {"RightLowerArm", 14, 0.25f, 0, kinesto::kRightLowerArm}, {"RightHand", 15, 0.25f, 0, kinesto::kRightHand},
    };
    return bones;
}

inline std::string FigureBonePath(size_t i)
{
    const FigureBone& b = FigureBones()[i];
    return b.parent < 0 ? b.name : FigureBonePath(size_t(b.parent)) + "/" + b.name;
}

// The figure's avatar: node 0 the root, then the bones; human when asked (its skeleton the same
// nodes, the feet 0.1 long).
inline void BuildFigureAvatar(Avatar& avatar, bool human)
{
    kinesto::memory::ChainedAllocator& a = avatar.GetAllocator();
    const std::vector<FigureBone>& bones = FigureBones();
    const uint32_t count = uint32_t(bones.size() + 1);
    auto skeleton = [&](bool withAxes) {
        auto* s = a.Construct<kinesto::Skeleton>();
        auto* nodes = a.ConstructArray<kinesto::Node>(count);
        auto* ids = a.ConstructArray<uint32_t>(count);
        for (uint32_t i = 1; i < count; ++i)
        {
            nodes[i].m_ParentId = bones[i - 1].parent + 1;
            ids[i] = ComputeCRC32(FigureBonePath(i - 1));
        }
        s->m_Count = s->m_IDCount = count;
        s->m_Node.Set(nodes);
        s->m_ID.Set(ids);
        if (withAxes)
        {
            auto* axes = a.ConstructArray<kinesto::Axes>(2);
            for (int f = 0; f < 2; ++f)
            {
                axes[f].m_Length = 0.1f;
                axes[f].m_Type = 1;
                axes[f].m_Limit.m_Min = kinesto::float4(-1, -1, -1, 0);
                axes[f].m_Limit.m_Max = kinesto::float4(1, 1, 1, 0);
            }
            nodes[4].m_AxesId = 0; // LeftFoot
            nodes[7].m_AxesId = 1; // RightFoot
            s->m_AxesArray.Set(axes);
            s->m_AxesCount = 2;
        }
        return s;
    };
    auto pose = [&]() {
        auto* p = a.Construct<kinesto::SkeletonPose>();
        auto* x = a.ConstructArray<kinesto::xform>(count);
        for (uint32_t i = 1; i < count; ++i)
            x[i].t = kinesto::float4(bones[i - 1].x, bones[i - 1].y, 0, 0);
        p->m_X.Set(x);
        p->m_Count = count;
        return p;
    };
    kinesto::Skeleton* avatarSkeleton = skeleton(human);
    kinesto::Human* h = nullptr;
    if (human)
    {
        h = a.Construct<kinesto::Human>(16);
        h->m_Skeleton.Set(avatarSkeleton);
        kinesto::SkeletonPose* reference = pose();
        h->m_SkeletonPose.Set(reference);
        for (uint32_t i = 1; i < count; ++i)
            h->m_HumanBoneIndex[size_t(bones[i - 1].human)] = int32_t(i);
        h->m_LeftHand.Set(a.Construct<kinesto::Hand>());
        h->m_RightHand.Set(a.Construct<kinesto::Hand>());
        std::vector<kinesto::xform> global(count);
        kinesto::SkeletonPose globalPose;
        globalPose.m_Count = count;
        globalPose.m_X.Set(global.data());
        kinesto::SkeletonPoseComputeGlobal(*avatarSkeleton, *reference, globalPose);
        h->m_RootX = kinesto::ComputeBodyXform(*h, globalPose);
    }
    kinesto::AvatarConstant* constant = CreateAvatarConstant(avatarSkeleton, pose(), pose(), h, nullptr, -1, kinesto::xform(), a);
    auto* names = a.ConstructArray<uint32_t>(count);
    for (uint32_t i = 1; i < count; ++i)
        names[i] = ComputeCRC32(bones[i - 1].name);
    constant->m_SkeletonNameIDArray.Set(names);
    constant->m_SkeletonNameIDCount = count;
    avatar.SetAvatarConstant(constant, 1 << 16);
}

// The figure's hierarchy under a root with an Animator.
struct FigureObjects
{
    Quarn::GameObject* root = nullptr;
    std::vector<Transform*> bones;
    Animator* animator = nullptr;
};

inline FigureObjects MakeFigureObjects(const char* name, Avatar* avatar, RuntimeAnimatorController* controller)
{
    FigureObjects f;
    f.root = CreateGameObjectWithComponents(name, {"Transform", "Animator"});
    for (const FigureBone& b : FigureBones())
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(b.name, {"Transform"});
        Transform* t = go->QueryTransform();
        t->SetParent(b.parent < 0 ? f.root->QueryTransform() : f.bones[size_t(b.parent)]);
        t->SetLocalPosition(Vector3f(b.x, b.y, 0));
        f.bones.push_back(t);
    }
    f.animator = static_cast<Animator*>(f.root->FindComponentDerived(Animator::kClassID));
    f.animator->SetAvatar(avatar);
    f.animator->SetRuntimeAnimatorController(controller);
    return f;
}

// A built-in clip value's curve: a line from `from` to `to` over the clip (constant when equal).
inline Curve BuiltInLine(const char* value, float from, float to)
{
    Curve c;
    c.binding = FloatBinding("", kAnimatorClassID, value);
    c.frames = {{from}, {to}};
    c.constant = from == to;
    if (c.constant)
        c.frames.pop_back();
    return c;
}

// A humanoid clip of built-in values, each a line {name, from, to} over 1 s (looping), the
// changing ones first in the stores, as given.
struct BuiltInValue
{
    const char* name;
    float from, to;
};

inline AnimationClip* MakeHumanClip(const char* name, std::vector<BuiltInValue> values)
{
    std::stable_partition(values.begin(), values.end(), [](const BuiltInValue& v) { return v.from != v.to; });
    std::vector<Curve> curves;
    for (const BuiltInValue& v : values)
        curves.push_back(BuiltInLine(v.name, v.from, v.to));
    AnimationClip* clip = MakeClip(name, curves, 1, 1, true);
    auto* muscle = const_cast<kinesto::ClipMuscleConstant*>(clip->GetMuscleClip());
    for (size_t i = 0; i < values.size(); ++i)
        muscle->m_IndexArray[size_t(kinesto::FindMuscleClipValueSlot(ComputeCRC32(values[i].name)))] = int32_t(i);
    return clip;
}

// The humanoid walk: the arm swings, the root walks 1 along z a second, the feet stay under it.
inline AnimationClip* MakeHumanWalkClip(const char* name)
{
    AnimationClip* clip = MakeHumanClip(name, {{"Left Arm Down-Up", -1, 1}, {"RootT.z", 0, 1}, {"RootT.y", 1, 1}, {"LeftFootT.x", -0.1f, -0.1f},
                                               {"LeftFootT.y", -0.95f, -0.95f}, {"RightFootT.x", 0.1f, 0.1f}, {"RightFootT.y", -0.95f, -0.95f}});
    auto* muscle = const_cast<kinesto::ClipMuscleConstant*>(clip->GetMuscleClip());
    muscle->m_StartX.t = kinesto::float4(0, 1, 0, 0);
    muscle->m_LeftFootStartX.t = kinesto::float4(-0.1f, -0.95f, 0, 0);
    muscle->m_RightFootStartX.t = kinesto::float4(0.1f, -0.95f, 0, 0);
    // From the end back to the start.
    muscle->m_DeltaPose.m_RootX.t = kinesto::float4(0, 0, -1, 0);
    muscle->m_DeltaPose.m_DoFArray[36] = -2.0f;
    return clip;
}

// The generic counterpart: every bone turns about x (its local rotation a curve), the hips
// move along z.
inline AnimationClip* MakeGenericWalkClip(const char* name)
{
    std::vector<Curve> curves;
    for (size_t i = 0; i < FigureBones().size(); ++i)
    {
        Curve c;
        c.binding = TransformCurveBinding(FigureBonePath(i).c_str(), 2);
        for (int f = 0; f < 31; ++f)
        {
            const float h = 0.2f * std::sin(float(f) / 30.0f * 6.2831853f + float(i));
            c.frames.push_back({std::sin(h), 0, 0, std::cos(h)});
        }
        curves.push_back(c);
    }
    Curve hips;
    hips.binding = TransformCurveBinding("Hips", 1);
    for (int f = 0; f < 31; ++f)
        hips.frames.push_back({0, 1, float(f) / 30.0f});
    curves.push_back(hips);
    return MakeClip(name, curves, 30, 1, true);
}

// One layer (IK pass, the whole body) playing the clip in a looping state with foot IK.
inline AnimatorController* MakeFigureController(AnimationClip* clip, bool mirror = false)
{
    auto* controller =
        static_cast<AnimatorController*>(Object::CreateByClassID(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    controller->SetName("Figure");
    kinesto::memory::ChainedAllocator& a = controller->GetAllocator();
    kinesto::ValueArrayConstant* values = kinesto::CreateValueArrayConstantFromTypes(nullptr, 0, a);
    kinesto::ValueArray* defaults = kinesto::CreateValueArray(*values, a);
    const uint32_t id = ComputeCRC32(clip->GetName());
    kinesto::BlendTreeConstant* tree[] = {kinesto::CreateSingleClipBlendTree(id, a)};
    kinesto::StateConstant* states[] = {kinesto::CreateStateConstant(nullptr, 0, 1, true, mirror, 0, tree, 1, id, id, 0, true, a)};
    kinesto::StateMachineConstant* machines[] = {kinesto::CreateStateMachineConstant(states, 1, 0, nullptr, 0, 1, a)};
    kinesto::LayerConstant* layers[] = {kinesto::CreateLayerConstant(0, 0, a)};
    layers[0]->m_DefaultWeight = 1;
    layers[0]->m_IKPass = true;
    kinesto::FullBodyMask(layers[0]->m_BodyMask);
    controller->SetControllerConstant(kinesto::CreateControllerConstant(1, layers, 1, machines, values, defaults, a), 4096);
    controller->GetClips().push_back(PPtr<AnimationClip>(clip));
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return controller;
}
} // namespace animator_test
