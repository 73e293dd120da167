// Internal calls of AnimationCurve: the managed object owns one engine curve through its first
// field. The finaliser frees the curve and clears the field, so a second release frees
// nothing; calls on a curve without its record raise NullReferenceException, key indices
// outside the keys IndexOutOfRangeException.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>

namespace
{
// Arrays are read and written below as native keys at a stride of sizeof(Keyframe). A change of
// size would shift every element after the first, so it stops the build instead.
static_assert(sizeof(Keyframe) == 16, "the managed Keyframe layout");

AnimationCurve& CurveOf(ScriptingObjectPtr self)
{
    AnimationCurve* curve = self ? static_cast<AnimationCurve*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!curve)
        RaiseNullExceptionFormat("%s", "");
    return *curve;
}

void CheckKeyIndex(const AnimationCurve& curve, int32_t index)
{
    // Valid indices run from 0 to the key count minus 1; an empty curve has none, so every index
    // raises.
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseOutOfRangeException("%s", "");
}

// Replaces the keys with the array's, sorted by time (keys of one time keep their order).
void AssignKeys(AnimationCurve& curve, ScriptingArrayPtr keys)
{
    const size_t count = ScriptingArrayLength(keys);
    // An element's address is asked for only when there is one. An empty array gives an empty
    // range, and the curve ends up without keys.
    const Keyframe* first = count ? static_cast<const Keyframe*>(ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe))) : nullptr;
    // Sorting works on a copy, so the script's array keeps its order.
    dynamic_array<Keyframe> sorted(kMemAnimation);
    sorted.assign(first, first + count);
    // Keys at times 2, 1, 1 become 1, 1, 2, with the two at time 1 in the order given; std::sort
    // would not promise that.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.Assign(sorted.begin(), sorted.end());
}
} // namespace

extern "C" void QuarnEngine_AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    AnimationCurve* curve = new AnimationCurve();
    // Stored before the keys are read, so that the finaliser can free the curve even if AssignKeys
    // raises.
    ScriptingNativeRecordSet(self, curve);
    if (keys)
        AssignKeys(*curve, keys);
}

extern "C" void QuarnEngine_AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    if (!self)
        return;
    delete static_cast<AnimationCurve*>(ScriptingNativeRecordGet(self));
    ScriptingNativeRecordSet(self, nullptr);
}

extern "C" float QuarnEngine_AnimationCurve_Evaluate(ScriptingObjectPtr self, float time) { return CurveOf(self).Evaluate(time); }

extern "C" int32_t QuarnEngine_AnimationCurve_AddKey(ScriptingObjectPtr self, float time, float value)
{
    // With only a time and a value given, the tangents are worked out on insertion;
    // AddKey_Internal inserts the caller's key as it stands.
    return AddKeySmoothTangents(CurveOf(self), time, value);
}

extern "C" int32_t QuarnEngine_AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, Keyframe* key)
{
    return CurveOf(self).AddKey(*key);
}

extern "C" int32_t QuarnEngine_AnimationCurve_INTERNAL_CALL_MoveKey(ScriptingObjectPtr self, int32_t index, Keyframe* key)
{
    AnimationCurve& curve = CurveOf(self);
    // Checked up front because the index is handed on as it came.
    CheckKeyIndex(curve, index);
    return MoveCurveKey(curve, index, *key);
}

extern "C" void QuarnEngine_AnimationCurve_RemoveKey(ScriptingObjectPtr self, int32_t index)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    // The range is half-open: index 2 becomes 2 to 3 and removes one key.
    curve.RemoveKeys(index, index + 1);
}

extern "C" int32_t QuarnEngine_AnimationCurve_get_length(ScriptingObjectPtr self) { return CurveOf(self).GetKeyCount(); }

extern "C" void QuarnEngine_AnimationCurve_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys) { AssignKeys(CurveOf(self), keys); }

extern "C" Keyframe QuarnEngine_AnimationCurve_GetKey_Internal(ScriptingObjectPtr self, int32_t index)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    return curve.GetKey(index);
}

// Fills a new array with copies, so changing an element in script leaves the curve alone until the
// array goes back through SetKeys.
extern "C" ScriptingArrayPtr QuarnEngine_AnimationCurve_GetKeys(ScriptingObjectPtr self)
{
    AnimationCurve& curve = CurveOf(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    const int count = curve.GetKeyCount();
    ScriptingArrayPtr array = ScriptingArrayNew(manager ? manager->GetCommonClasses().keyframe : nullptr, size_t(count));
    for (int i = 0; i < count; ++i)
        *static_cast<Keyframe*>(ScriptingArrayElementAddress(array, size_t(i), sizeof(Keyframe))) = curve.GetKey(i);
    return array;
}

extern "C" void QuarnEngine_AnimationCurve_SmoothTangents(ScriptingObjectPtr self, int32_t index, float weight)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    SmoothCurveTangents(curve, index, weight);
}

// Script's wrap modes are the curve's behaviour before its first and after its last key; the
// numbers pass through untranslated.
extern "C" int32_t QuarnEngine_AnimationCurve_get_preWrapMode(ScriptingObjectPtr self) { return CurveOf(self).GetPreInfinity(); }
extern "C" void QuarnEngine_AnimationCurve_set_preWrapMode(ScriptingObjectPtr self, int32_t value) { CurveOf(self).SetPreInfinity(value); }
extern "C" int32_t QuarnEngine_AnimationCurve_get_postWrapMode(ScriptingObjectPtr self) { return CurveOf(self).GetPostInfinity(); }
extern "C" void QuarnEngine_AnimationCurve_set_postWrapMode(ScriptingObjectPtr self, int32_t value) { CurveOf(self).SetPostInfinity(value); }
