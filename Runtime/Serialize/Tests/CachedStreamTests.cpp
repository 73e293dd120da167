#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

// This test binary is linked with `--wrap=pread`: every read the file cacher makes comes here
// first, so a test can have reads interrupted by a signal or cut short, as a slow device or a
// handler installed without SA_RESTART would.
namespace
{
std::atomic<int> g_InterruptedReadsLeft{0};
std::atomic<bool> g_InterruptOnlyAfterARead{false};
std::atomic<bool> g_LastReadWasInterrupted{false};
std::atomic<size_t> g_LongestRead{0}; // 0: reads are not cut
} // namespace

extern "C" ssize_t __real_pread(int file, void* destination, size_t size, off_t position);
extern "C" ssize_t __wrap_pread(int file, void* destination, size_t size, off_t position)
{
    if (g_InterruptedReadsLeft.load() > 0 && !(g_InterruptOnlyAfterARead && g_LastReadWasInterrupted))
    {
        --g_InterruptedReadsLeft;
        g_LastReadWasInterrupted = true;
        errno = EINTR;
        return -1;
    }
    g_LastReadWasInterrupted = false;
    const size_t longest = g_LongestRead.load();
    return __real_pread(file, destination, longest != 0 && size > longest ? longest : size, position);
}

namespace
{
struct BlockData
{
    static constexpr size_t kBlock = 16;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char*> blocks;
    explicit BlockData(size_t length) : bytes(length)
    {
        std::iota(bytes.begin(), bytes.end(), 0);
        for (size_t i = 0; i < length; i += kBlock)
            blocks.push_back(bytes.data() + i);
    }
};

// Equal blocks in memory that count the direct reads.
class CountingCacher final : public CacheReaderBase
{
public:
    explicit CountingCacher(BlockData& data) : m_Inner(data.blocks.data(), data.bytes.size(), BlockData::kBlock) {}
    void ReadBypassingBlocks(void* d, size_t p, size_t s) override
    {
        ++bypassReads;
        bypassBytes += s;
        m_Inner.ReadBypassingBlocks(d, p, s);
    }
    void AcquireBlock(size_t b, unsigned char** begin, unsigned char** end) override { m_Inner.AcquireBlock(b, begin, end); }
    void ReleaseBlock(size_t b) override { m_Inner.ReleaseBlock(b); }
    size_t BlockSize() const override { return m_Inner.BlockSize(); }
    const char* SourceName() const override { return "blocks"; }
    size_t TotalLength() const override { return m_Inner.TotalLength(); }
    int bypassReads = 0;
    size_t bypassBytes = 0;

private:
    MemoryCacherReadBlocks m_Inner;
};
// A scratch file holding the given bytes; its path, or empty when it could not be written.
std::string WriteScratchFile(const std::vector<unsigned char>& content)
{
    char path[] = "/tmp/quarn-cacher-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    const bool written = write(fd, content.data(), content.size()) == ssize_t(content.size());
    close(fd);
    if (!written)
    {
        unlink(path);
        return {};
    }
    return path;
}

std::vector<unsigned char> CountingBytes(size_t length)
{
    std::vector<unsigned char> content(length);
    std::iota(content.begin(), content.end(), 0);
    return content;
}
} // namespace

TEST(CachedReader, ReadsAcrossBlockBoundariesJoinTheParts)
{
    BlockData data(64);
    CountingCacher cacher(data);
    CachedReader reader;
    reader.Attach(&cacher, 0, 64);
    reader.Skip(14);
    uint32_t value = 0;
    reader.Read(value); // bytes 14..17 straddle blocks 0 and 1
    EXPECT_EQ(value, 0x11100F0Eu);
    EXPECT_EQ(reader.GetPosition(), 18u);
    // Exactly the rest of block 1 takes the inline path.
    unsigned char rest[14];
    reader.Read(rest, sizeof(rest));
    EXPECT_EQ(rest[13], 31);
    EXPECT_EQ(reader.GetPosition(), 32u);
    EXPECT_EQ(cacher.bypassReads, 0);
    EXPECT_FALSE(reader.HasFailed());
    reader.Finish();
}

