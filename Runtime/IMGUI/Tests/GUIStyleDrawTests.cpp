// GUI styles drawn on Mesa through the real GUI projection (a repaint event's clip stack),
// exact pixels: which state's background shows, the snapped rectangle, culling and clipping,
// image and text placement, the text cursor and selections.
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Tests/GUIDrawFixtures.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <functional>

using namespace gfxtest;
using namespace guitest;

namespace
{
const RGBA kStyleBlack{0, 0, 0, 255}, kStyleRed{255, 0, 0, 255}, kStyleGreen{0, 255, 0, 255}, kStyleBlue{0, 0, 255, 255}, kStyleWhite{255, 255, 255, 255};

struct StyleDrawing : ::testing::Test
{
    GUIMaterial blit{"Hidden/Internal-GUITextureBlit"};
    GUIMaterial blend{"Hidden/Internal-GUITextureClip"};
    GUIMaterial text{"Hidden/Internal-GUITextureClipText"};
    GUIState state;
    ControlIDList list;

    void SetUp() override
    {
        if (!GetScreenManagerPtr())
            CreateScreenManager();
        GetScreenManager().SetPixelSize(float(kWidth), float(kHeight));
        SetGUIMaterialsForTests(blit.material, blend.material, text.material);
        InitializeGUIClipTexture();
    }
    void TearDown() override
    {
        SetGUIMaterialsForTests(nullptr, nullptr, nullptr);
        GetTextLayoutCache().ClearAll();
        Device().InvalidateState();
    }

    // One repaint pass over a black target with the pointer where given.
    void Repaint(const std::function<void()>& draw, Vector2f pointer = Vector2f(-100, -100))
    {
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        InputEvent& e = state.GetEvent();
        e.type = InputEvent::kRepaint;
        e.mousePosition = pointer;
        GUIClip::BeginOnGUI(state.m_CanvasGUIState, e);
        state.BeginOnGUI(list);
        draw();
        state.EndOnGUI();
        GUIClip::EndOnGUI(state.m_CanvasGUIState, e);
    }
    // Draws inside a clip pushed at the rectangle.
    void InClip(const Rectf& rect, const std::function<void()>& draw)
    {
        GUIClip::Push(state.m_CanvasGUIState, state.GetEvent(), rect, Vector2f(0, 0), Vector2f(0, 0), false);
        draw();
        GUIClip::Pop(state.m_CanvasGUIState, state.GetEvent());
    }
    // GUI pixels: y grows downwards from the top row.
    static RGBA At(int x, int y) { return ReadPixel(x, kHeight - 1 - y); }
};

GUIContent Text(const char* text)
{
    GUIContent content;
    content.m_Text = UTF16String(text);
    return content;
}
} // namespace

// Which state's background shows for the four flags: a hover without an active background
// shows hover when pressed; keyboard focus without a focused background shows hover; on-styles
// fall back to onNormal, then normal; a disabled GUI shows normal or onNormal at half alpha.
TEST_F(StyleDrawing, TheShownStateFollowsTheFlagsAndFallsBackToNormal)
{
    SolidTexture red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    GUIStyle style;
    style.m_Normal.m_Background = red.texture;
    style.m_Hover.m_Background = green.texture;
    style.m_OnNormal.m_Background = blue.texture;
    GUIStyle noOnNormal;
    noOnNormal.m_Normal.m_Background = red.texture;
    struct Case
    {
        const GUIStyle* style;
        bool hover, active, on, focus, enabled, allowHover;
        RGBA expected;
    } cases[] = {
        {&style, false, false, false, false, true, true, kStyleRed},
        {&style, true, false, false, false, true, true, kStyleGreen},
        {&style, true, true, false, false, true, true, kStyleGreen},
        {&style, false, false, false, true, true, true, kStyleGreen},
        {&style, true, false, false, false, true, false, kStyleRed},
        {&style, false, false, true, false, true, true, kStyleBlue},
        {&style, true, false, true, false, true, true, kStyleBlue},
        {&noOnNormal, true, false, true, false, true, true, kStyleRed},
        {&style, true, false, false, false, false, true, RGBA{128, 0, 0, 255}},
        {&style, true, false, true, false, false, true, RGBA{0, 0, 128, 255}},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(i++);
        Repaint([&] {
            state.m_Enabled = c.enabled;
            state.GetPermanentState().m_AllowHover = c.allowHover;
            c.style->Draw(state, Rectf(10, 10, 8, 8), GUIContent(), c.hover, c.active, c.on, c.focus);
            state.GetPermanentState().m_AllowHover = true;
        });
        const RGBA p = At(13, 13);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[size_t(k)], c.expected[size_t(k)], 1) << "channel " << k;
    }
}

