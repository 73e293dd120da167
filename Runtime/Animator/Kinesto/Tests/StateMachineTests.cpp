/*
 * Exercises the state machine in two stages. The early tests call EvaluateTransition on hand-built
 * transitions, with a Parameters object supplying the values and their layout, and check when
 * conditions fire and how far past an exit time a frame lands. The later tests drive a Machine,
 * whose Step hands the same memory, workspace, output and goto request to UpdateStateMachine frame
 * after frame, and read those records to follow transitions, interruptions and jumps. Parameters
 * and goto flags must be set before the Step that is to see them. The last test makes record
 * creation fail at growing allocation budgets and checks that nothing stays allocated.
 */
#include "Runtime/Animator/Kinesto/StateMachine.h"
#include "Runtime/Animator/Kinesto/Tests/KinestoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinesto;

namespace
{
// Parameters: 0 "flag" (bool), 1 "count" (int), 2 "level" (float), 3 "shot" (trigger).
struct Parameters
{
    // The layout, values, conditions and transitions of a case come from here and are not
    // destroyed one by one, so none of them may be used once this object is gone.
    memory::ChainedAllocator a{4096};
    ValueArrayConstant* layout = nullptr;
    ValueArray* values = nullptr;

    Parameters()
    {
        const uint32_t types[] = {kBoolType, kInt32Type, kFloatType, kTriggerType};
        layout = CreateValueArrayConstantFromTypes(types, 4, a);
        // Conditions find a parameter by ID, not by position. The IDs 100 to 103 differ from the
        // positions 0 to 3, so a lookup that confused the two would miss.
        for (uint32_t i = 0; i < 4; ++i)
            layout->m_ValueArray[i].m_ID = 100 + i;
        values = CreateValueArray(*layout, a);
    }
    // The layout position leads to an index within the value's own section. The accessors go
    // through m_Index because positions and section indices differ: "level" is at position 2 but
    // is the first float.
    bool& Flag() { return values->m_BoolValues[layout->m_ValueArray[0].m_Index]; }
    int32_t& Count() { return values->m_IntValues[layout->m_ValueArray[1].m_Index]; }
    float& Level() { return values->m_FloatValues[layout->m_ValueArray[2].m_Index]; }
    // A trigger lives in the bool section after "flag", so this is m_BoolValues[1] although its
    // layout position is 3.
    bool& Shot() { return values->m_BoolValues[layout->m_ValueArray[3].m_Index]; }
};

// Runs one transition over the frame from previous to current, both in normalized state time,
// where 1.0 is one full cycle. Nothing carries over between calls except what the caller keeps in
// p.
TransitionOutput Evaluate(Parameters& p, const TransitionConstant& t, float previous, float current)
{
    TransitionInput input;
    input.m_Values = p.values;
    input.m_PreviousTime = previous;
    input.m_CurrentTime = current;
    TransitionOutput output;
    // Starting from true makes the cases that expect no firing meaningful: they pass only if
    // EvaluateTransition writes false itself.
    output.m_Fired = true;
    output.m_TransitionTime = 42; // stale values must be replaced
    EvaluateTransition(t, input, output, p.layout);
    return output;
}
} // namespace

