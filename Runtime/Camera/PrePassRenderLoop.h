// The light pre-pass (rendering path 2) for a camera's opaque objects. A base pass writes each
// object's normals into a screen-sized buffer, its depth into the camera target's depth and a
// stencil mark saying how the object wants to be lit; every light is then drawn once into a
// screen-sized light buffer (closed volumes or screen quads, limited by the stencil marks);
// a final pass draws every object again with its lightmaps, probes and ambient, reading
// "_LightBuffer". Objects whose shader has no pre-pass subshader are handed back for the
// forward loop. The camera target must have a depth surface with stencil.
#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

class RenderTexture;
struct ActiveLight;

// Stencil bits of the base pass: every pre-pass object, objects neither lightmapped nor lit by
// probes, objects beyond the shadow distance; bit 4 marks the inside of a light's volume; bits
// 0-3 the first four layers that some light excludes.
enum : uint32_t
{
    kPrePassStencilObject = 0x80,
    kPrePassStencilDynamic = 0x40,
    kPrePassStencilBeyondShadows = 0x20,
    kPrePassStencilVolume = 0x10,
};

struct LayerStencilTable
{
    uint32_t mask = 0;
    int bits[32];
    int count = 0;

    // The first four masked layers (lowest first) get stencil bits 3, 2, 1, 0; the others none.
    void Build(uint32_t layerMask);
    // The stencil bits of the layers a light with this culling mask excludes.
    uint32_t ExcludedBits(uint32_t cullingMask) const;
};

// The layers at least one listed light excludes (lights with a zero mask are ignored).
uint32_t LayersExcludedByLights();

struct PrePassOutputs
{
    RenderTexture* normals = nullptr;
    RenderTexture* depthNormals = nullptr;
    RenderTexture* screenShadows = nullptr;
};

// Draws `items` (sorted here in place) and appends the items it cannot light to `forward`.
void RenderPrePassLoop(RenderLoop& loop, dynamic_array<RenderLoopItem>& items, dynamic_array<RenderLoopItem>& forward, PrePassOutputs& out,
                       bool linear);

// The lighting passes of a light by its lightmapping (0 realtime, 1 auto, 2 baked): the
// lightmap bit each pass's stencil reference carries, in drawing order.
int PrePassLightingPasses(int lightmapping, bool dualLightmaps, uint32_t passBits[2]);
