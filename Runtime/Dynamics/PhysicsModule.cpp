/*
 * Forwards engine requests to the physics manager, bodies, colliders and the physics kit, and
 * answers ray queries with instance IDs instead of object pointers. A single ray goes through the
 * manager, while a batch of segments gathers its candidate shapes from the scene once and then
 * casts against those shapes directly. Kit meshes, cooked streams and height fields made here
 * belong to the caller until handed back through the matching release call. Class registration is
 * one file-local list, reached both from the module record and from a direct entry point.
 */
#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    // The array order is x, y, z, w, the same order GetRigidbodyState writes, so a state read from
    // one body can be applied to another without reordering.
    body.SetRotation(Quaternionf(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]));
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    state.position = body.GetPosition();
    const Quaternionf q = body.GetRotation();
    state.rotation[0] = q.x;
    state.rotation[1] = q.y;
    state.rotation[2] = q.z;
    state.rotation[3] = q.w;
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody& body) { return body.GetVelocity(); }

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager the answer is zero gravity, so callers need no check of their own.
    return manager ? manager->GetGravity() : Vector3f::zero;
}

PhysicsKit::Mesh* PhysicsModule::CreateMeshFromCookedStream(bool convex, MemoryStream& stream)
{
    PhysicsKit::Mesh* mesh = PhysicsKit::CreateMesh(stream);
    // The kind of mesh is decided by the stream, not by the argument. If convex is true but the
    // stream yields a triangle mesh, the mesh is released here and the caller gets null, so a
    // non-null result has the requested kind and is the caller's to release.
    if (mesh && PhysicsKit::IsConvex(*mesh) != convex)
    {
        PhysicsKit::ReleaseMesh(*mesh);
        return nullptr;
    }
    return mesh;
}

void PhysicsModule::ReleaseTriangleMesh(PhysicsKit::Mesh* mesh)
{
    // Null is accepted, so the result of a failed creation can be passed straight back.
    if (mesh)
        PhysicsKit::ReleaseMesh(*mesh);
}

void PhysicsModule::ReleaseConvexMesh(PhysicsKit::Mesh* mesh)
{
    if (mesh)
        PhysicsKit::ReleaseMesh(*mesh);
}

void PhysicsModule::SetCapsuleColliderHeight(CapsuleCollider& capsule, float height) { capsule.SetHeight(height); }

void* PhysicsModule::CreateScriptingCollision(ContactRecord& record) { return ConvertCollisionToScripting(record); }

int PhysicsModule::GetColliderMaterialID(Collider& collider) { return collider.GetMaterialInstanceID(); }

int PhysicsModule::GetMeshColliderMeshID(MeshCollider& collider) { return collider.GetSharedMeshInstanceID(); }

bool PhysicsModule::CookMeshToStream(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind, MemoryStream& stream)
{
    return CookCollisionMesh(mesh, convex, scale, transformKind, stream);
}

PhysicsKit::Mesh* PhysicsModule::CreateMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind)
{
    return CreateCollisionMesh(mesh, convex, scale, transformKind);
}

// The stream is handed over even when cooking failed (then it holds nothing readable).
MemoryStream* PhysicsModule::CookMeshToNewStream(Mesh& mesh, bool convex)
{
    // Ownership passes to the caller, who returns the stream through DeleteCookedStream. Both
    // sides use the kMemPhysics label, and allocation and deletion have to keep agreeing on it.
    auto* stream = QUARN_NEW(MemoryStream, kMemPhysics)(nullptr, 0);
    CookCollisionMesh(mesh, convex, Matrix4x4f::identity, 0, *stream);
    return stream;
}

void PhysicsModule::DeleteCookedStream(MemoryStream* stream)
{
    if (stream)
        QUARN_DELETE(stream, kMemPhysics);
}

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    // The pointer arrives untyped and the cast checks nothing, so it must be one that
    // CreateHeightField returned.
    if (heightField)
        PhysicsKit::ReleaseHeightField(*static_cast<PhysicsKit::HeightField*>(heightField));
}

void* PhysicsModule::CreateHeightField(const void* descriptor)
{
    return descriptor ? PhysicsKit::CreateHeightField(*static_cast<const PhysicsKit::HeightFieldDesc*>(descriptor)) : nullptr;
}

namespace
{
Vector3f Min(const Vector3f& a, const Vector3f& b) { return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)); }
Vector3f Max(const Vector3f& a, const Vector3f& b) { return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)); }

// Prefers the rigidbody's ID, so several colliders on one body report the same ID. A collider
// without a body reports its own.
int BodyOrColliderID(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body ? body->GetInstanceID() : collider.GetInstanceID();
}
} // namespace

