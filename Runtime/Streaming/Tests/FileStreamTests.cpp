/*
 * Builds a small data region in memory, stores it raw or LZMA-compressed, feeds it to the two
 * stream decoders in pieces of chosen sizes, and compares the listed files, their bytes and the
 * error texts with what went in. A decode here runs in a fixed order: size for the raw decoder,
 * expected CRC, the pieces, then Finish. Damaged input is made by altering compressed bytes or by
 * writing a directory by hand. The decoded size limit and the shared LZMA dictionary are state
 * common to all streams, so the tests that touch them save a starting value first.
 */
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/StreamHeader.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Fills the buffer from a linear congruential generator, so the same size and seed give the same
// bytes on each call. Expected data can therefore be rebuilt anywhere instead of being passed
// around.
std::vector<uint8_t> CompressiblePattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The byte is taken
        // from bit 16 upwards because the low bits of such a generator repeat with short periods.
        x = x * 1103515245u + 12345u;
        b = uint8_t((x >> 16) % 7); // compressible, not constant
    }
    return bytes;
}

// Three files; the second one crosses block boundaries.
std::vector<ContainerFile> SampleFiles()
{
    return {{"BuildPlayer-Level0", CompressiblePattern(1000, 1)}, {"sharedassets0.assets", CompressiblePattern(250000, 2)}, {"level1", CompressiblePattern(77, 3)}};
}

std::vector<uint8_t> Region() { return BuildContainerDataRegion(SampleFiles()); }

// Where the region's first file ends, from its directory entry.
size_t FirstFileEnd(const std::vector<uint8_t>& region)
{
    // The directory starts with a 4-byte file count, then the name with its terminating zero, then
    // offset and size. For the 18-character first name the offset is at 4 + 18 + 1 = 23 and the
    // size at 27.
    const size_t entry = 4 + SampleFiles()[0].name.size() + 1;
    // Reads a big-endian value. Each byte is widened to size_t before the shift, so a high byte of
    // 0x80 or more does not run into the sign bit of an int.
    auto u32 = [&](size_t at) { return size_t(region[at]) << 24 | size_t(region[at + 1]) << 16 | size_t(region[at + 2]) << 8 | region[at + 3]; };
    // Offset plus size: 80 + 1000 = 1080 for the sample files.
    return u32(entry) + u32(entry + 4);
}
// The default dictionary of 1 MB keeps ordinary tests away from the shared buffer, which serves 8
// MB dictionaries.
std::vector<uint8_t> Lzma(const std::vector<uint8_t>& region, uint32_t dictionary = 1u << 20)
{
    return CompressLzmaAlone(region, dictionary, 1);
}

// The last piece is cut to the bytes that remain. The piece size must be above zero, or the loop
// would not advance; empty input makes no call at all.
void Feed(FileStream& stream, const std::vector<uint8_t>& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
        stream.Process(bytes.data() + at, std::min(piece, bytes.size() - at));
}

// Runs one whole decode and returns the finished stream, failed or not, so callers check the error
// themselves. A crc of 0 means no check, and a storedSize of 0 means the length of the stored
// bytes; storedSize has no effect on compressed input, whose header carries the decoded size.
std::unique_ptr<FileStream> Decode(bool compressed, const std::vector<uint8_t>& stored, size_t piece, uint32_t crc = 0,
                                   uint32_t storedSize = 0)
{
    std::unique_ptr<FileStream> stream;
    if (compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
    {
        // Kept under its own type until the size is set, then moved into the base pointer.
        auto raw = std::make_unique<UncompressedFileStream>();
        raw->SetSize(storedSize ? storedSize : uint32_t(stored.size()));
        stream = std::move(raw);
    }
    stream->SetExpectedCRC(crc);
    Feed(*stream, stored, piece);
    stream->Finish();
    return stream;
}

// A failed ASSERT returns from this helper only, and the calling test goes on. Order matters as
// well as content: entry i must carry the name of sample file i.
void ExpectSampleFiles(const FileStream& stream)
{
    ASSERT_EQ(stream.GetError(), "");
    const std::vector<ContainerFile> files = SampleFiles();
    const auto entries = stream.GetFiles();
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(entries[i].name, files[i].name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(stream.ReadFile(files[i].name, bytes));
        EXPECT_EQ(bytes, files[i].bytes) << files[i].name;
    }
}

// The checksum runs over the contents of the files in directory order, carried from one file to
// the next. Directory bytes and the padding between files do not count, so the value is the same
// for both ways of storing the region.
uint32_t CrcOfFiles()
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const ContainerFile& f : SampleFiles())
        crc = crc32(crc, f.bytes.data(), uInt(f.bytes.size()));
    return uint32_t(crc);
}

