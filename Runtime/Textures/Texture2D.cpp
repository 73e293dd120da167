/*
 * Keeps texture pixels in one main-memory buffer, image after image, and moves them to the device.
 * Pixels arrive through Allocate plus the script calls, or through Transfer when a stored texture
 * is read; UploadPixels then sends them on, either directly or as a scaled and a padded copy when
 * the device cannot take the size. A null m_Data means there are no pixels to work on, and
 * UploadPixels itself brings that about for textures that are not readable. Textures read on the
 * loading thread wait in a mutex-guarded queue until UploadQueuedTextures runs. Changes to the
 * pixels reach the device with the next upload, so script writes need a following Apply.
 */
#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferBool.h"
#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// A function-local static is constructed on first use, so the mutex exists however early the first
// texture is queued or destroyed.
Mutex& UploadQueueMutex()
{
    static Mutex m;
    return m;
}

// The queue holds plain pointers and owns nothing, which is why the destructor has to take its
// texture out. Every access here is made under UploadQueueMutex.
std::vector<Texture2D*>& UploadQueue()
{
    static std::vector<Texture2D*> q;
    return q;
}

// Counts the right shifts needed to reach 1, so 1 gives 0, 64 gives 6 and 100 also gives 6. Zero
// and negative values give 0.
int FloorLog2(int v)
{
    int n = 0;
    while (v > 1)
    {
        v >>= 1;
        ++n;
    }
    return n;
}

// The axis that shrinks most decides the level: 256x64 into 64x64 gives max(8 - 6, 6 - 6) = 2.
// Enlarging would give a negative level and is held at 0. The caller must still limit the result
// to the levels that exist.
int GetMipLevelForSize(int width, int height, int destWidth, int destHeight)
{
    return std::max(0, std::max(FloorLog2(width) - FloorLog2(std::max(destWidth, 1)), FloorLog2(height) - FloorLog2(std::max(destHeight, 1))));
}

// Decodes a compressed level into RGBA32 pixels of at least the block-rounded size; declined
// formats leave the zeros the buffer starts with. Answers whether the decoder took the format.
bool DecodeLevel(int format, const uint8_t* src, int srcSize, int width, int height, std::vector<uint8_t>& out, int& outWidth, int& outHeight)
{
    // Sides are rounded up to a multiple of four and to at least one block, so a 5x1 level with
    // 4x4 blocks yields an 8x4 image. Callers clip the result back to the real level size.
    const int block = std::max(4, GetTextureFormatBlockDimension(format));
    outWidth = std::max(block, (width + 3) & ~3);
    outHeight = std::max(block, (height + 3) & ~3);
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
    {
        // PVRTC decodes whole power-of-two images.
        outWidth = std::max(outWidth, NextPowerOfTwo(width));
        outHeight = std::max(outHeight, NextPowerOfTwo(height));
    }
    // The buffer and both output sizes are set before the decoder is asked, so they stay usable
    // when it declines the format.
    out.assign(size_t(outWidth) * size_t(outHeight) * 4, 0);
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
    {
        // The level is decoded at its own size and placed at the start of each wider row.
        std::vector<uint8_t> level(size_t(width) * size_t(height) * 4, 0);
        // Decoding into a separate, tightly packed buffer is needed because the rows of the output
        // may be longer than those of the level.
        if (!DecompressTextureImage(format, width, height, src, srcSize, width, height, level.data()))
            return false;
        for (int y = 0; y < height; ++y)
            std::memcpy(out.data() + size_t(y) * size_t(outWidth) * 4, level.data() + size_t(y) * size_t(width) * 4, size_t(width) * 4);
        return true;
    }
    return DecompressTextureImage(format, width, height, src, srcSize, outWidth, outHeight, out.data());
}
} // namespace

// Gives the smallest power of two that is not below v: 100 becomes 128, 128 stays 128, and zero or
// less becomes 1. The limit of 1 << 30 keeps the shift from overflowing a signed int.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// A power of two has a single bit set, so clearing the lowest bit leaves nothing: 64 & 63 is 0,
// while 96 & 95 is 64. Zero would pass that test as well, hence the check for v > 0.
bool IsPowerOfTwoSide(int v) { return v > 0 && (v & (v - 1)) == 0; }

Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (IsGfxDeviceCreated())
        m_SecondTexID = GetGfxDevice().CreateTextureID();
    else
    {
        // Without a device the ids are counted up from 0x50000001, so each texture still gets a
        // distinct, nonzero one. Zero is reserved for an id that has been released.
        static uint32_t next = 0x50000000;
        m_SecondTexID = TextureID(++next);
    }
}

