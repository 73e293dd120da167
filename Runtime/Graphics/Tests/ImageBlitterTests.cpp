/*
 * Tests the pixel-format descriptors and the blitter that converts, scales, flips and copies
 * pixels between surfaces. Most cases go through Blit, which packs integer pixels into byte
 * buffers, wraps these in two surfaces, runs BlitPixels and unpacks the destination, so expected
 * values read as whole pixels. Tex, Masks and L8 build the descriptors, the last two for layouts
 * that have no texture format. The expected numbers pin exact rounding, including differences
 * between dedicated and generic conversion paths, so a change to either path shows up here.
 */
#include "Runtime/Graphics/ImageBlitter.h"

#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
BlitterPixelFormat Tex(int textureFormat)
{
    BlitterPixelFormat f;
    GetPixelFormatDescriptor(f, textureFormat);
    return f;
}

// Sets the integer-channel flag itself, since the bits, masks and that flag together make up what
// SameLayout compares.
BlitterPixelFormat Masks(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    BlitterPixelFormat f;
    InitPixelFormatDescriptor(f, bits, r, g, b, a, BlitterPixelFormat::kIntegerChannels);
    return f;
}

BlitterPixelFormat L8()
{
    BlitterPixelFormat f;
    // Gray 0xFF with no alpha is the reverse of Alpha8, which has alpha 0xFF and no gray; both are
    // 8-bit single-channel layouts and differ only in their masks.
    InitSingleChannelPixelFormatDescriptor(f, 8, 0xFF, 0, BlitterPixelFormat::kIntegerChannels);
    return f;
}

