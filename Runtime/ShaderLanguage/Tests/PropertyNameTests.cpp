/*
 * Checks the numbering rules behind property names, shader tags and keywords, and the ordering of
 * the error list. The name tables outlive a single test, so expected property and tag numbers are
 * relative to the first one obtained. The keyword test instead empties its registry first and can
 * expect exact indices.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <gtest/gtest.h>
#include <string>

using Chromaton::FastPropertyName;

TEST(PropertyNames, UserNamesAreNumberedInOrderAndCaseSensitively)
{
    FastPropertyName a, b, c, again;
    const int first = a.Init("_TestColorA");
    EXPECT_GE(first, 0);
    // Differs only in case, yet gets the next number.
    EXPECT_EQ(b.Init("_testcolora"), first + 1);
    EXPECT_EQ(again.Init("_TestColorA"), first);
    EXPECT_EQ(c.Init("_TestColorB"), first + 2); // the repeat did not advance the counter
    EXPECT_STREQ(b.GetName(), "_testcolora");
}

TEST(PropertyNames, NoNameAndUnknownIndexesNameThemselvesNonInit)
{
    EXPECT_STREQ(FastPropertyName(-1).GetName(), "<noninit>");
    // Both top bits are clear here, unlike in the built-in texture index tested below.
    EXPECT_STREQ(FastPropertyName(0x3FFFFFF0).GetName(), "<noninit>");
    EXPECT_FALSE(FastPropertyName(-1).IsBuiltin());
}

TEST(PropertyNames, BuiltinTextureNamesCarryBothClassBits)
{
    const char* name = GetBuiltinTexEnvParamName(0);
    FastPropertyName n;
    n.Init(name);
    // Bits 31 and 30 are the class bits, and the remaining bits hold index 0. The cast is needed
    // because the signed index is negative.
    EXPECT_EQ(uint32_t(n.index), 0xC0000000u);
    EXPECT_TRUE(n.IsBuiltinTexEnv());
    EXPECT_STREQ(n.GetName(), name);
}

TEST(PropertyNames, HashIsTheLow28BitsOfCrc32AndFindsTheRegisteredName)
{
    // The full CRC-32 of "abc" is 0x352441C2; dropping the top four bits leaves 0x052441C2.
    EXPECT_EQ(HashPropertyName("abc"), 0x052441C2u);
    FastPropertyName n, back;
    n.Init("_HashedProperty");
    EXPECT_EQ(back.InitFromHash(HashPropertyName("_HashedProperty")), n.index);
    // A hash lookup that finds nothing yields -1.
    EXPECT_EQ(back.InitFromHash(HashPropertyName("_NeverRegisteredName")), -1);
}

TEST(ShaderTags, NewStringsTakeTheEntryCountAndUnknownIDsHaveNoName)
{
    const int a = Chromaton::GetShaderTagID("TestTagOne");
    // Holds only if neither tag was registered earlier in the process.
    EXPECT_EQ(Chromaton::GetShaderTagID("TestTagTwo"), a + 1);
    EXPECT_EQ(Chromaton::GetShaderTagID("TestTagOne"), a);
    EXPECT_STREQ(Chromaton::GetShaderTagName(a + 1), "TestTagTwo");
    EXPECT_STREQ(Chromaton::GetShaderTagName(100000), "<unknown tag>");
}

TEST(ShaderErrors, OrderedByLineThenMessageWithoutRepeats)
{
    ShaderErrors e;
    // Added out of order on purpose, so the result shows sorting and not insertion order.
    e.AddShaderError("b", 3, false);
    e.AddShaderError("a", 3, true);
    e.AddShaderError("z", -1, false);
    e.AddShaderError("b", 3, true); // same line and message: not added
    ASSERT_EQ(e.errors.size(), 3u);
    EXPECT_EQ(e.errors[0].message, "z");
    EXPECT_EQ(e.errors[1].message, "a");
    EXPECT_EQ(e.errors[2].message, "b");
    EXPECT_FALSE(e.errors[2].warning);
    EXPECT_TRUE(e.HasErrors());
}

TEST(ShaderKeywords, BuiltinsFirstThenNewNamesUpToSixtyFour)
{
    // Drops names registered by earlier tests, which would shift the indices expected below.
    ShaderKeywords::Cleanup();
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("MY_FIRST_KEYWORD"), 19);
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("SHADOWS_NATIVE"), 11);
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("MY_FIRST_KEYWORD"), 19);
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("spot"), 20); // case-sensitive
    // Fills the 43 remaining places, 21 to 63.
    for (int i = 21; i < 64; ++i)
        EXPECT_EQ(ShaderKeywords::GetKeywordIndex(("K" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(ShaderKeywords::GetKeywordIndex("K40"), 40);
    ShaderKeywordSet set;
    // Out of range, so the set ignores it.
    set.Enable(64);
    EXPECT_EQ(set.mask, 0u);
    // Index 63 is bit 31 of the high word.
    set.Enable(63);
    EXPECT_EQ(set.HighWord(), 0x80000000u);
    // Keeps the full registry from reaching later tests.
    ShaderKeywords::Cleanup();
}
