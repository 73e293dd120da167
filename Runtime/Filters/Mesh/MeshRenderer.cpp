/*
 * Carries a mesh from the MeshFilter that stores it to the MeshRenderer that draws it, and turns
 * queues of such renderers into draw calls. SetSharedMesh on the renderer leads to
 * UpdateCachedMesh, which resolves the reference to a raw pointer and links the renderer into the
 * mesh's user list. Transform and mesh messages raise dirty flags, and GetRenderMesh does the
 * costly work at the next draw. For queued items, RenderMultiple first splits the array into runs
 * and then draws each run; the batch draw functions rely on the checks made while splitting.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

// --- MeshFilter ---

template <typename TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Quarn::Component::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

// The mesh is stored even when there is no game object or renderer yet; AssignMeshToRenderer hands
// it over later. The lookup is by exact class, which is what makes the static_cast valid.
void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (Quarn::GameObject* go = GetGameObjectPtr())
        if (auto* renderer = static_cast<MeshRenderer*>(go->FindComponentExact(MeshRenderer::kClassID)))
            renderer->SetSharedMesh(mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* instance = Mesh::GetInstantiatedMesh(m_Mesh.Resolve(), this);
    // Once the filter holds its own instance the two references match, so repeated calls do not go
    // through the renderer again.
    if (PPtr<Mesh>(instance) != m_Mesh)
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh) { SetSharedMesh(PPtr<Mesh>(mesh)); }

// Runs after the filter has loaded and again when a component is added to its game object, so the
// renderer gets the mesh whichever of the two components comes first. The comparison leaves a
// renderer that already has this mesh untouched.
void MeshFilter::AssignMeshToRenderer()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(go->FindComponentExact(MeshRenderer::kClassID)))
        if (renderer->GetSharedMesh() != m_Mesh)
            renderer->SetSharedMesh(m_Mesh);
}

// --- MeshRenderer ---

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) { m_MeshNode.owner = this; }

// The list node is a member of this object, so it has to leave the mesh's user list here;
// otherwise the mesh would go on sending changes through a node in freed memory.
MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    m_MeshNode.RemoveFromList();
}

// The renderer does not transfer its mesh reference. After a load it is the MeshFilter that
// supplies it, through AssignMeshToRenderer.
template <typename TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int mode)
{
    Renderer::Deactivate(mode);
    FreeScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    Renderer::SetSubsetIndex(materialIndex, subsetIndex);
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

// Brings the cached pointer, the bounds and the user-list link in step with m_SharedMesh. When the
// reference resolves to the mesh already cached, nothing is touched, so the subset indices and the
// scaled copy survive.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    // Subset indices belong to the previous mesh and are dropped with it. With no previous mesh
    // they are kept, so indices set before the first mesh arrives remain in force.
    if (m_CachedMesh)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshWasModified = true;
    // Assigned before BoundsChanged, because ComputeLocalBounds reads the cached mesh and would
    // otherwise measure the old one.
    m_CachedMesh = mesh;
    BoundsChanged();
    // The single node can sit in one mesh's list at a time, so it is unlinked from the old mesh
    // before being pushed onto the new one. With a null mesh it stays unlinked.
    m_MeshNode.RemoveFromList();
    // Filled in for exactly this class; an object of a derived class leaves it null and is reached
    // through the node's owner.
    m_MeshNode.meshRenderer = GetCachedClassID() == kClassID ? this : nullptr;
    if (mesh)
        mesh->GetObjectUsers().PushFront(m_MeshNode);
}

void MeshRenderer::TransformChanged(int changeMask)
{
    // Moving or rotating leaves the scaled copy valid, since it depends on the scale part alone.
    // The bounds are refreshed for every kind of change.
    if (changeMask & Transform::kScaleChanged)
        m_ScaledMeshDirty = true;
    BoundsChanged();
}

// Chooses between the shared mesh and a copy with the non-uniform scale already applied to its
// vertices. The copy is built lazily here, so several changes of transform or mesh between two
// draws cost one rebuild at most.
Mesh* MeshRenderer::GetRenderMesh()
{
    if (!m_CachedMesh)
        return nullptr;
    // With nothing changed, the previous choice is returned again. A statically batched renderer
    // never builds a copy here.
    if (!m_ScaledMeshDirty || IsPartOfStaticBatch())
        return m_ScaledMesh ? m_ScaledMesh->mesh : m_CachedMesh;
    // Lowered before the work starts, so every exit below leaves it down until TransformChanged,
    // DidModifyMesh or a new mesh raises it again.
    m_ScaledMeshDirty = false;
    Matrix4x4f matrix, scale;
    float uniformScale = 1.0f;
    int type = 0;
    if (Transform* transform = GetRenderTransform())
        type = transform->CalculateTransformMatrixSplitScale(matrix, scale, uniformScale);
    // No scale, a uniform scale, or a mesh without vertex data in memory to copy from: the shared
    // mesh is drawn as it is and an earlier copy is released.
    if ((type & Transform::kNonUniformScaleTransform) == 0 || !m_CachedMesh->GetVertexData().GetDataPtr())
    {
        FreeScaledMesh();
        m_MeshWasModified = false;
        return m_CachedMesh;
    }
    // The flag may be up although the scale is back where it was, for example after going from 2
    // to 3 and back to 2 between draws. If all 16 elements lie within 0.00001 of those the copy
    // was built with, the copy is reused: 2 against 2.000005 passes, 2 against 2.0001 rebuilds. A
    // modified mesh skips this test, since its vertices may differ under the same scale.
    if (m_ScaledMesh && !m_MeshWasModified)
    {
        bool same = true;
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(m_ScaledMesh->scale[i] - scale[i]) <= 1e-5f;
        if (same)
            return m_ScaledMesh->mesh;
    }
    // The copy's Mesh object is created once and refilled on later rebuilds. It is made by class
    // ID and not loaded, so Reset and AwakeAfterLoad are called by hand before its first use.
    if (!m_ScaledMesh)
    {
        m_ScaledMesh = new ScaledMesh;
        m_ScaledMesh->mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_ScaledMesh->mesh->Reset();
        m_ScaledMesh->mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_ScaledMesh->mesh->SetHideFlags(13);
    }
    m_MeshWasModified = false;
    // Recorded together with the vertices it produced, because the reuse test above compares
    // against it.
    m_ScaledMesh->scale = scale;
    m_ScaledMesh->mesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

// The renderer owns both the struct and the Mesh inside it. The Mesh is an engine object and goes
// through DestroySingleObject, while the struct is plain memory and is deleted.
void MeshRenderer::FreeScaledMesh()
{
    if (!m_ScaledMesh)
        return;
    DestroySingleObject(m_ScaledMesh->mesh);
    delete m_ScaledMesh;
    m_ScaledMesh = nullptr;
    m_ScaledMeshDirty = false;
}

void MeshRenderer::ComputeLocalBounds()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (!m_CachedMesh)
    {
        bounds = AABB();
        return;
    }
    // A renderer in a static batch points at the combined mesh, whose overall bounds would cover
    // the other renderers' parts too. It therefore measures just the submeshes it draws.
    if (!IsPartOfStaticBatch())
    {
        bounds = m_CachedMesh->GetBounds();
        return;
    }
    // Stored subset indices are clamped to the mesh's submeshes; a mesh without submeshes
    // has empty bounds.
    if (m_CachedMesh->GetSubMeshCount() == 0)
    {
        bounds = AABB();
        return;
    }
    if (GetMaterialCount() == 1)
    {
        bounds = m_CachedMesh->GetSubMeshClamped(GetSubsetIndex(0)).localAABB;
        return;
    }
    // Starts empty and grows by both corners of each submesh: x ranges of 0 to 1 and 4 to 6 give 0
    // to 6. With no materials the loop adds nothing, and the empty box is turned into a default
    // AABB below.
    MinMaxAABB box;
    for (int m = 0; m < GetMaterialCount(); ++m)
    {
        const AABB& s = m_CachedMesh->GetSubMeshClamped(GetSubsetIndex(m)).localAABB;
        box.Encapsulate(s.GetMin());
        box.Encapsulate(s.GetMax());
    }
    bounds = box.IsEmpty() ? AABB() : AABB(box);
}

void MeshRenderer::Render(int subsetIndex, const ShaderChannelBindings& channels)
{
    Mesh* mesh = GetRenderMesh();
    if (!mesh)
        return;
    if (m_CustomProperties && IsGfxDeviceCreated())
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawMeshSubMesh(channels, *mesh, subsetIndex);
}

// Zero means "not in a static batch", and SplitMeshRenderRuns depends on that. Otherwise renderers
// sharing one combined mesh return the same ID and can be drawn together.
int MeshRenderer::GetStaticBatchIndex() const { return m_CachedMesh && IsPartOfStaticBatch() ? m_CachedMesh->GetInstanceID() : 0; }

uint32_t MeshRenderer::GetMeshSmallID() const { return m_CachedMesh ? m_CachedMesh->GetSmallMeshID() : 0; }

// --- Draw helpers ---

void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const ShaderChannelBindings& channels, int submeshIndex)
{
    // Clamping needs at least one submesh to clamp to, so an empty mesh leaves here.
    if (mesh.GetSubMeshCount() == 0)
        return;
    const SubMesh& s = mesh.GetSubMeshClamped(submeshIndex);
    vbo.DrawVBO(channels, int(s.firstByte), int(s.indexCount), s.topology, int(s.firstVertex), int(s.vertexCount));
}

void DrawMeshSubMesh(const ShaderChannelBindings& channels, Mesh& mesh, int submeshIndex)
{
    if (VBO* vbo = mesh.GetSharedVBO(channels.sourceMask))
        DrawVBOSubMesh(*vbo, mesh, channels, submeshIndex);
}

// Draws outside the render queues. The view and world matrices are read before anything is changed
// and written back at the end, so the caller's device state survives.
static void DrawMeshImmediateInternal(const ShaderChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int submeshIndex,
                                      int transformType)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager ? manager->GetCurrentCamera() : nullptr;
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    // Drawn from the render loop's current camera when there is one.
    if (camera)
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetupObjectMatrix(matrix, transformType);
    if (submeshIndex == -1)
        for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
            DrawMeshSubMesh(channels, mesh, s);
    else
        DrawMeshSubMesh(channels, mesh, submeshIndex);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void DrawMeshImmediate(const ShaderChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int submeshIndex)
{
    DrawMeshImmediateInternal(channels, mesh, matrix, submeshIndex, 1);
}

void DrawMeshImmediatePositionRotation(const ShaderChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                                       const Quaternionf& rotation, int submeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    // Type 0, because a position and a rotation carry no scale.
    DrawMeshImmediateInternal(channels, mesh, matrix, submeshIndex, 0);
}

// --- Batching runs ---

namespace
{
struct ItemInfo
{
    MeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* submesh = nullptr;
    uint32_t channels = 0;
    int staticKey = 0;
};

// Gathers what the splitter compares. The result stays partly empty when the renderer, mesh or
// submeshes are absent, and the splitter tests those fields before use. GetRenderMesh may build a
// scaled copy here; the draw functions call it again later and get the same mesh, as its dirty
// flag is down by then.
ItemInfo Describe(const BatchInstanceData& item, uint32_t requested)
{
    ItemInfo info;
    info.renderer = static_cast<MeshRenderer*>(item.renderer);
    if (!info.renderer)
        return info;
    info.mesh = info.renderer->GetRenderMesh();
    info.staticKey = info.renderer->GetStaticBatchIndex();
    if (!info.mesh || info.mesh->GetSubMeshCount() == 0)
        return info;
    info.vbo = info.mesh->GetSharedVBO(requested);
    info.submesh = &info.mesh->GetSubMeshClamped(item.subsetIndex);
    // Channels that are both requested and uploaded: a request of binary 111 on a mesh with 101
    // gives 101. Items whose masks differ cannot share a batch.
    info.channels = info.mesh->GetUploadedChannels() & requested;
    return info;
}

// Index cost of a submesh within a batch. Strips take extra: two strips of 10 indices cost 11 + 13
// = 24, while two triangle lists of 10 would cost 20.
uint32_t StripBudget(const SubMesh& s, bool first)
{
    return s.indexCount + (s.topology == kTopologyTriangleStrip ? (first ? 1u : 3u) : 0u);
}
} // namespace

// Grows a run from each head item until an item differs or a limit is reached. The item that ends
// a run becomes the next head and is tested afresh, so the queue order is kept. An item without a
// renderer, mesh, vertex buffer or submesh lands in no run, which is why the batch draw functions
// can use those without testing. Positions in the runs index the same array, so it must be passed
// unchanged to the drawing step.
std::vector<MeshRenderRun> SplitMeshRenderRuns(const BatchInstanceData* items, int count, uint32_t requested, bool dynamicBatching,
                                               bool batchedTangentsUnsupported)
{
    std::vector<MeshRenderRun> runs;
    // A negative count would turn into a huge size_t; as zero it gives an empty result.
    std::vector<ItemInfo> infos(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        infos[size_t(i)] = Describe(items[i], requested);
    auto single = [&](int first, int n) {
        if (n > 0)
            runs.push_back(MeshRenderRun{MeshRenderRun::kSingle, first, n, 0, 0, 0, 0});
    };
    int i = 0;
    while (i < count)
    {
        const ItemInfo& head = infos[size_t(i)];
        if (!head.mesh || !head.vbo || !head.submesh)
        {
            ++i;
            continue;
        }
        const SubMesh& sub = *head.submesh;
        if (head.staticKey != 0)
        {
            uint32_t indices = sub.indexCount + (sub.topology == kTopologyTriangleStrip ? 1u : 0u);
            int j = i + 1;
            for (; j < count; ++j)
            {
                const ItemInfo& next = infos[size_t(j)];
                if (items[j].xformType != items[i].xformType || next.staticKey != head.staticKey || !next.mesh || !next.submesh ||
                    next.submesh->topology != sub.topology || next.vbo != head.vbo || next.channels != head.channels)
                    break;
                const uint32_t added = StripBudget(*next.submesh, false);
                // Reaching the limit exactly is allowed: 40000 indices plus 9152 stay together,
                // plus 9153 ends the run. The head is not tested by itself, because a run of one
                // is drawn singly anyway.
                if (indices + added > 49152)
                    break;
                indices += added;
            }
            IndexBufferData record;
            head.mesh->FillIndexBufferData(record);
            // A static batch needs two items and index data to read from. Without either, the same
            // items are drawn one by one.
            if (j - i >= 2 && record.indices)
                runs.push_back(MeshRenderRun{MeshRenderRun::kStatic, i, j - i, sub.topology, head.channels, 0, indices});
            else
                single(i, j - i);
            i = j;
            continue;
        }
        const uint32_t budget = StripBudget(sub, true);
        // A head that cannot be batched dynamically is drawn alone, and the scan resumes at the
        // very next item.
        if (!dynamicBatching || sub.topology == kTopologyLineStrip || budget >= 32000 ||
            !Mesh::CanDynamicBatch(*head.mesh, requested, sub.vertexCount))
        {
            single(i, 1);
            ++i;
            continue;
        }
        uint32_t vertices = sub.vertexCount, indices = budget;
        int j = i + 1;
        for (; j < count; ++j)
        {
            const ItemInfo& next = infos[size_t(j)];
            if (items[j].xformType != items[i].xformType || next.staticKey != 0 || !next.mesh || !next.submesh ||
                next.submesh->topology != sub.topology || !Mesh::CanDynamicBatch(*next.mesh, requested, next.submesh->vertexCount))
                break;
            const uint32_t addedIndices = StripBudget(*next.submesh, false);
            // The vertex sum must stay below 65536, while the index budget may reach 32000
            // exactly: triangle lists of 31000 and 1000 indices join, 31000 and 1001 do not. An
            // item without a vertex buffer ends the run here and is passed over when it becomes
            // the head.
            if (vertices + next.submesh->vertexCount >= 65536 || indices + addedIndices > 32000 || !next.vbo ||
                next.channels != head.channels)
                break;
            vertices += next.submesh->vertexCount;
            indices += addedIndices;
        }
        // Tested first, so that a run with nothing to draw opens no batch and issues no single
        // draws either.
        if (vertices == 0 || indices == 0)
            runs.push_back(MeshRenderRun{MeshRenderRun::kSkipped, i, j - i, sub.topology, head.channels, vertices, indices});
        else if (j - i < 2 || (batchedTangentsUnsupported && (requested & (1u << kShaderChannelTangent))))
            single(i, j - i);
        else
            runs.push_back(MeshRenderRun{MeshRenderRun::kDynamic, i, j - i, sub.topology, head.channels, vertices, indices});
        i = j;
    }
    return runs;
}

namespace
{
void DrawItemsSingly(GfxDevice& device, const BatchInstanceData* items, int first, int count, const ShaderChannelBindings& channels,
                     const MaterialPropertyBlock* properties, float scaleW)
{
    for (int i = first; i < first + count; ++i)
    {
        auto* renderer = static_cast<MeshRenderer*>(items[i].renderer);
        Mesh* mesh = renderer ? renderer->GetRenderMesh() : nullptr;
        VBO* vbo = mesh ? mesh->GetSharedVBO(channels.sourceMask) : nullptr;
        if (!vbo)
            continue;
        // Properties and inverse scale are set again for each item, so a single draw does not
        // depend on what an earlier run left on the device.
        if (properties)
            device.SetMaterialProperties(*properties);
        device.SetInverseScale(scaleW);
        SetupObjectMatrix(items[i].xform, items[i].xformType);
        DrawVBOSubMesh(*vbo, *mesh, channels, items[i].subsetIndex);
    }
}

// One static batch: the run's submeshes, taken from the first item's combined mesh, drawn from
// its vertex buffer with the first item's matrix.
void DrawStaticRun(GfxDevice& device, const BatchInstanceData* items, const MeshRenderRun& run, const ShaderChannelBindings& channels)
{
    const BatchInstanceData& head = items[run.first];
    // No null checks are needed: the splitter put this item in a run only after finding its
    // renderer, mesh and vertex buffer.
    Mesh* mesh = static_cast<MeshRenderer*>(head.renderer)->GetRenderMesh();
    VBO* vbo = mesh->GetSharedVBO(channels.sourceMask);
    IndexBufferData indices;
    mesh->FillIndexBufferData(indices);
    device.BeginStaticBatching(channels, run.topology);
    for (int i = run.first; i < run.first + run.count; ++i)
    {
        const SubMesh& s = mesh->GetSubMeshClamped(items[i].subsetIndex);
        device.StaticBatchMesh(int(s.firstVertex), int(s.vertexCount), indices, int(s.firstByte), int(s.indexCount));
    }
    device.EndStaticBatching(*vbo, head.xform, head.xformType);
    // The number is read before the fence is inserted, so the mesh is marked with the fence that
    // follows its own draw.
    const uint32_t fence = device.GetNextCpuFence();
    device.InsertCpuFence();
    mesh->SetGpuFence(fence);
}

// One dynamic batch: every item's submesh transformed by its own matrix into the device's
// dynamic buffer, drawn with an identity world matrix.
void DrawDynamicRun(GfxDevice& device, const BatchInstanceData* items, const MeshRenderRun& run, const ShaderChannelBindings& channels)
{
    // Taken before the loop, because every mesh read into the batch is marked with it; the
    // matching fence goes in after the batch has ended.
    const uint32_t fence = device.GetNextCpuFence();
    device.BeginDynamicBatching(channels, run.channels, int(run.vertices), int(run.indices), run.topology);
    for (int i = run.first; i < run.first + run.count; ++i)
    {
        Mesh* mesh = static_cast<MeshRenderer*>(items[i].renderer)->GetRenderMesh();
        if (!mesh)
            continue;
        VertexBufferData vertices;
        mesh->FillVertexBufferData(vertices, run.channels);
        IndexBufferData indices;
        mesh->FillIndexBufferData(indices);
        mesh->SetGpuFence(fence);
        const SubMesh& s = mesh->GetSubMeshClamped(items[i].subsetIndex);
        device.DynamicBatchMesh(items[i].xform, vertices, int(s.firstVertex), int(s.vertexCount), indices, int(s.firstByte),
                                int(s.indexCount));
    }
    // Each item's own matrix has already been applied to its vertices, so no object scale is left
    // to undo.
    device.SetInverseScale(1.0f);
    // The vertices are already in world space: a uniform scale is drawn as a non-uniform one,
    // whose normals the shader renormalises.
    int transformType = items[run.first + run.count - 1].xformType;
    // Only the low two bits are replaced: 1 becomes 2 and 5 becomes 6, while 0 and 2 stay. Taking
    // the last item's type is enough, since the splitter lets only equal types into one run.
    if ((transformType & 3) == 1)
        transformType = (transformType & ~3) | 2;
    device.EndDynamicBatching(transformType);
    device.InsertCpuFence();
}
} // namespace

void MeshRenderer::RenderMultiple(const BatchInstanceData* items, int count, const ShaderChannelBindings& channels)
{
    if (!IsGfxDeviceCreated() || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Into the back buffer of a frame no one sees (GfxDevice::BeginFrameDraws) the device leaves
    // out the draws: the batching, the vertex transforms and the uploads that only lead to them
    // are left out with them (a mesh's buffers are made when a seen frame first draws it). The
    // pass is set up as ever, and every other renderer draws as ever.
    if (device.SkipsDrawsToActiveTarget())
        return;
    // Read before any run is drawn, because a dynamic run sets the inverse scale to 1. Single
    // draws after it pass this value back to the device.
    const float scaleW = device.GetBuiltinParamValues().instanceScale[3];
    // The first item's property block serves the whole call, batches included.
    const MaterialPropertyBlock* properties = items[0].renderer ? items[0].renderer->GetCustomProperties() : nullptr;
    if (properties)
        device.SetMaterialProperties(*properties);
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings, dynamic batching counts as enabled.
    const std::vector<MeshRenderRun> runs = SplitMeshRenderRuns(items, count, channels.sourceMask, settings ? settings->enableDynamicBatching : true,
                                                                gGraphicsCaps.noDynamicBatchingWithTangents);
    for (const MeshRenderRun& run : runs)
    {
        switch (run.kind)
        {
        case MeshRenderRun::kStatic: DrawStaticRun(device, items, run, channels); break;
        case MeshRenderRun::kDynamic: DrawDynamicRun(device, items, run, channels); break;
        case MeshRenderRun::kSingle: DrawItemsSingly(device, items, run.first, run.count, channels, properties, scaleW); break;
        case MeshRenderRun::kSkipped: break;
        }
    }
}

// --- Registration ---

namespace
{
void OnDidAddComponent(Object* receiver, int, MessageData&) { static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer(); }
void OnTransformChanged(Object* receiver, int, MessageData& data) { static_cast<MeshRenderer*>(receiver)->TransformChanged(int(data.GetInt())); }
void OnDidModifyMeshBounds(Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->DidModifyMeshBounds(); }
void OnDidModifyMesh(Object* receiver, int, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->DidModifyMesh((data.extra & kMeshBoundsKept) != 0);
}
// The cached mesh is a raw pointer, so it has to be dropped when the mesh goes; GetRenderMesh then
// returns null and nothing is drawn.
void OnDidModifyMeshDelete(Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->DidDeleteMesh(); }

// A component that is not a MeshFilter is ignored. An object that is not a Mesh casts to null,
// which clears the filter's mesh.
void SetSharedMeshHook(Quarn::Component& filter, Object* mesh)
{
    if (auto* meshFilter = DynamicCast<MeshFilter>(&filter))
        meshFilter->SetSharedMesh(PPtr<Mesh>(DynamicCast<Mesh>(mesh)));
}
} // namespace

void RegisterClassCallbacks_MeshFilter()
{
    RegisterClassCallbacks(
        MeshFilter::kClassID, [] { RegisterObjectClass<MeshFilter>(); },
        [] {
            RegisterMessageCallback(MeshFilter::kClassID, kDidAddComponent, OnDidAddComponent, 0);
            // Data that names the field m_LodMesh, or its type PPtr<LodMesh>, is read into m_Mesh.
            RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
            RegisterTypeRename("PPtr<LodMesh>", "PPtr<Mesh>");
            InstallMeshPrimitiveHooks();
        },
        nullptr, nullptr);
}

void RegisterClassCallbacks_MeshRenderer()
{
    RegisterClassCallbacks(
        MeshRenderer::kClassID, [] { RegisterObjectClass<MeshRenderer>(); },
        [] {
            // Registered with an integer value, because the handler reads the change mask through
            // GetInt.
            RegisterMessageCallback(MeshRenderer::kClassID, kTransformChanged, OnTransformChanged, kMessageValueInt);
            RegisterMessageCallback(MeshRenderer::kClassID, kDidModifyMeshBounds, OnDidModifyMeshBounds, 0);
            RegisterMessageCallback(MeshRenderer::kClassID, kDidModifyMesh, OnDidModifyMesh, 0);
            RegisterMessageCallback(MeshRenderer::kClassID, kDidModifyMeshDelete, OnDidModifyMeshDelete, Mesh::kClassID);
            SetBatchRenderer(kRendererMesh, &MeshRenderer::RenderMultiple);
        },
        nullptr, nullptr);
}

void InstallMeshPrimitiveHooks()
{
    // Starts from the installed hooks and replaces one, so those set by other subsystems are kept.
    PrimitiveHooks hooks = GetPrimitiveHooks();
    hooks.setSharedMesh = &SetSharedMeshHook;
    SetPrimitiveHooks(hooks);
}
