// The abstract component every drawable component derives from (class 25): the material list,
// the static-batching subset list, the enabled flag, and the world matrix and bounds handed
// to the render loops through the BaseRenderer interface. Scene registration, culling,
// lightmaps, probes and visibility messages belong to the render loops and are not here yet.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Misc/GameManagerBase.h"
#include "Runtime/Utilities/dynamic_array.h"

class Transform;

class Renderer : public Quarn::Component, public BaseRenderer
{
    QUARN_DECLARE_OBJECT_CLASS(Renderer, Quarn::Component, 25, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using MaterialReference = PPtr<Quarn::ReferencedClass::Material>;

    Renderer(uint8_t rendererType, MemLabelId label, ObjectCreationMode mode);

    void Deactivate(int mode) override;
    void ResetForNewComponent() override { SetMaterialCount(1); }

    // Virtual operations added by renderers, in slot order.
    virtual void UpdateLocalBounds() {}
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);

    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int GetSubsetIndex(int materialIndex) const override
    {
        return m_SubsetIndices.empty() ? materialIndex
               : size_t(materialIndex) < m_SubsetIndices.size() ? int(m_SubsetIndices[size_t(materialIndex)])
                                                                 : materialIndex;
    }
    void UpdateTransformInfo() override;

    void SetMaterialCount(int count) { m_Materials.resize_initialized(size_t(count < 0 ? 0 : count)); }
    MaterialReference GetMaterial(int index) const { return m_Materials[size_t(index)]; }
    void SetMaterial(int index, MaterialReference material) { m_Materials[size_t(index)] = material; }
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    void ClearSubsetIndices() { m_SubsetIndices.clear(); }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    // The world matrix or bounds changed: both are recomputed when next asked for.
    void BoundsChanged() { m_TransformDirty = m_BoundsDirty = true; }
    // The transform the renderer draws with (its game object's).
    Transform* GetRenderTransform() const;
    const AABB& GetLocalAABB() const { return m_TransformInfo.localAABB; }

protected:
    dynamic_array<MaterialReference> m_Materials{kMemRenderer};
    dynamic_array<uint32_t> m_SubsetIndices{kMemRenderer};
    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled = true;
};

void RegisterClassCallbacks_Renderer();