// A data region whose directory is written by hand.
struct Directory
{
    std::vector<uint8_t> bytes;
    // Appends the value with its high byte first, as the directory stores numbers: 0x01020304
    // becomes 01 02 03 04. Returning the object lets a directory be written as one chain of calls.
    Directory& U32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(v >> shift));
        return *this;
    }
    Directory& Name(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    // Works on a copy, so one directory can be padded to several sizes. The filler must not be
    // zero: a zero would end a name that is meant to stay open.
    std::vector<uint8_t> Padded(size_t size) const
    {
        std::vector<uint8_t> out = bytes;
        out.resize(size, 0xAB);
        return out;
    }
};
} // namespace

// Whatever the piece size, both decoders list the same files with the same bytes.
TEST(FileStream, BothDecodersGiveTheSameFilesWhateverThePieceSize)
{
    const std::vector<uint8_t> region = Region();
    const std::vector<uint8_t> compressed = Lzma(region);
    // The first piece must hold the whole 13-byte LZMA header, so 13 is the smallest size usable
    // here; the failure test below shows 12 being refused.
    for (size_t piece : {size_t(13), size_t(1000), size_t(0x20000), compressed.size()})
    {
        SCOPED_TRACE(piece);
        auto lzma = Decode(true, compressed, piece);
        EXPECT_EQ(lzma->GetKind(), FileStream::kCompressedMemory);
        // The decoded size comes from the LZMA header, as no size is set on this decoder.
        EXPECT_EQ(lzma->GetExpectedSize(), region.size());
        EXPECT_EQ(lzma->GetProcessedSize(), region.size());
        ExpectSampleFiles(*lzma);
    }
    // The raw decoder has no header to read, so even single bytes are accepted.
    for (size_t piece : {size_t(1), size_t(4096), region.size()})
    {
        SCOPED_TRACE(piece);
        if (piece == 1)
        {
            // One byte at a time only over the first blocks: enough to cross the directory and a block.
            UncompressedFileStream raw;
            raw.SetSize(uint32_t(region.size()));
            // The step and the piece length use the same condition on the same value of at, so no
            // byte is skipped or fed twice when the step changes at 110000.
            for (size_t at = 0; at < region.size(); at += (at < 110000 ? 1 : 50000))
                raw.Process(region.data() + at, std::min<size_t>(at < 110000 ? 1 : 50000, region.size() - at));
            raw.Finish();
            EXPECT_EQ(raw.GetKind(), FileStream::kUncompressedMemory);
            ExpectSampleFiles(raw);
            continue;
        }
        ExpectSampleFiles(*Decode(false, region, piece));
    }
}

// Files join the list in try mode only once their bytes have all been decoded.
TEST(FileStream, TheDirectoryInTryModeListsOnlyTheFilesDecodedSoFar)
{
    const std::vector<uint8_t> region = Region();
    UncompressedFileStream raw;
    raw.SetSize(uint32_t(region.size()));
    EXPECT_EQ(raw.ParseDirectoryFromBlocks(true), FileStream::kDirectoryIncomplete) << "no block yet";
    // Twenty bytes hold the count and 16 of the 18 characters of the first name, so the name has
    // no end yet.
    raw.Process(region.data(), 20);
    EXPECT_EQ(raw.ParseDirectoryFromBlocks(true), FileStream::kDirectoryIncomplete);
    EXPECT_EQ(raw.GetError(), "") << "try mode leaves no error for a directory still arriving";
    const size_t firstFileEnd = FirstFileEnd(region);
    // Feeds exactly up to byte 1080, the end of the first file. The directory is whole by then,
    // but the other two files have no data.
    raw.Process(region.data() + 20, firstFileEnd - 20);
    // Complete refers to the directory, not to the files: the result is the same here as after the
    // last byte, and only the list tells how far decoding has come.
    EXPECT_EQ(raw.ParseDirectoryFromBlocks(true), FileStream::kDirectoryComplete);
    ASSERT_EQ(raw.GetFiles().size(), 1u);
    EXPECT_EQ(raw.GetFiles()[0].name, "BuildPlayer-Level0");
    // Blocks beyond the data are not allocated yet.
    EXPECT_EQ(raw.GetBlocks().GetTable()[2], nullptr);
    raw.Process(region.data() + firstFileEnd, region.size() - firstFileEnd);
    EXPECT_EQ(raw.ParseDirectoryFromBlocks(true), FileStream::kDirectoryComplete);
    // Three and not four: parsing again does not list the first file a second time.
    EXPECT_EQ(raw.GetFiles().size(), 3u);
}