TEST(StateMachine, ExitTimes)
{
    struct Case
    {
        // These are fractions of a cycle, and the whole part of previous and current counts
        // completed cycles: 1.80 is 0.8 into the second one.
        float exitTime, duration, previous, current;
        bool fires;
        // The overshoot is current minus the exit point just crossed, and the transition time is
        // that overshoot divided by the duration. In the first row 1.10 - 0.75 = 0.35 and 0.35 /
        // 0.25 = 1.4, so the result is not clamped to 1. In the fourth row the exit point recurs
        // at 1.75, giving 1.80 - 1.75 = 0.05 and 0.05 / 0.25 = 0.2.
        float overshoot, transitionTime;
    };
    const Case cases[] = {
        {0.75f, 0.25f, 0.70f, 1.10f, true, 0.35f, 1.4f},   // wrapped past the cycle's end
        {0.75f, 0.25f, 0.50f, 0.80f, true, 0.05f, 0.2f},   // crossed inside one cycle
        {0.75f, 0.25f, 0.75f, 0.90f, false, 0, 0},         // already past last frame
        {0.75f, 0.25f, 1.50f, 1.80f, true, 0.05f, 0.2f},   // repeats in the second cycle
        {0.75f, 0.0f, 0.70f, 0.80f, true, 0.05f, 1.0f},    // no duration: completes at once
        {2.0f, 0.5f, 1.90f, 2.10f, true, 0.1f, 0.2f},      // beyond one cycle: the frame that crosses it
        {2.0f, 0.5f, 2.10f, 2.30f, false, 0, 0},           // ... and only that one
        {2.0f, 0.5f, 0.90f, 1.10f, false, 0, 0},           // not its cycle's fraction
        {0.0f, 0.5f, 0.90f, 1.10f, true, 0.1f, 0.2f},      // exit at a cycle's start
    };
    for (const Case& c : cases)
    {
        Parameters p;
        // Parameter ID 0 matches nothing in the layout, yet the condition can fire: an exit time
        // is judged from the two frame times alone.
        ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, c.exitTime, p.a)};
        TransitionConstant* t = CreateTransitionConstant(conditions, 1, c.duration, 0.3f, true, 1, 0, 0, p.a);
        const TransitionOutput out = Evaluate(p, *t, c.previous, c.current);
        SCOPED_TRACE(testing::Message() << "exit " << c.exitTime << " from " << c.previous << " to " << c.current);
        EXPECT_EQ(out.m_Fired, c.fires);
        // Offset and duration are checked outside the branch below because they are filled in from
        // the transition even when it does not fire.
        EXPECT_FLOAT_EQ(out.m_TransitionOffset, 0.3f);
        EXPECT_FLOAT_EQ(out.m_TransitionDuration, c.duration);
        // Overshoot and transition time are compared for firing cases only; the zeros in the other
        // rows are placeholders.
        if (c.fires)
        {
            EXPECT_NEAR(out.m_ExitTimeOvershoot, c.overshoot, 1e-5f);
            EXPECT_NEAR(out.m_TransitionTime, c.transitionTime, 1e-4f);
        }
    }
}

TEST(StateMachine, ConditionModes)
{
    struct Case
    {
        // The parameter is an ID from Parameters, 100 to 103, and 999 stands for one the layout
        // lacks.
        uint32_t mode, parameter;
        // Comparisons are strict: level 0.5 against threshold 0.5 is not Greater. The threshold
        // stays a float for an int parameter, so count 2 is Greater than 1.5.
        float threshold;
        bool fires;
    };
    // flag true, count 2, level 0.5, shot false
    const Case cases[] = {
        {kConditionModeIf, 100, 0, true},
        {kConditionModeIfNot, 100, 0, false},
        {kConditionModeIf, 103, 0, false},        // trigger not set
        {kConditionModeIfNot, 103, 0, true},
        {kConditionModeGreater, 102, 0.25f, true},
        {kConditionModeGreater, 102, 0.5f, false},
        {kConditionModeLess, 102, 0.75f, true},
        {kConditionModeGreater, 101, 1.5f, true}, // int read as float
        {kConditionModeLess, 101, 1.5f, false},
        {kConditionModeGreater, 100, -1.0f, false}, // a bool is no number
        {kConditionModeEquals, 101, 2.0f, true},
        {kConditionModeEquals, 101, 3.0f, false},
        {kConditionModeNotEqual, 101, 3.0f, true},
        {kConditionModeEquals, 102, 0.5f, false}, // equality reads ints only
        {kConditionModeIf, 999, 0, false},        // missing parameter
        {kConditionModeIfNot, 999, 0, false},
        {0, 100, 0, false},                       // unknown modes
        {8, 100, 0, false},
    };
    for (const Case& c : cases)
    {
        Parameters p;
        p.Flag() = true;
        p.Count() = 2;
        p.Level() = 0.5f;
        p.Shot() = false;
        ConditionConstant* conditions[] = {CreateConditionConstant(c.mode, c.parameter, c.threshold, 0, p.a)};
        TransitionConstant* t = CreateTransitionConstant(conditions, 1, 0.25f, 0, true, 1, 0, 0, p.a);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " parameter " << c.parameter << " threshold " << c.threshold);
        // IfNot is not the plain opposite of If. For the missing ID 999 both give false, so a
        // transition naming an absent parameter stays put instead of firing on the negated test.
        EXPECT_EQ(Evaluate(p, *t, 0, 0.1f).m_Fired, c.fires);
    }
}

