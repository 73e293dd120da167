// The texture layers of a terrain: splat prototypes, their weights in alpha textures (four
// splats per ARGB texture: red, green, blue, alpha) and the base map, one low-resolution
// texture of the blended layers computed on the CPU in 16.16 fixed point. A short alpha
// texture list is grown to one entry per four splats after reading; missing entries weigh 0.
// The base map may be computed on the loading thread (textures are then only reached through
// the thread-safe lookup); its upload and everything else runs on the main thread.
#pragma once

#include "Runtime/Terrain/TerrainStructs.h"

class TerrainData;

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SplatDatabase"; }

    // Grows `m_AlphaTextures` to ceil(splat count / 4) null entries when shorter.
    void GrowAlphaTexturesToSplatCount();
    void CreateMissingAlphaTextures(int awakeMode);
    Texture2D* CreateAlphaTexture(const ColorRGBAf& color);
    // Weights of every alphamap pixel: R x R x N bytes, pixel by pixel, splat by splat.
    void GatherAlphamaps(dynamic_array<uint8_t>& weights);
    void BuildBaseMap(bool upload);
    void UploadBaseMap();
    bool UpdateBaseMapIfDirty();

    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* GetBaseMap() const { return m_BaseMap; }
    int GetSplatCount() const { return int(m_Splats.size()); }
    int GetAlphaTextureCount() const { return int(m_AlphaTextures.size()); }
    const dynamic_array<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    dynamic_array<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    dynamic_array<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetAlphamapResolution(int r) { m_AlphamapResolution = r; }
    void SetBaseMapResolution(int r) { m_BaseMapResolution = r; }
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }
    void SetBaseMapDirty() { m_BaseMapDirty = true; }

private:
    dynamic_array<SplatPrototype> m_Splats{kMemTerrain};
    dynamic_array<PPtr<Texture2D>> m_AlphaTextures{kMemTerrain};
    Texture2D* m_BaseMap = nullptr;
    TerrainData* m_Owner;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};

// Fills mip 0 of the texture with the colour and uploads it with rebuilt mipmaps.
void FillTextureWithColor(Texture2D& texture, const ColorRGBAf& color);

template <typename TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}
