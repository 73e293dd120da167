// Internal calls of Transform: local and world pose, the parent and child hierarchy, turning
// and looking, and conversions between local and world space.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Transform/Transform.h"

#include <vector>

namespace
{
// Forwards script calls on transforms to the native object, with vectors, quaternions and matrices
// passed through pointers in both directions. Each call resolves its own wrapper through
// TransformOf, which raises for a null or dead wrapper and for an object that is no transform.
// Other transforms given as arguments are treated by case: a new parent may be missing, the one
// that IsChildOf compares with may not. Detaching children and looking at a target hold logic of
// their own; the rest is largely a single native call.
Transform& TransformOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Transform>(self); }

// The length up to which LookAt takes its target as lying at the transform's own position. It also
// keeps the division by that length away from zero.
constexpr float kAxisEpsilon = 1e-05f;
} // namespace

// As in the getters below, a raise while resolving leaves the caller's value unwritten.
extern "C" void QuarnEngine_Transform_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformOf(self).GetPosition();
}

extern "C" void QuarnEngine_Transform_INTERNAL_set_position(ScriptingObjectPtr self, Vector3f* value)
{
    TransformOf(self).SetPosition(*value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformOf(self).GetLocalPosition();
}

extern "C" void QuarnEngine_Transform_INTERNAL_set_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    TransformOf(self).SetLocalPosition(*value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformOf(self).GetLocalEulerAngles();
}

extern "C" void QuarnEngine_Transform_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    TransformOf(self).SetLocalEulerAngles(*value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = TransformOf(self).GetRotation();
}

// Stored normalised: a quaternion shorter than 1e-05 becomes the identity.
extern "C" void QuarnEngine_Transform_INTERNAL_set_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    // Scripts may pass a quaternion of another length than 1: (0, 0, 0, 2) is set as (0, 0, 0, 1).
    TransformOf(self).SetRotationSafe(NormalizeSafe(*value));
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = TransformOf(self).GetLocalRotation();
}

extern "C" void QuarnEngine_Transform_INTERNAL_set_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    // Unlike for the world rotation, NormalizeSafe is not applied here: SetLocalRotation receives
    // the value as the script gave it.
    TransformOf(self).SetLocalRotation(*value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformOf(self).GetLocalScale();
}

extern "C" void QuarnEngine_Transform_INTERNAL_set_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    TransformOf(self).SetLocalScale(*value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformOf(self).GetLossyScale();
}

extern "C" ScriptingObjectPtr QuarnEngine_Transform_get_parent(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(TransformOf(self).GetParent());
}

// A refused re-parenting (being destroyed, activation in progress, a cycle, a prefab) changes
// nothing; the engine logs the cases scripts should know of.
extern "C" void QuarnEngine_Transform_set_parent(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Transform& transform = TransformOf(self);
    // The new parent is resolved without raising, so null makes the transform a root, and a dead
    // wrapper or one of another class has the same effect.
    transform.SetParent(ScriptingObjectTo<Transform>(value));
}

extern "C" ScriptingObjectPtr QuarnEngine_Transform_get_root(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(TransformOf(self).GetRoot());
}

extern "C" int32_t QuarnEngine_Transform_get_childCount(ScriptingObjectPtr self) { return TransformOf(self).GetChildrenCount(); }

// Answers the same number as the childCount property, which is also the bound that GetChild tests
// against.
extern "C" int32_t QuarnEngine_Transform_GetChildCount(ScriptingObjectPtr self) { return TransformOf(self).GetChildrenCount(); }

extern "C" ScriptingObjectPtr QuarnEngine_Transform_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = TransformOf(self);
    // With three children the indices 0 to 2 are valid and 3 raises. The test stands before
    // GetChildPtr, which therefore receives only an index inside the list.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseQuarnException("Transform child out of bounds");
    return GetOrCreateScriptingWrapper(transform.GetChildPtr(index));
}

// Each child that can move becomes a root, keeping its world pose, in list order. A child the
// engine refuses to move (its game object is being destroyed, or an activation is in progress)
// stays: the walk goes over the children as they were, so it always ends.
extern "C" void QuarnEngine_Transform_DetachChildren(ScriptingObjectPtr self)
{
    Transform& transform = TransformOf(self);
    // The list is copied because SetParent(nullptr) takes the child out of the very list that
    // would otherwise be walked, which would upset its iterators.
    std::vector<PPtr<Transform>> children(transform.GetChildren().begin(), transform.GetChildren().end());
    // Each reference is resolved when its turn comes and the parent is compared again, so a child
    // that is gone or has moved elsewhere in the meantime is skipped.
    for (const PPtr<Transform>& reference : children)
        if (Transform* child = reference.Resolve(); child && child->GetParent() == &transform)
            child->SetParent(nullptr);
}