TEST(StateMachine, ConditionsAreAndedAndNoneNeverFires)
{
    Parameters p;
    p.Flag() = true;
    // A plain "and" over zero conditions would be true and would leave the state at once, so the
    // empty list needs its own rule: it does not fire.
    TransitionConstant* empty = CreateTransitionConstant(nullptr, 0, 0.25f, 0, true, 1, 0, 0, p.a);
    EXPECT_FALSE(Evaluate(p, *empty, 0.7f, 0.8f).m_Fired);

    ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, 0.75f, p.a),
                                       CreateConditionConstant(kConditionModeIf, 100, 0, 0, p.a)};
    TransitionConstant* both = CreateTransitionConstant(conditions, 2, 0.25f, 0, true, 1, 0, 0, p.a);
    // The frame 0.7 to 0.8 crosses 0.75 while the flag is set, so both conditions hold. The two
    // checks after it break one condition at a time.
    EXPECT_TRUE(Evaluate(p, *both, 0.7f, 0.8f).m_Fired);
    EXPECT_FALSE(Evaluate(p, *both, 0.5f, 0.6f).m_Fired) << "exit time not reached";
    p.Flag() = false;
    EXPECT_FALSE(Evaluate(p, *both, 0.7f, 0.8f).m_Fired) << "flag cleared";
}

TEST(StateMachine, StatesAndTransitionsByIdentifier)
{
    memory::ChainedAllocator a(4096);
    TransitionConstant* own[] = {CreateTransitionConstant(nullptr, 0, 0, 0, true, 1, 0, 0, a),
                                 CreateTransitionConstant(nullptr, 0, 0, 0, true, 0, 0, 0, a)};
    TransitionConstant* any[] = {CreateTransitionConstant(nullptr, 0, 0, 0, true, 1, 0, 0, a)};
    BlendTreeConstant* none[] = {nullptr};
    // In these calls 11 and 21 are the name and path IDs of the first state, 12 and 11 those of
    // the second. The value 11 is shared on purpose, as a name in one state and a path in the
    // other.
    StateConstant* states[] = {CreateStateConstant(own, 2, 1, true, false, 0, none, 1, 11, 21, 0, true, a),
                               CreateStateConstant(nullptr, 0, 1, true, false, 0, none, 1, 12, 11, 0, true, a)};
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, any, 1, 1, a);
    ASSERT_NE(machine, nullptr);

    EXPECT_EQ(FindStateIndex(*machine, 21), 0) << "by path";
    EXPECT_EQ(FindStateIndex(*machine, 12), 1) << "by name";
    // One pass tests both IDs of a state before moving to the next, or at least gives that result:
    // 11 is the name of state 0 and the path of state 1, and index 0 wins.
    EXPECT_EQ(FindStateIndex(*machine, 11), 0) << "the first in array order";
    EXPECT_EQ(FindStateIndex(*machine, 99), -1);

    const StateConstant& first = *machine->m_StateConstantArray[0];
    // A transition ID encodes its source. Small values index the state's own list, values from
    // kAnyStateTransitionBase index the machine's shared list after subtracting the base, and an
    // index past the end of either list gives null.
    EXPECT_EQ(GetTransitionConstant(*machine, first, 0), own[0]);
    EXPECT_EQ(GetTransitionConstant(*machine, first, 1), own[1]);
    EXPECT_EQ(GetTransitionConstant(*machine, first, 2), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, first, kAnyStateTransitionBase), any[0]);
    EXPECT_EQ(GetTransitionConstant(*machine, first, kAnyStateTransitionBase + 1), nullptr);
    // A goto has an ID of its own but no stored transition behind it, so callers must expect null
    // here.
    EXPECT_EQ(GetTransitionConstant(*machine, first, kGotoTransitionId), nullptr);
}

