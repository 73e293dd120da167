/*
 * Builds small atlases from the installed DejaVu fonts and checks the results as a renderer would
 * use them: glyph cells, JSON fields, XML text and kerning order. The tests share one request
 * helper and one pixel reader, which turns the descriptor's top-down rows into the atlas's
 * bottom-up storage. Expectations are mostly relations between metrics rather than fixed pixel
 * values. The last test covers refusals, first by the JSON parser and then by the builder itself.
 */
#include "Tools/BitmapFontBuilder/BitmapFontBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace
{
// The tests need the DejaVu fonts installed in this folder; without them each build throws before
// its expectations are reached.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu";

// Padding and spacing stay at the struct's defaults of 1, which the padding checks below rely on.
// The narrow default width of 64 makes a handful of glyphs wrap onto several rows.
BitmapFontRequest Request(const std::u32string& characters, int size = 20, int width = 64)
{
    BitmapFontRequest request;
    request.fontFile = "DejaVuSans.ttf";
    request.size = size;
    request.characters = characters;
    request.atlasWidth = width;
    return request;
}

// The atlas pixel at (x, y), with y counted from the top as the descriptor counts it.
int AtlasFromTop(const BitmapFontResult& font, int x, int y) { return font.atlas[size_t((font.atlasHeight - 1 - y) * font.atlasWidth + x)]; }
} // namespace

// The request holds seven characters, and glyphs are expected in request order, so index 5 below
// is "g".
TEST(BitmapFontBuilder, GlyphsLieInsideTheirCellsWithoutOverlapAndCarryInk)
{
    const BitmapFontResult font = BuildBitmapFont(Request(U" AVWag|"), kDejaVu);
    ASSERT_EQ(font.glyphs.size(), 7u);
    EXPECT_EQ(font.atlasWidth, 64);
    EXPECT_EQ(font.atlas.size(), size_t(font.atlasWidth * font.atlasHeight));
    EXPECT_GT(font.ascent, 0);
    EXPECT_GE(font.lineHeight, font.ascent);
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const BitmapGlyph& a = font.glyphs[i];
        EXPECT_GT(a.xAdvance, 0);
        EXPECT_GE(a.x - font.padding, 0);
        EXPECT_LE(a.x + a.width + font.padding, font.atlasWidth);
        EXPECT_LE(a.y + a.height + font.padding, font.atlasHeight);
        for (size_t j = i + 1; j < font.glyphs.size(); ++j)
        {
            const BitmapGlyph& b = font.glyphs[j];
            // Two glyphs are apart when one ends, with its own padding and the other's, before the
            // other starts, on either axis. With padding 1, a glyph at x 1 and 10 wide ends at 11,
            // so a neighbour on the same row must start at 13 or later. Spacing is not demanded
            // here.
            const bool apart = a.x + a.width + 2 * font.padding <= b.x || b.x + b.width + 2 * font.padding <= a.x ||
                               a.y + a.height + 2 * font.padding <= b.y || b.y + b.height + 2 * font.padding <= a.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j;
        }
        if (a.code == U' ')
        {
            // A space has an advance but no bitmap, so it leaves the loop before the ink sum,
            // which would be zero for it.
            EXPECT_EQ(a.width * a.height, 0);
            continue;
        }
        int ink = 0;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x)
                ink += AtlasFromTop(font, x, y);
        EXPECT_GT(ink, 0) << "glyph " << i;
        // The padding ring around the glyph stays empty.
        for (int x = a.x - 1; x <= a.x + a.width; ++x)
            EXPECT_EQ(AtlasFromTop(font, x, a.y - 1), 0);
    }
    // "|" reaches from above the baseline to below it; "g" descends.
    const BitmapGlyph& g = font.glyphs[5];
    // yOffset counts down from the line top and ascent is the distance from there to the baseline,
    // so a bottom edge beyond ascent lies below the baseline. For example, offset 8 plus height 15
    // gives 23, past an ascent of 19.
    EXPECT_GT(g.yOffset + g.height, font.ascent);
}

// The vertical signs flip between the two forms: the glyph record measures downwards from the line
// top, while the font field's "vert" rectangle measures upwards, hence the negated offset and
// height.
TEST(BitmapFontBuilder, FontFieldsPutTheGlyphTopAtTheTopOfItsTextureRectangle)
{
    const BitmapFontResult font = BuildBitmapFont(Request(U"AT"), kDejaVu);
    const nlohmann::json fields = nlohmann::json::parse(BitmapFontFieldsJson(font));
    ASSERT_EQ(fields["m_CharacterRects"].size(), 2u);
    const nlohmann::json& t = fields["m_CharacterRects"][1];
    const BitmapGlyph& glyph = font.glyphs[1];
    EXPECT_EQ(t["index"], 84);
    EXPECT_EQ(t["width"], glyph.xAdvance);
    EXPECT_EQ(t["vert"]["y"], -glyph.yOffset);
    EXPECT_EQ(t["vert"]["height"], -glyph.height);
    // The top row of "T" is its bar: full ink across the rectangle's upper edge.
    const double v = t["uv"]["y"].get<double>() + t["uv"]["height"].get<double>();
    // The rectangle's upper edge is a boundary between rows, so the row beneath it is one less. In
    // a 64-row atlas a glyph at y 1 has its edge at 63 from the bottom and its top row at 62.
    // Adding 0.5 rounds away floating-point error before the cast truncates.
    const int topRowFromBottom = int(v * font.atlasHeight + 0.5) - 1;
    const int midX = int(t["uv"]["x"].get<double>() * font.atlasWidth) + glyph.width / 2;
    EXPECT_GT(font.atlas[size_t(topRowFromBottom * font.atlasWidth + midX)], 128);
    EXPECT_EQ(fields["texture"]["m_TextureFormat"], 1);
    EXPECT_EQ(fields["texture"]["m_CompleteImageSize"], font.atlasWidth * font.atlasHeight);
}

