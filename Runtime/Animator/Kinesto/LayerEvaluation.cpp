/*
 * Samples the clips that the state machines' outputs name and turns them into one Animator's
 * values, root motion and human poses. Layers run in index order: each fills blend slots from its
 * states, the slots are blended into a layer result, and that result is folded into the output by
 * the layer's weight and masks. Slots, layer mask, clip mask and start/stop arrays are workspace
 * scratch reused by the next layer, so a layer has to be folded in before another is evaluated.
 * The output mask tracks what no layer has supplied; those values get their defaults after the
 * last layer.
 */
#include "Runtime/Animator/Kinesto/LayerEvaluation.h"

#include "Runtime/Animator/Kinesto/AvatarPasses.h"
#include "Runtime/Animator/Kinesto/ClipMotion.h"
#include "Runtime/Animator/Kinesto/HumanPose.h"

#include <cmath>

namespace kinesto
{
namespace
{
// Reads one lane of a value whose lanes lie in consecutive curves. The index must not be negative,
// which FillSection ensures before it calls a reader. With 10 curves, index 9 and lane 1 ask for
// curve 10 and get 0.
float Curve(const ClipOutput& output, int32_t index, uint32_t lane)
{
    const uint32_t at = uint32_t(index) + lane;
    return at < output.m_Count ? output.m_CurveValues[at] : 0.0f;
}

// The common loop behind every section of ValuesFromClip; only `read` differs between them. It
// writes the mask for each entry, true or false, so a mask left over from another clip needs no
// clearing first.
template <typename Value, typename Read>
void FillSection(uint32_t count, Value* values, bool* mask, const Value* defaults, const ClipInfo& info, ClipIndexKind kind, Read read)
{
    const int16_t* index = info.m_Index[kind];
    const uint32_t known = info.m_IndexCount[kind];
    for (uint32_t i = 0; i < count; ++i)
    {
        // The index map may be null or shorter than the section: with 5 values and 3 known
        // entries, values 3 and 4 count as lacking. The bound and the null test come before the
        // read, and `read` sees no negative index.
        const int32_t c = i < known && index ? index[i] : -1;
        if (c < 0)
        {
            values[i] = defaults[i];
            mask[i] = false;
        }
        else
        {
            values[i] = read(c);
            mask[i] = true;
        }
    }
}

// The value array a slot's clip is sampled into: layer 0's first slot is the avatar output.
ValueArray& SlotValues(ControllerWorkspace& workspace, AvatarOutput& output, uint32_t layer, uint32_t slot)
{
    // Sampling layer 0's first slot straight into the output saves a copy when that slot alone
    // makes up the layer. Higher layers must not do so, because by then the output holds the blend
    // of the layers below.
    return layer == 0 && slot == 0 ? *output.m_DynamicValuesOutput : *workspace.m_BlendSlots->m_ValueArray[slot];
}

bool ListsAnyClip(const StateOutput& state) { return state.m_ClipListArray && state.m_ClipListArray[0].m_ClipCount > 0; }

// The clips one state (current or next) gives the layer, appended to its blend slots.
void EvaluateLayerState(const ControllerBindings& bindings, const AvatarInput& input, uint32_t layerIndex, const StateMachineOutput& machineOutput,
                        bool next, AvatarOutput& output, AvatarWorkspace& avatarWorkspace, AnimationSetMemory& setMemory, uint32_t& slotCount)
{
    // `slotCount` is carried between calls: the second state goes on where the first stopped, so
    // the caller chooses the slot order by the order of its calls.
    ControllerWorkspace& workspace = *avatarWorkspace.m_ControllerWorkspace;
    const AvatarConstant* avatar = bindings.m_Avatar;
    const bool human = avatar && avatar->IsHuman();
    const bool rootMotion = avatar && avatar->HasRootMotionBone();
    const AnimationSet& set = *bindings.m_AnimationSet;
    const LayerConstant& layer = *bindings.m_Controller->m_LayerArray[layerIndex];
    const uint32_t m = layer.m_StateMachineMotionSetIndex;
    const StateOutput& state = next ? machineOutput.m_NextStateOutput : machineOutput.m_CurrentStateOutput;
    const StateOutput& other = next ? machineOutput.m_CurrentStateOutput : machineOutput.m_NextStateOutput;
    // A motion set or layer out of range adds no clips and leaves the slot count as it was.
    if (m >= machineOutput.m_MotionSetCount || layerIndex >= setMemory.m_LayerCount)
        return;
    const MotionSetClipList& list = state.m_ClipListArray[m];
    const bool additive = layer.m_LayerBlendingMode == 1;
    BlendSlots& slots = *workspace.m_BlendSlots;
    const ValueArray& defaults = *bindings.m_DynamicValuesDefault;
    for (uint32_t j = 0; j < list.m_ClipCount; ++j)
    {
        const uint32_t c = list.m_ClipIndexArray[j];
        // A clip that cannot be sampled is passed over without using up a slot. Its weight is not
        // shared out among the others here.
        if (c >= set.m_ClipCountArray[layerIndex] || c >= setMemory.m_ClipCount[layerIndex])
            continue;
        const ClipInfo& info = set.m_ClipInfoArray[layerIndex][c];
        const ClipMuscleConstant* clip = info.m_MuscleConstant;
        ClipMemory* clipMemory = setMemory.m_ClipMemory[layerIndex][c];
        if (!clip || !clipMemory || !clip->m_Clip.Get())
            continue;
        const uint32_t k = slotCount;
        // A clip needs both a free slot and a free event record. Without either, no later clip
        // could fit, so the rest of the list is dropped instead of skipped one by one.
        if (k >= slots.m_Count || workspace.m_ClipEventCount >= workspace.m_ClipEventCapacity)
            break;
        const bool reverse = list.m_ReverseArray[j];
        ClipMotionInput motionInput;
        motionInput.m_Time = state.m_Time;
        motionInput.m_PreviousTime = state.m_PreviousTime;
        motionInput.m_Reverse = reverse;
        motionInput.m_Mirror = list.m_MirrorArray[j];
        motionInput.m_CycleOffset = list.m_CycleOffsetArray[j];
        // The target index is held to 0..5: -1 becomes 0 and 9 becomes 5.
        motionInput.m_TargetIndex = input.m_TargetIndex < 0 ? 0 : (input.m_TargetIndex > 5 ? 5 : input.m_TargetIndex);
        motionInput.m_TargetTime = input.m_TargetNormalizedTime;
        MotionOutput* slotMotion = slots.m_MotionOutput ? slots.m_MotionOutput[k] : nullptr;
        HumanPose* slotPose = slots.m_HumanPose ? slots.m_HumanPose[k] : nullptr;
        // This step takes no sampled curves, so it can run ahead of EvaluateClip; the second human
        // step further down needs them and has to wait. An avatar that is human takes the first
        // branch even if it also has a root-motion bone.
        if (human && slotMotion)
            EvaluateClipPreviousRootAndFeet(*clip, motionInput, *slotMotion, *clipMemory);
        else if (rootMotion && slotMotion)
            EvaluateClipGenericRootMotion(*clip, motionInput, *slotMotion, *clipMemory);
        ValueArray& target = SlotValues(workspace, output, layerIndex, k);

        float normalized = 0, cycles = 0, previousNormalized = 0;
        // The clip's own offset and the list's add up: 0.25 and 0.5 shift the time by 0.75 of a
        // cycle.
        const float offset = clip->m_CycleOffset + list.m_CycleOffsetArray[j];
        ClipInput clipInput;
        clipInput.m_Time = ComputeClipTime(state.m_Time, clip->m_StartTime, clip->m_StopTime, offset, clip->m_LoopTime, reverse, normalized, cycles);
        // The previous time gets its own normalised result, because the current one is still
        // needed for loop blending. `cycles` is simply overwritten.
        const float previousTime =
            ComputeClipTime(state.m_PreviousTime, clip->m_StartTime, clip->m_StopTime, offset, clip->m_LoopTime, reverse, previousNormalized, cycles);
        // All clips share this one output buffer, so everything that reads the curves has to run
        // before the next clip is sampled.
        EvaluateClip(*clip->m_Clip, clipInput, *clipMemory, *setMemory.m_ClipOutput);

        ValuesFromClip(defaults, info, *setMemory.m_ClipOutput, target, *workspace.m_ClipMask);
        // The layer mask collects the union of its clips' masks. A value that only one of two
        // clips animates is therefore still part of the layer, and the other clip's slot holds the
        // default for it.
        ValueArrayMaskOr(*workspace.m_LayerMask, *workspace.m_ClipMask);
        const bool loopBlend = clip->m_LoopTime && clip->m_LoopBlend;
        // Both the additive subtraction and the loop blend below work from these arrays, so they
        // are filled beforehand, and only when one of the two will run.
        if (additive || loopBlend)
            ClipStartStopValues(*clip, info, *workspace.m_ClipMask, *workspace.m_StartValues, *workspace.m_StopValues);
        if (human && slotMotion && slotPose)
        {
            EvaluateClipHumanRootMotion(*clip, motionInput, setMemory.m_ClipOutput->m_CurveValues, *slotMotion, *slotPose, *clipMemory);
            if (additive && avatarWorkspace.m_HumanPoseWs)
            {
                // The slot pose has to be filled by the step above before the clip's start pose is
                // taken from it. The avatar workspace's pose is only scratch here and is
                // overwritten by each additive clip.
                HumanPose& start = *avatarWorkspace.m_HumanPoseWs;
                HumanPoseFromClipStartValues(*clip, clip->m_ValueArrayDelta.Get(), start);
                HumanPoseSub(*slotPose, *slotPose, start);
            }
        }
        else if (rootMotion && slotMotion)
            WriteRootMotionToValues(*avatar, bindings.m_SkeletonTQSMap, *slotMotion, *workspace.m_StartValues, *workspace.m_StopValues, target,
                                    avatarWorkspace);
        if (slotMotion)
        {
            const int32_t gravity = bindings.m_AnimationSet->m_GravityWeightIndex;
            // An animated gravity weight wins over the clip's setting, but only if this very clip
            // has the curve; otherwise `target` would merely hold the default. It is read before
            // the additive and loop steps change `target`, so it is the value as sampled.
            if (gravity >= 0 && uint32_t(gravity) < target.m_FloatCount && workspace.m_ClipMask->m_FloatValues[gravity])
                slotMotion->m_GravityWeight = target.m_FloatValues[gravity];
            else
                slotMotion->m_GravityWeight = clip->m_LoopBlendPositionY ? 1.0f : 0.0f;
        }
        // Additive layers work with differences from the clip's start. The mask confines the
        // change to values the clip has; for others the start array may still hold another clip's
        // numbers.
        if (additive)
            ValueArraySub(*workspace.m_StartValues, target, *workspace.m_ClipMask);
        // Runs last on the values, with the 0..1 time of the current sample, not of the previous
        // one.
        if (loopBlend)
            ValueArrayAdd(*workspace.m_StartValues, *workspace.m_StopValues, target, normalized, *workspace.m_ClipMask);

        // At a transition weight of 0.25 the current state counts 0.75 and the next one 0.25. A
        // clip listed at 0.5 then ends up with 0.375 or 0.125.
        float stateWeight = next ? machineOutput.m_TransitionWeight : 1.0f - machineOutput.m_TransitionWeight;
        // Above the base layer, a state whose counterpart lists no clips does not fade: in the
        // same example it keeps 1 instead of 0.75. How strongly the layer shows is then left to
        // the layer weight.
        if (layerIndex > 0 && !ListsAnyClip(other))
            stateWeight = 1.0f;
        const float weight = stateWeight * list.m_WeightArray[j];
        slots.m_Weight[k] = weight;

        // Room for the record was checked before sampling. The weight is that of the clip within
        // its layer; the layer's own weight is not multiplied in. The clip index stored is the one
        // from the clip's info, not its position in the set.
        ClipEventRecord& record = workspace.m_ClipEvents[workspace.m_ClipEventCount++];
        record.m_ClipIndex = info.m_ClipIndex;
        record.m_LayerIndex = int32_t(layerIndex);
        record.m_Weight = weight;
        record.m_PreviousTime = previousTime;
        record.m_Time = clipInput.m_Time;
        record.m_Reverse = reverse;
        // Counted only once the slot is complete, so a clip skipped above leaves its slot number
        // to the next one.
        ++slotCount;
    }
}

// The slots' values blended under the layer mask; answers the array that holds the layer's
// values (one slot at full weight is the layer's result as it stands).
const ValueArray& BlendSlotValues(const ControllerBindings& bindings, uint32_t layerIndex, uint32_t slotCount, bool additive,
                                  AvatarOutput& output, ControllerWorkspace& workspace, bool& shortcut)
{
    const ValueArray& defaults = *bindings.m_DynamicValuesDefault;
    BlendSlots& slots = *workspace.m_BlendSlots;
    ValueArray& layerValues = *workspace.m_LayerValues;
    const ValueArrayMask& mask = *workspace.m_LayerMask;
    shortcut = false;
    if (slotCount == 0)
    {
        ValueArrayCopyMasked(defaults, layerValues, mask);
        return layerValues;
    }
    // One slot at full weight needs no blending, and the slot's own array is handed out. Only in
    // layer 0 is that array the avatar output, hence the test for the shortcut. The returned
    // reference holds good until the slot is filled again by the next layer.
    if (slotCount == 1 && std::fabs(slots.m_Weight[0] - 1.0f) <= 1e-6f)
    {
        shortcut = layerIndex == 0;
        return SlotValues(workspace, output, layerIndex, 0);
    }
    const ValueArray** sources = slots.m_Sources;
    // The pointer list lives in the workspace, so gathering the sources allocates nothing.
    for (uint32_t k = 0; k < slotCount; ++k)
        sources[k] = &SlotValues(workspace, output, layerIndex, k);
    // Additive slots hold differences, so no defaults are passed for them; other layers hand the
    // defaults to the blend.
    ValueArrayBlend(additive ? nullptr : &defaults, layerValues, sources, slots.m_Weight, slotCount, mask);
    return layerValues;
}
} // namespace

// With t 1.25, offset 0.5 and a clip from 2 to 4 seconds, the sum is 1.75. Looping gives `cycles`
// 1, `normalized` 0.75 and a time of 3.5; reversed, 0.25 and 2.5. Without looping t is clamped to
// 1 and the time is 4, while `cycles` still comes from the sum.
float ComputeClipTime(float t, float start, float stop, float offset, bool loop, bool reverse, float& normalized, float& cycles)
{
    float whole = 0;
    const float fraction = std::modf(t + offset, &whole);
    cycles = whole;
    float n = loop ? fraction : (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    if (reverse)
        n = 1.0f - n;
    normalized = n;
    return n * (stop - start) + start;
}

// A value's index names its first curve, and its lanes follow in order: three for position and
// scale, four for rotation, one for a float or an integer. The mask and `values` are overwritten
// for the whole layout, whatever the clip before left there.
void ValuesFromClip(const ValueArray& defaults, const ClipInfo& info, const ClipOutput& output, ValueArray& values, ValueArrayMask& mask)
{
    const float* curves = output.m_CurveValues;
    const uint32_t count = output.m_Count;
    // A value whose curves would run past the output reads zeros there.
    auto vector = [&](int32_t c, uint32_t lanes, float w) {
        const uint32_t at = uint32_t(c);
        // One test covers all lanes in the usual case. Near the end each lane is checked alone:
        // with 10 curves, a position at curve 8 reads curves 8 and 9 and gets 0 for z.
        if (at + lanes <= count)
            return float4(curves[at], curves[at + 1], curves[at + 2], lanes == 4 ? curves[at + 3] : w);
        return float4(Curve(output, c, 0), Curve(output, c, 1), Curve(output, c, 2), lanes == 4 ? Curve(output, c, 3) : w);
    };
    FillSection(values.m_PositionCount, values.m_PositionValues.Get(), mask.m_PositionValues.Get(), defaults.m_PositionValues.Get(), info,
                kClipPositionIndex, [&](int32_t c) { return vector(c, 3, 0.0f); });
    FillSection(values.m_QuaternionCount, values.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(), defaults.m_QuaternionValues.Get(),
                info, kClipRotationIndex, [&](int32_t c) { return vector(c, 4, 0.0f); });
    // The lane a scale does not use is filled with 1, where a position has 0; ClipStartStopValues
    // fills its fourth lanes the same way.
    FillSection(values.m_ScaleCount, values.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), info, kClipScaleIndex,
                [&](int32_t c) { return vector(c, 3, 1.0f); });
    FillSection(values.m_FloatCount, values.m_FloatValues.Get(), mask.m_FloatValues.Get(), defaults.m_FloatValues.Get(), info, kClipFloatIndex,
                [&](int32_t c) { return Curve(output, c, 0); });
    FillSection(values.m_IntCount, values.m_IntValues.Get(), mask.m_IntValues.Get(), defaults.m_IntValues.Get(), info, kClipIntIndex,
                [&](int32_t c) {
                    // The sampled number picks a table entry; anything else (negative, not a
                    // number, past the table) stands for no object.
                    const float f = Curve(output, c, 0);
                    // The comparison is written as a negation so that a NaN fails it too. The
                    // number is cut, not rounded: with three entries 2.9 picks entry 2, while 3.0
                    // gives 0.
                    if (!(f >= 0.0f) || f >= float(info.m_ReferenceCount) || !info.m_ReferenceTable)
                        return int32_t(0);
                    return info.m_ReferenceTable[uint32_t(f)];
                });
}

// The deltas are numbered like the sampled curves, so the same index maps serve both. Values
// outside the mask are not touched and may hold an earlier clip's numbers, so whoever reads the
// results has to use the same mask.
void ClipStartStopValues(const ClipMuscleConstant& clip, const ClipInfo& info, const ValueArrayMask& mask, ValueArray& start, ValueArray& stop)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    // Without a delta array the count is 0, and every masked value's start and stop lanes read as
    // 0.
    const uint32_t count = deltas ? clip.m_ValueArrayDeltaCount : 0;
    auto delta = [&](int32_t c, uint32_t lane, bool first) {
        const uint32_t at = uint32_t(c) + lane;
        return at < count ? (first ? deltas[at].m_Start : deltas[at].m_Stop) : 0.0f;
    };
    auto section = [&](uint32_t n, const bool* flags, ClipIndexKind kind, float4* a, float4* b, uint32_t lanes, float w) {
        for (uint32_t i = 0; i < n && i < info.m_IndexCount[kind]; ++i)
        {
            const int32_t c = info.m_Index[kind][i];
            // Entries the clip did not supply are left alone.
            if (!flags[i] || c < 0)
                continue;
            float4 s(0, 0, 0, w), e(0, 0, 0, w);
            for (uint32_t lane = 0; lane < lanes; ++lane)
            {
                s[int(lane)] = delta(c, lane, true);
                e[int(lane)] = delta(c, lane, false);
            }
            a[i] = s;
            b[i] = e;
        }
    };
    section(start.m_PositionCount, mask.m_PositionValues.Get(), kClipPositionIndex, start.m_PositionValues.Get(), stop.m_PositionValues.Get(), 3,
            0.0f);
    section(start.m_QuaternionCount, mask.m_QuaternionValues.Get(), kClipRotationIndex, start.m_QuaternionValues.Get(),
            stop.m_QuaternionValues.Get(), 4, 0.0f);
    section(start.m_ScaleCount, mask.m_ScaleValues.Get(), kClipScaleIndex, start.m_ScaleValues.Get(), stop.m_ScaleValues.Get(), 3, 1.0f);
    // Floats need one lane only. Integers have no section here, so their start and stop entries
    // stay as they were.
    for (uint32_t i = 0; i < start.m_FloatCount && i < info.m_IndexCount[kClipFloatIndex]; ++i)
    {
        const int32_t c = info.m_Index[kClipFloatIndex][i];
        if (!mask.m_FloatValues[i] || c < 0)
            continue;
        start.m_FloatValues[i] = delta(c, 0, true);
        stop.m_FloatValues[i] = delta(c, 0, false);
    }
}

