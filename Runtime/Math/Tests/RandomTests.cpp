/*
 * Pins down the exact output of Rand, from the state a seed expands to, through raw words, to the
 * floats and integers made from them. Each test builds its own generators from fixed seeds, so no
 * test depends on another. Within a test, the number and order of the draws decide the results.
 */
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// The three arrays are views of the same words. For seed 0 the first word, 1900725526, leaves
// remainder 6 by 10, and its low 23 bits, 4900118, divided by 8388607 give about 0.58414.
struct KnownAnswers
{
    uint32_t seed;
    uint32_t words[3];
    int rangeZeroToTen[3];
    float values[3];
};

// Known answers of the stream: replayed game rules depend on them bit for bit.
const KnownAnswers kKnown[] = {
    {0, {1900725526u, 1900725046u, 559298752u}, {6, 6, 2}, {0.584139645f, 0.584082425f, 0.673606932f}},
    {42, {4076870683u, 2922739962u, 1700172395u}, {3, 2, 5}, {0.00085771095f, 0.41775447f, 0.67634338f}},
};

TEST(RandomTests, SeedingExpandsTheSeedIntoFourWords)
{
    Rand rand(0);
    uint32_t state[4];
    rand.GetState(state);
    EXPECT_EQ(state[0], 0u);
    EXPECT_EQ(state[1], 1u);
    EXPECT_EQ(state[2], 1812433254u);
    EXPECT_EQ(state[3], 1900727103u);
}

TEST(RandomTests, KnownSeedsGiveTheirKnownDraws)
{
    for (const KnownAnswers& k : kKnown)
    {
        // Each kind of draw has its own generator because a draw uses up a word; with a shared
        // one, the second call would see the second word.
        Rand words(k.seed), ints(k.seed), floats(k.seed);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(words.Get(), k.words[i]) << "seed " << k.seed << " word " << i;
            EXPECT_EQ(ints.RandomRangeInt(0, 10), k.rangeZeroToTen[i]) << "seed " << k.seed << " draw " << i;
            EXPECT_EQ(floats.GetFloat(), k.values[i]) << "seed " << k.seed << " value " << i;
        }
    }
}

TEST(RandomTests, ReseedingRestartsTheSequence)
{
    Rand rand(7);
    const float first = rand.GetFloat();
    const int second = rand.RandomRangeInt(-5, 5);
    const float third = rand.Range(1.0f, 2.0f);
    rand.SetSeed(7);
    EXPECT_EQ(rand.GetFloat(), first);
    EXPECT_EQ(rand.RandomRangeInt(-5, 5), second);
    EXPECT_EQ(rand.Range(1.0f, 2.0f), third);
}

// Seeds whose first word has all low 23 bits clear, and all set (found by search).
constexpr uint32_t kSeedValueZero = 3351175;
constexpr uint32_t kSeedValueOne = 7597963;

TEST(RandomTests, ValueReachesBothEnds)
{
    EXPECT_EQ(Rand(kSeedValueZero).GetFloat(), 0.0f);
    EXPECT_EQ(Rand(kSeedValueOne).GetFloat(), 1.0f);
}

TEST(RandomTests, FloatRangeGivesMaxAtZeroAndMinAtOne)
{
    // The value weights the first bound and its complement the second: v * 2 + (1 - v) * 4 is 4 at
    // v = 0 and 2 at v = 1.
    EXPECT_EQ(Rand(kSeedValueZero).Range(2.0f, 4.0f), 4.0f);
    EXPECT_EQ(Rand(kSeedValueOne).Range(2.0f, 4.0f), 2.0f);
    Rand reversed(3);
    for (int i = 0; i < 1000; ++i)
    {
        const float v = reversed.Range(2.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
    }
}

TEST(RandomTests, FloatRangeRoundsEachProductWithoutFusing)
{
    // Seed 42's third value with bounds for which a fused multiply-add gives 40.7986565.
    Rand rand(42);
    // Two words are dropped so that Range works on the third value, 0.67634338: about 1.5035 from
    // the first bound plus 39.2951 from the second.
    rand.Get();
    rand.Get();
    EXPECT_EQ(rand.Range(2.22300005f, 121.409996f), 40.7986603f);
}

TEST(RandomTests, IntRangeBoundsAndDirection)
{
    Rand rand(11);
    for (int i = 0; i < 2000; ++i)
    {
        const int up = rand.RandomRangeInt(0, 5);
        ASSERT_GE(up, 0);
        ASSERT_LT(up, 5);
        // With reversed bounds the first is still inclusive and the second exclusive, so the
        // results run from 5 down to 1.
        const int down = rand.RandomRangeInt(5, 0);
        ASSERT_GT(down, 0);
        ASSERT_LE(down, 5);
        ASSERT_EQ(rand.RandomRangeInt(0, 1), 0);
    }
    uint32_t before[4], after[4];
    rand.GetState(before);
    EXPECT_EQ(rand.RandomRangeInt(3, 3), 3);
    rand.GetState(after);
    EXPECT_TRUE(std::equal(before, before + 4, after)) << "equal bounds draw nothing";
}

TEST(RandomTests, IntRangeOverTheWholeIntRangeStaysInside)
{
    // The difference of the bounds is taken unsigned: no signed overflow (UBSan checks this run).
    Rand rand(1);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_LT(rand.RandomRangeInt(INT_MIN, INT_MAX), INT_MAX);
        EXPECT_GT(rand.RandomRangeInt(INT_MAX, INT_MIN), INT_MIN);
    }
}
} // namespace
