/*
 * Keeps a material's values twice: the saved maps, which are serialized and hold colours in gamma
 * space, and a property sheet built for the current shader, which drawing reads. BuildProperties
 * fills gaps in the saved maps from the shader's defaults and then copies the saved values into a
 * new sheet. Setters write both copies and then refresh the state hashes, which passes use to find
 * their render state. SetPass and the shadow variants add the material's keywords to the global
 * set for the length of one pass.
 */
#include "Runtime/Materials/Material.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/ColorSpaceConversion.h"
#include "Runtime/Materials/GraphicsBlit.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <set>

using Chromaton::FastPropertyName;

namespace
{
// IDs instead of pointers: once a default material has been destroyed its ID no longer resolves,
// and the getter makes a new one.
int g_DefaultMaterialID = 0;
int g_DefaultDiffuseMaterialID = 0;

// Alpha is coverage rather than light, so it passes through unconverted in both directions.
ColorRGBAf ToLinear(const ColorRGBAf& c) { return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a); }
ColorRGBAf ToGamma(const ColorRGBAf& c) { return ColorRGBAf(LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a); }

Material* ResolveMaterial(int instanceID) { return instanceID ? PPtr<Material>::FromInstanceID(instanceID).Resolve() : nullptr; }

// A property name as stored: its text in a "FastPropertyName" record.
struct StoredPropertyName
{
    std::string name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

// One saved map as stored: an array of (name, value) pairs in key order. Reading clears the
// map and keeps the first entry of a repeated name.
template <typename Value>
struct StoredPropertyMap
{
    // Points at the sheet's own map, so a read through this temporary wrapper fills the real one.
    // The map has to outlive the transfer.
    std::map<FastPropertyName, Value>* map;
};

// The material's per-sheet notifications (a texture's mip bias or scale changed) and the
// shader reload's release of every material's per-pass state.
void MaterialPropertiesChanged(void* material) { static_cast<Material*>(material)->SetPropertiesChanged(); }

void ReleaseAllMaterialPasses()
{
    // Gathers the materials that exist now, so a shader reload reaches those nobody passed to it.
    std::vector<Object*> materials;
    Object::FindObjectsOfType(Material::kClassID, &materials, false);
    for (Object* o : materials)
        static_cast<Material*>(o)->ReleasePerPassCache();
}
} // namespace

// Property names are numbered at run time, so the text is stored and looked up again on reading.
// Remapping visits the values in place, and reading and writing go through a temporary array of
// pairs.
template <typename Value>
struct SerializeTraits<StoredPropertyMap<Value>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(StoredPropertyMap<Value>& data, TransferFunction& transfer)
    {
        typedef std::vector<std::pair<StoredPropertyName, Value>> Stored;
        if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        {
            for (auto& kv : *data.map)
                transfer.Transfer(kv.second, "second");
        }
        else if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            Stored stored;
            transfer.TransferSTLStyleArray(stored);
            // Emptied only after the array has been read, so no earlier entries mix with the
            // stored ones. The emplace below then ignores a name that is already there.
            data.map->clear();
            for (auto& e : stored)
            {
                FastPropertyName name;
                name.Init(e.first.name.c_str());
                data.map->emplace(name, e.second);
            }
        }
        else
        {
            // Filled only for writing. Other transfers, such as the one that describes the type
            // layout, pass an empty array because they need the element type and not the data.
            Stored stored;
            if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
                for (const auto& kv : *data.map)
                    stored.emplace_back(StoredPropertyName{kv.first.GetName()}, kv.second);
            transfer.TransferSTLStyleArray(stored);
        }
    }
};

template <typename TransferFunction>
void QuarnTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

template <typename TransferFunction>
void QuarnPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    StoredPropertyMap<QuarnTexEnv> texEnvs{&m_TexEnvs};
    transfer.Transfer(texEnvs, "m_TexEnvs");
    // Floats and colours hold no object references, so a remap has nothing to visit in them.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        StoredPropertyMap<float> floats{&m_Floats};
        transfer.Transfer(floats, "m_Floats");
        StoredPropertyMap<ColorRGBAf> colors{&m_Colors};
        transfer.Transfer(colors, "m_Colors");
    }
}

Material::Material(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material()
{
    if (m_Properties)
        m_Properties->Release();
    m_Properties = nullptr;
}

template <typename TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    // One function serves reading and writing, which keeps the field order the same in both.
    // Moving a field changes the binary layout and would misread data that is already stored.
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Material)

