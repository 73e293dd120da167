/*
 * Manages the life of one physics shape per collider, from descriptor to actor to release. A
 * subclass fills a descriptor in CreateShape and passes it to FinalizeCreate, which attaches the
 * shape to a body's actor or to a new static actor. The actor's user data tells the two cases
 * apart everywhere: it yields the Rigidbody, or null for a static actor that this collider must
 * release itself. Setters store their value first and then update the live shape if there is one.
 * A change of owning body or of the enabled state goes through Cleanup and a new creation.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

namespace
{
// One infinite or NaN component among the seven is enough to reject the pose.
bool Finite(const PhysicsKit::Pose& p)
{
    return std::isfinite(p.p.x) && std::isfinite(p.p.y) && std::isfinite(p.p.z) && std::isfinite(p.q.x) && std::isfinite(p.q.y) &&
           std::isfinite(p.q.z) && std::isfinite(p.q.w);
}
} // namespace

// Undoes the body's rotation on the offset between the positions. A collider at (7,0,0) and an
// unrotated body at (5,0,0) give (2,0,0); with the body turned 180 degrees about Y the result is
// (-2,0,0). On failure the output is left untouched.
bool RelativePose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const Vector3f& position, const Quaternionf& rotation,
                  PhysicsKit::Pose& out)
{
    const Quaternionf inverse = Inverse(bodyRotation);
    const Vector3f p = RotateVectorByQuat(inverse, position - bodyPosition);
    const Quaternionf q = inverse * rotation;
    PhysicsKit::Pose pose{ToKit(q), ToKit(p)};
    if (!Finite(pose))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return false;
    }
    out = pose;
    return true;
}

// Virtual dispatch in a destructor stops at this class, so this runs Collider::Cleanup and not a
// subclass override.
Collider::~Collider() { Cleanup(); }

template <typename TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The subclass's answer decides whether the field is part of the data, so it has to be the
    // same when reading and writing.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", 0x800);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_IsTrigger, "m_IsTrigger", "bool", 0x800);
        transfer.TransferWithTypeString(m_Enabled, "m_Enabled", "bool", 0x101);
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Collider)
// The colliders' own transfers call this one from their files: an optimised build may
// inline every use here and emit no copy of its own.
template void Collider::Transfer(BinaryReadTransfer&);
template void Collider::Transfer(BinaryWriteTransfer&);
template void Collider::Transfer(RemapPPtrTransfer&);
template void Collider::Transfer(::TypeTreeTransfer&);

bool Collider::ActiveAndEnabled() const { return m_Enabled && IsActive(); }

// Null means either that there is no shape or that the shape sits on a static actor.
Rigidbody* Collider::GetRigidbody() const { return m_Shape ? static_cast<Rigidbody*>(m_Shape->GetActor().userData) : nullptr; }

// Searches this game object first and then each ancestor, passing over inactive bodies and the one
// to ignore. With body A on the parent and B on the grandparent, ignoring A gives B.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignore) const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
        return nullptr;
    if (auto* body = go->QueryComponent<Rigidbody>(); body && go->IsActive() && body != ignore)
        return body;
    Transform* t = go->QueryTransform();
    for (Transform* parent = t ? t->GetParent() : nullptr; parent; parent = parent->GetParent())
    {
        Quarn::GameObject* pgo = parent->GetGameObjectPtr();
        if (!pgo)
            continue;
        if (auto* body = pgo->QueryComponent<Rigidbody>(); body && pgo->IsActive() && body != ignore)
            return body;
    }
    return nullptr;
}

// Index 0 stands in for an unset or unresolved material and for an index that is not positive.
uint16_t Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material.Resolve();
    return material && material->GetMaterialIndex() > 0 ? uint16_t(material->GetMaterialIndex()) : 0;
}

// Overwrites m_Shape without releasing an earlier shape, so callers have to clean up first. On
// each early return m_Shape is left as it was.
void Collider::FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool useMaterial, Rigidbody* ignoreRigidbody)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (!scene)
        return;
    if (m_IsTrigger)
    {
        desc.flags |= PhysicsKit::kTriggerEnable;
        if (manager && !manager->GetRaycastsHitTriggers())
            desc.flags |= PhysicsKit::kDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    desc.userData = this;
    if (useMaterial)
        desc.material = GetMaterialIndex();
    desc.group = GetGameObject().GetLayer();
    if (!desc.IsValid())
    {
        ErrorStringInstanceID("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.", GetInstanceID());
        return;
    }
    // The collision mode has to reach the descriptor before the shape is created: a nonzero mode
    // turns on ccd, and mode 2 also adds the dynamic-against-dynamic flag.
    if (body)
    {
        if (body->GetCollisionDetectionMode() != 0)
            desc.ccd = true;
        if (body->GetCollisionDetectionMode() == 2)
            desc.flags |= PhysicsKit::kDynamicDynamicCCD;
        // The actor is fetched after Create, since the shape needs an existing actor to join.
        body->Create(true);
        PhysicsKit::Actor* actor = body->GetActor();
        if (!actor)
        {
            ErrorStringInstanceID("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
            return;
        }
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body->QueryComponent<Transform>();
        PhysicsKit::Pose pose;
        if (!own || !bodyTransform || !GetRelativePose(*own, *bodyTransform, pose))
            return;
        desc.localPose = pose;
        m_Shape = actor->CreateShape(desc);
        // The actor's present mass is passed back in while its distribution is recomputed. A
        // trigger leaves the mass alone.
        if (!m_IsTrigger)
            actor->UpdateMassFromShapes(0.0f, actor->GetMass());
        return;
    }
    PhysicsKit::Pose identity;
    desc.localPose = identity;
    // The actor starts at the identity and is moved by UpdateGlobalPose, which is virtual so that
    // a subclass can place its shape differently.
    PhysicsKit::Actor* actor = scene->CreateStaticActor(desc, identity);
    if (!actor)
    {
        ErrorStringInstanceID("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    m_Shape = actor->GetShapes()[0];
    UpdateGlobalPose();
    // A new static actor has not yet been told which messages its object handles, so its group is
    // set here. This needs m_Shape to be assigned already.
    if (Quarn::GameObject* go = GetGameObjectPtr())
        SupportedMessagesDidChange(go->GetSupportedMessages());
}

bool Collider::GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& out)
{
    // A collider on the body's own object gets an exact identity, with no rounding from the
    // inverse rotation.
    if (&colliderTransform == &bodyTransform)
    {
        out = PhysicsKit::Pose{};
        return true;
    }
    return RelativePose(bodyTransform.GetPosition(), bodyTransform.GetRotation(), colliderTransform.GetPosition(),
                        colliderTransform.GetRotation(), out);
}

// Has no shortcut for equal transforms, because the center still offsets the shape from the body.
bool Collider::GetRelativePoseWithCenter(Transform& colliderTransform, Transform& bodyTransform, const Vector3f& center,
                                         PhysicsKit::Pose& out)
{
    return RelativePose(bodyTransform.GetPosition(), bodyTransform.GetRotation(), colliderTransform.TransformPoint(center),
                        colliderTransform.GetRotation(), out);
}

// Dereferences m_Shape unchecked, so a shape must exist.
void Collider::UpdateGlobalPose()
{
    if (Transform* t = QueryComponent<Transform>())
        m_Shape->SetGlobalPose(PhysicsKit::Pose{ToKit(t->GetRotation()), ToKit(t->GetPosition())});
}

void Collider::UpdateGlobalPoseWithCenter(const Vector3f& center)
{
    if (Transform* t = QueryComponent<Transform>())
        m_Shape->SetGlobalPose(PhysicsKit::Pose{ToKit(t->GetRotation()), ToKit(t->TransformPoint(center))});
}

// Rebuilds the shape only if the search now finds a different body, for example after a move from
// under body A to under body B.
void Collider::TransformChanged(int flags)
{
    if (m_Shape && (flags & 0x20))
    {
        Rigidbody* now = FindNewAttachedRigidbody(nullptr);
        if (now != GetRigidbody())
            Recreate();
    }
}

void Collider::TransformChangedWithCenter(int flags, const Vector3f& center)
{
    // The qualified name bypasses virtual dispatch. An override of TransformChanged that calls
    // this helper would otherwise recurse without end.
    Collider::TransformChanged(flags);
    // Tested after the call above, because Recreate may have replaced the shape or left none.
    if (!m_Shape)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body->QueryComponent<Transform>();
        PhysicsKit::Pose pose;
        if (own && bodyTransform && GetRelativePoseWithCenter(*own, *bodyTransform, center, pose))
            m_Shape->SetLocalPose(pose);
        // A shape on the body's own object keeps its place relative to the body when both move, so
        // mass is recomputed there only for bit 8 or a change the collider itself asked for.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (flags & 8) || (flags & kColliderOwnChange))
            UpdateRigidbodyMass();
    }
    else
        UpdateGlobalPoseWithCenter(center);
    if (flags & 8)
        ScaleChanged();
}

// Does nothing without a shape, so it cannot bring a disabled collider into the scene.
void Collider::Recreate()
{
    if (!m_Shape)
        return;
    Cleanup();
    CreateShape(nullptr);
}

void Collider::Cleanup()
{
    if (!m_Shape)
        return;
    PhysicsKit::Actor& actor = m_Shape->GetActor();
    // A body's actor may carry shapes of other colliders, so only this shape is released. A static
    // actor holds nothing else and goes as a whole.
    if (actor.userData)
        actor.ReleaseShape(*m_Shape);
    else
        actor.GetScene().ReleaseActor(actor);
    m_Shape = nullptr;
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (!m_Shape)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_Shape->SetFlag(PhysicsKit::kTriggerEnable, trigger);
    // Computed for both values of trigger, so turning the trigger off also clears the raycast
    // flag.
    m_Shape->SetFlag(PhysicsKit::kDisableRaycasting, trigger && manager && !manager->GetRaycastsHitTriggers());
    UpdateRigidbodyMass();
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    if (!m_Shape || m_Shape->GetActor().userData)
        return;
    // Bit 0 wins over bit 1: a mask of 3 gives group 2, a mask of 2 gives group 1 and a mask of 4
    // gives group 0. Actors of a body are left alone by the test above.
    m_Shape->GetActor().SetGroup((mask & 1) ? 2 : (mask & 2) ? 1 : 0);
}

void Collider::Deactivate(int operation)
{
    Cleanup();
    Super::Deactivate(operation);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Stored before CreateShapeIfNeeded, which reads it. When disabling, that call therefore
    // creates nothing and only the cleanup takes effect.
    m_Enabled = enabled;
    Cleanup();
    CreateShapeIfNeeded();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringInstanceID(std::string("Setting the Material property is not supported for Colliders of type ") +
                                  Object::ClassNameForID(GetClassID()) + ".",
                              GetInstanceID());
    m_Material = material;
    // Without a shape the stored reference is enough, since FinalizeCreate looks up the index when
    // a shape is made.
    if (m_Shape)
        m_Shape->SetMaterial(GetMaterialIndex());
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::UpdateCCDSkeleton()
{
    if (!m_Shape)
        return;
    Rigidbody* body = GetRigidbody();
    if (body && body->GetCollisionDetectionMode() != 0)
        m_Shape->SetCCD(true);
}

void Collider::UpdateLayer()
{
    if (m_Shape)
        m_Shape->SetGroup(GetGameObject().GetLayer());
}

AABB Collider::GetBounds()
{
    if (m_Shape)
    {
        PhysicsKit::Vec3 min, max;
        m_Shape->GetWorldBounds(min, max);
        // Turns the corners into center and half size: (0,0,0) and (4,2,2) give center (2,1,1) and
        // extent (2,1,1).
        return AABB((FromKit(min) + FromKit(max)) * 0.5f, (FromKit(max) - FromKit(min)) * 0.5f);
    }
    Transform* t = QueryComponent<Transform>();
    // Without a shape the result is a box of zero size at the transform's position, or at the
    // origin if there is no transform.
    return AABB(t ? t->GetPosition() : Vector3f::zero, Vector3f::zero);
}

PhysicsKit::Shape* Collider::CreateShapeIfNeeded()
{
    if (!m_Shape && ActiveAndEnabled())
        CreateShape(nullptr);
    return m_Shape;
}

// Lets the shape settle on the next body up, or on a static actor, as if the given body were
// absent.
void Collider::CreateShapeIgnoringRigidbody(Rigidbody* ignore)
{
    if (ActiveAndEnabled())
        CreateShape(ignore);
}

void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (!ActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    // Loading writes the fields directly, so a shape that already exists gets the values through
    // the setters. The material test avoids the error that SetMaterial reports for unsupported
    // types.
    if (m_Shape)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateShapeIfNeeded();
}

void RegisterColliderClass()
{
    static bool registered = false;
    // The flag makes repeated calls harmless, so the class and its message callbacks are
    // registered once.
    if (registered)
        return;
    registered = true;
    RegisterClassCallbacks(
        Collider::kClassID, &RegisterObjectClass<Collider>,
        [] {
            RegisterMessageCallback(
                Collider::kClassID, kLayersChanged, [](Object* receiver, int, MessageData&) { static_cast<Collider*>(receiver)->UpdateLayer(); },
                0);
            RegisterMessageCallback(
                Collider::kClassID, kForceRecreateCollider,
                [](Object* receiver, int, MessageData&) {
                    auto* c = static_cast<Collider*>(receiver);
                    // Spelled out with public calls because ActiveAndEnabled is protected and this
                    // lambda is outside the class.
                    if (c->GetEnabled() && c->IsActive())
                        c->CreateShape(nullptr);
                },
                0);
            RegisterMessageCallback(
                Collider::kClassID, kTransformChanged,
                [](Object* receiver, int, MessageData& data) { static_cast<Collider*>(receiver)->TransformChanged(int(data.GetInt())); },
                kMessageValueInt);
        },
        nullptr, nullptr);
}

void RegisterClassCallbacks_Collider() { RegisterColliderClass(); }