Texture2D::~Texture2D()
{
    // A texture read on the loading thread and destroyed before the main thread uploaded it
    // leaves the queue, which would otherwise hand the upload a freed texture.
    {
        Mutex::AutoLock lock(UploadQueueMutex());
        std::vector<Texture2D*>& queue = UploadQueue();
        queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    }
    FreeBuffer();
    // A virtual call in a destructor reaches this class's version, even when the object was of a
    // derived class.
    ReleaseMainThreadResources();
}

void Texture2D::FreeBuffer()
{
    if (m_Data)
        QUARN_FREE(kMemTexture, m_Data);
    // The null pointer makes a repeated call harmless and tells the other methods that the pixels
    // are gone.
    m_Data = nullptr;
}

bool Texture2D::ReleaseMainThreadResources()
{
    // The device textures have to go before their ids: ReleaseDeviceTexture still needs
    // m_SecondTexID to delete the padded copy.
    ReleaseDeviceTexture(true);
    if (m_SecondTexID != 0)
    {
        UnregisterDeviceTextureID(m_SecondTexID);
        if (IsGfxDeviceCreated())
            GetGfxDevice().FreeTextureID(m_SecondTexID);
        // Zero marks the id as given back, so a second call, such as the one from the destructor,
        // does not free it again.
        m_SecondTexID = 0;
    }
    return Texture::ReleaseMainThreadResources();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Counts the pixels of all images but not the few slack bytes the buffer is allocated with.
int Texture2D::GetRuntimeMemorySize() const { return int(sizeof(*this)) + (m_Data ? m_ImageSize * m_ImageCount : 0); }

// Counts levels at the device size, which can give more than CountMipmaps when the sides were
// rounded up. Use CountMipmaps for anything that indexes m_Data.
int Texture2D::GetMipmapCount() const { return m_MipMap ? CalculateMipMapCount(m_DeviceWidth, m_DeviceHeight, 1) : 1; }

// Counts the levels really stored in m_Data. An empty texture answers 1, so callers that go on to
// use the level must check the sides themselves.
int Texture2D::CountMipmaps() const { return m_MipMap && m_Width > 0 && m_Height > 0 ? CalculateMipMapCount(m_Width, m_Height, 1) : 1; }

// Rounds each side up to the format's alignment and then, where the device lacks support for such
// sizes, to a power of two. With an alignment of 4, a side of 10 becomes 12, and then 16 without
// that support. The texel sizes follow from the rounded sides, with 1.0 standing in where a side
// is 0.
void Texture2D::ComputeDeviceSize()
{
    const int align = GetTextureFormatAlignment(m_TextureFormat);
    auto side = [&](int v) {
        const int aligned = (v + align - 1) / align * align;
        return HasNPOTSupport(m_MipMap) ? aligned : NextPowerOfTwo(aligned);
    };
    m_DeviceWidth = side(m_Width);
    m_DeviceHeight = side(m_Height);
    m_TexelSizeX = m_DeviceWidth ? 1.0f / float(m_DeviceWidth) : 1.0f;
    m_TexelSizeY = m_DeviceHeight ? 1.0f / float(m_DeviceHeight) : 1.0f;
}

// Every check and the new allocation come before the old buffer is released, so a false return
// leaves the previous pixels and geometry in place.
bool Texture2D::Allocate(int width, int height, int format, int options, int imageCount, intptr_t nativeTexture)
{
    if (width > kMaxSide || height > kMaxSide || width < 0 || height < 0)
    {
        ErrorStringInstanceID("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringInstanceID("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (imageCount < 0)
        return false;
    // The sizes are worked out in 64 bits because the product can exceed an int. The checks below
    // then guarantee that m_ImageSize and m_ImageSize * m_ImageCount fit an int, which
    // GetRuntimeMemorySize and Transfer rely on.
    const int64_t imageSize = (options & kTextureOptionMipmaps) ? CalculateMipChainSize64(width, height, format, CalculateMipMapCount(width, height, 1))
                                                               : CalculateImageSize64(width, height, format);
    const int64_t total = imageSize * imageCount;
    // Uncompressed buffers get room for one extra pixel behind the data. A 4x4 ARGB32 image needs
    // 64 bytes, gets 68 here, and the allocation below adds one more for 69.
    const int64_t withSlack = total + (IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format));
    if (imageSize > INT32_MAX || total > INT32_MAX || withSlack > INT32_MAX)
        return false;

    uint8_t* buffer = nullptr;
    // A texture that wraps a native one gets no main-memory buffer, so m_Data stays null and pixel
    // access is refused.
    if (nativeTexture)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().RegisterNativeTexture(m_TexID, uint32_t(nativeTexture));
    }
    else
    {
        buffer = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemTexture, size_t(withSlack) + 1, 32));
        if (!buffer)
            return false;
        std::memset(buffer, 0xCD, size_t(withSlack) + 1);
    }
    // The old pixels are freed in both branches; what the option preserves is the device texture.
    // m_Uploaded then stays set, so the next unforced upload is not marked as a full one.
    if (!(options & kTextureOptionKeepBuffer))
    {
        FreeBuffer();
        ReleaseDeviceTexture(true);
    }
    else if (m_Data && m_Data != buffer)
        FreeBuffer();

    m_TextureDimension = kTexDim2D;
    m_TextureFormat = format;
    m_ImageSize = int(imageSize);
    m_Data = buffer;
    m_Width = width;
    m_Height = height;
    m_MipMap = (options & kTextureOptionMipmaps) != 0;
    m_Options = options;
    m_ImageCount = imageCount;
    m_IsPowerOfTwo = IsPowerOfTwoSide(width) && IsPowerOfTwoSide(height);
    // Where the device restricts other sizes, an unmipmapped texture that is not a power of two is
    // switched to clamping, whatever wrap mode was set before.
    if (!m_IsPowerOfTwo && !m_MipMap && gGraphicsCaps.npotSupport == kNPOTRestricted)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Needs the new sides, format and mip flag, so it has to follow their assignment.
    ComputeDeviceSize();
    return true;
}