// Derived materials transfer these fields first.
template void Material::Transfer(BinaryReadTransfer&);
template void Material::Transfer(BinaryWriteTransfer&);
template void Material::Transfer(RemapPPtrTransfer&);
template void Material::Transfer(::TypeTreeTransfer&);

// ---- creation ---------------------------------------------------------------------------

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    // Reset and AwakeAfterLoad run while no shader is set, so the sheet they leave belongs to the
    // default shader. The last BuildProperties replaces it with a sheet for the given shader, and
    // therefore has to follow the assignment.
    Material* m = static_cast<Material*>(Object::CreateByClassID(kClassID, 0, kMemShader, kCreateObjectDefault));
    m->Reset();
    m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m->SetHideFlags(hideFlags);
    m->SetName(shader.GetName());
    m->m_Shader = &shader;
    m->BuildProperties();
    return m;
}

Material* Material::CreateCopy(const Material& source, int hideFlags)
{
    Material* m = static_cast<Material*>(Object::CreateByClassID(kClassID, 0, kMemShader, kCreateObjectDefault));
    m->Reset();
    m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m->SetHideFlags(hideFlags);
    m->SetName(source.GetName());
    m->m_Shader = source.m_Shader;
    // Only entries that are missing are added (for a new material, all of them).
    for (const auto& kv : source.m_SavedProperties.m_TexEnvs)
        m->m_SavedProperties.m_TexEnvs.insert(kv);
    for (const auto& kv : source.m_SavedProperties.m_Floats)
        m->m_SavedProperties.m_Floats.insert(kv);
    for (const auto& kv : source.m_SavedProperties.m_Colors)
        m->m_SavedProperties.m_Colors.insert(kv);
    m->BuildProperties();
    return m;
}

Material* Material::GetDefaultMaterial()
{
    // The earlier material is reused while its ID still resolves.
    if (Material* m = ResolveMaterial(g_DefaultMaterialID))
        return m;
    Material* m = static_cast<Material*>(Object::CreateByClassID(kClassID, 0, kMemShader, kCreateObjectDefault));
    m->Reset();
    m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m->SetHideFlags(kBuiltinHideFlags);
    // No shader of its own: it draws with the built-in default shader.
    m->m_Shader = PPtr<Shader>();
    m->SetName(Shader::GetDefault()->GetName());
    m->BuildProperties();
    g_DefaultMaterialID = m->GetInstanceID();
    return m;
}

Material* Material::GetDefaultDiffuseMaterial()
{
    if (Material* m = ResolveMaterial(g_DefaultDiffuseMaterialID))
        return m;
    // The fallback to the default shader covers both a missing script mapper and a mapper that
    // does not know "Diffuse".
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPointer())
        shader = mapper->FindShader("Diffuse");
    if (!shader)
        shader = Shader::GetDefault();
    Material* m = CreateMaterial(*shader, kBuiltinHideFlags);
    g_DefaultDiffuseMaterialID = m->GetInstanceID();
    return m;
}

Material* Material::CreateInstanceCopy()
{
    // Makes just the bare object, without Reset or AwakeAfterLoad. GetInstantiatedMaterial fills
    // in the fields afterwards.
    return static_cast<Material*>(Object::CreateByClassID(kClassID, 0, kMemShader, kCreateObjectDefault));
}