namespace
{
// States of one-second single clips (clip IDs 10, 11, ...), parameters go (bool, 200) and shot
// (trigger, 201), and the records one Animator keeps for the machine.
struct Machine
{
    memory::ChainedAllocator a{8192};
    ValueArrayConstant* layout = nullptr;
    ValueArray* values = nullptr;
    StateMachineConstant* constant = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    // Handed to every Step by pointer, but the tests make it take effect by also setting
    // m_ActiveGotoState in the memory.
    GotoStateInfo request;
    // One entry, for the single motion set with which the constructor creates the machine,
    // workspace and output.
    float timing[1] = {1.0f};

    // Builds stateCount looping one-clip states. With transitions null, transitionCounts is not
    // read and may be null too; speeds must hold stateCount entries.
    Machine(const float* speeds, TransitionConstant*** transitions, const uint32_t* transitionCounts, uint32_t stateCount,
            TransitionConstant** any = nullptr, uint32_t anyCount = 0)
    {
        const uint32_t types[] = {kBoolType, kTriggerType};
        layout = CreateValueArrayConstantFromTypes(types, 2, a);
        layout->m_ValueArray[0].m_ID = 200;
        layout->m_ValueArray[1].m_ID = 201;
        values = CreateValueArray(*layout, a);
        // Sets the upper limit for a fixture: stateCount may be at most 4.
        StateConstant* states[4] = {};
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            // State s gets clip ID 10 + s, name ID 1000 + s and path ID 2000 + s, so an ID in a
            // test tells both the state and the kind of identifier: 2001 is the path of state 1.
            BlendTreeConstant* trees[] = {CreateSingleClipBlendTree(10 + s, a)};
            states[s] = CreateStateConstant(transitions ? transitions[s] : nullptr, transitions ? transitionCounts[s] : 0, speeds[s], true,
                                            false, 0, trees, 1, 1000 + s, 2000 + s, 0, true, a);
        }
        constant = CreateStateMachineConstant(states, stateCount, 0, any, anyCount, 1, a);
        memory = CreateStateMachineMemory(*constant, a);
        workspace = CreateStateMachineWorkspace(*constant, 1, a);
        output = CreateStateMachineOutput(*constant, 1, a);
        // The layout is how conditions turn the IDs 200 and 201 into values; without this link to
        // the workspace, Step would have values but no way to look them up.
        workspace->m_ValuesConstant = layout;
        // The state's length is read from its tree's memory, so it is seeded before the first
        // update. With a length of 1 second, a step of 0.1 seconds moves normalized time by 0.1.
        for (uint32_t s = 0; s < stateCount; ++s)
            memory->m_StateMemoryArray[s]->m_BlendTreeMemoryArray[0]->m_NodeDurationArray[0] = 1.0f;
    }
    // Advances the machine by dt seconds. The input is rebuilt on each call, so state time and
    // transition progress survive between frames solely through the records passed along with it.
    void Step(float dt)
    {
        StateMachineInput input;
        input.m_DeltaTime = dt;
        input.m_Values = values;
        input.m_MotionSetTimingWeightArray = timing;
        input.m_GotoStateInfo = &request;
        UpdateStateMachine(*constant, input, *output, *memory, *workspace);
    }
    bool& Go() { return values->m_BoolValues[layout->m_ValueArray[0].m_Index]; }
    bool& Shot() { return values->m_BoolValues[layout->m_ValueArray[1].m_Index]; }
    const MotionSetClipList& Current() const { return output->m_CurrentStateOutput.m_ClipListArray[0]; }
    const MotionSetClipList& Next() const { return output->m_NextStateOutput.m_ClipListArray[0]; }
};

