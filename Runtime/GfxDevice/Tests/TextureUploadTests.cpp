/*
 * Checks texture uploads by what they draw: texels go up through the device, are drawn
 * point-filtered over a 16×16 square and read back from the framebuffer. DrawTexture does the
 * whole trip for one small texture, while tests that need levels or partial updates upload
 * themselves and share only DrawTextureOverSquare. Format choice, the opaque flag, log messages
 * and readback into images are checked directly. Several tests edit the global gGraphicsCaps to
 * imitate a weaker GPU, and UploadCapsOverride puts it back when the scope ends.
 */
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include "Runtime/GfxDevice/GLES20/TextureUploadGLES20.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Graphics/ImageBlitter.h"

#include <cstring>
#include <vector>

using namespace gfxtest;

namespace
{
// Saves the whole of gGraphicsCaps and restores it on destruction, so a test may edit any field,
// and the edits do not reach later tests even when an ASSERT returns early. It must be constructed
// before the first edit.
class UploadCapsOverride
{
public:
    UploadCapsOverride() : m_Saved(gGraphicsCaps) {}
    ~UploadCapsOverride() { gGraphicsCaps = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

// Draws `tex` point-filtered over the 16×16 square at the origin.
void DrawTextureOverSquare(TextureID tex)
{
    GfxDeviceGLES20& d = Device();
    // Nearest filtering keeps neighbouring texels from mixing, so a pixel read back is the colour
    // of one texel.
    d.SetTextureParams(tex, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    Chromaton::PropertySheet sheet;
    Chromaton::FastPropertyName name;
    name.Init("_MainTex");
    // The sheet and the stage meet through name.index: the stage names the property and the sheet
    // supplies the texture for it.
    sheet.SetTexture(name.index, tex, kTexDim2D);
    FixedFunctionTextureStage stage;
    stage.textureName = name.index;
    TextureCombinersHandle* h = d.CreateTextureCombiners(1, &stage);
    d.SetTextureCombiners(h, &sheet);
    const float white[4] = {1, 1, 1, 1};
    ImmediateRect(0, 0, 16, 16, 0, white);
    // Released only after the rectangle is drawn, since the draw uses the combiners set above.
    d.DeleteTextureCombiners(h);
}

// Uploads a texture of `size`×`size` texels, draws it point-filtered over a 16×16 square
// and answers the colour drawn for each texel (row 0 first).
std::vector<RGBA> DrawTexture(int format, const void* data, int bytes, int size)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    // Clears alpha to 0 as well, so a square that was not drawn reads as (0, 0, 0, 0) and differs
    // from an opaque black one.
    ClearTo(0, 0, 0, 0);
    const TextureID tex = d.CreateTextureID();
    d.UploadTexture2D(tex, kTexDim2D, static_cast<const uint8_t*>(data), bytes, size, size, format, 1, 0, 0, 0, 0);
    DrawTextureOverSquare(tex);
    std::vector<RGBA> out;
    // Pixels per texel; `size` must divide 16. Reading at step / 2 hits the middle of each texel,
    // away from its edges: size 2 reads at 4 and 12, size 4 at 2, 6, 10 and 14.
    const int step = 16 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out.push_back(ReadPixel(x * step + step / 2, y * step + step / 2));
    d.DeleteTexture(tex);
    return out;
}

struct FormatCase
{
    const char* name;
    int format;
    std::vector<uint8_t> texels; // 2×2, row 0 first
    std::vector<RGBA> expected;
};

// Returns the floats as raw bytes in the machine's own order, so that float texels fit the same
// byte vector as the other formats.
std::vector<uint8_t> Floats(std::initializer_list<float> f)
{
    std::vector<uint8_t> b(f.size() * 4);
    std::memcpy(b.data(), f.begin(), b.size());
    return b;
}

// Each entry spells the four texels in the memory order of its format, mostly as red, green, blue
// and one odd value that tells the channels apart.
std::vector<FormatCase> FormatCases()
{
    // 16-bit texels are stored low byte first: {0x00, 0xF8} is 0xF800, red in RGB565. In ARGB4444
    // the same value is alpha F and red 8, and a nibble widens by repeating itself, so 8 becomes
    // 0x88. Alpha8 samples with black colour, and formats without alpha sample with alpha 255. In
    // the float case 0.2 gives 0.2 × 255 = 51.
    return {
        {"Alpha8", kTexFormatAlpha8, {0, 64, 128, 255}, {{0, 0, 0, 0}, {0, 0, 0, 64}, {0, 0, 0, 128}, {0, 0, 0, 255}}},
        // ARGB4444: alpha in the top nibble, then red, green, blue.
        {"ARGB4444",
         kTexFormatARGB4444,
         {0x00, 0xF8, 0x40, 0xF0, 0x03, 0xF0, 0x00, 0x70},
         {{0x88, 0, 0, 255}, {0, 0x44, 0, 255}, {0, 0, 0x33, 255}, {0, 0, 0, 0x77}}},
        {"RGB24", kTexFormatRGB24, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
        {"RGBA32",
         kTexFormatRGBA32,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}}},
        {"ARGB32",
         kTexFormatARGB32,
         {255, 255, 0, 0, 128, 0, 255, 0, 0, 0, 0, 255, 4, 1, 2, 3},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}}},
        {"ARGBFloat",
         kTexFormatARGBFloat,
         Floats({1, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 1, 0.2f, 0.4f, 0.6f}),
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {51, 102, 153, 255}}},
        {"RGB565", kTexFormatRGB565, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {"BGR24", kTexFormatBGR24, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
        {"RGBA4444",
         kTexFormatRGBA4444,
         {0x0F, 0xF0, 0x0F, 0x0F, 0xF8, 0x00, 0x30, 0x00},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 0xFF, 0x88}, {0, 0, 0x33, 0}}},
        {"BGRA32",
         kTexFormatBGRA32,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 3, 2, 1, 4},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}}},
    };
}

