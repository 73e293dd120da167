/*
 * Checks character lookup, kerning, line spacing and storage of Font on objects built in memory.
 * Most tests fill the glyph records or kerning pairs directly, and the lookup tests then call
 * CacheRects before they query. Write and Read take a font through its binary form; two tests
 * patch the bytes in between to store values they do not set through the font. LogCapture counts
 * the messages that a refused or corrected value must leave.
 */
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Text/Tests/TextTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace texttest;

namespace
{
// Each record gets its own uv.x from its index. Size 0 and style 0, the defaults, stand for the
// font's own size and plain style.
CharacterInfo Record(uint32_t index, float width, int size = 0, unsigned style = 0)
{
    CharacterInfo info;
    info.index = index;
    info.width = width;
    info.size = size;
    info.style = style;
    info.uv = Rectf(float(index), 0, 1, 1);
    info.vert = Rectf(0, 0, width, -10);
    return info;
}

// Output goes through a cached writer, so writing is completed before the bytes are returned.
ByteArray Write(Font& font)
{
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0, -2, 0).InitWrite(cacher);
    font.WriteTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Fills an existing font and does not call AwakeAfterLoad; a test that depends on that step calls
// it itself.
void Read(Font& font, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    font.ReadTransfer(transfer);
    transfer.GetCachedReader().Finish();
}
} // namespace

TEST(Font, CaseConversionChangesAsciiLettersOnlyAndKeepsFullCodes)
{
    Font* font = Make<Font>();
    Destroyer d{font};
    // The three widths differ, so the advance tells which record a lookup reached. The last index
    // works out to 200.
    font->GetCharacterRects() = {Record('A', 10), Record('a', 11), Record(200 - 256 + 256, 7)};
    font->CacheRects();
    // The two misses share a low byte with a stored letter: 0x100 + 'a' is 0x161, ending in 0x61
    // for "a", and 0x141 ends in 0x41 for "A". Cutting the code to a byte would find them.
    struct Case
    {
        int convertCase;
        unsigned code;
        bool found;
        float advance;
    } cases[] = {
        {1, 'a', true, 10},  // upper-cased onto "A"
        {2, 'A', true, 11},  // lower-cased onto "a"
        {0, 'a', true, 11},
        {1, 200, true, 7},   // not a letter: unchanged
        {1, 0x100 + 'a', false, 0}, // a code above 255 is not looked up under its low byte
        {2, 0x141, false, 0},
    };
    for (const Case& c : cases)
    {
        // Changed after CacheRects, so the conversion has to happen at lookup and not in the
        // cached keys.
        font->SetConvertCase(c.convertCase);
        EXPECT_EQ(font->HasCharacter(int(c.code)), c.found) << c.code << " case " << c.convertCase;
        EXPECT_EQ(font->GetCharacterAdvance(c.code, 0, 0), c.advance) << c.code;
    }
}

TEST(Font, LookupsOfSizesStylesAdvanceAndLineSpacing)
{
    Font* font = Make<Font>();
    Destroyer d{font};
    font->SetFontSize(16);
    font->SetLineSpacingField(18);
    font->SetKerningScale(1.2f);
    // Sits at position 1 of the list, so it is looked up as character 1 below, with advance 3 *
    // 1.2 = 3.6.
    CharacterInfo unindexed = Record(uint32_t(-1), 3);
    font->GetCharacterRects() = {Record('x', 10), unindexed, Record(300, 5)};
    font->CacheRects();
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('x', 0, 0), 12.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('x', 16, 0), 12.0f); // the font's own size is size 0
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(1, 0, 0), 3.6f);     // index -1 is cached under its position
    EXPECT_TRUE(font->HasCharacter(300));
    // Spacing grows with the requested size: 18 * 32 / 16 = 36. Size 0 gives the field unscaled.
    EXPECT_FLOAT_EQ(font->GetLineSpacing(32), 36.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(0), 18.0f);
    // With font size 0 there is no ratio to scale by, so size 32 also gives the plain 18.
    font->SetFontSize(0);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(32), 18.0f);
    {
        LogCapture log;
        Rectf vert, uv;
        // Starts as true so that the check below proves the call writes it.
        bool flipped = true;
        // The override of size 20 and style 1 is reported, yet the plain record is still returned.
        EXPECT_TRUE(font->GetCharacterInfo('x', 20, 1, vert, uv, flipped));
        EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1u);
        EXPECT_FALSE(flipped);
        EXPECT_FALSE(font->GetCharacterInfo('q', 0, 0, vert, uv, flipped));
        EXPECT_EQ(vert.width, 0.0f);
    }
}