// Gives a renderer a material of its own. The copy records the renderer's ID as owner, so asking
// again with that copy returns it unchanged. For renderer 12, "Stone" first yields "Stone
// (Instance)" and then the same object; renderer 20 asking with that copy gets a further one,
// named "Stone (Instance) (Instance)".
Material* Material::GetInstantiatedMaterial(Material* material, Object* renderer, bool allowOutsidePlayMode)
{
    if (!material)
        material = GetDefaultDiffuseMaterial();
    if (!material)
        return nullptr;
    const int rendererID = renderer ? renderer->GetInstanceID() : 0;
    if (material->m_InstanceOwner == rendererID)
        return material;
    // Only a report: the copy is still made and returned.
    if (!allowOutsidePlayMode && !IsPlayModeActive())
        ErrorStringInstanceID("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. "
                              "You most likely want to use renderer.sharedMaterial instead.",
                              rendererID);

    Material* copy = material->CreateInstanceCopy();
    if (!copy)
        return nullptr;
    const std::string name = std::string(material->GetName()) + " (Instance)";
    copy->SetName(name.c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_InstanceOwner = rendererID;
    // The sheet is copied instead of rebuilt, so values that live only in the sheet, such as
    // matrices, come along. The hashes copied below describe that same content and need no new
    // computation.
    if (material->m_Properties)
        copy->ReplaceSheetWithCopyOf(*material->m_Properties);
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_ShaderKeywordSet = material->m_ShaderKeywordSet;
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    copy->m_PropertiesHash = material->m_PropertiesHash;
    return copy;
}

// ---- overrides --------------------------------------------------------------------------

void Material::Reset()
{
    NamedObject::Reset();
    // A negative value means the queue comes from the shader.
    m_CustomRenderQueue = -1;
    // The sheet and the saved maps are emptied before BuildProperties, which then takes the saved
    // values afresh from the shader's defaults.
    ClearProperties();
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    if (m_Shader.IsNull())
        Shader::GetDefault();
    RebuildKeywordSet();
    BuildProperties();
}

void Material::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // The keyword set is not stored, only the names are. It has to be rebuilt before
    // BuildProperties, because the shadow pass hashes computed there depend on it.
    RebuildKeywordSet();
    ClearProperties();
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    return int(sizeof(*this)) + (m_Properties ? m_Properties->GetMemorySize() : 0);
}

// ---- shader -----------------------------------------------------------------------------

Shader* Material::GetShaderOrDefault() const
{
    // Resolving gives null both for a reference that was never set and for a shader that is not
    // there, so either case draws with the default shader.
    Shader* s = m_Shader.Resolve();
    return s ? s : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    if (!shader)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = shader;
    // BuildProperties adds missing saved values and removes none. Values of the previous shader
    // therefore stay in the maps and apply again if that shader returns.
    BuildProperties();
    ReleasePerPassCache();
}

Shader* Material::GetShader() const { return GetShaderOrDefault(); }

int Material::GetRenderQueue() const
{
    // A custom queue of 0 or more wins, including 0 itself. Otherwise the shader's queue is used,
    // or 2000 when the shader has no parsed form.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Chromaton::Shader* runtime = GetShaderOrDefault()->GetShaderLabShader();
    return runtime ? runtime->queue : 2000;
}

std::string Material::GetTag(const std::string& tag, bool searchAllSubShaders, const std::string& defaultValue) const
{
    // Asks only the material's own shader and not the default one, so a material without a shader
    // answers with defaultValue. A negative tag value means the tag was not found.
    Shader* shader = m_Shader.Resolve();
    if (!shader || !shader->GetShaderLabShader())
        return defaultValue;
    const int value = shader->GetShaderLabShader()->GetTag(Chromaton::GetShaderTagID(tag.c_str()), !searchAllSubShaders);
    return value >= 0 ? std::string(Chromaton::GetShaderTagName(value)) : defaultValue;
}

int Material::GetPassCount()
{
    // Counts the passes of the active sub-shader only. Zero makes a loop over the passes draw
    // nothing.
    const Chromaton::Shader* runtime = GetShaderOrDefault()->GetShaderLabShader();
    if (!runtime || runtime->subShaders.empty())
        return 0;
    return runtime->GetActiveSubShader().GetPassCount();
}

// ---- properties -------------------------------------------------------------------------

void Material::RebuildKeywordSet()
{
    // The bit set is derived from the name list, so it is cleared first; a keyword removed from
    // the list would otherwise stay enabled.
    m_ShaderKeywordSet.Reset();
    for (const std::string& name : m_ShaderKeywords)
        m_ShaderKeywordSet.Enable(ShaderKeywords::GetKeywordIndex(name.c_str()));
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    RebuildKeywordSet();
}

void Material::ClearProperties()
{
    if (m_Properties)
        m_Properties->Release();
    m_Properties = nullptr;
    // Leaves the material without a sheet until BuildProperties runs, directly or through
    // EnsureProperties.
    m_PropertiesChanged = true;
}

void Material::ReplaceSheetWithCopyOf(const Chromaton::PropertySheet& source)
{
    // The old sheet is released before the source is copied, so the source must not be this
    // material's own sheet.
    if (m_Properties)
        m_Properties->Release();
    m_Properties = new Chromaton::PropertySheet(source);
    // The sheet reports changes to its owner, so the copy has to name this material and not the
    // one it was copied from.
    m_Properties->SetOwnerMaterial(this);
}

