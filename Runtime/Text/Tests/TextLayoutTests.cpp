// The text generator and the layout cache over a bitmap font made in code, whose glyph
// metrics make every position computable: letters 10 wide (W 101, f 4, g 3.9), space 5,
// size 16, ascent 12, line spacing 20, kerning a-b of -3.
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Text/Tests/TextTestSupport.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace texttest;

namespace
{
CharacterInfo Glyph(uint32_t code, float width)
{
    CharacterInfo info;
    info.index = code;
    info.width = width;
    info.uv = Rectf(0.1f, 0.2f, 0.3f, 0.4f);
    info.vert = Rectf(0, -2, width, -10);
    return info;
}

struct BitmapFont
{
    Font* font = Make<Font>("bitmap");
    BitmapFont()
    {
        auto& records = font->GetCharacterRects();
        for (char c : std::string("abcdx"))
            records.push_back(Glyph(uint32_t(c), 10));
        records.push_back(Glyph('W', 101));
        records.push_back(Glyph('f', 4));
        records.push_back(Glyph('g', 3.9f));
        records.push_back(Glyph(' ', 5));
        font->GetKerningValues() = {{{'a', 'b'}, -3.0f}};
        font->SetFontSize(16);
        font->SetAscent(12);
        font->SetLineSpacingField(20);
        font->CacheRects();
    }
    ~BitmapFont() { DestroySingleObject(font); }
};

struct CacheScope
{
    FrameScope frames;
    CacheScope() { GetTextLayoutCache().ClearAll(); }
    ~CacheScope() { GetTextLayoutCache().ClearAll(); }
};

TextLayoutCache::Entry* Layout(Font* font, const char* text, int alignment = 0, float wrap = 0, bool pixelCorrect = true, float tabSize = 4,
                               bool rich = false, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int anchor = 0)
{
    return GetTextLayoutCache().GetLayout(UTF16String(text), font, anchor, alignment, wrap, tabSize, 1.0f, rich, pixelCorrect, color, 0, 0);
}

Vector3f Vertex(const TextLayoutCache::Entry& e, int v) { return e.mesh->GetVertexData().GetPositionCursor()[v]; }
} // namespace

TEST(TextMeshGenerator, EmptyTextIsOneLineHighWithoutTriangles)
{
    CacheScope scope;
    BitmapFont f;
    TextLayoutCache::Entry* e = Layout(f.font, "");
    EXPECT_EQ(e->bounds, Rectf(0, 0, 0, 20));
    EXPECT_EQ(e->mesh->GetVertexCount(), 4u);
    EXPECT_EQ(e->mesh->GetTotalIndexCount(), 0u);
    ASSERT_EQ(e->positions.size(), 1u);
}

TEST(TextMeshGenerator, WidthsPositionsAndKerning)
{
    CacheScope scope;
    BitmapFont f;
    struct Case
    {
        const char* text;
        float width;      // bounds width
        int index;        // a character whose start is checked
        float x, y;
    } cases[] = {
        {"a", 10, 1, 10, 0},
        {"a ", 10, 2, 15, 0},    // a trailing space adds no width
        {"a d", 25, 2, 15, 0},   // a space between glyphs counts fully
        {"a\nbb", 20, 2, 0, 20}, // a newline starts the next line
        {"f\tf", 12, 2, 8, 0},   // tab size 4 from pen 4 goes to 8
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayoutCache::Entry* e = Layout(f.font, c.text);
        EXPECT_EQ(e->bounds.width, c.width);
        EXPECT_EQ(e->positions[size_t(c.index)].x, c.x);
        EXPECT_EQ(e->positions[size_t(c.index)].y, c.y);
    }
    // Kerning moves the glyph's quad (not the line width or the character's start), also
    // after a space, where the glyph before the space counts.
    EXPECT_EQ(Vertex(*Layout(f.font, "ab"), 4).x, 7.0f);
    EXPECT_EQ(Vertex(*Layout(f.font, "a b"), 8).x, 12.0f);
    EXPECT_EQ(Vertex(*Layout(f.font, "a c"), 8).x, 15.0f);
    // Without pixel correction a pen at 3.9 tabs to 4.
    TextLayoutCache::Entry* e = Layout(f.font, "g\tg", 0, 0, false);
    EXPECT_FLOAT_EQ(e->positions[2].x, 4.0f);
}

