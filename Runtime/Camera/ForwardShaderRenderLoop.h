// The forward loop: draws one list of render-loop items with the passes of each shader's
// forward subshader (or its vertex-lit subshader when it has none), sorted for opaque or
// transparent drawing; consecutive passes with equal state extend the current batch. Lights,
// lightmaps and shadows do not exist here: every object gets an empty light block with the
// scene's ambient colour, lightmaps are off and no shadow map is made.
#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

class GfxDevice;

// The lights reaching one object: no main light, no additive or vertex lights, and the
// spherical harmonics holding the ambient colour.
struct ForwardLightsBlock
{
    const void* mainLight = nullptr;
    int addLightCount = 0;
    int vertexLightCount = 0;
    float sh[27] = {};
    float lastAddLightBlend = 1.0f;
    float lastVertexLightBlend = 1.0f;
};
void FindForwardLightsForObject(ForwardLightsBlock& block, const ColorRGBAf& ambient);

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

// The drawing order of one item list: each drawable item's subshader, light block and data, and
// its suitable passes, sorted for opaque or transparent drawing.
struct ForwardPasses
{
    dynamic_array<ForwardObjectData> objects{kMemTempAlloc};
    dynamic_array<ForwardLightsBlock> blocks{kMemTempAlloc};
    dynamic_array<ForwardRenderPass> passes{kMemTempAlloc};
};
void PrepareForwardPasses(const dynamic_array<RenderLoopItem>& items, bool opaque, ForwardPasses& out);

// Prepares the passes of `items`, then draws them in order.
void RenderForwardShaderLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, bool opaque, bool disableDynamicBatching,
                             bool linear, bool clear);

// The per-draw LOD fade and inverse scale: "quarn_Scale" = (0, 0, fade, inverse scale), and
// "ENABLE_LOD_FADE" on only while an object is partly faded (a fade below 0.999).
void SetLODFadeAndInverseScale(GfxDevice& device, float fade, float inverseScale);
