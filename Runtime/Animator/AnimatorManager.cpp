/*
 * Steps the listed Animators in groups, alternating worker jobs with main-thread loops in which
 * scripts may run. Four frame hooks lead to UpdateAnimators, which copies the ready Animators into
 * an Entry list (pointer plus instance ID) and from then on works on that copy. RunJobs waits for
 * its group, so each step has finished for the whole list before the next one starts. Once a
 * callback may have run, StillThere checks an entry before its pointer is used again. An Animator
 * stores its own slot in the frame or fixed list, and adding, removing and cleanup must keep these
 * indices in step.
 */
#include "Runtime/Animator/AnimatorManager.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"

#include <algorithm>

namespace
{
AnimatorManager* g_Manager = nullptr;

// Gives 0 when there is no time manager, which makes the per-frame updates skip their pass.
float FrameDeltaTime()
{
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? time->GetFrameClock().m_DeltaTime : 0.0f;
}

float FixedDeltaTime()
{
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? time->GetFixedDeltaTime() : 0.0f;
}

// The argument must be an Animator pointer passed as void*, as RunJobs does; the cast back has no
// check.
uint32_t StateMachineJob(void* animator)
{
    static_cast<Animator*>(animator)->StateMachineStep();
    return 0;
}

uint32_t EvaluateStep1Job(void* animator)
{
    static_cast<Animator*>(animator)->EvaluationStep1();
    return 0;
}

uint32_t EvaluateStep2Job(void* animator)
{
    static_cast<Animator*>(animator)->EvaluationStep2();
    return 0;
}

uint32_t EvaluateStep3Job(void* animator)
{
    static_cast<Animator*>(animator)->EvaluationStep3();
    return 0;
}

// One job per Animator, waited for. Fewer than `fanOut` Animators, no workers (or no free
// group): the jobs run here.
template <typename Entries>
void RunJobs(const Entries& entries, JobFunction job, size_t fanOut)
{
    if (entries.empty())
        return;
    JobScheduler* scheduler = GetJobScheduler();
    // With the default threshold of 16, 15 entries run in the loop below and 16 go to the workers.
    const bool workers = scheduler && scheduler->GetWorkerCount() > 0 && entries.size() >= fanOut;
    const int group = workers ? scheduler->BeginGroup(int(entries.size())) : -1;
    if (group < 0)
    {
        for (const auto& e : entries)
            job(e.animator);
        return;
    }
    for (const auto& e : entries)
        scheduler->SubmitJob(group, job, e.animator, nullptr);
    // The wait lets callers read the results on return and reuse the scratch list behind the
    // entries.
    scheduler->WaitForGroup(group);
}

// Keeps the nesting level of the passes.
struct Nesting
{
    // `level` takes the depth before the increment: the outermost pass gets 0, a pass started
    // inside it gets 1. The destructor restores the depth on every way out.
    explicit Nesting(size_t& depth) : m_Depth(depth), level(depth++) {}
    ~Nesting() { --m_Depth; }
    size_t& m_Depth;
    const size_t level;
};
} // namespace

void InitializeAnimatorManager()
{
    if (g_Manager)
        return;
    g_Manager = new AnimatorManager();
    FrameHookTable& hooks = GetFrameHooks();
    // The hooks look up g_Manager at each call instead of holding a pointer, so a call without a
    // manager does nothing.
    hooks.animatorFixedStateMachines = [] {
        if (g_Manager)
            g_Manager->FixedUpdateStateMachines();
    };
    hooks.animatorFixedEvaluate = [] {
        if (g_Manager)
            g_Manager->FixedUpdateEvaluate();
    };
    hooks.animatorUpdateStateMachines = [] {
        if (g_Manager)
            g_Manager->UpdateStateMachines();
    };
    hooks.animatorEvaluate = [] {
        if (g_Manager)
            g_Manager->UpdateEvaluate();
    };
}