TEST(TextMeshGenerator, GlyphQuadSitsOnThePenWithItsTextureCorners)
{
    CacheScope scope;
    BitmapFont f;
    TextLayoutCache::Entry* e = Layout(f.font, "xa");
    // Slot 1 (the a) starts at pen 10; its top is 2 below the line top, its bottom 10 lower.
    EXPECT_EQ(Vertex(*e, 4), Vector3f(10, 2, 0));
    EXPECT_EQ(Vertex(*e, 5), Vector3f(20, 2, 0));
    EXPECT_EQ(Vertex(*e, 6), Vector3f(20, 12, 0));
    EXPECT_EQ(Vertex(*e, 7), Vector3f(10, 12, 0));
    const auto uv = e->mesh->GetVertexData().GetUvCursor(0);
    EXPECT_FLOAT_EQ(uv[4].y, 0.6f);
    EXPECT_FLOAT_EQ(uv[6].x, 0.4f);
    EXPECT_FLOAT_EQ(uv[6].y, 0.2f);
    // The virtual newline's slot is collapsed at the pen.
    EXPECT_EQ(Vertex(*e, 8), Vertex(*e, 11));
    EXPECT_EQ(e->mesh->GetTotalIndexCount(), 12u);
}

TEST(TextMeshGenerator, CentreAlignmentSnapsOnlyWhenPixelCorrect)
{
    CacheScope scope;
    BitmapFont f;
    EXPECT_EQ(Vertex(*Layout(f.font, "W", 1, 0, true), 0).x, -50.0f);
    EXPECT_EQ(Vertex(*Layout(f.font, "W", 1, 0, false), 0).x, -50.5f);
    EXPECT_EQ(Vertex(*Layout(f.font, "W", 2, 0, true), 0).x, -101.0f);
    EXPECT_EQ(Layout(f.font, "W", 2)->bounds, Rectf(-101, 0, 101, 20));
}

TEST(TextMeshGenerator, WordWrapMovesWordsAndBreaksLongOnes)
{
    CacheScope scope;
    BitmapFont f;
    // 60 + 5 + 50 crosses 100: the second word moves down whole.
    TextLayoutCache::Entry* e = Layout(f.font, "aaaaaa ccccc", 0, 100);
    EXPECT_EQ(e->positions[7], Vector2f(0, 20));
    EXPECT_EQ(e->positions[8], Vector2f(10, 20));
    EXPECT_EQ(e->bounds, Rectf(0, 0, 60, 40));
    // One word of 12 letters breaks before the eleventh (pen 100 + 10 crosses 100).
    e = Layout(f.font, "cccccccccccc", 0, 100);
    EXPECT_EQ(e->positions[9], Vector2f(90, 0));
    EXPECT_EQ(e->positions[10], Vector2f(0, 20));
    EXPECT_EQ(e->positions[12], Vector2f(20, 20));
    EXPECT_EQ(Vertex(*e, 40).x, 0.0f);
}

