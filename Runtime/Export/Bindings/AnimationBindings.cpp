// Internal calls of the animation classes: the legacy Animation component, its states, clips
// and events, GameObject.SampleAnimation and the animator's name hashes.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationSampling.h"
#include "Runtime/Animation/AnimatorStringHash.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/ScriptObjectCreation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Used both to make a new clip and to check what an instance id refers to.
constexpr int kAnimationClipClassID = 74;

// Both helpers raise a managed exception when the object has no native counterpart, so callers use
// the reference without testing it. A bare call therefore serves as a validity check on self.
Animation& AnimationOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Animation>(self); }
AnimationClip& ClipOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<AnimationClip>(self); }

// A tracked native record (animation state, animation event) behind its holder.
void* RecordOf(ScriptingObjectPtr self)
{
    void* record = self ? ScriptingNativeRecordGet(self) : nullptr;
    // A null wrapper and a wrapper whose pointer was cleared end the same way, as a managed null
    // exception. Callers rely on the raise not returning.
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return record;
}

// The state's wrapper (the state is its own tracked-reference holder); null for no state.
ScriptingObjectPtr StateWrapper(AnimationState* state)
{
    if (!state)
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Without a scripting manager or the class there is nothing to make a wrapper from, and script
    // gets null rather than an exception.
    ScriptingClassPtr klass = manager ? manager->GetCommonClasses().animationState : nullptr;
    if (!klass)
        return nullptr;
    // The state's own handle serves as the holder, so nothing extra is allocated and the wrapper's
    // pointer equals the state's address. AnimationState_get_clip depends on that equality when it
    // casts the pointer back.
    auto* holder = reinterpret_cast<TrackedReference*>(&state->ScriptingHandle());
    // The holder is the state itself: its handle is its first field.
    if (static_cast<void*>(holder) != static_cast<void*>(state))
        return nullptr;
    // Whichever wrapper comes back, new or reused, has its pointer written again below before
    // script sees it.
    ScriptingObjectPtr wrapper = TrackedReference::GetScriptingObject(holder, klass);
    // The pointer field lives in the wrapper's base class (NativeReference).
    if (wrapper)
        ScriptingNativeRecordSet(wrapper, holder);
    return wrapper;
}

// Returns a copy that, used as an argument, lives until the end of the calling statement. The
// component may read it during the call, but a pointer into it must not be kept.
std::string Text(ScriptingStringPtr s) { return ScriptingStringToCpp(s); }
} // namespace

extern "C" int32_t QuarnEngine_Animator_StringToHash(ScriptingStringPtr name)
{
    // A null name answers 0 without reaching the hash function.
    if (!name)
        return 0;
    const std::string utf8 = ScriptingStringToCpp(name);
    // The hash runs over UTF-8 bytes, not characters: three ASCII letters pass a size of 3, while
    // one accented letter such as é adds 2. The native side must hash the same encoding for the
    // numbers to match.
    return AnimatorStringToHash(utf8.data(), utf8.size());
}

// Only an animation clip answers: the runtime does not check what an internal call returns
// against its declared type, so another object must not come back as an AnimationClip.
extern "C" ScriptingObjectPtr QuarnEngine_AnimationInfo_ClipInstanceToScriptingObject(int32_t instanceID)
{
    Object* object = LookupInstanceIDNoLock(instanceID);
    // Only a positive id may trigger a load. For zero or a negative id a failed lookup is final,
    // and the call answers null.
    if (!object && instanceID > 0)
        object = LoadObjectForInstanceID(instanceID);
    if (!object || !IsDerivedFromClassID(object->GetCachedClassID(), kAnimationClipClassID))
        return nullptr;
    return GetOrCreateScriptingWrapper(object);
}

