// A collider whose shape comes from a Mesh: the convex hull of its vertices or its triangles.
// Cooking (extracting positions and triangles, welding equal positions, baking in the scale)
// is the expensive step: unscaled colliders of an unchanged mesh share the mesh's cached kit
// mesh; a scaled collider, or one built after the mesh changed, cooks a private copy that is
// released with its shape. Main thread, except cooking to a new stream, which the loading
// thread may do for the mesh it awakes.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

class MemoryStream;

class MeshCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    ~MeshCollider() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void Recreate() override;
    void TransformChanged(int flags) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    int GetSharedMeshInstanceID() const { return m_Mesh.GetInstanceID(); }
    void SetConvex(bool convex) { m_Convex = convex; }
    // Taken by the next shape built (the kit's smooth-sphere mesh flag).
    void SetSmoothSphereCollisions(bool smooth) { m_SmoothSphereCollisions = smooth; }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    bool GetConvex() const { return m_Convex; }
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    PhysicsKit::Mesh* GetKitMesh() const;

private:
    void BuildShape(PhysicsKit::Mesh* kitMesh, Rigidbody* ignoreRigidbody);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_UsesSharedMesh = false;
    PPtr<Mesh> m_Mesh;
    int m_BuiltMeshID = 0;
    MeshUserNode m_MeshUser;
};

// The cooking pipeline. Transform kinds: 0 no scale, bit 0 uniform, bit 1 non-uniform, bit 2
// mirrored (an odd number of negative scales: the triangles' winding is reversed).
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                          dynamic_array<uint32_t>* vertexMap = nullptr);
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind, MemoryStream& stream);
// A kit mesh with one reference, or null.
PhysicsKit::Mesh* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind);
// The mesh's shared kit mesh of the kind, made on first use.
PhysicsKit::Mesh* GetSharedCollisionMesh(Mesh& mesh, bool convex);

void RegisterClassCallbacks_MeshCollider();
