// Renderers that belong to no game object: code submits a mesh, a material and a matrix for
// the current frame; the renderer is culled and drawn like any other and destroyed at the end
// of the frame (the scene's list) or after its camera rendered (a camera's list). Also the
// node record that culling reads for every kind of renderer.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// One renderer as culling sees it.
struct RendererNode
{
    BaseRenderer* renderer = nullptr; // null for a static placeholder
    uint32_t layer = 0;
    int32_t staticObjectIndex = -1;   // the occlusion-data object it stands for; -1 dynamic
    int32_t lodGroupIndex = 0;        // 0: no group
    uint32_t lodMask = 0;             // 0: not LOD-controlled
    uint8_t willRender = 0;           // a component wants "OnWillRenderObject"
    uint8_t dirty = 0;                // queued for a bounds refresh
    uint8_t pendingRemoval = 0;       // removal deferred; never call the renderer
};

class IntermediateRenderer : public BaseRenderer
{
public:
    explicit IntermediateRenderer(uint8_t rendererType = kRendererIntermediate) : BaseRenderer(rendererType) {}
    ~IntermediateRenderer() override;

    // Matrix and bounds are final after Initialize.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    MaterialReference GetMaterial(int) const override { return m_Material; }
    // 1 << layer; 0 for layers of 32 and more.
    uint32_t GetLayerMask() const { return uint32_t(m_Layer) < 32 ? 1u << m_Layer : 0u; }
    virtual void OnMeshDestroyed() = 0;
    virtual void OnMeshChanged() {}

    // Stores material, layer (0 for 32 and more), shadow flags, the matrix (classifying its
    // scale) and bounds; the renderer counts as visible from the start.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, MaterialReference material, int layer, bool castShadows,
                    bool receiveShadows);
    // Copies a property block into the renderer and hashes it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    // Returns the renderer's memory to where it came from (its pool); the list calls it.
    virtual void Destroy() { delete this; }

protected:
    MaterialReference m_Material;
    MaterialPropertyBlock m_PropertyBlock;
    int m_Layer = 0;
};

// A list of per-frame renderers in node form with their world bounds (always equal length).
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Shrink(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Destroys every renderer from position `count` on and shortens the list to `count`.
    void Shrink(int count);

    const RendererNode* GetNodes() const { return m_Nodes.data(); }
    RendererNode* GetNodes() { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    int GetCount() const { return int(m_Nodes.size()); }

private:
    dynamic_array<RendererNode> m_Nodes{kMemDynamicArray};
    dynamic_array<AABB> m_Bounds{kMemDynamicArray};
};
