/*
 * Keeps a table of shaders and their names, and finds shaders by name for the rest of the engine.
 * The saved form is a list of (reference, name) pairs ordered by instance ID; a second index from
 * name to instance ID is derived from it and has to be rebuilt after each change to the list.
 * Lookups go through that index, first with the name as given and then with its current name if it
 * is an old built-in one. On top of this sits a helper that keeps one material per caller for a
 * shader found by name.
 */
#include "Runtime/Materials/ScriptMapper.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Materials/Material.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Old built-in shader names and their current names, searched in order (leading blanks are
// part of the names).
const char* const kOldBuiltinNames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
// Adding or removing a row means changing this count too, or the build stops here.
static_assert(sizeof(kOldBuiltinNames) / sizeof(kOldBuiltinNames[0]) == 37, "37 old names");

// The stored form: a "NameToObjectMap" holding the object-to-name map ("map", an array of
// (reference, name) pairs).
struct ShaderNameMap
{
    // Points at the mapper's own list, so a read fills it in place and nothing is copied back.
    ScriptMapper::ObjectToName* map;
};
// Holds the same pointer as ShaderNameMap but must be a separate type, since each nesting level of
// the stored form gets its type string from its own SerializeTraits.
struct NameToObjectMap
{
    ScriptMapper::ObjectToName* map;
};

// Names are ignored, so two entries for one shader compare as equal whatever they are called.
bool ByInstanceID(const std::pair<PPtr<Shader>, std::string>& a, const std::pair<PPtr<Shader>, std::string>& b)
{
    return a.first.GetInstanceID() < b.first.GetInstanceID();
}
} // namespace

template <>
struct SerializeTraits<ShaderNameMap>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(ShaderNameMap& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(*data.map);
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            // Read as references to loaded objects: ordered by instance ID, and a repeated
            // key keeps its first entry. (Read as raw file references, as content tools do,
            // the entries stay as stored.)
            if (transfer.NeedsInstanceIDRemapping())
            {
                // The sort must be stable for the first stored entry of a key to win, and must
                // come before the pass below, which compares only neighbours. For example, IDs and
                // names (7, A), (3, B), (7, C) sort to (3, B), (7, A), (7, C) and end as (3, B),
                // (7, A).
                std::stable_sort(data.map->begin(), data.map->end(), ByInstanceID);
                ScriptMapper::ObjectToName unique;
                for (const auto& e : *data.map)
                    if (unique.empty() || unique.back().first != e.first)
                        unique.push_back(e);
                data.map->swap(unique);
            }
        }
    }
};

template <>
struct SerializeTraits<NameToObjectMap>
{
    static const char* GetTypeString() { return "NameToObjectMap"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(NameToObjectMap& data, TransferFunction& transfer)
    {
        ShaderNameMap inner{data.map};
        transfer.Transfer(inner, "m_ObjectToName");
    }
};

// Matches the whole name exactly, leading blank included: " Bumped" gives "Bumped Diffuse", while
// "Bumped" gives null. The result points at static text, so the caller never frees it.
const char* FindCurrentBuiltinShaderName(const std::string& oldName)
{
    for (const auto& pair : kOldBuiltinNames)
        if (oldName == pair[0])
            return pair[1];
    return nullptr;
}

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

template <typename TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NameToObjectMap map{&m_ObjectToName};
    transfer.Transfer(map, "m_Shaders");
    // The name index is not stored, so a read has to derive it from the list just filled.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        RebuildNameIndex();
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

void ScriptMapper::RebuildNameIndex()
{
    m_NameToObject.clear();
    for (const auto& kv : m_ObjectToName)
        m_NameToObject.emplace(kv.second, kv.first.GetInstanceID());
}

// Registers a shader, or updates its name if it is already listed.
void ScriptMapper::AddShader(Shader& shader)
{
    const PPtr<Shader> key(&shader);
    // Needs the list ordered by instance ID. The empty name is only filler, as ByInstanceID never
    // looks at it. Inserting at the position found keeps the order for the next call.
    auto it = std::lower_bound(m_ObjectToName.begin(), m_ObjectToName.end(), std::make_pair(key, std::string()), ByInstanceID);
    if (it != m_ObjectToName.end() && it->first == key)
        it->second = shader.GetShaderName();
    else
        m_ObjectToName.insert(it, std::make_pair(key, shader.GetShaderName()));
    // A full rebuild also drops the previous name of a shader that was renamed; adding only the
    // new name would leave the old one findable.
    RebuildNameIndex();
}

// Returns null when neither the name nor its current equivalent leads to a shader that resolves.
Shader* ScriptMapper::FindShader(const std::string& name)
{
    auto lookup = [this](const std::string& n) -> Shader* {
        Shader* found = nullptr;
        auto range = m_NameToObject.equal_range(n);
        for (auto it = range.first; it != range.second; ++it)
        {
            // The index holds IDs rather than pointers, so an entry may no longer resolve.
            // Skipping it lets another shader of the same name still be found.
            Shader* s = PPtr<Shader>::FromInstanceID(it->second).Resolve();
            if (!s)
                continue;
            // A shader lacking any of the built-in hide flags replaces whatever was found before,
            // so a project's shader beats a built-in one of the same name in either order. Among
            // several such shaders the last one wins; among built-in ones, the first.
            if (!found || (s->GetHideFlags() & kBuiltinHideFlags) != kBuiltinHideFlags)
                found = s;
        }
        return found;
    };
    if (Shader* s = lookup(name))
        return s;
    // Tried second, so a shader that really carries an old name is still found under it. The
    // translation is a single step: " Glossy" is looked up as "Specular", and that result is not
    // translated again.
    if (const char* current = FindCurrentBuiltinShaderName(name))
        return lookup(current);
    return nullptr;
}

ScriptMapper* GetScriptMapperPointer() { return static_cast<ScriptMapper*>(GetGlobalManagerPointer(kScriptMapper)); }

// The caller owns the kept reference and passes the same one each time. Ask again for each use
// instead of storing the returned pointer, because a later call may destroy that material. When
// the shader is not found, the result is null and the kept material is left alone.
Material* GetBuiltinShaderMaterial(const char* shaderName, PPtr<Material>& kept)
{
    ScriptMapper* mapper = GetScriptMapperPointer();
    Shader* shader = mapper ? mapper->FindShader(shaderName) : nullptr;
    if (!shader)
        return nullptr;
    // Compares the stored reference, not GetShader, which would answer the default shader for a
    // material that has none set.
    Material* material = kept.Resolve();
    if (!material || material->GetShaderPPtr() != PPtr<Shader>(shader))
    {
        // The kept one belongs to a shader that is gone or no longer mapped (drawn, it would
        // fall back to the error shader): it makes way for one of the mapped shader.
        if (material)
            DestroySingleObject(material);
        material = Material::CreateMaterial(*shader, 13);
        kept = material;
    }
    return material;
}

void RegisterClassCallbacks_ScriptMapper()
{
    RegisterClassCallbacks(ScriptMapper::kClassID, [] { RegisterObjectClass<ScriptMapper>(); }, nullptr, nullptr, nullptr);
}
