/*
 * Keeps one kit actor in step with the serialized body settings and with the Transform. Create
 * builds the actor from the fields or carries its state to the other scene, going through
 * ReleaseActor, which also rebuilds the colliders. The setters store a value and, if an actor
 * exists, pass it on, so they can be called before there is one. Transform messages and root
 * motion arrive through the callbacks registered at the end and become poses, kinematic targets or
 * velocities. The interpolation entry and the depth link depend on the actor and on m_InMainScene,
 * so they are refreshed after those two change.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <vector>

namespace
{
// Pose is filled by position, rotation first and then translation; swapping the two would not fit
// its members.
PhysicsKit::Pose TransformPose(const Transform& t) { return PhysicsKit::Pose{ToKit(t.GetRotation()), ToKit(t.GetPosition())}; }
} // namespace

// The link points back at its body, so code walking the depth list can get from a link to the
// Rigidbody.
Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) { m_DepthLink.body = this; }

Rigidbody::~Rigidbody()
{
    // With false the colliders are cleaned up but not rebuilt, since the body they would be
    // rebuilt around is going away.
    ReleaseActor(false);
    m_DepthLink.RemoveFromList();
}

template <typename TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // These fields are plain values without object references, so a pass that just remaps
    // references has nothing to visit here.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_Drag, "m_Drag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.TransferWithTypeString(m_UseGravity, "m_UseGravity", "bool");
        transfer.TransferWithTypeString(m_IsKinematic, "m_IsKinematic", "bool");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        // Three small fields come before this point; the padding puts the integers after them back
        // on an aligned offset. The order of the calls is part of the stored layout, so a field
        // moved or added here changes how existing data is read.
        transfer.Align();
        transfer.Transfer(m_Constraints, "m_Constraints");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::Create(bool active)
{
    // Nothing to do when the actor is already in the wanted scene. Changed settings are therefore
    // not picked up here on a reload; AwakeAfterLoad pushes them through the setters.
    if (m_Actor && m_InMainScene == active)
        return;
    PhysicsKit::Scene* scene = active ? GetPhysicsScene() : GetInactivePhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!scene)
        return;
    PhysicsKit::BodyDesc body;
    // Zero marks the mass as not yet known; the fallback to m_Mass further down relies on it.
    body.mass = 0.0f;
    body.solverIterations = manager ? manager->GetSolverIterationCount() : 6;
    if (m_Actor)
    {
        // Moving between scenes: the body's state carries over, the colliders are rebuilt.
        m_Actor->SaveBodyState(body);
        // The state has to be saved before this call, which destroys the actor. It also drops the
        // interpolation entry and the depth link, so both must be set up again for the new actor.
        ReleaseActor(true);
    }
    else
    {
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        body.flags = (m_UseGravity ? 0u : uint32_t(PhysicsKit::kDisableGravity)) | (m_IsKinematic ? uint32_t(PhysicsKit::kKinematic) : 0u) |
                     uint32_t(m_Constraints);
    }
    Transform* t = QueryComponent<Transform>();
    m_Actor = scene->CreateDynamicActor(body, t ? TransformPose(*t) : PhysicsKit::Pose{});
    m_Actor->userData = this;
    // A positive mass in the description wins, otherwise the serialized mass is used, so a saved
    // state without a mass still yields a body with one.
    m_Actor->SetMass(body.mass > 0.0f ? body.mass : m_Mass);
    if (active)
        if (Quarn::GameObject* go = GetGameObjectPtr())
            SupportedMessagesDidChange(go->GetSupportedMessages());
    // Must be set before the call below, which keeps an interpolation entry only for a body in the
    // main scene.
    m_InMainScene = active;
    UpdateInterpolationEntry();
}

void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor)
    {
        // The colliders are collected first because they are needed again after the actor, and its
        // shape list with it, has been released.
        std::vector<Collider*> colliders;
        for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
            colliders.push_back(static_cast<Collider*>(shape->userData));
        for (Collider* c : colliders)
            if (c)
                c->Cleanup();
        PhysicsKit::Actor* actor = m_Actor;
        // Cleared before the release, so that the colliders recreated below, and whatever else
        // asks this body for its actor, find none instead of a released one.
        m_Actor = nullptr;
        actor->GetScene().ReleaseActor(*actor);
        if (recreateColliders)
            for (Collider* c : colliders)
                if (c)
                    c->CreateShapeIgnoringRigidbody(this);
        if (m_InterpolationEntry)
        {
            m_InterpolationEntry->RemoveFromList();
            delete m_InterpolationEntry;
            m_InterpolationEntry = nullptr;
        }
        // Whatever shapes come next are built under the current setting, so the applied mode is
        // brought level and SetCollisionDetectionMode will not rebuild them for the same value.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    m_DepthLink.RemoveFromList();
}

// The order matters: the actor is created first, the setters then write to it, and the pose,
// interpolation and depth order follow because they need an actor in its final scene.
void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go)
        Create(go->IsActive());
    if (!(mode & 1))
    {
        // When Create returned early for an existing actor, these calls are what brings newly
        // loaded values to it. Each passes a field to its own setter, so the fields keep their
        // values while the actor catches up.
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationEntry();
    if (go && go->IsActive())
        SetPoseFromTransform();
    // A target counts only for a kinematic body, so a dynamic one starts with the mark cleared.
    if (m_Actor && !m_Actor->IsKinematic())
        m_KinematicTargetSet = 0;
    // Bit 8 of the mode asks the colliders reached from this Transform to rebuild themselves,
    // which is done by message because they may sit on other objects.
    if ((mode & 8) != 0)
        if (Transform* t = QueryComponent<Transform>())
        {
            MessageData data;
            t->BroadcastMessageAny(kForceRecreateCollider, data);
        }
    UpdateDepthOrder();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that zero, negative and NaN masses all fail the comparison and become 1e-7; the
    // mass stays positive.
    m_Mass = m_Mass > 1e-7f ? m_Mass : 1e-7f;
}

void Rigidbody::Reset()
{
    Super::Reset();
    // Set ahead of the setters: SetIsKinematic calls UpdateInterpolationEntry, which then sees
    // zero and deletes an existing entry.
    m_Interpolate = 0;
    if (m_Actor)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
        return;
    }
    // Without an actor the same defaults go straight into the fields, and Create reads them later.
    m_Mass = 1.0f;
    m_AngularDrag = 0.05f;
    m_Drag = 0.0f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_CollisionDetection = m_AppliedCollisionDetection = 0;
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    // Bit 1 takes precedence over bit 2: a mask of 3 gives group 2, a mask of 2 gives group 1, and
    // a mask with neither bit gives group 0.
    if (m_Actor)
        m_Actor->SetGroup((mask & 1) ? 2 : (mask & 2) ? 1 : 0);
}

void Rigidbody::Deactivate(int operation)
{
    // Operation 3 leaves the actor in its present scene; the others move it to the inactive scene
    // with its state kept. The depth link goes in either case.
    if (operation != 3)
        Create(false);
    m_DepthLink.RemoveFromList();
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    UpdateMassDistribution();
}

void Rigidbody::UpdateMassDistribution()
{
    if (!m_Actor)
        return;
    // One shape that is not a trigger is enough to have the kit derive centre of mass and inertia
    // from the shapes, with m_Mass as the total. A body with no shapes, or triggers alone, has no
    // volume to derive them from and gets the fixed values below: centre at the origin and a unit
    // inertia tensor.
    for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
        if (!shape->IsTrigger())
        {
            m_Actor->UpdateMassFromShapes(0.0f, m_Mass);
            return;
        }
    m_Actor->SetMass(m_Mass);
    m_Actor->SetCMassOffsetLocalPosition(PhysicsKit::Vec3{});
    m_Actor->SetMassSpaceInertiaTensor(PhysicsKit::Vec3{1.0f, 1.0f, 1.0f});
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::SetConstraints(int constraints)
{
    // Bits outside the freeze mask are dropped, so a caller cannot switch other body flags through
    // this method.
    const int kept = constraints & PhysicsKit::kFrozen;
    if (m_Actor)
    {
        // Releasing a constraint wakes the body; adding one does not.
        if ((m_Constraints & ~kept) != 0)
            m_Actor->WakeUp();
        // Clearing the whole mask before raising the kept bits makes the new set replace the old
        // one instead of adding to it.
        m_Actor->ClearBodyFlag(PhysicsKit::kFrozen);
        m_Actor->RaiseBodyFlag(uint32_t(kept));
    }
    m_Constraints = kept;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(PhysicsKit::kKinematic);
        else
            m_Actor->ClearBodyFlag(PhysicsKit::kKinematic);
    }
    m_IsKinematic = kinematic;
    // Follows the assignment of the flag and also applies a change to m_Interpolate that was made
    // directly, as Reset does.
    UpdateInterpolationEntry();
    m_KinematicTargetSet = 0;
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor)
    {
        if (useGravity)
        {
            m_Actor->ClearBodyFlag(PhysicsKit::kDisableGravity);
            // A sleeping body would otherwise stay where it is although gravity now acts on it.
            // Switching gravity off needs no wake.
            m_Actor->WakeUp();
        }
        else
            m_Actor->RaiseBodyFlag(PhysicsKit::kDisableGravity);
    }
    m_UseGravity = useGravity;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode and not with m_CollisionDetection, because loading writes
    // that field directly. With 2 loaded and 0 applied, the call from AwakeAfterLoad still
    // rebuilds the colliders; comparing 2 with the loaded 2 would return here.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (!m_Actor)
        return;
    // Collected up front so that the loop below does not walk the actor's shape list while the
    // colliders replace their shapes.
    std::vector<Collider*> colliders;
    for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
        colliders.push_back(static_cast<Collider*>(shape->userData));
    for (Collider* c : colliders)
        if (c)
            c->Recreate();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    UpdateInterpolationEntry();
}

// Without an actor the getters answer with neutral values: zero vectors, the identity rotation and
// not sleeping.
Vector3f Rigidbody::GetPosition() const { return m_Actor ? FromKit(m_Actor->GetGlobalPose().p) : Vector3f::zero; }
Quaternionf Rigidbody::GetRotation() const { return m_Actor ? FromKit(m_Actor->GetGlobalPose().q) : Quaternionf::identity(); }
Vector3f Rigidbody::GetVelocity() const { return m_Actor ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f::zero; }
Vector3f Rigidbody::GetAngularVelocity() const { return m_Actor ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f::zero; }
bool Rigidbody::IsSleeping() const { return m_Actor ? m_Actor->IsSleeping() : false; }

void Rigidbody::SetVelocity(const Vector3f& v)
{
    if (m_Actor)
        m_Actor->SetLinearVelocity(ToKit(v));
}

void Rigidbody::SetAngularVelocity(const Vector3f& w)
{
    if (m_Actor)
        m_Actor->SetAngularVelocity(ToKit(w));
}

void Rigidbody::AddForce(const Vector3f& f, int mode)
{
    // Forces and torques are dropped for a kinematic body, which follows its targets, and when
    // there is no actor; they are not queued for later.
    if (m_Actor && !m_IsKinematic)
        m_Actor->AddForce(ToKit(f), mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& f, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->AddLocalForce(ToKit(f), mode, true);
}

void Rigidbody::AddTorque(const Vector3f& t, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->AddTorque(ToKit(t), mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& t, int mode)
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->AddLocalTorque(ToKit(t), mode, true);
}

void Rigidbody::SetPosition(const Vector3f& p)
{
    if (!m_Actor)
        return;
    if (m_IsKinematic)
    {
        m_Actor->SetGlobalPosition(ToKit(p));
        // The target is moved to the same point, so that a target set earlier does not pull the
        // body away from its new place in the next step.
        m_Actor->MoveGlobalPosition(ToKit(p));
        m_KinematicTargetSet = 0;
        return;
    }
    // Marks the entry because this pose was set and is not the result of a step.
    if (m_InterpolationEntry)
        m_InterpolationEntry->skip = 1;
    m_Actor->SetGlobalPosition(ToKit(p));
}

void Rigidbody::SetRotation(const Quaternionf& q)
{
    if (!m_Actor)
        return;
    if (m_IsKinematic)
    {
        m_Actor->SetGlobalOrientation(ToKit(q));
        m_Actor->MoveGlobalOrientation(ToKit(q));
        m_KinematicTargetSet = 0;
        return;
    }
    if (m_InterpolationEntry)
        m_InterpolationEntry->skip = 1;
    m_Actor->SetGlobalOrientation(ToKit(q));
}

void Rigidbody::SetPoseFromTransform()
{
    Transform* t = QueryComponent<Transform>();
    if (!m_Actor || !t)
        return;
    // The pose is applied at once, and for a kinematic body also given as its target, so both
    // agree when the object awakes.
    const PhysicsKit::Pose pose = TransformPose(*t);
    m_Actor->SetGlobalPose(pose);
    if (m_IsKinematic)
    {
        m_Actor->MoveGlobalPose(pose);
        m_KinematicTargetSet = 1;
    }
}

void Rigidbody::TransformChanged(int flags)
{
    if (!m_Actor)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // An awake dynamic body is driven by the simulation, so with these messages switched off its
    // Transform changes are ignored. Kinematic and sleeping bodies still follow the Transform.
    if (manager && !manager->GetColliderTransformMessages() && !m_IsKinematic && !m_Actor->IsSleeping())
        return;
    Transform* t = QueryComponent<Transform>();
    if (!t)
        return;
    enum
    {
        kNone,
        kPose,
        kRotation,
        kPosition
    } what = kNone;
    // Bit 1 means position, bit 2 rotation, and bit 8 forces the full pose. Flags of 3 or 9 give
    // the pose, 2 just the rotation, and 4 alone nothing, which ends the call.
    if (((flags & 1) && (flags & 2)) || (flags & 8))
        what = kPose;
    else if (flags & 2)
        what = kRotation;
    else if (flags & 1)
        what = kPosition;
    if (what == kNone)
        return;
    const PhysicsKit::Pose pose = TransformPose(*t);
    auto setNow = [&] {
        if (what == kPose)
            m_Actor->SetGlobalPose(pose);
        else if (what == kRotation)
            m_Actor->SetGlobalOrientation(pose.q);
        else
            m_Actor->SetGlobalPosition(pose.p);
    };
    if (!m_IsKinematic)
    {
        setNow();
        if (m_InterpolationEntry)
            m_InterpolationEntry->skip = 1;
        return;
    }
    // With 0x10 set a kinematic body is not placed at once but just given the target, so it
    // travels there during the step. A dynamic body has returned by now, and the bit makes no
    // difference to it.
    if (!(flags & 0x10))
        setNow();
    if (what == kPose)
        m_Actor->MoveGlobalPose(pose);
    else if (what == kRotation)
        m_Actor->MoveGlobalOrientation(pose.q);
    else
        m_Actor->MoveGlobalPosition(pose.p);
    m_KinematicTargetSet = 1;
}

void Rigidbody::AnimatorMove(RootMotionRecord& record)
{
    // The record is shared through the message, so the first receiver to act on it sets handled
    // and later ones leave it alone.
    if (!m_Actor || record.handled)
        return;
    if (m_IsKinematic)
    {
        SetPosition(GetPosition() + record.deltaPosition);
        SetRotation(record.rotation);
        record.handled = true;
        return;
    }
    const Quaternionf r = GetRotation();
    const Quaternionf inverse = Inverse(r);
    auto* time = static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager));
    const float invDt = time ? time->GetInvDeltaTime() : 0.0f;
    // Displacement over the step becomes a velocity, turned into the body's own frame so that its
    // y can be treated apart from x and z. Without a time manager the factor is zero and so is
    // this velocity.
    const Vector3f va = RotateVectorByQuat(inverse, record.deltaPosition * invDt);
    const Vector3f v = RotateVectorByQuat(inverse, GetVelocity());
    const float w = record.gravityWeight;
    // Sideways motion comes from the animation, while y is blended by the gravity weight: 1 keeps
    // the body's own y velocity, 0 takes the animation's. With a weight of 0.25, a body y of -4
    // and an animated y of 2, the result is -1 + 1.5 = 0.5.
    const Vector3f local(va.x, w * v.y + (1.0f - w) * va.y, va.z);
    if (!(m_Actor->GetBodyFlags() & PhysicsKit::kDisableGravity))
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        const Vector3f g = manager ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
        m_Actor->AddForce(ToKit(g * -(1.0f - w)), PhysicsKit::kForce, true);
    }
    m_Actor->SetLinearVelocity(ToKit(RotateVectorByQuat(r, local)));
    m_Actor->SetGlobalOrientation(ToKit(record.rotation));
    record.handled = true;
}

// Keeps one rule: the entry exists exactly when interpolation is on, the body is in the main scene
// and it has an actor. Calling it again without a change does nothing, so any change to one of the
// three can simply be followed by a call.
void Rigidbody::UpdateInterpolationEntry()
{
    if (m_Interpolate != 0 && m_InMainScene && m_Actor)
    {
        if (!m_InterpolationEntry)
        {
            m_InterpolationEntry = new InterpolationEntry();
            m_InterpolationEntry->body = this;
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->GetInterpolatedBodies().PushBack(*m_InterpolationEntry);
        }
        return;
    }
    if (m_InterpolationEntry)
    {
        // The body owns the entry, and it must leave the manager's list before it is deleted, or
        // the list would keep a dangling link.
        m_InterpolationEntry->RemoveFromList();
        delete m_InterpolationEntry;
        m_InterpolationEntry = nullptr;
    }
}

void Rigidbody::UpdateDepthOrder()
{
    // Unlinked first in every case, so a body that left the main scene drops out and one whose
    // depth changed is inserted at its new place.
    m_DepthLink.RemoveFromList();
    if (!m_InMainScene || !m_Actor)
        return;
    Transform* t = QueryComponent<Transform>();
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager && t)
        manager->InsertRigidbodyAtDepth(t->GetDepth(), m_DepthLink);
}

void RegisterClassCallbacks_Rigidbody()
{
    RegisterClassCallbacks(
        Rigidbody::kClassID, &RegisterObjectClass<Rigidbody>,
        [] {
            RegisterMessageCallback(
                Rigidbody::kClassID, kTransformChanged,
                [](Object* receiver, int, MessageData& data) { static_cast<Rigidbody*>(receiver)->TransformChanged(int(data.GetInt())); },
                kMessageValueInt);
            RegisterMessageCallback(
                Rigidbody::kClassID, kAnimatorMoveBuiltin,
                [](Object* receiver, int, MessageData& data) {
                    // The record is used in place and not copied, so handled is visible to the
                    // sender. A message without a record is ignored.
                    if (auto* record = reinterpret_cast<RootMotionRecord*>(data.data))
                        static_cast<Rigidbody*>(receiver)->AnimatorMove(*record);
                },
                kMessageValueAnimatorMove);
        },
        nullptr, nullptr);
}
