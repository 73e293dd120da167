#include "Runtime/Math/Gradient.h"

#include <gtest/gtest.h>
#include <memory>

TEST(Gradient, ConstructionIsTwoOpaqueWhiteKeys)
{
    const GradientNEW g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.key[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.key[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.ctime[1], 65535);
    EXPECT_EQ(g.atime[1], 65535);
    EXPECT_EQ(g.key[5], ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(g.Evaluate(0.3f), ColorRGBA32(255, 255, 255, 255));
}

TEST(Gradient, SetKeysConvertsSortsAndPads)
{
    GradientNEW g;
    // Out of order; channels beyond the range.
    const GradientColorKey keys[2] = {{ColorRGBAf(1.5f, -0.2f, 0.5f, 0.0f), 0.8f}, {ColorRGBAf(0, 1, 0, 1), 0.2f}};
    g.SetColorKeys(keys, 2);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.ctime[0], uint16_t(0.2f * 65535 + 0.5f));
    EXPECT_EQ(g.key[0].g, 255);
    EXPECT_EQ(g.ctime[1], uint16_t(0.8f * 65535 + 0.5f));
    EXPECT_EQ(g.key[1].r, 255);
    EXPECT_EQ(g.key[1].g, 0);
    EXPECT_EQ(g.key[1].b, 128); // 0.5 * 255 + 0.5
    EXPECT_EQ(g.key[0].a, 255); // alpha bytes stay

    // One key: two keys of its colour at 0 and 65535.
    const GradientColorKey one = {ColorRGBAf(0, 0, 1, 1), 0.5f};
    g.SetColorKeys(&one, 1);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.ctime[0], 0);
    EXPECT_EQ(g.ctime[1], 65535);
    EXPECT_EQ(g.key[1].b, 255);
    EXPECT_EQ(g.key[1].r, 0);

    // Zero keys: key 0's previous colour stays and is duplicated.
    g.SetColorKeys(nullptr, 0);
    EXPECT_EQ(g.key[0].b, 255);
    EXPECT_EQ(g.key[1].b, 255);

    // A time of 0.5 stores 32768; alpha keys sort too and leave r, g, b alone.
    const GradientAlphaKey alphas[3] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}};
    g.SetAlphaKeys(alphas, 3);
    EXPECT_EQ(g.m_NumAlphaKeys, 3);
    EXPECT_EQ(g.atime[0], 0);
    EXPECT_EQ(g.atime[1], 32768);
    EXPECT_EQ(g.atime[2], 65535);
    EXPECT_EQ(g.key[0].a, 255);
    EXPECT_EQ(g.key[1].a, 128);
    EXPECT_EQ(g.key[2].a, 0);
    EXPECT_EQ(g.key[0].b, 255);
}

TEST(Gradient, OnlyTheFirstEightKeysAreUsed)
{
    GradientColorKey keys[10];
    for (int i = 0; i < 10; ++i)
        keys[i] = {ColorRGBAf(i / 10.0f, 0, 0, 1), 1.0f - i / 10.0f};
    GradientNEW g;
    g.SetColorKeys(keys, 10);
    EXPECT_EQ(g.m_NumColorKeys, 8);
    // Keys 0..7 sorted by time: key 7 (time 0.3) first, key 0 (time 1.0) last.
    EXPECT_EQ(g.key[0].r, NormalizedToByte(0.7f));
    EXPECT_EQ(g.key[7].r, 0);
    EXPECT_EQ(g.ctime[7], 65535);
}

TEST(Gradient, Evaluate)
{
    GradientNEW g;
    const GradientColorKey colours[2] = {{ColorRGBAf(0, 1, 0, 1), 0.0f}, {ColorRGBAf(1, 0, 0, 1), 1.0f}};
    const GradientAlphaKey alphas[3] = {{1.0f, 0.25f}, {0.0f, 0.75f}, {1.0f, 1.0f}};
    g.SetKeys(colours, 2, alphas, 3);
    struct Case
    {
        float t;
        ColorRGBA32 expected;
    };
    // f = ((t16 - t0) * 65536 / span) >> 8; byte = c0 + floor((c1 - c0) * f / 256).
    const Case cases[] = {
        {0.0f, ColorRGBA32(0, 255, 0, 255)},        // alpha clamped to its first key
        {-5.0f, ColorRGBA32(0, 255, 0, 255)},
        {std::nanf(""), ColorRGBA32(0, 255, 0, 255)},
        {0.5f, ColorRGBA32(127, 127, 0, 127)},      // t16 32768: f 128, 255 * 128 / 256 = 127.5
        {1.0f, ColorRGBA32(255, 0, 0, 255)},
        {2.0f, ColorRGBA32(255, 0, 0, 255)},
        {0.75f, ColorRGBA32(190, 64, 0, 0)},        // t16 49151: f 191; alpha f 256
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.Evaluate(c.t).GetUInt32(), c.expected.GetUInt32()) << c.t;
}