bool PhysXRaycast::Raycast(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, RaycastHitResult& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PhysicsRaycastHit engineHit;
    // The manager is tested before it is used, and a hit without a collider counts as a miss. On
    // false the caller's hit is left untouched.
    if (!manager || !manager->Raycast(origin, direction, distance, engineHit, layerMask) || !engineHit.collider)
        return false;
    hit.point = engineHit.point;
    hit.normal = engineHit.normal;
    hit.distance = engineHit.distance;
    hit.colliderInstanceID = engineHit.collider->GetInstanceID();
    hit.rigidBodyOrColliderInstanceID = BodyOrColliderID(*engineHit.collider);
    return true;
}

// Writes at most one entry per segment, the nearest non-trigger hit, and returns how many were
// written. The entries are packed in ascending segment order, so the caller must provide room for
// segments.size() of them and read the segment field to match them up. If segments 0 and 2 of
// three hit, the result is 2, with hits[0].segment 0 and hits[1].segment 2.
int PhysXRaycast::BatchSegmentCast(const dynamic_array<RaycastSegment>& segments, RaycastSegmentHit* hits, uint32_t layerMask, bool staticOnly)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (!scene || segments.empty())
        return 0;
    constexpr float kGrow = 1e-5f;
    // Starting from a real point avoids a sentinel box; the empty test above guarantees that
    // segments[0] exists.
    Vector3f min = segments[0].start, max = segments[0].start;
    for (const RaycastSegment& s : segments)
    {
        min = Min(min, Min(s.start, s.end));
        max = Max(max, Max(s.start, s.end));
    }
    // A batch lying along one axis gives a box with no thickness on the others, so each side is
    // pushed out a little.
    min -= Vector3f(kGrow, kGrow, kGrow);
    max += Vector3f(kGrow, kGrow, kGrow);

    // Candidate shapes around the whole batch. Every candidate is tested: the scratch grows
    // past its first 256 entries rather than leaving the rest untested.
    dynamic_array<PhysicsKit::Shape*> shapes(kMemTempAlloc);
    shapes.resize_uninitialized(256);
    int count = 0;
    {
        // The scene query shares the lock with the shape casts below, so it does not overlap with
        // those of another batch on this object.
        std::lock_guard<std::mutex> hold(m_Lock);
        for (;;)
        {
            count = scene->OverlapAABBShapes(ToKit(min), ToKit(max), staticOnly, layerMask, shapes.data(), int(shapes.size()));
            // A completely full buffer cannot be told from a truncated one, so the loop ends only
            // with at least one slot to spare. With exactly 256 shapes the first query fills the
            // buffer, it grows to 512, and the second query ends the loop.
            if (count < int(shapes.size()))
                break;
            shapes.resize_uninitialized(shapes.size() * 2);
        }
    }
    if (count == 0)
        return 0;
    struct Bounds
    {
        Vector3f center, extent;
    };
    // World bounds are read once per shape and reused for all segments, as center and half extent.
    // Corners (0,0,0) and (2,4,6) become center (1,2,3) and extent (1,2,3) plus kGrow.
    dynamic_array<Bounds> bounds(kMemTempAlloc);
    bounds.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        PhysicsKit::Vec3 a, b;
        shapes[size_t(i)]->GetWorldBounds(a, b);
        bounds[size_t(i)].center = (FromKit(a) + FromKit(b)) * 0.5f;
        bounds[size_t(i)].extent = (FromKit(b) - FromKit(a)) * 0.5f + Vector3f(kGrow, kGrow, kGrow);
    }
    auto overlaps = [](const Vector3f& c0, const Vector3f& e0, const Bounds& b) {
        // Boxes overlap when, on each axis, the distance between centers is no more than the sum
        // of the half extents. Touching counts: centers 0 and 3 with extents 1 and 2 give 3 <= 3.
        return std::fabs(c0.x - b.center.x) <= e0.x + b.extent.x && std::fabs(c0.y - b.center.y) <= e0.y + b.extent.y &&
               std::fabs(c0.z - b.center.z) <= e0.z + b.extent.z;
    };
    int written = 0;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const RaycastSegment& s = segments[i];
        const Vector3f segmentMin = Min(s.start, s.end), segmentMax = Max(s.start, s.end);
        const Vector3f segmentCenter = (segmentMin + segmentMax) * 0.5f, segmentExtent = (segmentMax - segmentMin) * 0.5f;
        // A cheap first pass that stops at the first box it meets. Segments near no candidate
        // leave here before the square root and the kit casts.
        bool near = false;
        for (int k = 0; k < count && !near; ++k)
            near = overlaps(segmentCenter, segmentExtent, bounds[size_t(k)]);
        if (!near)
            continue;
        const Vector3f d = s.end - s.start;
        const float length = Magnitude(d);
        // Guards the division below; a segment this short has no usable direction and reports no
        // hit.
        if (length <= 1e-6f)
            continue;
        const Vector3f direction = d / length;
        const Vector3f rayCenter = s.start + d * 0.5f;
        const Vector3f half = d * 0.5f;
        // The segment's own box, now padded. The absolute value is needed because d may point
        // along a negative axis: from (0,0,0) to (4,0,-2) the half vector is (2,0,-1) and the
        // extent (2,0,1) plus kGrow.
        const Vector3f rayExtent(std::fabs(half.x) + kGrow, std::fabs(half.y) + kGrow, std::fabs(half.z) + kGrow);
        bool found = false;
        float best = 0.0f;
        PhysicsKit::RayHit kept;
        for (int k = 0; k < count; ++k)
        {
            if (!overlaps(rayCenter, rayExtent, bounds[size_t(k)]))
                continue;
            PhysicsKit::RayHit hit;
            bool got;
            {
                // Locked per cast rather than per batch, so other jobs can take their turn between
                // shapes.
                std::lock_guard<std::mutex> hold(m_Lock);
                got = shapes[size_t(k)]->Raycast(ToKit(s.start), ToKit(direction), length, hit);
            }
            // hit.shape is read only after a successful cast. The static_cast relies on userData
            // holding the shape's Collider; a shape with null there is skipped.
            auto* collider = got ? static_cast<Collider*>(hit.shape->userData) : nullptr;
            // A closer trigger does not hide a farther solid shape.
            if (!collider || collider->GetIsTrigger())
                continue;
            // Squared distance is enough for ranking. Hits at distances 3 and then 2 compare as 9
            // and 4, so the second replaces the first; on a tie the earlier shape stays.
            const float d2 = SqrMagnitude(FromKit(hit.point) - s.start);
            if (!found || d2 < best)
            {
                found = true;
                best = d2;
                kept = hit;
            }
        }
        if (!found)
            continue;
        auto* collider = static_cast<Collider*>(kept.shape->userData);
        RaycastSegmentHit& out = hits[written++];
        out.segment = int32_t(i);
        out.point = FromKit(kept.point);
        out.normal = FromKit(kept.normal);
        out.colliderInstanceID = collider->GetInstanceID();
        out.rigidBodyOrColliderInstanceID = BodyOrColliderID(*collider);
    }
    return written;
}