TEST(CachedReader, ALongReadTakesWholeBlocksStraightFromTheSource)
{
    BlockData data(80);
    CountingCacher cacher(data);
    CachedReader reader;
    reader.Attach(&cacher, 0, 80);
    reader.Skip(5);
    unsigned char out[40]; // bytes 5..44: the rest of block 0, block 1 whole, part of block 2
    reader.Read(out, sizeof(out));
    for (size_t i = 0; i < sizeof(out); ++i)
        ASSERT_EQ(out[i], 5 + i);
    EXPECT_EQ(cacher.bypassReads, 1);
    EXPECT_EQ(cacher.bypassBytes, 16u);
    EXPECT_EQ(reader.GetPosition(), 45u);
    uint8_t next = 0;
    reader.Read(next);
    EXPECT_EQ(next, 45);
}

TEST(CachedReader, ReadsOutsideTheRangeAreReportedOnceAndGiveZeros)
{
    struct Case
    {
        size_t start, size, skip, read;
        const char* message;
    };
    const Case cases[] = {
        {0, 20, 17, 4, "[Position out of bounds! 21 > 20]"},  // one byte past the range end
        {0, 64, 62, 4, "[Position out of bounds! 66 > 64]"},  // past the data
    };
    for (const Case& c : cases)
    {
        BlockData data(64);
        CountingCacher cacher(data);
        CachedReader reader;
        reader.Attach(&cacher, c.start, c.size);
        reader.Skip(c.skip);
        LogCapture log;
        uint32_t value = 0xFFFFFFFF;
        reader.Read(value);
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_EQ(reader.GetPosition(), c.skip); // the cursor does not move
        EXPECT_TRUE(log.Contains("The file 'blocks' is corrupted! Remove it and launch quarn again!")) << log.Text();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        LogCapture second;
        unsigned char big[40];
        reader.Read(big, sizeof(big));
        EXPECT_EQ(second.Text(), "");
        EXPECT_EQ(big[0], 0);
    }
}

// Alignment moves the cursor without a bounds check (it may step over a range end that is not
// a multiple of 4): finishing checks where the reader ended.
TEST(CachedReader, FinishingOutsideTheRangeIsReported)
{
    BlockData data(64);
    CountingCacher cacher(data);
    CachedReader inside;
    inside.Attach(&cacher, 0, 20);
    inside.Skip(17);
    inside.Align4();
    LogCapture quiet;
    EXPECT_EQ(inside.Finish(), 20u);
    EXPECT_EQ(quiet.Text(), "");
    EXPECT_FALSE(inside.HasFailed());

    CachedReader past;
    past.Attach(&cacher, 0, 18);
    past.Skip(17);
    past.Align4();
    LogCapture log;
    EXPECT_EQ(past.Finish(), 20u);
    EXPECT_TRUE(past.HasFailed());
    EXPECT_TRUE(log.Contains("[Position out of bounds! 20 > 18]")) << log.Text();
}

// A skip is checked like a read once it leaves the locked block: past the range or the data it
// is reported once and the cursor stays, so a damaged count cannot carry the reader off.
TEST(CachedReader, ASkipOutOfTheRangeIsReportedAndLeavesTheCursor)
{
    const std::pair<size_t, const char*> cases[] = {{30, "[Position out of bounds! 36 > 20]"},   // past the range
                                                    {100, "[Position out of bounds! 106 > 64]"}}; // past the data
    for (const auto& [skip, message] : cases)
    {
        BlockData data(64);
        CountingCacher cacher(data);
        CachedReader reader;
        reader.Attach(&cacher, 0, 20);
        reader.Skip(6);
        LogCapture log;
        reader.Skip(skip);
        EXPECT_TRUE(reader.HasFailed()) << skip;
        EXPECT_EQ(reader.GetPosition(), 6u) << skip;
        EXPECT_TRUE(log.Contains(message)) << log.Text();
        reader.Finish();
    }
}

TEST(CachedReader, AlignmentMovesOnlyWhenNeeded)
{
    BlockData data(64);
    CountingCacher cacher(data);
    CachedReader reader;
    reader.Attach(&cacher, 0, 64);
    const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {7, 8}, {8, 8}};
    for (auto c : cases)
    {
        reader.Attach(&cacher, 0, 64);
        reader.Skip(c.first);
        reader.Align4();
        EXPECT_EQ(reader.GetPosition(), c.second) << c.first;
    }
}

