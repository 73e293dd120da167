#pragma once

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

// Index of the first state whose path or name identifier is `id`; -1 when none.
int FindStateIndex(const StateMachineConstant& machine, uint32_t id);
// The transition an identifier names from the current state; null for goto transitions and
// identifiers past the arrays.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& current, uint32_t id);
// Tests the transition's conditions in order (all must hold; none never fires) against the
// parameters laid out by `layout`.
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const ValueArrayConstant* layout);
} // namespace kinesto
