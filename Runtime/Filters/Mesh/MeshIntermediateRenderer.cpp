/*
 * Takes a slot from a shared pool, builds a renderer in it and hands it to one camera's list or,
 * without a camera, to the scene's. Initialize links the renderer into its mesh's user list,
 * through which MeshNotify later hears that the mesh was destroyed or changed. Destroy reverses
 * creation: the destructor unlinks the node, then the slot goes back and the use count drops, so a
 * renderer must end through Destroy, not delete.
 */
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <new>

namespace
{
FixedSizeAllocator* gMeshPool = nullptr;
FixedSizeAllocator* gSpritePool = nullptr;
size_t gPoolUse = 0;

// Creates only the pools that are missing, so repeated calls are cheap, and renderer creation can
// call it without relying on the static init callback having run.
void CreatePools()
{
    if (!gMeshPool)
        gMeshPool = new FixedSizeAllocator(false, "MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer), 65536, kMemRenderer);
    // Nothing here draws sprites; the pool exists for their renderers all the same.
    if (!gSpritePool)
        gSpritePool = new FixedSizeAllocator(false, "SpriteIntermediateRenderer", sizeof(MeshIntermediateRenderer), 65536, kMemRenderer);
}

void DestroyPools()
{
    delete gMeshPool;
    // Null lets a later CreatePools build a new pool instead of keeping a dangling pointer.
    gMeshPool = nullptr;
    delete gSpritePool;
    gSpritePool = nullptr;
}
} // namespace

QUARN_STATIC_INIT_CALLBACKS(MeshIntermediateRendererPools, CreatePools, DestroyPools, 0);

size_t GetMeshIntermediateRendererPoolUse() { return gPoolUse; }

MeshIntermediateRenderer::MeshIntermediateRenderer() : IntermediateRenderer(kRendererIntermediate)
{
    m_MeshNode.owner = this;
    m_MeshNode.notify = &MeshNotify;
}

// The node lives inside this object, so it must leave the mesh's list before the slot is reused;
// otherwise the mesh would notify a dead renderer.
MeshIntermediateRenderer::~MeshIntermediateRenderer() { m_MeshNode.RemoveFromList(); }

void MeshIntermediateRenderer::MeshNotify(MeshUserNode& node, Mesh&, int event)
{
    auto* self = static_cast<MeshIntermediateRenderer*>(node.owner);
    if (event == 0)
        self->OnMeshDestroyed();
    else if (event == 1)
        self->OnMeshChanged();
}

void MeshIntermediateRenderer::Destroy()
{
    // Placement new built the object in pool memory, so the destructor is called by hand before
    // the raw slot is returned.
    this->~MeshIntermediateRenderer();
    CreatePools();
    gMeshPool->Deallocate(this);
    --gPoolUse;
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, Mesh* mesh, MaterialReference material,
                                          int layer, bool castShadows, bool receiveShadows, int subset)
{
    m_Mesh = mesh;
    if (mesh)
    {
        mesh->GetMeshUsers().PushBack(m_MeshNode);
        // With 3 submeshes, -1 and 3 become 0 while 2 stays. Without a mesh the value is kept
        // unchecked, as Render returns before using it.
        if (subset < 0 || subset >= mesh->GetSubMeshCount())
            subset = 0;
    }
    m_Subset = subset;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Render(int, const ShaderChannelBindings& channels)
{
    if (!m_Mesh)
        return;
    if (m_CustomProperties && IsGfxDeviceCreated())
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawMeshSubMesh(channels, *m_Mesh, m_Subset);
}

MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& bounds,
                                                         IntermediateRenderer::MaterialReference material, int layer, bool castShadows,
                                                         bool receiveShadows, int subset, Camera* camera)
{
    CreatePools();
    void* memory = gMeshPool->Allocate();
    if (!memory)
        return nullptr;
    // Counted only once a slot is in hand, so a failed allocation leaves the count unchanged.
    ++gPoolUse;
    auto* renderer = new (memory) MeshIntermediateRenderer();
    renderer->Initialize(matrix, bounds, mesh, material, layer, castShadows, receiveShadows, subset);
    if (camera)
        camera->GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    else if (RendererScene* scene = GetRendererScenePtr())
        scene->GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    else
    {
        renderer->Destroy(); // nowhere to draw it
        return nullptr;
    }
    return renderer;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, IntermediateRenderer::MaterialReference material,
                                                      int layer, bool castShadows, bool receiveShadows, int subset, Camera* camera)
{
    const AABB bounds = mesh ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return CreateMeshIntermediateRenderer(matrix, mesh, bounds, material, layer, castShadows, receiveShadows, subset, camera);
}
