/*
 * Draws particle systems for the scene, alone or in batches, and supplies their bounds. After a
 * load the chosen meshes are resolved into a cache of triangle lists, and a listener node in each
 * cached mesh's user list reports its deletion. Drawing first waits for the update jobs, then
 * packs the quads of several renderers into one vertex chunk; mesh particles and oversized counts
 * go through Render one renderer at a time. The hierarchy functions gather child systems without a
 * renderer of their own, so that counts, bounds and axis settings cover the whole group one
 * renderer draws.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererParticleSystem, label, mode)
{
    // Not visible until the scene registration finds a particle system.
    m_IsRenderable = false;
    // The node is what sits in a mesh's user list; its owner lets the mesh's messages reach this
    // renderer.
    for (MeshObjectUserNode& node : m_MeshListenerNodes)
        node.owner = this;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // A mesh can outlive the renderer, and a node left in its user list would then be a dangling
    // pointer.
    for (MeshObjectUserNode& node : m_MeshListenerNodes)
        node.RemoveFromList();
}

void ParticleSystemRenderer::SetDefaults()
{
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    // Only the references are cleared here; the cache built from them changes in
    // UpdateCachedMeshes.
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_LocalAABB = AABB();
}

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    SetDefaults();
}

template <typename TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    // These strings are the keys of the serialized data, so renaming one loses the saved value.
    // The table must hold kMaxMeshes names: with a larger constant the extra entries would be
    // null.
    static const char* const meshNames[kMaxMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
    for (int i = 0; i < kMaxMeshes; ++i)
        transfer.Transfer(m_Mesh[i], meshNames[i]);
    // Nothing else runs the repairs after a load. Only the renderer's own values: a read may
    // run on the loading thread, where the game object must not be resolved yet.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        RepairSettings();
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    RepairSettings();
}

void ParticleSystemRenderer::RepairSettings()
{
    // The comparisons are arranged so that a NaN, which fails every one of them, ends as 0 in both
    // fields. Normal direction is held in [0, 1]: 1.7 becomes 1 and -0.2 becomes 0.
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_NormalDirection = m_NormalDirection > 1.0f ? 1.0f : (m_NormalDirection >= 0.0f ? m_NormalDirection : 0.0f);
}

void ParticleSystemRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    // Mesh references are resolved here and not in Transfer, which may run on the loading thread.
    UpdateCachedMeshes();
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    // Valid meshes are packed to the front, so a slot need not equal the index in m_Mesh: if only
    // m_Mesh[2] is usable, it lands in slot 0. All slots are therefore emptied first, before any
    // is filled again.
    int slot = 0;
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        m_MeshListenerNodes[i].RemoveFromList();
        m_CachedMeshes[i] = nullptr;
        m_MeshIndices[i].clear();
    }
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        Mesh* mesh = m_Mesh[i].Resolve();
        // Only meshes with exactly one submesh are used; the others take no slot.
        if (!mesh || mesh->GetSubMeshCount() != 1)
            continue;
        dynamic_array<uint16_t>& indices = m_MeshIndices[slot];
        const SubMesh& submesh = mesh->GetSubMesh(0);
        const uint16_t* source = mesh->GetSubMeshIndexPointer(0);
        if (source && submesh.topology == kTopologyTriangles)
            indices.assign(source, source + submesh.indexCount);
        else if (source && submesh.topology == kTopologyTriangleStrip)
        {
            // The list is sized before StripToTriangles writes through the raw pointer. A strip of
            // 5 indices without degenerate triangles gives 3 triangles, so 9 indices.
            indices.resize_uninitialized(size_t(CountTrianglesInStrip(source, int(submesh.indexCount))) * 3);
            StripToTriangles(source, int(submesh.indexCount), indices.data());
        }
        // Indices past the vertices would be drawn from memory that is not the mesh's.
        const uint32_t vertexCount = mesh->GetVertexCount();
        if (std::any_of(indices.begin(), indices.end(), [vertexCount](uint16_t index) { return index >= vertexCount; }))
            indices.clear();
        // The mesh takes its slot even when its index list is empty, as with another topology or a
        // rejected index.
        m_CachedMeshes[slot] = mesh;
        mesh->GetObjectUsers().PushBack(m_MeshListenerNodes[slot]);
        ++slot;
    }
}

void ParticleSystemRenderer::OnMeshDestroyed(Mesh* mesh)
{
    // The loop does not stop at the first match, because the same mesh may be chosen several times
    // and then fills several slots. The slots are not packed again, so a null may stand before a
    // valid mesh until the next UpdateCachedMeshes.
    for (int i = 0; i < kMaxMeshes; ++i)
        if (m_CachedMeshes[i] == mesh)
        {
            m_CachedMeshes[i] = nullptr;
            m_MeshIndices[i].clear();
            m_MeshListenerNodes[i].RemoveFromList();
        }
}

void ParticleSystemRenderer::UpdateSceneRegistration()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    // Without a particle system on the same game object there is nothing to keep updated, so the
    // renderer leaves the update list. The base registration runs in both cases.
    if (go && go->FindComponentDerived(ParticleSystem::kClassID))
    {
        UpdateVisibleFlag(true);
        SetDirty();
    }
    else
        SetInUpdateList(false);
    Renderer::UpdateSceneRegistration();
}

void ParticleSystemRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    // The system learns of visibility only through its renderer, so the change is passed on to the
    // one on the same game object, if there is one.
    if (Quarn::GameObject* go = GetGameObjectPtr())
        if (auto* system = static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID)))
            system->RendererBecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (Quarn::GameObject* go = GetGameObjectPtr())
        if (auto* system = static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID)))
            system->RendererBecameInvisible();
}

AABB ParticleSystemRenderer::GetWorldParticleAABB() const
{
    Transform* transform = GetRenderTransform();
    // With no transform to place it, the local box is taken as the world box.
    if (!transform)
        return m_LocalAABB;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    AABB world;
    TransformAABBByPositionRotation(m_LocalAABB, position, rotation, world);
    return world;
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // Quads are written in view space and meshes set their own matrices: the renderer draws
    // with the identity, and its bounds follow its transform without scale.
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.transformType = 0;
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.localAABB = m_LocalAABB;
    m_TransformInfo.worldAABB = GetWorldParticleAABB();
}

void ParticleSystemRenderer::SetLocalAABB(const AABB& box)
{
    // The world box is derived from this one in UpdateTransformInfo, so a new local box has to
    // mark the renderer dirty and queue it for an update.
    m_LocalAABB = box;
    SetDirty();
    SetInUpdateList(true);
}

void ParticleSystemRenderer::Render(int, const ShaderChannelBindings& channels)
{
    // The update job writes the particle arrays, so it must have finished before they are read.
    // The null pointer means that no shared vertex memory is supplied.
    ParticleSystem::SyncJobs();
    DrawParticles(channels, nullptr);
}

// Walks the items in order and collects a run [first, i) whose particles fit one chunk. The run is
// drawn when the next item would overflow it, when an item has to be drawn alone, and at the end.
// The order of the items is kept throughout.
void ParticleSystemRenderer::RenderMultiple(const BatchInstanceData* items, int count, const ShaderChannelBindings& channels)
{
    ParticleSystem::SyncJobs();
    GfxDevice& device = GetGfxDevice();
    auto systemOf = [](const BatchInstanceData& item) -> ParticleSystem* {
        auto* renderer = static_cast<ParticleSystemRenderer*>(item.renderer);
        Quarn::GameObject* go = renderer->GetGameObjectPtr();
        return go ? static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID)) : nullptr;
    };
    auto drawBatch = [&](int first, int end, size_t particles) {
        if (first >= end || particles == 0)
            return;
        auto* firstRenderer = static_cast<ParticleSystemRenderer*>(items[first].renderer);
        // The first renderer's properties apply to the whole run, so items batched together have
        // to agree on them.
        if (MaterialPropertyBlock* properties = firstRenderer->GetCustomProperties())
            device.SetMaterialProperties(*properties);
        // Kept because the vertices are already in view space: the view is set to identity for the
        // draw, or it would be applied twice, and is put back afterwards. The switch comes only
        // after all renderers have written their vertices.
        const Matrix4x4f view = device.GetViewMatrix();
        DynamicVBO& vbo = device.GetDynamicVBO();
        void* vertices = nullptr;
        // These five channels have to match the layout of ParticleVertex, through which the chunk
        // is written.
        const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                              (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
        if (!vbo.GetChunk(mask, int(particles * 4), 0, DynamicVBO::kDrawQuads, &vertices, nullptr))
            return;
        ParticleVertex* cursor = static_cast<ParticleVertex*>(vertices);
        size_t written = 0;
        for (int i = first; i < end; ++i)
        {
            auto* renderer = static_cast<ParticleSystemRenderer*>(items[i].renderer);
            // DrawParticles returns the number of particles it wrote, and each takes four
            // vertices: after 10 particles the next renderer starts at vertex 40.
            written += renderer->DrawParticles(channels, cursor + written * 4);
        }
        // The chunk was reserved for the full count, but renderers may write fewer, so the release
        // and the statistics use the written number. A quad counts as two triangles and four
        // vertices.
        vbo.ReleaseChunk(int(written * 4), 0);
        device.SetViewMatrix(Matrix4x4f::identity);
        vbo.DrawChunk(channels);
        if (end - first > 1)
            device.AddBatchingStats(int(written * 2), int(written * 4), end - first);
        device.SetViewMatrix(view);
    };
    int first = 0;
    size_t sum = 0;
    for (int i = 0; i < count; ++i)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(items[i].renderer);
        ParticleSystem* system = systemOf(items[i]);
        if (!system)
            continue; // draws nothing where it stands in the batch
        // The count includes child systems drawn by this renderer, since their quads go into the
        // same chunk.
        const size_t particles = GetParticleCountInHierarchy(*system);
        // Meshes are not quads, and a renderer past one chunk splits itself into chunks.
        if (renderer->m_RenderMode == kParticleRenderMesh || particles > size_t(kMaxParticlesPerChunk))
        {
            // What was collected so far is drawn first, so that this item does not overtake the
            // ones before it. It then needs its own object matrix, and the next run starts behind
            // it.
            drawBatch(first, i, sum);
            SetupObjectMatrix(items[i].xform, items[i].xformType);
            renderer->Render(items[i].subsetIndex, channels);
            first = i + 1;
            sum = 0;
            continue;
        }
        // If the limit were 1000, counts of 600, 300 and 200 would give one draw of 900 and one of
        // 200. The item that does not fit opens the next run.
        if (sum + particles > size_t(kMaxParticlesPerChunk))
        {
            drawBatch(first, i, sum);
            first = i;
            sum = 0;
        }
        sum += particles;
    }
    drawBatch(first, count, sum);
}

// ---- Hierarchy ---------------------------------------------------------------------------

namespace
{
// Appends systems depth first, parents before their children. An inactive child, or one with its
// own renderer, is left out together with everything below it. A child with no particle system is
// still searched, so a plain grouping object does not cut off the systems under it.
void CollectChildren(Transform& parent, dynamic_array<ParticleSystem*>& out)
{
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
    {
        Transform* child = parent.GetChildPtr(i);
        Quarn::GameObject* go = child ? child->GetGameObjectPtr() : nullptr;
        if (!go || !go->IsActive() || go->FindComponentDerived(ParticleSystemRenderer::kClassID))
            continue;
        if (auto* system = static_cast<ParticleSystem*>(go->FindComponentDerived(ParticleSystem::kClassID)))
            out.push_back(system);
        CollectChildren(*child, out);
    }
}
} // namespace

void CollectParticleSystemHierarchy(ParticleSystem& system, dynamic_array<ParticleSystem*>& out)
{
    // The given system is always entry 0, even if inactive, and CalculateHierarchyBounds depends
    // on that. The list is appended to, not cleared.
    out.push_back(&system);
    if (Quarn::GameObject* go = system.GetGameObjectPtr())
        if (Transform* transform = go->QueryTransform())
            CollectChildren(*transform, out);
}

size_t GetParticleCountInHierarchy(ParticleSystem& system)
{
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectParticleSystemHierarchy(system, systems);
    size_t count = 0;
    // Reads the particle arrays directly, so the update jobs must have finished before the call.
    for (ParticleSystem* s : systems)
        count += s->GetParticles().array_size();
    return count;
}

void SetUsesAxisOfRotationInHierarchy(ParticleSystem& system)
{
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectParticleSystemHierarchy(system, systems);
    for (ParticleSystem* s : systems)
    {
        // Both sets are switched together, because array_merge_preallocated copies axes only if
        // source and destination both have the array.
        s->GetParticles().SetUsesAxisOfRotation();
        s->GetNewParticles().SetUsesAxisOfRotation();
    }
}

// Returns one box around all systems of the hierarchy, in the space of the root's position and
// rotation, without scale. The root is the renderer's transform, or the system's own when the
// renderer gives none.
MinMaxAABB CalculateHierarchyBounds(ParticleSystem& system)
{
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectParticleSystemHierarchy(system, systems);
    Vector3f rootPosition;
    Quaternionf rootRotation = Quaternionf::identity();
    ParticleSystemRenderer* renderer = system.GetRenderer();
    Transform* root = renderer ? renderer->GetRenderTransform() : nullptr;
    if (!root)
        if (Quarn::GameObject* go = system.GetGameObjectPtr())
            root = go->QueryTransform();
    if (root)
        root->GetPositionAndRotation(rootPosition, rootRotation);
    MinMaxAABB result;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem& s = *systems[i];
        AABB box(s.GetState().minMaxAABB);
        AABB world = box;
        // A system that moves with its transform keeps its box in its own space, the others in
        // world space. Example without rotation: a moving child at x = 5 under a root at x = 2 has
        // a box centred on 0, which goes to 5 in world space and to 3 in the root's.
        if (s.GetInitialState().moveWithTransform && i > 0)
        {
            // A child in its own space: out of it, into the renderer's.
            Quarn::GameObject* go = s.GetGameObjectPtr();
            if (Transform* own = go ? go->QueryTransform() : nullptr)
            {
                Vector3f position;
                Quaternionf rotation;
                own->GetPositionAndRotation(position, rotation);
                TransformAABBByPositionRotation(box, position, rotation, world);
            }
        }
        AABB local = box;
        // Only the root system's box, when it moves with its transform, is already in the right
        // space and is taken as it is.
        if (!s.GetInitialState().moveWithTransform || i > 0)
            InverseTransformAABBByPositionRotation(world, rootPosition, rootRotation, local);
        const MinMaxAABB corners(local);
        // The first box replaces the initial value instead of being merged with it, so the default
        // bounds cannot widen the result.
        if (i == 0)
            result = corners;
        else
        {
            result.m_Min = min(result.m_Min, corners.m_Min);
            result.m_Max = max(result.m_Max, corners.m_Max);
        }
    }
    return result;
}

// ---- Registration -----------------------------------------------------------------------

namespace
{
void OnMeshDeleted(Object* receiver, int, MessageData& data)
{
    // The unchecked casts rely on the registration below, which ties this callback to the renderer
    // class and to messages that carry a Mesh.
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDestroyed(static_cast<Mesh*>(data.GetObject()));
}
} // namespace

void RegisterClassCallbacks_ParticleSystemRenderer()
{
    // The first callback registers the class; the second connects mesh deletion to the cache and
    // makes RenderMultiple the batch function for this renderer type.
    RegisterClassCallbacks(
        ParticleSystemRenderer::kClassID, [] { RegisterObjectClass<ParticleSystemRenderer>(); },
        [] {
            RegisterMessageCallback(ParticleSystemRenderer::kClassID, kDidModifyMeshDelete, OnMeshDeleted, Mesh::kClassID);
            SetBatchRenderer(kRendererParticleSystem, &ParticleSystemRenderer::RenderMultiple);
        },
        nullptr, nullptr);
}
