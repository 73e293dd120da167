/*
 * Keeps the six faces of a cube as consecutive images in one Texture2D buffer and guards that
 * shape wherever it could be broken: at creation, at upload and after reading stored data.
 * InitCubemap allocates the buffer, GenerateMipmaps fills in the smaller levels face by face, and
 * UploadPixels sends everything in one call, after which a non-readable texture gives up its
 * pixels.
 */
#include "Runtime/Textures/Cubemap.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(6) {}

bool Cubemap::InitCubemap(int width, int height, int format, int options)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height))
    {
        ErrorStringInstanceID("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringInstanceID("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Allocate(width, width, format, options, 6, 0);
}

// The device is told to treat this as a fresh upload when forced or when nothing has been sent
// yet. Once a non-readable cube map has been sent its buffer is gone, so another call ends in the
// "No Texture memory" error.
void Cubemap::UploadPixels(bool force)
{
    if (!m_Data)
    {
        ErrorString("No Texture memory available to upload");
        return;
    }
    if (m_DeviceWidth != m_DeviceHeight || m_ImageCount != 6 || m_Width != m_Height)
    {
        // Six faces of the stored size are what the device reads: anything else is not sent.
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
        return;
    }
    // Returning here keeps the pixels and leaves m_Uploaded unset, so a later call can still send
    // them.
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.UploadTextureCube(m_TexID, m_Data, m_ImageSize * 6, m_ImageSize, m_Width, m_TextureFormat, CountMipmaps(),
                             uint32_t((force || !m_Uploaded) ? 1 : 0), GetActiveTextureColorSpace());
    RegisterDeviceTextureID(m_TexID, this);
    // Clamping replaces whatever wrap mode the settings held.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_TextureSettings.Apply(m_TexID, kTexDimCUBE, HasMipmaps(), GetActiveTextureColorSpace());
    m_Uploaded = true;
    if (!m_IsReadable)
    {
        FreeBuffer();
        m_ImageSize = 0;
    }
}

void Cubemap::GenerateMipmaps()
{
    if (!m_Data || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringInstanceID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != 6)
    {
        ErrorStringInstanceID("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // m_ImageSize covers a face with its whole mip chain, so face n starts at n times that size
    // and its smaller levels stay inside its own block.
    for (int face = 0; face < 6; ++face)
        CreateMipMaps(m_Data + size_t(face) * size_t(m_ImageSize), m_Width, m_Width, 1, m_TextureFormat);
}

template <typename TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    // The shape is checked only when reading, after the base class has filled in the sizes and
    // pixels. An earlier refusal is kept, so the first reason found is the one reported.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
    {
        // A cube map is six square faces; a stored one that is not is refused like any other
        // broken texture (left empty, never uploaded).
        if (!GetLoadRefusal() && m_Data && (m_ImageCount != 6 || m_Width != m_Height))
        {
            ErrorStringInstanceID((std::string("Texture '") + GetName() + "' is corrupted and is not loaded: a cube map needs six square faces.").c_str(),
                                  GetInstanceID());
            // The sizes are cleared together with the buffer, so no dimensions remain that
            // describe pixels which are gone.
            FreeBuffer();
            m_Width = m_Height = m_ImageSize = m_ImageCount = 0;
            m_LoadRefusal = "a cube map needs six square faces";
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

void RegisterClassCallbacks_Cubemap()
{
    RegisterClassCallbacks(Cubemap::kClassID, [] { RegisterObjectClass<Cubemap>(); }, nullptr, nullptr, nullptr);
}