// The markup characters must appear as entities or the attribute would break the XML. A space is
// written as the word "space", and the plain " " form must be absent.
TEST(BitmapFontBuilder, XmlDescriptorCarriesEveryGlyphWithItsLetterEscaped)
{
    const BitmapFontResult font = BuildBitmapFont(Request(U"<&\"A "), kDejaVu);
    const std::string xml = BitmapFontXml(font, "F.alpha8");
    EXPECT_NE(xml.find("<chars count=\"5\">"), std::string::npos);
    EXPECT_NE(xml.find("id=\"32\""), std::string::npos);
    EXPECT_NE(xml.find("letter=\"space\""), std::string::npos);
    EXPECT_EQ(xml.find("letter=\" \""), std::string::npos);
    EXPECT_NE(xml.find("letter=\"&lt;\""), std::string::npos);
    EXPECT_NE(xml.find("letter=\"&amp;\""), std::string::npos);
    EXPECT_NE(xml.find("letter=\"&quot;\""), std::string::npos);
    EXPECT_NE(xml.find("<page id=\"0\" file=\"F.alpha8\"/>"), std::string::npos);
    EXPECT_NE(xml.find("scaleW=\"64\""), std::string::npos);
    EXPECT_EQ(xml.find("<!"), std::string::npos);
    EXPECT_NE(xml.find("bold=\"0\""), std::string::npos);
    BitmapFontRequest bold = Request(U"A");
    bold.fontFile = "DejaVuSans-Bold.ttf";
    EXPECT_NE(BitmapFontXml(BuildBitmapFont(bold, kDejaVu), "F.alpha8").find("bold=\"1\""), std::string::npos);
}

TEST(BitmapFontBuilder, NonAsciiLettersKeepTheirCodes)
{
    const BitmapFontResult font = BuildBitmapFont(Request(U"éß"), kDejaVu);
    EXPECT_EQ(font.glyphs[0].code, U'é');
    const std::string xml = BitmapFontXml(font, "F.alpha8");
    EXPECT_NE(xml.find("id=\"233\""), std::string::npos);
    // U+00E9 is 233 in decimal and the two bytes C3 A9 in UTF-8, so the id carries the code point
    // and the letter its encoded text.
    EXPECT_NE(xml.find("letter=\"\xC3\xA9\""), std::string::npos);
}

// The comparison is strict on first and then second code, so a repeated pair fails as well as a
// misplaced one.
TEST(BitmapFontBuilder, KerningPairsAreSortedAndNonZero)
{
    const BitmapFontResult font = BuildBitmapFont(Request(U"AVTo.", 40, 256), kDejaVu);
    for (size_t i = 0; i < font.kernings.size(); ++i)
    {
        EXPECT_NE(font.kernings[i].amount, 0);
        if (i > 0)
            EXPECT_TRUE(font.kernings[i - 1].first < font.kernings[i].first ||
                        (font.kernings[i - 1].first == font.kernings[i].first && font.kernings[i - 1].second < font.kernings[i].second));
    }
}

TEST(BitmapFontBuilder, FaultyRequestsAreRefusedWithTheirRule)
{
    struct Case
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"font": "../etc/passwd", "size": 10, "characters": "A"})", "a file name inside the fonts folder"},
        {R"({"font": "DejaVuSans.ttf", "size": 1000, "characters": "A"})", "\"size\" expects an integer from 4 to 256"},
        {R"({"font": "DejaVuSans.ttf", "size": 10, "characters": ""})", "\"characters\" is empty"},
        {R"({"font": "DejaVuSans.ttf", "size": 10, "characters": "A", "atlasWidth": 100})", "power of two"},
        {R"({"font": "DejaVuSans.ttf", "size": 10, "characters": "A", "colour": 1})", "unknown key \"colour\""},
    };
    for (const Case& c : cases)
    {
        try
        {
            // Reaching the line after this call means that nothing was thrown, which counts as a
            // failure for the case.
            ParseBitmapFontRequest(c.json);
            ADD_FAILURE() << c.json;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // These requests skip the parser, so the builder must find the faults itself: a private-use
    // code point without a glyph, a repeated character, and a 200-pixel "W" in an atlas 16 wide,
    // the smallest width a request may have.
    struct BuildCase
    {
        BitmapFontRequest request;
        const char* message;
    } builds[] = {
        {Request(U"A\uE000"), "the font has no glyph"},
        {Request(U"AA"), "listed twice"},
        {Request(U"W", 200, 16), "wider than the atlas"},
    };
    BitmapFontRequest missing = Request(U"A");
    missing.fontFile = "NoSuchFont.ttf";
    for (const BuildCase& c : builds)
    {
        try
        {
            BuildBitmapFont(c.request, kDejaVu);
            ADD_FAILURE() << c.message;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(BuildBitmapFont(missing, kDejaVu), std::runtime_error);
}