// Replaces the sheet in three steps: create it from the shader, complete the saved maps with
// defaults they lack, then write the saved values over the sheet. If the shader's default for a
// float is 1 and the saved value is 0.3, the map keeps 0.3 and the sheet ends with 0.3. Values
// without a saved entry, such as matrices, do not survive a rebuild.
void Material::BuildProperties()
{
    if (m_Properties)
        m_Properties->Release();
    m_Properties = nullptr;

    Shader* shader = GetShaderOrDefault();
    const Chromaton::Shader* runtime = shader->GetShaderLabShader();
    // A shader without a parsed form gives no sheet, so the other methods have to test
    // m_Properties even after EnsureProperties.
    if (!runtime)
        return;
    m_Properties = shader->CreatePropertySheet();
    m_Properties->SetOwnerMaterial(this);

    // Complete the saved values from the shader's defaults; saved values stay as they are.
    const Chromaton::PropertySheet& defaults = runtime->defaultProperties ? *runtime->defaultProperties : *m_Properties;
    // A texture's scale-offset and texel size also sit among the sheet's vectors. They are
    // recognised by address and kept out of the saved colours, because placement is saved with the
    // texture.
    std::set<const float*> placementVectors;
    for (const auto& kv : defaults.GetTexEnvs())
    {
        placementVectors.insert(kv.second.scaleOffset);
        placementVectors.insert(kv.second.texelSize);
    }
    // An emplace leaves an existing entry alone, which is what preserves the saved value.
    for (const auto& kv : defaults.GetFloats())
        m_SavedProperties.m_Floats.emplace(FastPropertyName(kv.first), kv.second);
    for (const auto& kv : defaults.GetVectors())
        if (!placementVectors.count(kv.second.v))
            m_SavedProperties.m_Colors.emplace(FastPropertyName(kv.first), ColorRGBAf(kv.second.v[0], kv.second.v[1], kv.second.v[2], kv.second.v[3]));
    for (const auto& kv : defaults.GetTexEnvs())
    {
        if (m_SavedProperties.m_TexEnvs.count(FastPropertyName(kv.first)))
            continue;
        QuarnTexEnv saved;
        // Column-major: the diagonal holds the scale and elements 12 and 13 the offset. Tiling
        // twice in x with a shift of 0.25 in y has m[0] = 2, m[5] = 1, m[12] = 0 and m[13] = 0.25.
        const float* m = kv.second.env->matrix;
        saved.m_Scale = Vector2f(m[0], m[5]);
        saved.m_Offset = Vector2f(m[12], m[13]);
        m_SavedProperties.m_TexEnvs.emplace(FastPropertyName(kv.first), saved);
    }

    // Apply the saved values to the properties the shader declares.
    std::vector<int> names;
    // The names are collected first, so the sheet is not written to while its table is being
    // walked.
    for (const auto& kv : m_Properties->GetFloats())
        names.push_back(kv.first);
    for (int name : names)
    {
        auto it = m_SavedProperties.m_Floats.find(FastPropertyName(name));
        if (it != m_SavedProperties.m_Floats.end())
            m_Properties->SetFloat(name, it->second);
    }
    names.clear();
    for (const auto& kv : m_Properties->GetVectors())
        names.push_back(kv.first);
    // Saved colours are in gamma space. Only properties the shader declares as colours are
    // converted; a plain vector, such as a direction, is copied as it is.
    const bool linear = GetActiveColorSpace() == 1;
    for (int name : names)
    {
        auto it = m_SavedProperties.m_Colors.find(FastPropertyName(name));
        if (it == m_SavedProperties.m_Colors.end())
            continue;
        const ColorRGBAf c = linear && m_Properties->IsColorProperty(name) ? ToLinear(it->second) : it->second;
        m_Properties->SetVector(name, c.r, c.g, c.b, c.a);
    }
    names.clear();
    for (const auto& kv : m_Properties->GetTexEnvs())
        names.push_back(kv.first);
    for (int name : names)
    {
        auto it = m_SavedProperties.m_TexEnvs.find(FastPropertyName(name));
        if (it == m_SavedProperties.m_TexEnvs.end())
            continue;
        const QuarnTexEnv& t = it->second;
        m_Properties->SetTextureWithPlacement(name, t.m_Texture.Resolve(), t.m_Scale.x, t.m_Scale.y, t.m_Offset.x, t.m_Offset.y);
    }
    // Comes last because the hashes are computed from the values just written.
    UpdateStateHashes();
}