TEST(CachedWriter, AWriteThatFillsTheBlockMovesToTheNextBlock)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    CachedWriter writer;
    writer.InitWrite(cacher);
    std::vector<unsigned char> first(250, 1);
    writer.Write(first.data(), first.size());
    writer.Align4(); // 250 -> 252
    EXPECT_EQ(writer.GetPosition(), 252u);
    writer.Align4(); // already aligned: nothing
    EXPECT_EQ(writer.GetPosition(), 252u);
    const uint32_t value = 0x04030201;
    writer.Write(value); // exactly the rest of block 0
    EXPECT_EQ(writer.GetPosition(), 256u);
    EXPECT_EQ(bytes.size(), 512u); // block 1 is locked already
    EXPECT_EQ(cacher.GetLockCount(), 1);
    std::vector<unsigned char> big(600, 7);
    writer.Write(big.data(), big.size()); // several blocks in pieces
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(cacher.GetLockCount(), 0);
    ASSERT_EQ(bytes.size(), 856u);
    EXPECT_EQ(bytes[250], 0);
    EXPECT_EQ(bytes[252], 1);
    EXPECT_EQ(bytes[255], 4);
    EXPECT_EQ(bytes[855], 7);
    EXPECT_EQ(bytes.capacity(), 856u);
}

TEST(MemoryCacheWriter, CompletingShortTruncates)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    unsigned char *b, *e;
    cacher.AcquireBlock(2, &b, &e);
    EXPECT_EQ(bytes.size(), 768u);
    cacher.ReleaseBlock(2);
    cacher.CompleteWriting(10);
    EXPECT_EQ(bytes.size(), 10u);
}

TEST(FileCacherRead, KeepsTwoBlocksAndEvictsTheLeastRecentlyUsedUnlockedOne)
{
    const std::string file = WriteScratchFile(CountingBytes(100));
    ASSERT_FALSE(file.empty());
    const char* path = file.c_str();
    {
        FileCacherRead cacher(path, 32, 2);
        EXPECT_EQ(cacher.TotalLength(), 100u);
        unsigned char *b, *e;
        cacher.AcquireBlock(0, &b, &e);
        cacher.AcquireBlock(1, &b, &e);
        cacher.AcquireBlock(3, &b, &e); // all locked: a third block is allocated anyway
        EXPECT_EQ(e - b, 4);            // the last block is short
        EXPECT_EQ(b[0], 96);
        EXPECT_EQ(cacher.CachedBlockCount(), 3u);
        cacher.ReleaseBlock(1); // over the maximum: the only unlocked block goes
        EXPECT_EQ(cacher.CachedBlockCount(), 2u);
        EXPECT_FALSE(cacher.IsBlockCached(1));
        cacher.ReleaseBlock(3);
        cacher.ReleaseBlock(0); // at the maximum: both stay
        EXPECT_EQ(cacher.CachedBlockCount(), 2u);
        cacher.AcquireBlock(0, &b, &e); // refresh block 0: block 3 is now the least recently used
        cacher.ReleaseBlock(0);
        cacher.AcquireBlock(2, &b, &e);
        EXPECT_TRUE(cacher.IsBlockCached(0));
        EXPECT_FALSE(cacher.IsBlockCached(3));
        EXPECT_EQ(b[0], 64);
        cacher.ReleaseBlock(2);

        CachedReader reader;
        reader.Attach(&cacher, 10, 80);
        unsigned char out[80];
        reader.Read(out, sizeof(out));
        EXPECT_EQ(out[0], 10);
        EXPECT_EQ(out[79], 89);
        EXPECT_FALSE(reader.HasFailed());
        reader.Finish();
    }
    unlink(path);
    LogCapture log;
    FileCacherRead missing("/nonexistent/quarn/file", 32, 2);
    EXPECT_TRUE(log.Contains("Could not open file /nonexistent/quarn/file for read"));
    EXPECT_EQ(missing.TotalLength(), 0u);
}