// Images lie m_ImageSize bytes apart, and a level starts behind all larger levels of its image.
// For 8x8 RGBA32 with a full chain an image takes 256 + 64 + 16 + 4 = 340 bytes, so level 2 of
// image 1 starts at 340 + 320 = 660. The view points into m_Data and becomes invalid once the
// buffer is freed or replaced.
bool Texture2D::GetImageReference(ImageReference& out, int image, int mip) const
{
    if (!m_Data || IsCompressedTextureFormat(m_TextureFormat) || image < 0 || image >= m_ImageCount || mip < 0 || mip >= CountMipmaps() ||
        m_Width <= 0 || m_Height <= 0)
        return false;
    // Shifting a 32-bit int by 32 or more is undefined, so the shift is capped. Each side stops at
    // 1, as in a 16x2 texture whose level 3 is 2x1.
    const int shift = std::min(mip, 31);
    const int w = std::max(1, m_Width >> shift), h = std::max(1, m_Height >> shift);
    uint8_t* start = m_Data + size_t(image) * size_t(m_ImageSize) + size_t(CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, mip));
    out = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, start);
    return true;
}

bool Texture2D::CopyImageOut(ImageReference& image, int imageIndex, bool scale)
{
    if (!m_Data)
    {
        ErrorString("Texture is not accessible.");
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount || m_Width <= 0 || m_Height <= 0)
        return false;
    // Starts from the level nearest to the target, limited to those stored: 128x128 into 32x32
    // takes level 2 if there is a mip chain, otherwise level 0.
    const int level = std::min(CountMipmaps() - 1, GetMipLevelForSize(m_Width, m_Height, image.GetWidth(), image.GetHeight()));
    const int shift = std::min(level, 31);
    const int w = std::max(1, m_Width >> shift), h = std::max(1, m_Height >> shift);
    const size_t offset = size_t(imageIndex) * size_t(m_ImageSize) + size_t(CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, level));
    auto put = [&](const ImageReference& src) {
        if (scale)
            ImageReference::BlitImage(image, src, kBlitBilinearScale);
        else
        {
            ImageReference::BlitImage(image, src, kBlitNoScale);
            // The unscaled copy covers just the overlap of source and target; the rest of the
            // target is filled from the edges of that area.
            PadImageEdges(image, std::min(src.GetWidth(), image.GetWidth()), std::min(src.GetHeight(), image.GetHeight()));
        }
    };
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        put(ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_TextureFormat), m_TextureFormat, m_Data + offset));
        return true;
    }
    std::vector<uint8_t> rgba;
    int dw = 0, dh = 0;
    if (!DecodeLevel(m_TextureFormat, m_Data + offset, CalculateImageSize(w, h, m_TextureFormat), w, h, rgba, dw, dh))
        return false;
    ImageReference decoded(dw, dh, dw * 4, kTexFormatRGBA32, rgba.data());
    // Clipping to the real level size keeps the decoder's block padding out of the result, where
    // bilinear scaling would otherwise blend it into the edges.
    put(ImageReference::ClipImage(decoded, 0, 0, w, h));
    return true;
}

void Texture2D::ApplyTextureSettings()
{
    Texture::ApplyTextureSettings();
    // The padded copy is a second device texture. m_TexID is named directly because
    // GetDeviceTextureID answers m_SecondTexID once that copy exists.
    if (m_PaddedUploaded)
        m_TextureSettings.Apply(m_TexID, GetTextureDimension(), HasMipmaps(), GetActiveTextureColorSpace());
}

