#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Text/Tests/TextTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace texttest;

namespace
{
std::u16string Text(const char* ascii)
{
    std::u16string out;
    for (const char* c = ascii; *c; ++c)
        out += char16_t(*c);
    return out;
}

bool Request(Font& font, const std::u16string& text, int size = 0, unsigned style = 0)
{
    return font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), size, style);
}

struct CapsScope
{
    GraphicsCaps saved = gGraphicsCaps;
    ~CapsScope() { gGraphicsCaps = saved; }
};
} // namespace

TEST(FontTexture, GlyphTexelsAreTheRasterisedCoverageInsideTheRecordRectangle)
{
    ScopedTexelDevice device;
    FrameScope frame;
    CapsScope caps;
    gGraphicsCaps.maxTextureSize = 4096;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    font.font->SetCharacterSpacing(1);
    font.font->SetCharacterPadding(0);
    ASSERT_TRUE(Request(*font.font, Text("A")));
    const TexelDevice::Image& image = device.device.images[font.texture->GetDeviceTextureID()];
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 256);

    int w = 0, rows = 0, pitch = 0;
    Rectf quad;
    float advance = 0;
    std::vector<uint8_t> glyph;
    {
        const uint8_t* bytes = font.font->RasterizeGlyph('A', 16, 0, w, rows, pitch, quad, advance);
        ASSERT_NE(bytes, nullptr);
        glyph.assign(bytes, bytes + size_t(rows) * pitch);
    }
    ASSERT_LE(w, rows); // "A" at 16 pixels is stored upright
    Rectf vert, uv;
    bool flipped = true;
    ASSERT_TRUE(font.font->GetCharacterInfo('A', 0, 0, vert, uv, flipped));
    EXPECT_FALSE(flipped);
    // The first glyph lies at the cell's corner: (0, 0), its rectangle w + 1 by rows + 1.
    EXPECT_FLOAT_EQ(uv.x, 0.0f);
    EXPECT_FLOAT_EQ(uv.y, float(rows) / 256.0f);
    EXPECT_FLOAT_EQ(uv.width, float(w) / 256.0f);
    EXPECT_FLOAT_EQ(uv.height, -float(rows) / 256.0f);
    EXPECT_EQ(vert.width, float(w));
    EXPECT_EQ(vert.height, -float(rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(image.texels[size_t(j * 256 + i)], glyph[size_t(j * pitch + i)]) << i << "," << j;
    // Everything outside the glyph is cleared.
    EXPECT_EQ(image.texels[size_t(rows * 256)], 0);
    EXPECT_EQ(image.texels[size_t(w)], 0);
}

TEST(FontTexture, WideGlyphsAreStoredTurned)
{
    ScopedTexelDevice device;
    FrameScope frame;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    // The subset has "A": at size 16 with bold and italic it stays taller than wide; the
    // underscore-like shapes are not in the subset, so turn a wide glyph by scaling "a" bold.
    ASSERT_TRUE(Request(*font.font, Text("a"), 40, kStyleFlagBold));
    int w = 0, rows = 0, pitch = 0;
    Rectf quad;
    float advance = 0;
    font.font->RasterizeGlyph('a', 40, kStyleFlagBold, w, rows, pitch, quad, advance);
    Rectf vert, uv;
    bool flipped = false;
    ASSERT_TRUE(font.font->GetCharacterInfo('a', 40, kStyleFlagBold, vert, uv, flipped));
    EXPECT_EQ(flipped, w > rows);
    EXPECT_FLOAT_EQ(uv.width * 256.0f, float(w > rows ? rows : w));
}

TEST(FontTexture, RequestsOnlyRasteriseWhatIsMissingAndSkipControlCodes)
{
    ScopedTexelDevice device;
    FrameScope frame;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    ASSERT_TRUE(Request(*font.font, Text("ab\n\tc")));
    const int uploads = device.device.subUploads;
    EXPECT_EQ(font.font->GetCharacterRects().size(), 3u);
    ASSERT_TRUE(Request(*font.font, Text("cab")));
    EXPECT_EQ(device.device.subUploads, uploads);
    // A character no face has is stored empty, once.
    ASSERT_TRUE(Request(*font.font, Text("zz")));
    EXPECT_EQ(font.font->GetCharacterRects().size(), 4u);
    EXPECT_EQ(font.font->GetCharacterAdvance('z', 0, 0), 0.0f);
}

TEST(FontTexture, FullTextureIsRebuiltWithTheFrameGlyphsThenGrowsToTheDeviceLimit)
{
    ScopedTexelDevice device;
    FrameScope frame;
    CapsScope caps;
    gGraphicsCaps.maxTextureSize = 512;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    int callbacks = 0;
    static int* s_Callbacks;
    s_Callbacks = &callbacks;
    GetFontHooks().invokeTextureRebuildCallback = [](Font&) { ++*s_Callbacks; };

    TestFrame() = 1;
    ASSERT_TRUE(Request(*font.font, Text("abc"), 120));
    TestFrame() = 2;
    // Glyphs of 120 pixels take one 128-texel cell each, four to the texture: the second
    // frame's glyphs do not fit beside the first's, and only they are kept by the rebuild.
    ASSERT_TRUE(Request(*font.font, Text("ABC"), 120));
    EXPECT_EQ(callbacks, 1);
    Rectf vert, uv;
    bool flipped;
    EXPECT_TRUE(font.font->GetCharacterInfo('A', 120, 0, vert, uv, flipped));
    EXPECT_EQ(font.font->GetCharacterRects().size(), 3u);
    for (const CharacterInfo& record : font.font->GetCharacterRects())
        EXPECT_EQ(record.lastUsedInFrame, 2);

    // Far too much text for the lowered device limit: the error, and false.
    LogCapture log;
    EXPECT_FALSE(Request(*font.font, Text("ABCabc"), 400));
    EXPECT_EQ(log.Count("Failed to generate dynamic font texture"), 1u);
    EXPECT_LE(font.font->GetTextureWidth(), 512);
    EXPECT_LE(font.font->GetTextureHeight(), 512);
    GetFontHooks().invokeTextureRebuildCallback = nullptr;
}

TEST(FontTexture, RebuildKeepsGlyphsOfEarlierFramesThatThisFrameUsed)
{
    ScopedTexelDevice device;
    FrameScope frame;
    CapsScope caps;
    gGraphicsCaps.maxTextureSize = 4096;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    // As in the test above, "ABC" at 120 pixels does not fit beside "abc".
    TestFrame() = 1;
    ASSERT_TRUE(Request(*font.font, Text("abc"), 120));
    TestFrame() = 2;
    // "a" is drawn again this frame; "b" and "c" are not. The rebuild keeps what this frame
    // used, "a" among it, and drops the others.
    ASSERT_TRUE(Request(*font.font, Text("a"), 120));
    ASSERT_TRUE(Request(*font.font, Text("ABC"), 120));
    Rectf vert, uv;
    bool flipped;
    EXPECT_TRUE(font.font->GetCharacterInfo('a', 120, 0, vert, uv, flipped));
    EXPECT_FALSE(font.font->GetCharacterInfo('b', 120, 0, vert, uv, flipped));
    EXPECT_FALSE(font.font->GetCharacterInfo('c', 120, 0, vert, uv, flipped));
    for (char c : std::string("ABC"))
        EXPECT_TRUE(font.font->GetCharacterInfo(unsigned(c), 120, 0, vert, uv, flipped)) << c;
    EXPECT_EQ(font.font->GetCharacterRects().size(), 4u);
    EXPECT_EQ(font.font->GetTextureWidth(), 256);
    EXPECT_EQ(font.font->GetTextureHeight(), 256);
}

TEST(FontTexture, NestedRebuildsCallTheManagedCallbackOnce)
{
    ScopedTexelDevice device;
    FrameScope frame;
    CapsScope caps;
    gGraphicsCaps.maxTextureSize = 4096;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    static Font* s_Font;
    static int s_Callbacks, s_Meshes;
    s_Font = font.font;
    s_Callbacks = s_Meshes = 0;
    GetFontHooks().invokeTextureRebuildCallback = [](Font&) { ++s_Callbacks; };
    // Rebuilding the text meshes asks for more glyphs, which rebuilds the texture again.
    GetFontHooks().rebuildAllTextMeshes = [] {
        if (++s_Meshes == 1)
        {
            const std::u16string more = u"ABCabc";
            s_Font->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(more.data()), int(more.size()), 200, 0);
        }
    };
    TestFrame() = 1;
    ASSERT_TRUE(Request(*font.font, Text("ABCabc"), 120));
    GetFontHooks().invokeTextureRebuildCallback = nullptr;
    GetFontHooks().rebuildAllTextMeshes = nullptr;
    EXPECT_GE(s_Meshes, 2);
    EXPECT_EQ(s_Callbacks, 1);
}

