/*
 * Creates and caches the materials that draw a terrain: one for the base map and one per group of
 * four splats. Both getters first call FindShaders, which destroys the cached materials when the
 * template changes, so pointers returned earlier must not be used after such a call. The terrain
 * data is resolved again on every call, and textures and tiling are written into the cached splat
 * materials so that edits show. The set owns its materials; callers only borrow them.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaders.h"

#include <string>

namespace
{
void DestroyMaterial(Material*& material)
{
    if (material)
        DestroySingleObject(material);
    // The caller's own pointer is cleared, so a second call does nothing.
    material = nullptr;
}
} // namespace

SplatMaterialSet::SplatMaterialSet(TerrainData* terrainData) : m_TerrainData(terrainData) {}

SplatMaterialSet::~SplatMaterialSet() { DestroyMaterials(); }

void SplatMaterialSet::DestroyMaterials()
{
    for (Material*& m : m_Materials)
        DestroyMaterial(m);
    DestroyMaterial(m_BaseMapMaterial);
    m_BaseMapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    m_Template = nullptr;
}

void SplatMaterialSet::FindShaders(Material* templateMaterial)
{
    // The base map shader marks a finished lookup; while it is null, each call searches again.
    if (m_BaseMapShader && templateMaterial == m_Template)
        return;
    if (templateMaterial != m_Template)
    {
        DestroyMaterials();
        m_Template = templateMaterial;
    }
    if (templateMaterial)
        if (Shader* shader = templateMaterial->GetShader())
        {
            // The template's own shader draws the first four splats; a dependency that comes back
            // null is looked up by name below.
            m_FirstPassShader = shader;
            m_AddPassShader = shader->GetDependency("AddPassShader");
            m_BaseMapShader = shader->GetDependency("BaseMapShader");
        }
    if (!m_BaseMapShader)
        m_BaseMapShader = FindShaderByName("Diffuse");
    if (!m_FirstPassShader)
        m_FirstPassShader = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (!m_AddPassShader)
        m_AddPassShader = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    if (!m_FirstPassShader || !m_AddPassShader)
    {
        Shader* diffuse = FindShaderByName("Diffuse");
        if (!m_FirstPassShader)
            m_FirstPassShader = diffuse;
        if (!m_AddPassShader)
            m_AddPassShader = diffuse;
        ReportMissingTerrainShaders();
    }
}

Material* SplatMaterialSet::GetBaseMapMaterial(Material* templateMaterial)
{
    FindShaders(templateMaterial);
    TerrainData* data = m_TerrainData.Resolve();
    Texture2D* baseMap = data ? data->GetSplatDatabase().GetBaseMap() : nullptr;
    static const Chromaton::FastPropertyName mainTex = Chromaton::PropertyName("_MainTex");
    // A cached material that has lost its texture is rebuilt; while there is no base map this
    // happens on every call.
    if (!m_BaseMapMaterial || !m_BaseMapMaterial->GetTexture(mainTex))
    {
        DestroyMaterial(m_BaseMapMaterial);
        if (!m_BaseMapShader)
            return nullptr;
        m_BaseMapMaterial = Material::CreateMaterial(*m_BaseMapShader, 13);
        m_BaseMapMaterial->SetTexture(mainTex, baseMap);
    }
    if (templateMaterial)
    {
        m_BaseMapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
        // Set again because the copy may bring in the template's own _MainTex.
        m_BaseMapMaterial->SetTexture(mainTex, baseMap);
    }
    return m_BaseMapMaterial;
}

Material** SplatMaterialSet::GetSplatMaterials(Material* templateMaterial, int& passCount)
{
    FindShaders(templateMaterial);
    static const Chromaton::FastPropertyName mainTex = Chromaton::PropertyName("_MainTex");
    static const Chromaton::FastPropertyName control = Chromaton::PropertyName("_Control");
    TerrainData* data = m_TerrainData.Resolve();
    const int n = data ? data->GetSplatDatabase().GetSplatCount() : 0;
    Texture2D* baseMap = data ? data->GetSplatDatabase().GetBaseMap() : nullptr;
    int current = -1;
    passCount = 0;
    // With no splats the loop still runs once, so pass 0 exists with empty textures. Six splats
    // fill pass 0 with 0 to 3 and pass 1 with 4 and 5.
    for (int i = 0; i < std::max(n, 1); ++i)
    {
        const int p = i / 4;
        if (p >= kMaxPasses)
            break;
        Material*& material = m_Materials[p];
        if (p != current)
        {
            if (!material)
            {
                Shader* shader = i <= 3 ? m_FirstPassShader : m_AddPassShader;
                if (!shader)
                    break;
                material = Material::CreateMaterial(*shader, 13);
                // Adding the pass number makes later passes draw after the first: with both
                // shaders at queue 2000, pass 0 stays at 2000 and pass 1 gets 2001.
                const int queue = material->GetRenderQueue() + p;
                if (material->GetCustomRenderQueue() != queue)
                    material->SetCustomRenderQueue(queue);
            }
            if (templateMaterial)
                material->CopyPropertiesFromMaterial(*templateMaterial);
            if (material->HasProperty(mainTex))
                material->SetTexture(mainTex, baseMap);
            // A shader without this tag value ends the work here: its pass is counted, but gets no
            // control or splat textures from this call.
            if (material->GetTag("SplatCount", false, "") != "4")
            {
                passCount = p + 1;
                return m_Materials;
            }
            current = p;
        }
        material->SetTexture(control, n > 0 ? data->GetSplatDatabase().GetAlphaTexture(p) : nullptr);
        ApplySplatToMaterial(*material, i - 4 * p, i, true);
    }
    // The last pass that was set up is current; it is still -1 when the first had no shader, which
    // gives 0.
    passCount = current + 1;
    return m_Materials;
}

void SplatMaterialSet::ApplySplatToMaterial(Material& material, int k, int s, bool withNormalMap)
{
    static Chromaton::FastPropertyName splatNames[4], normalNames[4];
    if (!splatNames[0].IsValid())
        for (int i = 0; i < 4; ++i)
        {
            splatNames[i] = Chromaton::PropertyName(("_Splat" + std::to_string(i)).c_str());
            normalNames[i] = Chromaton::PropertyName(("_Normal" + std::to_string(i)).c_str());
        }
    if (k < 0 || k > 3)
        return;
    TerrainData* data = m_TerrainData.Resolve();
    const int n = data ? data->GetSplatDatabase().GetSplatCount() : 0;
    if (s < n)
    {
        const SplatPrototype& splat = data->GetSplatDatabase().GetSplatPrototypes()[size_t(s)];
        const Vector3f size = data->GetHeightmap().GetSize();
        if (material.HasProperty(splatNames[k]))
        {
            material.SetTexture(splatNames[k], splat.texture.Resolve());
            // Tiles across the terrain: 1000 units with 10-unit tiles give a scale of 100, and an
            // offset of 5 units becomes 5 / 1000 x 100 = 0.5 of a tile.
            const float sx = size.x / splat.tileSize.x, sz = size.z / splat.tileSize.y;
            material.SetTextureScale(splatNames[k], sx, sz);
            material.SetTextureOffset(splatNames[k], splat.tileOffset.x / size.x * sx, splat.tileOffset.y / size.z * sz);
        }
        if (withNormalMap && material.HasProperty(normalNames[k]))
            material.SetTexture(normalNames[k], splat.normalMap.Resolve());
    }
    else
    {
        // Past the last splat the slot is emptied, so a cached material does not keep the texture
        // of a removed layer there.
        if (material.HasProperty(splatNames[k]))
            material.SetTexture(splatNames[k], nullptr);
        if (withNormalMap && material.HasProperty(normalNames[k]))
            material.SetTexture(normalNames[k], nullptr);
    }
}
