// How the rest of the engine reaches 3D physics without linking against it: the IPhysics
// object (stateless forwards to the manager, bodies and colliders) and the IRaycast object
// (closest-hit rays for mouse events and lens flares, segment batches for particle collision).
// Both exist from the physics manager's class start-up to its clean-up.
#pragma once

#include "Runtime/Misc/ModuleInterfaces.h"

#include <mutex>

class PhysicsModule : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    PhysicsKit::Mesh* CreateMeshFromCookedStream(bool convex, MemoryStream& stream) override;
    void ReleaseTriangleMesh(PhysicsKit::Mesh* mesh) override;
    void ReleaseConvexMesh(PhysicsKit::Mesh* mesh) override;
    void SetCapsuleColliderHeight(CapsuleCollider& capsule, float height) override;
    void* CreateScriptingCollision(ContactRecord& record) override;
    int GetColliderMaterialID(Collider& collider) override;
    int GetMeshColliderMeshID(MeshCollider& collider) override;
    bool CookMeshToStream(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind, MemoryStream& stream) override;
    PhysicsKit::Mesh* CreateMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformKind) override;
    MemoryStream* CookMeshToNewStream(Mesh& mesh, bool convex) override;
    void DeleteCookedStream(MemoryStream* stream) override;
    // A PhysicsKit::HeightFieldDesc in, a PhysicsKit::HeightField out (null when invalid).
    void ReleaseHeightField(void* heightField) override;
    void* CreateHeightField(const void* descriptor) override;
    void SetSkinnedClothVertices(Quarn::Component& renderer, const SkinnedClothVertices& vertices) override;
};

// Segment batches may come from several particle jobs at once: the kit's shape raycasts of a
// batch run one at a time under the lock.
class PhysXRaycast : public IRaycast
{
public:
    int BatchSegmentCast(const dynamic_array<RaycastSegment>& segments, RaycastSegmentHit* hits, uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, RaycastHitResult& hit) override;

private:
    std::mutex m_Lock;
};

// The module's record in the core's module table (class registration comes from the build's
// class list).
void RegisterPhysicsModule();
// The module's class-registration step: every class of 3D physics, for tools and tests that
// need classes the build's class list leaves out (run through RegisterClassesKeepingExisting).
void RegisterPhysicsModuleClasses();
