/*
 * Turns a mesh into a kit shape and builds it again when the mesh, the scale or the loaded flags
 * change. CreateShape picks the mesh's cached kit mesh or a private cook, links the collider into
 * the mesh's user list and hands the kit mesh to BuildShape. Cooking runs from
 * ExtractCollisionData through CookCollisionMesh into a MemoryStream, which CreateCollisionMesh
 * turns into a kit mesh. Recreate takes a shorter path that keeps the kit mesh and replaces only
 * the shape around it.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

#include <map>
#include <tuple>

namespace
{
void Append3(dynamic_array<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Reached through the node's notify pointer. Event 0 drops the shape, which may be using the
// mesh's own cached kit mesh; other events are ignored.
void MeshGoingAway(MeshUserNode& node, Mesh&, int event)
{
    if (event == 0)
        static_cast<MeshCollider*>(node.owner)->Cleanup();
}
} // namespace

// On false the output arrays may already be partly filled. A vertexMap, if given, takes each
// original vertex to its welded index.
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>* vertexMap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringInstanceID("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible", mesh.GetInstanceID());
        return false;
    }
    positions.resize_uninitialized(vertexCount);
    StrideIterator<Vector3f> cursor = mesh.GetVertexData().GetPositionCursor();
    for (uint32_t i = 0; i < vertexCount; ++i, ++cursor)
        positions[i] = *cursor;
    indices.clear();
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* data = mesh.GetSubMeshIndexPointer(s);
        // Tested before the pointer, so an empty submesh without index data does not fail the
        // whole mesh.
        if (sub.indexCount == 0)
            continue;
        if (!data)
            return false;
        if (sub.topology == kTopologyTriangles)
        {
            // Adding 2 to i avoids the unsigned wrap that indexCount - 2 would have on a tiny
            // submesh. Leftover indices are dropped: 7 indices give two triangles.
            for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3)
                Append3(indices, data[i], data[i + 1], data[i + 2]);
        }
        else if (sub.topology == kTopologyTriangleStrip)
        {
            // Expanded to a list: degenerate triangles dropped, every odd one turned round.
            for (uint32_t i = 0; i + 2 < sub.indexCount; ++i)
            {
                const uint32_t a = data[i], b = data[i + 1], c = data[i + 2];
                if (a == b || b == c || a == c)
                    continue;
                // The strip 0 1 2 3 gives (0, 1, 2) and then (2, 1, 3), so both triangles face the
                // same way.
                if (i & 1)
                    Append3(indices, b, a, c);
                else
                    Append3(indices, a, b, c);
            }
        }
        else
        {
            ErrorString("Failed to extract collision data: non-triangle mesh.");
            return false;
        }
    }
    // Indices are checked against the vertices: a bad one fails the extraction.
    for (uint32_t index : indices)
        if (index >= vertexCount)
        {
            ErrorStringInstanceID("Failed to extract collision data: an index is beyond the vertex count.", mesh.GetInstanceID());
            return false;
        }
    // Weld exactly equal positions: the first occurrence keeps the next free index.
    std::map<std::tuple<float, float, float>, uint32_t> seen;
    dynamic_array<uint32_t> remap(kMemTempAlloc);
    remap.resize_uninitialized(vertexCount);
    dynamic_array<Vector3f> welded(kMemTempAlloc);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f& p = positions[i];
        // Positions A, B, A give the remap 0, 1, 0 and two welded positions.
        auto [it, added] = seen.try_emplace(std::make_tuple(p.x, p.y, p.z), uint32_t(welded.size()));
        if (added)
            welded.push_back(p);
        remap[i] = it->second;
    }
    // Without duplicates the remap is the identity, so positions and indices can stay as they are.
    if (welded.size() != positions.size())
    {
        positions.assign(welded.begin(), welded.end());
        for (uint32_t& index : indices)
            index = remap[index];
    }
    if (vertexMap)
        vertexMap->assign(remap.begin(), remap.end());
    return true;
}

bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind, MemoryStream& stream)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (!ExtractCollisionData(mesh, positions, indices))
        return false;
    if (transformKind != 0)
        for (Vector3f& p : positions)
            p = scale.MultiplyVector3(p);
    // A lone triangle is listed twice, so the cook gets 6 indices. Append3 takes its arguments by
    // value, so they are read before a push can move the array's storage.
    if (indices.size() == 3)
        Append3(indices, indices[0], indices[1], indices[2]);
    std::vector<PhysicsKit::Vec3> points(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        points[i] = ToKit(positions[i]);
    // The hull is made from the points alone, so the triangles and their winding play no part.
    if (convex)
        return PhysicsKit::CookConvexMesh(points.data(), points.size(), stream);
    // Mirroring turns each triangle inside out; swapping two corners, (0, 1, 2) to (0, 2, 1),
    // turns it back.
    if (transformKind & 4)
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    return PhysicsKit::CookTriangleMesh(points.data(), points.size(), indices.data(), indices.size(), stream);
}

PhysicsKit::Mesh* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind)
{
    // The cook moves only the write position, so CreateMesh finds the read position still at the
    // first byte.
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, scale, transformKind, stream))
        return nullptr;
    return PhysicsKit::CreateMesh(stream);
}

PhysicsKit::Mesh* GetSharedCollisionMesh(Mesh& mesh, bool convex)
{
    MeshCollisionData& data = mesh.GetCollisionData();
    // Hull and triangle mesh have a slot each. A failed cook leaves the slot at 0, so the next
    // call tries again. The reference belongs to the cache, and callers do not release it.
    intptr_t& handle = convex ? data.convexMesh : data.triangleMesh;
    if (!handle)
        handle = reinterpret_cast<intptr_t>(CreateCollisionMesh(mesh, convex, Matrix4x4f::identity, 0));
    return reinterpret_cast<PhysicsKit::Mesh*>(handle);
}

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode)
{
    m_MeshUser.owner = this;
    m_MeshUser.notify = &MeshGoingAway;
}

MeshCollider::~MeshCollider()
{
    // The mesh's user list links to a node inside this object, so the node has to be out of the
    // list before the memory goes. In a destructor the call runs this class's version of Cleanup.
    Cleanup();
    m_MeshUser.RemoveFromList();
}

template <typename TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_SmoothSphereCollisions, "m_SmoothSphereCollisions", "bool");
        transfer.TransferWithTypeString(m_Convex, "m_Convex", "bool");
        transfer.Align();
    }
    transfer.Transfer(m_Mesh, "m_Mesh");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

PhysicsKit::Mesh* MeshCollider::GetKitMesh() const { return m_Shape ? m_Shape->GetMesh() : nullptr; }

void MeshCollider::Reset()
{
    Super::Reset();
    Quarn::GameObject* go = GetGameObjectPtr();
    auto* filter = go ? go->QueryComponent<MeshFilter>() : nullptr;
    if (filter && !m_Mesh.Resolve())
        if (Mesh* mesh = filter->GetSharedMesh())
        {
            m_Mesh = mesh;
            if (IsActive())
                CreateShape(nullptr);
        }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

// The type and the smooth flag are read here, so the setters show only in the next shape built,
// and kitMesh has to be of the kind m_Convex names.
void MeshCollider::BuildShape(PhysicsKit::Mesh* kitMesh, Rigidbody* ignoreRigidbody)
{
    PhysicsKit::ShapeDesc desc;
    desc.type = m_Convex ? PhysicsKit::kShapeConvex : PhysicsKit::kShapeMesh;
    desc.mesh = kitMesh;
    desc.meshFlags = m_SmoothSphereCollisions ? uint32_t(PhysicsKit::kMeshSmoothSphereCollisions) : 0u;
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void MeshCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    if (m_Shape)
        Cleanup();
    Mesh* mesh = m_Mesh.Resolve();
    if (!mesh)
    {
        m_BuiltMeshID = 0;
        return;
    }
    // Recorded even when no shape follows, so SetSharedMesh with the same mesh returns early.
    m_BuiltMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    Transform* t = QueryComponent<Transform>();
    Matrix4x4f scale = Matrix4x4f::identity;
    int kind = 0;
    if (t)
    {
        Matrix4x4f matrix, split;
        float uniform = 1.0f;
        kind = t->CalculateTransformMatrixSplitScale(matrix, split, uniform);
        // The whole world scale is baked in, uniform or not.
        scale = Matrix4x4f(t->GetWorldScale());
    }
    PhysicsKit::Mesh* kitMesh;
    // The cached kit mesh is cooked with the identity, so it fits only an unscaled collider. A
    // mesh marked dirty gets a private cook instead of the cached one.
    if (kind == 0 && !mesh->GetCollisionData().dirty)
    {
        m_UsesSharedMesh = true;
        kitMesh = GetSharedCollisionMesh(*mesh, m_Convex);
    }
    else
    {
        m_UsesSharedMesh = false;
        kitMesh = CreateCollisionMesh(*mesh, m_Convex, scale, kind);
    }
    if (!kitMesh)
        return;
    mesh->GetMeshUsers().PushBack(m_MeshUser);
    BuildShape(kitMesh, ignoreRigidbody);
    // The shape holds its own reference; a private mesh's first one was the cook's.
    if (!m_UsesSharedMesh)
        PhysicsKit::ReleaseMesh(*kitMesh);
}

void MeshCollider::Recreate()
{
    if (!m_Shape || !m_Shape->GetMesh())
        return;
    // The same kit mesh is used again: nothing is cooked.
    PhysicsKit::Mesh* kitMesh = m_Shape->GetMesh();
    // For a private kit mesh the shape holds the only reference, so without this one the cleanup
    // would free it. Its count goes 1, 2, 1 after the cleanup, 2 with the new shape, and 1 again.
    PhysicsKit::RetainMesh(*kitMesh);
    // The base version leaves m_MeshUser in the mesh's list; this class's Cleanup would take it
    // out and nothing here would put it back.
    Collider::Cleanup();
    BuildShape(kitMesh, nullptr);
    PhysicsKit::ReleaseMesh(*kitMesh);
}

void MeshCollider::Cleanup()
{
    m_MeshUser.RemoveFromList();
    // A private kit mesh goes with the shape's reference; a shared one stays with the mesh.
    Collider::Cleanup();
}

void MeshCollider::ScaleChanged() { CreateShape(nullptr); }

void MeshCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    if (!m_Shape)
    {
        if (IsActive() && m_Enabled)
            CreateShape(nullptr);
        // A shape built just now has already read the current transform.
        return;
    }
    if (Rigidbody* body = GetRigidbody())
    {
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body->QueryComponent<Transform>();
        PhysicsKit::Pose pose;
        if (own && bodyTransform && GetRelativePose(*own, *bodyTransform, pose))
            m_Shape->SetLocalPose(pose);
        // A collider on the body's own object keeps its place relative to the body when it moves,
        // so the mass is updated only for one on another object or when bit 8, the scale bit, is
        // set.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (flags & 8))
            UpdateRigidbodyMass();
    }
    else
        UpdateGlobalPose();
    if (flags & 8)
        ScaleChanged();
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compared with the mesh last built from, not with m_Mesh, because AwakeAfterLoad passes
    // m_Mesh itself to find out whether loading changed it.
    if (mesh.GetInstanceID() == m_BuiltMeshID)
        return;
    m_Mesh = mesh;
    if (IsActive())
        CreateShape(nullptr);
}

void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        // Loaded flags that the live shape was not built with build it again: the smooth-sphere
        // flag lives in the shape, and a convex flag that changed needs the other kind of shape.
        const bool smoothShape = (m_Shape->GetMeshFlags() & PhysicsKit::kMeshSmoothSphereCollisions) != 0;
        const bool convexShape = m_Shape->GetType() == PhysicsKit::kShapeConvex;
        if (smoothShape != m_SmoothSphereCollisions || convexShape != m_Convex)
            CreateShape(nullptr);
        // Tested again because CreateShape may have left no shape. If it has just built one, the
        // built ID matches and nothing is cooked twice.
        if (m_Shape)
            SetSharedMesh(m_Mesh);
    }
    Collider::AwakeAfterLoad(mode);
}

void RegisterClassCallbacks_MeshCollider()
{
    RegisterColliderClass();
    RegisterClassCallbacks(MeshCollider::kClassID, &RegisterObjectClass<MeshCollider>, nullptr, nullptr, nullptr);
}
