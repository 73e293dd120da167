#include "Runtime/Graphics/PixelFormat.h"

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
    out.words[5] = MaskWidth(blue) | (MaskWidth(green) << 8) | (MaskWidth(red) << 16) | (MaskWidth(alpha) << 24);
    out.words[6] = uint32_t(TopBit(blue)) | (uint32_t(TopBit(green)) << 8) | (uint32_t(TopBit(red)) << 16) | (uint32_t(TopBit(alpha)) << 24);
}

void InitSingleChannelPixelFormatDescriptor(BlitterPixelFormat& out, uint32_t bits, uint32_t gray, uint32_t alpha, uint32_t flags)
{
    out.words[0] = bits | flags | BlitterPixelFormat::kSingleChannel;
    out.words[1] = 0;
    out.words[2] = 0;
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
    case kTexFormatARGBFloat: InitPixelFormatDescriptor(out, 128, 2, 4, 8, 1, BlitterPixelFormat::kFloatUnits); break;
    case kTexFormatRGB565: InitPixelFormatDescriptor(out, 16, 0xF800, 0x07E0, 0x001F, 0, kInt); break;
    case kTexFormatRGBA4444: InitPixelFormatDescriptor(out, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, kInt); break;
    case kTexFormatBGRA32: InitPixelFormatDescriptor(out, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kInt); break;
    default:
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

bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= 38 && format < kTexFormatTotalCount);
}

int CalculateImageSize(int width, int height, int format)
{
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
    case kTexFormatETC_RGB4: return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8: return blocks * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2: return ((width > 16 ? width : 16) * 2 * (height > 8 ? height : 8) + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return ((width > 8 ? width : 8) * 4 * (height > 8 ? height : 8) + 7) / 8;
    default: return width * height * GetBytesPerPixel(format);
    }
}

int GetRowBytesFromWidthAndFormat(int width, int format) { return width * GetBytesPerPixel(format); }
