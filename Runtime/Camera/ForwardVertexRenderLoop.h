// The vertex-lit loop (rendering path 0): every object is drawn with its shader's vertex-lit
// subshader, lit by fixed-function vertex lights and, when lightmapped, by its lightmap. No
// shadows, pixel lights or spherical harmonics. Consecutive passes in an equal state extend the
// current batch without setting lights or lightmaps again.
#pragma once

#include "Runtime/Camera/RenderLoop.h"

#include <cstdint>

struct ActiveLight;

bool IsPassSuitableVertex(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped, bool rgbm);

struct VertexRenderPass
{
    enum : uint32_t
    {
        kFirstPassBit = 1u << 16,
        kMultiPassBit = 1u << 17,
    };
    int objectIndex;
    uint32_t data; // bits 0-7 pass, 16 first suitable pass, 17 pass of a multi-pass object
    int PassIndex() const { return int(data & 0xff); }
};

struct VertexObjectData
{
    float invScale = 1.0f;
    float lodFade = 1.0f;
    int lightBlockOffset = -1;
    int subShaderIndex = -1;
};

// The drawing order of one item list: each drawable item's subshader, its vertex-light block
// (an int count padded to a pointer, then that many light pointers) and its suitable passes, sorted.
struct VertexPasses
{
    dynamic_array<VertexObjectData> objects{kMemTempAlloc};
    dynamic_array<uint8_t> lightBlocks{kMemTempAlloc};
    dynamic_array<VertexRenderPass> passes{kMemTempAlloc};

    int LightCount(int offset) const;
    const ActiveLight* const* Lights(int offset) const;
};
void PrepareVertexPasses(const CullResults* results, const dynamic_array<RenderLoopItem>& items, bool opaque, VertexPasses& out);

void RenderForwardVertexLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, bool opaque, bool linear, bool clear);