// Sends the pixels as they are when the device accepts the size, and otherwise builds two copies
// at the device size. A texture that is not readable loses its main-memory pixels at the end, so
// anything that reads or changes them must run first.
void Texture2D::UploadPixels(bool force)
{
    if (!m_Data)
    {
        ErrorString("No Texture memory available to upload");
        return;
    }
    // An empty texture or a missing device is not an error: the pixels stay where they are and
    // nothing is marked as uploaded.
    if (m_Width == 0 || m_Height == 0 || !IsGfxDeviceCreated())
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    GfxDevice& device = GetGfxDevice();
    const int align = GetTextureFormatAlignment(m_TextureFormat);
    const bool aligned = m_Width % align == 0 && m_Height % align == 0;
    const bool sizeOK = (m_IsPowerOfTwo || HasNPOTSupport(m_MipMap));
    const int colorSpace = GetActiveTextureColorSpace();
    const int quality = GetTextureQualityLimit();

    if (aligned && sizeOK)
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
        const int mipCount = CountMipmaps();
        // The quality limit skips the largest levels but leaves at least the smallest: a limit of
        // 2 on a texture with one level gives 0.
        const int baseLevel = std::min(quality, mipCount - 1);
        // Bit 1 asks for a full upload, on force or when nothing is on the device yet, and bit 2
        // passes on the extra option. A first upload with that option gives 3, an unforced repeat
        // gives 2. m_Uploaded must therefore be read before it is set below.
        const int mode = ((force || !m_Uploaded) ? 1 : 0) + ((m_Options & kTextureOptionUploadExtra) ? 2 : 0);
        device.UploadTexture2D(m_TexID, GetTextureDimension(), m_Data, m_ImageSize, m_Width, m_Height, m_TextureFormat, mipCount, uint32_t(mode),
                               baseLevel, m_LightmapFormat, colorSpace);
        RegisterDeviceTextureID(m_TexID, this);
        m_Uploaded = true;
        m_TextureSettings.Apply(m_TexID, GetTextureDimension(), HasMipmaps(), colorSpace);
    }
    else
    {
        // Two copies at the device size: the scaled one (RGBA32 for compressed data) and the
        // padded one in the texture's own format.
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        const int scaledFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
        // The chain follows the device size and can be longer than the stored one. If both run
        // down to 1x1, 100x100 has 7 levels and its 128x128 device size has 8.
        const int mipCount = m_MipMap ? CalculateMipMapCount(m_DeviceWidth, m_DeviceHeight, 1) : 1;
        const int scaledSize = CalculateMipChainSize(m_DeviceWidth, m_DeviceHeight, scaledFormat, mipCount);
        const int paddedSize = CalculateMipChainSize(m_DeviceWidth, m_DeviceHeight, m_TextureFormat, mipCount);
        // The zero fill matters for the scaled copy: when the decoder declines the format,
        // CopyImageOut writes nothing and the level goes up as zeros.
        std::vector<uint8_t> scaled(size_t(scaledSize) + 16, 0);
        std::vector<uint8_t> padded(size_t(paddedSize) + 16, 0);
        const int sourceLevels = CountMipmaps();
        int sOffset = 0, pOffset = 0;
        for (int level = 0; level < mipCount; ++level)
        {
            const int lw = std::max(1, m_DeviceWidth >> level), lh = std::max(1, m_DeviceHeight >> level);
            ImageReference scaledLevel(lw, lh, GetRowBytesFromWidthAndFormat(lw, scaledFormat), scaledFormat, scaled.data() + sOffset);
            // Both copies are made from image 0.
            CopyImageOut(scaledLevel, 0, true);
            // Levels beyond the stored chain reuse the last stored one: with 7 stored levels,
            // device level 7 reads level 6.
            const int srcLevel = std::min(level, sourceLevels - 1);
            const int sw = std::max(1, m_Width >> srcLevel), sh = std::max(1, m_Height >> srcLevel);
            const uint8_t* src = m_Data + CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, srcLevel);
            if (compressed)
                CopyCompressedBlockRows(m_TextureFormat, src, sw, sh, padded.data() + pOffset, lw, lh, true,
                                        CalculateImageSize(sw, sh, m_TextureFormat));
            else
            {
                ImageReference source(sw, sh, GetRowBytesFromWidthAndFormat(sw, m_TextureFormat), m_TextureFormat, const_cast<uint8_t*>(src));
                ImageReference dest(lw, lh, GetRowBytesFromWidthAndFormat(lw, m_TextureFormat), m_TextureFormat, padded.data() + pOffset);
                ImageReference::BlitImage(dest, source, kBlitNoScale);
                PadImageEdges(dest, std::min(sw, lw), std::min(sh, lh));
            }
            // The two offsets advance separately because a compressed texture has its scaled copy
            // in RGBA32 and its padded copy in its own format, with different level sizes.
            sOffset += CalculateImageSize(lw, lh, scaledFormat);
            pOffset += CalculateImageSize(lw, lh, m_TextureFormat);
        }
        const int baseLevel = std::min(quality, mipCount - 1);
        const int extra = (m_Options & kTextureOptionUploadExtra) ? 2 : 0;
        device.UploadTexture2D(m_TexID, GetTextureDimension(), scaled.data(), scaledSize, m_DeviceWidth, m_DeviceHeight, scaledFormat, mipCount,
                               uint32_t(((force || !m_Uploaded) ? 1 : 0) + extra), baseLevel, m_LightmapFormat, colorSpace);
        RegisterDeviceTextureID(m_TexID, this);
        m_TextureSettings.Apply(m_TexID, GetTextureDimension(), HasMipmaps(), colorSpace);
        m_Uploaded = true;
        device.UploadTexture2D(m_SecondTexID, GetTextureDimension(), padded.data(), paddedSize, m_DeviceWidth, m_DeviceHeight, m_TextureFormat,
                               mipCount, uint32_t(((force || !m_PaddedUploaded) ? 1 : 0) + extra), baseLevel, m_LightmapFormat, colorSpace);
        RegisterDeviceTextureID(m_SecondTexID, this);
        m_TextureSettings.Apply(m_SecondTexID, GetTextureDimension(), HasMipmaps(), colorSpace);
        // From here on GetDeviceTextureID answers the padded copy instead of m_TexID.
        m_PaddedUploaded = true;
    }
    // The device now holds the image, so the main-memory copy is dropped. A later UploadPixels
    // then reports missing memory, and CheckReadable refuses script access.
    if (!m_IsReadable)
    {
        FreeBuffer();
        m_ImageSize = 0;
    }
}