namespace
{
HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    FullBodyMask(mask);
    return mask;
}

// The length of a foot's move since the previous frame over `dt`: the goal brought into the
// previous frame by the slot's motion, against where the foot was.
float FootSpeed(const MotionOutput& motion, const xform& previousFoot, const HumanGoal& goal, float dt)
{
    // Both feet positions must be in one frame before they can be compared. Taking the goal
    // relative to the previous foot leaves the move itself as the translation: 0.03 units in 0.02
    // seconds give a speed of 1.5.
    const xform g = XformMul(motion.m_DX, goal.m_X);
    const xform f = XformInvMul(previousFoot, g);
    const float squared = Dot(f.t, f.t);
    // The division relies on `dt` not being zero, which the caller checks first.
    return squared > 0.0f ? std::sqrt(squared) / dt : 0.0f;
}

// The slots' motions and human poses into the layer's, and the largest foot speeds.
void BlendSlotMotionsAndPoses(const ControllerBindings& bindings, const AvatarInput& input, uint32_t slotCount, AvatarWorkspace& avatarWorkspace)
{
    // The avatar is used without a test, so EvaluateLayer calls this only when there is one.
    ControllerWorkspace& workspace = *avatarWorkspace.m_ControllerWorkspace;
    BlendSlots& slots = *workspace.m_BlendSlots;
    const bool human = bindings.m_Avatar->IsHuman();
    const bool rootMotion = bindings.m_Avatar->HasRootMotionBone();
    // Built once, on the first call; the language makes that initialisation hold up when several
    // jobs arrive together.
    static const HumanPoseMask kFull = FullMask();
    // The same test as in BlendSlotValues, so values, motion and pose agree on whether the layer
    // is a plain copy of slot 0.
    const bool single = slotCount == 1 && std::fabs(slots.m_Weight[0] - 1.0f) <= 1e-6f;
    if (workspace.m_LayerMotion && slots.m_MotionOutput)
    {
        if (single)
            *workspace.m_LayerMotion = *slots.m_MotionOutput[0];
        else
            MotionOutputBlend(*workspace.m_LayerMotion, slots.m_MotionOutput, slots.m_Weight, slotCount, rootMotion || !human, human, kFull);
    }
    if (!human || !workspace.m_LayerHumanPose || !slots.m_HumanPose)
        return;
    if (single)
        HumanPoseCopy(*workspace.m_LayerHumanPose, *slots.m_HumanPose[0], false);
    else
        HumanPoseBlend(*workspace.m_LayerHumanPose, slots.m_HumanPose, slots.m_Weight, slotCount);
    const float dt = input.m_DeltaTime;
    // No time has passed, so no speed can be formed, and the largest speeds found so far stay.
    if (dt == 0.0f)
        return;
    // The largest speed counts whatever the slot's weight is, and it builds up over all layers of
    // the pass. Goal 0 is compared with the previous left foot, goal 1 with the right one.
    for (uint32_t k = 0; k < slotCount; ++k)
    {
        const MotionOutput& motion = *slots.m_MotionOutput[k];
        const HumanPose& pose = *slots.m_HumanPose[k];
        avatarWorkspace.m_LeftFootSpeedT = std::fmax(avatarWorkspace.m_LeftFootSpeedT, FootSpeed(motion, motion.m_PrevLeftFootX, pose.m_GoalArray[0], dt));
        avatarWorkspace.m_RightFootSpeedT =
            std::fmax(avatarWorkspace.m_RightFootSpeedT, FootSpeed(motion, motion.m_PrevRightFootX, pose.m_GoalArray[1], dt));
    }
}
} // namespace