TEST(TextureUpload, EveryUncompressedFormatShowsItsDecodedPixels)
{
    for (const FormatCase& c : FormatCases())
    {
        const std::vector<RGBA> got = DrawTexture(c.format, c.texels.data(), int(c.texels.size()), 2);
        // One step of tolerance covers rounding on the GPU: alpha 0.5 is 127.5 in bytes and may
        // land on 127 or 128.
        for (size_t i = 0; i < 4; ++i)
            for (size_t ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(got[i][ch], c.expected[i][ch], 1) << c.name << " texel " << i << " channel " << ch;
    }
}

TEST(TextureUpload, FourFloatFormatFallsBackToRGBA32WithoutFloatTextures)
{
    UploadCapsOverride caps;
    // Must be set before the upload, which picks its format from these capabilities.
    gGraphicsCaps.supportsTextureFormat[kTexFormatARGBFloat] = false;
    const std::vector<uint8_t> texels = Floats({1, 1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 1, 0.2f, 0.4f, 0.6f});
    const std::vector<RGBA> got = DrawTexture(kTexFormatARGBFloat, texels.data(), int(texels.size()), 2);
    const std::vector<RGBA> expected = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {51, 102, 153, 255}};
    // Exact, unlike the test above, because the floats become bytes before GL sees them: 0.5 has
    // to round to 128, not be cut to 127.
    EXPECT_EQ(got, expected);
}

