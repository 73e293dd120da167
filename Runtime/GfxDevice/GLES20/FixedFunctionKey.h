// The fixed-function state of one draw, from which the device generates, caches and picks
// a GLSL program; and the three orderings by which its caches compare keys.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

// Holds plain integers alone, with per-unit arrays of eight. A new field that changes the
// generated GLSL must also join the matching comparison below, or two different states would share
// one cached shader.
struct FixedFunctionKey
{
    // One packed combiner word per unit. When the colour and alpha words of a unit are equal, the
    // fragment generator writes a single RGBA statement in place of two.
    int32_t colorCombine[8];
    int32_t alphaCombine[8];
    uint8_t isCube[8];
    int32_t texGen[8];
    int32_t textureCount;
    uint32_t lightTypes; // four bits per light
    uint32_t texMatrixBits; // two bits per unit: bit 0 uses its matrix, bit 1 projected
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaTest;
    uint8_t lightingOn;
    uint8_t specularOn;
    uint8_t allLightsDirectional;
    uint8_t isPoints;
    uint8_t useFFColor;
    uint8_t colorMaterialAmbientDiffuse;
    uint8_t colorMaterialEmission;
    uint8_t reserved;

    FixedFunctionKey() { Clear(); }
    void Clear()
    {
        // Wipes padding as well as fields. This works because no member has a constructor or owns
        // memory; a std::string member would be corrupted here.
        std::memset(this, 0, sizeof(*this));
        // -1 keeps a unit that was not set distinct from one whose combiner word is 0.
        for (int i = 0; i < 8; ++i)
            colorCombine[i] = alphaCombine[i] = -1;
        specularOn = 1;
    }
    // Unit 2 uses bits 4 and 5: with texMatrixBits 0x30 both this and IsProjected(2) return true,
    // with 0x10 this one alone.
    bool UsesTextureMatrix(int unit) const { return (texMatrixBits >> (unit * 2)) & 1; }
    bool IsProjected(int unit) const { return (texMatrixBits >> (unit * 2 + 1)) & 1; }
    // With lightTypes 0x21, light 0 has type 1 and light 1 has type 2.
    int LightType(int light) const { return int((lightTypes >> (light * 4)) & 0xF); }
};

// Orders keys by what the vertex generator reads. Keys that differ just in combiners or alpha test
// compare as equal and can share one vertex shader.
struct FFVertexKeyLess
{
    static auto Tie(const FixedFunctionKey& k)
    {
        return std::make_tuple(k.lightingOn, k.specularOn, k.lightCount, k.allLightsDirectional, k.lightTypes, k.texMatrixBits, k.useFFColor,
                               k.colorMaterialAmbientDiffuse, k.colorMaterialEmission, k.fogMode, k.isPoints, k.textureCount);
    }
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        const auto ta = Tie(a), tb = Tie(b);
        if (ta != tb)
            return ta < tb;
        // textureCount is part of the tuple, so both keys have the same count here. Units beyond
        // it are skipped, and leftovers in them do not split the cache.
        for (int i = 0; i < a.textureCount && i < 8; ++i)
        {
            if (a.isCube[i] != b.isCube[i])
                return a.isCube[i] < b.isCube[i];
            if (a.texGen[i] != b.texGen[i])
                return a.texGen[i] < b.texGen[i];
        }
        return false;
    }
};

// Orders keys by the fragment side: lighting and texture matrices are left out, so differently lit
// draws can share a fragment shader.
struct FFFragmentKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        if (a.fogMode != b.fogMode)
            return a.fogMode < b.fogMode;
        if (a.textureCount != b.textureCount)
            return a.textureCount < b.textureCount;
        for (int i = 0; i < a.textureCount && i < 8; ++i)
        {
            const auto ta = std::make_tuple(a.isCube[i], a.texGen[i], a.colorCombine[i], a.alphaCombine[i]);
            const auto tb = std::make_tuple(b.isCube[i], b.texGen[i], b.colorCombine[i], b.alphaCombine[i]);
            if (ta != tb)
                return ta < tb;
        }
        if (a.reserved != b.reserved)
            return a.reserved < b.reserved;
        return a.alphaTest < b.alphaTest;
    }
};

struct FFProgramKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        // Vertex order decides first and fragment order breaks ties. The second, swapped test
        // tells "greater" from "equal"; without it two keys could each count as less than the
        // other, which breaks the strict weak ordering that sorted containers rely on.
        if (FFVertexKeyLess()(a, b))
            return true;
        if (FFVertexKeyLess()(b, a))
            return false;
        return FFFragmentKeyLess()(a, b);
    }
};

// GLSL sources that reproduce the key's fixed-function state.
void GenerateFixedFunctionVertexShader(std::string& out, const FixedFunctionKey& key);
void GenerateFixedFunctionFragmentShader(std::string& out, const FixedFunctionKey& key);
