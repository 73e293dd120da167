/*
 * Checks that AnimatorStringToHash equals zlib's CRC-32, kept as a signed 32-bit value, for ASCII,
 * multi-byte UTF-8 and long names.
 */
#include "Runtime/Animation/AnimatorStringHash.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

TEST(AnimatorStringHash, EqualsZlibsCrc32OfTheUtf8Bytes)
{
    // The length goes along with the bytes, so the zero byte inside one name is hashed, not taken
    // as its end.
    for (const std::string& name : std::vector<std::string>{"a", "Base Layer.Idle", "Jump", "\xC3\xA4pfel \xE2\x82\xAC", std::string("nul\0inside", 10),
                                    std::string(1000, 'x'), "\xF0\x9F\x8E\xB2"})
    {
        const uint32_t expected = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
        EXPECT_EQ(int32_t(expected), AnimatorStringToHash(name.data(), name.size())) << name;
    }
}

TEST(AnimatorStringHash, NoBytesHashToZero)
{
    EXPECT_EQ(0, AnimatorStringToHash("", 0));
    EXPECT_EQ(0, AnimatorStringToHash(nullptr, 0));
}
