// The managed Collision2D that a script's OnCollisionEnter2D, OnCollisionStay2D or
// OnCollisionExit2D receives, built from the record being delivered. The receiver is collider B
// while the swapped flag is clear and collider A while it is set; everything is seen from the
// receiver: the other party's body and collider, a normal pointing from the other party towards
// the receiver, and the receiver's velocity relative to the other party.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstddef>

namespace
{
// The managed ContactPoint2D: two vectors, then two references (32 bytes with 64-bit references).
struct ScriptContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    ScriptingObjectPtr collider;
    ScriptingObjectPtr otherCollider;
};
static_assert(sizeof(ScriptContactPoint2D) == 32, "four floats, then two references");

bool SetField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, void* value)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (!field)
        return false;
    mono_field_set_value(object, field, value);
    return true;
}
} // namespace

void* Physics2DManager::CreateScriptingCollision2D(Collision2DRecord& record)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (!common.collision2D || !common.contactPoint2D)
        return nullptr;
    if (mono_class_array_element_size(common.contactPoint2D) != int(sizeof(ScriptContactPoint2D)))
        return nullptr;
    const bool swapped = record.swapped;
    Rigidbody2D* otherBody = swapped ? record.rigidbodyB : record.rigidbodyA;
    Collider2D* other = swapped ? record.colliderB : record.colliderA;
    Collider2D* self = swapped ? record.colliderA : record.colliderB;
    Vector2f relativeVelocity = swapped ? -record.relativeVelocity : record.relativeVelocity;
    const Vector2f normal = swapped ? -record.normal : record.normal;

    ScriptingObjectPtr collision = ScriptingObjectNew(common.collision2D);
    if (!collision)
        return nullptr;
    const int count = record.pointCount < 0 ? 0 : record.pointCount > 2 ? 2 : record.pointCount;
    ScriptingArrayPtr contacts = ScriptingArrayNew(common.contactPoint2D, size_t(count));
    ScriptingObjectPtr otherWrapper = GetOrCreateScriptingWrapper(other);
    ScriptingObjectPtr selfWrapper = GetOrCreateScriptingWrapper(self);
    for (int i = 0; i < count; ++i)
    {
        ScriptContactPoint2D value{record.points[i], normal, otherWrapper, selfWrapper};
        mono_gc_wbarrier_value_copy(ScriptingArrayElementAddress(contacts, size_t(i), sizeof(ScriptContactPoint2D)), &value, 1,
                                    common.contactPoint2D);
    }
    ScriptingObjectPtr bodyWrapper = GetOrCreateScriptingWrapper(otherBody);
    if (!SetField(collision, common.collision2D, "m_Rigidbody", bodyWrapper) || !SetField(collision, common.collision2D, "m_Collider", otherWrapper) ||
        !SetField(collision, common.collision2D, "m_Contacts", contacts) ||
        !SetField(collision, common.collision2D, "m_RelativeVelocity", &relativeVelocity))
        return nullptr;
    return collision;
}
