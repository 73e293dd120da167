/*
 * Builds a bitmap font from a JSON request: it checks the request, renders each listed character
 * with FreeType, packs the glyphs into one atlas of a byte per pixel, and writes raw pixels, JSON
 * and XML. ParseBitmapFontRequest feeds BuildBitmapFont, whose result holds all that the writers
 * need, so the font is closed by then. Glyph positions count rows from the top, while the atlas
 * stores its bottom row first; the JSON texture coordinates follow the stored order and the XML
 * keeps the top-down positions. Broken rules are reported by exceptions.
 */
#include "Tools/BitmapFontBuilder/BitmapFontBuilder.h"

#include "Runtime/Utilities/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>

namespace
{
using Json = nlohmann::json;

// Limits both the width and the height of the atlas. Two messages in BuildBitmapFont spell the
// number out, so they have to change with it.
constexpr int kMaximumAtlasSide = 4096;

std::string Utf8(char32_t c)
{
    std::string out;
    AppendUTF8(out, uint32_t(c));
    return out;
}

std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();)
    {
        const uint8_t lead = uint8_t(text[i]);
        // The lead byte's top bits give the sequence length; 0 marks a continuation byte or
        // another value that cannot start a character. The size test then keeps the inner loop
        // from reading past the end of a cut-off sequence.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + size_t(length) > text.size())
            throw std::runtime_error("\"characters\" is not UTF-8 text");
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths
        // 2, 3 and 4. For the bytes C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 =
        // 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
        {
            const uint8_t next = uint8_t(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
                throw std::runtime_error("\"characters\" is not UTF-8 text");
            c = (c << 6) | (next & 0x3F);
        }
        out += c;
        i += size_t(length);
    }
    return out;
}

// Works byte by byte without damaging UTF-8, because the five escaped characters are ASCII and the
// bytes of a multi-byte sequence are all 0x80 or above.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

struct LibraryCloser
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Holds a glyph's own copy of its pixels until packing is done, since the atlas cannot be
// allocated before its height is known.
struct RenderedGlyph
{
    BitmapGlyph glyph;
    std::vector<uint8_t> pixels; // rows from the top
};
} // namespace

BitmapFontRequest ParseBitmapFontRequest(const std::string& jsonText)
{
    // Malformed JSON throws the library's own exception type here, not std::runtime_error, so a
    // caller that wants both catches std::exception.
    const Json json = Json::parse(jsonText);
    if (!json.is_object())
        throw std::runtime_error("a font request is a JSON object");
    // Unknown keys are refused because a misspelled optional one, such as "pading", would
    // otherwise quietly leave the default in force.
    static const std::set<std::string> known = {"font", "size", "characters", "padding", "spacing", "atlasWidth"};
    for (const auto& [key, value] : json.items())
        if (!known.count(key))
            throw std::runtime_error("unknown key \"" + key + "\"");
    // Looks the key up with contains first, because operator[] on a const object requires the key
    // to exist. The range is tested as int64_t before narrowing, so a large number is rejected
    // instead of wrapping into the range. The fallback is not range-checked.
    auto integer = [&](const char* key, int min, int max, int fallback, bool required) {
        if (!json.contains(key))
        {
            if (required)
                throw std::runtime_error(std::string("\"") + key + "\" is missing");
            return fallback;
        }
        const Json& value = json[key];
        if (!value.is_number_integer() || value.get<int64_t>() < min || value.get<int64_t>() > max)
            throw std::runtime_error(std::string("\"") + key + "\" expects an integer from " + std::to_string(min) + " to " + std::to_string(max));
        return int(value.get<int64_t>());
    };
    BitmapFontRequest request;
    if (!json.contains("font") || !json["font"].is_string() || json["font"].get<std::string>().empty())
        throw std::runtime_error("\"font\" names a font file");
    request.fontFile = json["font"].get<std::string>();
    // The name is later joined to the fonts folder with a slash, so a name holding a slash, or one
    // of the two dot names, would lead away from a file directly in that folder.
    if (request.fontFile.find('/') != std::string::npos || request.fontFile == "." || request.fontFile == "..")
        throw std::runtime_error("\"font\" is a file name inside the fonts folder, got \"" + request.fontFile + "\"");
    request.size = integer("size", 4, 256, 0, true);
    request.padding = integer("padding", 0, 16, 1, false);
    request.spacing = integer("spacing", 0, 16, 1, false);
    request.atlasWidth = integer("atlasWidth", 16, kMaximumAtlasSide, 256, false);
    // A power of two has one bit set, which subtracting 1 clears: 256 & 255 is 0, while 300 & 299
    // is 296.
    if ((request.atlasWidth & (request.atlasWidth - 1)) != 0)
        throw std::runtime_error("\"atlasWidth\" must be a power of two");
    if (!json.contains("characters") || !json["characters"].is_string())
        throw std::runtime_error("\"characters\" lists the characters as text");
    request.characters = DecodeUtf8(json["characters"].get<std::string>());
    if (request.characters.empty())
        throw std::runtime_error("\"characters\" is empty");
    return request;
}

