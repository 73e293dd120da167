/*
 * Uploads texture data to OpenGL ES 2.0 and reads rendered pixels back into images. A table
 * indexed by texture format gives the GL format, its sRGB counterpart, the GL type and a fallback
 * format; ChooseUploadFormat reads it with the device capabilities to decide whether data goes up
 * as it is, converted or decompressed. The 2D, cube and sub-rectangle uploads then let a
 * LevelUploader prepare each piece, and the two full uploads also send it through the uploader.
 * Those two register the uploaded bytes under a key made from the texture id, so a later full
 * upload has to unregister that key first. Readback uses the same table to decide between a direct
 * read and a conversion.
 */
#include "Runtime/GfxDevice/GLES20/TextureUploadGLES20.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageBlitter.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#ifndef GL_ETC1_RGB8_OES
// Extension headers differ in which tokens they declare, so the missing ones are defined here and
// the table below compiles with any of them. Whether a format can be used is decided at run time
// from the capabilities.
#define GL_ETC1_RGB8_OES 0x8D64
#endif
#ifndef GL_ATC_RGB_AMD
#define GL_ATC_RGB_AMD 0x8C92
#endif
#ifndef GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD
#define GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD 0x87EE
#endif
#ifndef GL_COMPRESSED_SRGB_S3TC_DXT1_EXT
// One guard covers all three names: a header that has the first is taken to have the DXT3 and DXT5
// ones too.
#define GL_COMPRESSED_SRGB_S3TC_DXT1_EXT 0x8C4C
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT 0x8C4E
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT 0x8C4F
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace
{
// Process-wide decoder for compressed formats the device cannot take. While it is null, preparing
// a level that needs decompression fails with an error.
TextureDecompressFunction gDecompressor = nullptr;

// One row per texture format. ARGB4444 stores alpha in its top nibble while GL's 4-4-4-4
// type has red there, so it is converted to RGBA4444 rather than uploaded as it is; the
// four-float format holds A, R, G, B floats and goes up as RGBA floats (or RGBA32).
std::vector<TextureFormatGL> BuildTable()
{
    // Columns are GL format, sRGB GL format, GL type and fallback format. A format without a row
    // below keeps -1 for GL and fallback 0, which ChooseUploadFormat turns into RGBA32.
    std::vector<TextureFormatGL> t(kTexFormatTotalCount, TextureFormatGL{-1, -1, -1, 0});
    t[0] = {0, 0, 0, 0};
    t[1] = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    t[2] = {-1, -1, -1, kTexFormatRGBA4444};
    t[3] = {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
    // A row with -1 for GL and a nonzero fallback is converted before upload: format 5 goes up as
    // 4, 8 as 3 and 9 as 1.
    t[4] = {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
    t[5] = {-1, -1, -1, 4};
    // This row has both a GL format and a fallback: floats go up where the device supports them,
    // and format 4 is used elsewhere.
    t[6] = {GL_RGBA, GL_RGBA, GL_FLOAT, 4};
    t[7] = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    t[8] = {-1, -1, -1, 3};
    t[9] = {-1, -1, -1, 1};
    // Compressed rows have no GL type, because glCompressedTexImage2D takes none. Their fallback
    // of 0 leads to RGBA32, which is what the decoder's output is uploaded as.
    t[10] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, -1, 0};
    t[11] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, -1, 0};
    t[12] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, -1, 0};
    t[13] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    t[30] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0};
    t[31] = {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0};
    t[32] = {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0};
    t[33] = {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0};
    t[34] = {GL_ETC1_RGB8_OES, -1, -1, 0};
    t[35] = {GL_ATC_RGB_AMD, -1, -1, 0};
    t[36] = {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, -1, -1, 0};
    t[37] = {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    return t;
}

const std::vector<TextureFormatGL>& Table()
{
    // Built on the first call and never changed afterwards, so references to its rows stay valid.
    static const std::vector<TextureFormatGL> table = BuildTable();
    return table;
}

bool IsCompressed(int format) { return IsCompressedTextureFormat(format); }

// Whether every one of the `count` texels at `data` in upload format `format` samples with
// alpha 1: formats without alpha always, four-byte colour formats when each alpha byte is 255;
// any other format counts as not opaque.
bool TexelsOpaque(const uint8_t* data, size_t count, int format)
{
    if (format == kTexFormatRGB24 || format == kTexFormatRGB565)
        return true;
    if (format != kTexFormatRGBA32 && format != kTexFormatBGRA32)
        return false;
    // Stops at the first texel that is not opaque. A count of 0 would answer true, which is why
    // the 2D upload also asks whether a level went up.
    for (size_t i = 0; i < count; ++i)
        if (data[i * 4 + 3] != 255)
            return false;
    return true;
}

