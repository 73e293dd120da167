// The height part of a terrain: a grid of signed 16-bit samples (world height = sample x
// m_Scale.y / 32766), its quad tree of 17 x 17-sample patch nodes with the errors and height
// ranges stored in the asset (never recomputed here), height and normal queries, the vertices
// of one patch for the renderer, and the physics height field that terrain colliders use.
// Reading checks every array against the counts it claims: a heightmap whose arrays disagree
// is logged and used empty (all heights 0, no patch, no height field). A grid whose side is not
// 16 x 2^levels + 1 still answers queries and physics but draws no patch (`CanDrawPatches`).
// Queries only read and may run on any thread (crowd workers sample heights); everything else
// runs on the main thread.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class TerrainData;
class TerrainPatchTree;
class TerrainCollider;
class VBO;
struct SubMesh;
namespace PhysicsKit
{
class HeightField;
}

// A collider's link in the heightmap's list of colliders whose shape uses its height field.
class Collider;
struct HeightmapColliderNode : ListNode<HeightmapColliderNode>
{
    Collider* collider = nullptr;
};

// Reads the stored heights of neighbouring terrains across this grid's borders (the patch
// tree's neighbours for one camera).
struct HeightmapNeighbors
{
    virtual ~HeightmapNeighbors() = default;
    // The neighbour's heightmap toward -X (0), +X (1), -Z (2), +Z (3), or null.
    virtual const class Heightmap* GetNeighborHeightmap(int side) const = 0;
};

class Heightmap
{
public:
    static constexpr float kNormalizeScale = 1.0f / 32766.0f;
    static constexpr int kPatchSize = 17; // samples per patch side

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    virtual void AwakeFromLoad(int) {}

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Heightmap"; }

    // Checks the arrays read against the counts: false (after logging, with the arrays
    // emptied and the sizes made 0) when they disagree.
    bool CheckConsistency(int ownerInstanceID);

    float GetGridHeight(int x, int z) const;
    float InterpolateHeight(float u, float v) const;
    // The height at world offset (dx, dz) from the grid's corner (InterpolateHeight at
    // u = dx / (scale.x (width - 1)), v likewise, to the last bits), false outside the grid
    // (both edges inside). The offsets become grid units through kept reciprocals of the
    // scale, with no division per sample: what SampleTerrainHeight asks on crowd workers.
    [[gnu::always_inline]] bool SampleAtOffset(float dx, float dz, float& height) const
    {
        const float fx = dx * m_InverseScaleX, fz = dz * m_InverseScaleZ;
        const float lastX = float(m_Width - 1), lastZ = float(m_Height - 1);
        if (!(fx >= 0.0f && fx <= lastX && fz >= 0.0f && fz <= lastZ) || m_Width < 2 || m_Height < 2)
            return false;
        const int ix = int(fx), iz = int(fz);
        if (ix + 1 >= m_Width || iz + 1 >= m_Height || m_Heights.empty())
        {
            height = InterpolateHeight(fx / lastX, fz / lastZ);
            return true;
        }
        const float tx = fx - float(ix), tz = fz - float(iz);
        // Interpolated in stored units and scaled once (InterpolateHeight scales each sample:
        // the two differ in the last bits).
        const int16_t* row = &m_Heights[size_t(ix) * size_t(m_Height) + size_t(iz)];
        const float h00 = float(row[0]), h11 = float(row[m_Height + 1]), h10 = float(row[m_Height]), h01 = float(row[1]);
        const bool first = tx > tz;
        height = (h00 + tx * (first ? h10 - h00 : h11 - h01) + tz * (first ? h11 - h10 : h01 - h00)) * (m_Scale.y * kNormalizeScale);
        return true;
    }
    Vector3f GridNormal(int x, int z) const;
    float GetGridHeightAcrossNeighbors(int x, int z, const HeightmapNeighbors* neighbors) const;
    Vector3f GridNormalAcrossNeighbors(int x, int z, const HeightmapNeighbors* neighbors) const;
    Vector3f InterpolateNormal(float u, float v) const;
    Vector3f GetSize() const;

    int GetNodeIndex(int x, int y, int level) const;
    int GetNodeCount() const;
    float GetPatchError(int x, int y, int level) const;
    AABB GetPatchBounds(int x, int y, int level) const;
    // True when the grid is 16 x 2^levels + 1 samples on each side and the node arrays
    // hold one entry per node: only then are patches drawn.
    bool CanDrawPatches() const;

    // The 289 vertices of patch node (x, y, level) through (pointer, stride) pairs; a null
    // pointer skips that stream.
    void FillPatchVertices(Vector3f* positions, size_t positionStride, Vector3f* normals, size_t normalStride, float* uvs, size_t uvStride,
                           int x, int y, int level, const HeightmapNeighbors* neighbors) const;
    // One patch's interleaved vertices (position, normal, uv, uv2 on the uv bytes) and its
    // cached strip for the edge mask, into a device buffer and its submesh record.
    void UploadPatchVertices(VBO& buffer, SubMesh& record, int x, int y, int level, const HeightmapNeighbors* neighbors) const;
    void UploadPatchIndices(VBO& buffer, SubMesh& record, int edgeMask) const;

    // The 4-byte physics samples in the grid's order: height, then material | 0x80, material.
    void BuildHeightFieldSamples(dynamic_array<uint32_t>& out) const;
    PhysicsKit::HeightField* GetHeightField();
    void RefreshHeightField();
    void NotifyColliders();
    void UpdatePhysics();
    int GetPhysicMaterialIndex() const;
    List<HeightmapColliderNode>& GetColliders() { return m_Colliders; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedError() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }

    // Test and content support: replaces the grid (arrays as stored).
    void SetData(int width, int height, int levels, const Vector3f& scale, const dynamic_array<int16_t>& heights,
                 const dynamic_array<float>& errors, const dynamic_array<float>& minMax);
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material) { m_DefaultPhysicMaterial = material; }

private:
    void UpdateInverseScale()
    {
        m_InverseScaleX = 1.0f / m_Scale.x;
        m_InverseScaleZ = 1.0f / m_Scale.z;
    }
    float RawHeight(int x, int z) const { return float(m_Heights[size_t(x) * size_t(m_Height) + size_t(z)]); }

    // The asset that embeds this heightmap: kept as constructed, though nothing here reads it.
    [[maybe_unused]] TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    List<HeightmapColliderNode> m_Colliders;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    // 1 / m_Scale.x and 1 / m_Scale.z, kept with the scale (UpdateInverseScale).
    float m_InverseScaleX = 1.0f, m_InverseScaleZ = 1.0f;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    PhysicsKit::HeightField* m_HeightField = nullptr;
};

template <typename TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
}
