// Hand-built PVRTC and ETC2 blocks, with the pixels worked out by hand from the formats'
// definitions.
#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Graphics/PixelFormat.h"

#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <vector>

namespace
{
using Px = std::array<int, 4>;

void PutBlock(std::vector<uint8_t>& data, int index, uint32_t modulation, uint32_t colour)
{
    for (int i = 0; i < 4; ++i)
    {
        data[size_t(index) * 8 + size_t(i)] = uint8_t(modulation >> (8 * i));
        data[size_t(index) * 8 + 4 + size_t(i)] = uint8_t(colour >> (8 * i));
    }
}

std::vector<uint8_t> Decode(int format, int w, int h, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0xEE);
    EXPECT_TRUE(DecompressTextureImage(format, w, h, data.data(), int(data.size()), w, h, out.data()));
    return out;
}

Px At(const std::vector<uint8_t>& pixels, int w, int x, int y)
{
    const uint8_t* p = pixels.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Opaque red as colour A (R 31), opaque blue as colour B (B field 15 -> 31).
constexpr uint32_t kRedA = (0x8000u | (31u << 10)) << 16;
constexpr uint32_t kBlueB = 0x8000u | (15u << 1);

TEST(PVRTC, EqualColoursIgnoreTheModulation)
{
    // A = B = opaque green (G 31): every pixel is green, whatever the modulation says.
    const uint32_t green = ((0x8000u | (31u << 5)) << 16) | 0x8000u | (31u << 5);
    std::vector<uint8_t> data(CalculateImageSize(8, 8, kTexFormatPVRTC_RGB4));
    for (int b = 0; b < 4; ++b)
        PutBlock(data, b, 0x1B1B1B1Bu * uint32_t(b + 1), green);
    const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB4, 8, 8, data);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(out, 8, x, y), (Px{0, 255, 0, 255})) << x << "," << y;
}

TEST(PVRTC, FourBppModulationModes)
{
    // Identical blocks: index of pixel (x, y) = x, so rows read m = 0, 3, 5, 8 (mode 0)
    // or 0, 4, punch-through 4, 8 (mode 1). Channel = ((A - B) m + 8 B) >> 3 with A red
    // 255 and B blue 255.
    const uint32_t modulation = 0xE4E4E4E4u; // 0, 1, 2, 3 per row
    std::vector<uint8_t> data(32);
    for (int b = 0; b < 4; ++b)
        PutBlock(data, b, modulation, kRedA | kBlueB);
    std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB4, 8, 8, data);
    const Px mode0[4] = {{0, 0, 255, 255}, {95, 0, 159, 255}, {159, 0, 95, 255}, {255, 0, 0, 255}};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(At(out, 8, x, 5), mode0[x % 4]) << x;

    for (int b = 0; b < 4; ++b)
        PutBlock(data, b, modulation, kRedA | kBlueB | 1u);
    out = Decode(kTexFormatPVRTC_RGBA4, 8, 8, data);
    const Px mode1[4] = {{0, 0, 255, 255}, {127, 0, 127, 255}, {127, 0, 127, 0}, {255, 0, 0, 255}};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(At(out, 8, x, 2), mode1[x % 4]) << x;
}

TEST(PVRTC, PunchThroughEverywhereClearsAlpha)
{
    std::vector<uint8_t> data(32);
    for (int b = 0; b < 4; ++b)
        PutBlock(data, b, 0xAAAAAAAAu, kRedA | kBlueB | 1u);
    const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGBA4, 4, 4, data);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[size_t(i) * 4 + 3], 0) << i;
}

TEST(PVRTC, TranslucentColoursExpandTheirFields)
{
    // Colour A translucent: alpha field 7 -> 14, R 15 -> 31, G 0, B 8 -> 17. Full modulation
    // gives A: R 31*16 >> 1 = 248 -> 255, B 17*16 >> 1 = 136 -> 140, alpha 14*16 = 224 -> 238.
    const uint32_t a = (7u << 12) | (15u << 8) | 8u;
    std::vector<uint8_t> data(32);
    for (int b = 0; b < 4; ++b)
        PutBlock(data, b, 0xFFFFFFFFu, (a << 16));
    const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGBA4, 8, 8, data);
    EXPECT_EQ(At(out, 8, 3, 3), (Px{255, 0, 140, 238}));
}

