// Advances every Animator in batches. Two lists: Animators updated with the frame, and those
// that animate physics, updated in the fixed step. Each list runs in two passes the player loop
// calls at different points: the state-machine pass (state machines and clip sampling into the
// layers, one job per Animator; then, on the main thread, animation events and root motion) and
// the evaluation pass (for humanoids the pose and IK steps, with the scripts' IK callbacks
// between the IK passes; then the write-back of the local values into Transforms, one job per
// Animator; then, on the main thread, the change notices and the property writes). A culled Animator
// skips the evaluation pass only.
//
// Everything that reaches scripts runs on the main thread between job groups, and a script may
// deactivate or destroy any Animator there: later steps skip Animators whose records are gone.
// The passes allocate nothing once their scratch lists have grown to the list's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Animator;

class AnimatorManager
{
public:
    virtual ~AnimatorManager() = default;
    virtual void FixedUpdateStateMachines();
    virtual void FixedUpdateEvaluate();
    virtual void UpdateStateMachines();
    virtual void UpdateEvaluate();

    // Joins the fixed-step list when the Animator animates physics, else the per-frame one;
    // only while it is enabled, active and has a controller reference.
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);
    // The two passes over the given Animators, state machines first when both are asked.
    void UpdateAnimators(Animator* const* animators, size_t count, float deltaTime, bool runStateMachines, bool runEvaluation);

    // A job group over fewer Animators than this runs on the calling thread: the workers would
    // take over little before the caller had done it all, and each Animator they take moves
    // its records to another core's cache and back. Tests lower it to run the job path.
    static constexpr size_t kDefaultMinAnimatorsToFanOut = 16;
    void SetMinAnimatorsToFanOut(size_t count) { m_MinAnimatorsToFanOut = count; }

    const std::vector<Animator*>& GetFrameList() const { return m_FrameList; }
    const std::vector<Animator*>& GetFixedList() const { return m_FixedList; }

private:
    struct Entry
    {
        Animator* animator;
        int instanceID;
    };
    // One scratch list per nesting level (a visibility change may run a pass from inside one).
    static constexpr size_t kScratchLevels = 4;
    void StateMachinePass(Animator* const* animators, size_t count, float deltaTime);
    void EvaluationPass(Animator* const* animators, size_t count, float deltaTime);
    static bool StillThere(const Entry& entry);

    std::vector<Animator*> m_FrameList;
    std::vector<Animator*> m_FixedList;
    std::vector<Entry> m_Scratch[kScratchLevels];
    std::vector<Entry> m_HumanScratch[kScratchLevels];
    size_t m_Depth = 0;
    size_t m_MinAnimatorsToFanOut = kDefaultMinAnimatorsToFanOut;
};

// Creates the manager and installs its four frame hooks; Cleanup removes them and frees it.
void InitializeAnimatorManager();
void CleanupAnimatorManager();
AnimatorManager* GetAnimatorManager();