uint32_t EvaluateLayer(const ControllerBindings& bindings, const AvatarInput& input, uint32_t layerIndex, AvatarOutput& output, ControllerMemory& memory,
                       AvatarWorkspace& avatarWorkspace, AnimationSetMemory& setMemory, bool& shortcut)
{
    shortcut = false;
    ControllerWorkspace& workspace = *avatarWorkspace.m_ControllerWorkspace;
    const LayerConstant& layer = *bindings.m_Controller->m_LayerArray[layerIndex];
    const uint32_t s = layer.m_StateMachineIndex;
    // Clips only add to this mask, so it has to start empty. It is cleared ahead of the range
    // checks, so a layer that returns early marks no values either.
    ValueArrayMaskSet(*workspace.m_LayerMask, false);
    if (s >= memory.m_StateMachineCount || s >= workspace.m_StateMachineCount || layerIndex >= memory.m_LayerCount)
        return 0;
    const StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[s];
    const StateMachineOutput& machineOutput = *workspace.m_StateMachineOutput[s];
    BlendingState& blending = memory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    BlendSlots& slotArrays = *workspace.m_BlendSlots;
    uint32_t slots = 0;
    // In this case the current state is not sampled at all: the frozen pose stands in for it in
    // slot 0. At a transition weight of 0.3 it counts 0.7.
    if (machineMemory.m_InInterruptedTransition)
    {
        // The pose frozen when the running transition was cut short fades out under the new one.
        slotArrays.m_Weight[0] = 1.0f - machineOutput.m_TransitionWeight;
        // Mind the argument orders: ValueArrayCopy takes the source first, while the mask and pose
        // copies take the destination first. The frozen mask replaces the empty layer mask here,
        // so it must be in place before the next state's clips add theirs.
        ValueArrayCopy(*blending.m_DynamicValuesBlending, SlotValues(workspace, output, layerIndex, 0));
        ValueArrayMaskCopy(*workspace.m_LayerMask, *blending.m_DynamicValuesBlendingMask);
        if (slotArrays.m_MotionOutput && blending.m_MotionBlending)
            *slotArrays.m_MotionOutput[0] = *blending.m_MotionBlending;
        if (slotArrays.m_HumanPose && blending.m_HumanPoseBlending)
            HumanPoseCopy(*slotArrays.m_HumanPose[0], *blending.m_HumanPoseBlending, false);
        // Slot 0 is taken, so the next state's clips start at slot 1.
        slots = 1;
        EvaluateLayerState(bindings, input, layerIndex, machineOutput, true, output, avatarWorkspace, setMemory, slots);
    }
    else
    {
        // The current state goes first and so gets slot 0. At transition weight 0, a single clip
        // of weight 1 and none from the next state leave one slot at full weight, which takes the
        // copy-free path.
        EvaluateLayerState(bindings, input, layerIndex, machineOutput, false, output, avatarWorkspace, setMemory, slots);
        EvaluateLayerState(bindings, input, layerIndex, machineOutput, true, output, avatarWorkspace, setMemory, slots);
    }
    const ValueArray& result = BlendSlotValues(bindings, layerIndex, slots, layer.m_LayerBlendingMode == 1, output, workspace, shortcut);
    // Only a pointer is kept, to the layer values or to a slot, so the caller must use the result
    // before it evaluates another layer.
    workspace.m_LayerResult = &result;
    // During a transition the blended layer is stored on each pass, so there is a pose to fade
    // from if the transition is interrupted. Slot 0 has already taken its copy by now. The mask is
    // stored before the caller narrows it with the set's layer mask.
    if (machineMemory.m_InTransition)
    {
        ValueArrayCopy(result, *blending.m_DynamicValuesBlending);
        ValueArrayMaskCopy(*blending.m_DynamicValuesBlendingMask, *workspace.m_LayerMask);
    }
    if (workspace.m_LayerMotion && bindings.m_Avatar)
    {
        BlendSlotMotionsAndPoses(bindings, input, slots, avatarWorkspace);
        // The motion and the pose are saved separately from the values, since they are blended
        // only just above.
        if (machineMemory.m_InTransition)
        {
            if (blending.m_MotionBlending)
                *blending.m_MotionBlending = *workspace.m_LayerMotion;
            if (blending.m_HumanPoseBlending && workspace.m_LayerHumanPose)
                HumanPoseCopy(*blending.m_HumanPoseBlending, *workspace.m_LayerHumanPose, false);
        }
    }
    return slots;
}

