// The drawing interface every renderable thing shares, whatever owns it (renderer components,
// the per-frame intermediate renderers): the world matrix and bounds, lightmap index and
// tiling, shadow flags, the renderer type byte that picks a batcher, the sorting word and an
// optional per-renderer property block with its hash. Culling and the render loops see
// renderers only through it. The property block is owned and freed by the derived class.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameManagerBase.h"

#include <cstdint>

struct MaterialPropertyBlock;
class Material;
class Shader;

// A renderer's node index in the renderer scene; -1 when not registered.
using SceneHandle = int32_t;

enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererLegacyParticle = 4,
    kRendererTrail = 6,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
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
    using MaterialReference = PPtr<Material>;

    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer() = default;

    // Interface operations, in slot order.
    virtual void Render(int subsetIndex, const ShaderChannelBindings& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    // Subtracted from the squared-distance sort key of transparent draws.
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual MaterialReference GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    // Non-zero while the renderer draws from a static batch; the render loops then use the
    // lightmap tiling (1, 1, 0, 0) for it.
    virtual int GetStaticBatchIndex() const { return 0; }
    // A value kept by the renderer's mesh (0 without one); shadow-collector keys read it.
    virtual uint32_t GetMeshSmallID() const { return 0; }
    // False when this renderer's draws must not be queued for its type's batcher even though
    // the type has one (a particle-system renderer drawing meshes).
    virtual bool IsBatchable() const { return true; }

    uint8_t GetRendererType() const { return m_RendererType; }

    // Refreshes the transform information when a dirty flag is set, then clears both.
    const TransformInfo& GetTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = m_BoundsDirty = false;
        }
        return m_TransformInfo;
    }
    void GetWorldAABB(AABB& out) { out = GetTransformInfo().worldAABB; }
    bool IsTransformInfoDirty() const { return m_TransformDirty || m_BoundsDirty; }

    // 255 is returned as -1.
    int GetLightmapIndex() const { return m_LightmapIndex == 255 ? -1 : int(m_LightmapIndex); }
    // -1 and values below 256 are stored (-1 as 255); others store 255 with an error.
    void SetLightmapIndex(int index);
    uint8_t GetLightmapIndexByte() const { return m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != 255; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& v) { m_LightmapTilingOffset = v; }

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool on) { m_CastShadows = on; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool on) { m_ReceiveShadows = on; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }

    // Low half the sorting layer, high half the sorting order.
    int32_t GetSortingLayerAndOrder() const { return m_SortingLayerAndOrder; }

    MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    void SetCustomProperties(MaterialPropertyBlock* block)
    {
        m_CustomProperties = block;
        UpdateCustomPropertiesHash();
    }
    MaterialPropertyBlock& GetOrCreateCustomProperties();
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    // MurmurHash2 over the block's float values (seed 0x9747b28c); 0 without a block.
    void UpdateCustomPropertiesHash();
    // Pushes the block's vector, float and matrix overrides that the sub-shader uses into the
    // material before a pass is drawn. The material first gets back its own values from any
    // other renderer's block (even when this renderer has none), and RestoreCustomPropertyOverrides
    // gives every material its own values back when the scene has been drawn.
    void ApplyCustomProperties(Material& material, Shader* shader, int subShaderIndex) const;

protected:
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = 255;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    MaterialPropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_CustomPropertiesHash = 0;
    int32_t m_SortingLayerAndOrder = 0;
};

// One queued draw of the render loops' batch queue.
struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer = nullptr;
    int subsetIndex = 0;
    int xformType = 0; // bits 0-1 scale kind (0 none, 1 uniform, 2 non-uniform), bit 2 odd negative scale
};

// Gives every material a renderer's property block was pushed into its own values back; a
// camera calls it when it has drawn its scene.
void RestoreCustomPropertyOverrides();