TEST(TextMeshGenerator, RichTextQuadAndMaterials)
{
    CacheScope scope;
    BitmapFont f;
    LogCapture log;
    // A quad of rectangle 0.5 x 1 at size 32 on a 16-pixel font of ascent 12: 24 high, 12 wide,
    // its bottom on the baseline.
    const char* quad = "<quad size=32 width=0.5 height=1>";
    TextLayoutCache::Entry* e = Layout(f.font, quad, 0, 0, true, 4, true);
    const int slot = int(std::strlen(quad)) - 1;
    // The line is pushed down by (32 / 16 - 1) x 12 so that the larger size fits.
    EXPECT_EQ(Vertex(*e, 4 * slot + 0), Vector3f(0, 0, 0));
    EXPECT_EQ(Vertex(*e, 4 * slot + 2), Vector3f(12, 24, 0));
    EXPECT_EQ(e->positions.back().x, 12.0f);

    // A ninth material warns and draws with material 0.
    e = Layout(f.font, "<material=9>a</material>", 0, 0, true, 4, true);
    EXPECT_NE(log.Text().find("Only 8 materials are allowed per TextMesh."), std::string::npos);
    EXPECT_EQ(e->mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(e->mesh->GetSubMesh(0).indexCount, 6u);
    e = Layout(f.font, "a<material=2>b</material>", 0, 0, true, 4, true);
    ASSERT_EQ(e->mesh->GetSubMeshCount(), 3);
    EXPECT_EQ(e->mesh->GetSubMesh(2).indexCount, 6u);
}

// Sizes of 0, empty image rectangles, tab sizes of 0 and huge sizes end without a
// non-finite vertex (and without a hang).
TEST(TextMeshGenerator, DegenerateSizesGiveFiniteVertices)
{
    CacheScope scope;
    BitmapFont f;
    struct Case
    {
        const char* text;
        int fontSize;
        float tabSize;
    } cases[] = {
        {"<quad width=1 height=0>", 16, 4},
        {"<quad size=33554432 width=1 height=1>a", 16, 4},
        {"<quad width=1 height=1>ab", 0, 4},
        {"a\tb\t", 16, 0},
        {"a\tb", 16, -1},
        {"ab<size=33554432>ab</size>", 16, 4},
        {"ab<size=33554432>ab</size>", 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        f.font->SetFontSize(c.fontSize);
        GetTextLayoutCache().ClearAll();
        TextLayoutCache::Entry* e = Layout(f.font, c.text, 1, 50, true, c.tabSize, true);
        for (uint32_t v = 0; v < e->mesh->GetVertexCount(); ++v)
        {
            const Vector3f p = Vertex(*e, int(v));
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << v;
        }
        EXPECT_TRUE(std::isfinite(e->bounds.width) && std::isfinite(e->bounds.height));
    }
}

TEST(TextMeshGenerator, LaysOutAtMost16382Characters)
{
    CacheScope scope;
    BitmapFont f;
    const std::string text(16400, 'a');
    TextLayoutCache::Entry* e = Layout(f.font, text.c_str(), 0, 0, true);
    EXPECT_EQ(e->positions.size(), 16383u);
    EXPECT_EQ(e->mesh->GetVertexCount(), 4u * 16382 + 4);
    EXPECT_EQ(e->bounds.width, 163820.0f);
}

TEST(TextLayoutCache, EntriesAreSharedByEqualRequestsAndDroppedAfterFiveUnusedFrames)
{
    CacheScope scope;
    BitmapFont f;
    TestFrame() = 10;
    TextLayoutCache& cache = GetTextLayoutCache();
    // Layout and repaint of one frame share one entry.
    TextLayoutCache::Entry* first = Layout(f.font, "ab");
    EXPECT_EQ(Layout(f.font, "ab"), first);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    // Colour, alignment and text make new entries; anchor 9 matches any anchor and alignment.
    // A new entry counts as unused until it is asked for again (or drawn).
    for (int pass = 0; pass < 2; ++pass)
    {
        Layout(f.font, "ab", 0, 0, true, 4, false, ColorRGBA32(1, 2, 3, 4));
        Layout(f.font, "ab", 1);
        Layout(f.font, "abc");
    }
    EXPECT_EQ(cache.GetEntryCount(), 4u);
    EXPECT_EQ(Layout(f.font, "abc", 2, 0, true, 4, false, ColorRGBA32(255, 255, 255, 255), kTextAnchorAny)->text.length, 3);
    EXPECT_EQ(cache.GetEntryCount(), 4u);

    for (int frame = 11; frame <= 15; ++frame)
    {
        TestFrame() = unsigned(frame);
        Layout(f.font, "ab");
        cache.Cleanup();
    }
    EXPECT_EQ(cache.GetEntryCount(), 4u); // 5 frames behind: kept
    TestFrame() = 16;
    Layout(f.font, "ab");
    cache.Cleanup();
    EXPECT_EQ(cache.GetEntryCount(), 1u); // 6 frames behind: dropped
    EXPECT_EQ(Layout(f.font, "ab"), first);
}

TEST(TextLayoutCache, AutomaticAlignmentTakesTheAnchorColumnAndColumnZeroOutsideTheAnchors)
{
    CacheScope scope;
    BitmapFont f;
    const int anchors[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, -3, 9};
    const int columns[] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0};
    for (size_t i = 0; i < std::size(anchors); ++i)
    {
        TextLayoutCache::Entry* e = Layout(f.font, "a", kTextAlignAuto, 0, true, 4, false, ColorRGBA32(255, 255, 255, 255), anchors[i]);
        EXPECT_EQ(e->alignment, columns[i]) << anchors[i];
    }
}

TEST(TextLayoutCache, OffsetsCursorPositionsAndIndices)
{
    CacheScope scope;
    BitmapFont f;
    TextLayoutCache::Entry* e = Layout(f.font, "ab\ncd", 0, 0, true, 4, false, ColorRGBA32(255, 255, 255, 255), 4);
    ASSERT_EQ(e->bounds.height, 40.0f);
    // Middle centre of (10, 20, 100, 60): x 60, y (20 + 80 - 40) / 2 = 30.
    EXPECT_EQ(e->GetTextOffset(Rectf(10, 20, 100, 60)), Vector2f(60, 30));
    EXPECT_EQ(e->GetCursorPosition(Rectf(0, 0, 0, 40), 4), Vector2f(10, 20));
    EXPECT_EQ(e->GetCursorPosition(Rectf(0, 0, 0, 40), 99), Vector2f(20, 20));
    EXPECT_EQ(e->GetCursorPosition(Rectf(0, 0, 0, 40), -1), Vector2f(0, 0));
    const Rectf r(0, 0, 0, 40);
    EXPECT_EQ(e->GetCursorIndex(r, Vector2f(-50, 5)), 0);  // left of the first line
    EXPECT_EQ(e->GetCursorIndex(r, Vector2f(500, 5)), 2);  // right of it: its end
    EXPECT_EQ(e->GetCursorIndex(r, Vector2f(12, 25)), 4);  // the d on the second line
    EXPECT_EQ(e->GetCursorIndex(r, Vector2f(500, 25)), 5); // the end of the text
}