namespace
{
// The module's classes in registration order; the build's class list decides which run.
void RegisterPhysicsClasses()
{
    RegisterClassCallbacks_Rigidbody();
    RegisterClassCallbacks_PhysicsManager();
    RegisterClassCallbacks_Collider();
    RegisterClassCallbacks_Joint();
    RegisterClassCallbacks_HingeJoint();
    RegisterClassCallbacks_MeshCollider();
    RegisterClassCallbacks_BoxCollider();
    RegisterClassCallbacks_ConstantForce();
    RegisterClassCallbacks_PhysicMaterial();
    RegisterClassCallbacks_SphereCollider();
    RegisterClassCallbacks_CapsuleCollider();
    RegisterClassCallbacks_FixedJoint();
    RegisterClassCallbacks_RaycastCollider();
    RegisterClassCallbacks_CharacterController();
    RegisterClassCallbacks_CharacterJoint();
    RegisterClassCallbacks_SpringJoint();
    RegisterClassCallbacks_WheelCollider();
    RegisterClassCallbacks_ConfigurableJoint();
    RegisterClassCallbacks_Cloth();
    RegisterClassCallbacks_InteractiveCloth();
    RegisterClassCallbacks_ClothRenderer();
    RegisterClassCallbacks_SkinnedCloth();
    RegisterClassCallbacks_TerrainCollider();
}
} // namespace

// Makes the file-local registration list callable from outside.
void RegisterPhysicsModuleClasses() { RegisterPhysicsClasses(); }

void PhysicsModule::SetSkinnedClothVertices(Quarn::Component& renderer, const SkinnedClothVertices& vertices)
{
    Quarn::GameObject* go = renderer.GetGameObjectPtr();
    if (!go)
        return;
    // The cloth is looked up on the renderer's own game object by class ID, which is what the
    // static_cast relies on. If there is none, the vertices are ignored.
    if (auto* cloth = static_cast<Quarn::SkinnedCloth*>(go->FindComponentDerived(Quarn::SkinnedCloth::kClassID)))
        cloth->SetSkinnedVertices(vertices.positions, vertices.normals, vertices.tangents, vertices.stride);
}

void RegisterPhysicsModule() { RegisterRuntimeModule({&RegisterPhysicsClasses, [] {}}); }