TEST(PVRTC, ColoursInterpolateBetweenBlockCentresInTwiddledOrder)
{
    // 16x8 at 4 bpp: 4x2 blocks. Only the block at (2, 0) is red, all modulation full. With
    // one bit of each coordinate interleaved and the rest of x above, that is block number 4.
    std::vector<uint8_t> data(CalculateImageSize(16, 8, kTexFormatPVRTC_RGB4), 0);
    for (int b = 0; b < 8; ++b)
        PutBlock(data, b, 0xFFFFFFFFu, 0x80008000u);
    PutBlock(data, 4, 0xFFFFFFFFu, kRedA | 0x8000u);
    const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB4, 16, 8, data);
    // The block's centre (10, 2) is its colour alone; half way to the next centre it is half;
    // a corner between four centres a quarter. Black is opaque 0.
    EXPECT_EQ(At(out, 16, 10, 2), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(out, 16, 12, 2), (Px{127, 0, 0, 255}));
    EXPECT_EQ(At(out, 16, 8, 2), (Px{127, 0, 0, 255}));
    EXPECT_EQ(At(out, 16, 12, 4), (Px{63, 0, 0, 255}));
    EXPECT_EQ(At(out, 16, 6, 2), (Px{0, 0, 0, 255}));
    // Wrapping: row 0 lies between the block row 1 (above, wrapped) and row 0.
    EXPECT_EQ(At(out, 16, 10, 0), (Px{127, 0, 0, 255}));
}

TEST(PVRTC, TwoBppDirectModulation)
{
    // 16x8 at 2 bpp: 2x2 blocks of 8x4. Mode 0: one bit per pixel; rows 0-1 set, rows 2-3 clear.
    const uint32_t whiteA = (0x8000u | 0x7FFFu) << 16;
    std::vector<uint8_t> data(CalculateImageSize(16, 8, kTexFormatPVRTC_RGB2));
    for (int b = 0; b < 4; ++b)
        PutBlock(data, b, 0x0000FFFFu, whiteA | 0x8000u);
    const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB2, 16, 8, data);
    for (int x = 0; x < 16; ++x)
    {
        EXPECT_EQ(At(out, 16, x, 1), (Px{255, 255, 255, 255})) << x;
        EXPECT_EQ(At(out, 16, x, 6), (Px{0, 0, 0, 255})) << x;
    }
}

TEST(PVRTC, TwoBppInterpolatedModulationKinds)
{
    // Stored (x + y even) values: rows 0 and 2 index 3 (m 8), rows 1 and 3 index 0 (m 0).
    // Bit 0 and bit 20 carry the kind; the values they displace are taken from bits 1 and 21.
    struct Case
    {
        const char* kind;
        uint32_t modulation;
        int oddRow0; // m of an odd pixel in row 0
        int oddRow1;
    };
    const Case cases[] = {
        {"vertical", 0x00FF00FFu, 0, 8},
        {"horizontal", 0x00EF00FFu, 8, 0},
        {"both", 0x00FF00FEu, 4, 4},
    };
    const uint32_t whiteA = (0x8000u | 0x7FFFu) << 16;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(CalculateImageSize(16, 8, kTexFormatPVRTC_RGB2));
        for (int b = 0; b < 4; ++b)
            PutBlock(data, b, c.modulation, whiteA | 0x8000u | 1u);
        const std::vector<uint8_t> out = Decode(kTexFormatPVRTC_RGB2, 16, 8, data);
        auto value = [](int m) { return (255 * m) >> 3; };
        EXPECT_EQ(At(out, 16, 1, 0)[0], value(c.oddRow0)) << c.kind;
        EXPECT_EQ(At(out, 16, 0, 1)[0], value(c.oddRow1)) << c.kind;
        EXPECT_EQ(At(out, 16, 0, 0)[0], 255) << c.kind;
        EXPECT_EQ(At(out, 16, 1, 1)[0], 0) << c.kind;
        // The first pixel of a block's second row (8, 5) reaches into the block on its left.
        EXPECT_EQ(At(out, 16, 8, 5)[0], value(c.oddRow1)) << c.kind;
    }
}

TEST(PVRTC, SidesNotPowersOfTwoAreDeclined)
{
    std::vector<uint8_t> data(256, 0);
    std::vector<uint8_t> out(12 * 8 * 4, 0xEE);
    EXPECT_FALSE(DecompressTextureImage(kTexFormatPVRTC_RGB4, 12, 8, data.data(), 256, 12, 8, out.data()));
    EXPECT_EQ(out[0], 0xEE);
}

TEST(PVRTC, ShortSourceReadsAsZeros)
{
    // Only the first block is present: the rest decode from zero bytes (translucent black).
    std::vector<uint8_t> data(8);
    PutBlock(data, 0, 0xFFFFFFFFu, kRedA);
    std::vector<uint8_t> out(8 * 8 * 4, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGB4, 8, 8, data.data(), 8, 8, 8, out.data()));
    EXPECT_EQ(At(out, 8, 2, 2), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(out, 8, 6, 6), (Px{0, 0, 0, 0}));
}

// --- ETC2 ---

std::vector<uint8_t> DecodeEtc(int format, int w, int h, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4 + 8, 0xEE);
    EXPECT_TRUE(DecompressTextureImage(format, w, h, data.data(), int(data.size()), w, h, out.data()));
    return out;
}

