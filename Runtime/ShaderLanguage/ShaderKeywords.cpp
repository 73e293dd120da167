/*
 * Maps keyword names to mask bits through a registry that is built on first request and can be
 * torn down and rebuilt. The size of the map doubles as the next free index, which holds because
 * entries are never removed one at a time. The global set lives apart from the registry and is not
 * touched by its clean-up.
 */
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <map>
#include <memory>
#include <string>

namespace
{
// Order must match BuiltinShaderKeyword, since the position in this array becomes the index.
const char* const kBuiltinKeywords[kBuiltinKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF",
    "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};

std::unique_ptr<std::map<std::string, int>>& Registry()
{
    static std::unique_ptr<std::map<std::string, int>> registry;
    return registry;
}
} // namespace

namespace ShaderKeywords
{
void RegisterBuiltinKeywords()
{
    Registry().reset(new std::map<std::string, int>());
    for (int i = 0; i < kBuiltinKeywordCount; ++i)
        Registry()->emplace(kBuiltinKeywords[i], i);
}

int GetKeywordIndex(const char* name)
{
    if (!Registry())
        RegisterBuiltinKeywords();
    std::map<std::string, int>& reg = *Registry();
    // A null name counts as the empty name, which takes an index like any other.
    const std::string key = name ? name : "";
    auto it = reg.find(key);
    if (it != reg.end())
        return it->second;
    if (reg.size() >= size_t(kMaxShaderKeywords))
        return kMaxShaderKeywords;
    const int index = int(reg.size());
    reg.emplace(key, index);
    return index;
}

void Cleanup() { Registry().reset(); }

const char* GetKeywordName(int index)
{
    if (!Registry())
        return nullptr;
    // Linear search; the returned text belongs to the map and lasts until the registry is replaced
    // or destroyed.
    for (const auto& entry : *Registry())
        if (entry.second == index)
            return entry.first.c_str();
    return nullptr;
}
} // namespace ShaderKeywords

ShaderKeywordSet& GetGlobalKeywordSet()
{
    static ShaderKeywordSet set;
    return set;
}
