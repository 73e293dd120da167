/*
 * Advances an animator state machine by one frame and lists the clips to play with their weights.
 * UpdateStateMachine steps the current state, then starts a transition from an explicit goto
 * request or from the first transition whose conditions hold, and steps the next state while a
 * transition runs. UpdateState turns blend tree results into a duration and a normalized time,
 * which the transition tests then read. StateMachineMemory carries the progress between frames,
 * while the output is rewritten on each update. Memory, workspace and output must be created from
 * the same machine as the update uses, because their arrays are paired by index.
 */
#include "Runtime/Animator/Kinesto/StateMachine.h"

#include <cmath>
#include <utility>

namespace kinesto
{
// An id matches a state by path or by name, and the first match in array order wins, so a name
// match in an early state beats a path match in a later one. Null entries are skipped; -1 means no
// state.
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

// Transition ids share one number range: below kAnyStateTransitionBase they index the current
// state's own transitions, and from there up to kGotoTransitionId they index the any-state ones. A
// goto transition has no constant, so it gives null, as does an index past the end.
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
    // Triggers are stored in the same array as bools. m_Index counts within the array of the
    // entry's type, so it is checked against that array's count; on a mismatch value is left
    // untouched.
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
    // The start is exclusive and the end inclusive, so a time that lands exactly on the exit time
    // counts in one frame and not again in the next. With exit time 2.5, a step from 2.4 to 2.6
    // fires with an overshoot of 0.1.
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
    // The step passed a loop boundary, so each end also gets a copy shifted by one cycle. From 0.9
    // to 1.1, f is 0.9 and e is 0.1, giving the ranges -0.1 to 0.1 and 0.9 to 1.1. An exit time of
    // 0.05 is found in the first with overshoot 0.05, one of 0.95 in the second with overshoot
    // 0.15.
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
    // This range also catches an exit time of exactly 1, which e cannot reach because the result
    // of fmod stays below 1.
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
    // All conditions must hold, and a transition without conditions never fires. The offset and
    // duration are copied even when it does not fire, so callers must look at m_Fired first.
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
                // The overshoot already belongs to the transition, so it becomes the starting
                // progress: 0.05 over a duration of 0.25 starts it at 0.2. A zero duration starts
                // it complete, at 1, instead of dividing by zero.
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
        // A parameter that is missing or of the wrong type makes the condition fail here too: an
        // absent bool does not count as false.
        case kConditionModeIfNot:
            output.m_Fired = ReadBool(values, *entry, flag) && !flag;
            break;
        // Greater and less accept ints as well as floats, while the equality modes below accept
        // ints alone, so a float parameter never passes them.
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

namespace kinesto
{
namespace
{
int32_t TreeIndex(const StateConstant& state, uint32_t motionSet)
{
    return motionSet < state.m_BlendTreeConstantIndexCount ? state.m_BlendTreeConstantIndexArray[motionSet] : -1;
}

const BlendTreeConstant* TreeFor(const StateConstant& state, uint32_t motionSet)
{
    const int32_t index = TreeIndex(state, motionSet);
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeConstantCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[static_cast<uint32_t>(index)].Get();
}

void DestroyClipList(MotionSetClipList& list, memory::Allocator& allocator)
{
    allocator.Deallocate(list.m_ClipIndexArray);
    allocator.Deallocate(list.m_WeightArray);
    allocator.Deallocate(list.m_ReverseArray);
    allocator.Deallocate(list.m_MirrorArray);
    allocator.Deallocate(list.m_CycleOffsetArray);
    list = MotionSetClipList();
}

bool CreateClipList(MotionSetClipList& list, uint32_t capacity, memory::Allocator& allocator)
{
    list = MotionSetClipList();
    if (capacity == 0)
        return true;
    list.m_ClipIndexArray = allocator.ConstructArray<uint32_t>(capacity);
    list.m_WeightArray = allocator.ConstructArray<float>(capacity);
    list.m_ReverseArray = allocator.ConstructArray<bool>(capacity);
    list.m_MirrorArray = allocator.ConstructArray<bool>(capacity);
    list.m_CycleOffsetArray = allocator.ConstructArray<float>(capacity);
    if (!list.m_ClipIndexArray || !list.m_WeightArray || !list.m_ReverseArray || !list.m_MirrorArray || !list.m_CycleOffsetArray)
    {
        DestroyClipList(list, allocator);
        return false;
    }
    // Set last, once the five arrays exist, because the capacity is what allows writes into them.
    list.m_Capacity = capacity;
    return true;
}

void ClearClipCounts(StateOutput& output, uint32_t motionSetCount)
{
    for (uint32_t i = 0; i < motionSetCount; ++i)
        output.m_ClipListArray[i].m_ClipCount = 0;
}
} // namespace

StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator)
{
    StateMemory* memory = allocator.Construct<StateMemory>();
    if (!memory)
        return nullptr;
    if (state.m_BlendTreeConstantCount)
    {
        memory->m_BlendTreeMemoryArray = allocator.ConstructArray<BlendTreeMemory*>(state.m_BlendTreeConstantCount);
        if (!memory->m_BlendTreeMemoryArray)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        memory->m_BlendTreeCount = state.m_BlendTreeConstantCount;
        for (uint32_t i = 0; i < state.m_BlendTreeConstantCount; ++i)
        {
            const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[i].Get();
            memory->m_BlendTreeMemoryArray[i] = tree ? CreateBlendTreeMemory(*tree, allocator) : nullptr;
            if (!memory->m_BlendTreeMemoryArray[i])
            {
                DestroyStateMemory(memory, allocator);
                return nullptr;
            }
        }
    }
    return memory;
}

void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    for (uint32_t i = 0; i < memory->m_BlendTreeCount; ++i)
        DestroyBlendTreeMemory(memory->m_BlendTreeMemoryArray[i], allocator);
    allocator.Deallocate(memory->m_BlendTreeMemoryArray);
    allocator.Deallocate(memory);
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    StateMachineMemory* memory = allocator.Construct<StateMachineMemory>();
    if (!memory)
        return nullptr;
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    // A failure at one step skips the rest and ends in a single call to DestroyStateMachineMemory.
    // A count is stored only after its array exists, which keeps that call from walking an array
    // that was not made.
    bool ok = true;
    if (machine.m_MotionSetCount)
    {
        memory->m_MotionSetAutoWeightArray = allocator.ConstructArray<float>(machine.m_MotionSetCount);
        ok = memory->m_MotionSetAutoWeightArray != nullptr;
        if (ok)
            memory->m_MotionSetCount = machine.m_MotionSetCount;
    }
    if (ok && machine.m_StateConstantCount)
    {
        memory->m_StateMemoryArray = allocator.ConstructArray<StateMemory*>(machine.m_StateConstantCount);
        ok = memory->m_StateMemoryArray != nullptr;
        if (ok)
        {
            memory->m_StateMemoryCount = machine.m_StateConstantCount;
            for (uint32_t i = 0; i < machine.m_StateConstantCount && ok; ++i)
            {
                memory->m_StateMemoryArray[i] = CreateStateMemory(*machine.m_StateConstantArray[i], allocator);
                ok = memory->m_StateMemoryArray[i] != nullptr;
            }
        }
    }
    if (!ok)
    {
        DestroyStateMachineMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    for (uint32_t i = 0; i < memory->m_StateMemoryCount; ++i)
        DestroyStateMemory(memory->m_StateMemoryArray[i], allocator);
    allocator.Deallocate(memory->m_StateMemoryArray);
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray);
    allocator.Deallocate(memory);
}

