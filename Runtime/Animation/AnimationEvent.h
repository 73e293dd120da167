// Animation events: named script calls at points of a clip's time line. The legacy states and
// the animator fire them as playback passes; delivery walks the animated game object's script
// components and calls every one that has a method of that name, through the dispatcher the
// scripting module installs.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <string>

class AnimationClip;
class AnimationState;
namespace Quarn
{
class Component;
}

struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    AnimationState* stateSender = nullptr; // the firing legacy state, during one script call only

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Align();
        transfer.Transfer(data, "data");
        transfer.Align();
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Calls the event's method on one script component (class 114) with the given firing state;
// installed by the scripting module. Without one, events reach nobody.
using AnimationEventScriptCall = void (*)(Object& scriptComponent, AnimationEvent& event, AnimationState* state);
void SetAnimationEventScriptCall(AnimationEventScriptCall call);

// Delivers one event to every script component of the target's game object, in component
// order; false (nothing delivered) when the game object is not active.
bool SendAnimationEvent(AnimationEvent& event, AnimationState* state, Quarn::Component& target);
// Fires the clip's events between two clip times (forward, or wrapped around the end when
// current < previous).
void FireAnimationEvents(AnimationClip& clip, float previous, float current, Quarn::Component& target);