TEST(TextureUpload, SolidCompressedBlocksUploadNatively)
{
    // Without these formats the upload would take another path, so the test stops here.
    ASSERT_TRUE(gGraphicsCaps.supportsTextureFormat[kTexFormatDXT1]);
    ASSERT_TRUE(gGraphicsCaps.supportsTextureFormat[kTexFormatETC_RGB4]);
    struct Case
    {
        const char* name;
        int format;
        std::vector<uint8_t> block;
        RGBA expected;
    };
    // Each case is one 4×4 block of a single colour. With equal end points index 0 gives that
    // colour in either DXT1 mode. For ETC1 the 5-bit 31 widens to 255 and +2 clamps there, while
    // green and blue become 0 + 2 = 2.
    const Case cases[] = {
        // DXT1: both end points RGB565 red, every index 0.
        {"DXT1 red", kTexFormatDXT1, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, {255, 0, 0, 255}},
        {"DXT1 blue", kTexFormatDXT1, {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0}, {0, 0, 255, 255}},
        // DXT5: alpha end points 0x80, colour green.
        {"DXT5", kTexFormatDXT5, {0x80, 0x80, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}, {0, 255, 0, 128}},
        // ETC1 differential mode: base (31, 0, 0) in 5 bits, table 0, every pixel +2.
        {"ETC1", kTexFormatETC_RGB4, {0xF8, 0x00, 0x00, 0x02, 0, 0, 0, 0}, {255, 2, 2, 255}},
    };
    for (const Case& c : cases)
    {
        // `compressed` starts as the opposite of what is expected, so the check shows that the
        // call sets it.
        bool compressed = false, decompress = false;
        EXPECT_EQ(ChooseUploadFormat(c.format, compressed, decompress), c.format) << c.name;
        EXPECT_TRUE(compressed);
        EXPECT_FALSE(decompress);
        // Size 4 covers the whole block, so all 16 texels are compared.
        const std::vector<RGBA> got = DrawTexture(c.format, c.block.data(), int(c.block.size()), 4);
        for (const RGBA& p : got)
            EXPECT_EQ(p, c.expected) << c.name;
    }
}

// A decoder for SetTextureDecompressor that ignores its input and writes pw × ph RGBA32 texels, so
// `dst` needs 4 × pw × ph bytes. Magenta cannot be mistaken for the cleared target or for an
// incomplete texture. Returning true reports success.
bool FillMagenta(int, int, int, const uint8_t*, int, int pw, int ph, uint8_t* dst)
{
    for (int i = 0; i < pw * ph; ++i)
    {
        dst[i * 4 + 0] = 255;
        dst[i * 4 + 1] = 0;
        dst[i * 4 + 2] = 255;
        dst[i * 4 + 3] = 255;
    }
    return true;
}

