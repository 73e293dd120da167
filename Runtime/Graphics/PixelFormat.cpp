/*
 * Turns a texture format number into what is needed to address its pixels: a seven-word descriptor
 * of channel masks, and byte counts for images and mip chains. The descriptor functions fill the
 * caller's struct and derive widths and top bits from the masks, so a mask with gaps would count
 * its gaps as width. CalculateImageSize64 holds the size rules; the mip-chain functions sum it
 * level by level and the int forms narrow the result. The range tests depend on the numeric order
 * of TextureFormat, so renumbering a format changes their answers.
 */
#include "Runtime/Graphics/PixelFormat.h"

#include <algorithm>

namespace
{
int LowBit(uint32_t m)
{
    for (int i = 0; i < 32; ++i)
        if (m & (1u << i))
            return i;
    return -1;
}

int TopBit(uint32_t m)
{
    for (int i = 31; i >= 0; --i)
        if (m & (1u << i))
            return i;
    // A zero mask answers 255, which still fits the byte words[6] gives each channel and lies
    // outside 0 to 31, so an absent channel differs from one that ends at bit 0.
    return 255;
}

uint32_t MaskWidth(uint32_t m) { return m ? uint32_t(TopBit(m) - LowBit(m) + 1) : 0; }
} // namespace

void InitPixelFormatDescriptor(BlitterPixelFormat& out, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t flags)
{
    out.words[0] = bits | flags | BlitterPixelFormat::kColorMask;
    out.words[1] = red;
    out.words[2] = green;
    out.words[3] = blue;
    out.words[4] = alpha;
    // Blue takes the lowest byte. RGB565 has widths 5, 6, 5 and 0, giving 0x00050605 here; its top
    // bits 4, 10 and 15 and the 255 of the missing alpha give 0xFF0F0A04 in the next word.
    out.words[5] = MaskWidth(blue) | (MaskWidth(green) << 8) | (MaskWidth(red) << 16) | (MaskWidth(alpha) << 24);
    out.words[6] = uint32_t(TopBit(blue)) | (uint32_t(TopBit(green)) << 8) | (uint32_t(TopBit(red)) << 16) | (uint32_t(TopBit(alpha)) << 24);
}

void InitSingleChannelPixelFormatDescriptor(BlitterPixelFormat& out, uint32_t bits, uint32_t gray, uint32_t alpha, uint32_t flags)
{
    out.words[0] = bits | flags | BlitterPixelFormat::kSingleChannel;
    out.words[1] = 0;
    out.words[2] = 0;
    // Gray takes the blue slot. Red and green have zero masks and widths, but their top-bit bytes
    // are 0 here, not 255, so the mask or width tells that they are absent.
    out.words[3] = gray;
    out.words[4] = alpha;
    out.words[5] = MaskWidth(gray) | (MaskWidth(alpha) << 24);
    out.words[6] = uint32_t(TopBit(gray)) | (uint32_t(TopBit(alpha)) << 24);
}

void GetPixelFormatDescriptor(BlitterPixelFormat& out, int format)
{
    const uint32_t kInt = BlitterPixelFormat::kIntegerChannels;
    switch (format)
    {
    case kTexFormatAlpha8: InitSingleChannelPixelFormatDescriptor(out, 8, 0, 0xFF, kInt); break;
    case kTexFormatARGB4444: InitPixelFormatDescriptor(out, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, kInt); break;
    case kTexFormatRGB24:
    case kTexFormatBGR24: InitPixelFormatDescriptor(out, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kInt); break;
    case kTexFormatRGBA32: InitPixelFormatDescriptor(out, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kInt); break;
    case kTexFormatARGB32: InitPixelFormatDescriptor(out, 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kInt); break;
    // A 32-bit mask cannot span a 128-bit pixel, so each mask is a single bit giving the channel's
    // place: alpha first, then red, green and blue.
    case kTexFormatARGBFloat: InitPixelFormatDescriptor(out, 128, 2, 4, 8, 1, BlitterPixelFormat::kFloatUnits); break;
    case kTexFormatRGB565: InitPixelFormatDescriptor(out, 16, 0xF800, 0x07E0, 0x001F, 0, kInt); break;
    case kTexFormatRGBA4444: InitPixelFormatDescriptor(out, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, kInt); break;
    case kTexFormatBGRA32: InitPixelFormatDescriptor(out, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kInt); break;
    default:
        // Formats without a case, AlphaLum16 and the compressed ones among them, clear the whole
        // struct, so a reused descriptor keeps nothing of its last format and BytesPerPixel()
        // answers 0.
        for (uint32_t& w : out.words)
            w = 0;
        break;
    }
}

