/*
 * Keeps the device texture behind one output of a procedural material, filled from baked pixels, a
 * generated image or a one-pixel placeholder. Loading picks baked data if there is any and the
 * placeholder otherwise; generated images arrive later through UploadGeneratedImage. The upload
 * paths share one device texture ID, a flag saying whether it is in use, and an upload state. The
 * size and format of the last upload decide whether a generated image can go into the existing
 * texture. The owning material is held both as a stored reference and as a raw pointer, and the
 * destructor removes the texture from that material.
 */
#include "Runtime/Substance/ProceduralTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/SubstanceSystem.h"

#include <algorithm>
#include <cstring>

namespace
{
// Marks that no upload is remembered. The runtime format is computed as 4 or 33, so it does not
// match this value.
constexpr int kNoFormat = 60;
constexpr int kFormatRGBA32 = 4;
constexpr int kFormatARGB32 = 5;
constexpr int kFormatPVRTC4 = 33;
} // namespace

template <typename TransferFunction>
void SubstanceTextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

ProceduralTexture::~ProceduralTexture()
{
    // The raw owner may not have been set yet, in which case the stored reference is looked up by
    // ID.
    ProceduralMaterial* material = m_OwningMaterial;
    if (!material)
        material = DynamicCast<ProceduralMaterial>(LookupInstanceIDNoLock(m_SubstanceMaterial.GetInstanceID()));
    if (material)
    {
        // Stored back so that the owner is set while the system removes the texture. Afterwards
        // the material's entry becomes null instead of being erased, which keeps the other outputs
        // at their indices.
        m_OwningMaterial = material;
        if (GetSubstanceSystem())
            ReleaseObjectTableAround([](void* self) { GetSubstanceSystem()->RemoveTexture(static_cast<ProceduralTexture*>(self)); }, this);
        // The material generates no more images for a texture that is gone.
        std::replace(material->m_Textures.begin(), material->m_Textures.end(), this, static_cast<ProceduralTexture*>(nullptr));
    }
    // Comes after the system has dropped the texture, so the device copy is not deleted while it
    // is still registered there.
    ReleaseDevice();
}

template <typename TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    // The material is the only reference handled here, so a remapping pass needs nothing more.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Type, "Type");
        transfer.Transfer(m_AlphaSource, "AlphaSource");
        transfer.Transfer(m_Format, "Format");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        // The unsigned cast catches negative values too: -1 becomes a huge number and falls back
        // to 0, like any stored value above 1.
        if (uint32_t(m_Format) > 1)
            m_Format = 0;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

void ProceduralTexture::ComputeRuntimeFormat()
{
    // Format 1 gives RGBA32 and anything else PVRTC4. Calling this again changes nothing, since a
    // lightmap format of 3 has already become 4.
    m_RuntimeFormat = m_Format == 1 ? kFormatRGBA32 : kFormatPVRTC4;
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::AwakeAfterLoadOnLoadingThread() { ComputeRuntimeFormat(); }

void ProceduralTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Called for its effect alone; the owner pointer is set elsewhere.
    if (!(mode & 0x2))
        (void)m_SubstanceMaterial.Resolve();
    // Baked pixels take precedence over the placeholder. The placeholder goes up only when nothing
    // has been uploaded, so awaking again does not replace an existing image.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_UploadState < 2)
            UploadBakedData();
    }
    else if (m_UploadState == kProceduralNothingUploaded)
        UploadPlaceholder();
    ComputeRuntimeFormat();
}

// Counterpart of ReleaseDevice. It runs even when no graphics device exists, so the flag and ID
// registration do not prove that pixels were uploaded.
void ProceduralTexture::EnterDevice()
{
    RegisterDeviceTextureID(m_TexID, this);
    m_TextureFlags |= kProceduralTextureHasDevice;
}