TEST(Gradient, ReadFixupRepairsCounts)
{
    GradientNEW g;
    g.key[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_NumAlphaKeys = 0;
    g.atime[0] = 500;
    g.FixupKeyCounts();
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.atime[0], 0);
    EXPECT_EQ(g.atime[1], 65535);
    EXPECT_EQ(g.key[1].a, 40);
    EXPECT_EQ(g.key[1].r, 255); // colour keys untouched
    EXPECT_EQ(g.m_NumColorKeys, 2);

    g.m_NumColorKeys = 1;
    g.FixupKeyCounts();
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.key[1].r, 10);
}

// Counts above eight (from a damaged file) are clamped; nothing reads past the eight keys or
// writes past the sixteen table entries. The gradient sits alone on the heap so that the
// address checker sees any read past it.
TEST(Gradient, KeyCountsAboveEightNeverReachPastTheKeys)
{
    auto g = std::make_unique<GradientNEW>();
    GradientColorKey keys[8];
    for (int i = 0; i < 8; ++i)
        keys[i] = {ColorRGBAf(i / 7.0f, 0, 0, 1), i / 7.0f};
    g->SetColorKeys(keys, 8);
    const ColorRGBA32 expected = g->Evaluate(0.9f);
    OptimizedGradient expectedTable;
    OptimizedGradient::Generate(expectedTable, *g);

    g->m_NumColorKeys = 255;
    g->m_NumAlphaKeys = 200;
    EXPECT_EQ(g->Evaluate(0.9f).r, expected.r);
    auto table = std::make_unique<OptimizedGradient>();
    OptimizedGradient::Generate(*table, *g);
    EXPECT_LE(table->count, 16u);
    // The unused alpha slots (time 0) add nothing distinct.
    ASSERT_EQ(table->count, expectedTable.count);
    for (uint32_t k = 0; k < table->count; ++k)
        EXPECT_EQ(table->times[k], expectedTable.times[k]);

    g->FixupKeyCounts();
    EXPECT_EQ(g->m_NumColorKeys, 8);
    EXPECT_EQ(g->m_NumAlphaKeys, 8);
}

TEST(Gradient, OptimizedTable)
{
    GradientNEW g; // colour times {0, 65535}
    const GradientAlphaKey alphas[3] = {{1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}};
    g.SetAlphaKeys(alphas, 3);
    OptimizedGradient table;
    OptimizedGradient::Generate(table, g);
    ASSERT_EQ(table.count, 3u);
    EXPECT_EQ(table.times[0], 0u);
    EXPECT_EQ(table.times[1], 32768u);
    EXPECT_EQ(table.times[2], 65535u);
    EXPECT_EQ(table.reciprocals[1], 0x1000000u / 32768 + 1);
    EXPECT_EQ(table.reciprocals[1], 513u);
    EXPECT_EQ(table.reciprocals[2], 0x1000000u / 32767 + 1);
    EXPECT_EQ(table.reciprocals[2], 513u);
    EXPECT_EQ(table.colors[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(table.colors[1], ColorRGBA32(255, 255, 255, 0));

    // Duplicates among many keys, given out of order.
    GradientNEW h;
    const GradientColorKey colours[4] = {{ColorRGBAf(1, 1, 1, 1), 1.0f}, {ColorRGBAf(1, 1, 1, 1), 0.25f},
                                         {ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 0.25f}};
    const GradientAlphaKey a[3] = {{1, 0.25f}, {1, 1.0f}, {1, 0.6f}};
    h.SetKeys(colours, 4, a, 3);
    OptimizedGradient t;
    OptimizedGradient::Generate(t, h);
    ASSERT_EQ(t.count, 4u);
    const uint32_t expectedTimes[4] = {0, 16384, NormalizedToWord(0.6f), 65535};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(t.times[k], expectedTimes[k]);
}
