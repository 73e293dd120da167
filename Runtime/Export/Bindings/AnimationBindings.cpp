// Internal calls of the animation classes. Animator.StringToHash and the clip lookup of
// AnimationInfo are complete. This build has no legacy animation module (Animation, class 111;
// AnimationClip, class 74; their states and events): those calls resolve `this` by class id,
// which nothing resolves to, so each raises NullReferenceException before any effect, as a
// call on a dead wrapper does.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Animation/AnimatorStringHash.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/ScriptObjectCreation.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
constexpr int kAnimationClassID = 111;
constexpr int kAnimationClipClassID = 74;

// The component, or NullReferenceException (empty message).
Object& AnimationOf(ScriptingObjectPtr self)
{
    Object* object = ScriptingObjectToClassID(self, kAnimationClassID);
    if (!object)
        RaiseNullException(self);
    return *object;
}

Object& ClipOf(ScriptingObjectPtr self)
{
    Object* object = ScriptingObjectToClassID(self, kAnimationClipClassID);
    if (!object)
        RaiseNullException(self);
    return *object;
}

// A tracked native record (animation state, animation event) behind its holder.
void* RecordOf(ScriptingObjectPtr self)
{
    void* record = self ? ScriptingNativeRecordGet(self) : nullptr;
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return record;
}
} // namespace

extern "C" int32_t QuarnEngine_Animator_StringToHash(ScriptingStringPtr name)
{
    if (!name)
        return 0;
    const std::string utf8 = ScriptingStringToCpp(name);
    return AnimatorStringToHash(utf8.data(), utf8.size());
}

// Only an animation clip answers: the runtime does not check what an internal call returns
// against its declared type, so another object must not come back as an AnimationClip.
extern "C" ScriptingObjectPtr QuarnEngine_AnimationInfo_ClipInstanceToScriptingObject(int32_t instanceID)
{
    Object* object = LookupInstanceIDNoLock(instanceID);
    if (!object && instanceID > 0)
        object = LoadObjectForInstanceID(instanceID);
    if (!object || !IsDerivedFromClassID(object->GetCachedClassID(), kAnimationClipClassID))
        return nullptr;
    return GetOrCreateScriptingWrapper(object);
}

// --- Animation ---
extern "C" ScriptingObjectPtr QuarnEngine_Animation_get_clip(ScriptingObjectPtr self) { AnimationOf(self); return nullptr; }
extern "C" void QuarnEngine_Animation_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr) { AnimationOf(self); }
extern "C" ScriptingBool QuarnEngine_Animation_get_playAutomatically(ScriptingObjectPtr self) { AnimationOf(self); return false; }
extern "C" void QuarnEngine_Animation_set_playAutomatically(ScriptingObjectPtr self, ScriptingBool) { AnimationOf(self); }
extern "C" int32_t QuarnEngine_Animation_get_wrapMode(ScriptingObjectPtr self) { AnimationOf(self); return 0; }
extern "C" void QuarnEngine_Animation_set_wrapMode(ScriptingObjectPtr self, int32_t) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_Stop(ScriptingObjectPtr self) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_Internal_StopByName(ScriptingObjectPtr self, ScriptingStringPtr) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_Internal_RewindByName(ScriptingObjectPtr self, ScriptingStringPtr) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_Rewind(ScriptingObjectPtr self) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_Sample(ScriptingObjectPtr self) { AnimationOf(self); }
extern "C" ScriptingBool QuarnEngine_Animation_get_isPlaying(ScriptingObjectPtr self) { AnimationOf(self); return false; }
extern "C" ScriptingBool QuarnEngine_Animation_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr) { AnimationOf(self); return false; }
extern "C" ScriptingBool QuarnEngine_Animation_Play(ScriptingObjectPtr self, ScriptingStringPtr, int32_t) { AnimationOf(self); return true; }
extern "C" void QuarnEngine_Animation_CrossFade(ScriptingObjectPtr self, ScriptingStringPtr, float, int32_t) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_Blend(ScriptingObjectPtr self, ScriptingStringPtr, float, float) { AnimationOf(self); }
extern "C" ScriptingObjectPtr QuarnEngine_Animation_CrossFadeQueued(ScriptingObjectPtr self, ScriptingStringPtr, float, int32_t, int32_t)
{
    AnimationOf(self);
    return nullptr;
}
extern "C" ScriptingObjectPtr QuarnEngine_Animation_PlayQueued(ScriptingObjectPtr self, ScriptingStringPtr, int32_t, int32_t)
{
    AnimationOf(self);
    return nullptr;
}
extern "C" void QuarnEngine_Animation_AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr, int32_t, int32_t, ScriptingBool)
{
    AnimationOf(self);
    ClipOf(clip);
}
extern "C" void QuarnEngine_Animation_RemoveClip(ScriptingObjectPtr self, ScriptingObjectPtr) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_RemoveClip2(ScriptingObjectPtr self, ScriptingStringPtr) { AnimationOf(self); }
extern "C" int32_t QuarnEngine_Animation_GetClipCount(ScriptingObjectPtr self) { AnimationOf(self); return 0; }
extern "C" ScriptingBool QuarnEngine_Animation_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t) { AnimationOf(self); return false; }
extern "C" void QuarnEngine_Animation_INTERNAL_CALL_SyncLayer(ScriptingObjectPtr self, int32_t) { AnimationOf(self); }
extern "C" ScriptingObjectPtr QuarnEngine_Animation_GetState(ScriptingObjectPtr self, ScriptingStringPtr) { AnimationOf(self); return nullptr; }
extern "C" ScriptingObjectPtr QuarnEngine_Animation_GetStateAtIndex(ScriptingObjectPtr self, int32_t)
{
    AnimationOf(self);
    RaiseQuarnException("Animation State out of bounds!");
}
extern "C" int32_t QuarnEngine_Animation_GetStateCount(ScriptingObjectPtr self) { AnimationOf(self); return 0; }
extern "C" ScriptingBool QuarnEngine_Animation_get_animatePhysics(ScriptingObjectPtr self) { AnimationOf(self); return false; }
extern "C" void QuarnEngine_Animation_set_animatePhysics(ScriptingObjectPtr self, ScriptingBool) { AnimationOf(self); }
extern "C" ScriptingBool QuarnEngine_Animation_get_animateOnlyIfVisible(ScriptingObjectPtr self) { AnimationOf(self); return false; }
extern "C" void QuarnEngine_Animation_set_animateOnlyIfVisible(ScriptingObjectPtr self, ScriptingBool) { AnimationOf(self); }
extern "C" int32_t QuarnEngine_Animation_get_cullingType(ScriptingObjectPtr self) { AnimationOf(self); return 0; }
extern "C" void QuarnEngine_Animation_set_cullingType(ScriptingObjectPtr self, int32_t) { AnimationOf(self); }
extern "C" void QuarnEngine_Animation_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value)
{
    AnimationOf(self);
    *value = AABB();
}
extern "C" void QuarnEngine_Animation_INTERNAL_set_localBounds(ScriptingObjectPtr self, AABB*) { AnimationOf(self); }