BitmapFontResult BuildBitmapFont(const BitmapFontRequest& request, const std::string& fontsFolder)
{
    const std::string path = fontsFolder + "/" + request.fontFile;
    // Throws, so the code after each failed check does not run. The message starts with the font's
    // path.
    auto fail = [&](const std::string& rule) { throw std::runtime_error(path + ": " + rule); };
    // Size and width are tested again because a request can also be filled in without the parser.
    if (request.size < 4 || request.size > 256)
        fail("the size must be from 4 to 256 pixels");
    if (request.atlasWidth < 16 || request.atlasWidth > kMaximumAtlasSide || (request.atlasWidth & (request.atlasWidth - 1)) != 0)
        fail("the atlas width must be a power of two from 16 to 4096");

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        fail("FreeType did not start");
    // Declared before the face so that it is destroyed after it: closing the library also discards
    // its faces, and FT_Done_Face must not run on one already gone. From here on, a throw releases
    // the handles too.
    std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, path.c_str(), 0, &rawFace) != 0)
        fail("not a font file FreeType can open");
    std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
    // A width of 0 tells FreeType to use the height for both directions.
    if (FT_Set_Pixel_Sizes(rawFace, 0, FT_UInt(request.size)) != 0)
        fail("the face has no size " + std::to_string(request.size));

    BitmapFontResult result;
    result.familyName = rawFace->family_name ? rawFace->family_name : "";
    result.bold = (rawFace->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    result.italic = (rawFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    result.size = request.size;
    // FreeType's scaled metrics are in 1/64 pixel, so shifting by 6 gives whole pixels: 1216
    // becomes 19.
    result.ascent = int(rawFace->size->metrics.ascender >> 6);
    result.lineHeight = int(rawFace->size->metrics.height >> 6);
    result.padding = request.padding;
    result.spacing = request.spacing;
    result.atlasWidth = request.atlasWidth;

    // Catches repeated characters now and supplies the sorted codes for the kerning pairs later.
    std::set<char32_t> seen;
    std::vector<RenderedGlyph> rendered;
    for (char32_t c : request.characters)
    {
        if (!seen.insert(c).second)
            fail("the character U+" + std::to_string(uint32_t(c)) + " is listed twice");
        const FT_UInt index = FT_Get_Char_Index(rawFace, FT_ULong(c));
        // Index 0 is the font's "missing glyph"; without this test the atlas would get its
        // placeholder picture instead of an error.
        if (index == 0)
            fail("the font has no glyph for \"" + Utf8(c) + "\" (code " + std::to_string(uint32_t(c)) + ")");
        if (FT_Load_Glyph(rawFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            fail("the glyph of code " + std::to_string(uint32_t(c)) + " does not render");
        const FT_GlyphSlot slot = rawFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The copy below takes one byte per pixel, so other pixel modes are refused. An empty
        // bitmap, as a space usually has, passes in any mode because nothing is copied from it.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0 && bitmap.width != 0)
            fail("the glyph of code " + std::to_string(uint32_t(c)) + " is not a grey bitmap");
        RenderedGlyph g;
        g.glyph.code = c;
        g.glyph.width = int(bitmap.width);
        g.glyph.height = int(bitmap.rows);
        g.glyph.xOffset = slot->bitmap_left;
        // bitmap_top is the height of the top row above the baseline; this turns it into a
        // distance down from the ascent line. With ascent 19 and bitmap_top 14 the glyph starts 5
        // rows down.
        g.glyph.yOffset = result.ascent - slot->bitmap_top;
        // Adding 32, half a pixel, rounds to the nearest: 672 (10.5 pixels) gives 704 >> 6 = 11.
        g.glyph.xAdvance = int((slot->advance.x + 32) >> 6);
        // Ensures that even a cell at the start of a shelf ends inside the row; otherwise its
        // pixels would run on into the next atlas row.
        if (g.glyph.width + 2 * request.padding + request.spacing > request.atlasWidth)
            fail("the glyph of code " + std::to_string(uint32_t(c)) + " is wider than the atlas");
        g.pixels.resize(size_t(g.glyph.width) * size_t(g.glyph.height));
        for (int row = 0; row < g.glyph.height; ++row)
        {
            // Rows may be padded and a negative pitch means they are stored bottom-up, so the
            // source row is found through the pitch: with height 3 and pitch -8, the top row
            // starts at byte 16. The pixels are copied out because the next FT_Load_Glyph reuses
            // the slot.
            const uint8_t* source = bitmap.buffer + (bitmap.pitch >= 0 ? ptrdiff_t(row) * bitmap.pitch : ptrdiff_t(g.glyph.height - 1 - row) * -bitmap.pitch);
            std::copy(source, source + g.glyph.width, g.pixels.begin() + ptrdiff_t(row) * g.glyph.width);
        }
        rendered.push_back(std::move(g));
    }

    // Shelves from the top, in the order of the request: a glyph that does not fit beside the
    // last one starts a new shelf under the tallest cell of the current one.
    int penX = request.spacing, shelfTop = request.spacing, shelfHeight = 0;
    for (RenderedGlyph& g : rendered)
    {
        const int cellWidth = g.glyph.width + 2 * request.padding;
        const int cellHeight = g.glyph.height + 2 * request.padding;
        if (penX + cellWidth + request.spacing > request.atlasWidth)
        {
            shelfTop += shelfHeight + request.spacing;
            penX = request.spacing;
            shelfHeight = 0;
        }
        // The stored position is that of the glyph itself, inside its padding. With spacing 1 and
        // padding 1, a 10-pixel-wide first glyph gets x = 2, its cell is 12 wide, the pen moves to
        // 14 and the next glyph gets x = 15.
        g.glyph.x = penX + request.padding;
        g.glyph.y = shelfTop + request.padding;
        penX += cellWidth + request.spacing;
        shelfHeight = std::max(shelfHeight, cellHeight);
    }
    const int usedHeight = shelfTop + shelfHeight + request.spacing;
    // Doubles from 16 to the first power of two that holds all shelves: 200 used rows give 256,
    // and 4097 would give 8192 and fail below.
    int height = 16;
    while (height < usedHeight)
        height *= 2;
    if (height > kMaximumAtlasSide)
        fail("the glyphs need more than 4096 atlas rows");
    result.atlasHeight = height;
    result.atlas.assign(size_t(result.atlasWidth) * size_t(height), 0);
    for (const RenderedGlyph& g : rendered)
    {
        for (int row = 0; row < g.glyph.height; ++row)
        {
            // Flips the rows: in an atlas 256 high, the top row of a glyph at y = 2 goes to stored
            // row 253. Pixels no glyph covers keep the 0 they were filled with.
            const int atlasRowFromBottom = height - 1 - (g.glyph.y + row);
            std::copy(g.pixels.begin() + ptrdiff_t(row) * g.glyph.width, g.pixels.begin() + ptrdiff_t(row + 1) * g.glyph.width,
                      result.atlas.begin() + ptrdiff_t(atlasRowFromBottom) * result.atlasWidth + g.glyph.x);
        }
        result.glyphs.push_back(g.glyph);
    }

    if (FT_HAS_KERNING(rawFace))
    {
        // Tries every ordered pair, a character with itself included, because kerning of "AV" and
        // "VA" can differ. The work grows with the square of the character count: 100 characters
        // mean 10000 pairs. Amounts that come to 0 whole pixels are left out.
        std::vector<char32_t> codes(seen.begin(), seen.end());
        for (char32_t first : codes)
            for (char32_t second : codes)
            {
                FT_Vector delta{};
                if (FT_Get_Kerning(rawFace, FT_Get_Char_Index(rawFace, FT_ULong(first)), FT_Get_Char_Index(rawFace, FT_ULong(second)),
                                   FT_KERNING_DEFAULT, &delta) == 0 &&
                    (delta.x >> 6) != 0)
                    result.kernings.push_back({first, second, int(delta.x >> 6)});
            }
    }
    return result;
}

std::string BitmapFontFieldsJson(const BitmapFontResult& font)
{
    // Json::array() keeps an empty list an array; a default Json value would be written as null.
    Json rects = Json::array();
    // Kept as double so that the divisions below give fractions; as integers, nearly all would
    // come out 0.
    const double width = font.atlasWidth, height = font.atlasHeight;
    // With atlas height 256, y = 2 and height 12, the uv bottom is 1 - 14 / 256 = 0.9453125. In
    // "vert" y grows upward, so the signs turn: a yOffset of 5 and height 12 give -5 and -12, a
    // bottom edge at -17.
    for (const BitmapGlyph& g : font.glyphs)
    {
        // The texture's rows run bottom-up: the glyph's bottom edge is its v, its height positive.
        rects.push_back({{"index", uint32_t(g.code)},
                         {"uv", {{"x", g.x / width}, {"y", 1.0 - (g.y + g.height) / height}, {"width", g.width / width}, {"height", g.height / height}}},
                         {"vert", {{"x", g.xOffset}, {"y", -g.yOffset}, {"width", g.width}, {"height", -g.height}}},
                         {"width", g.xAdvance},
                         {"flipped", false}});
    }
    Json kerning = Json::array();
    for (const BitmapKerning& k : font.kernings)
        kerning.push_back({{"first", {{"first", uint32_t(k.first)}, {"second", uint32_t(k.second)}}}, {"second", k.amount}});
    // The image size is width times height because each atlas pixel is one byte; it has to match
    // the length of the .alpha8 file.
    Json fields = {{"m_FontSize", font.size},
                   {"m_LineSpacing", font.lineHeight},
                   {"m_Ascent", font.ascent},
                   {"m_Kerning", 1.0},
                   {"m_AsciiStartOffset", 0},
                   {"m_CharacterSpacing", font.spacing},
                   {"m_CharacterPadding", font.padding},
                   {"m_CharacterRects", rects},
                   {"m_KerningValues", kerning},
                   {"texture", {{"m_Width", font.atlasWidth}, {"m_Height", font.atlasHeight}, {"m_TextureFormat", 1},
                                {"m_CompleteImageSize", font.atlasWidth * font.atlasHeight}}}};
    return fields.dump(1) + "\n";
}

std::string BitmapFontXml(const BitmapFontResult& font, const std::string& pageFile)
{
    // Both helpers start with the separating space and escape the value, so family names and
    // letters such as "&" or a quote cannot break the markup.
    auto attribute = [](const char* name, const std::string& value) { return std::string(" ") + name + "=\"" + XmlEscaped(value) + "\""; };
    auto number = [&](const char* name, int value) { return attribute(name, std::to_string(value)); };
    std::string xml = "<?xml version=\"1.0\"?>\n<font>\n";
    const std::string p = std::to_string(font.padding), s = std::to_string(font.spacing);
    xml += "  <info" + attribute("face", font.familyName) + number("size", font.size) + number("bold", font.bold ? 1 : 0) + number("italic", font.italic ? 1 : 0) +
           attribute("charset", "") + number("unicode", 1) + number("stretchH", 100) + number("smooth", 1) + number("aa", 1) +
           attribute("padding", p + "," + p + "," + p + "," + p) + attribute("spacing", s + "," + s) + "/>\n";
    xml += "  <common" + number("lineHeight", font.lineHeight) + number("base", font.ascent) + number("scaleW", font.atlasWidth) +
           number("scaleH", font.atlasHeight) + number("pages", 1) + number("packed", 0) + "/>\n";
    xml += "  <pages>\n    <page" + number("id", 0) + attribute("file", pageFile) + "/>\n  </pages>\n";
    xml += "  <chars" + number("count", int(font.glyphs.size())) + ">\n";
    // The game's bitmap fonts find the space under the letter "space", not a one-space text.
    for (const BitmapGlyph& g : font.glyphs)
        xml += "    <char" + number("id", int(g.code)) + number("x", g.x) + number("y", g.y) + number("width", g.width) +
               number("height", g.height) + number("xoffset", g.xOffset) + number("yoffset", g.yOffset) + number("xadvance", g.xAdvance) +
               number("page", 0) + number("chnl", 15) + attribute("letter", g.code == U' ' ? std::string("space") : Utf8(g.code)) + "/>\n";
    xml += "  </chars>\n";
    xml += "  <kernings" + number("count", int(font.kernings.size())) + ">\n";
    for (const BitmapKerning& k : font.kernings)
        xml += "    <kerning" + number("first", int(k.first)) + number("second", int(k.second)) + number("amount", k.amount) + "/>\n";
    xml += "  </kernings>\n</font>\n";
    return xml;
}

// The folder must exist, as opening a file does not create it. Existing files of the same names
// are replaced, and when a later write throws, those already written stay.
void WriteBitmapFontFiles(const BitmapFontResult& font, const std::string& folder, const std::string& name)
{
    auto write = [&](const std::string& file, const void* data, size_t size) {
        const std::string path = folder + "/" + file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(size));
        // A file that did not open leaves the stream failed, so this test after the write reports
        // that case as well.
        if (!out)
            throw std::runtime_error("cannot write " + path);
    };
    // Raw pixels without a header, bottom row first; a reader needs the width and height from the
    // JSON or the XML.
    write(name + ".alpha8", font.atlas.data(), font.atlas.size());
    const std::string json = BitmapFontFieldsJson(font);
    write(name + ".json", json.data(), json.size());
    // The XML refers to the page by the bare file name, so the files have to stay together.
    const std::string xml = BitmapFontXml(font, name + ".alpha8");
    write(name + ".xml", xml.data(), xml.size());
}