// A direct read that runs past the file's end is a caller's fault: it is reported as fatal,
// the bytes the file has are read and the rest are zeros, never what the destination held.
TEST(FileCacherRead, ADirectReadPastTheEndReadsWhatIsThereAndZerosTheRest)
{
    const std::string file = WriteScratchFile(CountingBytes(40));
    ASSERT_FALSE(file.empty());
    FileCacherRead cacher(file, 32, 2);
    LogCapture log;
    std::vector<unsigned char> direct(20, 0xFF);
    cacher.ReadBypassingBlocks(direct.data(), 30, direct.size());
    EXPECT_TRUE(log.Contains("m_FileSize - position < size")) << log.Text();
    for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ(direct[i], i < 10 ? 30 + i : 0) << i;
    std::vector<unsigned char> beyond(8, 0xFF);
    cacher.ReadBypassingBlocks(beyond.data(), 60, beyond.size());
    EXPECT_EQ(beyond, std::vector<unsigned char>(8, 0));
    unlink(file.c_str());
}

// The length is taken when the file is opened: bytes the file no longer has are served as
// zeros, never as what the block's memory held, and the short read is logged.
TEST(FileCacherRead, AFileThatShrankAfterOpeningServesZerosForWhatItLost)
{
    const std::string file = WriteScratchFile(std::vector<unsigned char>(100, 0xAB));
    ASSERT_FALSE(file.empty());
    const char* path = file.c_str();
    FileCacherRead cacher(path, 32, 2);
    ASSERT_EQ(truncate(path, 40), 0);
    LogCapture log;
    unsigned char *b, *e;
    cacher.AcquireBlock(1, &b, &e); // bytes 32..63; the file now ends at 40
    ASSERT_EQ(e - b, 32);
    EXPECT_EQ(b[7], 0xAB);
    for (int i = 8; i < 32; ++i)
        EXPECT_EQ(b[i], 0) << i;
    cacher.ReleaseBlock(1);
    std::vector<unsigned char> direct(60, 0xFF);
    cacher.ReadBypassingBlocks(direct.data(), 20, direct.size());
    EXPECT_EQ(direct[19], 0xAB);
    EXPECT_EQ(direct[20], 0);
    EXPECT_EQ(direct[59], 0);
    EXPECT_TRUE(log.Contains("Could not read 24 bytes at 40 of the file " + std::string(path) + ": the file is shorter than when it was opened"))
        << log.Text();
    unlink(path);
}

// A read interrupted by a signal is made again: the block holds the file's bytes, not zeros,
// and nothing is logged. Interruptions between the pieces of a read cut short must not lose
// or repeat bytes either.
TEST(FileCacherRead, AnInterruptedReadIsMadeAgain)
{
    const std::string file = WriteScratchFile(CountingBytes(100));
    ASSERT_FALSE(file.empty());
    const char* path = file.c_str();
    struct Case
    {
        const char* name;
        int interruptions;
        bool onlyAfterARead;
        size_t longestRead;
    };
    const Case cases[] = {
        {"one interruption", 1, false, 0},
        {"several interruptions in a row", 5, false, 0},
        {"interruptions between the pieces of a read cut short", 4, true, 7},
    };
    for (const Case& c : cases)
    {
        FileCacherRead cacher(path, 32, 2);
        LogCapture log;
        g_InterruptedReadsLeft = c.interruptions;
        g_InterruptOnlyAfterARead = c.onlyAfterARead;
        g_LastReadWasInterrupted = c.onlyAfterARead; // the first piece is read
        g_LongestRead = c.longestRead;
        unsigned char *b, *e;
        cacher.AcquireBlock(1, &b, &e);
        std::vector<unsigned char> direct(50, 0xFF);
        g_InterruptedReadsLeft = c.interruptions;
        g_LastReadWasInterrupted = c.onlyAfterARead;
        cacher.ReadBypassingBlocks(direct.data(), 45, direct.size());
        const int interruptionsNotMade = g_InterruptedReadsLeft.exchange(0);
        g_InterruptOnlyAfterARead = false;
        g_LongestRead = 0;
        EXPECT_EQ(interruptionsNotMade, 0) << c.name;
        ASSERT_EQ(e - b, 32) << c.name;
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(b[i], 32 + i) << c.name << " block byte " << i;
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(direct[size_t(i)], 45 + i) << c.name << " direct byte " << i;
        cacher.ReleaseBlock(1);
        EXPECT_FALSE(log.Contains("Could not read")) << c.name << ": " << log.Text();
    }
    unlink(path);
}