void Material::EnsureProperties()
{
    if (!m_Properties)
        BuildProperties();
}

const Chromaton::PropertySheet& Material::GetProperties()
{
    EnsureProperties();
    // Handed out when the shader gives no sheet, so callers get a valid reference either way. A
    // reference to the real sheet lasts only until the sheet is next replaced.
    static const Chromaton::PropertySheet kEmpty;
    return m_Properties ? *m_Properties : kEmpty;
}

void Material::UpdateStateHashes()
{
    // Zero stands for a hash that was not computed. A material without a shader of its own stays
    // at zero, even though it draws with the default shader.
    m_ShadowCasterHash = m_ShadowCollectorHash = m_PropertiesHash = 0;
    Shader* shader = m_Shader.Resolve();
    if (!shader || !m_Properties || !shader->GetShaderLabShader())
        return;
    Chromaton::Shader* runtime = shader->GetShaderLabShader();
    const int active = shader->GetActiveSubShaderIndex();
    // A shader need not have either shadow pass; the hash of an absent one stays zero.
    if (Chromaton::Pass* p = shader->GetShadowCasterPass(active))
        m_ShadowCasterHash = p->ComputeFixedStateHash(m_ShaderKeywordSet, m_Properties);
    if (Chromaton::Pass* p = shader->GetShadowCollectorPass(active))
        m_ShadowCollectorHash = p->ComputeFixedStateHash(m_ShaderKeywordSet, m_Properties);
    m_PropertiesHash = Chromaton::ComputePropertiesHash(runtime->stateProperties, m_Properties);
    // SetPass hands the same hash to the shader, so the state blocks for the new hash are created
    // here, before a draw can ask for them.
    runtime->CreateStateBlocks(m_PropertiesHash, m_Properties);
}

// The cheap form of UpdateStateHashes for one changed property: a hash is computed again only if
// its pass, or the shader's list of state properties, uses that name. A tint that neither shadow
// pass nor the render state reads changes no hash.
void Material::UpdateHashesForProperty(FastPropertyName name)
{
    Shader* shader = m_Shader.Resolve();
    if (!shader || !m_Properties || !shader->GetShaderLabShader())
        return;
    Chromaton::Shader* runtime = shader->GetShaderLabShader();
    const int active = shader->GetActiveSubShaderIndex();
    if (Chromaton::Pass* p = shader->GetShadowCasterPass(active))
        if (p->usedProperties.count(name.index))
            m_ShadowCasterHash = p->ComputeFixedStateHash(m_ShaderKeywordSet, m_Properties);
    if (Chromaton::Pass* p = shader->GetShadowCollectorPass(active))
        if (p->usedProperties.count(name.index))
            m_ShadowCollectorHash = p->ComputeFixedStateHash(m_ShaderKeywordSet, m_Properties);
    if (std::find(runtime->stateProperties.begin(), runtime->stateProperties.end(), name.index) != runtime->stateProperties.end())
    {
        m_PropertiesHash = Chromaton::ComputePropertiesHash(runtime->stateProperties, m_Properties);
        runtime->CreateStateBlocks(m_PropertiesHash, m_Properties);
    }
}