void Texture2D::ReleaseDeviceTexture(bool force)
{
    // An unreloadable texture could not be restored from disk afterwards, so it gives up its
    // device copy only when forced.
    if (m_IsUnreloadable && !force)
        return;
    // Without a device there is nothing to delete, but the flags must still be cleared so that the
    // next upload counts as a first one.
    if (!IsGfxDeviceCreated())
    {
        m_Uploaded = m_PaddedUploaded = false;
        return;
    }
    if (m_Uploaded)
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_PaddedUploaded)
    {
        // GetDeviceTextureID answers the second id only while m_PaddedUploaded is set, so the flag
        // may be cleared only after this call.
        GetGfxDevice().DeleteTexture(GetDeviceTextureID());
        m_PaddedUploaded = false;
    }
}

// Rebuilds the device copy from main memory if the pixels are still there, and otherwise by
// reading the texture again. A readable texture without pixels is left alone.
void Texture2D::RestoreDeviceTexture()
{
    if (m_IsUnreloadable)
        return;
    if (m_Data || m_IsReadable)
    {
        if (m_Data)
            UploadPixels(true);
        return;
    }
    // The reload reads the stored settings over the current ones, so changes made at run time are
    // saved first and applied again afterwards.
    const GLTextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplyTextureSettings();
}

