#include "Runtime/Streaming/StreamHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct HeaderBytes
{
    std::vector<uint8_t> data;
    HeaderBytes& Str(const std::string& s)
    {
        data.insert(data.end(), s.begin(), s.end());
        data.push_back(0);
        return *this;
    }
    HeaderBytes& U32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(uint8_t(v >> shift));
        return *this;
    }
};

// A header of the version with two levels, the first one to load first; `padding` bytes of the
// data region follow.
std::vector<uint8_t> MakeHeader(const char* signature, uint32_t version, uint32_t first = 1, uint32_t count = 2)
{
    HeaderBytes h;
    h.Str(signature).U32(version).Str("2.x").Str("4.3.4r1").U32(7);
    size_t size = h.data.size() + 4 + 8 + 8 * count + (version >= 2 ? 4 : 0) + (version >= 3 ? 4 : 0);
    h.U32(uint32_t(size)).U32(first).U32(count);
    for (uint32_t i = 0; i < count; ++i)
        h.U32(100 * i).U32(1000 * (i + 1));
    if (version >= 2)
        h.U32(uint32_t(size + 5000));
    if (version >= 3)
        h.U32(0xDEADBEEF);
    return h.data;
}
} // namespace

// Every prefix of a header needs more bytes; the whole header parses, for each version and
// both signatures.
TEST(StreamHeader, AHeaderCutAtAnyByteNeedsMoreBytesAndCompletesWithTheRest)
{
    for (const char* signature : {"QuarnWeb", "QuarnRaw"})
        for (uint32_t version : {1u, 2u, 3u})
        {
            const std::vector<uint8_t> bytes = MakeHeader(signature, version);
            StreamHeader header;
            for (size_t cut = 0; cut < bytes.size(); ++cut)
                ASSERT_EQ(ParseStreamHeader(header, bytes.data(), bytes.data() + cut), kStreamHeaderNeedsMoreBytes)
                    << signature << " v" << version << " cut at " << cut;
            ASSERT_EQ(ParseStreamHeader(header, bytes.data(), bytes.data() + bytes.size()), kStreamHeaderComplete);
            EXPECT_TRUE(header.complete);
            EXPECT_EQ(header.compressed, std::string(signature) == "QuarnWeb");
            EXPECT_EQ(header.streamVersion, version);
            EXPECT_EQ(header.playerVersion, "2.x");
            EXPECT_EQ(header.engineVersion, "4.3.4r1");
            EXPECT_EQ(header.headerSize, bytes.size());
            EXPECT_EQ(header.levelsToLoadFirst, 1u);
            EXPECT_EQ(header.levels, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1000}, {100, 2000}}));
            EXPECT_EQ(header.completeFileSize, version >= 2 ? bytes.size() + 5000 : 0u);
        }
}

TEST(StreamHeader, UnknownSignaturesAndMoreFirstLevelsThanLevelsAreInvalid)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
    };
    std::vector<uint8_t> declaredLonger = MakeHeader("QuarnWeb", 2);
    declaredLonger[declaredLonger.size() - 8 * 2 - 4 - 12 + 3] += 1; // header size one more than present
    const Case cases[] = {
        {"other signature", MakeHeader("QuarnZip", 2), kStreamHeaderInvalid},
        {"empty signature", MakeHeader("", 2), kStreamHeaderInvalid},
        // Decided from the first bytes: a long download of another kind is never searched
        // for the end of a signature.
        {"the start of no signature", {'Q', 'u', 'a', 'r', 'n', 'X'}, kStreamHeaderInvalid},
        {"one byte of no signature", {'<'}, kStreamHeaderInvalid},
        {"levels first above levels", MakeHeader("QuarnWeb", 2, 3, 2), kStreamHeaderInvalid},
        {"all levels first", MakeHeader("QuarnWeb", 2, 2, 2), kStreamHeaderComplete},
        {"no levels", MakeHeader("QuarnRaw", 1, 0, 0), kStreamHeaderComplete},
        {"header size past the bytes", declaredLonger, kStreamHeaderNeedsMoreBytes},
    };
    for (const Case& c : cases)
    {
        StreamHeader header;
        EXPECT_EQ(ParseStreamHeader(header, c.bytes.data(), c.bytes.data() + c.bytes.size()), c.result) << c.what;
    }
}

// A level count far beyond the bytes present is not allocated for.
TEST(StreamHeader, AHugeLevelCountNeedsMoreBytesWithoutSizingTheList)
{
    HeaderBytes h;
    h.Str("QuarnRaw").U32(2).Str("").Str("").U32(0).U32(40).U32(0).U32(0xFFFFFFFF);
    StreamHeader header;
    EXPECT_EQ(ParseStreamHeader(header, h.data.data(), h.data.data() + h.data.size()), kStreamHeaderNeedsMoreBytes);
    EXPECT_TRUE(header.levels.empty());
}
