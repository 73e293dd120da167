// Cascades of a directional light's shadow map: the shadowed part of the view (near plane to
// shadow distance) split into 1, 2 or 4 slices, each a tile of one map with its own
// orthographic light camera. Close fit (quality shadow projection 0) fits each light camera to
// the part of its slice inside the receivers; stable fit (1) bounds each slice by a sphere, so
// its extent in the light's plane is always twice the radius. Both snap the light camera to
// whole texels so that shadows do not shimmer as the view moves.
#pragma once

#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToLight;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter{0, 0, 0};
    float sphereRadius = -1e9f;
    float splitNear = 0;
    float splitFar = 0;
    float lightNear = 0;
    float lightFar = 0;
};

// The view split: distances from `nearDistance` to `shadowDistance` and the fractions of the
// range (0 ... 1) for 1, 2 or 4 cascades.
void CalculateCascadeSplits(float nearDistance, float shadowDistance, int count, float distances[5], float fractions[5]);
// Clip space to texture space: scale 0.5 and offset 0.5 on x, y and z.
Matrix4x4f ShadowTextureSpaceBias();
// A cascade count the split table knows: 2 and 4 as they are, anything else 1.
int ValidCascadeCount(int count);

// What fitting the cascades of one light needs.
struct CascadeFitInput
{
    Vector3f right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    MinMaxAABB casterBounds; // the in-view casters' bounds, or the receivers' when empty
    MinMaxAABB receiverBounds;
    float cellWidth = 0, cellHeight = 0;
    float nearDistance = 0, farDistance = 0; // of the camera's projection
    float shadowDistance = 0;
    int fitMode = 1; // the quality level's shadow projection
    Matrix4x4f clipToWorld;          // the shadow culling's
    Matrix4x4f standardProjection;   // the camera's own projection for near and far
    Matrix4x4f cameraToWorld;
    float sphereOffset = 0;          // GetShadowSphereOffset of the camera
};

// Fits `count` cascades; the splits are the data's. Writes the cascades and, per cascade, the
// split sphere (centre, radius²) into the data.
void FitShadowCascades(const CascadeFitInput& input, int count, ShadowRenderData& data, ShadowCascadeInfo cascades[4]);
// Which cascades each caster is drawn into (its cascadeMask).
void CullCastersPerCascade(dynamic_array<ShadowCaster>& casters, const ShadowCascadeInfo cascades[4], int count,
                           const ShadowRenderData& data, const CascadeFitInput& input);
// Where cascade i of `count` sits in a map of width × height: its viewport (a single cascade
// leaves a border of one texel, which the sampling's clamp then reads as unshadowed) and the
// matrix that maps the whole map's texture space into its tile.
void GetCascadeViewport(int cascade, int count, int width, int height, int out[4]);
Matrix4x4f GetCascadeTileMatrix(int cascade, int count);
// "_World2Shadow1" .. "3", "_LightSplitsNear", "_LightSplitsFar", the split spheres and radii.
void SetCascadeShadowParams(const Matrix4x4f worldToShadow[4], const float splitDistances[5], const float splitSpheres[4][4]);