TEST(Font, KerningComparesFullCodesAndIsSortedWhenRead)
{
    Font* font = Make<Font>();
    Destroyer d{font};
    // Stored out of order; two keys share their low bytes.
    font->GetKerningValues() = {{{'V', 'A'}, -2.0f}, {{0x141, 'A'}, -5.0f}, {{'A', 'V'}, -1.0f}};
    const ByteArray bytes = Write(*font);
    Font* read = Make<Font>();
    Destroyer d2{read};
    // Only the reloaded font is queried, without AwakeAfterLoad, so the sorting must happen in the
    // read itself.
    Read(*read, bytes);
    float value = 0;
    EXPECT_TRUE(read->GetKerning('A', 'V', value));
    EXPECT_EQ(value, -1.0f);
    EXPECT_TRUE(read->GetKerning('V', 'A', value));
    EXPECT_EQ(value, -2.0f);
    EXPECT_TRUE(read->GetKerning(0x141, 'A', value));
    EXPECT_EQ(value, -5.0f);
    EXPECT_FALSE(read->GetKerning('A', 'A', value));
    // The code is 0x141. Compared by low byte, this pair would wrongly match the stored "A", "V".
    EXPECT_FALSE(read->GetKerning(0x41 + 0x100, 'V', value)); // shares only the low byte with "A"
}

TEST(Font, StoredFontSizeOutsideAnyFontSizeReadsAsZero)
{
    // None of these fits an int, the lowest of which is about -2.1e9, and C++ leaves such a float
    // conversion undefined. The read must catch them first.
    const float sizes[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e20f, -3e9f};
    for (float stored : sizes)
    {
        Font* font = Make<Font>();
        Destroyer d{font};
        font->SetFontSize(12);
        ByteArray bytes = Write(*font);
        // m_FontSize follows the font data (an empty array) and sits 24 bytes before the end:
        // size, ascent, style, names count, fallback count, rendering mode.
        const size_t at = bytes.size() - 24;
        float value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        // Six fields of 4 bytes make the 24. If the layout changes, this stops the test before it
        // patches some other field.
        ASSERT_EQ(value, 12.0f);
        std::memcpy(bytes.data() + at, &stored, 4);
        Font* read = Make<Font>();
        Destroyer d2{read};
        LogCapture log;
        Read(*read, bytes);
        EXPECT_EQ(read->GetFontSize(), 0) << stored;
        EXPECT_EQ(log.Count("invalid font size"), 1u);
    }
}

// Each record takes 44 bytes, so two account for a difference of 88; everything else keeps its
// size.
TEST(Font, DynamicFontIsWrittenWithoutItsGlyphRecords)
{
    Font* font = Make<Font>();
    Destroyer d{font};
    font->GetCharacterRects() = {Record('x', 10), Record('y', 10)};
    const size_t bitmapSize = Write(*font).size();
    font->SetConvertCase(Font::kDynamicFont);
    const size_t dynamicSize = Write(*font).size();
    EXPECT_EQ(bitmapSize - dynamicSize, 2 * (4 + 16 + 16 + 4 + 4));
}

TEST(Font, LegacyPixelScaleIsTakenFromTheTextureWidth)
{
    Font* font = Make<Font>();
    Texture2D* texture = Make<Texture2D>();
    Destroyer d{font}, d2{texture};
    ASSERT_TRUE(texture->Allocate(128, 16, 1, 0, 1, 0));
    font->SetTexture(texture);
    font->GetCharacterRects() = {Record('a', 2)};
    font->SetLineSpacingField(1.0f);
    // m_PixelScale is only stored: set it through a read.
    ByteArray bytes = Write(*font);
    Font* read = Make<Font>();
    Destroyer d3{read};
    // The pixel scale follows the kerning table (empty: one count word) after the texture reference.
    const float scale = 0.1f;
    // Finds the field by its value, 0.1, which this font holds without being told. With no match
    // the loop ends at size - 3, so at + 4 is size + 1 and the assertion fails.
    size_t at = 0;
    for (; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, &scale, 4) == 0)
            break;
    ASSERT_LT(at + 4, bytes.size());
    // A negative scale marks the old form: 16 / 128 of the texture width gives 0.125. Lengths are
    // then multiplied by 1 / 0.125 = 8, so the advance of 2 becomes 16 and the spacing of 1
    // becomes 8.
    const float legacy = -16.0f;
    std::memcpy(bytes.data() + at, &legacy, 4);
    Read(*read, bytes);
    read->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(read->GetPixelScale(), 0.125f);
    EXPECT_FLOAT_EQ(read->GetCharacterAdvance('a', 0, 0), 16.0f);
    EXPECT_FLOAT_EQ(read->GetLineSpacing(), 8.0f);
    Rectf vert, uv;
    bool flipped;
    read->GetCharacterInfo('a', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert.x, 0.0f);
    EXPECT_EQ(vert.y, 0.0f);
    // Matches the 1 by 1 uv size times 8, not the record's stored quad of 2 by -10.
    EXPECT_EQ(vert.width, 8.0f);
    EXPECT_EQ(vert.height, -8.0f);
}

// A new font is not dynamic until its convert case says so; the call must log and leave the names
// empty.
TEST(Font, NamesCanOnlyBeSetOnDynamicFonts)
{
    Font* font = Make<Font>();
    Destroyer d{font};
    LogCapture log;
    font->SetFontNames({"Arial"});
    EXPECT_EQ(log.Count("Font.names can only be set for dynamic fonts."), 1u);
    EXPECT_TRUE(font->GetFontNames().empty());
}
