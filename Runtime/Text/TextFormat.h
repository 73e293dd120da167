// Rich-text markup: inline tags (<b>, <i>, <color=…>, <size=…>, <material=…>, <quad …>) that
// change the format of a stretch of characters. The parser lists the recognised tags of a
// UTF-16 string as format changes (the tag characters stay in the string for the consumers to
// skip); improperly nested markup yields no changes, and the text is drawn plainly. The
// format stack is what the glyph cache and the text generator walk through the characters.
#pragma once

#include "Runtime/Math/Color.h"

#include <cstdint>
#include <string>
#include <vector>

enum TextFormatFlags : uint32_t
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatImage = 32,
    kFormatPop = 0x8000,
};

struct TextFormatChange
{
    int32_t startPosition = 0;
    int32_t skipCharacters = 0;
    int32_t reserved = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
    uint32_t flags = 0;
};

struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
};

class TextFormatStack
{
public:
    TextFormatStack(ColorRGBA32 color, int size, int style);
    void Apply(const TextFormatChange& change);
    const TextFormat& Current() const { return m_Formats.back(); }

private:
    std::vector<TextFormat> m_Formats;
};

// Parses the whole text; `out` is left empty when the markup is not properly nested.
void GetFormatChanges(const uint16_t* text, int length, std::vector<TextFormatChange>& out);
inline void GetFormatChanges(const std::u16string& text, std::vector<TextFormatChange>& out)
{
    GetFormatChanges(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), out);
}
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; anything else is white.
ColorRGBA32 ParseHtmlColor(const std::u16string& text);