// Zero stands for no expected CRC, so a stream given 0 finishes without an error whatever its
// checksum is.
TEST(FileStream, TheCrcIsCheckedOnlyWhenOneIsExpected)
{
    const std::vector<uint8_t> region = Region();
    const std::vector<uint8_t> compressed = Lzma(region);
    const uint32_t right = CrcOfFiles();
    for (bool lzma : {true, false})
    {
        const std::vector<uint8_t>& stored = lzma ? compressed : region;
        EXPECT_EQ(Decode(lzma, stored, 4096, 0)->GetError(), "");
        EXPECT_EQ(Decode(lzma, stored, 4096, right)->GetError(), "");
        EXPECT_EQ(Decode(lzma, stored, 4096, right)->ComputeCRC(), right);
        char expected[200];
        std::snprintf(expected, sizeof expected, "CRC Mismatch. Expected %x, got %x. Will not load AssetBundle", 0xABCDEFu, right);
        // Both numbers are printed in hexadecimal without a prefix or leading zeros, so the
        // expected one appears as abcdef.
        EXPECT_EQ(Decode(lzma, stored, 4096, 0xABCDEF)->GetError(), expected);
    }
}

// The failures of the compressed decoder, each leaving its text and stopping later pieces.
TEST(FileStream, CompressedFailuresLeaveTheirText)
{
    const std::vector<uint8_t> good = Lzma(Region());
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t piece;
        std::string error;
    };
    std::vector<uint8_t> badProps = good;
    // The property byte packs three values, and 9 × 5 × 5 = 225 combinations make 224 the highest
    // valid byte. 225 is e1 in hexadecimal, the value the expected text ends with.
    badProps[0] = 225; // lc/lp/pb beyond 9 × 5 × 5
    std::vector<uint8_t> corrupt = good;
    // Starting at 20 leaves the 13-byte header intact, so the failure comes from the data and not
    // from the properties or the size.
    for (size_t i = 20; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0x5A;
    // A valid stream of only 10 decoded bytes: the count, the name with its zero, and one number.
    // Decompression succeeds, but the first of the two announced entries breaks off before its
    // size.
    std::vector<uint8_t> truncatedDirectory = CompressLzmaAlone(Directory().U32(2).Name("a").U32(0).bytes, 1u << 16, 1);
    const Case cases[] = {
        {"twelve bytes first", good, 12, "Invalid Quarn Web File (LZMA header to short, got 12, needed 13)."},
        {"bad properties", badProps, good.size(), "Invalid Quarn Web File (Couldn't Decode LZMA Header, Error 8, props: e1"},
        {"corrupt data", corrupt, 4096, "Invalid Quarn Web File (Decompression Failure)."},
        {"short directory", truncatedDirectory, 4096, "Invalid Quarn Web File (Can't read Directory)."},
    };
    for (const Case& c : cases)
    {
        auto stream = Decode(true, c.bytes, c.piece);
        // Only the start of the text is compared, because some messages go on after the part
        // given. The remaining pieces are still fed after a failure, so this also shows that they
        // do not replace the first error.
        EXPECT_EQ(stream->GetError().substr(0, c.error.size()), c.error) << c.what;
        EXPECT_TRUE(stream->GetFiles().empty()) << c.what;
    }
}

