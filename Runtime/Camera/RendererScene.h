// The one registry through which cameras find what to draw. Every registered renderer owns a
// node (interface pointer, layer, LOD data, flags); parallel arrays hold its world bounds and
// a visibility history byte, which culling streams over. The scene turns per-camera
// visibility into at most one BecameVisible per renderer and frame, and BecameInvisible once
// a renderer went unseen for a whole frame.
//
// Contract: while the scene is locked (culling, script callbacks from culling) registration
// answers -1 and removals are deferred; a node marked for removal keeps its renderer pointer
// until the removals are applied, but nothing may call that renderer any more, for it may be
// destroyed first.
#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <memory>

class Renderer;
class BaseRenderer;
namespace Umbra
{
class Tome;
class Query;
class GateStateVector;
}

// Visibility history bits, per node.
enum
{
    kVisibleThisFrame = 1,
    kVisiblePreviousFrame = 2,
    kBecameVisibleCalled = 4,
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // -1 while locked; otherwise a new node with the renderer's layer and current bounds.
    SceneHandle AddRenderer(Renderer& renderer);
    int AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);
    // The node's renderer; "Invalid SceneHandle" and null for a handle out of range. Deferred
    // (the node stays, marked) while locked.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    void UpdateDirtyRenderers();
    // Queues a node for a bounds refresh (once: the node's dirty byte guards it).
    void SetDirty(SceneHandle handle);
    void SetLocked(bool locked) { m_LockCount += locked ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }
    void ApplyPendingRemovals();
    // The visible node indices of one camera (static ones, and dynamic ones counted after the
    // static nodes).
    void MarkVisible(const int* staticVisible, int staticCount, const int* dynamicVisible, int dynamicCount);
    void NotifyBecameInvisible();

    RendererNode* GetNodes() { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    int GetNodeCount() const { return int(m_Nodes.size()); }
    RendererNode& GetNode(SceneHandle handle) { return m_Nodes[size_t(handle)]; }
    uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[size_t(handle)]; }
    int GetStaticObjectCount() const;
    RendererNode* GetDynamicNodes() { return m_Nodes.data() + GetStaticObjectCount(); }
    AABB* GetDynamicBounds() { return m_Bounds.data() + GetStaticObjectCount(); }
    int GetDynamicObjectCount() const { return GetNodeCount() - GetStaticObjectCount(); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_FrameIntermediateRenderers; }
    const dynamic_array<int32_t>& GetPendingRemovals() const { return m_PendingRemovals; }

    Umbra::Query* GetQuery() const { return m_Query; }
    const Umbra::Tome* GetTome() const { return m_Tome; }

    void SetOcclusionDirty();
    void UpdateOcclusionIfDirty();
    void InitializeOcclusion();
    void CleanupOcclusion();
    bool IsOcclusionDirty() const { return m_OcclusionDirty; }

private:
    void SwapNodes(int a, int b);

    IntermediateRenderers m_FrameIntermediateRenderers;
    dynamic_array<int32_t> m_PendingRemovals{kMemDynamicArray};
    dynamic_array<RendererNode> m_Nodes{kMemDynamicArray};
    dynamic_array<AABB> m_Bounds{kMemDynamicArray};
    dynamic_array<uint8_t> m_Visibility{kMemDynamicArray};
    dynamic_array<int32_t> m_DirtyList{kMemDynamicArray};
    Umbra::Query* m_Query = nullptr;
    uint32_t* m_GateStates = nullptr;
    std::unique_ptr<Umbra::GateStateVector> m_GateVector;
    const Umbra::Tome* m_Tome = nullptr;
    int m_LockCount = 0;
    bool m_OcclusionDirty = false;
    bool m_CleaningOcclusion = false;
};

// The instance, or null outside the life of the scene-settings class.
RendererScene* GetRendererScenePtr();
RendererScene& GetRendererScene();
void CreateRendererScene();
void DestroyRendererScene();

// Destroys every renderer of the list and empties it; the player loop runs it on the scene's
// list at the end of each frame.
void ClearFrameIntermediateRenderers(IntermediateRenderers& list);