int GetBytesPerPixel(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatRGBA4444:
    case kTexFormatAlphaLum16: return 2;
    case kTexFormatRGB24:
    case kTexFormatBGR24: return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32: return 4;
    case kTexFormatARGBFloat: return 16;
    default: return 0;
    }
}

bool IsValidTextureFormat(int format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatRGBA4444) || (format >= kTexFormatPVRTC_RGB2 && format < kTexFormatTotalCount);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format < kTexFormatTotalCount && format != kTexFormatBGRA32);
}

bool IsBlittableTextureFormat(int format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) || format == kTexFormatRGBA4444 || format == kTexFormatBGRA32;
}

namespace
{
bool IsFourByFourBlockFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatETC_RGB4 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatEAC_R11 && format <= kTexFormatETC2_RGBA8);
}

// ASTC blocks across one side: the quotient plus 0.99999994, truncated, in single precision
// (the stored sizes were computed so).
int64_t AstcBlocks(int side, int block)
{
    // Single precision decides the result: 12 / 12 + 0.99999994 rounds to 2.0 and counts 2 blocks,
    // while 11 / 12 gives 1.9166 and counts 1. Integer or double arithmetic would change the sizes
    // of exact multiples.
    float q;
    if (block == 4)
        q = float(side) * 0.25f;
    else if (block == 8)
        q = float(side) * 0.125f;
    else
        q = float(side) / float(block);
    return int64_t(q + 0.99999994f);
}
} // namespace

int GetTextureFormatAlignment(int format) { return IsFourByFourBlockFormat(format) ? 4 : 1; }

int GetTextureFormatBlockDimension(int format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

int64_t CalculateImageSize64(int width, int height, int format)
{
    const int64_t w = width, h = height;
    const int64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4: return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8: return blocks * 16;
    case kTexFormatPVRTC_RGB2:
    // Small sides are raised to 16x8 pixels, so a 1x1 image takes 16 * 2 * 8 / 8 = 32 bytes. A
    // zero side is raised too, unlike in the block count above, which gives 0.
    case kTexFormatPVRTC_RGBA2: return (std::max<int64_t>(w, 16) * 2 * std::max<int64_t>(h, 8) + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return (std::max<int64_t>(w, 8) * 4 * std::max<int64_t>(h, 8) + 7) / 8;
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R11:
    case kTexFormatEAC_R11_ALT:
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8_A1: return (std::max<int64_t>(w, 4) * 4 * std::max<int64_t>(h, 4) + 7) / 8;
    case kTexFormatEAC_RG11:
    case kTexFormatEAC_RG11_ALT:
    case kTexFormatETC2_RGBA8: return std::max<int64_t>(w, 4) * 8 * std::max<int64_t>(h, 4) / 8;
    default: break;
    }
    if (format >= kTexFormatASTC_A_4x4 && format <= kTexFormatASTC_B_12x12)
    {
        static const int kSides[6] = {4, 5, 6, 8, 10, 12};
        // The A and B ranges list the same six block sizes in the same order, so the remainder
        // serves both: format 56 is 8 past the start, index 2, side 6.
        const int side = kSides[(format - kTexFormatASTC_A_4x4) % 6];
        return AstcBlocks(width, side) * AstcBlocks(height, side) * 16;
    }
    return h * w * GetBytesPerPixel(format);
}

int CalculateImageSize(int width, int height, int format) { return int(CalculateImageSize64(width, height, format)); }

int GetRowBytesFromWidthAndFormat(int width, int format) { return width * GetBytesPerPixel(format); }

int CalculateMipMapCount(int width, int height, int depth)
{
    int side = std::max(width, std::max(height, depth));
    int count = 1;
    while (side > 1)
    {
        side >>= 1;
        ++count;
    }
    return count;
}

int64_t CalculateMipChainSize64(int width, int height, int format, int levels)
{
    // Without this test an empty image would get a size, because the loop raises each side to at
    // least 1.
    if (width == 0 || height == 0 || levels <= 0)
        return 0;
    int64_t total = 0;
    for (int i = 0; i < levels; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined; 31 already brings a non-negative side
        // to 0, which becomes 1.
        const int shift = std::min(i, 31);
        total += CalculateImageSize64(std::max(1, width >> shift), std::max(1, height >> shift), format);
    }
    return total;
}

int CalculateMipChainSize(int width, int height, int format, int levels) { return int(CalculateMipChainSize64(width, height, format, levels)); }

int CalculateImageMipMapSize(int width, int height, int format)
{
    return CalculateMipChainSize(width, height, format, CalculateMipMapCount(width, height, 1));
}
