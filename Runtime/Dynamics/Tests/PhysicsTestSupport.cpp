/*
 * Builds the small worlds the physics tests run in and records the messages their objects receive.
 * RegisterClasses makes the component classes known and ties the message callbacks to two
 * recording components, which append to static lists shared by the whole process. ManagerScope and
 * FixedStepTime install a physics and a time manager as globals for as long as they live, and
 * Scene makes objects inside that setting. When a Scene ends it destroys its objects and empties
 * the lists, so the next test starts with none of its records. Step drives the simulation through
 * the installed physics manager.
 */
#include "Runtime/Dynamics/Tests/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"

#include <cstring>

namespace physicstest
{
// A static inside the function is made on first use, so the list exists whenever a callback first
// needs it.
std::vector<std::string>& Recorder::Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::vector<ContactRecord>& Recorder::Collisions()
{
    static std::vector<ContactRecord> records;
    return records;
}

std::vector<ControllerHitRecord>& HitRecorder::Hits()
{
    static std::vector<ControllerHitRecord> hits;
    return hits;
}

namespace
{
// Writes entries of the form receiver:message:other, for example Door:TriggerEnter:Ball. The cast
// to Recorder holds because these callbacks are registered for that class alone. A message without
// an object ends in null.
void RecordCollider(Object* receiver, const char* what, MessageData& data)
{
    auto* self = static_cast<Recorder*>(receiver);
    auto* other = static_cast<Quarn::Component*>(data.GetObject());
    Recorder::Journal().push_back(std::string(self->GetGameObject().GetName()) + ":" + what + ":" +
                                  (other ? other->GetGameObject().GetName() : "null"));
}

void RecordCollision(Object* receiver, const char* what, MessageData& data)
{
    auto* self = static_cast<Recorder*>(receiver);
    auto* record = reinterpret_cast<ContactRecord*>(data.data);
    // The same record serves both sides of a contact; swapped says that the receiver's partner is
    // collider0 and not collider1.
    Collider* other = record->swapped ? record->collider0 : record->collider1;
    Recorder::Journal().push_back(std::string(self->GetGameObject().GetName()) + ":" + what + ":" +
                                  (other ? other->GetGameObject().GetName() : "null"));
    // A copy is kept, so the record may go away after the message. The collider pointers in it are
    // good only while those objects exist.
    Recorder::Collisions().push_back(*record);
}
} // namespace

// Handed to the object model's start-up by the test program's main. A component that a test adds
// by name has to be registered by the time NewObject asks for it.
void RegisterClasses()
{
    particletest::RegisterClasses();
    RegisterClassCallbacks_Rigidbody();
    RegisterClassCallbacks_PhysicsManager();
    RegisterClassCallbacks_Collider();
    RegisterClassCallbacks_MeshCollider();
    RegisterClassCallbacks_BoxCollider();
    RegisterClassCallbacks_SphereCollider();
    RegisterClassCallbacks_CapsuleCollider();
    RegisterClassCallbacks_PhysicMaterial();
    RegisterClassCallbacks_ConstantForce();
    RegisterClassCallbacks_Joint();
    RegisterClassCallbacks_HingeJoint();
    RegisterClassCallbacks_FixedJoint();
    RegisterClassCallbacks_SpringJoint();
    RegisterClassCallbacks_CharacterJoint();
    RegisterClassCallbacks_ConfigurableJoint();
    RegisterClassCallbacks_WheelCollider();
    RegisterClassCallbacks_RaycastCollider();
    RegisterClassCallbacks_CharacterController();
    RegisterClassCallbacks_InteractiveCloth();
    RegisterClassCallbacks_SkinnedCloth();
    RegisterClassCallbacks_ClothRenderer();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks(
        HitRecorder::kClassID, [] { RegisterObjectClass<HitRecorder>(); },
        [] {
            RegisterMessageCallback(
                HitRecorder::kClassID, kControllerColliderHit,
                [](Object* r, int, MessageData& d) {
                    auto* self = static_cast<HitRecorder*>(r);
                    // The hit is stored before the controller may be disabled, so the hit that
                    // triggers the disabling is itself counted.
                    HitRecorder::Hits().push_back(*reinterpret_cast<const ControllerHitRecord*>(d.data));
                    if (self->disableController)
                        if (auto* controller = self->QueryComponent<CharacterController>())
                            controller->SetEnabled(false);
                },
                kMessageValueControllerColliderHit);
        },
        nullptr, nullptr);
    RegisterClassCallbacks(
        Recorder::kClassID, [] { RegisterObjectClass<Recorder>(); },
        [] {
            RegisterMessageCallback(
                Recorder::kClassID, kTriggerEnter, [](Object* r, int, MessageData& d) { RecordCollider(r, "TriggerEnter", d); },
                Collider::kClassID);
            RegisterMessageCallback(
                Recorder::kClassID, kTriggerExit, [](Object* r, int, MessageData& d) { RecordCollider(r, "TriggerExit", d); },
                Collider::kClassID);
            RegisterMessageCallback(
                Recorder::kClassID, kTriggerStay, [](Object* r, int, MessageData& d) { RecordCollider(r, "TriggerStay", d); },
                Collider::kClassID);
            RegisterMessageCallback(
                Recorder::kClassID, kCollisionEnter, [](Object* r, int, MessageData& d) { RecordCollision(r, "CollisionEnter", d); },
                kMessageValueCollision);
            RegisterMessageCallback(
                Recorder::kClassID, kCollisionExit, [](Object* r, int, MessageData& d) { RecordCollision(r, "CollisionExit", d); },
                kMessageValueCollision);
            RegisterMessageCallback(
                Recorder::kClassID, kJointBreak,
                [](Object* r, int, MessageData& d) {
                    auto* self = static_cast<Recorder*>(r);
                    // The float travels as raw bits in the integer field, so the bits are copied
                    // back; a numeric conversion would give a different value. std::to_string then
                    // writes six decimals, so 2.5 is journalled as 2.500000.
                    const uint32_t bits = uint32_t(d.data);
                    float impulse;
                    std::memcpy(&impulse, &bits, sizeof impulse);
                    Recorder::Journal().push_back(std::string(self->GetGameObject().GetName()) + ":JointBreak:" + std::to_string(impulse));
                    if (self->destroyJointOnBreak)
                        if (Quarn::Component* joint = self->GetGameObject().FindComponentDerived(Quarn::Joint::kClassID))
                            DestroyObjectChecked(joint, true);
                },
                kMessageValueFloat);
            RegisterMessageCallback(
                Recorder::kClassID, kCollisionStay, [](Object* r, int, MessageData& d) { RecordCollision(r, "CollisionStay", d); },
                kMessageValueCollision);
        },
        nullptr, nullptr);
}

// Use one at a time: the slot's former content is not put back, and the destructor leaves it
// empty.
FixedStepTime::FixedStepTime()
{
    auto* time = static_cast<TimeManager*>(Object::CreateByClassID(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    time->SetFixedDeltaTime(0.02f);
    SetGlobalManager(kTimeManager, time);
    // One step is taken at once, so that code measuring over a frame finds 0.02 s: a move of 1 m
    // reads as 50 m/s.
    time->StepFixedTime();
}

FixedStepTime::~FixedStepTime()
{
    // The pointer is fetched before the slot is cleared, since the slot is the only place it is
    // kept. Clearing comes before destroying, so the global does not point at a dead manager.
    Object* time = GetGlobalManagerPointer(kTimeManager);
    SetGlobalManager(kTimeManager, nullptr);
    DestroyObjectChecked(time, true);
}

ManagerScope::ManagerScope()
{
    m_Manager = static_cast<PhysicsManager*>(Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->Reset();
    // The manager is reset first and made global before it awakes, so awake code that asks for the
    // physics manager can find this one.
    SetGlobalManager(kPhysicsManager, m_Manager);
    m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

ManagerScope::~ManagerScope()
{
    SetGlobalManager(kPhysicsManager, nullptr);
    DestroyObjectChecked(m_Manager, true);
}

Scene::~Scene()
{
    // Newest first, so children made under an earlier parent go before it. Ids are looked up again
    // because a test may have destroyed an object itself; such an id finds nothing and is skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (auto* go = DynamicCast<Quarn::GameObject>(LookupInstanceID(*it)))
            DestroyGameObjectHierarchy(*go);
    // The lists are emptied after the objects are gone, so messages recorded during their
    // destruction are wiped too.
    Recorder::Journal().clear();
    Recorder::Collisions().clear();
    HitRecorder::Hits().clear();
}

Quarn::GameObject* Scene::NewObject(const char* name, std::vector<std::string> components, Transform* parent, const Vector3f& position)
{
    // The transform is placed before the other components awake, as a loaded scene has it.
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, {"Transform"});
    // The id is noted before anything else is added, so the object is cleaned up whatever the test
    // does with it later.
    m_Objects.push_back(go->GetInstanceID());
    if (parent)
        go->QueryTransform()->SetParent(parent);
    // Set after the parent, so that attaching cannot shift the object away from the position asked
    // for.
    go->QueryTransform()->SetPosition(position);
    for (const std::string& c : components)
        AddComponentByName(*go, c.c_str(), nullptr);
    return go;
}

// The position is the box's centre and size gives full edge lengths, not half extents. The size is
// set once the collider is already awake.
BoxCollider* Scene::NewBox(const char* name, const Vector3f& position, const Vector3f& size, Transform* parent)
{
    Quarn::GameObject* go = NewObject(name, {"BoxCollider"}, parent, position);
    auto* box = go->QueryComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

Rigidbody* Scene::NewBody(const char* name, const Vector3f& position, const char* collider, Transform* parent)
{
    // Components are added in list order, so the body is there when its collider awakes. The
    // collider argument is a class name and must not be null.
    Quarn::GameObject* go = NewObject(name, {"Rigidbody", collider}, parent, position);
    return go->QueryComponent<Rigidbody>();
}

// Makes 24 vertices and 36 indices. The faces do not share corners, because a corner needs a
// different normal on each of the three faces that meet there.
Mesh* NewCubeMesh(const Vector3f& halfExtents, const Vector3f& centre)
{
    auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    std::vector<Vector3f> v, n;
    std::vector<uint32_t> idx;
    for (int face = 0; face < 6; ++face)
    {
        // Faces come in pairs per axis, negative side first: face 3 gives axis 1 and side 1, the
        // +y face.
        const int axis = face / 2;
        const float side = face % 2 ? 1.0f : -1.0f;
        const uint32_t base = uint32_t(v.size());
        for (int k = 0; k < 4; ++k)
        {
            float c[3], d[3] = {0, 0, 0};
            c[axis] = side;
            // The two bits of k choose the signs along the other two axes. On face 3, k = 1 gives
            // the signs (-1, 1, 1); with half extents (0.4, 1.5, 0.2) and centre (0.1, 0.5, 0.3)
            // the corner is (-0.3, 2, 0.5).
            c[(axis + 1) % 3] = (k & 1) ? 1.0f : -1.0f;
            c[(axis + 2) % 3] = (k & 2) ? 1.0f : -1.0f;
            d[axis] = side;
            v.push_back(centre + Vector3f(c[0] * halfExtents.x, c[1] * halfExtents.y, c[2] * halfExtents.z));
            n.push_back(Vector3f(d[0], d[1], d[2]));
        }
        // Two triangles that share the diagonal between corners 1 and 2. base moves the indices on
        // to this face's own four vertices.
        for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
            idx.push_back(base + i);
    }
    mesh->SetVertices(v.data(), uint32_t(v.size()));
    mesh->SetNormals(n.data(), uint32_t(n.size()));
    mesh->SetIndices(idx.data(), uint32_t(idx.size()), 0, kTopologyTriangles);
    return mesh;
}

// Needs a live ManagerScope. It runs the physics update alone and does not advance a
// FixedStepTime; a count of zero does nothing.
void Step(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysicsManager().FixedUpdate();
}
} // namespace physicstest
