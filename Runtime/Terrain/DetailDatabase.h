// The detail part of a terrain: grass and small meshes in a grid of patches, each patch with
// per-layer object counts on a grid of density samples. Reading checks the patch grid and every
// patch's counts against the sizes they claim; data that disagree are logged and dropped (no
// details), never indexed. It also carries the tree arrays in its serialized form.
// At run time it turns its prototypes into mesh data and one texture atlas (rebuilt while the
// prototypes are dirty), and builds the mesh of one patch for one render mode: every object of a
// sample cell placed by a generator reseeded for that cell, so a patch mesh is the same every
// time it is built. A patch mesh holds at most 50,000 vertices. Main thread, but for
// PreloadAtlas (loading thread).
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Terrain/TerrainStructs.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <vector>

class Mesh;
class TerrainData;

// destination[first + i] = per channel (source[i] x (colour + 1)) >> 8.
void MultiplyColors32(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 colour, size_t first, size_t count);

class DetailDatabase
{
public:
    static constexpr int kMaxPatchVertices = 50000;

    DetailDatabase(TerrainData* owner, TerrainTreeData* trees) : m_Owner(owner), m_TreeData(trees) {}
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;
    TerrainData* GetOwner() const { return m_Owner; }

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "DetailDatabase"; }

    // False (after logging, with the patches dropped) when the patch grid or a patch's counts
    // disagree with m_PatchCount, m_PatchSamples and the prototypes.
    bool CheckConsistency(int ownerInstanceID);
    void MarkPrototypesDirty() { m_PrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }

    // Prototype mesh data and the atlas (moving every prototype's UVs into its atlas area).
    void RebuildPrototypesIfDirty()
    {
        if (m_PrototypesDirty)
            RebuildPrototypes();
    }
    void RebuildPrototypes();
    // Each prototype's mesh data; `textures` gets the texture each one draws with (or null).
    void BuildPrototypeMeshes(std::vector<Texture2D*>& textures);
    // Loading thread: packs m_PreloadTextureAtlasData into an atlas nobody sees yet (without
    // uploading it); RebuildPrototypes finishes it on the main thread.
    void PreloadAtlas();
    Texture2D* GetAtlas() const { return m_Atlas; }
    const dynamic_array<Rectf>& GetAtlasAreas() const { return m_AtlasAreas; }

    bool PatchHasNoObjects(int x, int y) const;
    void CountPatchGeometry(const DetailPatch& patch, int renderMode, float density, int& vertexCount, int& indexCount) const;
    // The patch's mesh for the render mode, or null when the mode has nothing to place there.
    Mesh* BuildPatchMesh(int x, int y, const Vector3f& terrainSize, int renderMode, float density);
    void GeneratePatchGeometry(Mesh& mesh, int x, int y, const Vector3f& terrainSize, int renderMode, float density, int vertexCount,
                               int indexCount);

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
    // The prototype of the patch's layer when it draws in the render mode and has mesh data.
    const DetailPrototype* LayerPrototype(const DetailPatch& patch, size_t layer, int renderMode) const;
    // The object count of the layer's sample (row, column); 0 past the stored counts.
    int SampleCount(const DetailPatch& patch, size_t layer, int row, int column) const;

    bool m_PrototypesDirty = true;
    dynamic_array<DetailPatch> m_Patches{kMemTerrain};
    dynamic_array<DetailPrototype> m_DetailPrototypes{kMemTerrain};
    TerrainData* m_Owner;
    TerrainTreeData* m_TreeData;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    dynamic_array<Vector3f> m_RandomRotations{kMemTerrain};
    Texture2D* m_Atlas = nullptr; // owned
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    Rand m_Random{0};
    dynamic_array<PPtr<Texture2D>> m_PreloadTextureAtlasData{kMemTerrain};
    dynamic_array<Rectf> m_AtlasAreas{kMemTerrain};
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
