// Builders the Animator tests and benchmark share: Animator clips with muscle clips made of dense
// and constant curves, controllers made with the constant's builders, and the Animator scene's
// controller (Idle, then Run, a 1D tree of Walk and Sprint; a second layer that turns B).
#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Kinesto/BlendTree.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace animator_test
{
using namespace kinesto;

// The classes of the Animator tests' and benchmark's object model: the animation module's, with
// hierarchies, renderers and script components around them.
inline void RegisterAnimatorTestClasses()
{
    // Base classes stand before the classes built on them, such as Renderer before MeshRenderer; a
    // new class belongs after its base.
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_Material();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_MonoScript();
    RegisterClassCallbacks_MonoBehaviour();
    RegisterAnimationModuleClasses();
}

// One value a clip animates: its binding and, per frame, its curve values (3 for a position
// or scale, 4 for a rotation, 1 otherwise). A constant value gives one frame.
struct Curve
{
    // Its type, as TypeOf gives it, must agree with the number of values in each row.
    GenericBinding binding;
    // Indexed by frame, then by component. There must be at least one row, and all rows need the
    // width of the first, which sets the curve's share of the sample table.
    std::vector<std::vector<float>> frames;
    // Puts the first row in the constant store and keeps the curve out of the dense samples.
    bool constant = false;
};

// The channel is kept as a plain number, not a hash: 1 is position, 2 rotation, and TypeOf takes
// any other as scale. An empty path is stored as 0.
inline GenericBinding TransformCurveBinding(const char* path, uint32_t channel)
{
    GenericBinding b;
    b.path = *path ? ComputeCRC32(path) : 0;
    b.attribute = channel;
    b.classID = 4;
    return b;
}

// Here the attribute is the hash of the property's name. A custom type such as kValueCustomType
// leads to the binding registered for that class and type; the class ID must fit 16 bits and the
// custom type 8.
inline GenericBinding FloatBinding(const char* path, int classID, const char* attribute, int customType = 0)
{
    GenericBinding b;
    b.path = *path ? ComputeCRC32(path) : 0;
    b.attribute = ComputeCRC32(attribute);
    b.classID = uint16_t(classID);
    b.customType = uint8_t(customType);
    return b;
}

// One type covers a whole curve, so a position counts once here although it brings three floats.
// Class 4 is Transform, the ID TransformCurveBinding writes.
inline uint32_t TypeOf(const GenericBinding& b)
{
    if (b.classID == 4)
        return b.attribute == 1 ? kPositionType : b.attribute == 2 ? kQuaternionType : kScaleType;
    return b.isPPtrCurve ? kInt32Type : kFloatType;
}

// An Animator clip of the curves at `rate` frames a second, dense curves before constant ones
// (as the stores are laid out), `stop` seconds long, looping when asked; value deltas hold each
// curve's first and last value.
inline AnimationClip* MakeClip(const char* name, std::vector<Curve> curves, float rate, float stop, bool loop,
                               const std::vector<AnimationEvent>& events = {})
{
    // The caller owns the clip and destroys it, as SceneClips does for the scene's.
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetAnimationType(2);
    // Types, start and stop values and bindings are all gathered in this order, so they stay
    // matched by position. Stable, so {constant A, dense B, constant C} becomes B, A, C.
    std::stable_partition(curves.begin(), curves.end(), [](const Curve& c) { return !c.constant; });
    // The muscle clip and its arrays come from the clip's own allocator, so none of them is freed
    // singly.
    memory::ChainedAllocator& a = clip->GetClipAllocator();
    ClipMuscleConstant* m = CreateClipMuscleConstant(a);
    Clip* c = a.Construct<Clip>(16);
    std::vector<uint32_t> types;
    std::vector<float> constants, starts, stops;
    uint32_t denseCurves = 0, frames = 0;
    for (const Curve& curve : curves)
    {
        types.push_back(TypeOf(curve.binding));
        if (!curve.constant)
        {
            // Counts floats, not bindings: one position curve adds 3.
            denseCurves += uint32_t(curve.frames[0].size());
            frames = std::max(frames, uint32_t(curve.frames.size()));
        }
        // One entry per float, for constant curves too. Walk gives starts {0, 0, 0} and stops {1,
        // 0, 0}; a constant with its single row has equal start and stop.
        for (float v : curve.frames.front())
            starts.push_back(v);
        for (float v : curve.frames.back())
            stops.push_back(v);
        if (curve.constant)
            for (float v : curve.frames[0])
                constants.push_back(v);
    }
    // Laid out frame after frame: Sprint has 2 frames of 3 floats and gives {0, 0, 0, 3, 0, 0}. A
    // clip of constants alone leaves this empty.
    std::vector<float> samples(size_t(frames) * denseCurves);
    for (uint32_t f = 0; f < frames; ++f)
    {
        uint32_t at = 0;
        for (const Curve& curve : curves)
        {
            if (curve.constant)
                continue;
            // A curve with fewer frames than the longest one holds its last row to the end.
            const std::vector<float>& row = curve.frames[std::min<size_t>(f, curve.frames.size() - 1)];
            for (float v : row)
                samples[size_t(f) * denseCurves + at++] = v;
        }
    }
    // Copies a local vector into clip memory, since the vectors end with this function. An empty
    // one becomes a null pointer with count 0.
    auto array = [&a](const std::vector<float>& values, uint32_t& count, OffsetPtr<float>& out) {
        count = uint32_t(values.size());
        float* items = values.empty() ? nullptr : a.ConstructArray<float>(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            items[i] = values[i];
        out.Set(items);
    };
    DenseClip& dense = c->m_DenseClip;
    dense.m_FrameCount = int32_t(frames);
    dense.m_CurveCount = denseCurves;
    // Sets how long the rows last: at rate 1 the second row lies at 1 s, so two rows fill a clip
    // with `stop` 1.
    dense.m_SampleRate = rate;
    array(samples, dense.m_SampleArraySize, dense.m_SampleArray);
    array(constants, c->m_ConstantClip.curveCount, c->m_ConstantClip.data);
    c->m_Binding.Set(CreateValueArrayConstantFromTypes(types.data(), uint32_t(types.size()), a));
    ValueDelta* deltas = starts.empty() ? nullptr : a.ConstructArray<ValueDelta>(starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        deltas[i] = ValueDelta{starts[i], stops[i]};
    m->m_ValueArrayDelta.Set(deltas);
    m->m_ValueArrayDeltaCount = uint32_t(starts.size());
    m->m_Clip.Set(c);
    m->m_StopTime = stop;
    m->m_LoopTime = loop;
    clip->SetMuscleClip(m, 4096);
    // Pushed in the partitioned order, so binding i belongs to type i of the value array made
    // above.
    for (const Curve& curve : curves)
        clip->GetBindingConstant().genericBindings.push_back(curve.binding);
    // Kept in the order given; nothing sorts them by time here.
    for (const AnimationEvent& e : events)
        clip->GetEvents().push_back(e);
    return clip;
}

// A position curve of the path moving along x from `from` to `to` over `frames` frames.
inline Curve LineX(const char* path, float from, float to, int frames = 2)
{
    Curve c;
    c.binding = TransformCurveBinding(path, 1);
    for (int f = 0; f < frames; ++f)
    {
        // For 4 frames from 0 to 3 the rows are 0, 1, 2 and 3. A single frame stays at `from`,
        // which also avoids dividing by zero.
        const float t = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        c.frames.push_back({from + (to - from) * t, 0, 0});
    }
    return c;
}

// The values must suit the binding: four for a rotation, three for a position or scale, one for a
// float.
inline Curve ConstantValue(GenericBinding binding, std::vector<float> values)
{
    Curve c;
    c.binding = binding;
    c.frames.push_back(std::move(values));
    c.constant = true;
    return c;
}

// The Animator scene's controller over the clips [Idle, Walk, Sprint, Turn]: parameters speed
// (0.25) and go (true); layer 0: Idle, then, at exit time 0.75 with go, over 0.25, Run (a 1D
// tree on speed: Walk at 0, Sprint at 1); layer 1 (override, weight 0.5, mask {B}): Turn.
inline AnimatorController* MakeSceneController(const std::vector<AnimationClip*>& clips, float speed = 0.25f, bool go = true)
{
    // The caller owns the controller. Everything built below comes from its allocator and must not
    // outlive it.
    auto* controller =
        static_cast<AnimatorController*>(Object::CreateByClassID(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    controller->SetName("Scene");
    memory::ChainedAllocator& a = controller->GetAllocator();
    const uint32_t speedID = ComputeCRC32("speed"), goID = ComputeCRC32("go");
    const uint32_t parameterTypes[] = {kFloatType, kBoolType};
    ValueArrayConstant* parameters = CreateValueArrayConstantFromTypes(parameterTypes, 2, a);
    parameters->m_ValueArray[0].m_ID = speedID;
    parameters->m_ValueArray[1].m_ID = goID;
    ValueArray* defaults = CreateValueArray(*parameters, a);
    defaults->m_FloatValues[0] = speed;
    // Values are indexed within their own type: go is parameter 1 but the first bool, hence slot
    // 0.
    defaults->m_BoolValues[0] = go;

    // These IDs come from fixed names, not from the clips passed in; MakeSceneClips gives its
    // clips the same names.
    const uint32_t idle = ComputeCRC32("Idle"), walk = ComputeCRC32("Walk"), sprint = ComputeCRC32("Sprint"), turn = ComputeCRC32("Turn");
    ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, 0.75f, a),
                                       CreateConditionConstant(kConditionModeIf, goID, 0, 0, a)};
    // Destination 1 is Run's place in baseStates below, so reordering the states means changing it
    // here.
    TransitionConstant* toRun[] = {CreateTransitionConstant(conditions, 2, 0.25f, 0, true, 1, 0, 0, a)};
    BlendTreeConstant* idleTree[] = {CreateSingleClipBlendTree(idle, a)};
    // The root must be node 0 with its children after it; a child index pointing back at the root
    // makes the whole constant be refused on reading.
    BlendTreeNodeConstant* nodes[] = {nullptr, CreateBlendTreeNodeConstant(walk, 1, a), CreateBlendTreeNodeConstant(sprint, 1, a)};
    const uint32_t children[] = {1, 2};
    const float thresholds[] = {0, 1};
    // The default speed of 0.25 lies a quarter of the way from Walk to Sprint: weights 0.75 and
    // 0.25, so A.x moves at 0.75 * 1 + 0.25 * 3 = 1.5 per second.
    nodes[0] = CreateBlendTreeNodeConstant1D(speedID, children, thresholds, 2, a);
    BlendTreeConstant* runTree[] = {CreateBlendTreeConstant(nodes, 3, a)};
    StateConstant* baseStates[] = {CreateStateConstant(toRun, 1, 1, true, false, 0, idleTree, 1, idle, idle, 0, true, a),
                                   CreateStateConstant(nullptr, 0, 1, true, false, 0, runTree, 1, ComputeCRC32("Run"), ComputeCRC32("Run"), 0, true, a)};
    BlendTreeConstant* turnTree[] = {CreateSingleClipBlendTree(turn, a)};
    StateConstant* turnStates[] = {CreateStateConstant(nullptr, 0, 1, true, false, 0, turnTree, 1, turn, turn, 0, true, a)};
    // Both state machines start in their state 0, Idle and Turn.
    StateMachineConstant* machines[] = {CreateStateMachineConstant(baseStates, 2, 0, nullptr, 0, 1, a),
                                        CreateStateMachineConstant(turnStates, 1, 0, nullptr, 0, 1, a)};
    // The first argument is the state machine's index in `machines`: layer 0 plays Idle and Run,
    // layer 1 plays Turn.
    LayerConstant* layers[] = {CreateLayerConstant(0, 0, a), CreateLayerConstant(1, 0, a)};
    layers[0]->m_DefaultWeight = 1;
    layers[1]->m_DefaultWeight = 0.5f;
    SkeletonMask* mask = a.Construct<SkeletonMask>();
    SkeletonMaskElement* element = a.Construct<SkeletonMaskElement>();
    element->m_PathHash = ComputeCRC32("B");
    element->m_Weight = 1;
    mask->m_Data.Set(element);
    // Must equal the number of elements m_Data points to, here the single one for B.
    mask->m_Count = 1;
    layers[1]->m_SkeletonMask.Set(mask);
    ControllerConstant* constant = CreateControllerConstant(2, layers, 2, machines, parameters, defaults, a);
    // The size is a hint for reserving memory on reading, not a measured length, so it need not
    // match the constant.
    controller->SetControllerConstant(constant, 4096);
    // The list keeps the caller's order, which the override tests rely on, and only refers to the
    // clips: they are destroyed elsewhere.
    for (AnimationClip* clip : clips)
        controller->GetClips().push_back(PPtr<AnimationClip>(clip));
    // Parameters and states only; Walk and Sprint are clips inside Run's tree and get no entry.
    for (const char* name : {"speed", "go", "Idle", "Run", "Turn"})
        controller->GetNames()[ComputeCRC32(name)] = name;
    // Waking comes last, so that it finds the constant, clips and names complete.
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return controller;
}
// One layer playing its first clip (each clip a state of its own, no transitions), with float
// parameters of the given names and values, and, when given, a skeleton mask of (path, weight).
inline AnimatorController* MakeSimpleController(const std::vector<AnimationClip*>& clips, const std::vector<std::pair<const char*, float>>& parameters = {},
                                                const std::vector<std::pair<const char*, float>>& mask = {})
{
    auto* controller =
        static_cast<AnimatorController*>(Object::CreateByClassID(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    controller->SetName("Simple");
    memory::ChainedAllocator& a = controller->GetAllocator();
    std::vector<uint32_t> types(parameters.size(), kFloatType);
    ValueArrayConstant* values = CreateValueArrayConstantFromTypes(types.data(), uint32_t(types.size()), a);
    ValueArray* defaults = CreateValueArray(*values, a);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        values->m_ValueArray[i].m_ID = ComputeCRC32(parameters[i].first);
        // All parameters are floats, so a parameter's index is also its slot among the float
        // values.
        defaults->m_FloatValues[i] = parameters[i].second;
    }
    std::vector<StateConstant*> states;
    for (AnimationClip* clip : clips)
    {
        // The clip's name identifies both the clip and its state, so clips passed together need
        // different names.
        const uint32_t id = ComputeCRC32(clip->GetName());
        BlendTreeConstant* tree[] = {CreateSingleClipBlendTree(id, a)};
        states.push_back(CreateStateConstant(nullptr, 0, 1, true, false, 0, tree, 1, id, id, 0, true, a));
    }
    // State 0 is the default, so `clips` needs at least one entry. With no transitions, the other
    // states are not entered by themselves.
    StateMachineConstant* machines[] = {CreateStateMachineConstant(states.data(), uint32_t(states.size()), 0, nullptr, 0, 1, a)};
    LayerConstant* layers[] = {CreateLayerConstant(0, 0, a)};
    layers[0]->m_DefaultWeight = 1;
    // An empty list leaves the layer without a mask, rather than giving it a mask with no
    // elements.
    if (!mask.empty())
    {
        SkeletonMask* skeletonMask = a.Construct<SkeletonMask>();
        SkeletonMaskElement* elements = a.ConstructArray<SkeletonMaskElement>(mask.size());
        for (size_t i = 0; i < mask.size(); ++i)
            elements[i] = SkeletonMaskElement{ComputeCRC32(mask[i].first), mask[i].second};
        skeletonMask->m_Data.Set(elements);
        skeletonMask->m_Count = uint32_t(mask.size());
        layers[0]->m_SkeletonMask.Set(skeletonMask);
    }
    // Unlike the scene's controller, this one gets no entries in its name table.
    controller->SetControllerConstant(CreateControllerConstant(1, layers, 1, machines, values, defaults, a), 4096);
    for (AnimationClip* clip : clips)
        controller->GetClips().push_back(PPtr<AnimationClip>(clip));
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return controller;
}
} // namespace animator_test
