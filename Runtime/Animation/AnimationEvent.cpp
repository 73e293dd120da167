#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
AnimationEventScriptCall g_ScriptCall = nullptr;
} // namespace

void SetAnimationEventScriptCall(AnimationEventScriptCall call) { g_ScriptCall = call; }

bool SendAnimationEvent(AnimationEvent& event, AnimationState* state, Quarn::Component& target)
{
    Quarn::GameObject* go = target.GetGameObjectPtr();
    if (!go || !go->IsActive())
        return false;
    // The list is re-read at every step: a handler may add components (destruction waits).
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        Object* behaviour = go->GetComponentContainer()[size_t(i)].second.Resolve();
        if (behaviour && g_ScriptCall)
            g_ScriptCall(*behaviour, event, state);
    }
    return true;
}

void FireAnimationEvents(AnimationClip& clip, float previous, float current, Quarn::Component& target)
{
    if (previous == current)
        return;
    // Handlers may edit the clip's events: index, never hold an iterator.
    auto& events = clip.GetEvents();
    if (previous < current)
    {
        if (previous == 0 && !events.empty() && events[0].time == 0)
            SendAnimationEvent(events[0], nullptr, target);
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].time > previous && events[i].time <= current)
                SendAnimationEvent(events[i], nullptr, target);
        return;
    }
    // Wrapped: the tail after the previous time, then the head up to and including the
    // current time (an event exactly at the current time fires, as it does going forward).
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].time > previous)
            SendAnimationEvent(events[i], nullptr, target);
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].time <= current)
            SendAnimationEvent(events[i], nullptr, target);
}
