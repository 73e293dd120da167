/*
 * Checks rich text in two stages: parsing a string into format-change records, and applying those
 * records to a stack that holds the format in force. Table-driven cases pin each record's
 * position, skip length and flags, and the colours read from hex codes and names. The stack test
 * feeds parsed records in text order, so openings push and closings pop. Malformed or unclosed
 * markup must leave no records.
 */
#include "Runtime/Text/TextFormat.h"

#include <gtest/gtest.h>

namespace
{
std::vector<TextFormatChange> Parse(const std::u16string& text)
{
    std::vector<TextFormatChange> out;
    GetFormatChanges(text, out);
    return out;
}
} // namespace

TEST(TextFormat, TagsGiveTheirRecords)
{
    struct Case
    {
        std::u16string text;
        // Positions count from the start of the raw text, tags included: in "<b>bold</b> plain"
        // the closing tag starts at 7 and skips 4. Needs one pair per entry in flags.
        std::vector<std::pair<int, int>> positionAndSkip;
        // A closing record repeats its opening flag with 0x8000 added, so bold gives 1, then
        // 0x8001. A quad yields both records from its single tag, the second skipping 0.
        std::vector<uint32_t> flags;
    } cases[] = {
        {u"<b>bold</b> plain", {{0, 3}, {7, 4}}, {1, 0x8001}},
        {u"<B>x</B>", {{0, 3}, {4, 4}}, {1, 0x8001}},
        {u"<i><size=20>a</size></i>", {{0, 3}, {3, 9}, {13, 7}, {20, 4}}, {2, 8, 0x8008, 0x8002}},
        {u"<br>", {}, {}},
        {u"a<", {}, {}},
        {u"<size=20>a</b>", {}, {}},
        {u"<b>open", {}, {}},
        {u"<x>y</x>", {}, {}},
        {u"<quad material=1 size=32 x=0.5 y=0 width=0.5 height=1>", {{0, 54}, {0, 0}}, {32 | 16 | 8, 0x8000 | 32 | 16 | 8}},
        // Inside a quad only colour, size and material add their flags; other names are read and ignored.
        {u"<quad b=1 i=1 quad=1 size=32>", {{0, 29}, {0, 0}}, {32 | 8, 0x8000 | 32 | 8}},
    };
    for (const Case& c : cases)
    {
        const std::vector<TextFormatChange> changes = Parse(c.text);
        // Stops here on a mismatch, because the loop below indexes the expected lists by the
        // parsed count.
        ASSERT_EQ(changes.size(), c.flags.size()) << std::string(c.text.begin(), c.text.end());
        for (size_t k = 0; k < changes.size(); ++k)
        {
            EXPECT_EQ(changes[k].startPosition, c.positionAndSkip[k].first);
            EXPECT_EQ(changes[k].skipCharacters, c.positionAndSkip[k].second);
            EXPECT_EQ(changes[k].flags, c.flags[k]);
        }
    }
    const std::vector<TextFormatChange> quad = Parse(u"<quad material=1 size=32 x=0.5 y=0 width=0.5 height=1>");
    EXPECT_EQ(quad[0].material, 1);
    EXPECT_EQ(quad[0].size, 32);
    EXPECT_EQ(quad[0].imageX, 0.5f);
    EXPECT_EQ(quad[0].imageWidth, 0.5f);
    EXPECT_EQ(quad[0].imageHeight, 1.0f);
}

TEST(TextFormat, ColoursFromHexAndNames)
{
    struct Case
    {
        // Short hex forms double each digit, so the 8 in "#0f08" becomes 0x88, which is 136.
        // Without alpha digits the colour is opaque.
        std::u16string text;
        ColorRGBA32 expected;
    } cases[] = {
        {u"#ff000080", {255, 0, 0, 128}}, {u"#F00", {255, 0, 0, 255}}, {u"#0f08", {0, 255, 0, 136}}, {u"RED", {255, 0, 0, 255}},
        {u"lightblue", {173, 216, 230, 255}}, {u"#12345", {255, 255, 255, 255}}, {u"nocolour", {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = ParseHtmlColor(c.text);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.a, c.expected.a);
    }
    // Green tells red (0) from the white fallback (255).
    EXPECT_EQ(Parse(u"<color='red'>x</color>")[0].color.g, 0);
    EXPECT_EQ(Parse(u"<color=''>x</color>")[0].color.g, 255); // two apostrophes stay and give white
    const std::vector<TextFormatChange> open = Parse(u"<color=#ff000080>x</color>");
    EXPECT_EQ(open[0].color.a, 128);
}

TEST(TextFormat, StackAppliesAndRemovesFormats)
{
    // The base values differ from the tags' values, so a restored format can't be mistaken for a
    // leftover one.
    TextFormatStack stack(ColorRGBA32(1, 2, 3, 4), 12, 0);
    const std::vector<TextFormatChange> changes = Parse(u"<b><color=red><size=30>x</size></color></b>");
    ASSERT_EQ(changes.size(), 6u);
    for (size_t k = 0; k < 3; ++k)
        stack.Apply(changes[k]);
    EXPECT_EQ(stack.Current().style, 1);
    EXPECT_EQ(stack.Current().size, 30);
    EXPECT_EQ(stack.Current().color.r, 255);
    for (size_t k = 3; k < 6; ++k)
        stack.Apply(changes[k]);
    EXPECT_EQ(stack.Current().size, 12);
    EXPECT_EQ(stack.Current().color.r, 1);
    // A stray close never removes the text's own format.
    stack.Apply(changes[5]);
    EXPECT_EQ(stack.Current().size, 12);
}

TEST(TextFormat, TagWithoutEndTakesTheRestAsItsValue)
{
    const std::vector<TextFormatChange> changes = Parse(u"<size=12");
    // Unclosed: no records (the open tag is never closed).
    EXPECT_TRUE(changes.empty());
}