void ProceduralTexture::UploadBakedData()
{
    ReleaseDevice();
    // Stored pixels are outside bytes: fewer than the stated chain holds is refused, and the
    // texture shows the placeholder instead.
    const SubstanceTextureParameters& p = m_BakedParameters;
    // The limits are tested before the size is computed, and -1 stands for parameters that cannot
    // be used. 4096 halves down to 1 in 13 levels, hence the mip limit. A 4 by 4 RGBA32 image with
    // 3 levels needs 64 + 16 + 4 = 84 bytes, so 80 stored bytes are refused.
    const int64_t needed = p.width > 0 && p.height > 0 && p.mipLevels > 0 && p.width <= 4096 && p.height <= 4096 && p.mipLevels <= 13 &&
                                   IsValidTextureFormat(p.textureFormat)
                               ? CalculateMipChainSize64(p.width, p.height, p.textureFormat, p.mipLevels)
                               : -1;
    if (needed < 0 || int64_t(m_BakedData.size()) < needed)
    {
        ErrorStringInstanceID("Procedural texture has baked data that does not match its parameters", GetInstanceID());
        // Emptied so that a later awake does not try the same data again.
        m_BakedData.clear();
        UploadPlaceholder();
        return;
    }
    // The texture's own color space counts only when the active one is 1; otherwise 0 is passed.
    const int colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTexture2D(m_TexID, 2, m_BakedData.data(), int(m_BakedData.size()), p.width, p.height, p.textureFormat, p.mipLevels, 1,
                                       0, m_LightmapFormat, colorSpace);
    EnterDevice();
    m_UploadState = kProceduralBaked;
    m_TextureSettings.Apply(m_TexID, 2, p.mipLevels != 1, colorSpace);
    m_UploadedWidth = p.width;
    m_UploadedHeight = p.height;
    m_UploadedMipCount = p.mipLevels;
    m_UploadedFormat = p.textureFormat;
    // The pixels are dropped once uploaded, but m_BakedParameters stays. A nonzero width with no
    // data is how RestoreDeviceTexture knows to reload from disk.
    m_BakedData.clear();
}

void ProceduralTexture::UploadPlaceholder()
{
    // Clears the previous device texture and its state before the single pixel takes over the same
    // ID.
    ReleaseDevice();
    static const uint8_t kBlue[4] = {0xFF, 0x00, 0x00, 0xFF}; // ARGB: opaque blue
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTexture2D(m_TexID, 2, kBlue, 4, 1, 1, kFormatARGB32, 1, 1, 0, m_LightmapFormat, 0);
    EnterDevice();
    m_UploadState = kProceduralPlaceholder;
    m_TextureSettings.Apply(m_TexID, 2, false, 0);
}

// Takes a finished image from generation and makes it the texture's content. The pixels are only
// read here; the image keeps its buffer.
void ProceduralTexture::UploadGeneratedImage(SubstanceOutputImage& image)
{
    // A count of 0 asks for the count to be worked out from the size, and the result is written
    // back into the caller's image.
    if (image.mipCount == 0)
        image.mipCount = uint8_t(CalculateMipMapCount(image.width, image.height, 1));
    // The image was made for the format the texture had when it was linked; pixels short of
    // what the format takes now are never handed to the device.
    const int size = CalculateMipChainSize(image.width, image.height, m_RuntimeFormat, image.mipCount);
    // On refusal nothing has been released yet, so the texture goes on showing what it had. Extra
    // bytes are accepted, but only the computed size is uploaded.
    if (!image.pixels || size <= 0 || image.byteSize < uint32_t(size))
    {
        ErrorStringInstanceID("Generated procedural image does not fit its texture's format", GetInstanceID());
        return;
    }
    // Flags stay 0 if size, mip count and format all match the last upload, and the device texture
    // is kept. Any difference deletes it first and passes 1.
    uint32_t flags = 0;
    if (image.width != m_UploadedWidth || image.height != m_UploadedHeight || image.mipCount != m_UploadedMipCount ||
        m_RuntimeFormat != m_UploadedFormat)
    {
        ReleaseDevice();
        flags = 1;
    }
    const int colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    // At least the smallest level is always uploaded: a quality limit of 3 on an image with 2
    // levels skips 1.
    const int skip = std::min(GetTextureQualityLimit(), int(image.mipCount) - 1);
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTexture2D(m_TexID, 2, image.pixels, size, image.width, image.height, m_RuntimeFormat, image.mipCount, flags, skip,
                                       m_LightmapFormat, colorSpace);
    EnterDevice();
    m_UploadedWidth = image.width;
    m_UploadedHeight = image.height;
    m_UploadedMipCount = image.mipCount;
    m_UploadedFormat = m_RuntimeFormat;
    // The owner has to ask for a copy in memory, and only the two formats with four bytes per
    // pixel qualify.
    if (m_OwningMaterial && (m_OwningMaterial->m_Flags & kProceduralKeepCopy) &&
        (m_RuntimeFormat == kFormatRGBA32 || m_RuntimeFormat == kFormatARGB32))
    {
        const size_t bytes = size_t(image.width) * image.height * 4;
        m_BakedData.assign(image.pixels, image.pixels + bytes);
        m_BakedParameters = {image.width, image.height, image.mipCount, m_RuntimeFormat};
    }
    // Runs with a clone's first image. Until then the material's slots still refer to the source's
    // texture, so it has something to show; now the slots using the source's ID are switched to
    // this one.
    if ((m_TextureFlags & kProceduralTextureBindToClone) && m_OwningMaterial)
    {
        Material& material = *m_OwningMaterial;
        if (!material.GetPropertySheet())
            material.BuildProperties();
        // Names are collected first because SetTexture can alter the sheet being walked.
        std::vector<int> bound;
        if (Chromaton::PropertySheet* sheet = material.GetPropertySheet())
            for (const auto& [name, entry] : sheet->GetTexEnvs())
                if (entry.env && entry.env->textureID == m_SourceTextureID)
                    bound.push_back(name);
        for (int name : bound)
            material.SetTexture(Chromaton::FastPropertyName(name), this);
        // One-time work: later images leave the material's slots as they are.
        m_TextureFlags &= ~kProceduralTextureBindToClone;
    }
    m_TextureSettings.Apply(m_TexID, 2, image.mipCount != 1, colorSpace);
    m_UploadState = kProceduralGenerated;
}