StateWorkspace* CreateStateWorkspace(const StateConstant& state, uint32_t maxBlendCount, memory::Allocator& allocator)
{
    StateWorkspace* workspace = allocator.Construct<StateWorkspace>();
    if (!workspace)
        return nullptr;
    // Workspace entries are kept per motion set, unlike the memory, which is kept per tree. Sets
    // that share a tree therefore get separate inputs and outputs but the same tree memory.
    const uint32_t sets = state.m_BlendTreeConstantIndexCount;
    if (sets)
    {
        workspace->m_BlendTreeInputArray = allocator.ConstructArray<BlendTreeInput*>(sets);
        workspace->m_BlendTreeOutputArray = allocator.ConstructArray<BlendTreeOutput*>(sets);
        workspace->m_BlendTreeWorkspaceArray = allocator.ConstructArray<BlendTreeWorkspace*>(sets);
        bool ok = workspace->m_BlendTreeInputArray && workspace->m_BlendTreeOutputArray && workspace->m_BlendTreeWorkspaceArray;
        if (ok)
            workspace->m_MotionSetCount = sets;
        for (uint32_t i = 0; i < sets && ok; ++i)
        {
            const BlendTreeConstant* tree = TreeFor(state, i);
            if (!tree)
                continue;
            workspace->m_BlendTreeInputArray[i] = CreateBlendTreeInput(*tree, allocator);
            workspace->m_BlendTreeOutputArray[i] = CreateBlendTreeOutput(*tree, maxBlendCount, allocator);
            workspace->m_BlendTreeWorkspaceArray[i] = CreateBlendTreeWorkspace(*tree, allocator);
            ok = workspace->m_BlendTreeInputArray[i] && workspace->m_BlendTreeOutputArray[i] && workspace->m_BlendTreeWorkspaceArray[i];
        }
        if (!ok)
        {
            // DestroyStateWorkspace indexes all three arrays up to this count, so it may be
            // nonzero only when all three exist.
            workspace->m_MotionSetCount = workspace->m_BlendTreeInputArray && workspace->m_BlendTreeOutputArray &&
                                                  workspace->m_BlendTreeWorkspaceArray
                                              ? sets
                                              : 0;
            DestroyStateWorkspace(workspace, allocator);
            return nullptr;
        }
    }
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[i], allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[i], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[i], allocator);
    }
    allocator.Deallocate(workspace->m_BlendTreeInputArray);
    allocator.Deallocate(workspace->m_BlendTreeOutputArray);
    allocator.Deallocate(workspace->m_BlendTreeWorkspaceArray);
    allocator.Deallocate(workspace);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t maxBlendCount, memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    if (!workspace)
        return nullptr;
    if (machine.m_StateConstantCount)
    {
        workspace->m_StateWorkspaceArray = allocator.ConstructArray<StateWorkspace*>(machine.m_StateConstantCount);
        bool ok = workspace->m_StateWorkspaceArray != nullptr;
        if (ok)
            workspace->m_StateWorkspaceCount = machine.m_StateConstantCount;
        for (uint32_t i = 0; i < machine.m_StateConstantCount && ok; ++i)
        {
            workspace->m_StateWorkspaceArray[i] = CreateStateWorkspace(*machine.m_StateConstantArray[i], maxBlendCount, allocator);
            ok = workspace->m_StateWorkspaceArray[i] != nullptr;
        }
        if (!ok)
        {
            DestroyStateMachineWorkspace(workspace, allocator);
            return nullptr;
        }
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t i = 0; i < workspace->m_StateWorkspaceCount; ++i)
        DestroyStateWorkspace(workspace->m_StateWorkspaceArray[i], allocator);
    allocator.Deallocate(workspace->m_StateWorkspaceArray);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t maxBlendCount, memory::Allocator& allocator)
{
    StateMachineOutput* output = allocator.Construct<StateMachineOutput>();
    if (!output)
        return nullptr;
    const uint32_t sets = machine.m_MotionSetCount;
    if (sets)
    {
        // The current and next outputs get equal list counts and capacities, which lets
        // UpdateStateMachine swap them when a transition completes.
        output->m_CurrentStateOutput.m_ClipListArray = allocator.ConstructArray<MotionSetClipList>(sets);
        output->m_NextStateOutput.m_ClipListArray = allocator.ConstructArray<MotionSetClipList>(sets);
        bool ok = output->m_CurrentStateOutput.m_ClipListArray && output->m_NextStateOutput.m_ClipListArray;
        if (ok)
            output->m_MotionSetCount = sets;
        for (uint32_t i = 0; i < sets && ok; ++i)
            ok = CreateClipList(output->m_CurrentStateOutput.m_ClipListArray[i], maxBlendCount, allocator) &&
                 CreateClipList(output->m_NextStateOutput.m_ClipListArray[i], maxBlendCount, allocator);
        if (!ok)
        {
            DestroyStateMachineOutput(output, allocator);
            return nullptr;
        }
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    for (uint32_t i = 0; i < output->m_MotionSetCount; ++i)
    {
        DestroyClipList(output->m_CurrentStateOutput.m_ClipListArray[i], allocator);
        DestroyClipList(output->m_NextStateOutput.m_ClipListArray[i], allocator);
    }
    allocator.Deallocate(output->m_CurrentStateOutput.m_ClipListArray);
    allocator.Deallocate(output->m_NextStateOutput.m_ClipListArray);
    allocator.Deallocate(output);
}

BlendTreeMemory* GetBlendTreeMemory(const StateConstant& state, const StateMemory& memory, uint32_t motionSetIndex)
{
    const int32_t index = TreeIndex(state, motionSetIndex);
    if (index < 0 || static_cast<uint32_t>(index) >= memory.m_BlendTreeCount)
        return nullptr;
    return memory.m_BlendTreeMemoryArray[static_cast<uint32_t>(index)];
}

// Evaluates the state's tree for each motion set, appends the resulting clips to the output lists
// and returns one blended duration. It does not clear the lists, so they must be emptied first, as
// UpdateState does. factor scales the clip weights but not the duration.
float EvaluateStateMotionSets(const ValueArrayConstant* layout, const StateConstant& state, const StateMachineInput& input, StateOutput& output,
                              StateMemory& memory, StateWorkspace& workspace, float factor, uint32_t motionSetCount)
{
    float duration = 0;
    const uint32_t sets = motionSetCount < workspace.m_MotionSetCount ? motionSetCount : workspace.m_MotionSetCount;
    for (uint32_t i = 0; i < sets; ++i)
    {
        const BlendTreeConstant* tree = TreeFor(state, i);
        BlendTreeMemory* treeMemory = GetBlendTreeMemory(state, memory, i);
        if (!tree || !treeMemory || i >= state.m_LeafInfoCount)
            continue;
        BlendTreeInput& treeInput = *workspace.m_BlendTreeInputArray[i];
        BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputArray[i];

        // The tree's parameters, copied from the controller's; a parameter it lacks reads 0.
        if (const ValueArrayConstant* events = tree->m_BlendEventArrayConstant.Get())
        {
            ValueArray& blendValues = *treeInput.m_BlendValueArray;
            for (uint32_t e = 0; e < events->m_Count; ++e)
            {
                const ValueConstant& event = events->m_ValueArray[e];
                if (event.m_Index >= blendValues.m_FloatCount)
                    continue;
                float value = 0;
                const int found = FindValueIndex(layout, event.m_ID);
                if (found >= 0 && input.m_Values)
                {
                    const ValueConstant& parameter = layout->m_ValueArray[static_cast<uint32_t>(found)];
                    if (parameter.m_Type == kFloatType && parameter.m_Index < input.m_Values->m_FloatCount)
                        value = input.m_Values->m_FloatValues[parameter.m_Index];
                }
                blendValues.m_FloatValues[event.m_Index] = value;
            }
        }
        EvaluateBlendTree(*tree, treeInput, *treeMemory, treeOutput, *workspace.m_BlendTreeWorkspaceArray[i]);

        // Each listed leaf found among the state's leaves, searching on from the last match.
        const LeafInfoConstant& leaves = state.m_LeafInfoArray[i];
        MotionSetClipList& list = output.m_ClipListArray[i];
        // Searching on from the last match pairs repeated ids with successive leaves: for leaves
        // 7, 9, 7 and listed ids 7, 9, 7 the positions are 0, 1, 2. This relies on the tree
        // listing its leaves in the same order; an id that is not found from this position on is
        // dropped.
        uint32_t from = 0;
        for (uint32_t k = 0; k < treeOutput.m_MaxBlendCount; ++k)
        {
            const BlendTreeNodeOutput& entry = treeOutput.m_OutputBlendArray[k];
            if (entry.m_ID == kNoIndex)
                break;
            for (uint32_t p = from; p < leaves.m_Count; ++p)
            {
                if (leaves.m_IDArray[p] != entry.m_ID)
                    continue;
                from = p + 1;
                if (list.m_ClipCount < list.m_Capacity)
                {
                    const uint32_t c = list.m_ClipCount++;
                    list.m_ClipIndexArray[c] = leaves.m_IndexOffset + p;
                    list.m_WeightArray[c] = entry.m_BlendValue * factor;
                    // Two reversals cancel: a reversed leaf in a state with negative speed plays
                    // forward. Mirroring combines the same way.
                    list.m_ReverseArray[c] = entry.m_Reverse != (state.m_Speed < 0);
                    list.m_MirrorArray[c] = entry.m_Mirror != state.m_Mirror;
                    list.m_CycleOffsetArray[c] = entry.m_CycleOffset + state.m_CycleOffset;
                }
                break;
            }
        }

        // Timing share: this set's timing weight less what the later sets with trees take.
        float share = input.m_MotionSetTimingWeightArray ? input.m_MotionSetTimingWeightArray[i] : 1.0f;
        // Later sets override earlier ones in timing. With timing weights 1 and 0.25, set 0 gets a
        // share of 0.75 and set 1 gets 0.25, so durations of 2 and 4 give 2.5. Without a weight
        // array each weight is 1, and a set's share drops to 0 once a later set has a tree.
        for (uint32_t j = i + 1; j < sets; ++j)
            if (TreeFor(state, j))
                share *= 1.0f - (input.m_MotionSetTimingWeightArray ? input.m_MotionSetTimingWeightArray[j] : 1.0f);
        duration += treeOutput.m_BlendedDuration * share;
    }
    return duration;
}

// Steps one state: blend trees first, since the duration they give sets how far the normalized
// time moves, then either a jump to a requested start or a normal step. It serves both the current
// and the next state, in that order within a frame.
void UpdateState(const ValueArrayConstant* layout, const StateConstant& state, const StateMachineInput& input, StateMachineMemory& machineMemory,
                 StateOutput& output, float& duration, StateMemory& memory, StateWorkspace& workspace, uint32_t motionSetCount)
{
    ClearClipCounts(output, motionSetCount);
    output.m_IKOnFeet = state.m_IKOnFeet;
    // A speed of 0 makes a state with trees infinitely long, so its step is 0: it does not advance.
    const float blended = EvaluateStateMotionSets(layout, state, input, output, memory, workspace, 1.0f, motionSetCount);
    // The speed's sign is dropped because reversal is carried by the clips' reverse flags. A
    // blended duration of 2 at speed 0.5 gives 4, and a delta of 0.1 then moves the time by 0.025.
    const float d = blended != 0.0f ? blended / std::fabs(state.m_Speed) : 0.0f;
    duration = d;
    // A state without trees has duration 0; a length of 1 is used for stepping, so its normalized
    // time advances by the delta time itself.
    const float length = d != 0.0f ? d : 1.0f;
    const float step = input.m_DeltaTime / length;
    GotoStateInfo* request = input.m_GotoStateInfo;
    // A request with id 0 names no state: it means that the state being updated starts at the
    // given time. UpdateStateMachine writes such a request when a transition fires, and the next
    // state's update then takes it.
    if (machineMemory.m_ActiveGotoState && request && request->m_StateID == 0)
    {
        // Dividing by this state's length turns the offset into its own normalized time: 0.1 in a
        // state of length 4 adds 0.025.
        output.m_Time = request->m_NormalizedTime + request->m_TimeOffset / length;
        output.m_PreviousTime = request->m_NormalizedTime - step;
        machineMemory.m_ActiveGotoState = false;
        request->m_TimeOffset = 0;
    }
    else
    {
        output.m_PreviousTime = memory.m_PreviousTime;
        output.m_Time = output.m_PreviousTime + step;
    }
    memory.m_PreviousTime = output.m_Time;
    memory.m_Duration = d;
}

namespace
{
bool ListsClips(const StateOutput& output, uint32_t motionSet)
{
    return output.m_ClipListArray[motionSet].m_ClipCount > 0;
}

// Tests transitions [0, count) in order; the index of the first that fires, or -1.
int FirstFired(OffsetPtr<TransitionConstant>* transitions, uint32_t count, const TransitionInput& input, TransitionOutput& fired,
               const ValueArrayConstant* layout)
{
    // Array order is priority: testing stops at the first transition that fires. fired is reused
    // for each test, so its contents mean something only when the result is not -1.
    for (uint32_t j = 0; j < count; ++j)
    {
        const TransitionConstant* transition = transitions[j].Get();
        if (!transition)
            continue;
        EvaluateTransition(*transition, input, fired, layout);
        if (fired.m_Fired)
            return static_cast<int>(j);
    }
    return -1;
}
} // namespace

void UpdateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                        StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const uint32_t sets = output.m_MotionSetCount < memory.m_MotionSetCount ? output.m_MotionSetCount : memory.m_MotionSetCount;
    output.m_TransitionWeight = 0;
    ClearClipCounts(output.m_CurrentStateOutput, output.m_MotionSetCount);
    ClearClipCounts(output.m_NextStateOutput, output.m_MotionSetCount);
    const uint32_t stateCount = machine.m_StateConstantCount;
    // With no states, or with memory or workspace too small for the machine, the frame produces no
    // clips and zero weights rather than indexing past an array.
    if (stateCount == 0 || memory.m_StateMemoryCount < stateCount || workspace.m_StateWorkspaceCount < stateCount ||
        memory.m_CurrentStateIndex >= stateCount)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0;
        return;
    }
    // The layout is read from the workspace, which CreateStateMachineWorkspace does not fill in,
    // so it must be set before the update for parameters to be found.
    const ValueArrayConstant* layout = workspace.m_ValuesConstant;

    const uint32_t current = memory.m_CurrentStateIndex;
    const StateConstant& currentState = *machine.m_StateConstantArray[current];
    float currentDuration = 0;
    // The current state steps first: the exit time tests below need its times from this frame, and
    // the overshoot needs its duration.
    UpdateState(layout, currentState, input, memory, output.m_CurrentStateOutput, currentDuration, *memory.m_StateMemoryArray[current],
                *workspace.m_StateWorkspaceArray[current], sets);

    TransitionInput transitionInput;
    transitionInput.m_Values = input.m_Values;
    transitionInput.m_CurrentTime = output.m_CurrentStateOutput.m_Time;
    transitionInput.m_PreviousTime = output.m_CurrentStateOutput.m_PreviousTime;
    // Taken before the code below changes the memory, since a new transition overwrites the flag
    // and the id. An own transition's id has a meaning only together with the current state, so
    // the lookup uses that state.
    const bool wasInTransition = memory.m_InTransition;
    const uint32_t runningId = memory.m_TransitionId;
    const TransitionConstant* running = wasInTransition ? GetTransitionConstant(machine, currentState, runningId) : nullptr;

    for (uint32_t i = 0; i < sets; ++i)
        memory.m_MotionSetAutoWeightArray[i] = ListsClips(output.m_CurrentStateOutput, i) ? 1.0f : 0.0f;

    bool served = false;
    GotoStateInfo* request = input.m_GotoStateInfo;
    // An explicit request goes ahead of the conditions. If its id matches no state it stays
    // active, and the normal transitions are tested instead.
    if (memory.m_ActiveGotoState && request)
    {
        const int found = FindStateIndex(machine, request->m_StateID);
        if (found >= 0)
        {
            served = true;
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = static_cast<uint32_t>(found);
            memory.m_TransitionId = kGotoTransitionId;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            // The next state's update adds one step to this time. The active flag is already
            // cleared, so UpdateState takes its normal branch and does not jump.
            memory.m_StateMemoryArray[found]->m_PreviousTime = request->m_NormalizedTime + request->m_TransitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
        }
    }

    // While a goto transition runs its id stays in memory, so conditions cannot interrupt it;
    // another goto request can.
    if (!served && memory.m_TransitionId != kGotoTransitionId)
    {
        // How many of each phase may fire: all without a running transition, none while an
        // atomic one runs, else only those ahead of the running one in its own phase.
        uint32_t anyCount = machine.m_AnyStateTransitionConstantCount;
        uint32_t ownCount = currentState.m_TransitionConstantCount;
        if (wasInTransition)
        {
            // When one of the state's own transitions runs, the any-state ones are still tested in
            // full: with own transition 1 running, just own transition 0 is left beside them. With
            // any-state transition 2 running, any-state 0 and 1 are left and no own ones.
            if (running && running->m_Atomic)
                anyCount = ownCount = 0;
            else if (runningId >= kAnyStateTransitionBase)
            {
                const uint32_t k = runningId - kAnyStateTransitionBase;
                anyCount = k < anyCount ? k : anyCount;
                ownCount = 0;
            }
            else
                ownCount = runningId < ownCount ? runningId : ownCount;
        }
        TransitionOutput fired;
        int index = FirstFired(machine.m_AnyStateTransitionConstantArray.Get(), anyCount, transitionInput, fired, layout);
        uint32_t id = index >= 0 ? kAnyStateTransitionBase + static_cast<uint32_t>(index) : 0;
        const TransitionConstant* transition =
            index >= 0 ? machine.m_AnyStateTransitionConstantArray[static_cast<uint32_t>(index)].Get() : nullptr;
        if (index < 0)
        {
            index = FirstFired(currentState.m_TransitionConstantArray.Get(), ownCount, transitionInput, fired, layout);
            id = static_cast<uint32_t>(index);
            transition = index >= 0 ? currentState.m_TransitionConstantArray[static_cast<uint32_t>(index)].Get() : nullptr;
        }
        if (transition && transition->m_DestinationState < stateCount)
        {
            memory.m_InTransition = true;
            memory.m_NextStateIndex = transition->m_DestinationState;
            memory.m_TransitionId = id;
            memory.m_TransitionDuration = fired.m_TransitionDuration;
            memory.m_TransitionOffset = fired.m_TransitionOffset;
            memory.m_TransitionTime = fired.m_TransitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            // Hands the start time to the next state's update through the request, with id 0 as
            // the mark. Without a request record the next state goes on from its stored time.
            if (request)
            {
                memory.m_ActiveGotoState = true;
                request->m_StateID = 0;
                request->m_NormalizedTime = fired.m_TransitionOffset;
                // The overshoot is a fraction of the current state's cycle, so multiplying by its
                // duration gives time: 0.05 of a duration of 2 is 0.1, which UpdateState divides
                // by the next state's length.
                request->m_TimeOffset = fired.m_ExitTimeOvershoot * memory.m_StateMemoryArray[current]->m_Duration;
            }
        }
    }

    if (!memory.m_InTransition || memory.m_NextStateIndex >= stateCount)
        return;

    // A transition that starts from rest in this frame keeps its starting progress and is not
    // advanced again.
    if (wasInTransition)
    {
        const float length = currentDuration != 0.0f ? currentDuration : 1.0f;
        // The duration is a fraction of the current state's length: 0.25 of a length of 2 is 0.5,
        // so a delta of 0.05 adds 0.1. A zero duration adds 1, which completes the transition at
        // once.
        memory.m_TransitionTime +=
            memory.m_TransitionDuration == 0.0f ? 1.0f : input.m_DeltaTime / (memory.m_TransitionDuration * length);
    }
    output.m_TransitionWeight = memory.m_TransitionTime < 0 ? 0 : (memory.m_TransitionTime > 1 ? 1 : memory.m_TransitionTime);
    const uint32_t next = memory.m_NextStateIndex;
    float nextDuration = 0;
    UpdateState(layout, *machine.m_StateConstantArray[next], input, memory, output.m_NextStateOutput, nextDuration,
                *memory.m_StateMemoryArray[next], *workspace.m_StateWorkspaceArray[next], sets);

    for (uint32_t i = 0; i < sets; ++i)
    {
        const bool a = ListsClips(output.m_CurrentStateOutput, i);
        const bool b = ListsClips(output.m_NextStateOutput, i);
        // A set fed by both states keeps full weight, since the crossfade happens between them. At
        // a transition weight of 0.3 a set that only the current state fills gets 0.7, and one
        // that only the next state fills gets 0.3.
        memory.m_MotionSetAutoWeightArray[i] = a && b ? 1.0f : a ? 1.0f - output.m_TransitionWeight : b ? output.m_TransitionWeight : 0.0f;
    }

    if (memory.m_TransitionTime >= 1.0f)
    {
        // Triggers the completed transition waited on are used up.
        if (running && input.m_Values && layout)
        {
            // Only triggers tested by kConditionModeIf are reset; plain bools keep their value.
            // The reset waits for completion, so this code leaves a trigger set while its
            // transition runs.
            for (uint32_t c = 0; c < running->m_ConditionConstantCount; ++c)
            {
                const ConditionConstant* condition = running->m_ConditionConstantArray[c].Get();
                if (!condition || condition->m_ConditionMode != kConditionModeIf)
                    continue;
                const int found = FindValueIndex(layout, condition->m_EventID);
                if (found < 0)
                    continue;
                const ValueConstant& parameter = layout->m_ValueArray[static_cast<uint32_t>(found)];
                if (parameter.m_Type == kTriggerType && parameter.m_Index < input.m_Values->m_BoolCount)
                    input.m_Values->m_BoolValues[parameter.m_Index] = false;
            }
        }
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        // 0 is also the id of the first own transition, so m_InTransition is what tells that none
        // runs. Clearing the id still matters, because a leftover kGotoTransitionId would block
        // the condition tests.
        memory.m_TransitionId = 0;
        memory.m_TransitionTime = 0;
        memory.m_TransitionDuration = 0;
        memory.m_TransitionOffset = 0;
        memory.m_CurrentStateIndex = next;
        // The next state's clips become the current ones in the same frame, matching the new
        // index. The set weights need no change: at a transition weight of 1 they already equal
        // those of the next state alone.
        std::swap(output.m_CurrentStateOutput, output.m_NextStateOutput);
        output.m_TransitionWeight = 0;
    }
}
} // namespace kinesto
