// Which renderers one camera draws in one frame. Culling gathers the renderer scene's nodes,
// the frame's and the camera's intermediate renderers, tests their bounds against the
// frustum (the occlusion kit never has data here), filters them by layer mask, per-layer
// distance and level of detail, tells scripts which objects are about to be rendered
// ("OnWillRenderObject", with the scene locked) and copies each visible renderer's transform
// information into the results. A renderer that leaves the scene during those script calls
// is dropped from the results before anything else touches it.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <memory>
#include <string>

class Camera;
struct ActiveLights;
struct ShadowCullData;
class Shader;
class CullResults;

enum CullingListIndex
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediate = 2,
    kCameraIntermediate = 3,
    kTreeRenderers = 4,
    kCullingListCount = 5,
};

enum CullRequestFlags
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// One visible renderer: its transform information, the renderer and its LOD fade (1 outside
// a fading LOD group).
struct VisibleNode : TransformInfo
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 1.0f;
    uint32_t layer = 0; // the renderer's layer when culled
};

struct CullingList
{
    const RendererNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int count = 0;
};

struct SceneCullingParameters
{
    Vector3f position{0, 0, 0};
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int viewportHeight = 0;
    Plane cullingPlanes[10];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    float layerFarCullDistances[32] = {};
    int layerCull = kLayerCullNone;
    bool isOrthographic = false;
    Matrix4x4f worldToClipMatrix;
    Vector3f eyePos{0, 0, 0};
    Vector3f lightDir{0, 0, 0};
    CullingList renderers[kCullingListCount];
    const uint8_t* lodMasks = nullptr;
    int lodGroupCount = 0;
    bool useOcclusionCulling = false;
    bool occlusionDataUsable = false;
    bool useLightOcclusionCulling = false;
    bool excludeLightmappedShadowCasters = false;
    bool needsPerObjectLights = false;
    bool cullLights = false;
    int renderPath = 1;
    CullResults* cullResults = nullptr;
};

class CullResults
{
public:
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    dynamic_array<int> visibleIndices[kCullingListCount];
    dynamic_array<VisibleNode> nodes{kMemCulling};
    SceneCullingParameters sceneCullParameters;
    dynamic_array<uint8_t> lodMasks{kMemCulling};
    dynamic_array<float> lodFades{kMemCulling};
    // The terrains' mesh-tree renderers of this cull (culling list 4) and their bounds.
    dynamic_array<RendererNode> treeNodes{kMemCulling};
    dynamic_array<AABB> treeBounds{kMemCulling};
    // Lights: those that touch the view; per visible entry (offsets, count + 1) the indices of
    // the lights that reach it; the indices of the lights whose shadows are rendered.
    std::unique_ptr<ActiveLights> activeLights;
    dynamic_array<int> objectLightIndices{kMemCulling};
    dynamic_array<int> objectLightOffsets{kMemCulling};
    dynamic_array<int> shadowCastingLights{kMemCulling};
    std::unique_ptr<ShadowCullData> shadowCullData;
    Shader* shaderReplace = nullptr;
    int replacementTagID = 0;
    bool replacementTagSet = false;
};

// The per-node filter: layer in the mask (layers of 32 and more never are), a renderer that
// is not waiting for removal, a selected LOD, and the layer distance.
bool IsNodeVisible(const RendererNode& node, const AABB& bounds, const SceneCullingParameters& params);
// Appends the indices of the nodes inside every plane, then filters them with IsNodeVisible.
void FrustumCull(const CullingList& list, const Plane* planes, int planeCount, const SceneCullingParameters& params,
                 dynamic_array<int>& visible);
void CalculateCullingParameters(const Camera& camera, SceneCullingParameters& params);
void CullScene(Camera& camera, uint32_t requestFlags, Shader* replacement, const std::string& replacementTag, CullResults& results);