// --- Animation ---
extern "C" ScriptingObjectPtr QuarnEngine_Animation_get_clip(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(AnimationOf(self).GetClip()); }
extern "C" void QuarnEngine_Animation_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The clip is converted without the OrThrow variant, so a missing clip is left to SetClip to
    // deal with; self is still checked. AddClip, by contrast, insists on a clip.
    AnimationOf(self).SetClip(ScriptingObjectTo<AnimationClip>(clip));
}
extern "C" ScriptingBool QuarnEngine_Animation_get_playAutomatically(ScriptingObjectPtr self) { return AnimationOf(self).GetPlayAutomatically(); }
// Compared with 0 and not cast, so any nonzero value from the managed side counts as true.
extern "C" void QuarnEngine_Animation_set_playAutomatically(ScriptingObjectPtr self, ScriptingBool value) { AnimationOf(self).SetPlayAutomatically(value != 0); }
extern "C" int32_t QuarnEngine_Animation_get_wrapMode(ScriptingObjectPtr self) { return AnimationOf(self).GetWrapMode(); }
extern "C" void QuarnEngine_Animation_set_wrapMode(ScriptingObjectPtr self, int32_t value) { AnimationOf(self).SetWrapMode(value); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_Stop(ScriptingObjectPtr self) { AnimationOf(self).Stop(); }
extern "C" void QuarnEngine_Animation_Internal_StopByName(ScriptingObjectPtr self, ScriptingStringPtr name) { AnimationOf(self).StopByName(Text(name)); }
extern "C" void QuarnEngine_Animation_Internal_RewindByName(ScriptingObjectPtr self, ScriptingStringPtr name) { AnimationOf(self).RewindByName(Text(name)); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_Rewind(ScriptingObjectPtr self) { AnimationOf(self).Rewind(); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_Sample(ScriptingObjectPtr self) { AnimationOf(self).Sample(); }
extern "C" ScriptingBool QuarnEngine_Animation_get_isPlaying(ScriptingObjectPtr self) { return AnimationOf(self).IsPlaying(); }
extern "C" ScriptingBool QuarnEngine_Animation_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name) { return AnimationOf(self).IsPlayingByName(Text(name)); }
extern "C" ScriptingBool QuarnEngine_Animation_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    AnimationOf(self).Play(Text(name), mode);
    return true;
}
extern "C" void QuarnEngine_Animation_CrossFade(ScriptingObjectPtr self, ScriptingStringPtr name, float fade, int32_t mode)
{
    AnimationOf(self).CrossFade(Text(name), fade, mode);
}
extern "C" void QuarnEngine_Animation_Blend(ScriptingObjectPtr self, ScriptingStringPtr name, float weight, float fade)
{
    AnimationOf(self).Blend(Text(name), weight, fade);
}
extern "C" ScriptingObjectPtr QuarnEngine_Animation_CrossFadeQueued(ScriptingObjectPtr self, ScriptingStringPtr name, float fade, int32_t queue, int32_t mode)
{
    // The queued state goes back to script so that it can be adjusted before or while it plays; if
    // none was made, StateWrapper answers null.
    return StateWrapper(AnimationOf(self).QueueCrossFade(Text(name), fade, queue, mode));
}
extern "C" ScriptingObjectPtr QuarnEngine_Animation_PlayQueued(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t queue, int32_t mode)
{
    // A queued play is a queued cross-fade with a fade of 0, so both calls share one path in the
    // component and differ only in that number.
    return StateWrapper(AnimationOf(self).QueueCrossFade(Text(name), 0.0f, queue, mode));
}
extern "C" void QuarnEngine_Animation_AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr name, int32_t first, int32_t last,
                                              ScriptingBool loopFrame)
{
    // Resolved before the clip, so when both are invalid the exception concerns the component.
    // ClipOf then raises before AddClip is entered, and the component is not touched.
    Animation& animation = AnimationOf(self);
    animation.AddClip(&ClipOf(clip), Text(name), first, last, loopFrame != 0);
}
extern "C" void QuarnEngine_Animation_RemoveClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // As in set_clip, the conversion itself does not raise for a missing clip.
    AnimationOf(self).RemoveClip(ScriptingObjectTo<AnimationClip>(clip));
}
extern "C" void QuarnEngine_Animation_RemoveClip2(ScriptingObjectPtr self, ScriptingStringPtr name) { AnimationOf(self).RemoveClipByName(Text(name)); }
extern "C" int32_t QuarnEngine_Animation_GetClipCount(ScriptingObjectPtr self) { return AnimationOf(self).GetClipCount(); }
extern "C" ScriptingBool QuarnEngine_Animation_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode) { return AnimationOf(self).PlayDefault(mode); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_SyncLayer(ScriptingObjectPtr self, int32_t layer) { AnimationOf(self).SyncLayer(layer); }
extern "C" ScriptingObjectPtr QuarnEngine_Animation_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // If the component returns no state for the name, script gets null. An index outside the
    // states, in GetStateAtIndex, is an exception instead.
    return StateWrapper(AnimationOf(self).GetState(Text(name)));
}
extern "C" ScriptingObjectPtr QuarnEngine_Animation_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    Animation& animation = AnimationOf(self);
    // The index is passed on as it is, so the range has to be checked here: with 3 states, 0 to 2
    // are valid, and -1 and 3 raise.
    if (index < 0 || index >= animation.GetStateCount())
        RaiseQuarnException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(index));
}
extern "C" int32_t QuarnEngine_Animation_GetStateCount(ScriptingObjectPtr self) { return AnimationOf(self).GetStateCount(); }
extern "C" ScriptingBool QuarnEngine_Animation_get_animatePhysics(ScriptingObjectPtr self) { return AnimationOf(self).GetAnimatePhysics(); }
extern "C" void QuarnEngine_Animation_set_animatePhysics(ScriptingObjectPtr self, ScriptingBool value) { AnimationOf(self).SetAnimatePhysics(value != 0); }
// A yes-or-no view of the culling type in which only 1 reads as true; a component of type 2 reads
// as false here.
extern "C" ScriptingBool QuarnEngine_Animation_get_animateOnlyIfVisible(ScriptingObjectPtr self) { return AnimationOf(self).GetCullingType() == 1; }
extern "C" void QuarnEngine_Animation_set_animateOnlyIfVisible(ScriptingObjectPtr self, ScriptingBool value)
{
    // Writes one of two types, so assigning false replaces any other type, such as 2, with 0. Use
    // the cullingType pair to keep the full value.
    AnimationOf(self).SetCullingType(value ? 1 : 0);
}
extern "C" int32_t QuarnEngine_Animation_get_cullingType(ScriptingObjectPtr self) { return AnimationOf(self).GetCullingType(); }
extern "C" void QuarnEngine_Animation_set_cullingType(ScriptingObjectPtr self, int32_t value) { AnimationOf(self).SetCullingType(value); }
// The component keeps no bounds of its own: the shared zero bounds.
extern "C" void QuarnEngine_Animation_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value)
{
    // Called for its check alone: an invalid self raises before the output is written.
    AnimationOf(self);
    *value = AABB();
}
extern "C" void QuarnEngine_Animation_INTERNAL_set_localBounds(ScriptingObjectPtr self, AABB*) { AnimationOf(self); }

