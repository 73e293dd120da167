// Each camera owns a render loop: it turns the camera's culling results into draw items (one
// per visible renderer and material), splits them at render queue 2500 into an opaque and a
// transparent list, runs the loop of the camera's rendering path on each (the vertex-lit loop
// for path 0, the forward loop for path 1, the light pre-pass for path 2's opaque objects with
// the forward loop for the rest), draws the skybox between the two phases, and invokes the
// render objects registered at the queues it passes.
#pragma once

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
class CullResults;
class Material;
class RenderTexture;
class Shader;
struct VisibleNode;

// One visible renderer drawn with one of its materials.
struct RenderLoopItem
{
    Material* material = nullptr;
    int16_t queue = 0;
    int16_t subsetIndex = 0;
    int16_t subShaderIndex = -1; // -1: the material shader's own choice
    int16_t materialIndex = 0;
    uint16_t lightmapIndex = 255;
    int32_t staticBatchIndex = 0;
    float distance = 0.0f;       // the sort key: view depth, or minus the squared distance
    float distanceAlongView = 0.0f;
    VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    uint32_t sortingKey = 0;     // sorting layer low 16 bits, order high 16 bits
};

// The halves of an item's sorting key, compared as signed values; an object's instance id or 0.
inline int16_t ItemSortingLayer(uint32_t key) { return int16_t(key & 0xffff); }
inline int16_t ItemSortingOrder(uint32_t key) { return int16_t(key >> 16); }
template <typename T>
inline int ItemInstanceID(const T* o)
{
    return o ? o->GetInstanceID() : 0;
}

// The first keys of every loop's order: sorting layer, sorting order, render queue, all
// ascending. Negative when x goes first, positive when y does, 0 when they tie.
inline int CompareLayerOrderQueue(const RenderLoopItem& x, const RenderLoopItem& y)
{
    if (ItemSortingLayer(x.sortingKey) != ItemSortingLayer(y.sortingKey))
        return ItemSortingLayer(x.sortingKey) < ItemSortingLayer(y.sortingKey) ? -1 : 1;
    if (ItemSortingOrder(x.sortingKey) != ItemSortingOrder(y.sortingKey))
        return ItemSortingOrder(x.sortingKey) < ItemSortingOrder(y.sortingKey) ? -1 : 1;
    if (x.queue != y.queue)
        return x.queue < y.queue ? -1 : 1;
    return 0;
}

enum
{
    kQueueIndexMin = 0,
    kGeometryQueueIndexMax = 2500, // the last opaque queue
    kQueueIndexMax = 5000,
    kMaxTempTextures = 8,
};

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    Camera& GetCamera() const { return m_Camera; }
    CullResults* GetCullResults() const { return m_CullResults; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    const RectInt& GetRenderRect() const { return m_RenderRect; }
    const Vector3f& GetCameraPosition() const { return m_CameraPosition; }
    bool SortsByViewDepth() const { return m_SortByViewDepth; }
    bool SkipsQueueCallbacks() const { return m_SkipQueueCallbacks; }
    bool HasReplacementShader() const { return m_HasReplacementShader; }
    int GetQueueRangeStart() const { return m_QueueRangeStart; }
    int GetQueueRangeEnd() const { return m_QueueRangeEnd; }
    void SetQueueRange(int start, int end)
    {
        m_QueueRangeStart = start;
        m_QueueRangeEnd = end;
    }
    dynamic_array<RenderLoopItem>& GetOpaqueItems() { return m_Opaque; }
    dynamic_array<RenderLoopItem>& GetTransparentItems() { return m_Transparent; }

    void PrepareCameraData(bool skipQueueCallbacks, bool hasReplacementShader);
    // Builds both item lists from the culling results.
    void BuildItems(CullResults& results);

    // The image-filter chain (scripts' OnRenderImage): the camera renders into its first
    // temporary target (the last target with `last`) and each phase's filters draw from there.
    ImageFilterChain& GetImageFilters() { return m_ImageFilters; }
    bool HasImageFilters() const { return !m_ImageFilters.IsEmpty(); }
    void PrepareImageFilters(bool copyThrough, bool hdr, int antiAliasing) { m_ImageFilters.Prepare(copyThrough, hdr, antiAliasing); }
    RenderTexture* GetImageFilterTarget(bool last) const { return last ? m_ImageFilters.GetLastTarget() : m_ImageFilters.GetFirstTarget(); }
    void RunImageFilters(RenderTexture* finalTarget, bool opaquePhase);

    // After a pre-pass phase: draws the phase's forward objects into the camera's depth texture
    // (transparent phase, when the device keeps depth in a texture and the camera asks for it)
    // and into the depth-normals texture, over the current target's depth.
    void AddToDepthTextures(Camera& camera, RenderTexture* normals, RenderTexture* depthNormals, const dynamic_array<RenderLoopItem>& items,
                            bool opaquePhase, bool fullSetup);

    // At most kMaxTempTextures per camera render; a texture beyond that is released at once
    // instead of being kept (the list never grows past its storage).
    bool AddTempTexture(RenderTexture* texture);
    int GetTempTextureCount() const { return m_TempTextureCount; }
    void ReleaseTempTextures();

private:
    friend void RunRenderLoop(RenderLoop& loop, int path, CullResults& results, bool skipQueueCallbacks);

    Camera& m_Camera;
    CullResults* m_CullResults = nullptr;
    Matrix4x4f m_WorldToCamera;
    RectInt m_RenderRect;
    Vector3f m_CameraPosition{0, 0, 0};
    bool m_SortByViewDepth = false;
    bool m_SkipQueueCallbacks = false;
    bool m_HasReplacementShader = false;
    int m_QueueRangeStart = 0;
    int m_QueueRangeEnd = kGeometryQueueIndexMax + 1;
    dynamic_array<RenderLoopItem> m_Opaque{kMemRenderer};
    dynamic_array<RenderLoopItem> m_Transparent{kMemRenderer};
    ImageFilterChain m_ImageFilters;
    RenderTexture* m_TempTextures[kMaxTempTextures] = {};
    int m_TempTextureCount = 0;
};

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
// path: 0 vertex-lit, 1 forward, 2 light pre-pass.
void RunRenderLoop(RenderLoop& loop, int path, CullResults& results, bool skipQueueCallbacks);
