/*
 * Keeps the cullable nodes in three arrays (node, bounds, visibility byte) that share one index,
 * which is also the handle a renderer stores. Adding appends; removing moves the last node into
 * the gap and tells the moved renderer its new handle. With occlusion data loaded, the front nodes
 * follow that data's object numbering and the rest count as dynamic. Within a frame MarkVisible
 * has to come before NotifyBecameInvisible, which ages the bytes that MarkVisible sets. A lock
 * count holds indices still during callbacks, and ApplyPendingRemovals later carries out what was
 * deferred.
 */
#include "Runtime/Camera/RendererScene.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
RendererScene* gScene = nullptr;
}

RendererScene* GetRendererScenePtr() { return gScene; }
RendererScene& GetRendererScene() { return *gScene; }

void CreateRendererScene()
{
    if (!gScene)
        gScene = new RendererScene();
}

void DestroyRendererScene()
{
    delete gScene;
    gScene = nullptr;
}

void ClearFrameIntermediateRenderers(IntermediateRenderers& list) { list.Shrink(0); }

RendererScene::RendererScene() = default;

// The query sits in calloc memory behind a raw pointer, so no member destructor would release it;
// CleanupOcclusion does.
RendererScene::~RendererScene()
{
    m_FrameIntermediateRenderers.Shrink(0);
    CleanupOcclusion();
}

SceneHandle RendererScene::AddRenderer(Renderer& renderer)
{
    if (IsLocked())
        return -1;
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    return AddNode(&renderer, uint32_t(renderer.GetLayer()), bounds);
}

// The three arrays must grow together, or an index would mean different nodes in each. A null
// renderer makes a placeholder, used for occlusion objects without a registered renderer. The lock
// is tested in AddRenderer, not here.
int RendererScene::AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    RendererNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return int(m_Nodes.size()) - 1;
}

int RendererScene::GetStaticObjectCount() const { return m_Tome ? m_Tome->GetObjectCount() : 0; }

BaseRenderer* RendererScene::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    RendererNode& node = m_Nodes[size_t(handle)];
    BaseRenderer* renderer = node.renderer;
    // Tested before anything moves, so that index lists and loops in use under the lock keep
    // naming the same nodes.
    if (IsLocked())
    {
        m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        return renderer;
    }
    if (handle < GetStaticObjectCount())
    {
        // Static nodes stay, so that the occlusion data's numbering holds.
        node.renderer = nullptr;
        node.dirty = 0;
        m_Visibility[size_t(handle)] = 0;
        return renderer;
    }
    // Closing the gap with the last node keeps removal cheap but does not preserve order: with 5
    // nodes, removing 1 puts node 4 at index 1 and leaves 4 nodes. Removing the last node only
    // pops.
    const int last = GetNodeCount() - 1;
    if (handle != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        m_Bounds[size_t(handle)] = m_Bounds[size_t(last)];
        m_Visibility[size_t(handle)] = m_Visibility[size_t(last)] != 0 ? 1 : 0;
        // The moved node's queued entry still names its old index, now past the end, so it is
        // queued again under the new one; otherwise its bounds would stay stale.
        if (m_Nodes[size_t(handle)].dirty)
            m_DirtyList.push_back(handle);
        // The cast holds only for types other than intermediate. Without the new handle, the
        // renderer's later SetDirty or RemoveRenderer calls would reach another node.
        if (BaseRenderer* moved = m_Nodes[size_t(handle)].renderer)
            if (moved->GetRendererType() != kRendererIntermediate)
                static_cast<Renderer*>(moved)->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return renderer;
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    // With 6 nodes and removals 2 and 5, taking 5 first just pops it, and then node 4 fills slot
    // 2. Taking 2 first would move node 5 there and leave handle 5 out of range.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // From the highest index down: the last node moved into a freed slot never itself waits.
    dynamic_array<int32_t> removals(kMemDynamicArray);
    // RemoveRenderer appends to the member list if the scene is still locked, so the loop walks a
    // list of its own.
    removals.swap(m_PendingRemovals);
    for (size_t i = removals.size(); i-- > 0;)
    {
        if (i + 1 < removals.size() && removals[i] == removals[i + 1])
            continue; // a renderer removed twice while locked leaves once
        RemoveRenderer(removals[i]);
    }
}

