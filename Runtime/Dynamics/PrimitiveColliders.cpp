/*
 * Turns the authored sizes and centers of box, sphere and capsule colliders into kit dimensions
 * and poses. The fields keep unscaled values; a scaled getter per type applies the transform's
 * scale, and both CreateShape and the live updates read from it, so the two agree. Setters store
 * first and touch the shape only if one exists, then refresh the mass and the CCD skeleton. Center
 * changes travel through TransformChanged instead. The capsule does its own pose work because its
 * direction adds a rotation.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector3f LossyScale(const Quarn::Component& c)
{
    Transform* t = c.QueryComponent<Transform>();
    // Without a transform the scale is one, so authored sizes pass through unchanged.
    return t ? t->GetLossyScale() : Vector3f::one;
}

// On false the bounds must not be read; the callers then fall back to unit-sized defaults.
bool FittedBounds(Quarn::Component& c, AABB& bounds)
{
    Quarn::GameObject* go = c.GetGameObjectPtr();
    return go && CalculateLocalAABB(*go, bounds);
}
} // namespace

// ---- Box

template <typename TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    // Size is transferred before center although the class declares them the other way round; the
    // order of these calls is what the transfer sees.
    transfer.Transfer(m_Size, "m_Size", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    const Vector3f s = LossyScale(*this);
    // The absolute value keeps mirrored objects valid: size 2 under scale -3 gives a half extent
    // of 3, not -3.
    return Vector3f(std::fabs(m_Size.x * s.x * 0.5f), std::fabs(m_Size.y * s.y * 0.5f), std::fabs(m_Size.z * s.z * 0.5f));
}

void BoxCollider::Reset()
{
    Super::Reset();
    // Reset writes the fields directly and leaves a live shape as it is, whereas
    // ResetForNewComponent goes through the setters.
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

void BoxCollider::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    if (FittedBounds(*this, bounds))
    {
        // m_Extent is a half size and m_Size a full edge length, hence the doubling: an extent of
        // 0.5 gives a size of 1.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetSize(Vector3f::one);
        SetCenter(Vector3f::zero);
    }
}

void BoxCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeBox;
    // The scale is already baked into these numbers, so a later scale change reaches the shape
    // only when the extents are computed and sent again.
    desc.halfExtents = ToKit(GetScaledHalfExtents());
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void BoxCollider::ScaleChanged()
{
    // Needs a live shape; there is no null test here.
    m_Shape->SetBoxHalfExtents(ToKit(GetScaledHalfExtents()));
    UpdateCCDSkeleton();
}

bool BoxCollider::GetRelativePose(Transform& own, Transform& body, PhysicsKit::Pose& out)
{
    return GetRelativePoseWithCenter(own, body, m_Center, out);
}

void BoxCollider::TransformChanged(int flags) { TransformChangedWithCenter(flags, m_Center); }

void BoxCollider::SetSize(const Vector3f& size)
{
    // Stored before the shape test, so a size set while there is no shape is picked up by the next
    // CreateShape.
    m_Size = size;
    if (!m_Shape)
        return;
    m_Shape->SetBoxHalfExtents(ToKit(GetScaledHalfExtents()));
    // Comes after the resize, so the mass update sees the new dimensions.
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(1 | 2 | kColliderOwnChange);
}

void BoxCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading fills the fields without going through the setters, so an existing shape may still
    // have the old values. Running the setters with the current fields pushes them across; with no
    // shape there is nothing to push.
    if (m_Shape)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

// ---- Sphere

template <typename TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

float SphereCollider::GetScaledRadius() const
{
    const Vector3f s = LossyScale(*this);
    // A sphere cannot be stretched, so the largest axis decides. Radius 0.5 under scale (1,-4,2)
    // becomes 2.
    const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // The floor keeps the kit radius above zero when the radius or the scale is zero.
    return std::max(std::fabs(m_Radius * largest), 0.00001f);
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f::zero;
}

void SphereCollider::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    if (FittedBounds(*this, bounds))
    {
        // Takes the longest half extent, so extents (1,2,3) give radius 3. The sphere reaches the
        // faces of the bounds but not necessarily their corners.
        SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f::zero);
    }
}

void SphereCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeSphere;
    desc.radius = GetScaledRadius();
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    m_Shape->SetRadius(GetScaledRadius());
    UpdateCCDSkeleton();
}

bool SphereCollider::GetRelativePose(Transform& own, Transform& body, PhysicsKit::Pose& out)
{
    return GetRelativePoseWithCenter(own, body, m_Center, out);
}

void SphereCollider::TransformChanged(int flags) { TransformChangedWithCenter(flags, m_Center); }

AABB SphereCollider::GetBounds()
{
    if (!m_Shape)
        return Collider::GetBounds();
    Transform* t = QueryComponent<Transform>();
    const float r = GetScaledRadius();
    // Rotation does not change a sphere's box, so the world center and the scaled radius are
    // enough.
    return AABB(t ? t->TransformPoint(m_Center) : m_Center, Vector3f(r, r, r));
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!m_Shape)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(1 | 2 | kColliderOwnChange);
}

void SphereCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

// ---- Capsule

template <typename TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::GetScaledRadiusAndHeight(float& radius, float& height) const
{
    // Radius from the X and Z scale, height from the Y scale, whatever the direction.
    const Vector3f s = LossyScale(*this);
    // The authored height includes both caps, while the kit wants the cylinder alone, so two radii
    // come off. Radius 0.5 and height 2 under scale (1,2,3) give radius 1.5 and height 4 - 3 = 1.
    // Where the caps use up the whole height, the floor leaves a cylinder of 0.00001, practically
    // a sphere.
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(r, 0.00001f);
    height = std::max(std::max(std::fabs(m_Height * s.y), 0.00001f) - 2.0f * r, 0.00001f);
}

PhysicsKit::Pose CapsuleCollider::GetWorldPose() const
{
    // Turns laying the kit capsule's Y axis along X, Y or Z.
    static const Quaternionf kTurns[3] = {Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f), Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-08f),
                                          Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f)};
    Transform* t = QueryComponent<Transform>();
    // The clamp keeps a stored direction outside 0 to 2 from reading past the table: 5 is treated
    // as 2 and -1 as 0.
    const Quaternionf turn = kTurns[std::clamp(m_Direction, 0, 2)];
    if (!t)
        return PhysicsKit::Pose{ToKit(turn), ToKit(m_Center)};
    // The turn is on the right, so it applies in the collider's own space before the transform's
    // rotation.
    return PhysicsKit::Pose{ToKit(t->GetRotation() * turn), ToKit(t->TransformPoint(m_Center))};
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    if (FittedBounds(*this, bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        // The full Y extent, caps included; GetScaledRadiusAndHeight takes the caps off later. The
        // direction is not touched here.
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f::zero);
    }
}

void CapsuleCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeCapsule;
    GetScaledRadiusAndHeight(desc.radius, desc.height);
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    float r, h;
    GetScaledRadiusAndHeight(r, h);
    m_Shape->SetRadius(r);
    m_Shape->SetHeight(h);
    UpdateCCDSkeleton();
}

bool CapsuleCollider::GetRelativePose(Transform&, Transform& body, PhysicsKit::Pose& out)
{
    // The collider's transform argument is unused because GetWorldPose looks it up itself, and its
    // result already includes the direction turn.
    const PhysicsKit::Pose world = GetWorldPose();
    return RelativePose(body.GetPosition(), body.GetRotation(), FromKit(world.p), FromKit(world.q), out);
}

void CapsuleCollider::TransformChanged(int flags)
{
    // The base class runs first, and m_Shape and the rigidbody are read only afterwards, so the
    // rest works on the state it leaves behind.
    Collider::TransformChanged(flags);
    if (!m_Shape)
        return;
    // With a body the shape moves inside the body's actor; without one the actor itself moves.
    if (Rigidbody* body = GetRigidbody())
    {
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body->QueryComponent<Transform>();
        PhysicsKit::Pose pose;
        if (own && bodyTransform && GetRelativePose(*own, *bodyTransform, pose))
            m_Shape->SetLocalPose(pose);
        // A collider on the body's own game object moves along with it, so plain movement leaves
        // the mass layout alone. It is recomputed for a collider on another object, for flag 8,
        // which also leads to ScaleChanged below, and for a change made by the collider itself.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (flags & 8) || (flags & kColliderOwnChange))
            UpdateRigidbodyMass();
    }
    else
        UpdateGlobalPose();
    if (flags & 8)
        ScaleChanged();
}

void CapsuleCollider::UpdateGlobalPose() { m_Shape->GetActor().SetGlobalPose(GetWorldPose()); }

AABB CapsuleCollider::GetBounds()
{
    if (!m_Shape)
        return Collider::GetBounds();
    float r, h;
    GetScaledRadiusAndHeight(r, h);
    const PhysicsKit::Pose pose = GetWorldPose();
    const Quaternionf q = FromKit(pose.q);
    const Vector3f p = FromKit(pose.p);
    // The two ends of the cylinder are turned into world space, boxed and padded by the radius.
    // Upright at the origin with h 1 and r 1.5, the ends lie at y -0.5 and 0.5 and the box spans
    // -2 to 2 in y.
    const Vector3f a = p + RotateVectorByQuat(q, Vector3f(0, -h * 0.5f, 0));
    const Vector3f b = p + RotateVectorByQuat(q, Vector3f(0, h * 0.5f, 0));
    const Vector3f min(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::min(a.z, b.z) - r);
    const Vector3f max(std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, std::max(a.z, b.z) + r);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!m_Shape)
        return;
    float r, h;
    GetScaledRadiusAndHeight(r, h);
    m_Shape->SetRadius(r);
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (!m_Shape)
        return;
    float r, h;
    GetScaledRadiusAndHeight(r, h);
    m_Shape->SetHeight(h);
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The own-change flag makes TransformChanged update the mass even when the collider shares the
    // body's game object.
    if (m_Shape)
        TransformChanged(1 | 2 | kColliderOwnChange);
}

void CapsuleCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        // The direction has no setter call in this sequence; it reaches the shape when
        // TransformChanged rebuilds the pose.
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kColliderOwnChange);
    }
    Super::AwakeAfterLoad(mode);
}

void RegisterClassCallbacks_BoxCollider()
{
    // The collider base goes first in each of the three registrars, so none relies on another
    // having run before it.
    RegisterColliderClass();
    RegisterClassCallbacks(BoxCollider::kClassID, &RegisterObjectClass<BoxCollider>, nullptr, nullptr, nullptr);
}

void RegisterClassCallbacks_SphereCollider()
{
    RegisterColliderClass();
    RegisterClassCallbacks(SphereCollider::kClassID, &RegisterObjectClass<SphereCollider>, nullptr, nullptr, nullptr);
}

void RegisterClassCallbacks_CapsuleCollider()
{
    RegisterColliderClass();
    RegisterClassCallbacks(CapsuleCollider::kClassID, &RegisterObjectClass<CapsuleCollider>, nullptr, nullptr, nullptr);
}
