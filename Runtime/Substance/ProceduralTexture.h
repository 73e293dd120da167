// One output texture of a procedural material (class 186). Its device storage is filled from
// a generated image, from baked pixels stored with it, or, until either exists, from one
// opaque blue pixel. The low half of its output identifier names the output in the current
// linked data, the high half in the package.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;
struct SubstanceOutputImage;

// Serialized "TextureParameters".
struct SubstanceTextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 60;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Texture flag bits.
enum : uint32_t
{
    kProceduralTextureAltered = 0x1,
    kProceduralTextureHasDevice = 0x2,
    kProceduralTextureBindToClone = 0x4,
};

// Upload states.
enum
{
    kProceduralNothingUploaded = 0,
    kProceduralPlaceholder = 1,
    kProceduralBaked = 3,
    kProceduralGenerated = 4,
};

// Size and mip queries answer from the m_Uploaded fields, not from m_BakedParameters, so they
// describe what was last recorded as uploaded. Pixels get in through UploadGeneratedImage,
// UploadBakedData and UploadPlaceholder. The system calls the first of these from its Update, once
// per image a request produced.
class ProceduralTexture : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override;
    bool IsIgnoredByUnusedAssetScan() const override { return false; }

    int GetTextureDimension() const override { return 2; }
    bool CopyImageOut(ImageReference&, int) override { return false; }
    // Width and height are 0 on a new object, so a caller must cope with an empty size before the
    // first upload.
    int GetPixelWidth() const override { return m_UploadedWidth; }
    int GetPixelHeight() const override { return m_UploadedHeight; }
    bool HasMipmaps() const override { return m_UploadedMipCount != 1; }
    int GetMipmapCount() const override { return m_UploadedMipCount; }
    void ReleaseDeviceTexture(bool force) override;
    void RestoreDeviceTexture() override;
    // Does nothing on purpose of the general interface, because the three upload methods below
    // take its place.
    void UploadPixels(bool) override {}

    static ProceduralTexture* Create(int awakeMode, MemLabelId label);
    static ProceduralTexture* Clone(ProceduralTexture& source, ProceduralMaterial* material);

    void UploadGeneratedImage(SubstanceOutputImage& image);
    void UploadBakedData();
    void UploadPlaceholder();
    void ReleaseDevice();
    void ResetUploadedParameters();

    // --- Fields ---
    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    // Raw pointer that SubstanceSystem::RemoveTexture follows to drop queued work; while it is
    // null there is nothing to drop.
    ProceduralMaterial* m_OwningMaterial = nullptr;
    // Both identifiers share these 64 bits: 0x0000000700000003 means current identifier 3 and
    // package identifier 7.
    uint64_t m_SubstanceTextureUID = 0;
    uint32_t m_SelectedIdentifier = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    uint32_t m_TextureFlags = 0;
    int m_UploadState = kProceduralNothingUploaded;
    int m_Format = 0;
    int m_RuntimeFormat = 33;
    int m_UploadedWidth = 0, m_UploadedHeight = 0, m_UploadedMipCount = 0, m_UploadedFormat = 60;
    std::vector<uint8_t> m_BakedData;
    SubstanceTextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;

    // Generation compares this value with the identifiers of the kit's outputs to find the one
    // that belongs to this texture.
    uint32_t GetCurrentIdentifier() const { return uint32_t(m_SubstanceTextureUID); }
    // Replaces the low half only. Setting 9 on 0x0000000700000003 gives 0x0000000700000009, so the
    // package identifier survives a change of linked data.
    void SetCurrentIdentifier(uint32_t id) { m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | id; }
    uint32_t GetPackageIdentifier() const { return uint32_t(m_SubstanceTextureUID >> 32); }

private:
    void ComputeRuntimeFormat();
    void EnterDevice();
};

void RegisterClassCallbacks_ProceduralTexture();