void RendererScene::SetDirty(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    RendererNode& node = m_Nodes[size_t(handle)];
    if (node.dirty)
        return;
    node.dirty = 1;
    m_DirtyList.push_back(handle);
}

void RendererScene::UpdateDirtyRenderers()
{
    for (int32_t index : m_DirtyList)
    {
        // Entries are not withdrawn when nodes leave or move, so an index may be past the end or
        // name a node that is already clean; both are skipped.
        if (index < 0 || index >= GetNodeCount())
            continue;
        RendererNode& node = m_Nodes[size_t(index)];
        if (!node.dirty)
            continue;
        node.dirty = 0;
        if (node.renderer && !node.pendingRemoval)
            node.renderer->GetWorldAABB(m_Bounds[size_t(index)]);
    }
    m_DirtyList.clear();
}

void RendererScene::MarkVisible(const int* staticVisible, int staticCount, const int* dynamicVisible, int dynamicCount)
{
    const int nodeCount = GetNodeCount();
    const int staticNodes = GetStaticObjectCount();
    for (int i = 0; i < staticCount; ++i)
        if (staticVisible[i] >= 0 && staticVisible[i] < nodeCount)
            m_Visibility[size_t(staticVisible[i])] |= kVisibleThisFrame;
    for (int i = 0; i < dynamicCount; ++i)
    {
        // Dynamic indices start at 0 after the static nodes: with 100 static nodes, dynamic index
        // 3 is node 103.
        const int index = staticNodes + dynamicVisible[i];
        if (index >= 0 && index < nodeCount)
            m_Visibility[size_t(index)] |= kVisibleThisFrame;
    }
    SetLocked(true);
    // A script called from here may add nodes (refused while locked) or defer removals; the
    // count is read each step all the same.
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        // Only the exact value 1 is a first sighting. A node also seen last frame holds 3, and one
        // already told by an earlier camera this frame holds 5, so neither is called again.
        if (m_Visibility[size_t(i)] != kVisibleThisFrame)
            continue;
        RendererNode& node = m_Nodes[size_t(i)];
        if (node.renderer && !node.pendingRemoval)
            node.renderer->RendererBecameVisible();
        m_Visibility[size_t(i)] |= kBecameVisibleCalled;
    }
    SetLocked(false);
}

void RendererScene::NotifyBecameInvisible()
{
    // The renderers' callbacks may remove nodes; the scene is not locked here, so a removal
    // moves the last node into this slot, whose byte is then looked at again.
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_Visibility[size_t(i)] != kVisiblePreviousFrame)
            continue;
        m_Visibility[size_t(i)] = 0; // told once
        RendererNode& node = m_Nodes[size_t(i)];
        if (node.renderer && !node.pendingRemoval)
            node.renderer->RendererBecameInvisible();
        if (i < GetNodeCount() && m_Visibility[size_t(i)] == kVisiblePreviousFrame)
            --i;
    }
    // Ages the history by one frame: 1, 3 and 5 all become 2, and 0 stays 0. A node that no camera
    // marks next frame is then still exactly 2, which the loop above takes as gone from view.
    for (uint8_t& v : m_Visibility)
        v = uint8_t((v << 1) & kVisiblePreviousFrame);
}

// --- Occlusion data ---

