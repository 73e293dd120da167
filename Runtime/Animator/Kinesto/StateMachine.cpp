#include "Runtime/Animator/Kinesto/StateMachine.h"

#include <cmath>

namespace kinesto
{
int FindStateIndex(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant* state = machine.m_StateConstantArray[i].Get();
        if (state != nullptr && (state->m_PathID == id || state->m_NameID == id))
            return static_cast<int>(i);
    }
    return -1;
}

const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& current, uint32_t id)
{
    if (id >= kGotoTransitionId)
        return nullptr;
    if (id >= kAnyStateTransitionBase)
    {
        const uint32_t index = id - kAnyStateTransitionBase;
        return index < machine.m_AnyStateTransitionConstantCount ? machine.m_AnyStateTransitionConstantArray[index].Get() : nullptr;
    }
    return id < current.m_TransitionConstantCount ? current.m_TransitionConstantArray[id].Get() : nullptr;
}

namespace
{
// The parameter's entry in the layout, or null when the layout does not name it.
const ValueConstant* FindParameter(const ValueArrayConstant* layout, uint32_t id)
{
    const int index = FindValueIndex(layout, id);
    return index < 0 ? nullptr : &layout->m_ValueArray[static_cast<uint32_t>(index)];
}

bool ReadBool(const ValueArray& values, const ValueConstant& entry, bool& value)
{
    if ((entry.m_Type != kBoolType && entry.m_Type != kTriggerType) || entry.m_Index >= values.m_BoolCount)
        return false;
    value = values.m_BoolValues[entry.m_Index];
    return true;
}

bool ReadInt(const ValueArray& values, const ValueConstant& entry, int32_t& value)
{
    if (entry.m_Type != kInt32Type || entry.m_Index >= values.m_IntCount)
        return false;
    value = values.m_IntValues[entry.m_Index];
    return true;
}

// A float parameter, or an int one read as a float.
bool ReadNumber(const ValueArray& values, const ValueConstant& entry, float& value)
{
    if (entry.m_Type == kFloatType && entry.m_Index < values.m_FloatCount)
    {
        value = values.m_FloatValues[entry.m_Index];
        return true;
    }
    int32_t integer = 0;
    if (!ReadInt(values, entry, integer))
        return false;
    value = static_cast<float>(integer);
    return true;
}

// Whether the source state's time crossed the exit time this frame, and by how much. An exit
// time up to 1 repeats every cycle; a larger one holds once.
bool ExitTimeReached(float exitTime, float previous, float current, float& overshoot)
{
    if (exitTime > 1.0f)
    {
        if (previous < exitTime && exitTime <= current)
        {
            overshoot = current - exitTime;
            return true;
        }
        return false;
    }
    const float f = std::fmod(previous, 1.0f);
    const float e = std::fmod(current, 1.0f);
    float wrappedE = e;
    float wrappedF = f;
    if (f > e)
    {
        wrappedE = e + 1.0f;
        wrappedF = f - 1.0f;
    }
    if (wrappedF < exitTime && exitTime <= e)
    {
        overshoot = e - exitTime;
        return true;
    }
    if (f < exitTime && exitTime <= wrappedE)
    {
        overshoot = wrappedE - exitTime;
        return true;
    }
    return false;
}
} // namespace

void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const ValueArrayConstant* layout)
{
    output.m_Fired = transition.m_ConditionConstantCount > 0;
    output.m_TransitionTime = 0;
    output.m_ExitTimeOvershoot = 0;
    output.m_TransitionOffset = transition.m_TransitionOffset;
    output.m_TransitionDuration = transition.m_TransitionDuration;

    for (uint32_t i = 0; i < transition.m_ConditionConstantCount && output.m_Fired; ++i)
    {
        const ConditionConstant* condition = transition.m_ConditionConstantArray[i].Get();
        if (condition == nullptr)
        {
            output.m_Fired = false;
            break;
        }
        if (condition->m_ConditionMode == kConditionModeExitTime)
        {
            float overshoot = 0;
            output.m_Fired = ExitTimeReached(condition->m_ExitTime, input.m_PreviousTime, input.m_CurrentTime, overshoot);
            if (output.m_Fired)
            {
                output.m_ExitTimeOvershoot = overshoot;
                output.m_TransitionTime =
                    transition.m_TransitionDuration != 0.0f ? overshoot / transition.m_TransitionDuration : 1.0f;
            }
            continue;
        }

        const ValueConstant* entry = FindParameter(layout, condition->m_EventID);
        if (entry == nullptr || input.m_Values == nullptr)
        {
            output.m_Fired = false;
            break;
        }
        const ValueArray& values = *input.m_Values;
        bool flag = false;
        int32_t integer = 0;
        float number = 0;
        switch (condition->m_ConditionMode)
        {
        case kConditionModeIf:
            output.m_Fired = ReadBool(values, *entry, flag) && flag;
            break;
        case kConditionModeIfNot:
            output.m_Fired = ReadBool(values, *entry, flag) && !flag;
            break;
        case kConditionModeGreater:
            output.m_Fired = ReadNumber(values, *entry, number) && number > condition->m_EventThreshold;
            break;
        case kConditionModeLess:
            output.m_Fired = ReadNumber(values, *entry, number) && number < condition->m_EventThreshold;
            break;
        case kConditionModeEquals:
            output.m_Fired = ReadInt(values, *entry, integer) && static_cast<float>(integer) == condition->m_EventThreshold;
            break;
        case kConditionModeNotEqual:
            output.m_Fired = ReadInt(values, *entry, integer) && static_cast<float>(integer) != condition->m_EventThreshold;
            break;
        default:
            output.m_Fired = false;
            break;
        }
    }
}
} // namespace kinesto
