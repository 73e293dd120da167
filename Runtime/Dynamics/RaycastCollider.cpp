/*
 * Models a ray as a very thin swept capsule hanging down from the collider's center along its
 * local Y axis. GetShapePose is the one source of the placement, used both for the pose relative
 * to a body and for the global pose. TransformChanged picks between the two by whether the shape's
 * actor is dynamic. Scale affects the length and the position but not the thickness.
 */
#include "Runtime/Dynamics/RaycastCollider.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half a turn about x in single precision: the cosine of 90 degrees is not quite 0.
const Quaternionf kHalfTurnX(1.0f, 0.0f, 0.0f, -4.371139e-08f);
} // namespace

template <typename TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Center and length hold no object references, so a reference-remapping pass needs only the
    // base class's fields.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center", 0x800);
        transfer.Transfer(m_Length, "m_Length", 0x800);
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

float RaycastCollider::GetScaledLength() const
{
    Transform* t = QueryComponent<Transform>();
    const float sy = t ? t->GetLossyScale().y : 1.0f;
    // Length 2 under a Y scale of -1.5 gives 3. The floor keeps the capsule from collapsing to
    // zero height.
    return std::max(std::fabs(sy * m_Length), 0.00001f);
}

void RaycastCollider::GetShapePose(Vector3f& position, Quaternionf& rotation) const
{
    // Requires a transform on the object; the pointer is dereferenced without a test.
    const Transform& t = *QueryComponent<Transform>();
    // The kit places a capsule by its middle, so the position lies half a length below the center.
    // Center (0,1,0) and length 2 put the middle at local (0,0,0), and the ray runs from y 1 down
    // to y -1. The length is unscaled here because the point is still in local space.
    position = t.TransformPoint(m_Center - Vector3f(0.0f, m_Length * 0.5f, 0.0f));
    rotation = t.GetRotation() * kHalfTurnX;
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Length = 1.0f;
}

void RaycastCollider::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go && CalculateLocalAABB(*go, bounds))
    {
        // The half extent is used without doubling because the ray starts at the center: it then
        // ends at the bottom of the bounds.
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetLength(1.0f);
        SetCenter(Vector3f::zero);
    }
}

void RaycastCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeCapsule;
    // A trigger gets a thicker capsule than a solid ray. The radius is chosen only at creation;
    // the later updates here send just the height and the pose.
    desc.radius = m_IsTrigger ? 0.05f : 0.00001f;
    desc.height = GetScaledLength();
    desc.sweptCapsule = true;
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape)
        m_Shape->SetHeight(GetScaledLength());
}

// The body's frame without scale against the placed shape pose; no same-transform shortcut.
bool RaycastCollider::GetRelativePose(Transform&, Transform& body, PhysicsKit::Pose& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    return RelativePose(body.GetPosition(), body.GetRotation(), position, rotation, out);
}

void RaycastCollider::UpdateGlobalPose()
{
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    m_Shape->SetGlobalPose(PhysicsKit::Pose{ToKit(rotation), ToKit(position)});
}

// Unlike other colliders it stays on the body it was made on until it is made again.
void RaycastCollider::TransformChanged(int flags)
{
    if (!m_Shape)
        return;
    // The actor decides the branch. In a dynamic actor the shape is placed relative to the body,
    // and if a transform or the body is missing it keeps its last local pose.
    if (m_Shape->GetActor().IsDynamic())
    {
        Rigidbody* body = GetRigidbody();
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body ? body->QueryComponent<Transform>() : nullptr;
        PhysicsKit::Pose pose;
        if (own && bodyTransform && GetRelativePose(*own, *bodyTransform, pose))
            m_Shape->SetLocalPose(pose);
    }
    else
        UpdateGlobalPose();
    if (flags & 8)
        ScaleChanged();
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (m_Shape)
        m_Shape->SetHeight(GetScaledLength());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The center feeds GetShapePose, so the whole pose is rebuilt rather than the offset alone.
    if (m_Shape)
        TransformChanged(1 | 2 | kColliderOwnChange);
}

void RaycastCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loaded fields bypass the setters, so an existing shape gets its length and then its pose
    // again before the base class continues.
    if (m_Shape)
    {
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void RegisterClassCallbacks_RaycastCollider()
{
    RegisterClassCallbacks(RaycastCollider::kClassID, &RegisterObjectClass<RaycastCollider>, nullptr, nullptr, nullptr);
}
