// Texture formats and the pixel-format descriptors by which the image blitter reads and
// writes pixels.
#pragma once

#include <cstdint>

enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlphaLum16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatBGRA32 = 37,
    kTexFormatTotalCount = 60
};

// Seven words: flags and bits per pixel, the four channel masks, the channel widths and the
// channel top-bit indices (blue, green, red, alpha byte order).
struct BlitterPixelFormat
{
    enum : uint32_t
    {
        kSingleChannel = 1u << 27,
        kColorMask = 1u << 28,
        kFloatUnits = 1u << 29,
        kShortUnits = 1u << 30,
        kIntegerChannels = 1u << 31
    };
    uint32_t words[7];

    uint32_t BitsPerPixel() const { return words[0] & 0xFFFF; }
    int BytesPerPixel() const { return int((words[0] >> 3) & 0x1FFF); }
    uint32_t RedMask() const { return words[1]; }
    uint32_t GreenMask() const { return words[2]; }
    uint32_t BlueMask() const { return words[3]; }
    uint32_t AlphaMask() const { return words[4]; }
    bool IsSingleChannel() const { return (words[0] & kSingleChannel) != 0; }
    bool HasIntegerChannels() const { return (words[0] & kIntegerChannels) != 0; }
    // Width and top bit of a channel: 0 blue, 1 green, 2 red, 3 alpha.
    int Width(int channel) const { return int((words[5] >> (channel * 8)) & 0xFF); }
    int TopBit(int channel) const { return int((words[6] >> (channel * 8)) & 0xFF); }
    // Formats match when the flags and the four masks are equal.
    bool SameLayout(const BlitterPixelFormat& o) const
    {
        for (int i = 0; i < 5; ++i)
            if (words[i] != o.words[i])
                return false;
        return true;
    }
};

void InitPixelFormatDescriptor(BlitterPixelFormat& out, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t flags);
void InitSingleChannelPixelFormatDescriptor(BlitterPixelFormat& out, uint32_t bits, uint32_t gray, uint32_t alpha, uint32_t flags);
void GetPixelFormatDescriptor(BlitterPixelFormat& out, int textureFormat);

int GetBytesPerPixel(int textureFormat);
bool IsCompressedTextureFormat(int textureFormat);
// Bytes of one image of the format.
int CalculateImageSize(int width, int height, int textureFormat);
int GetRowBytesFromWidthAndFormat(int width, int textureFormat);