// Pixel indices word: pixel (x, y) is bit x*4+y of each half, msb in the upper half.
uint32_t Indices(int (*index)(int x, int y))
{
    uint32_t word = 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = index(x, y);
            word |= uint32_t((i >> 1) & 1) << (x * 4 + y + 16);
            word |= uint32_t(i & 1) << (x * 4 + y);
        }
    return word;
}

std::vector<uint8_t> Block(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint32_t indices)
{
    return {b0, b1, b2, b3, uint8_t(indices >> 24), uint8_t(indices >> 16), uint8_t(indices >> 8), uint8_t(indices)};
}

TEST(ETC2, IndividualMode)
{
    // Left half R 15 -> 255, right half G 15 -> 255; table 0, index 0: +2.
    const std::vector<uint8_t> out = DecodeEtc(kTexFormatETC2_RGB8, 4, 4, Block(0xF0, 0x0F, 0x00, 0x00, 0));
    EXPECT_EQ(At(out, 4, 0, 3), (Px{255, 2, 2, 255}));
    EXPECT_EQ(At(out, 4, 3, 0), (Px{2, 255, 2, 255}));
}

TEST(ETC2, DifferentialModeWithFlip)
{
    // R 16 + 1, G 8 - 1, B 0 + 0; tables 7 and 0; flipped (top and bottom halves); index 3: -b.
    const std::vector<uint8_t> out =
        DecodeEtc(kTexFormatETC2_RGB8, 4, 4, Block(0x81, 0x47, 0x00, (7 << 5) | 2 | 1, 0xFFFFFFFFu));
    EXPECT_EQ(At(out, 4, 3, 1), (Px{0, 0, 0, 255}));        // 132 - 183, 66 - 183
    EXPECT_EQ(At(out, 4, 0, 2), (Px{132, 49, 0, 255}));     // 140 - 8, 57 - 8
}

TEST(ETC2, TMode)
{
    // Red overflows: T mode, colour 1 (15, 0, 0), colour 2 black, distance index 3 (16).
    const std::vector<uint8_t> out =
        DecodeEtc(kTexFormatETC2_RGB8, 4, 4, Block(0xFB, 0x00, 0x00, 0x07, Indices([](int x, int) { return x >= 2 ? 1 : 0; })));
    EXPECT_EQ(At(out, 4, 1, 2), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(out, 4, 2, 2), (Px{16, 16, 16, 255}));
}

TEST(ETC2, HMode)
{
    // Green overflows: H mode, colour 1 black, colour 2 (15, 0, 0); colour 1 < colour 2 so
    // the distance index is 0 (3). Paint 2 = c2 + 3, paint 3 = c2 - 3.
    const std::vector<uint8_t> out =
        DecodeEtc(kTexFormatETC2_RGB8, 4, 4, Block(0x00, 0x04, 0x78, 0x02, Indices([](int x, int) { return x >= 2 ? 2 : 3; })));
    EXPECT_EQ(At(out, 4, 0, 0), (Px{252, 0, 0, 255}));
    EXPECT_EQ(At(out, 4, 3, 3), (Px{255, 3, 3, 255}));
}