namespace
{
// Layer 0 replaces the output outright, whatever its weight, mode and mask. Higher layers blend
// into what is there, and at weight 0 or below they change nothing, so the order of layers
// matters.
void BlendLayerMotion(const MotionOutput& layerMotion, uint32_t layerIndex, float weight, bool additive, bool rootMotion, bool human,
                      const HumanPoseMask& mask, MotionOutput& output)
{
    if (layerIndex == 0)
        output = layerMotion;
    else if (weight > 0.0f)
    {
        if (additive)
            MotionOutputBlendAdditive(output, layerMotion, weight, rootMotion, human, mask);
        else
            MotionOutputBlendOverride(output, layerMotion, weight, rootMotion, human, mask);
    }
}

// Keeps two poses: the full one takes every layer with weight, the base one only layer 0 and the
// layers whose mask includes the root. The mask comes by value because the hand bits are cleared
// in it locally.
void BlendLayerHumanPose(const Human& human, const HumanPose& layerPose, uint32_t layerIndex, float weight, bool additive, HumanPoseMask mask,
                         AvatarOutput& output)
{
    if (layerIndex == 0)
    {
        HumanPoseCopyMasked(*output.m_HumanPoseBaseOutput, layerPose, mask);
        HumanPoseCopyMasked(*output.m_HumanPoseOutput, layerPose, mask);
        return;
    }
    if (weight <= 0.0f)
        return;
    // Hands the human lacks take no finger values.
    if (!human.m_HasLeftHand)
        mask.word1 &= ~(1u << (kMaskLeftHandBit - 32));
    // The hand bits lie in the mask's second word, so 32 is taken off their numbers before
    // shifting.
    if (!human.m_HasRightHand)
        mask.word1 &= ~(1u << (kMaskRightHandBit - 32));
    auto blend = [&](HumanPose& into) {
        if (additive)
            HumanPoseBlendAdditive(into, layerPose, weight, mask);
        else
            HumanPoseBlendOverride(into, layerPose, weight, mask);
    };
    blend(*output.m_HumanPoseOutput);
    // Uses the same edited mask, so hands the human lacks are left out of the base pose as well.
    if (MaskBit(mask, kMaskRootBit))
        blend(*output.m_HumanPoseBaseOutput);
}

// The body's support moves between the feet by how fast each one moves: root motion keeps the
// planted foot where it was.
void SupportPivot(const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory, const AvatarWorkspace& workspace)
{
    MotionOutput& motion = *output.m_MotionOutput;
    const HumanPose& pose = *output.m_HumanPoseOutput;
    if (!memory.m_FirstEval)
    {
        // The pivot weight is still the one from the last pass: 0 means the left foot, 1 the
        // right, 0.25 a quarter of the way from left to right. That same point, taken from the
        // previous feet of the new motion, is compared with the stored pivot. On the first
        // evaluation there is no stored pivot, so the correction is left out.
        const float4 previous = motion.m_PrevLeftFootX.t + (motion.m_PrevRightFootX.t - motion.m_PrevLeftFootX.t) * memory.m_PivotWeight;
        float4 v = memory.m_Pivot - previous;
        // The height difference is dropped before the offset is scaled and turned into the
        // motion's frame, so only horizontal slip is corrected.
        v.y = 0;
        v = v * input.m_PivotFactor;
        motion.m_DX.t = motion.m_DX.t + QuatMulVec(motion.m_DX.q, motion.m_DX.s * v);
    }
    const float left = workspace.m_LeftFootSpeedT, right = workspace.m_RightFootSpeedT;
    // The slower foot gets the support: speeds of 0 left and 1.5 right give 0.25 / 2 = 0.125,
    // close to the left foot. The constants make two resting feet share it at 0.5 and keep the
    // divisor above zero.
    const float w = (left + 0.25f) / (left + right + 0.5f);
    memory.m_PivotWeight = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
    // Stored for the next pass, together with the weight it was made with; the correction above
    // needs the two to match.
    const float4 l = pose.m_GoalArray[0].m_X.t, r = pose.m_GoalArray[1].m_X.t;
    memory.m_Pivot = l + (r - l) * memory.m_PivotWeight;
}
} // namespace

