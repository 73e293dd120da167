/*
 * Keeps a volume texture's texels in one main-memory buffer and mirrors them to the graphics
 * device when it can. InitTexture and the reading branch of Transfer are the two places that
 * allocate m_Data, and both drop the previous buffer and device texture. UploadPixels hands the
 * texels to the device; UpdateImageData, AwakeAfterLoad and RestoreDeviceTexture go through it.
 * m_Uploaded records whether the device was given a texture under m_TexID, which decides both the
 * upload flag and whether there is anything to delete.
 */
#include "Runtime/Textures/Texture3D.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D() { FreeBuffer(); }

void Texture3D::FreeBuffer()
{
    if (m_Data)
        QUARN_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
}

bool Texture3D::ReleaseMainThreadResources()
{
    ReleaseDeviceTexture(true);
    return Texture::ReleaseMainThreadResources();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Bytes of all levels together, each side halving per level but stopping at 1. A 4x2x1 texture
// with three levels has 8 + 2 + 1 = 11 texels, or 44 bytes at 4 bytes per texel. It reads the
// size, format and mip members, so they must be set first.
int64_t Texture3D::ChainSize() const
{
    const int levels = m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
    int64_t total = 0;
    for (int i = 0; i < levels; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined, so the shift stops at 31.
        const int s = std::min(i, 31);
        // The first factor is widened so that the product is formed in 64 bits: 1024 x 1024 x 1024
        // texels of 4 bytes are 4294967296 bytes, too many for 32 bits.
        total += int64_t(std::max(1, m_Width >> s)) * std::max(1, m_Height >> s) * std::max(1, m_Depth >> s) * GetBytesPerPixel(m_Format);
    }
    return total;
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipmaps)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height) || !IsPowerOfTwoSide(depth))
    {
        ErrorStringInstanceID("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format > kTexFormatAlphaLum16 || !IsValidTextureFormat(format))
    {
        ErrorStringInstanceID("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width >= 1025 || height >= 1025 || depth >= 1025)
    {
        ErrorStringInstanceID("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipmaps;
    const int64_t size = ChainSize();
    // m_DataSize is an int, so the total has to stay within its range. A cube with sides of 1024
    // at 2 bytes per texel needs 2147483648 bytes for level 0 alone and is turned down.
    if (size > INT32_MAX - 64)
        return false;
    // The block is one texel longer than m_DataSize reports.
    uint8_t* buffer = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemTexture, size_t(size) + size_t(GetBytesPerPixel(format)), 32));
    if (!buffer)
        return false;
    std::memset(buffer, 0xCD, size_t(size) + size_t(GetBytesPerPixel(format)));
    FreeBuffer();
    // Clears m_Uploaded, so the next upload passes 1 as its last argument even when it is not
    // forced.
    ReleaseDeviceTexture(true);
    m_Data = buffer;
    m_DataSize = int(size);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture3D::UpdateImageData(bool rebuildMipmaps)
{
    if (rebuildMipmaps && m_MipMap && m_Data)
    {
        // This branch only logs; the compressed data is still uploaded below with the levels it
        // has.
        if (IsCompressedTextureFormat(m_Format))
            ErrorStringInstanceID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        else
            CreateMipMaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
    }
    UploadPixels(false);
}

void Texture3D::UploadPixels(bool force)
{
    // Only a device that reports volume textures is asked to make one.
    if (!gGraphicsCaps.has3DTextures || !m_Data || !IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTexture3D(m_TexID, m_Data, m_DataSize, m_Width, m_Height, m_Depth, m_Format, GetMipmapCount(),
                                   uint32_t((force || !m_Uploaded) ? 1 : 0));
    RegisterDeviceTextureID(m_TexID, this);
    ApplyTextureSettings();
    m_Uploaded = true;
}

void Texture3D::ReleaseDeviceTexture(bool)
{
    if (m_Uploaded && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    // Cleared even when no device exists, so a second call deletes nothing. The main-memory texels
    // stay, which lets RestoreDeviceTexture upload them again.
    m_Uploaded = false;
}

void Texture3D::RestoreDeviceTexture() { UploadPixels(true); }

void Texture3D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode == 0 || mode == 4) && !m_Data)
        return;
    UploadPixels(false);
}

bool Texture3D::CopyImageOut(ImageReference& image, int)
{
    if (!m_Data || m_Width <= 0 || m_Height <= 0)
        return false;
    // The buffer begins with slice 0 of level 0, so width x height texels from its start are that
    // slice; the depth plays no part.
    ImageReference slice(m_Width, m_Height, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format, m_Data);
    ImageReference::BlitImage(image, slice, kBlitBilinearScale);
    return true;
}

template <typename TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Width, "m_Width", MetaFlag_NotEditable);
        transfer.Transfer(m_Height, "m_Height", MetaFlag_NotEditable);
        transfer.Transfer(m_Depth, "m_Depth", MetaFlag_NotEditable);
        uint32_t format = uint32_t(m_Format);
        transfer.Transfer(format, "m_Format", MetaFlag_NotEditable);
        uint8_t mip = m_MipMap ? 1 : 0;
        transfer.TransferWithTypeString(mip, "m_MipMap", "bool", MetaFlag_NotEditable);
        transfer.Align();
        uint32_t dataSize = uint32_t(m_Data ? m_DataSize : 0);
        transfer.Transfer(dataSize, "m_DataSize", MetaFlag_NotEditable);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        int32_t count = int32_t(dataSize);
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            m_Format = int(format);
            m_MipMap = mip != 0;
            // Replaces count with the stored one, which must agree with dataSize. A negative count
            // cannot: -1 and 4294967295 differ once both are 64-bit.
            transfer.TransferTypeless(&count, "image data", MetaFlag_ReferenceWord);
            FreeBuffer();
            ReleaseDeviceTexture(true);
            m_LoadRefusal = nullptr;
            m_TextureSettings.Validate();
            // The order of the tests matters. ChainSize multiplies the sides and looks up the
            // texel size of the format, so both are checked before it runs, and the byte count is
            // compared with what is left to read before a buffer of that size is allocated.
            const char* rule = nullptr;
            if (transfer.GetCachedReader().HasFailed())
                rule = "its stored data ends early";
            else if (!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height) || !IsPowerOfTwoSide(m_Depth) || m_Width > 1024 || m_Height > 1024 || m_Depth > 1024)
                rule = "its sides are not powers of two up to 1024";
            else if (format > uint32_t(kTexFormatAlphaLum16) || !IsValidTextureFormat(m_Format))
                rule = "its texture format is invalid";
            else if (int64_t(dataSize) != ChainSize() || int64_t(count) != int64_t(dataSize))
                rule = "its data size differs from what its size and format need";
            else if (size_t(count) > transfer.BytesLeft())
                rule = "its stored data ends early";
            if (rule)
            {
                char buf[256];
                std::snprintf(buf, sizeof(buf), "Texture '%s' is corrupted and is not loaded: %s.", GetName(), rule);
                ErrorStringInstanceID(buf, GetInstanceID());
                // Points at a string literal, so there is nothing to free.
                m_LoadRefusal = rule;
                m_Width = m_Height = m_Depth = 0;
                m_DataSize = 0;
                transfer.GetCachedReader().SetFailed();
                return;
            }
            m_Data = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemTexture, size_t(count) + size_t(GetBytesPerPixel(m_Format)), 32));
            m_DataSize = count;
            transfer.TransferTypelessData(count, m_Data);
            m_TexelSizeX = 1.0f / float(m_Width);
            m_TexelSizeY = 1.0f / float(m_Height);
        }
        else
        {
            transfer.TransferTypeless(&count, "image data", MetaFlag_ReferenceWord);
            transfer.TransferTypelessData(count, m_Data);
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

void RegisterClassCallbacks_Texture3D()
{
    RegisterClassCallbacks(Texture3D::kClassID, [] { RegisterObjectClass<Texture3D>(); }, nullptr, nullptr, nullptr);
}