TEST(FontTexture, HugeAndZeroSizesFinishWithoutGlyphs)
{
    ScopedTexelDevice device;
    FrameScope frame;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 0);
    // Size 0 on a font of size 0, and 2^25: nothing is drawn, nothing overflows or hangs.
    EXPECT_TRUE(Request(*font.font, Text("ab"), 0));
    EXPECT_TRUE(Request(*font.font, Text("ab"), 1 << 25));
    EXPECT_EQ(font.font->GetCharacterAdvance('a', 1 << 25, 0), 0.0f);
}

TEST(FontTexture, PackingRectanglesAreFreeOnlyInsideTheCellAndApartFromPlacedOnes)
{
    ScopedTexelDevice device;
    FrameScope frame;
    DynamicFont font(SubsetFont("SubsetSans.ttf"), 16);
    // Cells are 128 (the power of two not below 8 x 16).
    EXPECT_EQ(font.font->GetPackingCellSize(), 128);
    EXPECT_TRUE(font.font->IsRectFree(0, 0, 128, 128));
    EXPECT_FALSE(font.font->IsRectFree(-1, 0, 4, 4));
    EXPECT_FALSE(font.font->IsRectFree(120, 0, 9, 4));
    ASSERT_TRUE(Request(*font.font, Text("A")));
    EXPECT_FALSE(font.font->IsRectFree(0, 0, 2, 2));
    EXPECT_TRUE(font.font->IsRectFree(40, 40, 2, 2));
}
