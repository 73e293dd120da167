// The GUI's textured quad drawn on Mesa, exact pixels: pixel snapping of the rectangle's edges,
// nine-slice borders, the clip shaders' cut at the clip rectangle, and text alpha.
#include "Runtime/IMGUI/Tests/GUIDrawFixtures.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture2D.h"


using namespace gfxtest;

namespace
{
using namespace guitest;

const RGBA kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
} // namespace

TEST(GUITexture, EdgesSnapHalfUp)
{
    EXPECT_EQ(GUIHalfUp(-0.5f), 0.0f);
    EXPECT_EQ(GUIHalfUp(-0.6f), -1.0f);
    EXPECT_EQ(GUIHalfUp(10.5f), 11.0f);
    EXPECT_EQ(GUIHalfUp(10.4f), 10.0f);

    GUIMaterial gui("Hidden/Internal-GUITexture");
    ASSERT_TRUE(gui.shader->IsSupported());
    FramedTexture green(4, 0);
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    struct Case
    {
        float left, width;
        int firstLit, firstDark;
        int row;
    } cases[] = {
        {-0.5f, 10.0f, 0, 10, 4},   // 0 .. 10
        {-0.6f, 10.0f, 0, 9, 14},   // -1 .. 9
        {10.5f, 5.0f, 11, 16, 24},  // 11 .. 16
    };
    for (const Case& c : cases)
        DrawGUITexture(Rectf(c.left, float(c.row), c.width, 4), green.texture, ColorRGBA32(255, 255, 255, 255), gui.material);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(ReadPixel(c.firstLit, c.row + 1), kGreen);
        EXPECT_EQ(ReadPixel(c.firstDark - 1, c.row + 1), kGreen);
        EXPECT_EQ(ReadPixel(c.firstDark, c.row + 1), kBlack);
        if (c.firstLit > 0)
            EXPECT_EQ(ReadPixel(c.firstLit - 1, c.row + 1), kBlack);
    }
    Device().InvalidateState();
}

TEST(GUITexture, NineSliceKeepsItsBordersAndStretchesTheMiddle)
{
    GUIMaterial gui("Hidden/Internal-GUITexture");
    FramedTexture framed(8, 2);
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    DrawGUITexture(Rectf(10, 10, 40, 30), framed.texture, 2, 2, 2, 2, ColorRGBA32(255, 255, 255, 255), gui.material);
    for (int x : {10, 11, 48, 49})
        EXPECT_EQ(ReadPixel(x, 25), kRed) << x;
    for (int x : {12, 30, 47})
        EXPECT_EQ(ReadPixel(x, 25), kGreen) << x;
    for (int y : {10, 11, 38, 39})
        EXPECT_EQ(ReadPixel(30, y), kRed) << y;
    EXPECT_EQ(ReadPixel(30, 12), kGreen);
    EXPECT_EQ(ReadPixel(9, 25), kBlack);
    EXPECT_EQ(ReadPixel(50, 25), kBlack);
    // The colour multiplies the texture in the GUI material.
    DrawGUITexture(Rectf(10, 45, 10, 10), framed.texture, 2, 2, 2, 2, ColorRGBA32(255, 255, 255, 128), gui.material);
    const RGBA half = ReadPixel(15, 50);
    EXPECT_NEAR(half[1], 128, 1);
    Device().InvalidateState();
}

TEST(GUITexture, NullTextureIsAnErrorAndDrawsNothing)
{
    LogCapture log;
    GUIMaterial gui("Hidden/Internal-GUITexture");
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    DrawGUITexture(Rectf(0, 0, 64, 64), nullptr, ColorRGBA32(255, 255, 255, 255), gui.material);
    EXPECT_NE(log.Text().find("DrawGUITexture: texture is null"), std::string::npos);
    EXPECT_EQ(ReadPixel(32, 32), kBlack);
}

// The clip shader multiplies by the clip texture: pixels outside the clip rectangle vanish,
// and an empty clip rectangle shows nothing at all.
TEST(GUITexture, ClipShaderCutsAtTheClipRectangle)
{
    GUIMaterial clip("Hidden/Internal-GUITextureClip");
    ASSERT_TRUE(clip.shader->IsSupported());
    FramedTexture green(4, 0);
    InitializeGUIClipTexture();
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    SetGUIClipRect(Rectf(20, 0, 10, 64));
    DrawGUITexture(Rectf(0, 10, 64, 10), green.texture, ColorRGBA32(255, 255, 255, 255), clip.material);
    EXPECT_EQ(ReadPixel(19, 15), kBlack);
    EXPECT_EQ(ReadPixel(20, 15), kGreen);
    EXPECT_EQ(ReadPixel(29, 15), kGreen);
    EXPECT_EQ(ReadPixel(30, 15), kBlack);
    SetGUIClipRect(Rectf(20, 0, 0, 64));
    DrawGUITexture(Rectf(0, 30, 64, 10), green.texture, ColorRGBA32(255, 255, 255, 255), clip.material);
    for (int x : {0, 19, 20, 21, 40, 63})
        EXPECT_EQ(ReadPixel(x, 35), kBlack) << x;
    Device().InvalidateState();
}

// Text drawn with the clipped text shader takes its alpha from the font texture: white text on
// black shows the glyph bytes themselves.
TEST(GUITexture, TextAlphaIsTheGlyphBytes)
{
    GUIMaterial text("Hidden/Internal-GUITextureClipText");
    ASSERT_TRUE(text.shader->IsSupported());
    const uint8_t columns[4] = {0, 37, 170, 255};
    TestTexture glyphTexture(4, kTexFormatAlpha8, 1, [&](int x, int, uint8_t* p) { *p = columns[x]; });
    Texture2D* glyphs = glyphTexture.texture;
    SquareFont squareFont(glyphs, 4);
    Font* font = squareFont.font;
    text.material->SetTexture(Chromaton::FastPropertyName(Chromaton::GetPropertyID("_MainTex")), glyphs);

    InitializeGUIClipTexture();
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    SetGUIClipRect(Rectf(0, 0, 64, 64));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(10, 10, 0));
    Device().SetWorldMatrix(world);
    TextLayoutCache::Entry* entry = GetTextLayoutCache().GetLayout(UTF16String("a"), font, 0, 0, 0, 4, 1, false, true,
                                                                   ColorRGBA32(255, 255, 255, 255), 0, 0);
    for (int pass = 0; pass < text.material->GetPassCount(); ++pass)
        if (const ShaderChannelBindings* channels = text.material->SetPass(pass, 0))
            entry->Render(*channels);
    for (int row = 10; row < 14; ++row)
        for (int x = 0; x < 4; ++x)
        {
            const RGBA pixel = ReadPixel(10 + x, row);
            EXPECT_NEAR(pixel[0], columns[x], 1) << x << "," << row;
            EXPECT_NEAR(pixel[1], columns[x], 1) << x << "," << row;
        }
    EXPECT_EQ(ReadPixel(14, 11), kBlack);
    GetTextLayoutCache().ClearAll();
    Device().InvalidateState();
}
