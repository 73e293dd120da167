/*
 * Tables of inputs and expected results pin down the string helpers: formatting, comparison,
 * number parsing, version packing, hex and GUID text. Many cases fix the outcome for malformed,
 * oversized or out-of-range input. The tests share no state, so they can run in any order.
 */
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(Word, FormatStringCutsAtTheBufferSize)
{
    const std::string long20000(20000, 'x');
    struct Case
    {
        std::string result;
        size_t length;
    };
    // The long text must outgrow the buffer: a kFormatBufferSize above 20001 would fail the first
    // case, as nothing would be cut.
    const Case cases[] = {
        {FormatString("%s", long20000.c_str()), kFormatBufferSize - 1},
        {FormatString("%d-%s", 42, "abc"), 6},
        {FormatString("%s", ""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.size(), c.length);
    EXPECT_EQ(cases[0].result, long20000.substr(0, kFormatBufferSize - 1));
    EXPECT_EQ(cases[1].result, "42-abc");

    const TempString temp = FormatTempString("%s", long20000.c_str());
    EXPECT_EQ(temp.size(), kFormatBufferSize - 1);
    EXPECT_EQ(FormatTempString("%i bytes", 16), TempString("16 bytes"));
}

TEST(Word, ComparisonsFoldOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;       // of CompareStringsIgnoreCase
        int exactSign;  // of CompareStrings
    };
    // '[' and '{' differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone would
    // wrongly make them equal.
    const Case cases[] = {
        {"ABC", "abd", -1, -1},
        {"cvs", "CVS", 0, 1},
        {"abc", "ab", 1, 1},
        {"", "", 0, 0},
        {"[", "{", -1, -1}, // between the upper- and lower-case letters: not folded
        {"\xe9", "a", -1, -1}, // bytes above 127 compare as signed bytes
    };
    // The table fixes only the order, so results are reduced to -1, 0 or 1 before comparing.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sign(CompareStringsIgnoreCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareStrings(c.a, c.b)), c.exactSign) << c.a << " / " << c.b;
    }
    EXPECT_EQ(CompareStringsIgnoreCase("ABC", "abd"), 'c' - 'd');
    EXPECT_EQ(ToLowerString("MiXeD-Case_\xc9"), "mixed-case_\xc9");
    EXPECT_TRUE(BeginsWith("QuarnWorker", "Quarn"));
    EXPECT_FALSE(BeginsWith("Qu", "Quarn"));
}

TEST(Word, NumbersParseAndPrint)
{
    struct FloatCase
    {
        const char* text;
        float value;
        size_t consumed;
    };
    // Exponents are not read: "1e3" stops at the 'e' with 1 character consumed. A trailing point
    // does count, so "7." consumes 2.
    const FloatCase floats[] = {
        {"-12.5x", -12.5f, 5}, {"1e3", 1.0f, 1}, {"+0.25", 0.25f, 5}, {"7.", 7.0f, 2},
        {".5", 0.5f, 2},       {"", 0.0f, 0},    {"abc", 0.0f, 0},    {"3.14159", 3.14159f, 7},
    };
    for (const FloatCase& c : floats)
    {
        // No case expects 99, so a count left unwritten shows up even where 0 is expected.
        size_t consumed = 99;
        EXPECT_FLOAT_EQ(StringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(StringToFloat("2.5", nullptr), 2.5f);

    struct IntCase
    {
        const char* text;
        int value;
    };
    // Leading blanks are skipped, text after the digits is ignored, and values beyond the int
    // range clamp to its ends.
    const IntCase ints[] = {
        {"  -42abc", -42}, {"+7", 7}, {"x1", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(ConcatCStrings("Quarn", "Worker"), "QuarnWorker");
}

TEST(Word, VersionTextsPackIntoBinaryCodedDecimal)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // Two digits hold the major number, one each the minor and patch, one the release letter (d 2,
    // a 4, b 6, f or r 8), three the build. "4.3.4b12" gives 04 3 4 6 012. Without a letter the
    // digit is 8, an unknown letter gives 0, and a fourth build digit is dropped.
    const Case cases[] = {
        {"4.3.4r1", 0x04348001}, {"4.3.4b12", 0x04346012}, {"4.3", 0x04308000},   {"10.1.2a3", 0x10124003},
        {"19.0.0f1", 0x19008001}, {"", 0},                 {"5.0.1d999", 0x05012999}, {"4.3.4x1", 0x04340001},
        {"4.3.4R7", 0x04348007}, {"4.3.4B1234", 0x04346123}, {"4.", 0x04008000}, {"4.3.4f", 0x04348000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersionString(c.text), c.packed) << c.text;
}

TEST(Word, HexDigitsRoundTripInEitherCase)
{
    const uint8_t bytes[] = {0x00, 0xAB};
    EXPECT_EQ(BytesToHexString(bytes, 2), "00ab");

    struct Case
    {
        const char* text;
        bool ok;
        uint8_t first, second;
    };
    const Case cases[] = {
        {"00ab", true, 0x00, 0xAB}, {"00AB", true, 0x00, 0xAB}, {"aBAb", true, 0xAB, 0xAB},
        {"Ff0f", true, 0xFF, 0x0F}, {"00a", false, 0, 0},       {"0g00", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No accepted case expects 0x55, so a byte left unwritten is noticed. After a refusal the
        // contents are not checked.
        uint8_t out[2] = {0x55, 0x55};
        EXPECT_EQ(HexStringToBytes(c.text, 2, out), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(out[0], c.first) << c.text;
            EXPECT_EQ(out[1], c.second) << c.text;
        }
    }

    uint8_t all[256];
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    const std::string text = BytesToHexString(all, 256);
    uint8_t back[256];
    ASSERT_TRUE(HexStringToBytes(text, 256, back));
    EXPECT_EQ(std::memcmp(all, back, 256), 0);
}

TEST(Word, GUIDsAreFreshAndPrintWordByWord)
{
    const uint32_t words[4] = {0x01234567u, 0x89abcdefu, 0x0u, 0xffffffffu};
    EXPECT_EQ(GUIDToString(words), "0123456789abcdef00000000ffffffff");

    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        uint8_t bytes[16];
        GenerateGUIDBytes(bytes);
        uint32_t w[4];
        // The casts come before the shifts because a uint8_t promotes to int, where a high byte
        // shifted by 24 could overflow.
        for (int k = 0; k < 4; ++k)
            w[k] = uint32_t(bytes[4 * k]) | uint32_t(bytes[4 * k + 1]) << 8 | uint32_t(bytes[4 * k + 2]) << 16 |
                   uint32_t(bytes[4 * k + 3]) << 24;
        const std::string text = GUIDToString(w);
        EXPECT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(text);
    }
    // The set drops duplicates, so one repeated GUID would leave fewer than 100.
    EXPECT_EQ(seen.size(), 100u);
}