extern "C" ScriptingObjectPtr QuarnEngine_Transform_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = TransformOf(self);
    // The name is looked up as a path relative to this transform, not just compared with the names
    // of its direct children.
    return GetOrCreateScriptingWrapper(transform.FindRelativeTransformWithPath(ScriptingStringToStdString(name).c_str()));
}

extern "C" ScriptingBool QuarnEngine_Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = TransformOf(self);
    // A missing parent raises here instead of answering false, unlike in set_parent. A transform
    // compared with itself answers true.
    return transform.IsChildOrSameTransform(&ScriptingObjectToOrThrow<Transform>(parent));
}

extern "C" ScriptingBool QuarnEngine_Transform_get_hasChanged(ScriptingObjectPtr self) { return TransformOf(self).GetChangedFlag(); }

extern "C" void QuarnEngine_Transform_set_hasChanged(ScriptingObjectPtr self, ScriptingBool value)
{
    TransformOf(self).SetChangedFlag(value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self_, Vector3f* axis, float angle)
{
    TransformOf(self_).RotateAroundWorldAxis(*axis, angle);
}

// Makes the same native call as RotateAroundInternal, a turn about an axis in world space, so a
// change to one entry concerns the other as well.
extern "C" void QuarnEngine_Transform_INTERNAL_CALL_RotateAround(ScriptingObjectPtr self_, Vector3f* axis, float angle)
{
    TransformOf(self_).RotateAroundWorldAxis(*axis, angle);
}

extern "C" void QuarnEngine_Transform_INTERNAL_CALL_RotateAroundLocal(ScriptingObjectPtr self_, Vector3f* axis, float angle)
{
    TransformOf(self_).RotateAroundAxis(*axis, angle);
}

// A target at the transform's own position leaves the rotation unchanged; an up direction
// parallel to the view direction falls back to the shortest turn of the forward axis.
extern "C" void QuarnEngine_Transform_INTERNAL_CALL_LookAt(ScriptingObjectPtr self_, Vector3f* worldPosition, Vector3f* worldUp)
{
    Transform& transform = TransformOf(self_);
    // Points from the transform to the target in world space and is not normalised: from (1, 0, 0)
    // to (1, 5, 0) it is (0, 5, 0).
    const Vector3f direction = *worldPosition - transform.GetPosition();
    Quaternionf rotation;
    // Failure covers both a direction that is too short and an up vector parallel to it; the
    // length decides below which of the two it was.
    if (!LookRotationToQuaternion(direction, *worldUp, rotation))
    {
        const float length = Magnitude(direction);
        // Written as a negated comparison so that a length that is not a number returns here too,
        // leaving the rotation as it was.
        if (!(length > kAxisEpsilon))
            return;
        // For the direction (0, 5, 0) with up (0, 1, 0) the length is 5 and the unit direction (0,
        // 1, 0), so forward is turned to it by a quarter turn about the x axis. The up vector has
        // no part in this result.
        FromToQuaternion(rotation, Vector3f(0.0f, 0.0f, 1.0f), direction / length);
    }
    // The direction was taken between world positions, so the result is set as the world rotation
    // and not the local one.
    transform.SetRotationSafe(rotation);
}

extern "C" void QuarnEngine_Transform_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self_, Vector3f* direction, Vector3f* value)
{
    *value = TransformOf(self_).TransformDirection(*direction);
}

extern "C" void QuarnEngine_Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self_, Vector3f* direction,
                                                                              Vector3f* value)
{
    *value = TransformOf(self_).InverseTransformDirection(*direction);
}

// The result is complete before it is stored, so position and value may point to the same vector.
extern "C" void QuarnEngine_Transform_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self_, Vector3f* position, Vector3f* value)
{
    *value = TransformOf(self_).TransformPoint(*position);
}

extern "C" void QuarnEngine_Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self_, Vector3f* position, Vector3f* value)
{
    *value = TransformOf(self_).InverseTransformPoint(*position);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    // Here the transform fills the caller's matrix itself, where the vector getters above assign a
    // returned value.
    TransformOf(self).GetWorldToLocalMatrix(*value);
}

extern "C" void QuarnEngine_Transform_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    TransformOf(self).GetLocalToWorldMatrix(*value);
}