// Bytes after the decoded size end the decoding without looping; they are ignored.
TEST(FileStream, BytesAfterTheCompressedStreamAreIgnored)
{
    std::vector<uint8_t> bytes = Lzma(Region());
    bytes.insert(bytes.end(), 5000, 0x00);
    // With pieces of 777 bytes, several consist of nothing but trailing zeros; fed whole, the
    // zeros arrive in the same call as the end of the stream.
    ExpectSampleFiles(*Decode(true, bytes, 777));
    ExpectSampleFiles(*Decode(true, bytes, bytes.size()));
}

TEST(FileStream, DecodedSizesAboveTheLimitAreRefusedBeforeAllocating)
{
    // The limit is static and outlives the test, so it is put back at the end.
    const uint64_t old = FileStream::GetDecodedSizeLimit();
    const std::vector<uint8_t> region = Region();
    // The limit is inclusive: one byte less than the region refuses it, and exactly its size lets
    // it through further down.
    FileStream::SetDecodedSizeLimit(region.size() - 1);
    auto lzma = Decode(true, Lzma(region), 4096);
    EXPECT_NE(lzma->GetError().find("above the limit"), std::string::npos) << lzma->GetError();
    UncompressedFileStream raw;
    EXPECT_FALSE(raw.SetSize(uint32_t(region.size())));
    EXPECT_NE(raw.GetError().find("above the limit"), std::string::npos);
    FileStream::SetDecodedSizeLimit(region.size());
    ExpectSampleFiles(*Decode(true, Lzma(region), 4096));
    // The size an unknown-length stream announces (all FF) is refused, not allocated.
    std::vector<uint8_t> unknown = Lzma(region);
    // In the LZMA header one property byte and four dictionary bytes come first, so the eight
    // bytes of the decoded size are 5 to 12.
    std::fill(unknown.begin() + 5, unknown.begin() + 13, 0xFF);
    EXPECT_NE(Decode(true, unknown, 4096)->GetError().find("above the limit"), std::string::npos);
    // The checks above do not leave the test when they fail, so this line is still reached and
    // later tests get the old limit.
    FileStream::SetDecodedSizeLimit(old);
}

TEST(FileStream, StoredBytesBeyondTheSizeAreRefused)
{
    const std::vector<uint8_t> region = Region();
    UncompressedFileStream raw;
    // Ten bytes too few, so the excess shows up only in the last piece. The error is set while
    // processing, without a call to Finish.
    raw.SetSize(uint32_t(region.size() - 10));
    Feed(raw, region, 4096);
    EXPECT_NE(raw.GetError().find("Processing more than expected"), std::string::npos) << raw.GetError();
}

// Directory entries must lie inside the decoded data, computed without wrapping, under names
// given once; a name not ended inside the data is a directory still arriving.
TEST(FileStream, BrokenDirectoryEntriesAreRefused)
{
    struct Case
    {
        const char* what;
        Directory directory;
        size_t size;
        FileStream::DirectoryResult result;
        const char* error;
    };
    // The hand-written directory with one entry takes 4 + 2 + 8 = 14 bytes. In 100 bytes, 20 + 80
    // just fits and 20 + 81 does not, while 0xFFFFFFF0 + 0x20 would wrap to 16 and seem to fit.
    // The repeated name has ranges that do not overlap, so only the name can be the reason. In the
    // last case the second name runs into six filler bytes and finds no end.
    const Case cases[] = {
        {"fits exactly", Directory().U32(1).Name("a").U32(20).U32(80), 100, FileStream::kDirectoryComplete, ""},
        {"empty file at the end", Directory().U32(1).Name("a").U32(100).U32(0), 100, FileStream::kDirectoryComplete, ""},
        {"ends past the data", Directory().U32(1).Name("a").U32(20).U32(81), 100, FileStream::kDirectoryInvalid,
         "Invalid Quarn Web File (directory entry \"a\" lies outside the decoded data)."},
        {"wraps around 32 bits", Directory().U32(1).Name("a").U32(0xFFFFFFF0u).U32(0x20), 100, FileStream::kDirectoryInvalid,
         "Invalid Quarn Web File (directory entry \"a\" lies outside the decoded data)."},
        {"name twice", Directory().U32(2).Name("a").U32(30).U32(1).Name("a").U32(31).U32(1), 100, FileStream::kDirectoryInvalid,
         "Invalid Quarn Web File (directory entry \"a\" is listed twice)."},
        {"more entries than bytes", Directory().U32(0xFFFFFFFFu).Name("a").U32(10).U32(1), 20, FileStream::kDirectoryIncomplete,
         "Invalid Quarn Web File (Can't read Directory)."},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> region = c.directory.Padded(c.size);
        UncompressedFileStream raw;
        raw.SetSize(uint32_t(region.size()));
        raw.Process(region.data(), region.size());
        // Outside try mode an incomplete directory also leaves an error text, unlike in the try
        // mode test above.
        EXPECT_EQ(raw.ParseDirectoryFromBlocks(false), c.result) << c.what;
        EXPECT_EQ(raw.GetError(), c.error) << c.what;
        if (c.result != FileStream::kDirectoryComplete)
        {
            // The list is empty even when an earlier entry was good, as with the first "a" of the
            // repeated name.
            EXPECT_TRUE(raw.GetFiles().empty()) << c.what;
        }
    }
}