void CleanupAnimatorManager()
{
    FrameHookTable& hooks = GetFrameHooks();
    hooks.animatorFixedStateMachines = hooks.animatorFixedEvaluate = hooks.animatorUpdateStateMachines = hooks.animatorEvaluate = nullptr;
    if (!g_Manager)
        return;
    // An index left at its old slot would make AddAnimator of a later manager take the Animator
    // for already listed and refuse it.
    for (auto* list : {&g_Manager->GetFrameList(), &g_Manager->GetFixedList()})
        for (Animator* animator : *list)
            animator->m_FrameListIndex = animator->m_FixedListIndex = -1;
    delete g_Manager;
    g_Manager = nullptr;
}

AnimatorManager* GetAnimatorManager() { return g_Manager; }

void AnimatorManager::FixedUpdateStateMachines()
{
    // A step of 0 skips the pass entirely, so no events fire and nothing is written back while
    // time stands still.
    const float dt = FixedDeltaTime();
    if (!m_FixedList.empty() && dt != 0.0f)
        UpdateAnimators(m_FixedList.data(), m_FixedList.size(), dt, true, false);
}

void AnimatorManager::FixedUpdateEvaluate()
{
    const float dt = FixedDeltaTime();
    if (!m_FixedList.empty() && dt != 0.0f)
        UpdateAnimators(m_FixedList.data(), m_FixedList.size(), dt, false, true);
}

void AnimatorManager::UpdateStateMachines()
{
    const float dt = FrameDeltaTime();
    if (!m_FrameList.empty() && dt != 0.0f)
        UpdateAnimators(m_FrameList.data(), m_FrameList.size(), dt, true, false);
}

void AnimatorManager::UpdateEvaluate()
{
    const float dt = FrameDeltaTime();
    if (!m_FrameList.empty() && dt != 0.0f)
        UpdateAnimators(m_FrameList.data(), m_FrameList.size(), dt, false, true);
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    Quarn::GameObject* go = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || !go || !go->IsActive() || !animator.HasControllerReference())
        return;
    // An index of -1 means not listed. An Animator is in at most one list, and a repeated add
    // changes nothing; to switch lists it must be removed first.
    if (animator.m_FrameListIndex != -1 || animator.m_FixedListIndex != -1)
        return;
    if (animator.GetAnimatePhysics())
    {
        animator.m_FixedListIndex = int(m_FixedList.size());
        m_FixedList.push_back(&animator);
    }
    else
    {
        animator.m_FrameListIndex = int(m_FrameList.size());
        m_FrameList.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    // Constant-time removal that doesn't keep the order: the last entry moves into the gap.
    // Removing A from [A, B, C] leaves [C, B], with C's index now 0.
    auto remove = [&animator](std::vector<Animator*>& list, int Animator::*index) {
        const int at = animator.*index;
        if (at < 0 || size_t(at) >= list.size())
            return;
        Animator* last = list.back();
        list[size_t(at)] = last;
        last->*index = at;
        list.pop_back();
        // Must come after the index of `last` is set: when the Animator is itself the last entry,
        // that line has just written `at` into it.
        animator.*index = -1;
    };
    remove(m_FrameList, &Animator::m_FrameListIndex);
    remove(m_FixedList, &Animator::m_FixedListIndex);
}

bool AnimatorManager::StillThere(const Entry& entry)
{
    // The lookup goes by ID and only compares the pointer, so a destroyed Animator is never
    // dereferenced here.
    if (LookupInstanceID(entry.instanceID) != entry.animator)
        return false;
    const Animator::DataSet& set = entry.animator->GetMainSet();
    return set.avatarMemory && set.controllerMemory;
}

// The test for a zero step sits in the four update methods, so a direct call with a delta of 0
// still runs its passes.
void AnimatorManager::UpdateAnimators(Animator* const* animators, size_t count, float deltaTime, bool runStateMachines, bool runEvaluation)
{
    if (runStateMachines)
        StateMachinePass(animators, count, deltaTime);
    if (runEvaluation)
        EvaluationPass(animators, count, deltaTime);
}