TEST(ETC2, PlanarMode)
{
    // Blue overflows: origin black, horizontal (0, 255, 0), vertical (28, 0, 255).
    const std::vector<uint8_t> out =
        DecodeEtc(kTexFormatETC2_RGB8, 4, 4, {0x00, 0x00, 0x04, 0x02, 0xFE, 0x00, 0xE0, 0x3F});
    EXPECT_EQ(At(out, 4, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(At(out, 4, 3, 3), (Px{21, 191, 191, 255}));
    EXPECT_EQ(At(out, 4, 1, 2), (Px{14, 64, 128, 255}));
}

TEST(ETC2, PunchThroughAlpha)
{
    // Not opaque (differential bit clear): index 2 is transparent black, index 0 adds nothing,
    // index 1 adds b (17 in table 1).
    const std::vector<uint8_t> out = DecodeEtc(kTexFormatETC2_RGB8_A1, 4, 4,
                                               Block(0x80, 0x00, 0x00, 0x24, Indices([](int x, int) { return x < 2 ? 2 : (x == 2 ? 0 : 1); })));
    EXPECT_EQ(At(out, 4, 1, 1), (Px{0, 0, 0, 0}));
    EXPECT_EQ(At(out, 4, 2, 1), (Px{132, 0, 0, 255}));
    EXPECT_EQ(At(out, 4, 3, 1), (Px{149, 17, 17, 255}));
    // All index 2: sixteen transparent black pixels.
    const std::vector<uint8_t> clear = DecodeEtc(kTexFormatETC2_RGB8_A1, 4, 4, Block(0x80, 0x00, 0x00, 0x24, 0xFFFF0000u));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At(clear, 4, i % 4, i / 4), (Px{0, 0, 0, 0}));
    // Opaque: index 2 is -a (-5).
    const std::vector<uint8_t> opaque = DecodeEtc(kTexFormatETC2_RGB8_A1, 4, 4, Block(0x80, 0x00, 0x00, 0x26, 0xFFFF0000u));
    EXPECT_EQ(At(opaque, 4, 0, 0), (Px{127, 0, 0, 255}));
}

std::vector<uint8_t> AlphaBlock(int base, int multiplier, int table, int (*index)(int k))
{
    uint64_t bits = 0;
    for (int k = 0; k < 16; ++k)
        bits |= uint64_t(index(k)) << (45 - 3 * k);
    std::vector<uint8_t> b = {uint8_t(base), uint8_t((multiplier << 4) | table)};
    for (int i = 5; i >= 0; --i)
        b.push_back(uint8_t(bits >> (8 * i)));
    return b;
}

TEST(ETC2, AlphaBlocksWithTwoTables)
{
    // Table 0, multiplier 2, base 100: index 4 +2, index 3 -15, index 7 +14; pixels in column order.
    std::vector<uint8_t> data = AlphaBlock(100, 2, 0, [](int k) { return k == 0 ? 3 : (k == 15 ? 7 : 4); });
    const std::vector<uint8_t> colour = Block(0xF0, 0x0F, 0x00, 0x00, 0);
    data.insert(data.end(), colour.begin(), colour.end());
    std::vector<uint8_t> out = DecodeEtc(kTexFormatETC2_RGBA8, 4, 4, data);
    EXPECT_EQ(At(out, 4, 0, 0), (Px{255, 2, 2, 70}));
    EXPECT_EQ(At(out, 4, 3, 3), (Px{2, 255, 2, 128}));
    EXPECT_EQ(At(out, 4, 0, 1)[3], 104);
    // Table 13, multiplier 15, base 250: index 7 (+9) clamps at 255, index 3 (-10) gives 100;
    // pixel k = 1 is column 0, row 1.
    data = AlphaBlock(250, 15, 13, [](int k) { return k == 1 ? 3 : 7; });
    data.insert(data.end(), colour.begin(), colour.end());
    out = DecodeEtc(kTexFormatETC2_RGBA8, 4, 4, data);
    EXPECT_EQ(At(out, 4, 0, 1)[3], 100);
    EXPECT_EQ(At(out, 4, 1, 0)[3], 255);
}

TEST(ETC2, PartialBlocksWriteOnlyTheDestinationArea)
{
    // 6x6 RGBA8: 2x2 blocks, exactly 36 pixels written.
    std::vector<uint8_t> data(CalculateImageSize(8, 8, kTexFormatETC2_RGBA8), 0);
    std::vector<uint8_t> out(6 * 6 * 4 + 64, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGBA8, 6, 6, data.data(), int(data.size()), 6, 6, out.data()));
    for (size_t i = 6 * 6 * 4; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xEE) << i;
    EXPECT_NE(out[6 * 6 * 4 - 1], 0xEE);
}

TEST(TextureDecompression, OtherFormatsAreDeclined)
{
    std::vector<uint8_t> data(64, 0), out(64, 0xEE);
    for (int format : {int(kTexFormatETC_RGB4), int(kTexFormatDXT1), int(kTexFormatDXT5), int(kTexFormatATC_RGB4), 41, 48, 4})
    {
        EXPECT_FALSE(DecompressTextureImage(format, 4, 4, data.data(), 64, 4, 4, out.data())) << format;
        EXPECT_EQ(out[0], 0xEE);
    }
}
} // namespace

#include "Runtime/Graphics/TextureDecompressionInternal.h"
#include <random>

namespace
{
TEST(PVRTC, TheWindowCacheDecodesAsPerPixelUnpacking)
{
    std::mt19937 random(7);
    for (int format : {int(kTexFormatPVRTC_RGBA4), int(kTexFormatPVRTC_RGBA2)})
        for (int side : {8, 32, 64})
        {
            std::vector<uint8_t> data(size_t(CalculateImageSize(side, side / 2, format)));
            for (uint8_t& b : data)
                b = uint8_t(random());
            std::vector<uint8_t> cached(size_t(side) * size_t(side / 2) * 4), plain(cached.size());
            ASSERT_TRUE(DecompressTextureImage(format, side, side / 2, data.data(), int(data.size()), side, side / 2, cached.data()));
            ASSERT_TRUE(DecompressPVRTCWithoutWindowCache(format, side, side / 2, data.data(), int(data.size()), plain.data()));
            EXPECT_EQ(cached, plain) << format << " " << side;
        }
}
} // namespace