// A compressed format the GPU lacks is decoded in software, or refused when nothing can
// decode it: it is never uploaded from a buffer nothing filled.
TEST(TextureUpload, MissingCompressedFormatsAreDecodedOrRefused)
{
    // The test needs a GPU without this format; with native support neither the refusal nor the
    // decoder would be reached.
    ASSERT_FALSE(gGraphicsCaps.supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
    // 8×8 texels at 4 bits each are 32 bytes.
    const std::vector<uint8_t> data(32, 0x55);
    LogCapture capture;
    const std::vector<RGBA> refused = DrawTexture(kTexFormatPVRTC_RGBA4, data.data(), int(data.size()), 8);
    const std::string out = capture.Text();
    const std::string err = capture.Text();
    EXPECT_NE(out.find("WARNING: PVRTC texture format is not supported, decompressing texture"), std::string::npos);
    EXPECT_NE(err.find("Format not supported: 33!"), std::string::npos);
    // Alpha 255 over a target cleared to alpha 0 shows that the square was drawn, with a texture
    // that has no usable image.
    for (const RGBA& p : refused)
        EXPECT_EQ(p, (RGBA{0, 0, 0, 255})) << "an incomplete texture samples as opaque black";

    SetTextureDecompressor(&FillMagenta);
    const std::vector<RGBA> decoded = DrawTexture(kTexFormatPVRTC_RGBA4, data.data(), int(data.size()), 8);
    // The decoder is global, so it is removed right after its one use; otherwise later tests would
    // run with it.
    SetTextureDecompressor(nullptr);
    for (const RGBA& p : decoded)
        EXPECT_EQ(p, (RGBA{255, 0, 255, 255}));
}

// Levels over the size limit are dropped and skipped levels are left out; the rest shift
// down to GL level 0.
TEST(TextureUpload, DroppedAndSkippedMipLevelsShiftDown)
{
    // Level 0 (4×4) red, level 1 (2×2) green, level 2 (1×1) blue.
    std::vector<uint8_t> levels;
    const uint8_t colors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // Levels are stored back to back, largest first: 16 + 4 + 1 = 21 texels, 84 bytes.
    for (int level = 0, size = 4; level < 3; ++level, size /= 2)
        for (int i = 0; i < size * size; ++i)
            levels.insert(levels.end(), colors[level], colors[level] + 4);
    struct Case
    {
        int maxTextureSize;
        int skip;
        RGBA expected;
    };
    // A limit of 2 drops the 4×4 level and leaves green on top; skipping 2 leaves blue. Skipping 9
    // asks for more than the three levels hold, and the smallest one is still kept.
    const Case cases[] = {{4096, 0, {255, 0, 0, 255}}, {2, 0, {0, 255, 0, 255}}, {4096, 2, {0, 0, 255, 255}}, {4096, 9, {0, 0, 255, 255}}};
    GfxDeviceGLES20& d = Device();
    for (const Case& c : cases)
    {
        // Inside the loop, so the limit is restored before the next case.
        UploadCapsOverride caps;
        gGraphicsCaps.maxTextureSize = c.maxTextureSize;
        ResetForDrawing();
        ClearTo(0, 0, 0, 0);
        const TextureID tex = d.CreateTextureID();
        // Size, level count and byte count describe the full chain in every case; leaving levels
        // out is up to the upload.
        d.UploadTexture2D(tex, kTexDim2D, levels.data(), int(levels.size()), 4, 4, kTexFormatRGBA32, 3, 0, c.skip, 0, 0);
        DrawTextureOverSquare(tex);
        // One pixel is enough, because each level has a single colour that names it.
        EXPECT_EQ(ReadPixel(2, 2), c.expected) << "max " << c.maxTextureSize << " skip " << c.skip;
        d.DeleteTexture(tex);
    }
}

TEST(TextureUpload, UploadFormatChoice)
{
    UploadCapsOverride caps;
    struct Case
    {
        int format;
        int expected;
        bool compressed;
        bool decompress;
    };
    // Both are switched off before any choice is made. DXT1 stays as the GPU reports it, so one
    // DXT format is kept while the other is decoded.
    gGraphicsCaps.supportsTextureFormat[kTexFormatARGBFloat] = false;
    gGraphicsCaps.supportsTextureFormat[kTexFormatDXT5] = false;
    // `compressed` describes the chosen format, not the source: DXT5 turned into RGBA32 expects
    // false there and true for `decompress`. A plain reordering such as ARGB32 to RGBA32 sets
    // neither.
    const Case cases[] = {
        {kTexFormatRGBA32, kTexFormatRGBA32, false, false}, {kTexFormatARGB32, kTexFormatRGBA32, false, false},
        {kTexFormatBGR24, kTexFormatRGB24, false, false},   {kTexFormatAlphaLum16, kTexFormatAlpha8, false, false},
        {kTexFormatARGB4444, kTexFormatRGBA4444, false, false}, {kTexFormatARGBFloat, kTexFormatRGBA32, false, false},
        {kTexFormatDXT1, kTexFormatDXT1, true, false},      {kTexFormatDXT5, kTexFormatRGBA32, false, true},
        {kTexFormatATC_RGB4, kTexFormatRGBA32, false, true},
    };
    LogCapture capture;
    for (const Case& c : cases)
    {
        // Both start true, so each expected false shows that the call wrote the flag.
        bool compressed = true, decompress = true;
        EXPECT_EQ(ChooseUploadFormat(c.format, compressed, decompress), c.expected) << c.format;
        EXPECT_EQ(compressed, c.compressed) << c.format;
        EXPECT_EQ(decompress, c.decompress) << c.format;
    }
    const std::string out = capture.Text();
    EXPECT_NE(out.find("WARNING: DXT texture format is not supported, decompressing texture\n"), std::string::npos);
    EXPECT_NE(out.find("WARNING: ATC texture format is not supported, decompressing texture\n"), std::string::npos);
}

TEST(TextureUpload, SubDataReplacesARectangle)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    ClearTo(0, 0, 0, 0);
    // Clears errors left from before, so the check after the update speaks for this test's calls
    // alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // 2×2 texels of 4 bytes, all transparent black.
    std::vector<uint8_t> base(4 * 4, 0);
    const TextureID tex = d.CreateTextureID();
    d.UploadTexture2D(tex, kTexDim2D, base.data(), int(base.size()), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    const uint8_t patch[4] = {255, 0, 0, 255}; // one ARGB32 blue texel, converted to RGBA32 on the way
    d.UploadTextureSubData2D(tex, patch, 4, 0, 1, 1, 1, 1, kTexFormatARGB32, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    DrawTextureOverSquare(tex);
    // Each texel covers 8×8 pixels: (12, 12) lies in the replaced texel (1, 1), and (4, 4) in
    // texel (0, 0), which must keep its old value.
    EXPECT_EQ(ReadPixel(12, 12), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(4, 4), (RGBA{0, 0, 0, 0}));
    d.DeleteTexture(tex);
}

// A texture is opaque when every texel of every uploaded level samples with alpha 1: formats
// without alpha always, four-byte formats when every alpha byte is 255, any other format never.
// A changed rectangle keeps it opaque only when its texels are, and a later upload judges it
// afresh.
TEST(TextureUpload, ATextureIsOpaqueWhenEveryTexelOfEveryLevelHasAlphaOne)
{
    // 4×4 RGBA32 white with its 2×2 and 1×1 levels: 21 texels.
    const std::vector<uint8_t> white(21 * 4, 255);
    // Returns a copy of the white chain with one byte replaced; `white` itself stays intact for
    // the other cases.
    auto changed = [&](size_t byte, uint8_t value) {
        std::vector<uint8_t> v = white;
        v[byte] = value;
        return v;
    };
    struct Case
    {
        const char* name;
        int format;
        int mipCount;
        std::vector<uint8_t> texels;
        bool opaque;
    };
    // Texels 0 to 15 are the base, 16 to 19 the 2×2 level and 20 the 1×1 level, so byte 15 × 4 + 3
    // = 63 is the last base alpha and byte 83 the alpha of the smallest level. An alpha of 254
    // already counts as not opaque. The RGB24 texels are all zero and still opaque, while Alpha8
    // is not, even with every byte 255.
    const Case cases[] = {
        {"white with levels", kTexFormatRGBA32, 3, white, true},
        {"colours differ, alpha 255", kTexFormatRGBA32, 1, changed(0, 0), true},
        {"last base texel's alpha 254", kTexFormatRGBA32, 3, changed(15 * 4 + 3, 254), false},
        {"smallest level's alpha 0", kTexFormatRGBA32, 3, changed(20 * 4 + 3, 0), false},
        {"no alpha channel", kTexFormatRGB24, 1, std::vector<uint8_t>(16 * 3, 0), true},
        {"alpha only", kTexFormatAlpha8, 1, std::vector<uint8_t>(16, 255), false},
    };
    GfxDeviceGLES20& d = Device();
    for (const Case& c : cases)
    {
        const TextureID tex = d.CreateTextureID();
        d.UploadTexture2D(tex, kTexDim2D, c.texels.data(), int(c.texels.size()), 4, 4, c.format, c.mipCount, 0, 0, 0, 0);
        EXPECT_EQ(d.IsTextureOpaque(tex), c.opaque) << c.name;
        d.DeleteTexture(tex);
    }

    const TextureID tex = d.CreateTextureID();
    // Passes only the 64 bytes of the base level, matching a level count of 1.
    d.UploadTexture2D(tex, kTexDim2D, white.data(), 16 * 4, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    const uint8_t opaquePatch[4] = {255, 0, 0, 255}, clearPatch[4] = {255, 0, 0, 0};
    d.UploadTextureSubData2D(tex, opaquePatch, 4, 0, 1, 1, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_TRUE(d.IsTextureOpaque(tex)) << "after an opaque rectangle";
    d.UploadTextureSubData2D(tex, clearPatch, 4, 0, 2, 2, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_FALSE(d.IsTextureOpaque(tex)) << "after a transparent rectangle";
    // Overwrites the very texel that was made transparent. All texels are opaque again, but the
    // answer stays false: a rectangle can take the flag away, and only a full upload can give it
    // back.
    d.UploadTextureSubData2D(tex, opaquePatch, 4, 0, 2, 2, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_FALSE(d.IsTextureOpaque(tex)) << "a rectangle does not see the rest of the texture";
    d.UploadTexture2D(tex, kTexDim2D, white.data(), 16 * 4, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    EXPECT_TRUE(d.IsTextureOpaque(tex)) << "uploaded again";
    d.DeleteTexture(tex);
    EXPECT_FALSE(d.IsTextureOpaque(tex)) << "deleted";
}

TEST(TextureUpload, CubeMapsAndWrongDimensions)
{
    GfxDeviceGLES20& d = Device();
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const TextureID tex = d.CreateTextureID();
    // Six faces of 2×2 RGBA32 texels, 16 bytes each, which is the face size passed to the upload
    // below.
    std::vector<uint8_t> faces(6 * 4 * 4, 200);
    d.UploadTextureCube(tex, faces.data(), int(faces.size()), 16, 2, kTexFormatRGBA32, 1, 0, 0);
    EXPECT_NE(d.LookupTextureName(tex), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Starts after the valid cube upload, so the messages looked for come from the two refused
    // calls.
    LogCapture capture;
    d.UploadTexture2D(tex, kTexDimCUBE, faces.data(), 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    d.UploadTexture3D(tex, faces.data(), 16, 2, 2, 2, kTexFormatRGBA32, 1, 0);
    const std::string err = capture.Text();
    EXPECT_NE(err.find("Incorrect texture dimension! (dimension = 4)"), std::string::npos);
    EXPECT_NE(err.find("3D textures are not supported by OpenGLES!"), std::string::npos);
    d.DeleteTexture(tex);
}

TEST(TextureUpload, ReadbackIntoFormatsAndOffsets)
{
    ResetForDrawing();
    // In bytes this is 51, 102, 153 and 204: four different values, so swapped channels would
    // show.
    ClearTo(0.2f, 0.4f, 0.6f, 0.8f);
    struct Case
    {
        int format;
        int bpp;
        std::vector<uint8_t> expected;
    };
    // For RGB565 the channels shrink to 6, 25 and 19, and 6 << 11 | 25 << 5 | 19 is 0x3333.
    const Case cases[] = {{kTexFormatAlpha8, 1, {204}},
                          {kTexFormatRGB24, 3, {51, 102, 153}},
                          {kTexFormatRGBA32, 4, {51, 102, 153, 204}},
                          {kTexFormatARGB32, 4, {204, 51, 102, 153}},
                          {kTexFormatRGB565, 2, {0x33, 0x33}}};
    for (const Case& c : cases)
    {
        // A 5×3 image, read 2×2 pixels into it at (2, 1): only that rectangle changes.
        std::vector<uint8_t> pixels(size_t(5 * 3 * c.bpp), 0xEE);
        // Rows are tightly packed, 5 × bpp bytes each, so a wrong row step would write outside the
        // expected rectangle.
        ImageReference image(5, 3, 5 * c.bpp, c.format, pixels.data());
        ASSERT_TRUE(Device().ReadbackImage(image, 0, 0, 2, 2, 2, 1)) << c.format;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // The rectangle is half open: columns 2 and 3, rows 1 and 2.
                const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
                for (int b = 0; b < c.bpp; ++b)
                {
                    const uint8_t got = pixels[size_t((y * 5 + x) * c.bpp + b)];
                    // No expected byte equals 0xEE, so a pixel that was not written cannot pass as
                    // read. The unary use of bpp as the loop bound checks each byte of a texel on
                    // its own.
                    EXPECT_EQ(got, inside ? c.expected[size_t(b)] : 0xEE) << c.format << " at " << x << "," << y;
                }
            }
    }
    // One DXT1 block holds 4×4 texels in 8 bytes. Reading back into a compressed format must
    // report failure.
    std::vector<uint8_t> dxt(8);
    ImageReference unreadable(4, 4, 8, kTexFormatDXT1, dxt.data());
    EXPECT_FALSE(Device().ReadbackImage(unreadable, 0, 0, 4, 4, 0, 0));
}
} // namespace
