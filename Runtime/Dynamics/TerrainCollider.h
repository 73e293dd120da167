// The physics shape of a terrain: one height-field shape on a static actor built from its
// TerrainData's heightmap (reached through ITerrainManager, so physics does not link against
// the terrain module), at the Transform's position (never its rotation or scale), rebuilt when
// the heightmap's height field changes and dropped when the data is about to be destroyed;
// optionally one static capsule per tree instance whose prefab carries a CapsuleCollider.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

#include <vector>

class TerrainData;

class TerrainCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(TerrainCollider, Collider, 154, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);
    ~TerrainCollider() override;

    bool SupportsMaterial() const override { return false; }
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int flags) override;
    void UpdateGlobalPose() override;

    void SetTerrainData(TerrainData* data);
    TerrainData* GetTerrainData() const;
    int GetTerrainDataInstanceID() const { return m_TerrainDataID; }
    void SetCreateTreeColliders(bool on) { m_CreateTreeColliders = on; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }
    const Vector3f& GetInverseSize() const { return m_InvSize; }
    bool IsLinkedToHeightmap() const { return m_Node.IsInList(); }
    void OnTerrainChanged(int flags);

private:
    void CreateTreeColliders(TerrainData& data);
    void ReleaseTreeColliders();

    int m_TerrainDataID = 0; // a PPtr<TerrainData> in the serialized form
    bool m_CreateTreeColliders = true;
    HeightmapColliderNode m_Node;
    std::vector<PhysicsKit::Shape*> m_TreeShapes;
    Vector3f m_InvSize{1.0f, 1.0f, 1.0f};
};

void RegisterClassCallbacks_TerrainCollider();
