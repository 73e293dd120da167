// The bitmap-font builder: rasterises the characters of a font file with FreeType at one pixel
// size, packs them into one Alpha8 atlas, and writes what a bitmap `Font` and the game's
// BMFont-style descriptor need: the atlas bytes (rows bottom-up, as textures store them), the
// font's character records, kerning and metrics as JSON values for the bundle builder, and the
// XML descriptor (BMFont's form plus a "letter" attribute holding each character). The output
// is a pure function of the font file and the request, so bundles are reproducible.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitmapFontRequest
{
    std::string fontFile;         // a file name inside the fonts folder
    int size = 0;                 // pixel size, 4 to 256
    std::u32string characters;    // in the order given; each at most once
    int padding = 1;              // texels of empty border around each glyph in the atlas
    int spacing = 1;              // texels between neighbouring glyph cells
    int atlasWidth = 256;         // a power of two, 16 to 4096; the height grows as needed
};

struct BitmapGlyph
{
    char32_t code = 0;
    int x = 0, y = 0;             // left and top edge in the atlas, pixels, rows from the top
    int width = 0, height = 0;    // bitmap size, pixels
    int xOffset = 0;              // left edge from the pen
    int yOffset = 0;              // top edge below the line top
    int xAdvance = 0;             // pen advance
};

struct BitmapKerning
{
    char32_t first = 0, second = 0;
    int amount = 0; // pixels added to the pen between the two
};

struct BitmapFontResult
{
    std::string familyName;
    bool bold = false, italic = false; // the face's style flags
    int size = 0;
    int lineHeight = 0;  // baseline to baseline
    int ascent = 0;      // line top to baseline
    int atlasWidth = 0, atlasHeight = 0;
    int padding = 0, spacing = 0;
    std::vector<uint8_t> atlas; // Alpha8, atlasWidth × atlasHeight, rows bottom-up
    std::vector<BitmapGlyph> glyphs;
    std::vector<BitmapKerning> kernings; // by first, then second code
};

// Throws std::runtime_error naming the font file and the broken rule: a file missing or not a
// font, a character the font lacks, a request out of range, an atlas over 4096 rows.
BitmapFontResult BuildBitmapFont(const BitmapFontRequest& request, const std::string& fontsFolder);

// Reads a request from its JSON text: {"font", "size", "characters", "padding"?, "spacing"?,
// "atlasWidth"?}; unknown keys and a font name with a path separator are refused.
BitmapFontRequest ParseBitmapFontRequest(const std::string& jsonText);

// The bitmap `Font`'s serialized fields (m_FontSize, m_LineSpacing, m_Ascent, m_Kerning,
// m_AsciiStartOffset, m_CharacterSpacing, m_CharacterPadding, m_CharacterRects,
// m_KerningValues) and the atlas texture's ("texture": m_Width, m_Height, m_TextureFormat,
// m_CompleteImageSize), as one JSON object's text.
std::string BitmapFontFieldsJson(const BitmapFontResult& font);
// The XML descriptor; `pageFile` names the atlas file.
std::string BitmapFontXml(const BitmapFontResult& font, const std::string& pageFile);

// Writes NAME.alpha8, NAME.json and NAME.xml into `folder`.
void WriteBitmapFontFiles(const BitmapFontResult& font, const std::string& folder, const std::string& name);
