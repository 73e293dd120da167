// The managed Collision that a script's OnCollisionEnter, OnCollisionStay or OnCollisionExit
// receives, built from a contact record while its message is delivered. The record holds
// both sides; its swapped flag names the side being told, and everything is turned to be
// seen from that side: the other side's body and collider, the other's velocity minus the
// receiver's, and each contact's colliders and normal from the receiver.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstddef>

namespace
{
// The managed ContactPoint value: two vectors, then two object references (40 bytes with
// 64-bit references).
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    ScriptingObjectPtr thisCollider;
    ScriptingObjectPtr otherCollider;
};
static_assert(offsetof(ScriptContactPoint, thisCollider) == 24, "the references follow six floats");

template <typename T>
bool SetField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, T value)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (!field)
        return false;
    mono_field_set_value(object, field, value);
    return true;
}
} // namespace

void* ConvertCollisionToScripting(ContactRecord& record)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (!common.collision || !common.contactPoint)
        return nullptr;
    if (mono_class_array_element_size(common.contactPoint) != int(sizeof(ScriptContactPoint)))
        return nullptr;

    const bool swapped = record.swapped;
    Rigidbody* otherBody = swapped ? record.rigidbody0 : record.rigidbody1;
    Collider* otherCollider = swapped ? record.collider0 : record.collider1;
    // The record holds velocity0 - velocity1; the receiver sees the other's minus its own.
    Vector3f relativeVelocity = swapped ? record.relativeVelocity : -record.relativeVelocity;

    ScriptingObjectPtr collision = ScriptingObjectNew(common.collision);
    if (!collision)
        return nullptr;
    ScriptingArrayPtr contacts = ScriptingArrayNew(common.contactPoint, record.points.size());
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const CollisionContactPoint& source = record.points[i];
        ScriptContactPoint value;
        value.point = source.point;
        value.normal = swapped ? -source.normal : source.normal;
        value.thisCollider = GetOrCreateScriptingWrapper(swapped ? source.otherCollider : source.thisCollider);
        value.otherCollider = GetOrCreateScriptingWrapper(swapped ? source.thisCollider : source.otherCollider);
        mono_gc_wbarrier_value_copy(ScriptingArrayElementAddress(contacts, i, sizeof(ScriptContactPoint)), &value, 1,
                                    common.contactPoint);
    }
    ScriptingObjectPtr bodyWrapper = GetOrCreateScriptingWrapper(otherBody);
    ScriptingObjectPtr colliderWrapper = GetOrCreateScriptingWrapper(otherCollider);
    if (!SetField(collision, common.collision, "relativeVelocity", &relativeVelocity) ||
        !SetField(collision, common.collision, "rigidbody", bodyWrapper) ||
        !SetField(collision, common.collision, "collider", colliderWrapper) ||
        !SetField(collision, common.collision, "contacts", contacts))
        return nullptr;
    return collision;
}
