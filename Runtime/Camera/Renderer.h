// The abstract component every drawable component derives from (class 25): the material and
// static-batching subset lists, shadow, lightmap and probe settings, sorting and the enabled
// flag. It decides when the renderer is registered in the renderer scene that cameras cull,
// keeps its node up to date (bounds, layer, LOD data, the will-render flag), and turns the
// scene's visibility notices into "OnBecameVisible" and "OnBecameInvisible".
//
// Registration is lazy: awaking or enabling links the renderer into the update list, and the
// render manager's per-frame pass registers it. Disabling or deactivating removes its node at
// once.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Misc/GameManagerBase.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Transform;
class LODGroup;
class Renderer;

// A renderer's place in the update list.
struct RendererListNode : ListNode<RendererListNode>
{
    Renderer* owner = nullptr;
};

// Event types the renderer invokes on its object's event listeners.
enum
{
    kRendererBecameVisibleEvent = 0,
    kRendererBecameInvisibleEvent = 1,
};

// The value of a game object's supported-message mask that a script's "OnWillRenderObject"
// sets.
constexpr uint32_t kSupportsWillRenderObject = 16;

class Renderer : public Quarn::Component, public BaseRenderer
{
    QUARN_DECLARE_OBJECT_CLASS(Renderer, Quarn::Component, 25, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Renderer(uint8_t rendererType, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetForNewComponent() override { SetMaterialCount(1); }
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int mode) override;

    // Virtual operations added by renderers, in slot order.
    virtual void BecameVisible();
    virtual void BecameInvisible();
    // Subclasses write m_TransformInfo.localAABB.
    virtual void ComputeLocalBounds() {}
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    virtual void UpdateSceneRegistration();

    // BaseRenderer.
    void UpdateTransformInfo() override;
    void RendererBecameVisible() override { BecameVisible(); }
    void RendererBecameInvisible() override { BecameInvisible(); }
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    MaterialReference GetMaterial(int index) const override
    {
        return size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : MaterialReference();
    }
    int GetSubsetIndex(int materialIndex) const override
    {
        return m_SubsetIndices.empty() ? materialIndex
               : size_t(materialIndex) < m_SubsetIndices.size() ? int(m_SubsetIndices[size_t(materialIndex)])
                                                                 : materialIndex;
    }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    void UpdateVisibleFlag(bool renderable);
    bool IsRenderable() const { return m_IsRenderable; }
    bool IsVisible() const { return m_IsVisibleInScene; }
    bool IsSceneEligible() const;

    // Marks the bounds stale and queues the node for a refresh (once).
    void SetDirty();
    // The world matrix or geometry changed.
    void BoundsChanged()
    {
        m_TransformDirty = true;
        SetDirty();
    }
    void TransformChanged() { BoundsChanged(); }
    void UpdateSceneLayer();

    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }
    bool IsInScene() const { return m_SceneHandle != -1; }

    void SetInUpdateList(bool linked);
    bool IsInUpdateList() const { return m_UpdateListNode.IsInList(); }
    // Registers, refreshes or removes every queued renderer's node.
    static void ProcessUpdateList();

    void SetMaterialCount(int count);
    void SetMaterial(MaterialReference material, int index);
    // The renderer's own copy of the material at the index, made once and put in that slot;
    // null for an index beyond the material list.
    Material* GetMaterialInstance(int index);
    const dynamic_array<MaterialReference>& GetMaterials() const { return m_Materials; }
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    void ClearSubsetIndices();
    void FixSubsetIndices();

    // The transform that places the renderer: its own, or for a statically batched renderer
    // the batch root (the shared identity transform when the root is gone).
    Transform* GetRenderTransform() const;
    const AABB& GetLocalAABB() const { return m_TransformInfo.localAABB; }
    Vector3f GetLightProbePosition(const Vector3f& defaultPosition) const;

    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    int16_t GetSortingLayer() const { return m_SortingLayer; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerAndOrder(int16_t layer, int16_t order);
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    int& GetProbeTetrahedronHint() { return m_ProbeTetrahedronHint; }

protected:
    void LeaveScene();
    void UpdateSceneNode();

    SceneHandle m_SceneHandle = -1;
    RendererListNode m_UpdateListNode;
    dynamic_array<MaterialReference> m_Materials{kMemRenderer};
    dynamic_array<uint32_t> m_SubsetIndices{kMemRenderer};
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    bool m_Enabled = true;
    bool m_IsRenderable = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int m_ProbeTetrahedronHint = -1;
    int16_t m_SortingLayer = 0;
    int16_t m_SortingOrder = 0;
};

// The shared identity transform of statically batched renderers whose root is gone.
Transform* GetStaticBatchIdentityTransform();

void RegisterClassCallbacks_Renderer();