void Material::PropertyChanged(FastPropertyName name)
{
    // Setters call this after writing the sheet, since the hashes are computed from the new value.
    m_PropertiesChanged = true;
    UpdateHashesForProperty(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    EnsureProperties();
    // The saved map takes the gamma colour and only for a name it already has. A name unknown to
    // the map lives in the sheet alone, so it is not serialized and a rebuild drops it.
    auto it = m_SavedProperties.m_Colors.find(name);
    if (it != m_SavedProperties.m_Colors.end())
        it->second = color;
    if (m_Properties)
    {
        const ColorRGBAf c = GetActiveColorSpace() == 1 && m_Properties->IsColorProperty(name.index) ? ToLinear(color) : color;
        m_Properties->SetVector(name.index, c.r, c.g, c.b, c.a);
    }
    PropertyChanged(name);
}

void Material::SetColorComponent(FastPropertyName name, int index, float value)
{
    // Indices 0 to 3 stand for r, g, b and a; another index changes nothing.
    if (index < 0 || index > 3)
        return;
    EnsureProperties();
    auto it = m_SavedProperties.m_Colors.find(name);
    if (it != m_SavedProperties.m_Colors.end())
        it->second.GetPtr()[index] = value;
    if (m_Properties)
    {
        // Every component is converted, alpha too.
        const float v = GetActiveColorSpace() == 1 && m_Properties->IsColorProperty(name.index) ? GammaToLinearSpace(value) : value;
        m_Properties->SetVectorComponent(name.index, index, v);
    }
    PropertyChanged(name);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    EnsureProperties();
    // As with colours, only an existing saved entry is updated, while the sheet takes the value
    // under any name.
    auto it = m_SavedProperties.m_Floats.find(name);
    if (it != m_SavedProperties.m_Floats.end())
        it->second = value;
    if (m_Properties)
        m_Properties->SetFloat(name.index, value);
    PropertyChanged(name);
}

void Material::SetMatrix(FastPropertyName name, const float matrix[16])
{
    // There is no saved map for matrices, so the value exists in the sheet only.
    EnsureProperties();
    if (m_Properties)
        m_Properties->SetFloatBlock(name.index, 16, matrix);
    PropertyChanged(name);
}

// Writes a value into the sheet for one draw and leaves the saved maps alone. The sheet's own
// value is kept first, so RestoreDrawOverrides can put it back. The count selects the kind: 1 is a
// float, 4 a vector and 16 a matrix; other counts are ignored.
void Material::SetDrawOverride(FastPropertyName name, int count, const float* values)
{
    if (count != 1 && count != 4 && count != 16)
        return;
    EnsureProperties();
    if (!m_Properties)
        return;
    // Only the first override of a name keeps the old value. If a float of 0.2 is overridden with
    // 0.5 and then 0.9, a second record would store 0.5 as the material's own value; with one
    // record the restore returns to 0.2.
    bool kept = false;
    for (const DrawOverride& o : m_DrawOverrides)
        kept |= o.name == name.index;
    if (!kept)
    {
        DrawOverride o{name.index, count, false, {}};
        const float* own = nullptr;
        int ownCount = 0;
        if (count == 1)
            own = m_Properties->FindFloat(name.index);
        else if (count == 4)
            own = m_Properties->FindVector(name.index);
        else
            own = m_Properties->GetFloatBlock(name.index, &ownCount);
        // A float block of another length does not fit the 16 kept values and is treated as not
        // existing.
        if (own && (count != 16 || ownCount == 16))
        {
            o.existed = true;
            std::memcpy(o.own, own, sizeof(float) * size_t(count));
        }
        m_DrawOverrides.push_back(o);
    }
    if (count == 1)
        m_Properties->SetFloat(name.index, values[0]);
    else if (count == 4)
    {
        ColorRGBAf c(values[0], values[1], values[2], values[3]);
        // The incoming colour is converted like one given to SetColor. The value kept above came
        // from the sheet and is already linear, so the restore writes it back without converting.
        if (GetActiveColorSpace() == 1 && m_Properties->IsColorProperty(name.index))
            c = ToLinear(c);
        m_Properties->SetVector(name.index, c.r, c.g, c.b, c.a);
    }
    else
        m_Properties->SetFloatBlock(name.index, 16, values);
    PropertyChanged(name);
}

// Undoes the SetDrawOverride calls made since the last restore, and must run before the next draw
// that should see the material's own values.
void Material::RestoreDrawOverrides()
{
    if (m_DrawOverrides.empty())
        return;
    for (const DrawOverride& o : m_DrawOverrides)
    {
        if (!m_Properties)
            break;
        // The name had no value before the override, so it is removed; writing a zero would leave
        // HasProperty answering differently than before.
        if (!o.existed)
            m_Properties->RemoveValue(o.name);
        else if (o.count == 1)
            m_Properties->SetFloat(o.name, o.own[0]);
        else if (o.count == 4)
            m_Properties->SetVector(o.name, o.own);
        else
            m_Properties->SetFloatBlock(o.name, 16, o.own);
        // The override may have changed the hashes, so they are computed again from the restored
        // value.
        PropertyChanged(FastPropertyName(o.name));
    }
    // Without this, the next override of the same name would find an old record and not keep the
    // current value.
    m_DrawOverrides.clear();
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    EnsureProperties();
    // The saved entry's scale and offset stay as they were; only the texture reference changes.
    auto it = m_SavedProperties.m_TexEnvs.find(name);
    if (it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Texture = texture;
    if (m_Properties)
        m_Properties->SetTexture(name.index, texture);
    PropertyChanged(name);
}

void Material::SetTextureOffset(FastPropertyName name, float x, float y)
{
    EnsureProperties();
    auto it = m_SavedProperties.m_TexEnvs.find(name);
    if (it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Offset = Vector2f(x, y);
    if (m_Properties)
        m_Properties->SetTextureOffset(name.index, x, y);
    PropertyChanged(name);
}

void Material::SetTextureScale(FastPropertyName name, float x, float y)
{
    EnsureProperties();
    auto it = m_SavedProperties.m_TexEnvs.find(name);
    if (it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Scale = Vector2f(x, y);
    if (m_Properties)
        m_Properties->SetTextureScale(name.index, x, y);
    PropertyChanged(name);
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    // Indices 0 and 1 are the scale's x and y, 2 and 3 the offset's. Index 3 with 0.5 sets the
    // offset's y to 0.5.
    if (index < 0 || index > 3)
        return;
    EnsureProperties();
    auto it = m_SavedProperties.m_TexEnvs.find(name);
    if (it != m_SavedProperties.m_TexEnvs.end())
    {
        if (index < 2)
            (index == 0 ? it->second.m_Scale.x : it->second.m_Scale.y) = value;
        else
            (index == 2 ? it->second.m_Offset.x : it->second.m_Offset.y) = value;
    }
    if (m_Properties)
        m_Properties->SetTextureScaleOffsetComponent(name.index, index, value);
    PropertyChanged(name);
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsureProperties();
    // Reads the sheet, so a draw override shows here while it is in force. The linear value is
    // converted back, and the caller gets the space that SetColor takes.
    const float* v = m_Properties ? m_Properties->FindVector(name.index) : nullptr;
    if (!v)
        return ColorRGBAf(0, 0, 0, 0);
    const ColorRGBAf c(v[0], v[1], v[2], v[3]);
    return GetActiveColorSpace() == 1 && m_Properties->IsColorProperty(name.index) ? ToGamma(c) : c;
}

float Material::GetFloat(FastPropertyName name)
{
    EnsureProperties();
    const float* v = m_Properties ? m_Properties->FindFloat(name.index) : nullptr;
    // An absent property also reads as 0; HasProperty tells the two apart.
    return v ? *v : 0.0f;
}

Texture* Material::GetTexture(FastPropertyName name) const
{
    // Reads the saved map rather than the sheet, which lets the method stay const and build
    // nothing. A texture set under a name without a saved entry is not found here.
    auto it = m_SavedProperties.m_TexEnvs.find(name);
    return it != m_SavedProperties.m_TexEnvs.end() ? it->second.m_Texture.Resolve() : nullptr;
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsureProperties();
    return m_Properties && m_Properties->HasProperty(name.index);
}

void Material::CopyPropertiesFromMaterial(Material& source)
{
    // The maps are replaced as a whole, so entries that only this material had are gone. The
    // shader, the keywords and the render queue are not copied.
    m_SavedProperties.m_TexEnvs = source.m_SavedProperties.m_TexEnvs;
    m_SavedProperties.m_Floats = source.m_SavedProperties.m_Floats;
    m_SavedProperties.m_Colors = source.m_SavedProperties.m_Colors;
    // Builds the source's sheet if it has none yet, as there would otherwise be nothing to copy.
    source.EnsureProperties();
    if (m_Properties)
        m_Properties->Release();
    m_Properties = nullptr;
    if (source.m_Properties)
        ReplaceSheetWithCopyOf(*source.m_Properties);
    m_PropertiesChanged = true;
    if (m_Shader.IsNull())
        Shader::GetDefault();
    // The copied values are hashed against this material's own shader and keywords, which may
    // differ from the source's.
    UpdateStateHashes();
}

// ---- drawing ----------------------------------------------------------------------------

void Material::ReleasePerPassCache() { m_PropertiesChanged = false; }

// Applies one pass with the material's keywords switched on as well as the global ones. With a
// global mask of 0001 and a material mask of 0100 the pass sees 0101, and the global mask is 0001
// again afterwards. The returned bindings come straight from the shader.
const ShaderChannelBindings* Material::SetPass(int pass, int subShader)
{
    ShaderKeywordSet& global = GetGlobalKeywordSet();
    const ShaderKeywordSet saved = global;
    global.mask |= m_ShaderKeywordSet.mask;
    Shader* shader = GetShaderOrDefault();
    // Has to precede ApplyPass, because building the sheet also computes the hash passed there.
    EnsureProperties();
    if (m_PropertiesChanged)
        ReleasePerPassCache();
    const ShaderChannelBindings* channels = shader->ApplyPass(subShader, pass, m_PropertiesHash, m_Properties);
    // Restored before returning; the keywords would otherwise leak into the passes of other
    // materials.
    global = saved;
    return channels;
}

// Draws with another shader while still supplying this material's values, hash and keywords. A
// null shader applies nothing, and the material's own shader takes the ordinary path.
const ShaderChannelBindings* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (!shader)
        return nullptr;
    if (shader == m_Shader.Resolve())
        return SetPass(pass, subShader);
    ShaderKeywordSet& global = GetGlobalKeywordSet();
    const ShaderKeywordSet saved = global;
    global.mask |= m_ShaderKeywordSet.mask;
    EnsureProperties();
    const ShaderChannelBindings* channels = shader->ApplyPass(subShader, pass, m_PropertiesHash, m_Properties);
    global = saved;
    return channels;
}

const ShaderChannelBindings* Material::ApplyPassKeepingKeywords(Chromaton::Pass* pass)
{
    // An absent shadow pass applies nothing and binds no channels.
    if (!pass)
        return nullptr;
    // The sheet is used as it is, so it must have been built already. ShadowPass does that while
    // the argument for this call is evaluated.
    ShaderKeywordSet& global = GetGlobalKeywordSet();
    const ShaderKeywordSet saved = global;
    global.mask |= m_ShaderKeywordSet.mask;
    const ShaderChannelBindings* channels = pass->ApplyPass(m_PropertiesHash, m_Properties);
    global = saved;
    return channels;
}

Chromaton::Pass* Material::ShadowPass(Shader* shader, int subShader, bool caster)
{
    // Done here even though the lookup does not need the sheet, because the caller applies the
    // returned pass with it.
    EnsureProperties();
    return caster ? shader->GetShadowCasterPass(subShader) : shader->GetShadowCollectorPass(subShader);
}

const ShaderChannelBindings* Material::SetShadowCasterPass(int subShader)
{
    return ApplyPassKeepingKeywords(ShadowPass(GetShaderOrDefault(), subShader, true));
}

const ShaderChannelBindings* Material::SetShadowCasterPassWithShader(Shader* shader, int subShader)
{
    // Unlike SetPassWithShader, a null shader here means the material's own, or the default one
    // when it has none.
    if (!shader || shader == m_Shader.Resolve())
        return SetShadowCasterPass(subShader);
    return ApplyPassKeepingKeywords(ShadowPass(shader, subShader, true));
}

const ShaderChannelBindings* Material::SetShadowCollectorPass(int subShader)
{
    return ApplyPassKeepingKeywords(ShadowPass(GetShaderOrDefault(), subShader, false));
}

const ShaderChannelBindings* Material::SetShadowCollectorPassWithShader(Shader* shader, int subShader)
{
    // Same fallback as for the caster: a null or identical shader uses the material's own
    // collector pass.
    if (!shader || shader == m_Shader.Resolve())
        return SetShadowCollectorPass(subShader);
    return ApplyPassKeepingKeywords(ShadowPass(shader, subShader, false));
}

void RegisterClassCallbacks_Material()
{
    RegisterClassCallbacks(
        Material::kClassID,
        [] {
            RegisterObjectClass<Material>();
            // The sheet and the shader code reach materials only through these callbacks. They are
            // installed together with the class, so they are in place once the registration
            // callback has run.
            Chromaton::SetMaterialPropertiesChangedHook(&MaterialPropertiesChanged);
            SetReleaseMaterialPassesHook(&ReleaseAllMaterialPasses);
            InstallGraphicsBlitCopy();
        },
        nullptr, nullptr, nullptr);
}
