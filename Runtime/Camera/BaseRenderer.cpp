/*
 * Keeps a renderer's lightmap index and property-block hash, and lends the block's values to a
 * material for drawing. `ApplyCustomProperties` first clears what an earlier renderer left on the
 * material, then sets the overrides that the chosen sub-shader uses and notes the material in a
 * global list. `RestoreCustomPropertyOverrides` walks that list once the scene is drawn and
 * empties it.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/MurmurHash.h"

#include <algorithm>

BaseRenderer::BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType) {}

void BaseRenderer::SetLightmapIndex(int index)
{
    // 255 is the stored form of "none", so passing 255 also reads back as -1. Values such as 256
    // or -2 store it too, but log an error.
    if (index == -1)
        m_LightmapIndex = 255;
    else if (index >= 0 && index < 256)
        m_LightmapIndex = uint8_t(index);
    else
    {
        m_LightmapIndex = 255;
        ErrorString("Lightmap index must be less than 256");
    }
}

MaterialPropertyBlock& BaseRenderer::GetOrCreateCustomProperties()
{
    if (!m_CustomProperties)
        m_CustomProperties = new MaterialPropertyBlock;
    return *m_CustomProperties;
}

void BaseRenderer::UpdateCustomPropertiesHash()
{
    if (!m_CustomProperties)
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    const dynamic_array<float>& values = m_CustomProperties->values;
    m_CustomPropertiesHash = MurmurHash2(values.data(), values.size() * sizeof(float), 0x9747b28c);
}

namespace
{
// The materials holding a block's values, by instance ID (a material may be destroyed first).
std::vector<int> g_OverriddenMaterials;
} // namespace

void RestoreCustomPropertyOverrides()
{
    // A material destroyed since it was noted resolves to null and is skipped.
    for (int id : g_OverriddenMaterials)
        if (Material* material = PPtr<Material>::FromInstanceID(id).Resolve())
            material->RestoreDrawOverrides();
    g_OverriddenMaterials.clear();
}

void BaseRenderer::ApplyCustomProperties(Material& material, Shader* shader, int subShaderIndex) const
{
    // Another renderer's block must not be drawn on this one.
    material.RestoreDrawOverrides();
    if (!m_CustomProperties || !shader)
        return;
    const Chromaton::Shader* runtime = shader->GetShaderLabShader();
    if (!runtime || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return;
    const std::vector<int>& used = runtime->GetSubShader(subShaderIndex).usedProperties;
    if (used.empty() || m_CustomProperties->properties.empty())
        return;
    const dynamic_array<float>& values = m_CustomProperties->values;
    for (const MaterialPropertyRecord& entry : m_CustomProperties->properties)
    {
        if (std::find(used.begin(), used.end(), entry.nameIndex) == used.end())
            continue;
        const size_t offset = size_t(entry.valueOffset);
        const Chromaton::FastPropertyName name(entry.nameIndex);
        // `count` is the number of floats to push, and 0 means skip. It is set only when the
        // values lie inside the array: with 8 floats, a four-column vector at offset 4 passes and
        // one at offset 5 does not.
        int count = 0;
        if (entry.kind == kMaterialPropertyVector && entry.columns == 4 && offset + 4 <= values.size())
            count = 4;
        else if (entry.kind == kMaterialPropertyVector && entry.columns == 1 && offset < values.size())
            count = 1;
        else if (entry.kind == kMaterialPropertyMatrix && entry.columns == 4 && offset + 16 <= values.size())
            count = 16;
        if (count == 0)
            continue;
        // Tested before the override is set, so a material is noted at its first override and not
        // again for the rest of the block.
        if (!material.HasDrawOverrides())
            g_OverriddenMaterials.push_back(material.GetInstanceID());
        material.SetDrawOverride(name, count, &values[offset]);
    }
}
