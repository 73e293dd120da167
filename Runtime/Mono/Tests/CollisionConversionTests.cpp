// The managed Collision built from a contact record: each side reads the other side and sees
// the relative velocity and the contact normals from itself.
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

namespace
{
// Copies a managed field into a native T, so T must have the size and layout of the field's
// managed type. An unknown name fails the test but still returns a zeroed value, which lets the
// remaining checks run.
template <typename T>
T ReadField(MonoObject* object, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    EXPECT_NE(field, nullptr) << name;
    T value{};
    if (field)
        mono_field_get_value(object, field, &value);
    return value;
}

// Mirrors one element of the managed contacts array in memory. The elements are read in place
// through this struct, so the order and the types of its fields must match the managed value type.
struct ManagedContact
{
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};
} // namespace

// Converts the same record twice, once for each receiver, changing just the swapped flag between
// the passes.
TEST(CollisionConversion, EachSideSeesTheOtherMinusItselfAndNormalsTowardsItself)
{
    ContactRecord record;
    record.events = 2;
    record.relativeVelocity = Vector3f(1.0f, -4.0f, 0.5f); // velocity0 - velocity1
    // Both colliders of a contact are null, so the converter has no object to wrap and the
    // matching managed fields must be null as well.
    record.points.push_back({nullptr, nullptr, Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)});
    record.points.push_back({nullptr, nullptr, Vector3f(2.0f, 0.5f, -1.0f), Vector3f(0.0f, 0.0f, -1.0f)});
    // Recorded velocity (1, -4, 0.5) reads as (-1, 4, -0.5) when not swapped and stays as it is
    // when swapped. Normals take the opposite sign: (0, 1, 0) is kept when not swapped and becomes
    // (0, -1, 0) when swapped.
    const struct
    {
        bool swapped;
        float sign; // of the recorded velocity and normals, as the receiver sees them
    } cases[] = {{false, -1.0f}, {true, 1.0f}};
    for (const auto& c : cases)
    {
        record.swapped = c.swapped;
        auto* collision = static_cast<MonoObject*>(ConvertCollisionToScripting(record));
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(mono_object_get_class(collision), EngineClass("Collision"));
        const Vector3f velocity = ReadField<Vector3f>(collision, "relativeVelocity");
        EXPECT_EQ(velocity, record.relativeVelocity * c.sign) << c.swapped;
        EXPECT_EQ(ReadField<MonoObject*>(collision, "rigidbody"), nullptr) << "no body on either side";
        EXPECT_EQ(ReadField<MonoObject*>(collision, "collider"), nullptr);
        auto* contacts = ReadField<MonoArray*>(collision, "contacts");
        ASSERT_NE(contacts, nullptr);
        ASSERT_EQ(ScriptingArrayLength(contacts), record.points.size());
        // The stride is checked before the elements are read. With a different managed size, every
        // element after the first would be read from the wrong address.
        EXPECT_EQ(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(contacts))), int(sizeof(ManagedContact)));
        for (size_t i = 0; i < record.points.size(); ++i)
        {
            const auto* point = static_cast<const ManagedContact*>(ScriptingArrayElementAddress(contacts, i, sizeof(ManagedContact)));
            EXPECT_EQ(point->point, record.points[i].point) << i;
            EXPECT_EQ(point->normal, record.points[i].normal * -c.sign) << c.swapped << " " << i;
            EXPECT_EQ(point->thisCollider, nullptr);
            EXPECT_EQ(point->otherCollider, nullptr);
        }
    }
}

// With no points in the record, the contacts field must hold an array of length 0 and not null, so
// a script can loop over it without a null check.
TEST(CollisionConversion, APairWithoutAContactStreamGivesAnEmptyContactArray)
{
    ContactRecord record;
    record.events = 8;
    auto* collision = static_cast<MonoObject*>(ConvertCollisionToScripting(record));
    ASSERT_NE(collision, nullptr);
    auto* contacts = ReadField<MonoArray*>(collision, "contacts");
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(ScriptingArrayLength(contacts), 0u);
}

// The managed ControllerColliderHit carries its controller, the collider met, the point, normal,
// direction and length of the move, and a push of 0.
TEST(CollisionConversion, AControllerHitCarriesTheRecordAndBothWrappers)
{
    auto* controller = static_cast<CharacterController*>(
        Object::CreateByClassID(CharacterController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A second CharacterController plays the collider that was hit, since it converts to the
    // record's collider pointer.
    auto* other = static_cast<CharacterController*>(
        Object::CreateByClassID(CharacterController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ControllerHitRecord record;
    record.collider = other;
    record.point = Vector3f(1, 2, 3);
    record.normal = Vector3f(0, 1, 0);
    record.moveDirection = Vector3f(-1, 0, 0);
    record.moveLength = 0.75f;
    auto* hit = static_cast<MonoObject*>(ConvertControllerHitToScripting(*controller, record));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(mono_object_get_class(hit), EngineClass("ControllerColliderHit"));
    auto* controllerWrapper = ReadField<MonoObject*>(hit, "m_Controller");
    ASSERT_NE(controllerWrapper, nullptr);
    EXPECT_EQ(mono_object_get_class(controllerWrapper), EngineClass("CharacterController"));
    // This compares identity and not just class: the hit has to hold the very wrapper cached on
    // the native object, so scripts see one managed object for one controller.
    EXPECT_EQ(controllerWrapper, controller->GetCachedScriptingObject());
    EXPECT_EQ(ReadField<MonoObject*>(hit, "m_Collider"), other->GetCachedScriptingObject());
    EXPECT_EQ(ReadField<Vector3f>(hit, "m_Point"), record.point);
    EXPECT_EQ(ReadField<Vector3f>(hit, "m_Normal"), record.normal);
    EXPECT_EQ(ReadField<Vector3f>(hit, "m_MoveDirection"), record.moveDirection);
    // 0.75 has an exact binary form, so comparing the floats for equality is sound.
    EXPECT_EQ(ReadField<float>(hit, "m_MoveLength"), 0.75f);
    EXPECT_EQ(ReadField<int>(hit, "m_Push"), 0);
    DestroySingleObject(controller);
    DestroySingleObject(other);
}
