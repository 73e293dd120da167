// The forward loop: draws one list of render-loop items with per-pixel lighting. Each object
// is drawn with its shader's FORWARDBASE pass (main directional light, vertex lights,
// spherical harmonics, the main light's shadows) and one FORWARDADD pass per additional
// pixel light (scissored to the light's screen rectangle), or with its vertex-lit passes when
// its shader has no forward subshader. Before drawing, the shadow maps of the lights that
// shadow visible objects are rendered. Consecutive passes with equal state extend the current
// batch. Lightmaps are off: no scene has lightmap settings yet.
#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class Camera;
class GfxDevice;
class Light;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct ShadowCullData;
struct ShadowRenderData;
struct VisibleNode;

// The indices into the active lights of the lights that touch a visible entry (null and 0
// when the culling results hold no per-object lists).
const int* GetObjectLightIndices(const CullResults* results, const VisibleNode& node, int& count);

// Light modes of the passes (the shader language's numbering); 10 means no pass yet.
bool IsPassSuitableForward(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbm,
                           bool vertexLitFallback, bool hasAdditiveLights);

struct ForwardObjectData
{
    float invScale = 1.0f;
    float lodFade = 1.0f;
    int lightBlockOffset = -1;
    int subShaderIndex = -1;
};

struct ForwardRenderPass
{
    enum : uint32_t
    {
        kFirstPassBit = 1u << 24,
        kMultiPassBit = 1u << 25,
    };
    int objectIndex;
    uint32_t data; // bits 0-7 pass, 8-15 light mode, 24 first pass, 25 multi-pass object
    int PassIndex() const { return int(data & 0xff); }
    int LightMode() const { return int((data >> 8) & 0xff); }
};

// A light whose shadows fall on objects of this run, with the bounds of those objects.
struct ShadowedLight
{
    const ActiveLight* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f shadowMatrix;
    MinMaxAABB receiverBounds;
};

// The drawing order of one item list: each drawable item's subshader, light block and data,
// its suitable passes sorted for opaque or transparent drawing, and the lights to shadow.
struct ForwardPasses
{
    dynamic_array<ForwardObjectData> objects{kMemTempAlloc};
    dynamic_array<uint8_t> lightBlocks{kMemTempAlloc};
    dynamic_array<ForwardRenderPass> passes{kMemTempAlloc};
    MinMaxAABB mainReceiverBounds;
    const ActiveLight* mainShadowLight = nullptr;
    dynamic_array<ShadowedLight> shadowedLights{kMemTempAlloc};
    dynamic_array<int> shadowRangeObjects{kMemTempAlloc};
};
// `results` gives the active lights, each object's lights and the shadow cull data (null
// culls without lights); `worldToCamera` places the lights for the shadow distance test.
void PrepareForwardPasses(const CullResults* results, const Matrix4x4f& worldToCamera, const dynamic_array<RenderLoopItem>& items,
                          bool opaque, ForwardPasses& out);

// Prepares the passes of `items`, renders the shadow maps they need, then draws them in order.
// `shadowTexture` is a screen-space shadow texture another loop made for the main light.
void RenderForwardShaderLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, bool opaque, bool disableDynamicBatching,
                             RenderTexture* shadowTexture, bool linear, bool clear);

// The shadow built-ins for the following draws: the map, its matrix, the fade of the shadow
// distance, the sampling offsets (and a point light's position and range).
void SetupShadowMapForDraw(const Camera& camera, const Light& light, RenderTexture* shadowMap, const Matrix4x4f& shadowMatrix,
                           bool zeroFade);

// The per-draw LOD fade and inverse scale: "quarn_Scale" = (0, 0, fade, inverse scale), and
// "ENABLE_LOD_FADE" on only while an object is partly faded (a fade below 0.999).
void SetLODFadeAndInverseScale(GfxDevice& device, float fade, float inverseScale);
