/*
 * Feeds whole containers to a web stream in pieces, as a download would, and checks the levels,
 * files and errors that come out. Fed bytes are decoded by a worker, and the tests call an update
 * before they look for new levels. The last piece must be marked as such, which the Feed helper
 * does. Streams are counted by reference, and the list of live streams is shared by all tests, so
 * each test has to let go of its own.
 */
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Taking the top eight bits gives bytes over the full range, which LZMA can hardly shrink. The
// compressed container therefore stays large enough to keep a worker busy.
std::vector<uint8_t> StreamPattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes)
    {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 24);
    }
    return bytes;
}

// Two levels: the first ends after a file large enough to fill several chunks.
std::vector<ContainerFile> StreamFiles()
{
    return {{"BuildPlayer-Level0", StreamPattern(400000, 1)}, {"level1", StreamPattern(300000, 2)}, {"extra", StreamPattern(10, 3)}};
}

// Version 3 is the default; version 1 serves the test of a header without a complete file size.
// The file counts are cumulative, so the first level ends with the first file and the second with
// the third.
std::vector<uint8_t> Container(bool compressed, uint32_t version = 3)
{
    ContainerOptions options;
    options.compressed = compressed;
    options.streamVersion = version;
    options.levelFileCounts = {1, 3};
    options.levelsToLoadFirst = 1;
    options.dictionarySize = 1u << 20;
    options.preset = 0;
    return WriteContainer(StreamFiles(), options);
}

// Holds one reference for the test's lifetime.
struct StreamRef
{
    // The reference is taken here and given up in the destructor, so the stream is also released
    // when a failed ASSERT leaves the test early.
    explicit StreamRef(uint32_t crc = 0) : stream(new WebStream(nullptr, 0, crc)) { stream->Retain(); }
    ~StreamRef() { stream->Release(); }
    WebStream* operator->() const { return stream; }
    WebStream* stream;
};

// Feeds the first upTo bytes, which must not exceed the buffer. If last is set, only the piece
// that reaches upTo carries the mark: with 100 bytes in pieces of 40, that is the third, 20 bytes
// long. Without it the stream goes on expecting data.
void Feed(WebStream& stream, const std::vector<uint8_t>& bytes, size_t piece, size_t upTo, bool last)
{
    for (size_t at = 0; at < upTo; at += piece)
        stream.FeedData(bytes.data() + at, std::min(piece, upTo - at), last && at + piece >= upTo);
}

void ExpectFiles(const WebStream& stream)
{
    ASSERT_EQ(stream.GetError(), "");
    FileStream* decoder = stream.GetDecoder();
    ASSERT_NE(decoder, nullptr);
    for (const ContainerFile& file : StreamFiles())
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(decoder->ReadFile(file.name, bytes)) << file.name;
        EXPECT_EQ(bytes, file.bytes) << file.name;
    }
}
} // namespace

TEST(WebStream, ADownloadFedInSmallPiecesDecodesAsOneFedWhole)
{
    // Seven bytes split the container header over several calls, and 10 MB is more than the whole
    // container, so everything comes in one call that is also the last.
    for (bool compressed : {true, false})
        for (size_t piece : {size_t(7), size_t(50000), size_t(10u << 20)})
        {
            SCOPED_TRACE(std::to_string(compressed) + " " + std::to_string(piece));
            const std::vector<uint8_t> bytes = Container(compressed);
            StreamRef stream;
            Feed(*stream.stream, bytes, piece, bytes.size(), true);
            stream->WaitAndUpdate();
            EXPECT_TRUE(stream->IsFinished());
            EXPECT_EQ(stream->GetLevelsAvailable(), 2);
            EXPECT_TRUE(stream->AreFirstLevelsLoaded());
            EXPECT_EQ(stream->GetCompleteFileSize(), bytes.size());
            ExpectFiles(*stream.stream);
        }
}

