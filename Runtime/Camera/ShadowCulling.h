// Which renderers cast shadows for a light, and how far from the camera shadows reach. Once per
// camera the culling fills a `ShadowCullData` (the frustum planes with the far plane at the
// shadow distance, the shadow sphere of stable fitting, the layer cull distances). For each
// light whose map is rendered, the scene is culled with the volume of the frustum extruded
// towards the light (the frustum planes facing away from the light plus a plane through each
// silhouette edge and the light), and the survivors become a caster list with one part per
// material that has a shadow-caster pass.
#pragma once

#include "Runtime/Camera/Culling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
class Light;
class Material;
class Shader;

struct ShadowCullData
{
    Camera* camera = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f eyePosition{0, 0, 0};
    Vector3f viewDirection{0, 0, 0};
    float viewportWidth = 0;
    float viewportHeight = 0;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float farPlaneOrigin = 0;
    Plane cameraPlanes[6];
    Plane shadowPlanes[6];
    Vector3f shadowSphereCenter{0, 0, 0};
    float shadowSphereRadius = 1e15f;
    float shadowSphereRadiusSq = 1e30f;
    bool shadowSphereSet = false;
    float shadowDistance = 0;
    float projectionNear = 0;
    float projectionFar = 0;
    float shadowDistanceRatio = 0;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTag = 0;
    bool useReplacementTag = false;
};

// One light's shadow map in the render loop: the camera's cull data, then what the map's
// rendering writes.
struct ShadowRenderData
{
    ShadowCullData cullData;
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    float splitSpheres[4][4] = {};
    int resolutionShift = 0;
};

struct ShadowCullPlanes
{
    Plane planes[10];
    int count = 0;
};

struct ShadowCaster
{
    const RendererNode* node = nullptr;
    const AABB* bounds = nullptr;
    int firstPart = 0;
    int endPart = 0;
    uint32_t cascadeMask = 1;
};

struct ShadowCasterPart
{
    int subsetIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

// The five lists of node indices a caster culling leaves.
struct ShadowCasterCullResults
{
    dynamic_array<int> visible[kCullingListCount];
    ShadowCasterCullResults()
    {
        for (auto& list : visible)
            list.set_memory_label(kMemCulling);
    }
};

void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, Shader* replacement, int replacementTag, bool useReplacementTag,
                         const SceneCullingParameters* sceneCullParameters, ShadowCullData& out);
// Stable fit only: the sphere around the shadowed part of the view; false (nothing written)
// in close fit.
bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius);
float GetShadowSphereOffset(const Camera& camera);
// "_LightShadowData" and "quarn_ShadowFadeCenterAndType".
void CalculateShadowFadeParams(const Camera& camera, float shadowStrength, float shadowData[4], float fadeCenterAndType[4]);
// At most 10 planes; skip[i] leaves frustum plane i out (its edges may still count).
void CalculateShadowCasterPlanes(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearScale,
                                 float farScale, int lightType, const Vector3f& lightVector, ShadowCullPlanes& out, const bool skip[6]);
void CalculateLightShadowCasterPlanes(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearScale,
                                      float farScale, const Light& light, ShadowCullPlanes& out);
void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, ShadowCasterCullResults& out);
void BuildShadowCasterList(const Light& light, const ShadowCullData& data, const ShadowCasterCullResults& results,
                           MinMaxAABB& casterBounds, dynamic_array<ShadowCaster>& casters, dynamic_array<ShadowCasterPart>& parts);
bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds);
