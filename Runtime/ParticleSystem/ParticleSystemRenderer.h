// The renderer component of particle systems (class 199, renderer type 8): draws the particles
// of the ParticleSystem on its game object and of every system on child game objects that has
// no renderer of its own, as camera-facing, stretched or flat quads, or as meshes. Quads are
// written in view space straight into the device's per-frame dynamic buffer, so that the
// render queue can draw several renderers in one chunk (RenderMultiple). Both entry points
// wait for the particle jobs first. The particle system keeps the renderer's bounds current
// after every update.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"

class ParticleSystem;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

// The quad vertex: view-space position, world-space normal, colour, texture coordinate, and
// the same corner's coordinate in the next sheet frame with the blend toward it.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    float tangent[4];
};
static_assert(sizeof(ParticleVertex) == 52, "the billboard vertex is 52 bytes");

class ParticleSystemRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kMaxMeshes = 4;
    // Particles in one dynamic-buffer chunk (4 vertices each: 21332 vertices).
    static constexpr int kMaxParticlesPerChunk = 5333;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateSceneRegistration() override;
    void ComputeLocalBounds() override { m_TransformInfo.localAABB = m_LocalAABB; }
    void UpdateTransformInfo() override;
    float GetSortingFudge() const override { return m_SortingFudge; }
    // Mesh particles are drawn at once, never queued for the quad batcher.
    bool IsBatchable() const override { return m_RenderMode != kParticleRenderMesh; }
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;

    // The dynamic batcher's entry for consecutive queued items of renderer type 8.
    static void RenderMultiple(const BatchInstanceData* items, int count, const ShaderChannelBindings& channels);

    const AABB& GetLocalParticleAABB() const { return m_LocalAABB; }
    // localAABB moved and turned (not scaled) by the render transform.
    AABB GetWorldParticleAABB() const;
    void SetLocalAABB(const AABB& box);

    void UpdateCachedMeshes();
    void OnMeshDestroyed(Mesh* mesh);
    Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const dynamic_array<uint16_t>& GetCachedMeshIndices(int slot) const { return m_MeshIndices[slot]; }

    // Draws the hierarchy's particles; with `batchChunk`, writes their quads there (room for
    // 4 vertices per particle) and draws nothing. Answers the particles written or drawn.
    size_t DrawParticles(const ShaderChannelBindings& channels, ParticleVertex* batchChunk);

    int32_t m_RenderMode = kParticleRenderBillboard;
    int32_t m_SortMode = kParticleSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    PPtr<Mesh> m_Mesh[kMaxMeshes];

private:
    void SetDefaults();
    // Brings stored values into their ranges (the renderer's own, no other object).
    void RepairSettings();

    Mesh* m_CachedMeshes[kMaxMeshes] = {};
    MeshObjectUserNode m_MeshListenerNodes[kMaxMeshes];
    dynamic_array<uint16_t> m_MeshIndices[kMaxMeshes] = {dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                                                         dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)};
    AABB m_LocalAABB;
};

// The hierarchy of a renderer's system: the system, then depth first the systems of active
// child game objects that have no renderer of their own (a child with a renderer and its
// children are left to that renderer).
void CollectParticleSystemHierarchy(ParticleSystem& system, dynamic_array<ParticleSystem*>& out);
size_t GetParticleCountInHierarchy(ParticleSystem& system);
void SetUsesAxisOfRotationInHierarchy(ParticleSystem& system);
// The particle bounds of the hierarchy in the space of the system's transform (position and
// rotation, no scale): each system's box is brought there from its own space.
MinMaxAABB CalculateHierarchyBounds(ParticleSystem& system);

void RegisterClassCallbacks_ParticleSystemRenderer();
