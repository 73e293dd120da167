/*
 * Checks SHA1HexString against known digests, in lower-case hex, for texts from empty to a million
 * characters.
 */
#include "Runtime/Utilities/SHA1.h"

#include <gtest/gtest.h>

TEST(SHA1, KnownDigestsAcrossTheBlockAndPaddingBoundaries)
{
    struct Case
    {
        std::string text;
        const char* digest;
    };
    // The 64-byte text fills one block exactly, so its padding takes a second; a million bytes are
    // 15625 whole blocks.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // 56 bytes: the length no longer fits the first padded block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(SHA1HexString(c.text), c.digest);
    }
}