const BlitterPixelFormat kARGB1555 = Masks(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
const BlitterPixelFormat kRGB332 = Masks(8, 0xE0, 0x1C, 0x03, 0);
// Red is in the highest byte here, while the RGB24 texture format has it in the lowest, so the two
// 24-bit layouts are not interchangeable.
const BlitterPixelFormat kRGB888 = Masks(24, 0xFF0000, 0x00FF00, 0x0000FF, 0);

// Blits a w×h source of packed little-endian pixels into a dw×dh destination and answers the
// destination pixels.
std::vector<uint32_t> Blit(const BlitterPixelFormat& dstFormat, int dw, int dh, const BlitterPixelFormat& srcFormat, int w, int h,
                           const std::vector<uint32_t>& src, int scaleMode, uint32_t fill = 0xEEEEEEEE)
{
    // Pixels travel as uint32_t, so this helper suits formats of at most 4 bytes a pixel. Rows are
    // packed without padding, and src may hold no more than w * h entries, or the packing loop
    // would run past the buffer.
    const int sb = srcFormat.BytesPerPixel(), db = dstFormat.BytesPerPixel();
    std::vector<uint8_t> s(size_t(w * h * sb)), d(size_t(dw * dh * db));
    for (size_t i = 0; i < src.size(); ++i)
        for (int b = 0; b < sb; ++b)
            s[i * size_t(sb) + size_t(b)] = uint8_t(src[i] >> (8 * b));
    // The destination starts with a known pattern, so pixels the blit does not reach come back as
    // the fill value, cut to the pixel's size.
    for (size_t i = 0; i < size_t(dw * dh); ++i)
        for (int b = 0; b < db; ++b)
            d[i * size_t(db) + size_t(b)] = uint8_t(fill >> (8 * b));
    BlitterSurface ss, ds;
    ss.Init(w, h, w * sb, srcFormat, s.data());
    ds.Init(dw, dh, dw * db, dstFormat, d.data());
    BlitPixels(ds, ss, scaleMode);
    std::vector<uint32_t> out(size_t(dw * dh));
    for (size_t i = 0; i < out.size(); ++i)
    {
        uint32_t v = 0;
        for (int b = 0; b < db; ++b)
            v |= uint32_t(d[i * size_t(db) + size_t(b)]) << (8 * b);
        out[i] = v;
    }
    return out;
}

TEST(PixelFormat, DescriptorsOfTheTextureFormats)
{
    const BlitterPixelFormat argb4444 = Tex(kTexFormatARGB4444);
    EXPECT_EQ(argb4444.words[0], 16u | BlitterPixelFormat::kIntegerChannels | BlitterPixelFormat::kColorMask);
    EXPECT_EQ(argb4444.AlphaMask(), 0xF000u);
    EXPECT_EQ(argb4444.RedMask(), 0x0F00u);
    EXPECT_EQ(argb4444.Width(2), 4);
    EXPECT_EQ(argb4444.TopBit(3), 15);
    EXPECT_EQ(Tex(kTexFormatRGB24).TopBit(3), 255); // no alpha
    const BlitterPixelFormat a8 = Tex(kTexFormatAlpha8);
    EXPECT_TRUE(a8.IsSingleChannel());
    // Alpha8 passes a gray mask of 0, and gray is stored in the blue slot.
    EXPECT_EQ(a8.BlueMask(), 0u);
    EXPECT_EQ(Tex(kTexFormatARGBFloat).BytesPerPixel(), 16);
    EXPECT_FALSE(Tex(kTexFormatARGBFloat).HasIntegerChannels());
    // A compressed format has no channel masks, so its descriptor is cleared, flags included.
    EXPECT_EQ(Tex(kTexFormatDXT1).words[0], 0u);
    EXPECT_TRUE(Tex(kTexFormatBGR24).SameLayout(Tex(kTexFormatRGB24)));
    EXPECT_EQ(CalculateImageSize(8, 8, kTexFormatPVRTC_RGBA4), 32);
    // A 4x4 PVRTC image is sized as 8x8, hence the same 32 bytes as the line before. The 5x5 DXT5
    // image below needs 2x2 blocks of 16 bytes.
    EXPECT_EQ(CalculateImageSize(4, 4, kTexFormatPVRTC_RGBA4), 32);
    EXPECT_EQ(CalculateImageSize(5, 5, kTexFormatDXT5), 64);
    EXPECT_EQ(CalculateImageSize(3, 2, kTexFormatRGB24), 18);
}

TEST(ImageBlitter, LuminanceWeights)
{
    const uint8_t(*w)[4] = GetLuminanceWeights();
    // The rows are indexed by channel value and the columns by channel, blue first. The numbers
    // fit the weights 0.114, 0.587 and 0.299 with fractions dropped: 255 * 0.587 = 149.685 gives
    // 149, and 1 * 0.587 gives 0. Dropping three fractions leaves white at 254, not 255.
    EXPECT_EQ(w[255][2] + w[255][1] + w[255][0], 254);
    EXPECT_EQ(w[255][0], 29);
    EXPECT_EQ(w[255][1], 149);
    EXPECT_EQ(w[255][2], 76);
    EXPECT_EQ(w[1][1], 0);
}

struct ConvertCase
{
    const char* name;
    BlitterPixelFormat dst;
    BlitterPixelFormat src;
    std::vector<uint32_t> in;
    std::vector<uint32_t> expected;
};

TEST(PixelConverters, ConversionTable)
{
    // Colours widen by shifting in zeros: 5-bit 31 becomes 0xF8. Alpha depends on the path: 4-bit
    // 0xF becomes 0xFF towards BGRA32 but 0xF0 on the generic path to RGBA32. A source without
    // alpha reads as opaque, and Alpha8 gives zero colours. White RGB565 reaches L8 as 249,
    // because 248, 252 and 248 are weighted and truncated one by one: 28 + 147 + 74.
    const ConvertCase cases[] = {
        {"ARGB4444 white to BGRA32", Tex(kTexFormatBGRA32), Tex(kTexFormatARGB4444), {0xFFFF}, {0xFFF0F0F0}},
        {"ARGB4444 white to RGBA32 (generic, alpha zero-filled)", Tex(kTexFormatRGBA32), Tex(kTexFormatARGB4444), {0xFFFF}, {0xF0F0F0F0}},
        {"ARGB4444 to RGBA4444 keeps every channel", Tex(kTexFormatRGBA4444), Tex(kTexFormatARGB4444), {0xF800, 0x7123}, {0x800F, 0x1237}},
        {"ARGB1555 alpha to ARGB4444", Tex(kTexFormatARGB4444), kARGB1555, {0x8000, 0x0000, 0xFFFF}, {0xF000, 0x0000, 0xFFFF}},
        {"ARGB1555 alpha to ARGB8888", Tex(kTexFormatBGRA32), kARGB1555, {0x8000, 0x7FFF}, {0xFF000000, 0x00F8F8F8}},
        {"ARGB4444 alpha to ARGB8888 repeats bits", Tex(kTexFormatBGRA32), Tex(kTexFormatARGB4444), {0x7000}, {0x77000000}},
        {"ARGB8888 alpha to ARGB1555 keeps its top bit", kARGB1555, Tex(kTexFormatBGRA32), {0x80000000, 0x7FFFFFFF}, {0x8000, 0x7FFF}},
        {"RGB565 to ARGB8888 fills zeros", Tex(kTexFormatBGRA32), Tex(kTexFormatRGB565), {0xFFFF, 0x001F}, {0xFFF8FCF8, 0xFF0000F8}},
        {"BGRA32 to RGB565 (dedicated)", Tex(kTexFormatRGB565), Tex(kTexFormatBGRA32), {0xFF336699}, {0x3333}},
        {"RGBA32 to RGB565 (generic)", Tex(kTexFormatRGB565), Tex(kTexFormatRGBA32), {0xFF996633}, {0x3333}},
        {"RGB565 to BGRA32 (dedicated)", Tex(kTexFormatBGRA32), Tex(kTexFormatRGB565), {0x3333}, {0xFF306498}},
        {"RGB24 to Alpha8", Tex(kTexFormatAlpha8), Tex(kTexFormatRGB24), {0x123456, 0}, {0xFF, 0xFF}},
        {"Alpha8 to RGBA32", Tex(kTexFormatRGBA32), Tex(kTexFormatAlpha8), {0x7F}, {0x7F000000}},
        {"RGB565 white to L8", L8(), Tex(kTexFormatRGB565), {0xFFFF}, {249}},
        {"L8 to RGB565", Tex(kTexFormatRGB565), L8(), {0xFF, 0x80}, {0xFFFF, 0x8410}},
        {"L8 to ARGB8888", Tex(kTexFormatBGRA32), L8(), {0x42}, {0xFF424242}},
        {"RGB332 to ARGB4444", Tex(kTexFormatARGB4444), kRGB332, {0xFF, 0x00}, {0xFEEC, 0xF000}},
        {"ARGB32 to RGBA32 (generic)", Tex(kTexFormatRGBA32), Tex(kTexFormatARGB32), {0x332211FF}, {0xFF332211}},
        {"RGBA32 to RGB24 drops alpha", Tex(kTexFormatRGB24), Tex(kTexFormatRGBA32), {0x80112233}, {0x112233}},
    };
    for (const ConvertCase& c : cases)
    {
        // Each case is a single row as wide as its input list, so source and destination sizes
        // agree and no scaling takes part.
        const int n = int(c.in.size());
        EXPECT_EQ(Blit(c.dst, n, 1, c.src, n, 1, c.in, kBlitNoScale), c.expected) << c.name;
    }
}

TEST(PixelConverters, PointScaledConversionsMatchTheUnscaledOnes)
{
    // 4 → 2 by point sampling takes source pixels 1 and 3.
    const std::vector<uint32_t> src = {0x11000000, 0x8FFFFFFF, 0x22000000, 0x4F0000FF};
    // Alpha is truncated as well as the colours: 0x4F keeps only its upper four bits and becomes
    // 4.
    EXPECT_EQ(Blit(Tex(kTexFormatARGB4444), 2, 1, Tex(kTexFormatBGRA32), 4, 1, src, kBlitPointScale), (std::vector<uint32_t>{0x8FFF, 0x400F}));
    EXPECT_EQ(Blit(Tex(kTexFormatRGBA32), 2, 1, Tex(kTexFormatARGB32), 4, 1, {0x4433221F, 0x88776655, 0xCCBBAA99, 0x11FFEEDD}, kBlitBilinearScale),
              (std::vector<uint32_t>{0x55887766, 0xDD11FFEE}))
        << "a conversion is never filtered: bilinear becomes point sampling";
}

TEST(ImageBlitter, ScalingGeometry)
{
    // Values below 256 set just the lowest byte of an RGBA32 pixel, its red channel, so the
    // expected numbers can be read as plain red levels.
    const BlitterPixelFormat rgba = Tex(kTexFormatRGBA32);
    // Bilinear 2 → 5: samples at 0, 0.25, 0.5, 0.75 and 1.
    EXPECT_EQ(Blit(rgba, 5, 1, rgba, 2, 1, {0, 200}, kBlitBilinearScale), (std::vector<uint32_t>{0, 50, 100, 150, 200}));
    // Bilinear 4 → 2: samples at 0.5 and 2.5.
    EXPECT_EQ(Blit(rgba, 2, 1, rgba, 4, 1, {0, 100, 200, 40}, kBlitBilinearScale), (std::vector<uint32_t>{50, 120}));
    // Point 4 → 2: pixels 1 and 3.
    EXPECT_EQ(Blit(rgba, 2, 1, rgba, 4, 1, {1, 2, 3, 4}, kBlitPointScale), (std::vector<uint32_t>{2, 4}));
    // Equal sizes never scale; mode 0 with other sizes copies the top-left overlap only.
    EXPECT_EQ(Blit(rgba, 2, 1, rgba, 2, 1, {7, 8}, kBlitBilinearScale), (std::vector<uint32_t>{7, 8}));
    // The source covers two pixels of the first row; the third pixel and the whole second row must
    // keep the fill.
    EXPECT_EQ(Blit(rgba, 3, 2, rgba, 2, 1, {7, 8}, kBlitNoScale, 0xEE),
              (std::vector<uint32_t>{7, 8, 0xEE, 0xEE, 0xEE, 0xEE}));
    // Bilinear 2×2 → 3×3 mixes rows as well as columns.
    const std::vector<uint32_t> up = Blit(rgba, 3, 3, rgba, 2, 2, {0, 100, 200, 40}, kBlitBilinearScale);
    // Only the centre pixel lies half-way in both directions; the corner checked next falls
    // exactly on the last source pixel and must not be mixed.
    EXPECT_EQ(up[4], 85u); // centre: (0 + 100 + 200 + 40) / 4
    EXPECT_EQ(up[8], 40u);
}

TEST(ImageBlitter, DedicatedAndGenericBilinearFilters)
{
    // RGB565 (dedicated, 5-bit weights): red 0 and 31 at the half-way point.
    EXPECT_EQ(Blit(Tex(kTexFormatRGB565), 3, 1, Tex(kTexFormatRGB565), 2, 1, {0x0000, 0xF800}, kBlitBilinearScale),
              (std::vector<uint32_t>{0x0000, 0x7800, 0xF800}));
    // ARGB1555 takes alpha from the left sample.
    EXPECT_EQ(Blit(kARGB1555, 3, 1, kARGB1555, 2, 1, {0x8000, 0x001F}, kBlitBilinearScale), (std::vector<uint32_t>{0x8000, 0x800F, 0x001F}));
    // RGB332 goes through the generic filter.
    const std::vector<uint32_t> rgb332 = Blit(kRGB332, 3, 1, kRGB332, 2, 1, {0x00, 0xE0}, kBlitBilinearScale);
    EXPECT_EQ(rgb332[0], 0u);
    // Red 7 at the half-way point is 3.5, truncated to 3, and 3 << 5 is 0x60.
    EXPECT_EQ(rgb332[1], 0x60u);
    EXPECT_EQ(rgb332[2], 0xE0u);
    // RGB888 dedicated.
    EXPECT_EQ(Blit(kRGB888, 3, 1, kRGB888, 2, 1, {0x000000, 0xFF8040}, kBlitBilinearScale)[1], 0x7F4020u);
}

TEST(ImageBlitter, FloatFormatsAreOnlyCopied)
{
    const BlitterPixelFormat f = Tex(kTexFormatARGBFloat);
    std::vector<float> src = {1, 2, 3, 4}, dst(4, 0), other(4, 0);
    BlitterSurface s, d;
    s.Init(1, 1, 16, f, src.data());
    d.Init(1, 1, 16, f, dst.data());
    // With equal formats and sizes the four floats must arrive unchanged, even though a filtering
    // mode is asked for.
    BlitPixels(d, s, kBlitBilinearScale);
    EXPECT_EQ(dst, src);
    std::vector<uint8_t> rgba(4, 0x11);
    BlitterSurface r;
    r.Init(1, 1, 4, Tex(kTexFormatRGBA32), rgba.data());
    // The capture has to exist before the blit that logs. The refused conversion must also leave
    // the destination bytes as they were.
    LogCapture capture;
    BlitPixels(r, s, kBlitNoScale);
    EXPECT_NE(capture.Text().find("Float blitting is not supported in the standalone player"), std::string::npos);
    EXPECT_EQ(rgba, std::vector<uint8_t>(4, 0x11));
}

TEST(ImageBlitter, FlipRows)
{
    std::vector<uint8_t> rows = {1, 1, 0xAA, 2, 2, 0xBB, 3, 3, 0xCC}; // 2 pixels of Alpha8 per row, one byte of padding
    BlitterSurface s;
    s.Init(2, 3, 3, Tex(kTexFormatAlpha8), rows.data());
    // Only the two pixel bytes of each row change places. The padding bytes 0xAA, 0xBB and 0xCC
    // stay with their rows in memory, so whatever lies between rows is not disturbed.
    FlipBitmapRows(s);
    EXPECT_EQ(rows, (std::vector<uint8_t>{3, 3, 0xAA, 2, 2, 0xBB, 1, 1, 0xCC}));
    std::vector<uint8_t> one = {5, 6};
    s.Init(2, 1, 2, Tex(kTexFormatAlpha8), one.data());
    FlipBitmapRows(s);
    EXPECT_EQ(one, (std::vector<uint8_t>{5, 6}));
    ImageReference image(2, 3, 3, kTexFormatAlpha8, rows.data());
    // A second flip, now through ImageReference, undoes the first, so the first row starts with 1
    // again.
    image.FlipImageY();
    EXPECT_EQ(rows[0], 1);
}

TEST(ImageBlitter, EmptyImagesAreLeftAlone)
{
    ImageReference noPixels(4, 4, 16, kTexFormatDXT1, nullptr);
    EXPECT_EQ(noPixels.GetImageData(), nullptr);
    std::vector<uint8_t> buffer(16, 9);
    ImageReference dst(2, 2, 8, kTexFormatRGBA32, buffer.data());
    // A source without pixels makes the blit do nothing; the destination keeps its 9s.
    ImageReference::BlitImage(dst, noPixels, kBlitNoScale);
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 9));
    ImageReference zero(0, 2, 8, kTexFormatRGBA32, buffer.data());
    // A zero width yields no pixel pointer even though a buffer was passed in.
    EXPECT_EQ(zero.GetImageData(), nullptr);
}
} // namespace