void EvaluateControllerLayers(const ControllerBindings& bindings, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                              AvatarWorkspace& workspace, AnimationSetMemory& setMemory)
{
    ControllerWorkspace* controllerWorkspace = workspace.m_ControllerWorkspace;
    if (!controllerWorkspace || !output.m_DynamicValuesOutput || !bindings.m_DynamicValuesDefault)
        return;
    const AvatarConstant* avatar = bindings.m_Avatar;
    // `human` is non-null only if both pose outputs and the layer pose exist, so the code below
    // tests this one pointer before it uses any of them.
    const Human* human = avatar && avatar->IsHuman() && output.m_HumanPoseOutput && output.m_HumanPoseBaseOutput && controllerWorkspace->m_LayerHumanPose
                             ? avatar->m_Human.Get()
                             : nullptr;
    const bool rootMotion = avatar && avatar->HasRootMotionBone();
    const bool motion = (human || rootMotion) && output.m_MotionOutput && controllerWorkspace->m_LayerMotion;
    // True here means that nothing has supplied the value yet.
    ValueArrayMaskSet(*controllerWorkspace->m_OutputMask, true);
    // Every layer appends to one event list, so it is emptied once per pass, not per layer.
    controllerWorkspace->m_ClipEventCount = 0;
    if (motion)
        MotionOutputClear(*output.m_MotionOutput);
    // The foot speeds are running maxima over all layers and would otherwise keep last pass's
    // values.
    if (human)
        workspace.m_LeftFootSpeedT = workspace.m_RightFootSpeedT = 0.0f;
    ValueArray& values = *output.m_DynamicValuesOutput;
    const ControllerConstant* controller = bindings.m_Controller;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory;
    const AnimationSet* set = bindings.m_AnimationSet;
    if (controller && controllerMemory && set)
    {
        for (uint32_t i = 0; i < controller->m_LayerCount && i < set->m_LayerCount; ++i)
        {
            const LayerConstant& layer = *controller->m_LayerArray[i];
            const uint32_t s = layer.m_StateMachineIndex;
            if (s == kNoIndex || s >= controllerMemory->m_StateMachineCount)
                continue;
            // Layer 0 always counts in full. A higher layer's weight is its set weight times the
            // automatic weight of its motion set: 0.8 and 0.5 give 0.4. Either one missing from
            // its array counts as 0.
            float weight = 1.0f;
            if (i > 0)
            {
                const StateMachineMemory& machineMemory = *controllerMemory->m_StateMachineMemory[s];
                const uint32_t m = layer.m_StateMachineMotionSetIndex;
                const float automatic = m < machineMemory.m_MotionSetCount ? machineMemory.m_MotionSetAutoWeightArray[m] : 0.0f;
                weight = (i < controllerMemory->m_LayerCount ? controllerMemory->m_LayerWeights[i] : 0.0f) * automatic;
            }
            const bool additive = layer.m_LayerBlendingMode == 1;
            bool shortcut = false;
            // Evaluated even when the weight is 0, so the layer's clips are still sampled and
            // still recorded for events.
            const uint32_t filled = EvaluateLayer(bindings, input, i, output, *controllerMemory, workspace, setMemory, shortcut);
            // A null mask allows everything. The narrowing has to come before the layer is blended
            // and before its mask goes into the output mask.
            if (const ValueArrayMask* allowed = set->m_LayerMaskArray[i])
                ValueArrayMaskAnd(*controllerWorkspace->m_LayerMask, *allowed);
            // The values are already in place, so only the bookkeeping is left: a layer mask of
            // 1,0,1 makes the output mask 0,1,0. Overwriting the output mask is right because only
            // layer 0 takes this path. A value sampled but not allowed stays marked and is
            // replaced by its default at the end unless a later layer supplies it.
            if (shortcut)
            {
                ValueArrayMaskCopy(*controllerWorkspace->m_OutputMask, *controllerWorkspace->m_LayerMask);
                ValueArrayMaskNot(*controllerWorkspace->m_OutputMask);
            }
            else
                ValueArrayLayerBlend(*bindings.m_DynamicValuesDefault, *controllerWorkspace->m_LayerResult, *controllerWorkspace->m_LayerMask,
                                     weight, additive, values, *controllerWorkspace->m_OutputMask);
            if (motion)
            {
                const bool layerRootMotion = rootMotion && bindings.m_RootMotionLayerMask && bindings.m_RootMotionLayerMask[i];
                // A base layer without clips gives no motion, so the output is cleared instead of
                // taking over the layer's motion. The poses below follow the same rule.
                if (filled == 0 && i == 0)
                    MotionOutputClear(*output.m_MotionOutput);
                else
                    BlendLayerMotion(*controllerWorkspace->m_LayerMotion, i, weight, additive, layerRootMotion, human != nullptr, layer.m_BodyMask,
                                     *output.m_MotionOutput);
            }
            if (human)
            {
                if (filled == 0 && i == 0)
                {
                    HumanPoseClear(*output.m_HumanPoseBaseOutput);
                    HumanPoseClear(*output.m_HumanPoseOutput);
                }
                else
                    BlendLayerHumanPose(*human, *controllerWorkspace->m_LayerHumanPose, i, weight, additive, layer.m_BodyMask, output);
            }
        }
    }
    // Has to follow the last layer, since any of them may still supply a value. Without a
    // controller the mask is still all true, and every value becomes its default.
    ValueArrayCopyMasked(*bindings.m_DynamicValuesDefault, values, *controllerWorkspace->m_OutputMask);
    // Controller parameters that map to animated values are copied after the defaults, so the
    // defaults cannot overwrite them. The count test makes sure the index array covers every
    // parameter.
    if (controller && controllerMemory && set && set->m_ParameterIndexArray && controller->m_Values.Get() && bindings.m_DynamicValuesConstant &&
        controllerMemory->m_Values && set->m_ParameterCount >= controller->m_Values->m_Count)
        ValueArrayCopyRemapped(*controller->m_Values, *controllerMemory->m_Values, *bindings.m_DynamicValuesConstant, values,
                               set->m_ParameterIndexArray);
    // Needs the finished motion and pose and the foot speeds of all layers, so nothing that
    // changes them may come after it.
    if (human && motion)
        SupportPivot(input, output, memory, workspace);
}
} // namespace kinesto
