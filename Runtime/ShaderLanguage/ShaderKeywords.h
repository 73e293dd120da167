// Shader keywords: each keyword name gets a small index so that a set of keywords is one
// 64-bit mask. Indices never change while the process runs; the 19 built-in keywords take
// 0-18. The 65th distinct name and every later new name get 64, which no set can hold, so
// such keywords are silently off everywhere. Main thread only.
#pragma once

#include <cstdint>

enum
{
    kMaxShaderKeywords = 64
};

enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional,
    kKeywordDirectionalCookie,
    kKeywordPoint,
    kKeywordPointCookie,
    kKeywordShadowsOff,
    kKeywordShadowsDepth,
    kKeywordShadowsScreen,
    kKeywordShadowsCube,
    kKeywordShadowsSoft,
    kKeywordShadowsSplitSpheres,
    kKeywordShadowsNative,
    kKeywordLightmapOff,
    kKeywordLightmapOn,
    kKeywordDirLightmapOff,
    kKeywordDirLightmapOn,
    kKeywordVertexLightOn,
    kKeywordSoftParticlesOn,
    kKeywordHDRLightPrepassOn,
    kBuiltinKeywordCount
};

// A 64-bit set of keyword indices (indices 0-31 in the low word, 32-63 in the high word).
struct ShaderKeywordSet
{
    uint64_t mask = 0;

    void Enable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            mask |= uint64_t(1) << index;
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            mask &= ~(uint64_t(1) << index);
    }
    bool IsEnabled(int index) const { return index >= 0 && index < kMaxShaderKeywords && (mask >> index) & 1; }
    void Reset() { mask = 0; }
    uint32_t LowWord() const { return uint32_t(mask); }
    uint32_t HighWord() const { return uint32_t(mask >> 32); }
    bool operator==(const ShaderKeywordSet& o) const { return mask == o.mask; }
};

namespace ShaderKeywords
{
// Creates the registry (with the built-in keywords) when needed; a new name gets the next
// index while fewer than 64 names exist, else 64 and nothing is registered.
int GetKeywordIndex(const char* name);
void RegisterBuiltinKeywords();
// Destroys the registry (shut-down); the next request registers the built-ins again.
void Cleanup();
// The name of an index, or null.
const char* GetKeywordName(int index);
} // namespace ShaderKeywords

// The process-wide set the render loops keep for the current light, shadow and lightmap
// state; a material ORs its own set in while it sets a pass.
ShaderKeywordSet& GetGlobalKeywordSet();
