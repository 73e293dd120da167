#include "Runtime/Export/Bindings/TextBindingRules.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TextMeshColor, ChannelsBecomeBytesByTheScriptRule)
{
    struct Case
    {
        float in;
        uint8_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{1.5f, 255}, Case{-0.2f, 0}, Case{0.5f, 128}, Case{1.0f, 255}, Case{0.0f, 0}, Case{nan, 0},
                         Case{1.2f, 255}, Case{-std::numeric_limits<float>::infinity(), 0}, Case{0.001f, 0}, Case{0.002f, 1}})
        EXPECT_EQ(c.out, TextMeshColorChannelToByte(c.in)) << c.in;

    const ColorRGBA32 stored = TextMeshColorFromScript(ColorRGBAf(1.2f, 0.5f, -1.0f, nan));
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 0), stored);
    const ColorRGBAf back = TextMeshColorToScript(stored);
    EXPECT_FLOAT_EQ(1.0f, back.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, back.g);
    EXPECT_FLOAT_EQ(0.0f, back.b);
    EXPECT_FLOAT_EQ(0.0f, back.a);
}

TEST(FontGlyphRecords, CopyEveryShownFieldAndOnlyTheFlippedBit)
{
    ScriptingCharacterInfo info{};
    info.index = 'A';
    info.uv = Rectf(0.1f, 0.2f, 0.3f, 0.4f);
    info.vert = Rectf(1, -2, 3, -4);
    info.width = 5.5f;
    info.size = 12;
    info.style = 2;
    info.flipped = 2; // a byte whose lowest bit is clear
    FontGlyphRecord record = GlyphRecordFromScript(info);
    EXPECT_EQ('A', record.index);
    EXPECT_EQ(info.uv, record.uv);
    EXPECT_EQ(info.vert, record.vert);
    EXPECT_EQ(5.5f, record.width);
    EXPECT_EQ(12, record.size);
    EXPECT_EQ(2, record.style);
    EXPECT_EQ(0u, record.lastUsedInFrame) << "a new record's hidden word";
    EXPECT_FALSE(record.flipped);
    info.flipped = 3;
    EXPECT_TRUE(GlyphRecordFromScript(info).flipped);

    record.lastUsedInFrame = 77;
    record.flipped = true;
    const ScriptingCharacterInfo out = GlyphRecordToScript(record);
    EXPECT_EQ(1, out.flipped);
    EXPECT_EQ(info.vert, out.vert);
    EXPECT_EQ(12, out.size);
}