// The rectangle is snapped edge by edge (floor of x + 0.5), fixed sizes replace the
// rectangle's, and the background grows by the overflow.
TEST_F(StyleDrawing, TheRectangleIsSnappedAndGrowsByTheOverflow)
{
    SolidTexture green(0, 255, 0);
    GUIStyle style;
    style.m_Normal.m_Background = green.texture;
    Repaint([&] { style.Draw(state, Rectf(10.5f, 10.4f, 5, 5), GUIContent(), false, false, false, false); });
    EXPECT_EQ(At(10, 12), kStyleBlack);
    EXPECT_EQ(At(11, 12), kStyleGreen);
    EXPECT_EQ(At(15, 12), kStyleGreen);
    EXPECT_EQ(At(16, 12), kStyleBlack);
    EXPECT_EQ(At(12, 9), kStyleBlack);
    EXPECT_EQ(At(12, 10), kStyleGreen);
    EXPECT_EQ(At(12, 14), kStyleGreen);
    EXPECT_EQ(At(12, 15), kStyleBlack);

    style.m_FixedWidth = 3;
    style.m_Overflow = RectOffset{1, 2, 0, 0};
    Repaint([&] { style.Draw(state, Rectf(20, 20, 20, 4), GUIContent(), false, false, false, false); });
    EXPECT_EQ(At(18, 21), kStyleBlack);
    EXPECT_EQ(At(19, 21), kStyleGreen);
    EXPECT_EQ(At(24, 21), kStyleGreen);
    EXPECT_EQ(At(25, 21), kStyleBlack);
}

// Inside a clip, drawing is cut exactly at its edges; a rectangle wholly above the visible
// part is skipped (its overflow would reach in), one left of it is drawn and clipped.
TEST_F(StyleDrawing, ClipsCutAtTheirEdgesAndCullOnlyVertically)
{
    SolidTexture green(0, 255, 0);
    GUIStyle style;
    style.m_Normal.m_Background = green.texture;
    Repaint([&] { InClip(Rectf(20, 20, 20, 20), [&] { style.Draw(state, Rectf(-5, -5, 30, 30), GUIContent(), false, false, false, false); }); });
    for (int v : {19, 40})
    {
        EXPECT_EQ(At(v, 30), kStyleBlack) << v;
        EXPECT_EQ(At(30, v), kStyleBlack) << v;
    }
    for (int v : {20, 39})
    {
        EXPECT_EQ(At(v, 30), kStyleGreen) << v;
        EXPECT_EQ(At(30, v), kStyleGreen) << v;
    }

    GUIStyle over = style;
    Repaint([&] {
        InClip(Rectf(20, 20, 20, 20), [&] {
            over.m_Overflow = RectOffset{0, 0, 0, 10};
            over.Draw(state, Rectf(0, -10, 5, 5), GUIContent(), false, false, false, false); // above: skipped
            over.m_Overflow = RectOffset{0, 15, 0, 0};
            over.Draw(state, Rectf(-20, 10, 10, 5), GUIContent(), false, false, false, false); // left: drawn
        });
    });
    EXPECT_EQ(At(22, 22), kStyleBlack);
    EXPECT_EQ(At(20, 32), kStyleGreen);
    EXPECT_EQ(At(24, 32), kStyleGreen);
    EXPECT_EQ(At(25, 32), kStyleBlack);
}

// With the image left of the text, the text starts one pixel right of the image; an image
// larger than the content rectangle is scaled down uniformly.
TEST_F(StyleDrawing, AnImageLeftOfTheTextLeavesOnePixelAndLargeImagesShrink)
{
    SolidTexture green(0, 255, 0);
    TestTexture glyphs(4, kTexFormatAlpha8, 1, [](int, int, uint8_t* p) { *p = 255; });
    SquareFont font(glyphs.texture, 4);
    GUIStyle style;
    style.m_Font = font.font;
    style.m_Normal.m_TextColor = ColorRGBAf(1, 1, 1, 1);
    GUIContent content = Text("a");
    content.m_Image = green.texture;
    Repaint([&] { style.Draw(state, Rectf(10, 10, 30, 4), content, false, false, false, false); });
    EXPECT_EQ(At(9, 11), kStyleBlack);
    EXPECT_EQ(At(10, 11), kStyleGreen);
    EXPECT_EQ(At(13, 11), kStyleGreen);
    EXPECT_EQ(At(14, 11), kStyleBlack);
    EXPECT_EQ(At(15, 11), kStyleWhite);
    EXPECT_EQ(At(18, 11), kStyleWhite);
    EXPECT_EQ(At(19, 11), kStyleBlack);

    GUIStyle imageOnly;
    imageOnly.m_ImagePosition = 2;
    TestTexture big(16, kTexFormatRGBA32, 4, [](int, int, uint8_t* p) { p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 255; });
    GUIContent picture;
    picture.m_Image = big.texture;
    Repaint([&] { imageOnly.Draw(state, Rectf(30, 30, 8, 8), picture, false, false, false, false); });
    EXPECT_EQ(At(30, 30), kStyleGreen);
    EXPECT_EQ(At(37, 37), kStyleGreen);
    EXPECT_EQ(At(38, 34), kStyleBlack) << "16 pixels scaled into 8";
    EXPECT_EQ(At(34, 38), kStyleBlack);
}