void Texture2D::GenerateMipmaps()
{
    if (!m_Data || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // Each image has its own chain, rebuilt from its level 0. This overwrites whatever was written
    // into the smaller levels.
    for (int i = 0; i < m_ImageCount; ++i)
        CreateMipMaps(m_Data + size_t(i) * size_t(m_ImageSize), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::ApplyWithMipmaps()
{
    // The mipmaps must be built before the upload, which may free the buffer they are built in.
    GenerateMipmaps();
    UploadPixels(false);
}

void Texture2D::ApplyKeepMipmaps() { UploadPixels(false); }

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A refused texture was emptied by Transfer and must not reach the device.
    if (m_LoadRefusal)
        return;
    if ((mode == 0 || mode == 4) && !m_Data)
        return;
    // The queue may have uploaded the texture before this call. A readable one still has its
    // pixels then and would be sent a second time without this test.
    if ((mode & 2) && m_Uploaded)
        return;
    if (m_Data)
        UploadPixels(false);
}

// Queues the texture instead of uploading it, as the device work belongs to the main thread. The
// lock ends with the inner block, so the mutex is not held during the sleep.
void Texture2D::AwakeAfterLoadOnLoadingThread()
{
    if (m_LoadRefusal)
        return;
    {
        Mutex::AutoLock lock(UploadQueueMutex());
        UploadQueue().push_back(this);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Takes the whole queue in one swap, so textures queued later wait for the next call.
void Texture2D::UploadQueuedTextures()
{
    Mutex& mutex = UploadQueueMutex();
    mutex.Lock();
    std::vector<Texture2D*> list;
    list.swap(UploadQueue());
    int64_t bytes = 0;
    // Adds the size of one image per texture, which is enough for a rough measure of the batch.
    // The limit of 0x80000 is 524288 bytes: two 256x256 RGBA32 images without mipmaps reach it
    // exactly and still release the lock, a third holds it.
    for (Texture2D* t : list)
        bytes += t->m_ImageSize;
    // A large batch keeps the loading thread from queueing more until it is uploaded.
    const bool holdLock = bytes > 0x80000;
    if (!holdLock)
        mutex.Unlock();
    for (Texture2D* t : list)
        if (t->m_Data)
            t->UploadPixels(false);
    if (holdLock)
        mutex.Unlock();
}

size_t Texture2D::GetQueuedTextureCountForTests()
{
    Mutex::AutoLock lock(UploadQueueMutex());
    return UploadQueue().size();
}

// --- Script access ---

bool Texture2D::CheckReadable() const
{
    if (m_Data)
        return true;
    char buf[320];
    if (m_IsReadable)
        std::snprintf(buf, sizeof(buf), "Texture '%s' has no data", GetName());
    else
        std::snprintf(buf, sizeof(buf),
                      "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
                      "the Texture Import Settings.",
                      GetName());
    ErrorString(buf);
    return false;
}

// Writes a block into one level of the main-memory copy. An empty block or texture is ignored
// without a message, while a wrong level or image index is reported.
void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours, int mip, int image)
{
    if (!CheckReadable() || blockWidth == 0 || blockHeight == 0 || m_Width <= 0 || m_Height <= 0)
        return;
    if (mip < 0 || mip >= CountMipmaps())
    {
        ErrorString("Invalid mip level");
        return;
    }
    if (image < 0 || image >= m_ImageCount)
    {
        ErrorString("Invalid image index");
        return;
    }
    const int w = std::max(1, m_Width >> mip), h = std::max(1, m_Height >> mip);
    uint8_t* level = m_Data + size_t(image) * size_t(m_ImageSize) + size_t(CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, mip));
    SetImagePixels(level, w, h, m_TextureFormat, x, y, blockWidth, blockHeight, colourCount, colours);
}

// Differs from SetPixels in reporting success: an empty block or texture counts as read, with
// nothing written to the colours.
bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, ColorRGBAf* colours, int mip, int image)
{
    if (!CheckReadable())
        return false;
    if (blockWidth == 0 || blockHeight == 0 || m_Width <= 0 || m_Height <= 0)
        return true;
    if (mip < 0 || mip >= CountMipmaps())
    {
        ErrorString("Invalid mip level");
        return false;
    }
    if (image < 0 || image >= m_ImageCount)
    {
        ErrorString("Invalid image index");
        return false;
    }
    const int w = std::max(1, m_Width >> mip), h = std::max(1, m_Height >> mip);
    const uint8_t* level = m_Data + size_t(image) * size_t(m_ImageSize) + size_t(CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, mip));
    return GetImagePixels(level, w, h, m_TextureFormat, x, y, blockWidth, blockHeight, colours, CalculateImageSize(w, h, m_TextureFormat));
}

bool Texture2D::GetPixels32(int mip, ColorRGBA32* colours, int image)
{
    if (!CheckReadable())
        return false;
    if (mip < 0 || mip >= CountMipmaps() || image < 0 || image >= m_ImageCount)
    {
        ErrorString("Invalid mip level");
        return false;
    }
    if (m_Width <= 0 || m_Height <= 0)
        return true;
    const int w = std::max(1, m_Width >> mip), h = std::max(1, m_Height >> mip);
    // The caller's array is used directly as the target and must hold w * h colours of the chosen
    // level: 16 * 8 = 128 for level 2 of a 64x32 texture.
    ImageReference dest(w, h, w * 4, kTexFormatRGBA32, colours);
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        ImageReference src;
        if (!GetImageReference(src, image, mip))
            return false;
        ImageReference::BlitImage(dest, src, kBlitNoScale);
        return true;
    }
    // Declined formats read as zeros.
    const uint8_t* level = m_Data + size_t(image) * size_t(m_ImageSize) + size_t(CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, mip));
    std::vector<uint8_t> rgba;
    int dw = 0, dh = 0;
    DecodeLevel(m_TextureFormat, level, CalculateImageSize(w, h, m_TextureFormat), w, h, rgba, dw, dh);
    ImageReference decoded(dw, dh, dw * 4, kTexFormatRGBA32, rgba.data());
    ImageReference::BlitImage(dest, ImageReference::ClipImage(decoded, 0, 0, w, h), kBlitNoScale);
    return true;
}

