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
    kTexFormatUnsized38 = 38,
    kTexFormatUnsized39 = 39,
    kTexFormatUnsized40 = 40,
    kTexFormatEAC_R11 = 41,
    kTexFormatEAC_R11_ALT = 42,
    kTexFormatEAC_RG11 = 43,
    kTexFormatEAC_RG11_ALT = 44,
    kTexFormatETC2_RGB8 = 45,
    kTexFormatETC2_RGB8_A1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_A_4x4 = 48,
    kTexFormatASTC_A_12x12 = 53,
    kTexFormatASTC_B_4x4 = 54,
    kTexFormatASTC_B_12x12 = 59,
    kTexFormatTotalCount = 60
};

// Names the format tables use for formats 8 and 9.
constexpr int kTexFormatRGB24Alt = kTexFormatBGR24;
constexpr int kTexFormatAlpha16 = kTexFormatAlphaLum16;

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
// 1-13 and 30-59.
bool IsValidTextureFormat(int textureFormat);
// 10-12 and 30-59 except 37.
bool IsCompressedTextureFormat(int textureFormat);
// The formats the blitter reads and writes: 1-8, 13 and 37. Only these get pixel pointers in
// an ImageReference.
bool IsBlittableTextureFormat(int textureFormat);
// What texture sides are rounded up to: 4 for the 4x4-block formats, else 1.
int GetTextureFormatAlignment(int textureFormat);
// Side of the smallest decodable unit: 16 (PVRTC 2 bpp), 8 (PVRTC 4 bpp), 4 (4x4 blocks), else 1.
int GetTextureFormatBlockDimension(int textureFormat);

// Bytes of one image (one mip level of one face) of the format. Formats 34, 41-47 with a side
// that is not a multiple of 4 are sized below the whole blocks that cover them: readers of such
// data treat the bytes past the size as zero.
int CalculateImageSize(int width, int height, int textureFormat);
// The same without overflow, for checking stored sizes.
int64_t CalculateImageSize64(int width, int height, int textureFormat);
int GetRowBytesFromWidthAndFormat(int width, int textureFormat);
// floor(log2(max(width, height, depth))) + 1.
int CalculateMipMapCount(int width, int height, int depth);
// Sum of the image sizes of levels 0..levels-1; 0 for an empty image or no levels.
int CalculateMipChainSize(int width, int height, int textureFormat, int levels);
int64_t CalculateMipChainSize64(int width, int height, int textureFormat, int levels);
// The chain of CalculateMipMapCount(width, height, 1) levels.
int CalculateImageMipMapSize(int width, int height, int textureFormat);
