// A mesh drawn for one frame without a game object: code submits a mesh, a material, a matrix
// and a submesh; the renderer is culled and drawn like any other and destroyed at the end of
// the frame (the scene's list) or after its camera rendered (a camera's list). It listens to
// its mesh, so a mesh destroyed in between leaves it drawing nothing. The renderers come from
// a fixed-size pool, so thousands per frame never reach the general heap.
#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"

class Camera;

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer();
    ~MeshIntermediateRenderer() override;

    // A subset below 0 or past the mesh's submeshes draws submesh 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, Mesh* mesh, MaterialReference material, int layer,
                    bool castShadows, bool receiveShadows, int subset);
    // Draws its own submesh (the argument is not used); nothing once the mesh is gone.
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;
    void OnMeshDestroyed() override { m_Mesh = nullptr; }
    void Destroy() override;

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubset() const { return m_Subset; }

private:
    static void MeshNotify(MeshUserNode& node, Mesh& mesh, int event);

    MeshUserNode m_MeshNode;
    Mesh* m_Mesh = nullptr;
    int m_Subset = 0;
};

// Bounds: the mesh's, or an empty box at the matrix's origin without a mesh. With a camera
// the renderer is drawn by that camera only, else by every camera of the frame.
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, IntermediateRenderer::MaterialReference material,
                                                      int layer, bool castShadows, bool receiveShadows, int subset, Camera* camera);
MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& bounds,
                                                         IntermediateRenderer::MaterialReference material, int layer, bool castShadows,
                                                         bool receiveShadows, int subset, Camera* camera);
// Elements of the pool in use (for tests and statistics).
size_t GetMeshIntermediateRendererPoolUse();
