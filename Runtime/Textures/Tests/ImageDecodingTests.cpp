// PNG and JPEG into textures and textures into PNG, on fixtures the tests write with the
// libraries themselves.
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

using namespace texturetest;

namespace
{
// Builds small PNG and JPEG files in memory, decodes them into textures and compares texels with
// values worked out by hand; the encoder is checked by decoding its output again. A test fills a
// PngSpec, WritePng or WriteJpeg turns it into file bytes, a loader fills the texture and Texel
// reads it back. Two conversions run through the expected values: file rows are top first while
// texture row 0 is the bottom, and PNG pixels land in ARGB32 with alpha as the first byte.
struct PngSpec
{
    // The defaults describe a 2 x 2 RGB image, so a test that sets just the rows must give two
    // rows of 6 bytes. In general there must be height rows, each long enough for width pixels of
    // the colour type and depth.
    int width = 2, height = 2, colourType = PNG_COLOR_TYPE_RGB, depth = 8;
    bool interlace = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> trns;
    double gamma = 0;
    std::vector<std::vector<uint8_t>> rows; // file rows, top first
};

// Called by libpng for each piece of output; the I/O pointer is the vector handed to
// png_set_write_fn, so the pieces join up in file order.
void AppendBytes(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

std::vector<uint8_t> WritePng(const PngSpec& s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the calls
    // that can fail. The test is then marked as failed and gets an empty file.
    if (setjmp(png_jmpbuf(png)))
    {
        ADD_FAILURE() << "fixture PNG could not be written";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.depth, s.colourType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // An empty palette or transparency list and a gamma of 0 leave out their chunks. The palette
    // is set before the transparency that refers to its entries, and all of them before
    // png_write_info, which writes them out.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty())
        png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    if (s.gamma > 0)
        png_set_gAMA(png, info, s.gamma);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // libpng wants an array of row pointers. They point into the spec's own rows, which must stay
    // unchanged until the image is written.
    for (const auto& r : s.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    // Writes the whole image in one call and runs the Adam7 passes itself when interlacing is on.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteJpeg(int width, int height, int components, const std::vector<uint8_t>& samples)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and may replace it as it grows, so buffer and size are
    // final only after jpeg_finish_compress. The caller owns the buffer and frees it with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(cinfo.next_scanline) * size_t(width) * size_t(components));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// Returns the pixel's bytes in storage order, as many as the format has: a, r, g, b for ARGB32 and
// r, g, b for RGB24. Row 0 is the bottom of the picture.
std::vector<uint8_t> Texel(Texture2D& t, int x, int y)
{
    ImageReference view;
    EXPECT_TRUE(t.GetImageReference(view, 0, 0));
    const int bpp = GetBytesPerPixel(view.GetFormat());
    const uint8_t* p = view.GetRowPtr(y) + x * bpp;
    return std::vector<uint8_t>(p, p + bpp);
}

TEST(ImageDecoding, UndecodableBytesGiveTheQuestionMark)
{
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    // The first seven of the eight PNG signature bytes: too short for a PNG and no JPEG either.
    // The load still reports success, with an 8-pixel-wide placeholder picture in the texture.
    const uint8_t seven[7] = {137, 80, 78, 71, 13, 10, 26};
    ASSERT_TRUE(LoadMemoryImageIntoTexture(*t, seven, sizeof(seven), false, false));
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(t->GetPixelWidth(), 8);
    const std::vector<uint8_t> white = {255, 255, 255}, red = {255, 0, 0};
    EXPECT_EQ(Texel(*t, 3, 0), red);  // the dot, at the bottom
    EXPECT_EQ(Texel(*t, 2, 0), white);
    EXPECT_EQ(Texel(*t, 0, 2), white);
    EXPECT_EQ(Texel(*t, 1, 6), red);
    EXPECT_EQ(Texel(*t, 2, 7), red);  // the top of the arc
    EXPECT_EQ(Texel(*t, 1, 7), white);
    EXPECT_TRUE(t->IsUploaded());
}

TEST(ImageDecoding, SixteenBitGreyBecomesOpaqueEqualChannels)
{
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.depth = 16;
    // Each 16-bit sample is two bytes, high byte first, and decoding keeps the high one: 0x1234
    // becomes 0x12 and 0xABCD becomes 0xAB. The grey fills red, green and blue, and alpha is 255.
    s.rows = {{0x12, 0x34, 0xAB, 0xCD}, {0x00, 0x00, 0xFF, 0xFF}};
    const std::vector<uint8_t> bytes = WritePng(s);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(LoadMemoryImageIntoTexture(*t, bytes.data(), bytes.size(), false, false));
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatARGB32);
    // File row 0 is the texture's top row (1).
    EXPECT_EQ(Texel(*t, 0, 1), (std::vector<uint8_t>{255, 0x12, 0x12, 0x12}));
    EXPECT_EQ(Texel(*t, 1, 1), (std::vector<uint8_t>{255, 0xAB, 0xAB, 0xAB}));
    EXPECT_EQ(Texel(*t, 1, 0), (std::vector<uint8_t>{255, 0xFF, 0xFF, 0xFF}));
}

TEST(ImageDecoding, PaletteTransparencyReachesAlpha)
{
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.palette = {{255, 0, 0}, {0, 0, 255}};
    // One alpha per palette entry: red gets 0 and blue 200. Red must keep its colour although it
    // is fully transparent.
    s.trns = {0, 200};
    s.rows = {{0, 1}, {1, 0}};
    const std::vector<uint8_t> bytes = WritePng(s);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(LoadPNGIntoTexture(*t, bytes.data(), bytes.size(), false, nullptr));
    EXPECT_EQ(Texel(*t, 0, 1), (std::vector<uint8_t>{0, 255, 0, 0}));
    EXPECT_EQ(Texel(*t, 1, 1), (std::vector<uint8_t>{200, 0, 0, 255}));
}

TEST(ImageDecoding, InterlacedWithGammaReadsEveryPass)
{
    // File gamma 0.5 against screen gamma 2.0 cancels out, so the values stay exact.
    PngSpec s;
    // Nine is one more than the 8 x 8 tile of Adam7, so a second tile starts in both directions
    // and each of the seven passes holds pixels.
    s.width = 9;
    s.height = 9;
    s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.interlace = true;
    s.gamma = 0.5;
    for (int y = 0; y < 9; ++y)
    {
        std::vector<uint8_t> row;
        // The channels follow different rules so that a swapped channel or misplaced pixel shows
        // up. Nothing overflows a byte: pixel (8, 8) is 160, 160, 16, 247.
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), uint8_t(255 - x)});
        s.rows.push_back(row);
    }
    const std::vector<uint8_t> bytes = WritePng(s);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(LoadPNGIntoTexture(*t, bytes.data(), bytes.size(), false, nullptr));
    // File row y is compared with texture row 8 - y, and the file's r, g, b, a with the stored a,
    // r, g, b.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(Texel(*t, x, 8 - y), (std::vector<uint8_t>{uint8_t(255 - x), uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)}))
                << x << "," << y;
}

TEST(ImageDecoding, TooLargeImagesEndTheDecode)
{
    PngSpec s;
    s.width = 10001;
    s.height = 1;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.rows = {std::vector<uint8_t>(10001, 7)};
    const std::vector<uint8_t> bytes = WritePng(s);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    // The texture starts with a known size, so the width check at the end shows that a refused
    // image leaves it as it was.
    ASSERT_TRUE(t->Allocate(4, 4, kTexFormatARGB32, 0, 1, 0));
    LogCapture log;
    EXPECT_FALSE(LoadPNGIntoTexture(*t, bytes.data(), bytes.size(), false, nullptr));
    EXPECT_EQ(log.Count("Texture has out of range width / height"), 1u);
    EXPECT_EQ(t->GetPixelWidth(), 4);
}

TEST(ImageDecoding, AnARGB32TextureOfTheImagesSizeIsReused)
{
    PngSpec s;
    s.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    const std::vector<uint8_t> bytes = WritePng(s);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(t->Allocate(2, 2, kTexFormatARGB32, 0, 1, 0));
    uint8_t* before = t->GetRawImageData();
    ASSERT_TRUE(LoadPNGIntoTexture(*t, bytes.data(), bytes.size(), false, nullptr));
    // The same pointer means that the pixels were written into the existing memory without a new
    // allocation. Texel (1, 0) is the second pixel of the last file row: 10, 11, 12.
    EXPECT_EQ(t->GetRawImageData(), before);
    EXPECT_EQ(Texel(*t, 1, 0), (std::vector<uint8_t>{255, 10, 11, 12}));
}

TEST(ImageDecoding, OneComponentJpegFillsAllThreeChannels)
{
    const std::vector<uint8_t> grey(16 * 8, 100);
    const std::vector<uint8_t> bytes = WriteJpeg(16, 8, 1, grey);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(LoadMemoryImageIntoTexture(*t, bytes.data(), bytes.size(), false, false));
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(GetLastJPEGWarningCount(), 0);
    const std::vector<uint8_t> p = Texel(*t, 5, 3);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    // JPEG is lossy, so the level may be off by one, while the three channels must agree exactly.
    EXPECT_NEAR(p[0], 100, 1);
}

TEST(ImageDecoding, TruncatedJpegDecodesUpToTheCutWithWarnings)
{
    std::vector<uint8_t> rgb;
    // The products wrap at 256 (i = 40 gives 280 - 256 = 24 for red), which makes a busy picture
    // with plenty of compressed data to cut into.
    for (int i = 0; i < 32 * 32; ++i)
        rgb.insert(rgb.end(), {uint8_t(i * 7), uint8_t(i * 3), uint8_t(i)});
    std::vector<uint8_t> bytes = WriteJpeg(32, 32, 3, rgb);
    // Two thirds of the file still hold the complete headers, so the size is known and the cut
    // falls in the pixel data. libjpeg counts that as a warning, not an error, and the load
    // succeeds.
    bytes.resize(bytes.size() * 2 / 3);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(LoadJPGIntoTexture(*t, bytes.data(), bytes.size(), false, nullptr));
    EXPECT_GE(GetLastJPEGWarningCount(), 1);
    EXPECT_EQ(t->GetPixelWidth(), 32);
    // No data at all: the end-of-image marker stands where the start belongs, an error.
    EXPECT_FALSE(LoadJPGIntoTexture(*t, bytes.data(), 0, false, nullptr));
    EXPECT_GE(GetLastJPEGWarningCount(), 1);
}

TEST(ImageDecoding, CompressionRequestsEndInTheDXTFormat)
{
    CapsOverride caps;
    gGraphicsCaps.supportsTextureFormat[kTexFormatDXT1] = true;
    PngSpec s;
    s.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    const std::vector<uint8_t> png = WritePng(s);
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    // With compression requested the result is false although the texture was filled and
    // compressed. The format follows the decoder: the PNG goes through ARGB32, which has alpha, to
    // DXT5, and the JPEG through RGB24 to DXT1.
    EXPECT_FALSE(LoadMemoryImageIntoTexture(*t, png.data(), png.size(), true, false));
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatDXT5);
    const std::vector<uint8_t> jpg = WriteJpeg(8, 8, 1, std::vector<uint8_t>(64, 9));
    EXPECT_FALSE(LoadMemoryImageIntoTexture(*t, jpg.data(), jpg.size(), true, false));
    EXPECT_EQ(t->GetTextureFormat(), kTexFormatDXT1);
}