// The pointer is just a unique key for the memory registry, made from the id's value; it must
// never be dereferenced.
void* TextureMemoryKey(TextureID id) { return reinterpret_cast<void*>(uintptr_t(uint32_t(id))); }

int GLFormatFor(int format, int colorSpace)
{
    // Colour spaces 1 and 2 take the sRGB column. The result may be 0 or -1 where the row has no
    // such format, so callers test for less than 1 before passing it to GL.
    const TextureFormatGL& row = GetTextureFormatGL(format);
    return (colorSpace == 1 || colorSpace == 2) ? row.glFormatSRGB : row.glFormat;
}

// A-R-G-B floats into R-G-B-A floats, or into clamped RGBA32 bytes.
void ConvertARGBFloat(const uint8_t* src, int pixels, int uploadFormat, uint8_t* dst)
{
    for (int i = 0; i < pixels; ++i)
    {
        float argb[4];
        // Copied rather than read through a float pointer, since the byte source need not be
        // aligned for floats.
        std::memcpy(argb, src + size_t(i) * 16, 16);
        // Alpha moves from first to last place. In the byte case below, values are clamped to 0..1
        // and rounded: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
        const float rgba[4] = {argb[1], argb[2], argb[3], argb[0]};
        if (uploadFormat == kTexFormatARGBFloat)
            std::memcpy(dst + size_t(i) * 16, rgba, 16);
        else
            for (int c = 0; c < 4; ++c)
                dst[size_t(i) * 4 + size_t(c)] = uint8_t(std::min(std::max(rgba[c], 0.0f), 1.0f) * 255.0f + 0.5f);
    }
}

// Carries the choices for one upload across its levels. Each level goes through Prepare and then
// to GL, and the pointer Prepare returns is good until the next Prepare, which may reuse the
// scratch buffer.
struct LevelUploader
{
    int srcFormat;
    int uploadFormat;
    bool compressed;
    // Never true together with compressed: ChooseUploadFormat clears that flag when it asks for
    // decompression, so the result is uploaded as plain texels.
    bool decompress;
    int colorSpace;
    std::vector<uint8_t> scratch;