// --- AnimationState, AnimationEvent ---
extern "C" ScriptingObjectPtr QuarnEngine_AnimationState_get_clip(ScriptingObjectPtr self)
{
    RecordOf(self);
    return nullptr;
}

// No native event record exists in this build; an event never owns one.
extern "C" void QuarnEngine_AnimationEvent_Destroy(ScriptingObjectPtr self)
{
    if (self)
        ScriptingNativeRecordSet(self, nullptr);
}

// --- AnimationClip ---
extern "C" void QuarnEngine_AnimationClip_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    CreateObjectForScriptingWrapper(self, kAnimationClipClassID);
}
extern "C" float QuarnEngine_AnimationClip_get_length(ScriptingObjectPtr self) { ClipOf(self); return 0.0f; }
extern "C" float QuarnEngine_AnimationClip_get_startTime(ScriptingObjectPtr self) { ClipOf(self); return 0.0f; }
extern "C" float QuarnEngine_AnimationClip_get_stopTime(ScriptingObjectPtr self) { ClipOf(self); return 0.0f; }
extern "C" float QuarnEngine_AnimationClip_get_frameRate(ScriptingObjectPtr self) { ClipOf(self); return 0.0f; }
extern "C" void QuarnEngine_AnimationClip_set_frameRate(ScriptingObjectPtr self, float) { ClipOf(self); }
extern "C" void QuarnEngine_AnimationClip_SetCurve(ScriptingObjectPtr self, ScriptingStringPtr, ScriptingSystemTypeObjectPtr type, ScriptingStringPtr,
                                                   ScriptingObjectPtr)
{
    ClipOf(self);
    RaiseNullExceptionIfNull(type);
}
extern "C" void QuarnEngine_AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(ScriptingObjectPtr self) { ClipOf(self); }
extern "C" void QuarnEngine_AnimationClip_INTERNAL_CALL_ClearCurves(ScriptingObjectPtr self) { ClipOf(self); }
extern "C" int32_t QuarnEngine_AnimationClip_get_wrapMode(ScriptingObjectPtr self) { ClipOf(self); return 0; }
extern "C" void QuarnEngine_AnimationClip_set_wrapMode(ScriptingObjectPtr self, int32_t) { ClipOf(self); }
extern "C" void QuarnEngine_AnimationClip_AddEvent(ScriptingObjectPtr self, ScriptingObjectPtr evt)
{
    ClipOf(self);
    if (!evt || !ScriptingNativeRecordGet(evt))
        RaiseNullExceptionFormat("Animation Event is out of scope");
}
extern "C" void QuarnEngine_AnimationClip_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value)
{
    ClipOf(self);
    *value = AABB();
}
extern "C" void QuarnEngine_AnimationClip_INTERNAL_set_localBounds(ScriptingObjectPtr self, AABB*) { ClipOf(self); }