// The first level becomes available once its data is decoded, before the download ends.
// (Fails by hanging if it never does.)
TEST(WebStream, LevelsBecomeAvailableOneByOneAsTheirDataIsDecoded)
{
    const std::vector<uint8_t> bytes = Container(false);
    StreamRef stream;
    // Enough for the header and the first level, in whole chunks.
    const size_t part = 4 * WebStream::kChunkSize;
    // Not marked as last, so the stream must not take the missing rest for a file cut short.
    Feed(*stream.stream, bytes, 4096, part, false);
    while (stream->GetLevelsAvailable() < 1)
    {
        // The update belongs inside the loop: the test thread has to pick up the progress of the
        // worker, and the sleep leaves the worker time to make some.
        UpdateAllWebStreams();
        Thread::Sleep(0.001);
    }
    EXPECT_TRUE(stream->AreFirstLevelsLoaded());
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_EQ(stream->GetLevelsAvailable(), 1);
    ASSERT_NE(stream->GetDecoder(), nullptr);
    EXPECT_EQ(stream->GetDecoder()->GetFiles().size(), 1u);
    // Exactly one is expected, so this also relies on earlier tests having left no stream in the
    // list.
    EXPECT_EQ(CountLiveWebStreams(), 1);
    // Continues at the very byte where the first part stopped; a gap or an overlap would shift all
    // later data.
    stream->FeedData(bytes.data() + part, bytes.size() - part, true);
    stream->WaitAndUpdate();
    EXPECT_EQ(stream->GetLevelsAvailable(), 2);
    // The test still holds its reference here, so leaving the list does not destroy the stream,
    // and its files can still be read below.
    EXPECT_EQ(CountLiveWebStreams(), 0) << "a stream with every level leaves the list";
    ExpectFiles(*stream.stream);
}

TEST(WebStream, BrokenDownloadsEndWithTheirError)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> shortStored = Container(false);
    // The header still announces the full length, so the missing 100 bytes are noticed when the
    // last piece arrives.
    shortStored.resize(shortStored.size() - 100);
    std::vector<uint8_t> hugeHeader;
    {
        ContainerOptions options;
        // The version text alone fills a chunk, so the header cannot end within the first one.
        options.playerVersion.assign(WebStream::kChunkSize, 'v');
        hugeHeader = WriteContainer(StreamFiles(), options);
    }
    std::vector<uint8_t> corrupt = Container(true);
    // The first 200 bytes stay as they are so that both headers still parse and the error comes
    // from the compressed data.
    for (size_t i = 200; i < corrupt.size(); i += 5)
        corrupt[i] ^= 0xA5;
    const Case cases[] = {
        {"not a container", std::vector<uint8_t>(300000, 'x'), "Invalid Quarn Web File (Can't parse header)."},
        {"header beyond the first chunk", hugeHeader, "Invalid Quarn Web File (Can't parse header)."},
        {"stored container cut short", shortStored, "Bad file length."},
        {"stored version 1 (no complete size)", Container(false, 1), "Invalid Quarn Web File (stored data without a complete file size)."},
        {"corrupt compressed data", corrupt, "Invalid Quarn Web File (Decompression Failure)."},
        {"wrong CRC", Container(true), "CRC Mismatch. Expected 1, got "},
    };
    for (const Case& c : cases)
    {
        // The label selects the expected CRC, so changing its text in the table would turn the
        // check off for that case. It is made a std::string because comparing the plain pointers
        // would not compare the text.
        StreamRef stream(std::string(c.what) == "wrong CRC" ? 1u : 0u);
        Feed(*stream.stream, c.bytes, 65536, c.bytes.size(), true);
        stream->WaitAndUpdate();
        EXPECT_TRUE(stream->HasError()) << c.what;
        EXPECT_EQ(stream->GetError().substr(0, std::string(c.error).size()), c.error) << c.what;
        // Holds even where the data of the first level is intact, as in the container cut short
        // and the one with the wrong CRC.
        EXPECT_EQ(stream->GetLevelsAvailable(), 0) << c.what;
    }
}

// A producer far ahead of the decoder is held to 9 chunks in flight.
TEST(WebStream, AtMostNineChunksAreInFlight)
{
    const std::vector<uint8_t> bytes = Container(true);
    StreamRef stream;
    stream->FeedData(bytes.data(), bytes.size(), true);
    // The worker may already have finished some chunks at this point, so only the upper bound can
    // be checked.
    EXPECT_LE(stream->GetChunksInFlight(), WebStream::kMaxChunksInFlight);
    stream->WaitAndUpdate();
    EXPECT_EQ(stream->GetChunksInFlight(), 0);
    ExpectFiles(*stream.stream);
}

// Releasing a stream whose data is still arriving stops its worker and frees everything.
TEST(WebStream, AStreamReleasedMidDownloadStopsCleanly)
{
    const std::vector<uint8_t> bytes = Container(true);
    // A plain pointer instead of StreamRef, because the test itself decides when the reference is
    // given up.
    auto* stream = new WebStream(nullptr, 0, 0);
    stream->Retain();
    // Half the data and no end mark leave the worker with more to expect when the stream is
    // released.
    stream->FeedData(bytes.data(), bytes.size() / 2, false);
    EXPECT_EQ(CountLiveWebStreams(), 1);
    // Gives up the only reference taken here, so the pointer must not be used afterwards; the
    // count below goes through the list instead.
    stream->Release();
    EXPECT_EQ(CountLiveWebStreams(), 0);
}