// Makes a transition with a single condition, zero threshold and zero offset. The exit time
// matters just for kConditionModeExitTime, so other modes can leave it out.
TransitionConstant* Transition(memory::Allocator& a, uint32_t destination, float duration, bool atomic, uint32_t mode, uint32_t parameter,
                               float exitTime = 0)
{
    ConditionConstant* conditions[] = {CreateConditionConstant(mode, parameter, 0, exitTime, a)};
    return CreateTransitionConstant(conditions, 1, duration, 0, atomic, destination, 0, 0, a);
}
} // namespace

TEST(StateMachine, AnExitTimeTransitionBlendsIntoTheNextStateAndCompletes)
{
    memory::ChainedAllocator t(4096);
    // A null entry with a count of 1 reserves a slot in state 0. The real transition is put there
    // once the Machine and its allocator exist.
    TransitionConstant* fromIdle[] = {nullptr};
    TransitionConstant** transitions[] = {fromIdle, nullptr};
    const uint32_t counts[] = {1, 0};
    const float speeds[] = {1, 1};
    Machine m(speeds, transitions, counts, 2);
    // exit time 0.75 and go, a quarter of Idle's cycle long
    ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, 0.75f, m.a),
                                       CreateConditionConstant(kConditionModeIf, 200, 0, 0, m.a)};
    m.constant->m_StateConstantArray[0]->m_TransitionConstantArray[0].Set(CreateTransitionConstant(conditions, 2, 0.25f, 0, true, 1, 0, 0, m.a));
    m.Go() = true;

    // Stops at 0.7, just short of the exit time, although go is already true. This shows that the
    // exit time holds the transition back.
    for (int i = 0; i < 7; ++i)
        m.Step(0.1f); // Idle at 0.7
    EXPECT_FALSE(m.memory->m_InTransition);
    ASSERT_EQ(m.Current().m_ClipCount, 1u);
    EXPECT_EQ(m.Current().m_ClipIndexArray[0], 0u);
    EXPECT_NEAR(m.output->m_CurrentStateOutput.m_Time, 0.7f, 1e-5f);

    m.Step(0.1f); // crosses 0.75 by 0.05: a fifth of the way through
    EXPECT_TRUE(m.memory->m_InTransition);
    EXPECT_EQ(m.memory->m_TransitionId, 0u);
    // The duration is a fraction of the source state's cycle, so progress is 0.05 / 0.25 = 0.2.
    // Each later step of 0.1 adds 0.4, giving 0.6 and then 1.0.
    EXPECT_NEAR(m.output->m_TransitionWeight, 0.2f, 1e-4f);
    ASSERT_EQ(m.Next().m_ClipCount, 1u);
    EXPECT_EQ(m.Next().m_ClipIndexArray[0], 1u);
    EXPECT_NEAR(m.output->m_NextStateOutput.m_Time, 0.05f, 1e-4f) << "Run starts at the overshoot";

    m.Step(0.1f);
    EXPECT_NEAR(m.output->m_TransitionWeight, 0.6f, 1e-4f);
    EXPECT_NEAR(m.output->m_NextStateOutput.m_Time, 0.15f, 1e-4f);
    m.Step(0.1f); // 1.0: complete
    EXPECT_FALSE(m.memory->m_InTransition);
    // On completion the next state becomes the current one within the same step. Its time carries
    // on without a jump: 0.05, 0.15, 0.25, then 0.35.
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(m.output->m_TransitionWeight, 0.0f);
    ASSERT_EQ(m.Current().m_ClipCount, 1u);
    EXPECT_EQ(m.Current().m_ClipIndexArray[0], 1u);
    EXPECT_NEAR(m.output->m_CurrentStateOutput.m_Time, 0.25f, 1e-4f);
    m.Step(0.1f);
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(m.Next().m_ClipCount, 0u);
    EXPECT_NEAR(m.output->m_CurrentStateOutput.m_Time, 0.35f, 1e-4f);
}