// --- AnimationState, AnimationEvent, GameObject.SampleAnimation ---
extern "C" ScriptingObjectPtr QuarnEngine_AnimationState_get_clip(ScriptingObjectPtr self)
{
    // The wrapper's pointer is the address of the state's handle, its first field.
    auto* state = reinterpret_cast<AnimationState*>(RecordOf(self));
    // RecordOf has already raised for a wrapper without a pointer, so the state can be used
    // directly.
    return GetOrCreateScriptingWrapper(state->GetClip());
}

extern "C" void QuarnEngine_AnimationEvent_Destroy(ScriptingObjectPtr self)
{
    if (!self)
        return;
    // Deleting null does nothing, and the field is cleared right after, so a second call frees
    // nothing. The cleared field also lets AddEvent recognise a destroyed event instead of reading
    // freed memory.
    delete static_cast<AnimationEvent*>(ScriptingNativeRecordGet(self));
    ScriptingNativeRecordSet(self, nullptr);
}

extern "C" void QuarnEngine_GameObject_SampleAnimation(ScriptingObjectPtr self, ScriptingObjectPtr clip, float time)
{
    // Both objects are resolved before sampling starts, so if either is missing the game object
    // keeps its pose.
    Quarn::GameObject& go = ScriptingObjectToOrThrow<Quarn::GameObject>(self);
    AnimationClip& animationClip = ClipOf(clip);
    // Samples with the clip's own wrap mode; an Animation component on the same object is not
    // consulted for it here.
    SampleAnimation(go, animationClip, time, animationClip.GetWrapMode());
}