void RendererScene::CleanupOcclusion()
{
    // Cleared first, because GetStaticObjectCount then answers 0 and RemoveRenderer really takes
    // the placeholders out instead of keeping them as static nodes.
    m_Tome = nullptr;
    if (m_Query)
    {
        // Built in calloc memory, so it needs an explicit destructor call and free, not delete. It
        // goes before the gate vector it was given, and that goes before the states it wraps.
        m_Query->~Query();
        std::free(m_Query);
        m_Query = nullptr;
    }
    m_GateVector.reset();
    std::free(m_GateStates);
    m_GateStates = nullptr;
    for (RendererNode& node : m_Nodes)
        node.staticObjectIndex = -1;
    // Placeholders go; while locked their removals are deferred, so each is looked at once.
    if (m_CleaningOcclusion)
        return;
    m_CleaningOcclusion = true;
    // After a removal the former last node sits in slot i, so i advances only when the count did
    // not drop.
    for (int i = 0; i < GetNodeCount();)
    {
        if (m_Nodes[size_t(i)].renderer == nullptr && !m_Nodes[size_t(i)].pendingRemoval)
        {
            const int before = GetNodeCount();
            RemoveRenderer(i);
            if (GetNodeCount() < before)
                continue;
        }
        ++i;
    }
    m_CleaningOcclusion = false;
}

void RendererScene::SetOcclusionDirty()
{
    CleanupOcclusion();
    m_OcclusionDirty = true;
}

void RendererScene::UpdateOcclusionIfDirty()
{
    if (!m_OcclusionDirty)
        return;
    m_OcclusionDirty = false;
    InitializeOcclusion();
}

// The dirty list is not renumbered here, so it must be empty before nodes are swapped.
void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[size_t(a)], m_Nodes[size_t(b)]);
    std::swap(m_Bounds[size_t(a)], m_Bounds[size_t(b)]);
    std::swap(m_Visibility[size_t(a)], m_Visibility[size_t(b)]);
    for (int i : {a, b})
        if (BaseRenderer* r = m_Nodes[size_t(i)].renderer)
            if (r->GetRendererType() != kRendererIntermediate)
                static_cast<Renderer*>(r)->SetSceneHandle(i);
}

void RendererScene::InitializeOcclusion()
{
    // Drains the dirty list while its indices still hold, ahead of the removals and swaps that
    // follow.
    UpdateDirtyRenderers();
    CleanupOcclusion();
    SceneSettings* settings = GetSceneSettings();
    const Umbra::Tome* tome = settings ? settings->GetTome() : nullptr;
    if (!tome)
        return;
    const auto& objects = settings->GetPVSObjectsArray();
    const int objectCount = tome->GetObjectCount();
    for (int i = 0; i < objectCount; ++i)
    {
        const int user = tome->GetObjectUserID(i);
        Renderer* renderer = nullptr;
        if (user >= 0 && size_t(user) < objects.size())
            renderer = DynamicCast<Renderer>(LookupInstanceID(objects[size_t(user)].GetInstanceID()));
        int index = -1;
        if (renderer && renderer->GetSceneHandle() >= 0 && renderer->GetSceneHandle() < GetNodeCount())
            index = renderer->GetSceneHandle();
        else
            index = AddNode(nullptr, 0, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        m_Nodes[size_t(index)].staticObjectIndex = i;
    }
    // Moves each occlusion object to the index equal to its number. With nodes A(-1), B(0), C(1):
    // at i=1 B swaps with A, at i=2 C swaps with A, giving B, C, A, with the dynamic node last.
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        // Each swap puts one node at its final place, so this ends.
        int p = m_Nodes[size_t(i)].staticObjectIndex;
        while (p != -1 && p != i && p < GetNodeCount())
        {
            SwapNodes(i, p);
            p = m_Nodes[size_t(i)].staticObjectIndex;
        }
    }
    // Set only once the nodes are in order, since from here on the leading nodes count as static.
    // The tome is borrowed from the scene settings and not freed here.
    m_Tome = tome;
    void* memory = std::calloc(1, Umbra::Query::kQuerySize);
    m_Query = Umbra::Query::Init(memory, tome);
    if (tome->GetGateCount() > 0 && !settings->GetPVSPortalsArray().empty())
    {
        const size_t bytes = tome->GetGateStateSize();
        m_GateStates = static_cast<uint32_t*>(std::calloc(1, bytes ? bytes : 4));
        m_GateVector = std::make_unique<Umbra::GateStateVector>(m_GateStates, tome->GetGateCount());
        m_Query->SetGateStates(m_GateVector.get());
        // No occlusion-portal class exists in this program, so no gate resolves to a portal
        // and every gate stays closed.
    }
}
