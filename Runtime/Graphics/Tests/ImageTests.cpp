/*
 * Tests texture sizes and format classes, the image types that hold or refer to pixels, mip-chain
 * creation, float pixel access and the helpers for compressed blocks. Buffers are usually filled
 * with a marker value first, so the tests catch writes outside the intended bytes as well as wrong
 * results. Refused operations are checked through their return value, the captured log and the
 * unchanged data. Many expected values are exact roundings or byte counts that stored data depends
 * on, not approximations.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Utilities/Tests/AllocationCount.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
TEST(TextureFormats, ImageSizesFollowTheFormatRules)
{
    struct Case
    {
        int w, h, format, bytes;
    };
    // Each row works one rule by hand. ETC at 6x6 takes (6 * 4 * 6 + 7) / 8 = 18 bytes, fewer than
    // the 32 of its four whole blocks, whereas DXT1 at 7x5 takes four whole blocks, 32 bytes.
    // Formats without a size, such as 0, 38 and 40, give 0.
    const Case cases[] = {
        {1, 1, kTexFormatPVRTC_RGB2, 32},   {1, 1, kTexFormatPVRTC_RGBA4, 32}, {1, 1, kTexFormatETC_RGB4, 8},
        {1, 1, kTexFormatDXT5, 16},         {5, 5, kTexFormatASTC_A_4x4, 64},  {3, 7, kTexFormatRGB24, 63},
        {64, 64, kTexFormatUnsized38, 0},   {64, 64, 40, 0},                   {6, 6, kTexFormatETC_RGB4, 18},
        {6, 6, kTexFormatETC2_RGBA8, 36},   {2, 2, kTexFormatEAC_RG11, 16},    {10, 10, kTexFormatETC2_RGB8_A1, 50},
        // ASTC rounds in single precision: an exact quotient q >= 1 plus 0.99999994 rounds to
        // q + 1 before truncation, so exact multiples count one block more per side.
        {12, 12, 53, 64},                   {13, 12, 53, 64},                  {16, 16, 51, 144},
        {11, 11, 53, 16},
        {9, 9, 51, 64},                     {7, 5, kTexFormatDXT1, 32},        {4, 4, kTexFormatBGRA32, 64},
        {3, 2, kTexFormatAlphaLum16, 12},   {2, 2, kTexFormatARGBFloat, 64},   {17, 9, kTexFormatPVRTC_RGB4, (17 * 4 * 9 + 7) / 8},
        {64, 64, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.w, c.h, c.format), c.bytes) << c.w << "x" << c.h << " format " << c.format;
}

TEST(TextureFormats, FormatClassesAndMipCounts)
{
    // The loop runs past both ends of the enum and through the unused numbers 14 to 29, so a range
    // test that is off by one fails here.
    for (int f = -1; f <= 61; ++f)
    {
        const bool valid = (f >= 1 && f <= 13) || (f >= 30 && f <= 59);
        EXPECT_EQ(IsValidTextureFormat(f), valid) << f;
        const bool compressed = (f >= 10 && f <= 12) || (f >= 30 && f <= 59 && f != 37);
        EXPECT_EQ(IsCompressedTextureFormat(f), compressed) << f;
        const bool blittable = (f >= 1 && f <= 8) || f == 13 || f == 37;
        EXPECT_EQ(IsBlittableTextureFormat(f), blittable) << f;
    }
    EXPECT_EQ(GetTextureFormatAlignment(kTexFormatETC2_RGBA8), 4);
    // Alignment and block dimension differ for PVRTC: its sides are not rounded up, yet its
    // smallest decodable unit is 8 or 16 pixels wide.
    EXPECT_EQ(GetTextureFormatAlignment(kTexFormatPVRTC_RGB4), 1);
    EXPECT_EQ(GetTextureFormatAlignment(kTexFormatASTC_A_4x4), 1);
    EXPECT_EQ(GetTextureFormatBlockDimension(kTexFormatPVRTC_RGBA2), 16);
    EXPECT_EQ(GetTextureFormatBlockDimension(kTexFormatPVRTC_RGB4), 8);
    EXPECT_EQ(GetTextureFormatBlockDimension(kTexFormatATC_RGB4), 4);
    EXPECT_EQ(GetTextureFormatBlockDimension(kTexFormatRGBA32), 1);
    EXPECT_EQ(GetBytesPerPixel(kTexFormatBGRA32), 4);

    EXPECT_EQ(CalculateMipMapCount(256, 1, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
    // The larger side alone counts, halved with truncation: 300, 150, 75, 37, 18, 9, 4, 2, 1 makes
    // 9 levels.
    EXPECT_EQ(CalculateMipMapCount(300, 200, 1), 9);
    // The levels are 4x1, 2x1 and 1x1; the height stays at 1 instead of dropping to 0.
    EXPECT_EQ(CalculateMipChainSize(4, 1, kTexFormatRGBA32, 3), 16 + 8 + 4);
    EXPECT_EQ(CalculateMipChainSize(0, 4, kTexFormatRGBA32, 3), 0);
    EXPECT_EQ(CalculateMipChainSize(4, 4, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(CalculateImageMipMapSize(4, 1, kTexFormatRGBA32), 28);
    // Shifts past 31 count as 31: every later level is 1x1.
    EXPECT_EQ(CalculateMipChainSize(2, 2, kTexFormatAlpha8, 40), 4 + 39);
    // The largest allowed texture's chain does not wrap.
    EXPECT_GT(CalculateMipChainSize64(10000, 10000, kTexFormatARGBFloat, 14), int64_t(1600000000));
}

TEST(ImageReferenceTest, ClippingClampsTheStartAndKeepsTheRequestedWidth)
{
    std::vector<uint8_t> pixels(10 * 10 * 4);
    ImageReference image(10, 10, 40, kTexFormatRGBA32, pixels.data());
    // The start moves from -5 to 0 but the width remains 8, rather than losing the 5 columns that
    // lay outside. Row bytes stay those of the whole image, since the clip shares its memory and
    // must step over the pixels beside it.
    ImageReference a = ImageReference::ClipImage(image, -5, 2, 8, 3);
    EXPECT_EQ(a.GetWidth(), 8);
    EXPECT_EQ(a.GetHeight(), 3);
    EXPECT_EQ(a.GetRowBytes(), 40);
    EXPECT_EQ(a.GetImageData(), pixels.data() + 2 * 40);
    // A start past the right edge is clamped to 10, which leaves no width, and an empty clip has
    // no pixel pointer.
    ImageReference b = ImageReference::ClipImage(image, 12, 0, 5, 5);
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetImageData(), nullptr);
    // Here the far edge limits the size: 10 - 7 = 3 columns and 10 - 8 = 2 rows, starting 348
    // bytes into the buffer.
    ImageReference c = ImageReference::ClipImage(image, 7, 8, 10, 10);
    EXPECT_EQ(c.GetWidth(), 3);
    EXPECT_EQ(c.GetHeight(), 2);
    EXPECT_EQ(c.GetImageData(), pixels.data() + 8 * 40 + 7 * 4);
    // Non-blittable formats never get pixel pointers, so nothing is written through them.
    ImageReference dxt(8, 8, 0, kTexFormatDXT1, pixels.data());
    EXPECT_EQ(dxt.GetImageData(), nullptr);
    // This format has a size of 2 bytes a pixel but is not blittable, and the size alone does not
    // earn it a pixel pointer.
    ImageReference alpha16(8, 8, 16, kTexFormatAlphaLum16, pixels.data());
    EXPECT_EQ(alpha16.GetImageData(), nullptr);
    EXPECT_EQ(ImageReference::ClipImage(alpha16, 0, 0, 4, 4).GetImageData(), nullptr);
}

TEST(ImageTest, ReformatKeepsTheBufferWhenNothingChangesAndConvertsOtherwise)
{
    Image image(2, 1, kTexFormatRGBA32);
    ASSERT_NE(image.GetImageData(), nullptr);
    const uint8_t px[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    std::memcpy(image.GetImageData(), px, 8);
    uint8_t* before = image.GetImageData();
    image.ReformatImage(2, 1, kTexFormatRGBA32, kBlitNoScale);
    // An unchanged size and format must keep the same buffer, so pointers taken earlier still
    // hold.
    EXPECT_EQ(image.GetImageData(), before);
    image.ReformatImage(2, 1, kTexFormatARGB32, kBlitNoScale);
    // The pointer is fetched again because a conversion may replace the buffer. Alpha moves from
    // the last byte of each pixel to the first: 10, 20, 30, 40 becomes 40, 10, 20, 30.
    const uint8_t* p = image.GetImageData();
    EXPECT_EQ(image.GetRowBytes(), 8);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}), (std::vector<int>{40, 10, 20, 30, 80, 50, 60, 70}));

    Image empty(0, 4, kTexFormatRGBA32);
    EXPECT_EQ(empty.GetImageData(), nullptr);
    Image compressed(4, 4, kTexFormatDXT5);
    EXPECT_EQ(compressed.GetImageData(), nullptr);
}

TEST(ImageTest, SetImageKeepsASufficientBufferUnlessShrinking)
{
    Image image(4, 4, kTexFormatRGBA32);
    image.GetImageData()[0] = 77;
    uint8_t* before = image.GetImageData();
    // The 2x2 image needs 16 of the 64 bytes already held. Without the shrink flag the buffer
    // stays, and so do its bytes.
    image.SetImage(2, 2, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), before);
    EXPECT_EQ(image.GetImageData()[0], 77);
    EXPECT_EQ(image.GetWidth(), 2);
    image.SetImage(2, 2, kTexFormatRGBA32, true);
    EXPECT_EQ(image.GetImageData(), before); // same size: kept
    // A smaller buffer may land at any address, so the pointer is checked only for being non-null.
    image.SetImage(1, 1, kTexFormatRGBA32, true);
    EXPECT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetRowBytes(), 4);
}

TEST(ImageTest, MipChainsAverageBoxesAndSlices)
{
    // 2x2 RGBA32 plus its 1x1 level: bilinear downscale of a uniform image stays uniform.
    std::vector<uint8_t> data(CalculateImageMipMapSize(2, 2, kTexFormatRGBA32), 0);
    for (int i = 0; i < 4; ++i)
    {
        data[size_t(i) * 4] = 200;
        data[size_t(i) * 4 + 3] = 100;
    }
    CreateMipMaps(data.data(), 2, 2, 1, kTexFormatRGBA32);
    EXPECT_EQ(data[16], 200);
    EXPECT_EQ(data[19], 100);

    // A 1x1x2 Alpha8 volume: the next level is the truncating average of the two slices.
    uint8_t volume[3] = {10, 21, 0xCD};
    CreateMipMaps(volume, 1, 1, 2, kTexFormatAlpha8);
    EXPECT_EQ(volume[2], 15);

    // An image with an empty side has no chain: nothing is written past its (empty) level 0.
    std::vector<uint8_t> empty(64, 0xAB);
    CreateMipMaps(empty.data(), 0, 8, 1, kTexFormatAlpha8);
    for (uint8_t b : empty)
        ASSERT_EQ(b, 0xAB);

    // Formats the blitter cannot read are left alone.
    std::vector<uint8_t> dxt(CalculateImageMipMapSize(8, 8, kTexFormatDXT1), 0xAB);
    CreateMipMaps(dxt.data(), 8, 8, 1, kTexFormatDXT1);
    for (uint8_t b : dxt)
        ASSERT_EQ(b, 0xAB);
}

TEST(ImagePixels, FloatWritesRoundAndClampPerFormat)
{
    // Two channels lie outside 0 to 1 and must clamp to 255 and 0. The others round to nearest:
    // 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75 gives 64.
    const ColorRGBAf colour(2.0f, -1.0f, 0.5f, 0.25f);
    struct Case
    {
        int format;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {kTexFormatRGBA32, {255, 0, 128, 64}},
        {kTexFormatARGB32, {64, 255, 0, 128}},
        {kTexFormatRGB24, {255, 0, 128}},
        {kTexFormatAlpha8, {64}},
        // R 31, G 0, B 16: 0xF810 little-endian.
        {kTexFormatRGB565, {0x10, 0xF8}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(16, 0xEE);
        ASSERT_TRUE(SetImagePixels(data.data(), 1, 1, c.format, 0, 0, 1, 1, 1, &colour)) << c.format;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(data[i], c.bytes[i]) << c.format << " byte " << i;
        // The byte just after the pixel must keep its marker, so a write wider than the format is
        // caught.
        EXPECT_EQ(data[c.bytes.size()], 0xEE);
    }
}

TEST(ImagePixels, FloatAccessRefusesWithItsMessages)
{
    std::vector<uint8_t> data(64, 0);
    ColorRGBAf colours[16];
    struct Case
    {
        bool set;
        int format, x, y, w, h, count;
        const char* message;
    };
    // The image is 4x4. Some reads break more than one bound, which fixes the order of the checks:
    // x = -2 with y 3 + 2 > 4 reports the y overflow, and x < 0 is reported only once y fits.
    // Reads take no array size, so count matters for writes alone.
    const Case cases[] = {
        {true, kTexFormatDXT1, 0, 0, 1, 1, 1, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {true, kTexFormatBGRA32, 0, 0, 1, 1, 1, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {true, kTexFormatRGBA32, 0, 0, 0, 1, 1, "Width and height must be positive"},
        {true, kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {true, kTexFormatRGBA32, 3, 0, 2, 1, 2, "Texture rectangle is out of bounds"},
        {true, kTexFormatRGBA32, -1, 0, 1, 1, 1, "Texture rectangle is out of bounds"},
        {false, kTexFormatARGB4444, 0, 0, 1, 1, 1, "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT"},
        {false, kTexFormatRGBA32, 0, 0, 1, -1, 1, "Width and height must be positive"},
        {false, kTexFormatRGBA32, -2, 3, 1, 2, 1, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {false, kTexFormatRGBA32, -2, 0, 1, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {false, kTexFormatRGBA32, 2, 0, 3, 1, 1, "Texture rectangle is out of bounds (2 + 3 > 4)"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // The copy is taken before the call, to show that a refused write changes no byte.
        const std::vector<uint8_t> before = data;
        const bool ok = c.set ? SetImagePixels(data.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colours)
                              : GetImagePixels(data.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, colours);
        EXPECT_FALSE(ok) << c.message;
        EXPECT_EQ(log.Count(c.message), 1u) << log.Text();
        EXPECT_EQ(data, before);
    }
}

// Each byte reads as b / 255 exactly (correctly rounded), not as b times a rounded 1 / 255,
// which lands one unit in the last place off for about half of the values (3, 6, 7 ...).
TEST(ImagePixels, EveryByteReadsAsItsQuotientBy255)
{
    std::vector<uint8_t> bytes(256 * 4);
    // All four channels of pixel b hold b, so one 256x1 read covers each byte value in each
    // channel.
    for (int b = 0; b < 256; ++b)
        for (int c = 0; c < 4; ++c)
            bytes[size_t(b) * 4 + size_t(c)] = uint8_t(b);
    std::vector<ColorRGBAf> colours(256);
    ASSERT_TRUE(GetImagePixels(bytes.data(), 256, 1, kTexFormatRGBA32, 0, 0, 256, 1, colours.data()));
    for (int b = 0; b < 256; ++b)
    {
        // Dividing in double and rounding to float afterwards gives the reference value without
        // the error of a float reciprocal.
        const float expected = float(double(b) / 255.0);
        ASSERT_EQ(colours[size_t(b)], ColorRGBAf(expected, expected, expected, expected)) << b;
    }
}

TEST(ImagePixels, FloatReadsWidenEachFormat)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> bytes;
        ColorRGBAf expected;
    };
    const float k = 255.0f; // b / k: each byte read as its quotient by 255
    // Alpha8 reads as white with the stored alpha, whereas the blitter fills its colours with
    // zero. RGB565 repeats its upper bits in the low ones, so green 33 becomes 132 | 2 = 134,
    // where the blitter would shift in zeros and give 132.
    const Case cases[] = {
        {kTexFormatAlpha8, {51}, {1, 1, 1, 51 / k}},
        {kTexFormatRGB24, {1, 2, 3}, {1 / k, 2 / k, 3 / k, 1}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1 / k, 2 / k, 3 / k, 4 / k}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1 / k, 2 / k, 3 / k, 4 / k}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1 / k, 2 / k, 3 / k, 4 / k}},
        // R5 = 1, G6 = 33, B5 = 16: (8|0), (132|2), (128|4).
        {kTexFormatRGB565, {uint8_t((33 << 5 | 16) & 0xFF), uint8_t((1 << 11 | 33 << 5) >> 8)}, {8 / k, 134 / k, 132 / k, 1}},
    };
    for (const Case& c : cases)
    {
        ColorRGBAf out;
        ASSERT_TRUE(GetImagePixels(c.bytes.data(), 1, 1, c.format, 0, 0, 1, 1, &out));
        EXPECT_EQ(out, c.expected) << c.format;
    }
    // DXT: the decoder declines it, so the pixels read as zeros rather than unfilled memory.
    std::vector<uint8_t> dxt(CalculateImageSize(8, 8, kTexFormatDXT1), 0x5A);
    ColorRGBAf colours[4];
    // The 9s stand for unfilled memory; the read answers true and must still overwrite them all
    // with zeros.
    for (ColorRGBAf& c : colours)
        c = ColorRGBAf(9, 9, 9, 9);
    ASSERT_TRUE(GetImagePixels(dxt.data(), 8, 8, kTexFormatDXT1, 5, 5, 2, 2, colours));
    for (const ColorRGBAf& c : colours)
        EXPECT_EQ(c, ColorRGBAf(0, 0, 0, 0));
}

// A read from DXT data decodes only the whole blocks that cover the rectangle, one block row
// at a time, in a buffer on the stack while one row of them takes under 2000 bytes.
TEST(ImagePixels, DxtReadsDecodeOnlyTheCoveringBlocks)
{
    const int side = 1024;
    std::vector<uint8_t> dxt(size_t(CalculateImageSize(side, side, kTexFormatDXT5)), 0x5A);
    const struct
    {
        int x, y, w, h;
        // A decoded block is 4x4 pixels of 4 bytes, 64 bytes. Columns 3 to 123 touch blocks 0 to
        // 30, so 31 * 64 = 1984 bytes fit the stack buffer; columns 2 to 125 touch 32 blocks, 2048
        // bytes, and need the heap. One buffer serves successive block rows, so the height adds no
        // allocations.
        int allocations;
    } cases[] = {
        {0, 0, 1, 1, 0},
        {1021, 1018, 3, 6, 0},  // the last block column, across two block rows
        {3, 100, 121, 2, 0},    // 31 blocks: 1984 bytes a row, on the stack
        {2, 100, 124, 2, 1},    // 32 blocks: 2048 bytes a row, one heap block
    };
    for (const auto& c : cases)
    {
        // The output is allocated before the counted call, so it does not add to the number
        // compared below.
        std::vector<ColorRGBAf> colours(size_t(c.w) * size_t(c.h), ColorRGBAf(9, 9, 9, 9));
        bool ok = false;
#if QUARN_ADDRESS_SANITIZER
        // Allocations are counted only in address-sanitizer builds; others make the same read and
        // check only its results.
        EXPECT_EQ(AllocationsDuring([&] { ok = GetImagePixels(dxt.data(), side, side, kTexFormatDXT5, c.x, c.y, c.w, c.h, colours.data()); }),
                  c.allocations)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
#else
        ok = GetImagePixels(dxt.data(), side, side, kTexFormatDXT5, c.x, c.y, c.w, c.h, colours.data());
#endif
        EXPECT_TRUE(ok);
        for (const ColorRGBAf& colour : colours)
            ASSERT_EQ(colour, ColorRGBAf(0, 0, 0, 0)) << "the decoder declines DXT: zeros, never unfilled memory";
    }
}

TEST(BlockHelpers, BlockRowsCopyClearAndReadShortSourcesAsZero)
{
    // A 6x6 ETC1 image: 2x2 blocks of 8 bytes, but only (6*4*6+7)/8 = 18 stored bytes.
    std::vector<uint8_t> src(18);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i + 1);
    std::vector<uint8_t> dst(3 * 3 * 8, 0xEE);
    // The second block row starts at source byte 16, so only bytes 17 and 18 remain for it; the
    // rest of that row reads as zero. The destination is 3x3 blocks, 72 bytes, and the clear flag
    // zeroes the third column and third row.
    CopyCompressedBlockRows(kTexFormatETC_RGB4, src.data(), 6, 6, dst.data(), 12, 12, true, int(src.size()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dst[size_t(i)], i + 1) << i; // block row 0
    for (int i = 16; i < 24; ++i)
        EXPECT_EQ(dst[size_t(i)], 0) << i; // cleared rest of row 0
    EXPECT_EQ(dst[24], 17);
    EXPECT_EQ(dst[25], 18);
    for (size_t i = 26; i < dst.size(); ++i)
        EXPECT_EQ(dst[i], 0) << i; // past the source, then cleared

    // DXT5 is 16 bytes a block; without clear the rest stays.
    std::vector<uint8_t> s5(16, 7), d5(32, 0xEE);
    // The destination is two blocks wide and the source one, so byte 16 is the first that the copy
    // must leave alone.
    CopyCompressedBlockRows(kTexFormatDXT5, s5.data(), 4, 4, d5.data(), 8, 4, false);
    EXPECT_EQ(d5[15], 7);
    EXPECT_EQ(d5[16], 0xEE);

    const uint8_t dxt1[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<uint8_t> dxt5(48, 0);
    // Each 8-byte DXT1 block becomes the second half of a 16-byte DXT5 block, behind 8 alpha bytes
    // of 0xFF, which decode as fully opaque. The destination is 12 pixels wide, three blocks, so
    // the third block at byte 32 stays untouched.
    ExpandDXT1ToDXT5(dxt1, 8, 4, dxt5.data(), 12);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dxt5[size_t(i)], 0xFF);
    EXPECT_EQ(dxt5[8], 1);
    EXPECT_EQ(dxt5[16 + 8], 9);
    EXPECT_EQ(dxt5[32], 0);
}

TEST(BlockHelpers, EdgePaddingRepeatsTheLastColumnAndRow)
{
    uint8_t px[4 * 3] = {1, 2, 0, 0, 3, 4, 0, 0, 9, 9, 9, 9};
    ImageReference image(4, 3, 4, kTexFormatAlpha8, px);
    // The valid area is 2x2. Each of its rows repeats its last pixel to the right, and the row
    // below copies the padded second row, so the 9s are replaced by 3, 4, 4, 4.
    PadImageEdges(image, 2, 2);
    const uint8_t expected[12] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(std::memcmp(px, expected, 12), 0);
}
} // namespace