// --- AnimationClip ---
extern "C" void QuarnEngine_AnimationClip_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    // The wrapper already exists when this runs; the call makes the native clip that belongs to
    // it. Until then ClipOf has nothing to resolve for this object.
    CreateObjectForScriptingWrapper(self, kAnimationClipClassID);
}
// Answers the end of the range, measured from time 0 and not from the range's start: a range of
// 0.5 to 2 gives 2.
extern "C" float QuarnEngine_AnimationClip_get_length(ScriptingObjectPtr self) { return ClipOf(self).GetRange().second; }
extern "C" float QuarnEngine_AnimationClip_get_startTime(ScriptingObjectPtr self) { return ClipOf(self).GetRange().first; }
extern "C" float QuarnEngine_AnimationClip_get_stopTime(ScriptingObjectPtr self) { return ClipOf(self).GetRange().second; }
extern "C" float QuarnEngine_AnimationClip_get_frameRate(ScriptingObjectPtr self) { return ClipOf(self).GetSampleRate(); }
extern "C" void QuarnEngine_AnimationClip_set_frameRate(ScriptingObjectPtr self, float value) { ClipOf(self).SetSampleRate(value); }
extern "C" void QuarnEngine_AnimationClip_SetCurve(ScriptingObjectPtr self, ScriptingStringPtr, ScriptingSystemTypeObjectPtr type, ScriptingStringPtr,
                                                   ScriptingObjectPtr)
{
    ClipOf(self);
    RaiseNullExceptionIfNull(type);
}
extern "C" void QuarnEngine_AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(ScriptingObjectPtr self) { ClipOf(self); }
extern "C" void QuarnEngine_AnimationClip_INTERNAL_CALL_ClearCurves(ScriptingObjectPtr self) { ClipOf(self); }
extern "C" int32_t QuarnEngine_AnimationClip_get_wrapMode(ScriptingObjectPtr self) { return ClipOf(self).GetWrapMode(); }
// GameObject_SampleAnimation reads this value too, so a change here affects direct sampling of the
// clip.
extern "C" void QuarnEngine_AnimationClip_set_wrapMode(ScriptingObjectPtr self, int32_t value) { ClipOf(self).SetWrapMode(value); }
extern "C" void QuarnEngine_AnimationClip_AddEvent(ScriptingObjectPtr self, ScriptingObjectPtr evt)
{
    AnimationClip& clip = ClipOf(self);
    auto* record = evt ? static_cast<AnimationEvent*>(ScriptingNativeRecordGet(evt)) : nullptr;
    // Catches both a null event and one whose record was already destroyed. The clip was checked
    // first, so an invalid clip raises its own exception before this message.
    if (!record)
        RaiseNullExceptionFormat("Animation Event is out of scope");
    // The managed event keeps its pointer and goes on owning the record, which
    // AnimationEvent_Destroy frees later.
    clip.AddEvent(*record);
}
// A clip has bounds of its own, unlike the Animation component above, so this pair really reads
// and writes them.
extern "C" void QuarnEngine_AnimationClip_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value) { *value = ClipOf(self).GetBounds(); }
extern "C" void QuarnEngine_AnimationClip_INTERNAL_set_localBounds(ScriptingObjectPtr self, AABB* value) { ClipOf(self).SetBounds(*value); }