// An 8 MB dictionary comes from one shared buffer, handed back when a stream finishes; a
// second stream decoding meanwhile gets its own.
TEST(FileStream, AnEightMegabyteDictionaryIsSharedBetweenStreamsOneAtATime)
{
    const std::vector<uint8_t> bytes = Lzma(Region(), 1u << 23);
    // The count runs on across tests in one process, so only differences from this value are
    // checked.
    const int before = GetSharedLzmaDictionaryUseCount();
    {
        CompressedFileStreamMemory first, second;
        // The first piece holds the LZMA header, which is enough for the stream to take the shared
        // buffer and keep it while the second one decodes.
        first.Process(bytes.data(), 4096);
        EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
        EXPECT_EQ(GetSharedLzmaDictionaryUseCount(), before + 1);
        Feed(second, bytes, 4096);
        second.Finish();
        ExpectSampleFiles(second);
        EXPECT_EQ(GetSharedLzmaDictionaryUseCount(), before + 1) << "the second stream had its own dictionary";
        // Finishing the second stream must not hand back the buffer that the first is still
        // decoding into.
        EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
        first.Process(bytes.data() + 4096, bytes.size() - 4096);
        first.Finish();
        ExpectSampleFiles(first);
        // Checked while both streams still exist, so it is Finish and not the destructor that
        // frees the buffer for others.
        EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
    }
    auto third = Decode(true, bytes, 65536);
    ExpectSampleFiles(*third);
    EXPECT_EQ(GetSharedLzmaDictionaryUseCount(), before + 2);
    // Another dictionary size never takes the shared buffer.
    ExpectSampleFiles(*Decode(true, Lzma(Region(), 1u << 22), 65536));
    EXPECT_EQ(GetSharedLzmaDictionaryUseCount(), before + 2);
}

// The header the writer puts in front of the region parses, and its sizes agree.
TEST(FileStream, AWrittenContainerHeaderDescribesItsDataRegion)
{
    ContainerOptions options;
    // The counts are cumulative: the first level needs one file and the second needs all three.
    options.levelFileCounts = {1, 3};
    for (bool compressed : {true, false})
    {
        options.compressed = compressed;
        const std::vector<uint8_t> container = WriteContainer(SampleFiles(), options);
        StreamHeader header;
        ASSERT_EQ(ParseStreamHeader(header, container.data(), container.data() + container.size()), kStreamHeaderComplete);
        EXPECT_EQ(header.compressed, compressed);
        EXPECT_EQ(header.completeFileSize, container.size());
        ASSERT_EQ(header.levels.size(), 2u);
        const std::vector<uint8_t> region = Region();
        // The second number of a level is the end of its data within the decoded region, so it is
        // the same for compressed and stored containers.
        EXPECT_EQ(header.levels[1].second, region.size());
        EXPECT_EQ(header.levels[0].second, FirstFileEnd(region));
        // The directory is 4 + 27 + 29 + 15 = 75 bytes, an entry being its name, a zero and eight
        // bytes. The last 15 rounds up: 90 / 16 gives 5, so the first file starts at 80.
        EXPECT_EQ(FirstFileEnd(region), 16 * ((4 + 27 + 29 + 15 + 15) / 16) + 1000) << "files start at multiples of 16";
        const std::vector<uint8_t> stored(container.begin() + header.headerSize, container.end());
        ExpectSampleFiles(*Decode(compressed, stored, 0x20000, 0, header.completeFileSize - header.headerSize));
    }
}