TEST(StateMachine, InterruptionsAndTriggers)
{
    struct Case
    {
        bool atomic;
        bool interrupted;
    };
    // Both runs do the same steps and differ solely in whether the A to B transition is atomic.
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        const float speeds[] = {1, 1, 1};
        TransitionConstant* fromA[] = {nullptr};
        TransitionConstant** transitions[] = {fromA, nullptr, nullptr};
        const uint32_t counts[] = {1, 0, 0};
        // The any-state transition must exist before the Machine is built, so it cannot come from
        // the Machine's own allocator. Declared before m, this one also outlives it.
        memory::ChainedAllocator t(4096);
        TransitionConstant* any[] = {Transition(t, 2, 0.5f, true, kConditionModeIf, 201)};
        Machine m(speeds, transitions, counts, 3, any, 1);
        m.constant->m_StateConstantArray[0]->m_TransitionConstantArray[0].Set(Transition(m.a, 1, 0.5f, c.atomic, kConditionModeIf, 200));
        m.Go() = true;
        m.Step(0.1f);
        ASSERT_TRUE(m.memory->m_InTransition);
        EXPECT_EQ(m.memory->m_NextStateIndex, 1u);
        // The trigger is raised while A to B is still under way. The interruptible transition is
        // replaced by the one leading to state 2; the atomic one keeps state 1 as its target.
        m.Shot() = true;
        m.Step(0.1f);
        SCOPED_TRACE(c.atomic ? "atomic" : "interruptible");
        EXPECT_EQ(m.memory->m_NextStateIndex, c.interrupted ? 2u : 1u);
        EXPECT_EQ(m.memory->m_InInterruptedTransition, c.interrupted);
        EXPECT_EQ(m.memory->m_TransitionId, c.interrupted ? kAnyStateTransitionBase : 0u);
        // Stepping ends as soon as no transition runs. In the atomic run this leaves the pending
        // trigger unused, since a further step could let the any-state transition take it. The
        // limit of 8 keeps a transition that fails to end from looping forever.
        for (int i = 0; i < 8 && m.memory->m_InTransition; ++i)
            m.Step(0.1f);
        EXPECT_EQ(m.memory->m_CurrentStateIndex, c.interrupted ? 2u : 1u);
        EXPECT_EQ(m.Shot(), !c.interrupted) << "a completed transition uses up its trigger";
    }
}

TEST(StateMachine, SpeedsGotoAndEmptyMachines)
{
    {
        const float speeds[] = {-1};
        Machine m(speeds, nullptr, nullptr, 1);
        m.Step(0.25f);
        ASSERT_EQ(m.Current().m_ClipCount, 1u);
        // Negative speed is reported as a reverse flag on the clip while state time runs upwards,
        // so a reader of the output must combine the two.
        EXPECT_TRUE(m.Current().m_ReverseArray[0]);
        EXPECT_NEAR(m.output->m_CurrentStateOutput.m_Time, 0.25f, 1e-5f) << "time still grows";
    }
    {
        const float speeds[] = {0};
        Machine m(speeds, nullptr, nullptr, 1);
        m.Step(0.25f);
        m.Step(0.25f);
        EXPECT_EQ(m.output->m_CurrentStateOutput.m_Time, 0.0f) << "a still state does not advance";
        // Speed 0 freezes the time but the state still contributes its clip, so the pose does not
        // vanish.
        EXPECT_EQ(m.Current().m_ClipCount, 1u);
    }
    {
        const float speeds[] = {1, 1};
        Machine m(speeds, nullptr, nullptr, 2);
        m.request.m_StateID = 2001; // the second state's path
        m.request.m_NormalizedTime = 0.5f;
        m.request.m_TransitionDuration = 0;
        m.memory->m_ActiveGotoState = true;
        m.Step(0.1f);
        // The first step accepts the request and clears the flag, yet the machine is still in
        // transition; the change of current state is seen after the second step.
        EXPECT_EQ(m.memory->m_TransitionId, kGotoTransitionId);
        EXPECT_FALSE(m.memory->m_ActiveGotoState);
        m.Step(0.1f); // zero duration: done on the next frame
        EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
        EXPECT_FALSE(m.memory->m_InTransition);

        m.request.m_StateID = 77; // unknown: stays pending
        m.memory->m_ActiveGotoState = true;
        m.Step(0.1f);
        // A request that names no known state leaves its flag set, so it is tried again in later
        // updates and does not disturb the current state.
        EXPECT_TRUE(m.memory->m_ActiveGotoState);
        EXPECT_FALSE(m.memory->m_InTransition);
    }
    {
        memory::ChainedAllocator a(4096);
        StateMachineConstant* empty = CreateStateMachineConstant(nullptr, 0, 0, nullptr, 0, 1, a);
        StateMachineMemory* memory = CreateStateMachineMemory(*empty, a);
        StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*empty, 1, a);
        StateMachineOutput* output = CreateStateMachineOutput(*empty, 1, a);
        ASSERT_TRUE(memory && workspace && output);
        // Set to a nonzero value first, so that reading 0 afterwards proves the update cleared it
        // even with no states to run.
        memory->m_MotionSetAutoWeightArray[0] = 1;
        StateMachineInput input;
        input.m_DeltaTime = 0.1f;
        UpdateStateMachine(*empty, input, *output, *memory, *workspace);
        EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 0.0f);
        EXPECT_EQ(output->m_CurrentStateOutput.m_ClipListArray[0].m_ClipCount, 0u);
    }
}


