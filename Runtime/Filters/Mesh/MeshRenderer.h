// How a game object shows a mesh: the MeshFilter (class 33) holds the mesh reference; the
// MeshRenderer (class 23, renderer type 1) draws it, one submesh per material, listening to the
// mesh's change messages through its node in the mesh's user list, and drawing a private
// scaled copy while its transform carries a non-uniform scale. The draw helpers draw one
// submesh of a mesh on the device; RenderMultiple splits a queued run of mesh renderers into
// static, dynamic and single draws.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"

#include <vector>

class VBO;

class MeshFilter : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(MeshFilter, Quarn::Component, 33, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The filter's own instance of its mesh (made on first call), which becomes the shared mesh
    // of filter and renderer.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};

class MeshRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void ComputeLocalBounds() override;
    void SetSubsetIndex(int materialIndex, int subsetIndex) override;
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;
    int GetStaticBatchIndex() const override;
    uint32_t GetMeshSmallID() const override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_SharedMesh; }
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The mesh to draw: the cached mesh, or its scaled copy; null without a mesh.
    Mesh* GetRenderMesh();
    void FreeScaledMesh();
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }

    static void RenderMultiple(const BatchInstanceData* items, int count, const ShaderChannelBindings& channels);

    // Message effects.
    void TransformChanged(int changeMask);
    void DidModifyMeshBounds() { BoundsChanged(); }
    // `boundsKept`: the mesh's bounds are as they were, and so are the renderer's.
    void DidModifyMesh(bool boundsKept = false)
    {
        m_MeshWasModified = true;
        m_ScaledMeshDirty = true;
        if (!boundsKept)
            BoundsChanged();
    }
    void DidDeleteMesh() { m_CachedMesh = nullptr; }

private:
    struct ScaledMesh
    {
        Matrix4x4f scale;
        Mesh* mesh = nullptr;
    };

    PPtr<Mesh> m_SharedMesh;
    // The flags follow the node: a write to the mesh walks the node and sets them.
    MeshObjectUserNode m_MeshNode;
    bool m_ScaledMeshDirty = true;
    bool m_MeshWasModified = false;
    Mesh* m_CachedMesh = nullptr;
    ScaledMesh* m_ScaledMesh = nullptr;
};

// How RenderMultiple splits a run of queued mesh-renderer items.
struct MeshRenderRun
{
    enum Kind
    {
        kSingle,  // drawn one by one
        kStatic,  // one static batch
        kDynamic, // one dynamic batch
        kSkipped  // nothing to draw (no vertices or no indices)
    };
    Kind kind = kSingle;
    int first = 0;
    int count = 0;
    int topology = 0;
    uint32_t channels = 0; // the uploaded channels masked by the requested ones
    uint32_t vertices = 0;
    uint32_t indices = 0; // the index budget
};
// `batchedTangentsUnsupported`: the device cannot batch for shaders that read tangents.
std::vector<MeshRenderRun> SplitMeshRenderRuns(const BatchInstanceData* items, int count, uint32_t requestedChannels,
                                               bool dynamicBatching, bool batchedTangentsUnsupported);

void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const ShaderChannelBindings& channels, int submeshIndex);
void DrawMeshSubMesh(const ShaderChannelBindings& channels, Mesh& mesh, int submeshIndex);
// Draws the submesh (every submesh for -1) with `matrix` as the world matrix, leaving the
// device's view and world matrices as they were.
void DrawMeshImmediate(const ShaderChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int submeshIndex);
void DrawMeshImmediatePositionRotation(const ShaderChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                                       const Quaternionf& rotation, int submeshIndex);

void RegisterClassCallbacks_MeshFilter();
void RegisterClassCallbacks_MeshRenderer();
// The primitives' mesh hook: MeshFilter::SetSharedMesh.
void InstallMeshPrimitiveHooks();
