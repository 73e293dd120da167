#pragma once

#include "Runtime/Animator/Kinesto/BlendTree.h"
#include "Runtime/Animator/Kinesto/ControllerConstant.h"
#include "Runtime/Animator/Kinesto/ValueArray.h"

#include <cstdint>

namespace kinesto
{
// Transition identifiers: below 20000 an index into the current state's transitions, 20000 and
// up an index into the any-state transitions, 30000 a transition started by a goto request.
enum : uint32_t
{
    kAnyStateTransitionBase = 20000,
    kGotoTransitionId = 30000,
};

// What a transition test reads: the parameters and the source state's normalized times.
struct TransitionInput
{
    const ValueArray* m_Values = nullptr;
    float m_CurrentTime = 0;
    float m_PreviousTime = 0;
};

struct TransitionOutput
{
    bool m_Fired = false;
    float m_TransitionTime = 0;
    float m_TransitionOffset = 0;
    float m_ExitTimeOvershoot = 0;
    float m_TransitionDuration = 0;
};

// A state's persistent record: one blend tree memory per tree of the state, its normalized time
// at the end of its last update and its length in seconds then.
struct StateMemory
{
    uint32_t m_BlendTreeCount = 0;
    BlendTreeMemory** m_BlendTreeMemoryArray = nullptr;
    float m_PreviousTime = 0;
    float m_Duration = 0;
};

// A state machine's persistent record.
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetAutoWeightArray = nullptr;
    uint32_t m_StateMemoryCount = 0;
    StateMemory** m_StateMemoryArray = nullptr;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

// A request to jump to a state (identifier 0: the destination of a transition that just fired).
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    float m_TimeOffset = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    ValueArray* m_Values = nullptr; // completed transitions reset their triggers here
    const float* m_MotionSetTimingWeightArray = nullptr;
    GotoStateInfo* m_GotoStateInfo = nullptr;
};

// The weighted clips one state lists for one motion set; arrays hold `m_Capacity` entries.
struct MotionSetClipList
{
    uint32_t m_ClipCount = 0;
    uint32_t m_Capacity = 0;
    uint32_t* m_ClipIndexArray = nullptr;
    float* m_WeightArray = nullptr;
    bool* m_ReverseArray = nullptr;
    bool* m_MirrorArray = nullptr;
    float* m_CycleOffsetArray = nullptr;
};

struct StateOutput
{
    MotionSetClipList* m_ClipListArray = nullptr; // one per motion set
    float m_Time = 0;
    float m_PreviousTime = 0;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_TransitionWeight = 0;
    StateOutput m_CurrentStateOutput;
    StateOutput m_NextStateOutput;
    uint32_t m_MotionSetCount = 0;
};

// Per motion set with a tree: its input, output and workspace; null for the others.
struct StateWorkspace
{
    uint32_t m_MotionSetCount = 0;
    BlendTreeInput** m_BlendTreeInputArray = nullptr;
    BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
};

struct StateMachineWorkspace
{
    uint32_t m_StateWorkspaceCount = 0;
    StateWorkspace** m_StateWorkspaceArray = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr; // the controller's parameter layout
};

// Records, made when an Animator binds its controller; null (with nothing left over) when the
// allocator fails.
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator);
void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateWorkspace* CreateStateWorkspace(const StateConstant& state, uint32_t maxBlendCount, memory::Allocator& allocator);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t maxBlendCount, memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t maxBlendCount, memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

// Index of the first state whose path or name identifier is `id`; -1 when none.
int FindStateIndex(const StateMachineConstant& machine, uint32_t id);
// The transition an identifier names from the current state; null for goto transitions and
// identifiers past the arrays.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& current, uint32_t id);
// The state's blend tree memory for a motion set; null when it has no tree there.
BlendTreeMemory* GetBlendTreeMemory(const StateConstant& state, const StateMemory& memory, uint32_t motionSetIndex);

// One frame of one state machine: advances the current state, starts, interrupts and completes
// transitions, and lists the weighted clips of both states. Allocates nothing.
void UpdateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                        StateMachineMemory& memory, StateMachineWorkspace& workspace);
// One frame of one state into `output`; `duration` gets the state's length in seconds.
void UpdateState(const ValueArrayConstant* layout, const StateConstant& state, const StateMachineInput& input, StateMachineMemory& machineMemory,
                 StateOutput& output, float& duration, StateMemory& memory, StateWorkspace& workspace, uint32_t motionSetCount);
// Lists the state's clips per motion set, weighted by `factor`; answers the state's blended
// duration (0 without trees).
float EvaluateStateMotionSets(const ValueArrayConstant* layout, const StateConstant& state, const StateMachineInput& input, StateOutput& output,
                              StateMemory& memory, StateWorkspace& workspace, float factor, uint32_t motionSetCount);

// Tests the transition's conditions in order (all must hold; none never fires) against the
// parameters laid out by `layout`.
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const ValueArrayConstant* layout);
} // namespace kinesto
