// The detail part of a terrain: grass and small meshes in a grid of patches, each patch with
// per-layer object counts on a grid of density samples. Reading checks the patch grid and every
// patch's counts against the sizes they claim; data that disagree are logged and dropped (no
// details), never indexed. It also carries the tree arrays in its serialized form.
#pragma once

#include "Runtime/Terrain/TerrainStructs.h"
#include "Runtime/Terrain/TreeDatabase.h"

class TerrainData;

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TerrainTreeData* trees) : m_Owner(owner), m_TreeData(trees) {}
    TerrainData* GetOwner() const { return m_Owner; }

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "DetailDatabase"; }

    // False (after logging, with the patches dropped) when the patch grid or a patch's counts
    // disagree with m_PatchCount, m_PatchSamples and the prototypes.
    bool CheckConsistency(int ownerInstanceID);
    void MarkPrototypesDirty() { m_PrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }

    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    dynamic_array<DetailPatch>& GetPatches() { return m_Patches; }
    dynamic_array<DetailPrototype>& GetPrototypes() { return m_DetailPrototypes; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    dynamic_array<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    void SetPatchGrid(int patchCount, int patchSamples)
    {
        m_PatchCount = patchCount;
        m_PatchSamples = patchSamples;
    }

private:
    bool m_PrototypesDirty = true;
    dynamic_array<DetailPatch> m_Patches{kMemTerrain};
    dynamic_array<DetailPrototype> m_DetailPrototypes{kMemTerrain};
    TerrainData* m_Owner;
    TerrainTreeData* m_TreeData;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    dynamic_array<Vector3f> m_RandomRotations{kMemTerrain};
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    dynamic_array<PPtr<Texture2D>> m_PreloadTextureAtlasData{kMemTerrain};
};

template <typename TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeData->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeData->GetPrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
