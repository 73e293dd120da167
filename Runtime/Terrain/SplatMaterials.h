// The materials that draw one terrain for one camera: one material per pass of four splats
// (the first pass from the first-pass shader, later ones from the add-pass shader, each one
// render queue later) and one base-map material. Materials are made lazily, owned here, and
// rebuilt when the template material changes. Main thread only.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class TerrainData;
class Material;
class Shader;

class SplatMaterialSet
{
public:
    static constexpr int kMaxPasses = 32;

    explicit SplatMaterialSet(TerrainData* terrainData);
    ~SplatMaterialSet();
    SplatMaterialSet(const SplatMaterialSet&) = delete;
    SplatMaterialSet& operator=(const SplatMaterialSet&) = delete;

    void FindShaders(Material* templateMaterial);
    Material* GetBaseMapMaterial(Material* templateMaterial);
    // The pass materials; the caller draws passes 0 .. passCount - 1.
    Material** GetSplatMaterials(Material* templateMaterial, int& passCount);
    void ApplySplatToMaterial(Material& material, int indexInPass, int splatIndex, bool withNormalMap);
    void DestroyMaterials();

    Shader* GetBaseMapShader() const { return m_BaseMapShader; }
    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }

private:
    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_Materials[kMaxPasses] = {};
    Material* m_BaseMapMaterial = nullptr;
    Material* m_Template = nullptr;
};