void AnimatorManager::StateMachinePass(Animator* const* animators, size_t count, float deltaTime)
{
    const Nesting nesting(m_Depth);
    std::vector<Entry> deeper;
    // A nested pass must not clear the list an outer one is still walking. Levels 0 to 3 have
    // their own scratch list; deeper ones use a local vector.
    std::vector<Entry>& ready = nesting.level < kScratchLevels ? m_Scratch[nesting.level] : deeper;
    ready.clear();
    ready.reserve(count);
    // `animators` may point into a member list that callbacks can reorder or reallocate, so it is
    // read only here, before any of them run.
    for (size_t i = 0; i < count; ++i)
        if (animators[i]->IsReady())
            ready.push_back({animators[i], animators[i]->GetInstanceID()});
    for (const Entry& e : ready)
        e.animator->PrepareStateMachineStep(deltaTime);
    RunJobs(ready, &StateMachineJob, m_MinAnimatorsToFanOut);
    // Jobs destroy nothing: until a receiver (a script) has run, every Animator is still there.
    bool receivers = false;
    for (const Entry& e : ready)
    {
        if (receivers && !StillThere(e))
            continue;
        if (e.animator->FireAnimationEvents())
        {
            receivers = true;
            // The Animator's own event handler may have destroyed it, so it is checked again
            // before root motion.
            if (!StillThere(e))
                continue;
        }
        // `|=` doesn't short-circuit: ApplyRootMotion runs even when `receivers` is already true.
        receivers |= e.animator->ApplyRootMotion();
    }
}

void AnimatorManager::EvaluationPass(Animator* const* animators, size_t count, float deltaTime)
{
    const Nesting nesting(m_Depth);
    std::vector<Entry> deeper;
    std::vector<Entry>& visible = nesting.level < kScratchLevels ? m_Scratch[nesting.level] : deeper;
    visible.clear();
    visible.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (animators[i]->IsReady() && animators[i]->IsVisible())
        {
            animators[i]->MarkForEvaluation();
            visible.push_back({animators[i], animators[i]->GetInstanceID()});
        }
    // Humanoid avatars take their pose and IK passes first; generic ones only write values.
    std::vector<Entry> deeperHumans;
    std::vector<Entry>& humans = nesting.level < kScratchLevels ? m_HumanScratch[nesting.level] : deeperHumans;
    humans.clear();
    humans.reserve(visible.size());
    uint32_t layers = 0;
    for (const Entry& e : visible)
    {
        layers = std::max(layers, e.animator->GetLayerCount());
        if (e.animator->IsHuman())
        {
            e.animator->SetPassFlags(true, true);
            humans.push_back(e);
        }
    }
    RunJobs(humans, &EvaluateStep1Job, m_MinAnimatorsToFanOut);
    RunJobs(humans, &EvaluateStep2Job, m_MinAnimatorsToFanOut);
    RunJobs(humans, &EvaluateStep3Job, m_MinAnimatorsToFanOut);
    // Until a receiver (a script) has run, every listed Animator is still there.
    bool receivers = false;
    // The rounds follow the largest layer count among the visible Animators: with counts of 1 and
    // 3 there are three rounds, and the first Animator is also asked about layers 1 and 2.
    for (uint32_t i = 0; i < layers && !humans.empty(); ++i)
    {
        for (const Entry& e : humans)
        {
            if (!StillThere(e))
                continue;
            const bool pass = e.animator->LayerHasIKPass(i);
            if (pass)
            {
                e.animator->SendOnAnimatorIK(int(i));
                receivers = true;
            }
            // A handler may have deactivated or destroyed any Animator.
            if (StillThere(e))
                e.animator->SetPassFlags(pass, pass);
        }
        // The jobs use their Animator unchecked, so entries that are gone must leave the list
        // before the next group starts.
        humans.erase(std::remove_if(humans.begin(), humans.end(), [](const Entry& e) { return !StillThere(e); }), humans.end());
        RunJobs(humans, &EvaluateStep2Job, m_MinAnimatorsToFanOut);
        RunJobs(humans, &EvaluateStep3Job, m_MinAnimatorsToFanOut);
    }
    if (receivers)
        visible.erase(std::remove_if(visible.begin(), visible.end(), [](const Entry& e) { return !StillThere(e); }), visible.end());
    RunJobs(visible, &EvaluateStep3Job, m_MinAnimatorsToFanOut);
    for (const Entry& e : visible)
        if (!receivers || StillThere(e))
            receivers |= e.animator->WriteBackOnMainThread(deltaTime);
}
