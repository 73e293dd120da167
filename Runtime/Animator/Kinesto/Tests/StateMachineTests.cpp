#include "Runtime/Animator/Kinesto/StateMachine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinesto;

namespace
{
// Parameters: 0 "flag" (bool), 1 "count" (int), 2 "level" (float), 3 "shot" (trigger).
struct Parameters
{
    memory::ChainedAllocator a{4096};
    ValueArrayConstant* layout = nullptr;
    ValueArray* values = nullptr;

    Parameters()
    {
        const uint32_t types[] = {kBoolType, kInt32Type, kFloatType, kTriggerType};
        layout = CreateValueArrayConstantFromTypes(types, 4, a);
        for (uint32_t i = 0; i < 4; ++i)
            layout->m_ValueArray[i].m_ID = 100 + i;
        values = CreateValueArray(*layout, a);
    }
    bool& Flag() { return values->m_BoolValues[layout->m_ValueArray[0].m_Index]; }
    int32_t& Count() { return values->m_IntValues[layout->m_ValueArray[1].m_Index]; }
    float& Level() { return values->m_FloatValues[layout->m_ValueArray[2].m_Index]; }
    bool& Shot() { return values->m_BoolValues[layout->m_ValueArray[3].m_Index]; }
};

TransitionOutput Evaluate(Parameters& p, const TransitionConstant& t, float previous, float current)
{
    TransitionInput input;
    input.m_Values = p.values;
    input.m_PreviousTime = previous;
    input.m_CurrentTime = current;
    TransitionOutput output;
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
        float exitTime, duration, previous, current;
        bool fires;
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
        ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, c.exitTime, p.a)};
        TransitionConstant* t = CreateTransitionConstant(conditions, 1, c.duration, 0.3f, true, 1, 0, 0, p.a);
        const TransitionOutput out = Evaluate(p, *t, c.previous, c.current);
        SCOPED_TRACE(testing::Message() << "exit " << c.exitTime << " from " << c.previous << " to " << c.current);
        EXPECT_EQ(out.m_Fired, c.fires);
        EXPECT_FLOAT_EQ(out.m_TransitionOffset, 0.3f);
        EXPECT_FLOAT_EQ(out.m_TransitionDuration, c.duration);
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
        uint32_t mode, parameter;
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
        EXPECT_EQ(Evaluate(p, *t, 0, 0.1f).m_Fired, c.fires);
    }
}

TEST(StateMachine, ConditionsAreAndedAndNoneNeverFires)
{
    Parameters p;
    p.Flag() = true;
    TransitionConstant* empty = CreateTransitionConstant(nullptr, 0, 0.25f, 0, true, 1, 0, 0, p.a);
    EXPECT_FALSE(Evaluate(p, *empty, 0.7f, 0.8f).m_Fired);

    ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, 0.75f, p.a),
                                       CreateConditionConstant(kConditionModeIf, 100, 0, 0, p.a)};
    TransitionConstant* both = CreateTransitionConstant(conditions, 2, 0.25f, 0, true, 1, 0, 0, p.a);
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
    StateConstant* states[] = {CreateStateConstant(own, 2, 1, true, false, 0, none, 1, 11, 21, 0, true, a),
                               CreateStateConstant(nullptr, 0, 1, true, false, 0, none, 1, 12, 11, 0, true, a)};
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, any, 1, 1, a);
    ASSERT_NE(machine, nullptr);

    EXPECT_EQ(FindStateIndex(*machine, 21), 0) << "by path";
    EXPECT_EQ(FindStateIndex(*machine, 12), 1) << "by name";
    EXPECT_EQ(FindStateIndex(*machine, 11), 0) << "the first in array order";
    EXPECT_EQ(FindStateIndex(*machine, 99), -1);

    const StateConstant& first = *machine->m_StateConstantArray[0];
    EXPECT_EQ(GetTransitionConstant(*machine, first, 0), own[0]);
    EXPECT_EQ(GetTransitionConstant(*machine, first, 1), own[1]);
    EXPECT_EQ(GetTransitionConstant(*machine, first, 2), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, first, kAnyStateTransitionBase), any[0]);
    EXPECT_EQ(GetTransitionConstant(*machine, first, kAnyStateTransitionBase + 1), nullptr);
    EXPECT_EQ(GetTransitionConstant(*machine, first, kGotoTransitionId), nullptr);
}
