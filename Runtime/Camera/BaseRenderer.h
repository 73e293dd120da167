// The drawing interface every renderable thing shares, as culling and the render loops see
// it: the world matrix and bounds, the renderer type byte that picks a batcher, the optional
// per-renderer property block. Only what the mesh renderer needs is here so far; the render
// loops add the rest (lightmaps, shadows, visibility, sorting).
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct MaterialPropertyBlock;

enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
};

// What culling copies per visible renderer.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    int32_t transformType = 0;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType) {}
    virtual ~BaseRenderer() = default;

    virtual void Render(int subsetIndex, const ShaderChannelBindings& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual int GetMaterialCount() const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    // Non-zero while the renderer draws from a static batch (the combined mesh's instance ID).
    virtual int GetStaticBatchMeshID() const { return 0; }
    virtual uint32_t GetMeshSmallID() const { return 0; }

    uint8_t GetRendererType() const { return m_RendererType; }
    const TransformInfo& GetTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = m_BoundsDirty = false;
        }
        return m_TransformInfo;
    }
    MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    void SetCustomProperties(MaterialPropertyBlock* block) { m_CustomProperties = block; }

protected:
    uint8_t m_RendererType;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    MaterialPropertyBlock* m_CustomProperties = nullptr;
};

// One queued draw of the render loops' batch queue.
struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer = nullptr;
    int subsetIndex = 0;
    int xformType = 0; // bits 0-1 scale kind (0 none, 1 uniform, 2 non-uniform), bit 2 odd negative scale
};