TEST(PNGEncoding, EncodeThenDecodeKeepsOrientation)
{
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(t->Allocate(2, 3, kTexFormatRGBA32, 0, 1, 0));
    std::vector<ColorRGBA32> px;
    // All six pixels differ in each channel; the last is 200, 55, 5, 105. With a 2 x 3 image, a
    // flipped row order or swapped sides cannot go unnoticed.
    for (int i = 0; i < 6; ++i)
        px.emplace_back(uint8_t(i * 40), uint8_t(255 - i * 40), uint8_t(i), uint8_t(100 + i));
    t->SetPixels32(0, px.data(), 6);
    std::vector<uint8_t> png;
    ASSERT_TRUE(t->EncodeToPNG(png));
    Texture2D* back = Make<Texture2D>();
    Destroyer d2{back};
    ASSERT_TRUE(LoadPNGIntoTexture(*back, png.data(), png.size(), false, nullptr));
    std::vector<ColorRGBA32> got(6);
    ASSERT_TRUE(back->GetPixels32(0, got.data()));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[size_t(i)].GetUInt32(), px[size_t(i)].GetUInt32()) << i;
}

TEST(PNGEncoding, FormatsPickRGBOrRGBAAndUnreadableViewsFail)
{
    // Large enough for the biggest case, 2 x 2 pixels of four floats: 4 * 16 = 64 bytes.
    uint8_t pixels[64] = {};
    struct Case
    {
        int format;
        bool ok;
        int colourType;
    };
    // PNG colour type 2 is RGB and 6 is RGBA. Alpha8 needs the RGBA type to carry its alpha; the
    // two refused formats have no colour type to check, so theirs is 0.
    const Case cases[] = {{kTexFormatRGB565, true, 2}, {kTexFormatRGB24, true, 2}, {kTexFormatAlpha8, true, 6},
                          {kTexFormatAlphaLum16, false, 0}, {kTexFormatARGBFloat, false, 0}};
    for (const Case& c : cases)
    {
        ImageReference view(2, 2, 2 * GetBytesPerPixel(c.format), c.format, pixels);
        std::vector<uint8_t> png;
        EXPECT_EQ(EncodeImageToPNG(view, png), c.ok) << c.format;
        // The colour type is at byte 25: 8 of signature, 4 of chunk length, 4 of chunk name, 4
        // each of width and height, and 1 of bit depth come before it.
        if (c.ok)
            EXPECT_EQ(png.at(25), c.colourType) << c.format; // IHDR colour type byte
        else
            EXPECT_TRUE(png.empty());
    }
    Texture2D* dxt = Make<Texture2D>();
    Destroyer d{dxt};
    ASSERT_TRUE(dxt->Allocate(4, 4, kTexFormatDXT1, 0, 1, 0));
    LogCapture log;
    std::vector<uint8_t> png;
    EXPECT_FALSE(dxt->EncodeToPNG(png));
    EXPECT_EQ(log.Count("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"), 1u);
}
} // namespace
