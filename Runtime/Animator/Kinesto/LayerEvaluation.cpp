#include "Runtime/Animator/Kinesto/LayerEvaluation.h"

#include <cmath>

namespace kinesto
{
namespace
{
float Curve(const ClipOutput& output, int32_t index, uint32_t lane)
{
    const uint32_t at = uint32_t(index) + lane;
    return at < output.m_Count ? output.m_CurveValues[at] : 0.0f;
}

template <typename Value, typename Read>
void FillSection(uint32_t count, Value* values, bool* mask, const Value* defaults, const ClipInfo& info, ClipIndexKind kind, Read read)
{
    const int16_t* index = info.m_Index[kind];
    const uint32_t known = info.m_IndexCount[kind];
    for (uint32_t i = 0; i < count; ++i)
    {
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
    return layer == 0 && slot == 0 ? *output.m_DynamicValuesOutput : *workspace.m_BlendSlots->m_ValueArray[slot];
}

bool ListsAnyClip(const StateOutput& state) { return state.m_ClipListArray && state.m_ClipListArray[0].m_ClipCount > 0; }

// The clips one state (current or next) gives the layer, appended to its blend slots.
void EvaluateLayerState(const ControllerBindings& bindings, uint32_t layerIndex, const StateMachineOutput& machineOutput, bool next,
                        AvatarOutput& output, ControllerWorkspace& workspace, AnimationSetMemory& setMemory, uint32_t& slotCount)
{
    const AnimationSet& set = *bindings.m_AnimationSet;
    const LayerConstant& layer = *bindings.m_Controller->m_LayerArray[layerIndex];
    const uint32_t m = layer.m_StateMachineMotionSetIndex;
    const StateOutput& state = next ? machineOutput.m_NextStateOutput : machineOutput.m_CurrentStateOutput;
    const StateOutput& other = next ? machineOutput.m_CurrentStateOutput : machineOutput.m_NextStateOutput;
    if (m >= machineOutput.m_MotionSetCount || layerIndex >= setMemory.m_LayerCount)
        return;
    const MotionSetClipList& list = state.m_ClipListArray[m];
    const bool additive = layer.m_LayerBlendingMode == 1;
    BlendSlots& slots = *workspace.m_BlendSlots;
    const ValueArray& defaults = *bindings.m_DynamicValuesDefault;
    for (uint32_t j = 0; j < list.m_ClipCount; ++j)
    {
        const uint32_t c = list.m_ClipIndexArray[j];
        if (c >= set.m_ClipCountArray[layerIndex] || c >= setMemory.m_ClipCount[layerIndex])
            continue;
        const ClipInfo& info = set.m_ClipInfoArray[layerIndex][c];
        const ClipMuscleConstant* clip = info.m_MuscleConstant;
        ClipMemory* clipMemory = setMemory.m_ClipMemory[layerIndex][c];
        if (!clip || !clipMemory || !clip->m_Clip.Get())
            continue;
        const uint32_t k = slotCount;
        if (k >= slots.m_Count || workspace.m_ClipEventCount >= workspace.m_ClipEventCapacity)
            break;
        ValueArray& target = SlotValues(workspace, output, layerIndex, k);

        float normalized = 0, cycles = 0, previousNormalized = 0;
        const float offset = clip->m_CycleOffset + list.m_CycleOffsetArray[j];
        const bool reverse = list.m_ReverseArray[j];
        ClipInput input;
        input.m_Time = ComputeClipTime(state.m_Time, clip->m_StartTime, clip->m_StopTime, offset, clip->m_LoopTime, reverse, normalized, cycles);
        const float previousTime =
            ComputeClipTime(state.m_PreviousTime, clip->m_StartTime, clip->m_StopTime, offset, clip->m_LoopTime, reverse, previousNormalized, cycles);
        EvaluateClip(*clip->m_Clip, input, *clipMemory, *setMemory.m_ClipOutput);

        ValuesFromClip(defaults, info, *setMemory.m_ClipOutput, target, *workspace.m_ClipMask);
        ValueArrayMaskOr(*workspace.m_LayerMask, *workspace.m_ClipMask);
        const bool loopBlend = clip->m_LoopTime && clip->m_LoopBlend;
        if (additive || loopBlend)
            ClipStartStopValues(*clip, info, *workspace.m_ClipMask, *workspace.m_StartValues, *workspace.m_StopValues);
        if (additive)
            ValueArraySub(*workspace.m_StartValues, target, *workspace.m_ClipMask);
        if (loopBlend)
            ValueArrayAdd(*workspace.m_StartValues, *workspace.m_StopValues, target, normalized, *workspace.m_ClipMask);

        float stateWeight = next ? machineOutput.m_TransitionWeight : 1.0f - machineOutput.m_TransitionWeight;
        if (layerIndex > 0 && !ListsAnyClip(other))
            stateWeight = 1.0f;
        const float weight = stateWeight * list.m_WeightArray[j];
        slots.m_Weight[k] = weight;

        ClipEventRecord& record = workspace.m_ClipEvents[workspace.m_ClipEventCount++];
        record.m_ClipIndex = info.m_ClipIndex;
        record.m_LayerIndex = int32_t(layerIndex);
        record.m_Weight = weight;
        record.m_PreviousTime = previousTime;
        record.m_Time = input.m_Time;
        record.m_Reverse = reverse;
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
    if (slotCount == 1 && std::fabs(slots.m_Weight[0] - 1.0f) <= 1e-6f)
    {
        shortcut = layerIndex == 0;
        return SlotValues(workspace, output, layerIndex, 0);
    }
    const ValueArray** sources = slots.m_Sources;
    for (uint32_t k = 0; k < slotCount; ++k)
        sources[k] = &SlotValues(workspace, output, layerIndex, k);
    ValueArrayBlend(additive ? nullptr : &defaults, layerValues, sources, slots.m_Weight, slotCount, mask);
    return layerValues;
}
} // namespace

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

void ValuesFromClip(const ValueArray& defaults, const ClipInfo& info, const ClipOutput& output, ValueArray& values, ValueArrayMask& mask)
{
    const float* curves = output.m_CurveValues;
    const uint32_t count = output.m_Count;
    // A value whose curves would run past the output reads zeros there.
    auto vector = [&](int32_t c, uint32_t lanes, float w) {
        const uint32_t at = uint32_t(c);
        if (at + lanes <= count)
            return float4(curves[at], curves[at + 1], curves[at + 2], lanes == 4 ? curves[at + 3] : w);
        return float4(Curve(output, c, 0), Curve(output, c, 1), Curve(output, c, 2), lanes == 4 ? Curve(output, c, 3) : w);
    };
    FillSection(values.m_PositionCount, values.m_PositionValues.Get(), mask.m_PositionValues.Get(), defaults.m_PositionValues.Get(), info,
                kClipPositionIndex, [&](int32_t c) { return vector(c, 3, 0.0f); });
    FillSection(values.m_QuaternionCount, values.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(), defaults.m_QuaternionValues.Get(),
                info, kClipRotationIndex, [&](int32_t c) { return vector(c, 4, 0.0f); });
    FillSection(values.m_ScaleCount, values.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), info, kClipScaleIndex,
                [&](int32_t c) { return vector(c, 3, 1.0f); });
    FillSection(values.m_FloatCount, values.m_FloatValues.Get(), mask.m_FloatValues.Get(), defaults.m_FloatValues.Get(), info, kClipFloatIndex,
                [&](int32_t c) { return Curve(output, c, 0); });
    FillSection(values.m_IntCount, values.m_IntValues.Get(), mask.m_IntValues.Get(), defaults.m_IntValues.Get(), info, kClipIntIndex,
                [&](int32_t c) {
                    // The sampled number picks a table entry; anything else (negative, not a
                    // number, past the table) stands for no object.
                    const float f = Curve(output, c, 0);
                    if (!(f >= 0.0f) || f >= float(info.m_ReferenceCount) || !info.m_ReferenceTable)
                        return int32_t(0);
                    return info.m_ReferenceTable[uint32_t(f)];
                });
}

void ClipStartStopValues(const ClipMuscleConstant& clip, const ClipInfo& info, const ValueArrayMask& mask, ValueArray& start, ValueArray& stop)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const uint32_t count = deltas ? clip.m_ValueArrayDeltaCount : 0;
    auto delta = [&](int32_t c, uint32_t lane, bool first) {
        const uint32_t at = uint32_t(c) + lane;
        return at < count ? (first ? deltas[at].m_Start : deltas[at].m_Stop) : 0.0f;
    };
    auto section = [&](uint32_t n, const bool* flags, ClipIndexKind kind, float4* a, float4* b, uint32_t lanes, float w) {
        for (uint32_t i = 0; i < n && i < info.m_IndexCount[kind]; ++i)
        {
            const int32_t c = info.m_Index[kind][i];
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
    for (uint32_t i = 0; i < start.m_FloatCount && i < info.m_IndexCount[kClipFloatIndex]; ++i)
    {
        const int32_t c = info.m_Index[kClipFloatIndex][i];
        if (!mask.m_FloatValues[i] || c < 0)
            continue;
        start.m_FloatValues[i] = delta(c, 0, true);
        stop.m_FloatValues[i] = delta(c, 0, false);
    }
}

uint32_t EvaluateLayer(const ControllerBindings& bindings, uint32_t layerIndex, AvatarOutput& output, ControllerMemory& memory,
                       ControllerWorkspace& workspace, AnimationSetMemory& setMemory, bool& shortcut)
{
    shortcut = false;
    const LayerConstant& layer = *bindings.m_Controller->m_LayerArray[layerIndex];
    const uint32_t s = layer.m_StateMachineIndex;
    ValueArrayMaskSet(*workspace.m_LayerMask, false);
    if (s >= memory.m_StateMachineCount || s >= workspace.m_StateMachineCount || layerIndex >= memory.m_LayerCount)
        return 0;
    const StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[s];
    const StateMachineOutput& machineOutput = *workspace.m_StateMachineOutput[s];
    BlendingState& blending = memory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    uint32_t slots = 0;
    if (machineMemory.m_InInterruptedTransition)
    {
        // The pose frozen when the running transition was cut short fades out under the new one.
        workspace.m_BlendSlots->m_Weight[0] = 1.0f - machineOutput.m_TransitionWeight;
        ValueArrayCopy(*blending.m_DynamicValuesBlending, SlotValues(workspace, output, layerIndex, 0));
        ValueArrayMaskCopy(*workspace.m_LayerMask, *blending.m_DynamicValuesBlendingMask);
        slots = 1;
        EvaluateLayerState(bindings, layerIndex, machineOutput, true, output, workspace, setMemory, slots);
    }
    else
    {
        EvaluateLayerState(bindings, layerIndex, machineOutput, false, output, workspace, setMemory, slots);
        EvaluateLayerState(bindings, layerIndex, machineOutput, true, output, workspace, setMemory, slots);
    }
    const ValueArray& result = BlendSlotValues(bindings, layerIndex, slots, layer.m_LayerBlendingMode == 1, output, workspace, shortcut);
    workspace.m_LayerResult = &result;
    if (machineMemory.m_InTransition)
    {
        ValueArrayCopy(result, *blending.m_DynamicValuesBlending);
        ValueArrayMaskCopy(*blending.m_DynamicValuesBlendingMask, *workspace.m_LayerMask);
    }
    return slots;
}

void EvaluateControllerLayers(const ControllerBindings& bindings, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                              AvatarWorkspace& workspace, AnimationSetMemory& setMemory)
{
    ControllerWorkspace* controllerWorkspace = workspace.m_ControllerWorkspace;
    if (!controllerWorkspace || !output.m_DynamicValuesOutput || !bindings.m_DynamicValuesDefault)
        return;
    ValueArrayMaskSet(*controllerWorkspace->m_OutputMask, true);
    controllerWorkspace->m_ClipEventCount = 0;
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
            float weight = 1.0f;
            if (i > 0)
            {
                const StateMachineMemory& machineMemory = *controllerMemory->m_StateMachineMemory[s];
                const uint32_t m = layer.m_StateMachineMotionSetIndex;
                const float automatic = m < machineMemory.m_MotionSetCount ? machineMemory.m_MotionSetAutoWeightArray[m] : 0.0f;
                weight = (i < controllerMemory->m_LayerCount ? controllerMemory->m_LayerWeights[i] : 0.0f) * automatic;
            }
            bool shortcut = false;
            EvaluateLayer(bindings, i, output, *controllerMemory, *controllerWorkspace, setMemory, shortcut);
            if (const ValueArrayMask* allowed = set->m_LayerMaskArray[i])
                ValueArrayMaskAnd(*controllerWorkspace->m_LayerMask, *allowed);
            if (shortcut)
            {
                ValueArrayMaskCopy(*controllerWorkspace->m_OutputMask, *controllerWorkspace->m_LayerMask);
                ValueArrayMaskNot(*controllerWorkspace->m_OutputMask);
            }
            else
                ValueArrayLayerBlend(*bindings.m_DynamicValuesDefault, *controllerWorkspace->m_LayerResult, *controllerWorkspace->m_LayerMask,
                                     weight, layer.m_LayerBlendingMode == 1, values, *controllerWorkspace->m_OutputMask);
        }
    }
    ValueArrayCopyMasked(*bindings.m_DynamicValuesDefault, values, *controllerWorkspace->m_OutputMask);
    if (controller && controllerMemory && set && set->m_ParameterIndexArray && controller->m_Values.Get() && bindings.m_DynamicValuesConstant &&
        controllerMemory->m_Values && set->m_ParameterCount >= controller->m_Values->m_Count)
        ValueArrayCopyRemapped(*controller->m_Values, *controllerMemory->m_Values, *bindings.m_DynamicValuesConstant, values,
                               set->m_ParameterIndexArray);
}
} // namespace kinesto