// Does nothing if the texture is not entered, so upload paths can call it freely. The flag and
// state are reset even when the graphics device is already gone.
void ProceduralTexture::ReleaseDevice()
{
    if (!(m_TextureFlags & kProceduralTextureHasDevice))
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_TextureFlags &= ~kProceduralTextureHasDevice;
    m_UploadState = kProceduralNothingUploaded;
}

// The argument has no effect.
void ProceduralTexture::ReleaseDeviceTexture(bool) { ReleaseDevice(); }

void ProceduralTexture::RestoreDeviceTexture()
{
    // A width of 0 means there is no baked image to restore, so such a texture is left as it is.
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
        GetPersistentManager().ReloadFromDisk(this);
    else
        UploadBakedData();
}

// After this a generated image of, say, 256 by 256 differs from the remembered 0 by 0, and
// UploadGeneratedImage recreates the device texture.
void ProceduralTexture::ResetUploadedParameters()
{
    m_UploadedWidth = m_UploadedHeight = m_UploadedMipCount = 0;
    m_UploadedFormat = kNoFormat;
}

// Returns null if the object cannot be created. Reset comes before awaking, which may already
// upload a placeholder.
ProceduralTexture* ProceduralTexture::Create(int awakeMode, MemLabelId label)
{
    auto* texture = static_cast<ProceduralTexture*>(Object::CreateByClassID(kClassID, 0, label, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(AwakeFromLoadMode(awakeMode));
    return texture;
}

// Copies what identifies and describes the output, not its pixels; those come from the clone's own
// generation.
ProceduralTexture* ProceduralTexture::Clone(ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* clone = Create(4, kMemBaseObject);
    if (!clone)
        return nullptr;
    clone->m_SubstanceMaterial = PPtr<ProceduralMaterial>::FromInstanceID(material ? material->GetInstanceID() : 0);
    // Set directly so that the material's next LoadAndResolve already finds itself as owner.
    clone->m_OwningMaterial = material;
    clone->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    clone->m_Type = source.m_Type;
    clone->m_AlphaSource = source.m_AlphaSource;
    clone->m_Format = source.m_Format;
    // Create worked out a runtime format from the default settings, so the source's has to replace
    // it.
    clone->m_RuntimeFormat = source.m_RuntimeFormat;
    // Remembered to find, at the first generated image, which material slots still use the source.
    clone->m_SourceTextureID = source.GetDeviceTextureID();
    clone->SetName(source.GetName());
    clone->m_TextureFlags |= kProceduralTextureBindToClone;
    clone->SetLightmapFormat(source.GetLightmapFormat());
    return clone;
}

// Passes no further callbacks; the system's lifetime is tied to the material class.
void RegisterClassCallbacks_ProceduralTexture()
{
    RegisterClassCallbacks(ProceduralTexture::kClassID, [] { RegisterObjectClass<ProceduralTexture>(); }, nullptr, nullptr, nullptr);
}