// The text cursor is one pixel wide and a line high at the character's position, kept inside
// a full field; a selection within a line has one extra pixel at its end, across lines it fills
// the content width.
TEST_F(StyleDrawing, TheCursorAndSelectionsSitOnTheCharacterPositions)
{
    TestTexture glyphs(4, kTexFormatAlpha8, 1, [](int, int, uint8_t* p) { *p = 0; }); // invisible text
    SquareFont font(glyphs.texture, 4);
    GUIStyle style;
    style.m_Font = font.font;
    const ColorRGBAf cursor(0, 0, 1, 1), selection(0, 1, 0, 1);
    auto draw = [&](const char* text, const Rectf& rect, int first, int last) {
        Repaint([&] { style.DrawWithTextSelection(state, rect, Text(text), false, false, false, true, false, first, last, cursor, selection); });
    };
    draw("ab", Rectf(10, 10, 40, 10), 1, 1);
    EXPECT_EQ(At(13, 11), kStyleBlack);
    EXPECT_EQ(At(14, 10), kStyleBlue);
    EXPECT_EQ(At(14, 13), kStyleBlue);
    EXPECT_EQ(At(14, 14), kStyleBlack);
    EXPECT_EQ(At(15, 11), kStyleBlack);

    draw("ab", Rectf(10, 10, 8, 10), 2, 2);
    EXPECT_EQ(At(17, 11), kStyleBlue) << "moved inside the full field";
    EXPECT_EQ(At(18, 11), kStyleBlack);

    draw("ab", Rectf(10, 10, 40, 10), 0, 2);
    EXPECT_EQ(At(9, 11), kStyleBlack);
    EXPECT_EQ(At(10, 11), kStyleGreen);
    EXPECT_EQ(At(18, 11), kStyleGreen);
    EXPECT_EQ(At(19, 11), kStyleBlack);

    draw("ab\nab", Rectf(10, 10, 40, 20), 1, 4);
    EXPECT_EQ(At(13, 11), kStyleBlack);
    EXPECT_EQ(At(14, 11), kStyleGreen);
    EXPECT_EQ(At(49, 11), kStyleGreen);
    EXPECT_EQ(At(50, 11), kStyleBlack);
    EXPECT_EQ(At(10, 15), kStyleGreen);
    EXPECT_EQ(At(14, 15), kStyleGreen);
    EXPECT_EQ(At(15, 15), kStyleBlack);

    // Without keyboard focus there is neither cursor nor selection.
    Repaint([&] { style.DrawWithTextSelection(state, Rectf(10, 10, 40, 10), Text("ab"), false, false, false, false, false, 0, 2, cursor, selection); });
    EXPECT_EQ(At(12, 11), kStyleBlack);
}

// A button draws hovered under the pointer and active while held; its label is placed by the
// style's alignment inside the padding.
TEST_F(StyleDrawing, AButtonShowsHoverAndActiveWithItsCentredLabel)
{
    SolidTexture red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    TestTexture glyphs(4, kTexFormatAlpha8, 1, [](int, int, uint8_t* p) { *p = 255; });
    SquareFont font(glyphs.texture, 4);
    GUIStyle button;
    button.m_Font = font.font;
    button.m_Normal.m_Background = red.texture;
    button.m_Hover.m_Background = green.texture;
    button.m_Active.m_Background = blue.texture;
    button.m_Normal.m_TextColor = button.m_Hover.m_TextColor = button.m_Active.m_TextColor = ColorRGBAf(1, 1, 1, 1);
    button.m_Alignment = 4;
    const Rectf rect(10, 10, 20, 10);
    Repaint([&] { GUI::DoButton(state, rect, Text("a"), button); });
    EXPECT_EQ(At(11, 11), kStyleRed);
    EXPECT_EQ(At(18, 13), kStyleWhite) << "label centred: x 18..21, y 13..16";
    EXPECT_EQ(At(21, 16), kStyleWhite);
    EXPECT_EQ(At(17, 13), kStyleRed);
    EXPECT_EQ(At(22, 16), kStyleRed);
    Repaint([&] { GUI::DoButton(state, rect, Text("a"), button); }, Vector2f(12, 12));
    EXPECT_EQ(At(11, 11), kStyleGreen);
    EXPECT_TRUE(state.m_MouseUsed);
    Repaint([&] {
        const int id = GUIUtility::GetNextControlID(state, 2001146706, kFocusTypeNative, rect);
        state.SetHotControl(id);
        list.m_Index = 0;
        GUI::DoButton(state, rect, Text("a"), button);
        state.SetHotControl(0);
    }, Vector2f(12, 12));
    EXPECT_EQ(At(11, 11), kStyleBlue);
}