    // Bytes of the whole 4x4 blocks covering a level of the upload format (0 for others).
    int BlockRoundedSize(int w, int h) const
    {
        if (GetTextureFormatAlignment(uploadFormat) != 4)
            return 0;
        const int blockBytes = (uploadFormat == kTexFormatDXT1 || uploadFormat == kTexFormatETC_RGB4 || uploadFormat == kTexFormatATC_RGB4 ||
                                uploadFormat == kTexFormatEAC_R11 || uploadFormat == kTexFormatEAC_R11_ALT ||
                                uploadFormat == kTexFormatETC2_RGB8 || uploadFormat == kTexFormatETC2_RGB8_A1)
                                   ? 8
                                   : 16;
        // Sides are rounded up to whole blocks: a 5x5 level in an 8-byte block format takes 2 * 2
        // * 8 = 32 bytes, and a 1x1 level still takes 8.
        return ((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
    }

    // Prepares one level for upload; answers the data to hand to GL, or null when the
    // level cannot be produced (the upload stops).
    const uint8_t* Prepare(const uint8_t* src, int w, int h)
    {
        const int srcSize = CalculateImageSize(w, h, srcFormat);
        if (decompress)
        {
            // Four bytes per texel, matching the RGBA32 upload format that goes with
            // decompression.
            scratch.assign(size_t(w) * size_t(h) * 4, 0);
            if (!gDecompressor || !gDecompressor(srcFormat, w, h, src, srcSize, w, h, scratch.data()))
            {
                char buf[96];
                std::snprintf(buf, sizeof(buf), "Format not supported: %u! (no decoder for this compressed format)", unsigned(srcFormat));
                ErrorString(buf);
                return nullptr;
            }
            return scratch.data();
        }
        if (compressed)
        {
            // ETC and EAC data of sides not a multiple of 4 are stored below their whole
            // blocks; GL reads whole blocks, so the rest goes up as zero bytes.
            const int blockBytes = BlockRoundedSize(w, h);
            // BlockRoundedSize gives 0 for formats without 4x4 alignment, so those skip the
            // padding and go up straight from the source.
            if (blockBytes > srcSize)
            {
                scratch.assign(size_t(blockBytes), 0);
                std::memcpy(scratch.data(), src, size_t(srcSize));
                return scratch.data();
            }
            return src;
        }
        // This must come before the comparison of formats: float data needs its channels reordered
        // even when the upload format equals the source format.
        if (srcFormat == kTexFormatARGBFloat)
        {
            scratch.resize(size_t(w) * size_t(h) * 16);
            ConvertARGBFloat(src, w * h, uploadFormat, scratch.data());
            return scratch.data();
        }
        if (uploadFormat != srcFormat)
        {
            scratch.resize(size_t(CalculateImageSize(w, h, uploadFormat)));
            // The const_cast is there because ImageReference takes a writable pointer; the source
            // image is the read side of the blit.
            ImageReference srcImage(w, h, GetRowBytesFromWidthAndFormat(w, srcFormat), srcFormat, const_cast<uint8_t*>(src));
            ImageReference dstImage(w, h, GetRowBytesFromWidthAndFormat(w, uploadFormat), uploadFormat, scratch.data());
            ImageReference::BlitImage(dstImage, srcImage, kBlitNoScale);
            return scratch.data();
        }
        // No copy is made here, so the caller's data must stay alive until the GL call has
        // returned.
        return src;
    }

    bool Upload(GLenum target, int level, const uint8_t* data, int w, int h)
    {
        if (compressed)
        {
            const int internal = GetTextureFormatGL(uploadFormat).glFormat;
            if (internal <= 0)
            {
                char buf[64];
                std::snprintf(buf, sizeof(buf), "Format not supported: %u!", unsigned(uploadFormat));
                ErrorString(buf);
                return false;
            }
            // The size must agree with the buffer from Prepare, which pads to the block-rounded
            // size when that is larger; taking the larger of the two here gives the same number.
            glCompressedTexImage2D(target, level, GLenum(internal), w, h, 0, std::max(CalculateImageSize(w, h, uploadFormat), BlockRoundedSize(w, h)),
                                   data);
            return true;
        }
        const int format = GLFormatFor(uploadFormat, colorSpace);
        if (format < 1)
        {
            char buf[64];
            std::snprintf(buf, sizeof(buf), "Format not supported: %u!", unsigned(uploadFormat));
            ErrorString(buf);
            return false;
        }
        // ES 2.0 expects the internal format to equal the data format. BGRA is the exception here:
        // it is stored as GL_RGBA while the data is described as BGRA.
        const GLint internal = uploadFormat == kTexFormatBGRA32 ? GL_RGBA : format;
        glTexImage2D(target, level, internal, w, h, 0, GLenum(format), GLenum(GetTextureFormatGL(uploadFormat).glType), data);
        return true;
    }
};
} // namespace

void SetTextureDecompressor(TextureDecompressFunction function) { gDecompressor = function; }

const TextureFormatGL& GetTextureFormatGL(int format)
{
    // Out-of-range formats get this empty row, so callers can look up any number and need to test
    // just the GL format.
    static const TextureFormatGL kNone{-1, -1, -1, 0};
    return format >= 0 && format < kTexFormatTotalCount ? Table()[size_t(format)] : kNone;
}

int ChooseUploadFormat(int format, bool& isCompressed, bool& decompress)
{
    isCompressed = IsCompressed(format);
    decompress = false;
    const TextureFormatGL& row = GetTextureFormatGL(format);
    // The capability array is indexed below kTexFormatCount, a different limit from the table's
    // kTexFormatTotalCount. A format at or above it counts as unsupported and takes the fallback
    // path.
    const bool supported = format >= 0 && format < kTexFormatCount && gGraphicsCaps.supportsTextureFormat[format];
    if (row.glFormat > 0 && supported)
        return format;
    if (isCompressed)
    {
        // From here on the data counts as uncompressed, since the decoder delivers plain texels.
        // Compressed formats outside the ranges below are decompressed too, without a warning.
        isCompressed = false;
        decompress = true;
        if (format >= 30 && format <= 33)
            PrintToConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= 10 && format <= 12)
            PrintToConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == 34)
            PrintToConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            PrintToConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    return row.fallback ? row.fallback : kTexFormatRGBA32;
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int, int width, int height, int format,
                                      int mipCount, uint32_t, int skipMipLevels, int, int colorSpace)
{
    if (dimension != kTexDim2D)
    {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "Incorrect texture dimension! (dimension = %d)", dimension);
        ErrorString(buf);
        return;
    }
    LevelUploader up;
    up.srcFormat = format;
    up.colorSpace = colorSpace;
    up.uploadFormat = ChooseUploadFormat(format, up.compressed, up.decompress);
    // The texture may have been uploaded before; its old entry goes first so that its memory is
    // not counted twice.
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    GetOrCreateGLTexture(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, kMipBiasNone);
    // Rows are tightly packed. With GL's default alignment of 4, a 3-texel RGB24 row of 9 bytes
    // would be read as 12 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gGraphicsCaps.hasMipMaxLevel)
        glTexParameteri(GL_TEXTURE_2D, 0x813D /* GL_TEXTURE_MAX_LEVEL_APPLE */, mipCount - 1);
    // At least one level is kept: with 3 levels and 5 to skip, skip becomes 2 and the smallest
    // level still goes up.
    const int skip = std::min(mipCount - 1, skipMipLevels);
    // Counts levels too large for the device. GL levels must start at 0, so later ones move down:
    // with a limit of 2048 and no skipping, a 4096 base is dropped and the 2048 level becomes GL
    // level 0.
    int dropped = 0;
    int64_t total = 0;
    const uint8_t* src = srcData;
    int w = width, h = height;
    // Whether every texel uploaded so far has alpha 1.
    bool opaque = !up.compressed;
    bool anyLevel = false;
    for (int level = 0; level < mipCount; ++level)
    {
        // Measured in the source format, because it advances the source pointer, also past levels
        // that are skipped or dropped. The registered total is measured in the upload format
        // instead.
        const int levelSize = CalculateImageSize(w, h, format);
        if (level >= skip)
        {
            if (w > gGraphicsCaps.maxTextureSize || h > gGraphicsCaps.maxTextureSize)
                ++dropped;
            else
            {
                const uint8_t* data = up.Prepare(src, w, h);
                if (!data || !up.Upload(GL_TEXTURE_2D, level - skip - dropped, data, w, h))
                {
                    // Levels already uploaded stay and are still registered below, but the texture
                    // is no longer treated as opaque.
                    opaque = false;
                    break;
                }
                // Checks the prepared data, not the source, as that is what will be sampled. Once
                // one level fails, later ones are not scanned.
                if (opaque)
                    opaque = TexelsOpaque(data, size_t(w) * size_t(h), up.uploadFormat);
                anyLevel = true;
                total += CalculateImageSize(w, h, up.uploadFormat);
            }
        }
        if (gGraphicsCaps.flushAfterTextureUpload)
            glFlush();
        src += levelSize;
        // Sides halve rounding down but never reach 0: 5x2 is followed by 2x1 and then 1x1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // Without anyLevel, a texture for which no level went up would be marked opaque.
    SetTextureOpaque(texture, opaque && anyLevel);
    RegisterExternalAllocation(TextureMemoryKey(texture), size_t(total), nullptr, __FILE__, __LINE__);
    m_Stats.AddUpload(total);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* srcData, int, int faceDataSize, int size, int format, int mipCount,
                                        uint32_t, int colorSpace)
{
    LevelUploader up;
    up.srcFormat = format;
    up.colorSpace = colorSpace;
    up.uploadFormat = ChooseUploadFormat(format, up.compressed, up.decompress);
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    GetOrCreateGLTexture(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDimCUBE, kMipBiasNone);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipCount < 1)
        return;
    int64_t total = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Faces start faceDataSize bytes apart, and each holds its own full mip chain, so the
        // pointer and the size restart for each face.
        const uint8_t* src = srcData + size_t(face) * size_t(faceDataSize);
        int s = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const uint8_t* data = up.Prepare(src, s, s);
            // The six face targets are consecutive GL values in the order +X, -X, +Y, -Y, +Z, -Z,
            // so face 3 is -Y.
            if (!data || !up.Upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), level, data, s, s))
                return;
            total += CalculateImageSize(s, s, up.uploadFormat);
            if (gGraphicsCaps.flushAfterTextureUpload)
                glFlush();
            src += CalculateImageSize(s, s, format);
            s = std::max(1, s / 2);
        }
    }
    RegisterExternalAllocation(TextureMemoryKey(texture), size_t(total), nullptr, __FILE__, __LINE__);
    m_Stats.AddUpload(total);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int, int mipLevel, int x, int y, int width, int height,
                                             int format, int colorSpace)
{
    // A sub-rectangle can only change storage that exists, so an id without a GL texture is
    // ignored.
    if (!LookupTextureName(texture))
        return;
    bool compressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormat(format, compressed, decompress);
    // Compressed sources are refused whether or not the device supports them; uncompressed formats
    // that need conversion still pass and are handled by Prepare.
    if (compressed || decompress)
    {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "Format not supported: %u!", unsigned(format));
        ErrorString(buf);
        return;
    }
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, kMipBiasNone);
    // glTexSubImage2D works on the active unit, so unit 0 is selected explicitly and the cached
    // state is updated to match the GL call.
    glActiveTexture(GL_TEXTURE0);
    m_State.activeTextureUnit = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    LevelUploader up;
    up.srcFormat = format;
    up.uploadFormat = uploadFormat;
    up.compressed = false;
    up.decompress = false;
    up.colorSpace = colorSpace;
    const uint8_t* data = up.Prepare(srcData, width, height);
    // Chosen the same way as in the full upload, because the format must agree with the one the
    // texture was created with.
    const int glFormat = GLFormatFor(uploadFormat, colorSpace);
    if (!data || glFormat < 1)
        return;
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GLenum(glFormat), GLenum(GetTextureFormatGL(uploadFormat).glType), data);
    // Part of the texture changed: it stays opaque only when the new texels are.
    SetTextureOpaque(texture, IsTextureOpaque(texture) && TexelsOpaque(data, size_t(width) * size_t(height), uploadFormat));
    if (gGraphicsCaps.flushAfterTextureUpload)
        glFlush();
}

bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const int format = image.GetFormat();
    int bpp = 0;
    switch (format)
    {
    case kTexFormatAlpha8: bpp = 1; break;
    case kTexFormatRGB24: bpp = 3; break;
    case kTexFormatRGBA32:
    case kTexFormatARGB32: bpp = 4; break;
    case kTexFormatRGB565: bpp = 2; break;
    // Formats outside this list are refused before any GL state is touched.
    default: return false;
    }
    if (!image.GetImageData() || destX < 0 || destY < 0 || width <= 0 || height <= 0)
        return false;
    // Never write outside the image.
    width = std::min(width, image.GetWidth() - destX);
    // The far edge is cut off while the start stays: 20 rows at destY 90 of a 100-row image become
    // 10.
    height = std::min(height, image.GetHeight() - destY);
    if (width <= 0 || height <= 0)
        return false;
    NoteBackBufferRead();
    // A multisampled display cannot be read: its samples are resolved into a temporary
    // surface first, and the read is made from that.
    RenderSurfaceHandle temporary = nullptr;
    // Filled in by the resolve and used again at the end only if a temporary surface was made.
    int bound = 0;
    if (m_Surfaces.IsActiveTargetMultisampled() && gGraphicsCaps.hasAppleMSAA)
        temporary = m_Surfaces.ResolveDisplayIntoTemporary(*this, kRTFormatARGB32, bound);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* dest = image.GetRowPtr(destY) + size_t(destX) * size_t(bpp);
    GLint readFormat = 0, readType = 0;
    // Besides RGBA bytes, ES 2.0 offers one more read format, which depends on the bound frame
    // buffer. It is therefore asked for after the resolve has bound its own.
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const TextureFormatGL& row = GetTextureFormatGL(format);
    // ES 2.0 cannot skip bytes between rows when packing, so a direct read needs full-width rows
    // without padding: a 100-pixel RGB24 image qualifies with 300 bytes per row, but not with 304.
    // A table row holding -1 never matches.
    if (readFormat == row.glFormat && readType == row.glType && width == image.GetWidth() && image.GetRowBytes() == width * bpp)
        glReadPixels(left, bottom, width, height, GLenum(readFormat), GLenum(readType), dest);
    else
    {
        // RGBA bytes can be read from a normalised colour buffer on any ES 2.0 device, so the
        // pixels are fetched that way and converted.
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        ImageReference src(width, height, width * 4, kTexFormatRGBA32, rgba.data());
        // Starts at the first destination pixel but keeps the image's own row stride, so the blit
        // leaves pixels beside the rectangle alone.
        ImageReference dst(width, height, image.GetRowBytes(), format, dest);
        ImageReference::BlitImage(dst, src, kBlitNoScale);
    }
    if (temporary)
    {
        // The earlier frame buffer is bound again before the temporary surface goes, so later
        // rendering continues on the display.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        m_Surfaces.Destroy(*this, temporary);
    }
    return true;
}