void Texture2D::SetPixels32(int mip, const ColorRGBA32* colours, int count, int image)
{
    if (!CheckReadable())
        return;
    ImageReference level;
    // The count must match the level exactly, 128 for a 16x8 level, or nothing is written.
    // GetImageReference also turns away compressed formats here, so these calls end without a
    // message.
    if (!GetImageReference(level, image, mip) || int64_t(count) != int64_t(level.GetWidth()) * level.GetHeight())
        return;
    ImageReference src(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colours));
    ImageReference::BlitImage(level, src, kBlitNoScale);
}

// Copies a rectangle of the current render target into level 0 of one image, in main memory. The
// checks run even without a device, so the same mistakes are reported there before the call ends
// without reading.
void Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip, bool recalculateMipmaps)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorString("Trying to read pixels out of bounds");
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorString("Negative read pixels rectangle width|height");
        return;
    }
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    const bool renderTextureActive = device && device->GetActiveRenderTexture();
    // This reports the problem but does not stop the call.
    if (device && !device->IsInsideFrame() && !renderTextureActive)
        ErrorString("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.");
    if (image < 0 || image >= m_ImageCount)
    {
        char buf[128];
        std::snprintf(buf, sizeof(buf), "ReadPixels called on undefined image %d (valid values are 0 - %d", image, m_ImageCount - 1);
        ErrorString(buf);
        return;
    }
    const bool alphaOK = m_TextureFormat == kTexFormatAlpha8 && device && (device->GetRenderer() == 8 || device->GetRenderer() == 11);
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 && !alphaOK)
    {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return;
    }
    ImageReference view;
    if (!GetImageReference(view, image, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    // A start left of or below zero is cut from the rectangle: x = -3 with width 10 becomes x = 0
    // with width 7. The size can drop to zero or less, which the test further down catches.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Limits the rectangle to the space behind the destination corner. That space is at least 1,
    // because the corner was checked to lie inside the texture.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0 || !device)
        return;
    device->ReadbackImage(view, x, y, width, height, destX, destY);
    if (flip)
    {
        // Only the rectangle just read is flipped; the clipped view shares the texture's memory,
        // so the rest of the image keeps its rows. This has to precede the mipmap rebuild, which
        // reads level 0.
        ImageReference written = ImageReference::ClipImage(view, destX, destY, width, height);
        written.FlipImageY();
    }
    if (recalculateMipmaps && m_MipMap)
        GenerateMipmaps();
}

bool Texture2D::Resize(int width, int height, int format, bool mipmaps)
{
    if (!m_IsReadable)
    {
        ErrorString("Texture is not readable.");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringInstanceID("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // The result has a single image and loses the old pixels and device texture, since the keep
    // option is not passed. The new pixels hold the fill pattern until they are written.
    return Allocate(width, height, format, mipmaps ? kTextureOptionMipmaps : 0, 1, 0);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Both flags must be set before the upload, because UploadPixels looks at m_IsReadable to
    // decide whether to free the buffer. Marking the texture unreloadable keeps a later restore
    // from replacing the script's pixels with the stored ones.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed textures keep the mipmaps they have, as GenerateMipmaps would only report an
    // error for them.
    if (IsCompressedTextureFormat(m_TextureFormat) || !updateMipmaps)
        ApplyKeepMipmaps();
    else
        ApplyWithMipmaps();
}

// --- Stored form ---

const char* Texture2D::FindStoredFormViolation(size_t bytesLeft) const
{
    if (m_Width < 0 || m_Width > kMaxSide || m_Height < 0 || m_Height > kMaxSide)
        return "its width or height lies outside 0..10000";
    if (!IsValidTextureFormat(m_TextureFormat))
        return "its texture format is invalid";
    if (m_ImageCount != 1 && m_ImageCount != 6)
        return "its image count is neither 1 nor 6";
    const int64_t expected = m_MipMap ? CalculateMipChainSize64(m_Width, m_Height, m_TextureFormat, CalculateMipMapCount(m_Width, m_Height, 1))
                                      : CalculateImageSize64(m_Width, m_Height, m_TextureFormat);
    // An image size above the minimum is accepted, and the distance between images follows the
    // stored value. The expected size is a lower bound only.
    if (m_ImageSize < 0 || int64_t(m_ImageSize) < expected)
        return "its image size is below what its size and format need";
    // Multiplied in 64 bits, so the product cannot wrap around before it is compared.
    if (int64_t(m_ImageSize) * m_ImageCount > INT32_MAX)
        return "its image data is too large";
    if (uint64_t(int64_t(m_ImageSize) * m_ImageCount) > bytesLeft + 0)
        return "its stored data ends early";
    return nullptr;
}

template <typename TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width", MetaFlag_NotEditable);
        transfer.Transfer(m_Height, "m_Height", MetaFlag_NotEditable);
        // Despite its stored name this is the size of one image; the pixel data takes this times
        // m_ImageCount.
        transfer.Transfer(m_ImageSize, "m_CompleteImageSize", MetaFlag_NotEditable);
        transfer.Transfer(m_TextureFormat, "m_TextureFormat", MetaFlag_ReferenceWord);
        TransferBool(transfer, m_MipMap, "m_MipMap", MetaFlag_NotEditable);
        TransferBool(transfer, m_IsReadable, "m_IsReadable", 0);
        TransferBool(transfer, m_ReadAllowed, "m_ReadAllowed", MetaFlag_NotEditable);
        transfer.Align();
        transfer.Transfer(m_ImageCount, "m_ImageCount", MetaFlag_NotEditable);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", MetaFlag_ReferenceWord);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");

        int32_t dataSize = 0;
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            transfer.TransferTypeless(&dataSize, "image data", MetaFlag_ReferenceWord);
            // The object may already hold a texture, as in a reload from RestoreDeviceTexture, so
            // its pixels, device copies and earlier refusal are cleared before the new data is
            // judged.
            FreeBuffer();
            ReleaseDeviceTexture(true);
            m_Uploaded = m_PaddedUploaded = false;
            m_LoadRefusal = nullptr;
            m_TextureSettings.Validate();
            const size_t left = transfer.BytesLeft();
            // A failed reader is tested first, since the fields may then not have been read
            // completely. Nothing has been allocated up to this point.
            const char* rule = transfer.GetCachedReader().HasFailed() ? "its stored data ends early" : FindStoredFormViolation(left);
            if (!rule && int64_t(dataSize) != int64_t(m_ImageSize) * m_ImageCount)
                rule = "its image data count differs from its image size times its image count";
            if (rule)
            {
                char buf[256];
                std::snprintf(buf, sizeof(buf), "Texture '%s' is corrupted and is not loaded: %s.", GetName(), rule);
                ErrorStringInstanceID(buf, GetInstanceID());
                // The rule is a string literal, so keeping the pointer needs no copy and no
                // release. A non-null value makes both awake methods skip the texture.
                m_LoadRefusal = rule;
                // The sizes are zeroed so that no later call works with geometry that has no
                // pixels behind it.
                m_Width = m_Height = m_ImageSize = 0;
                m_ImageCount = 0;
                m_DeviceWidth = m_DeviceHeight = 0;
                transfer.GetCachedReader().SetFailed();
                return;
            }
            // Adds the same slack as Allocate, one pixel for uncompressed formats and one further
            // byte.
            const size_t bytes = size_t(dataSize) + (IsCompressedTextureFormat(m_TextureFormat) ? 0 : size_t(GetBytesPerPixel(m_TextureFormat)));
            m_Data = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemTexture, bytes + 1, 32));
            transfer.TransferTypelessData(dataSize, m_Data);
            // The device size and the power-of-two flag are not stored; they are derived again
            // from the sides and format just read.
            ComputeDeviceSize();
            m_IsPowerOfTwo = IsPowerOfTwoSide(m_Width) && IsPowerOfTwoSide(m_Height);
        }
        else
        {
            // A texture whose pixels were dropped after upload is written with a data count of 0.
            // The product fits an int because both Allocate and the load checks limit it.
            dataSize = m_Data ? m_ImageSize * m_ImageCount : 0;
            transfer.TransferTypeless(&dataSize, "image data", MetaFlag_ReferenceWord);
            transfer.TransferTypelessData(dataSize, m_Data);
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

void RegisterClassCallbacks_Texture2D()
{
    // The loading integration of every frame uploads what the loading thread queued.
    RegisterClassCallbacks(
        Texture2D::kClassID, [] { RegisterObjectClass<Texture2D>(); },
        [] {
            // The current hooks are fetched, changed in one member and set again, so that hooks
            // installed by others survive.
            PreloadManagerHooks hooks = GetPreloadManagerHooks();
            hooks.uploadQueuedTextures = &Texture2D::UploadQueuedTextures;
            SetPreloadManagerHooks(hooks);
        },
        nullptr,
        [] {
            PreloadManagerHooks hooks = GetPreloadManagerHooks();
            // Removes the callback in the same way, leaving the other hooks as they are.
            hooks.uploadQueuedTextures = nullptr;
            SetPreloadManagerHooks(hooks);
        });
}

// Cube maps read and write the two-dimensional part through these.
template void Texture2D::Transfer(BinaryReadTransfer&);
template void Texture2D::Transfer(BinaryWriteTransfer&);
template void Texture2D::Transfer(RemapPPtrTransfer&);
template void Texture2D::Transfer(::TypeTreeTransfer&);