TEST(StateMachine, RecordsThatCannotBeMadeLeaveNothingBehind)
{
    memory::ChainedAllocator a(8192);
    // The first state has no tree for the second motion set, while the second state has one for
    // both. Creation must cope with the gap.
    BlendTreeConstant* trees[][2] = {{CreateSingleClipBlendTree(10, a), nullptr}, {CreateSingleClipBlendTree(11, a), CreateSingleClipBlendTree(12, a)}};
    StateConstant* states[] = {CreateStateConstant(nullptr, 0, 1, true, false, 0, trees[0], 2, 1, 1, 0, true, a),
                               CreateStateConstant(nullptr, 0, 1, true, false, 0, trees[1], 2, 2, 2, 0, true, a)};
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, nullptr, 0, 2, a);
    ASSERT_NE(machine, nullptr);
    for (int kind = 0; kind < 3; ++kind)
    {
        bool made = false;
        // The budget grows from 0 until creation first succeeds, so the failure point moves
        // through the construction step by step. A fresh allocator per round keeps the counts
        // separate.
        for (int budget = 0; budget < 200 && !made; ++budget)
        {
            LimitedAllocator limited(budget);
            SCOPED_TRACE(testing::Message() << "kind " << kind << " budget " << budget);
            switch (kind)
            {
            case 0:
                if (StateMachineMemory* m = CreateStateMachineMemory(*machine, limited))
                {
                    made = true;
                    EXPECT_EQ(m->m_CurrentStateIndex, 0u);
                    EXPECT_EQ(m->m_StateMemoryArray[1]->m_BlendTreeCount, 2u);
                    DestroyStateMachineMemory(m, limited);
                }
                break;
            case 1:
                if (StateMachineWorkspace* w = CreateStateMachineWorkspace(*machine, 2, limited))
                {
                    made = true;
                    EXPECT_EQ(w->m_StateWorkspaceArray[0]->m_BlendTreeInputArray[1], nullptr) << "no tree, no records";
                    DestroyStateMachineWorkspace(w, limited);
                }
                break;
            default:
                if (StateMachineOutput* o = CreateStateMachineOutput(*machine, 2, limited))
                {
                    made = true;
                    EXPECT_EQ(o->m_NextStateOutput.m_ClipListArray[1].m_Capacity, 2u);
                    DestroyStateMachineOutput(o, limited);
                }
                break;
            }
            // Holds after failure and success alike: a failed creation must have released its
            // finished pieces before returning null, and a successful one is undone by the
            // matching Destroy call.
            EXPECT_EQ(limited.Live(), 0);
        }
        // Without this, a creation that failed at every budget up to 199 would pass unnoticed.
        EXPECT_TRUE(made);
    }
}
