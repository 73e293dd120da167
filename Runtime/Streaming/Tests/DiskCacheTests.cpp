#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Streaming/CachingManager.h"
#include "Runtime/Streaming/FileStreamDiskCache.h"
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include <zlib.h>

namespace fs = std::filesystem;

namespace
{
CacheTime g_Now = 1700000000;
CacheTime TestClock() { return g_Now; }

std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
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

std::vector<ContainerFile> Files(uint32_t seed = 1)
{
    return {{"CAB-main", Pattern(150000, seed)}, {"empty", {}}, {"level1.assets", Pattern(70000, seed + 1)}};
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    const std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

const char kUrl[] = "http://example.test/bundles/levels.unity3d?session=1";

class DiskCache : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quarn-diskcache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        m_Library = m_Dir / "Library";
        g_Now = 1700000000;
        SetCacheClockForTests(&TestClock);
        SetCacheLibraryFolderForTests(m_Library.string());
        ResetCachingManagerForTests();
        SetCacheWriteStepHookForTests(nullptr);
    }
    void TearDown() override
    {
        ResetCachingManagerForTests();
        SetCacheWriteStepHookForTests(nullptr);
        SetCacheLibraryFolderForTests("");
        SetCacheClockForTests(nullptr);
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    fs::path Root() const { return m_Library / "QuarnCache"; }
    fs::path Shared() const { return Root() / "Shared"; }
    Cache& CurrentCache()
    {
        Cache* cache = GetCachingManager().GetCurrentCache();
        cache->WaitForScan();
        return *cache;
    }
    fs::path EntryPath(const std::string& url, int version) { return Shared() / GetCacheEntryName(CurrentCache(), url, version); }
    size_t TempFolderCount() const
    {
        if (!fs::exists(Root() / "Temp"))
            return 0;
        return size_t(std::distance(fs::directory_iterator(Root() / "Temp"), fs::directory_iterator()));
    }

    // Feeds a data region to a disk-cache decoder in pieces and finishes it; answers its error.
    static std::string Store(const std::vector<ContainerFile>& files, bool compressed, const std::string& url, int version,
                             uint32_t crc = 0, size_t piece = 40000)
    {
        std::vector<uint8_t> region = BuildContainerDataRegion(files);
        std::unique_ptr<FileStream> decoder;
        if (compressed)
        {
            region = CompressLzmaAlone(region, 1u << 20, 0);
            decoder = std::make_unique<CompressedFileStreamDiskCache>(url, version);
        }
        else
        {
            auto stored = std::make_unique<UncompressedFileStreamDiskCache>(url, version);
            stored->SetSize(uint32_t(region.size()));
            decoder = std::move(stored);
        }
        decoder->SetExpectedCRC(crc);
        for (size_t at = 0; at < region.size(); at += piece)
            decoder->Process(region.data() + at, std::min(piece, region.size() - at));
        decoder->Finish();
        return decoder->GetError();
    }

    void ExpectEntry(const fs::path& entry, const std::vector<ContainerFile>& files)
    {
        ASSERT_TRUE(fs::is_directory(entry)) << entry;
        CacheEntryInfo info;
        ASSERT_TRUE(ParseCacheEntryInfo(ReadText(entry / "__info"), info));
        std::vector<std::string> names;
        for (const ContainerFile& file : files)
        {
            names.push_back(file.name);
            EXPECT_EQ(ReadBytes(entry / file.name), file.bytes) << file.name;
        }
        EXPECT_EQ(info.files, names);
        EXPECT_FALSE(fs::exists(entry / "__lock"));
        EXPECT_FALSE(fs::exists(entry / "__info.tmp"));
    }

    fs::path m_Dir;
    fs::path m_Library;
};

uint64_t FilesSize(const std::vector<ContainerFile>& files)
{
    uint64_t total = 0;
    for (const ContainerFile& file : files)
        total += file.bytes.size();
    return total;
}
} // namespace

TEST(DiskCacheNames, EntriesAreNamedByTheLastPathComponentAndTheVersion)
{
    char dir[] = "/tmp/quarn-cachenames-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    SetCacheLibraryFolderForTests(dir);
    ResetCachingManagerForTests();
    const Cache& cache = *GetCachingManager().GetCurrentCache();
    // The SHA-1 of "levels.unity3d".
    const std::string plain = "e182f97ef058072b3888ecebf4b18d6a8de0a77b";
    EXPECT_EQ(GetCacheEntryName(cache, "http://a.test/x/levels.unity3d", 0), plain);
    EXPECT_EQ(GetCacheEntryName(cache, "https://b.test/y/z/levels.unity3d", 0), plain) << "only the last component counts";
    EXPECT_EQ(GetCacheEntryName(cache, "http://a.test/x/levels.unity3d?t=5", 0), plain) << "the query does not count";
    EXPECT_EQ(GetCacheEntryName(cache, "http://a.test/x/levels.unity3d", 1), plain + "@1");
    EXPECT_EQ(GetCacheEntryName(cache, "http://a.test/x/levels.unity3d", 2), plain + "@2");
    EXPECT_NE(GetCacheEntryName(cache, "http://a.test/x/other.unity3d", 0), plain);
    ResetCachingManagerForTests();
    SetCacheLibraryFolderForTests("");
    fs::remove_all(dir);
}

TEST(DiskCacheNames, OnlyPlainFileNamesAreWritten)
{
    for (const char* name : {"CAB-1.assets", "a", "_x_", "level-0.resS", "..a", "A.B.C"})
        EXPECT_TRUE(IsPlainCacheFileName(name)) << name;
    for (const char* name : {"", ".", "..", "__info", "__lock", "../x", "a/b", "/abs", "sp ace", "a\\b", "tab\t", "é"})
        EXPECT_FALSE(IsPlainCacheFileName(name)) << name;
}

TEST(DiskCacheRecords, InfoFilesKeepTheirTextAndTimesBeyond2038)
{
    CacheEntryInfo entry;
    entry.writeTime = 4102444800; // 2100-01-01
    entry.files = {"CAB-main", "level1"};
    EXPECT_EQ(FormatCacheEntryInfo(entry), "-1\n4102444800\n2\nCAB-main\nlevel1\n");
    CacheEntryInfo read;
    ASSERT_TRUE(ParseCacheEntryInfo(FormatCacheEntryInfo(entry), read));
    EXPECT_EQ(read.writeTime, entry.writeTime);
    EXPECT_EQ(read.files, entry.files);

    CacheInfo cache;
    cache.expirationTime = 4102444800;
    cache.oldestWriteTime = 3000000000;
    EXPECT_EQ(FormatCacheInfo(cache), "4102444800\n1\n3000000000\n");
    CacheInfo readCache;
    ASSERT_TRUE(ParseCacheInfo(FormatCacheInfo(cache), readCache));
    EXPECT_EQ(readCache.expirationTime, cache.expirationTime);
    EXPECT_EQ(readCache.oldestWriteTime, cache.oldestWriteTime);
    ASSERT_TRUE(ParseCacheInfo("77\n3\n", readCache)) << "line 3 is optional";
    EXPECT_EQ(readCache.expirationTime, 77);

    for (const char* bad : {"", "1\n5\n0\n", "-1\n5\n2\na\n", "-1\n5\n1\n../x\n", "-1\nx\n0\n", "-1\n5\n-1\n",
                            "-1\n99999999999999999999999\n0\n"})
        EXPECT_FALSE(ParseCacheEntryInfo(bad, read)) << bad;
    for (const char* bad : {"", "5\n", "5\n0\n0\n", "x\n1\n", "-5\n1\n", "5\n1\nz\n"})
        EXPECT_FALSE(ParseCacheInfo(bad, readCache)) << bad;
}

TEST_F(DiskCache, ADownloadIsCachedAsAFolderOfItsFiles)
{
    for (bool compressed : {true, false})
        for (size_t piece : {size_t(333), size_t(40000), size_t(1u << 22)})
        {
            SCOPED_TRACE(std::to_string(compressed) + " " + std::to_string(piece));
            ResetCachingManagerForTests();
            fs::remove_all(Root());
            testing::internal::CaptureStdout();
            EXPECT_EQ(Store(Files(), compressed, kUrl, 3, 0, piece), "");
            const std::string out = testing::internal::GetCapturedStdout();
            const fs::path entry = EntryPath(kUrl, 3);
            EXPECT_NE(out.find(std::string(kUrl) + " cached to " + entry.string()), std::string::npos) << out;
            ExpectEntry(entry, Files());
            CacheEntryInfo info;
            ParseCacheEntryInfo(ReadText(entry / "__info"), info);
            EXPECT_EQ(info.writeTime, g_Now);
            EXPECT_EQ(TempFolderCount(), 0u);
            const std::vector<Cache::EntryRecord> records = CurrentCache().GetEntries();
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].path, entry.string());
            EXPECT_EQ(records[0].version, 3);
            EXPECT_EQ(records[0].size, FilesSize(Files()) + ReadText(entry / "__info").size());
            EXPECT_EQ(CurrentCache().GetBytesUsed(), records[0].size);
        }
}

TEST_F(DiskCache, ARestartCountsTheEntriesOnDisk)
{
    ASSERT_EQ(Store(Files(1), true, "http://a.test/one", 0), "");
    g_Now += 10;
    ASSERT_EQ(Store(Files(2), false, "http://a.test/two", 7), "");
    ResetCachingManagerForTests();
    const std::vector<Cache::EntryRecord> records = CurrentCache().GetEntries();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].writeTime, g_Now - 10) << "oldest first";
    EXPECT_EQ(records[1].version, 7);
    CacheInfo info;
    ASSERT_TRUE(ParseCacheInfo(ReadText(Shared() / "__info"), info));
    EXPECT_EQ(info.oldestWriteTime, g_Now - 10);
    EXPECT_EQ(info.expirationTime, g_Now + Cache::kExpirationDelay);
}

TEST_F(DiskCache, WritingTheSameEntryAgainReplacesItAndCountsItOnce)
{
    ASSERT_EQ(Store(Files(1), true, kUrl, 1), "");
    g_Now += 5;
    ASSERT_EQ(Store(Files(9), true, kUrl, 1), "");
    ExpectEntry(EntryPath(kUrl, 1), Files(9));
    EXPECT_EQ(CurrentCache().GetEntries().size(), 1u);
    EXPECT_EQ(TempFolderCount(), 0u);
}

// File names come from the downloaded directory: anything but a plain name could reach
// outside the entry folder or overwrite the cache's own records.
TEST_F(DiskCache, ADirectoryWithANameThatIsNotPlainWritesNothing)
{
    for (const char* name : {"../escaped", "..", ".", "__info", "__lock", "sub/file", ""})
    {
        SCOPED_TRACE(name);
        std::vector<ContainerFile> files = Files();
        files[1].name = name;
        files[1].bytes = {1, 2, 3};
        EXPECT_EQ(Store(files, true, kUrl, 0), "Couldn't write to cache file!");
        EXPECT_FALSE(fs::exists(EntryPath(kUrl, 0)));
        EXPECT_FALSE(fs::exists(Root() / "Temp" / "escaped"));
        EXPECT_EQ(TempFolderCount(), 0u);
    }
}

TEST_F(DiskCache, AnExpectedCRCIsCheckedBeforeTheEntryAppears)
{
    const std::vector<uint8_t> region = BuildContainerDataRegion(Files());
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const ContainerFile& file : Files())
        if (!file.bytes.empty()) // zlib answers the initial value for a null buffer
            crc = crc32(crc, file.bytes.data(), uInt(file.bytes.size()));
    for (bool compressed : {true, false})
    {
        EXPECT_EQ(Store(Files(), compressed, kUrl, 0, uint32_t(crc) ^ 1).substr(0, 23), "CRC Mismatch. Expected ");
        EXPECT_FALSE(fs::exists(EntryPath(kUrl, 0)));
        EXPECT_EQ(TempFolderCount(), 0u);
        EXPECT_EQ(Store(Files(), compressed, kUrl, 0, uint32_t(crc)), "");
        ExpectEntry(EntryPath(kUrl, 0), Files());
        fs::remove_all(EntryPath(kUrl, 0));
    }
}

TEST_F(DiskCache, AnAbortedDownloadLeavesNoEntry)
{
    std::vector<uint8_t> region = CompressLzmaAlone(BuildContainerDataRegion(Files()), 1u << 20, 0);
    {
        CompressedFileStreamDiskCache decoder(kUrl, 0);
        decoder.Process(region.data(), region.size() / 2);
        EXPECT_EQ(TempFolderCount(), 1u);
        decoder.MarkAborted();
        decoder.Finish();
        EXPECT_EQ(decoder.GetError(), "");
    }
    EXPECT_FALSE(fs::exists(EntryPath(kUrl, 0)));
    EXPECT_EQ(TempFolderCount(), 0u);
    {
        // Three quarters, without an abort: short data is no entry either.
        CompressedFileStreamDiskCache decoder(kUrl, 0);
        decoder.Process(region.data(), region.size() * 3 / 4);
        decoder.Finish();
    }
    EXPECT_FALSE(fs::exists(EntryPath(kUrl, 0)));
    EXPECT_EQ(TempFolderCount(), 0u);
}

TEST_F(DiskCache, AnEntryOlderThan150DaysIsDeletedByTheNextScan)
{
    ASSERT_EQ(Store(Files(1), false, "http://a.test/old", 0), "");
    g_Now += 1000;
    ASSERT_EQ(Store(Files(2), false, "http://a.test/new", 0), "");
    const fs::path oldEntry = EntryPath("http://a.test/old", 0);
    const fs::path newEntry = EntryPath("http://a.test/new", 0);
    // A link inside the old entry to a folder outside: deleting the entry removes the link only.
    fs::create_directories(m_Dir / "outside");
    std::ofstream(m_Dir / "outside" / "keep") << "kept";
    fs::create_directory_symlink(m_Dir / "outside", oldEntry / "link");
    // An entry whose record cannot be read counts as unexpired.
    fs::create_directories(Shared() / "unreadable");
    std::ofstream(Shared() / "unreadable" / "__info") << "garbage";

    g_Now += Cache::kExpirationDelay - 1000 + 1;
    ResetCachingManagerForTests();
    const std::vector<Cache::EntryRecord> records = CurrentCache().GetEntries();
    EXPECT_FALSE(fs::exists(oldEntry));
    EXPECT_TRUE(fs::exists(newEntry)) << "written exactly 150 days ago";
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path, (Shared() / "unreadable").string());
    EXPECT_EQ(records[1].path, newEntry.string());
    EXPECT_EQ(ReadText(m_Dir / "outside" / "keep"), "kept");
}

TEST_F(DiskCache, ANewEntryThatDoesNotFitDeletesTheOldestUnlockedEntriesFirst)
{
    const std::vector<ContainerFile> files = {{"CAB-a", Pattern(10000, 1)}};
    for (int i = 0; i < 3; ++i)
    {
        g_Now += 1;
        ASSERT_EQ(Store(files, false, "http://a.test/e" + std::to_string(i), 0), "");
    }
    const uint64_t entrySize = CurrentCache().GetEntries()[0].size;
    // Room for three entries and a half: the fourth must free one.
    GetCachingManager().CreateCache("Shared", entrySize * 7 / 2, false);
    CurrentCache();
    // The oldest entry is in use: it stays, the next one goes.
    const int held = open((EntryPath("http://a.test/e0", 0) / "CAB-a").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    g_Now += 1;
    ASSERT_EQ(Store(files, false, "http://a.test/e3", 0), "");
    EXPECT_TRUE(fs::exists(EntryPath("http://a.test/e0", 0)));
    EXPECT_FALSE(fs::exists(EntryPath("http://a.test/e1", 0)));
    EXPECT_TRUE(fs::exists(EntryPath("http://a.test/e2", 0)));
    EXPECT_TRUE(fs::exists(EntryPath("http://a.test/e3", 0)));
    EXPECT_EQ(CurrentCache().GetBytesUsed(), 3 * entrySize);

    // Too big for the cache even when everything that may go has gone.
    const std::vector<ContainerFile> big = {{"CAB-big", Pattern(size_t(entrySize * 3), 2)}};
    EXPECT_EQ(Store(big, false, "http://a.test/big", 0), "Not enough space in cache to write file.");
    EXPECT_FALSE(fs::exists(EntryPath("http://a.test/big", 0)));
    EXPECT_TRUE(fs::exists(EntryPath("http://a.test/e0", 0))) << "locked";
    EXPECT_EQ(TempFolderCount(), 0u);
    close(held);
}

TEST_F(DiskCache, StartUpDeletesTemporaryFoldersThatNoWriterHolds)
{
    const fs::path temp = Root() / "Temp";
    fs::create_directories(temp / "nolock");
    std::ofstream(temp / "nolock" / "CAB-x") << "partial";
    fs::create_directories(temp / "unheld");
    std::ofstream(temp / "unheld" / "__lock") << "";
    fs::create_directories(temp / "held");
    std::ofstream(temp / "held" / "__lock") << "";
    fs::create_directories(m_Dir / "outside");
    std::ofstream(m_Dir / "outside" / "keep") << "kept";
    fs::create_directory_symlink(m_Dir / "outside", temp / "link");
    const int held = open((temp / "held" / "__lock").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    GetCachingManager();
    EXPECT_FALSE(fs::exists(temp / "nolock"));
    EXPECT_FALSE(fs::exists(temp / "unheld"));
    EXPECT_TRUE(fs::exists(temp / "held"));
    EXPECT_FALSE(fs::is_symlink(temp / "link"));
    EXPECT_EQ(ReadText(m_Dir / "outside" / "keep"), "kept");
    close(held);
}

TEST_F(DiskCache, ACachedDownloadThroughAWebStreamBecomesAnEntry)
{
    ContainerOptions options;
    options.levelFileCounts = {1, 3};
    options.dictionarySize = 1u << 20;
    options.preset = 0;
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed);
        options.compressed = compressed;
        const std::vector<uint8_t> bytes = WriteContainer(Files(), options);
        WebStream* stream = new WebStream(kUrl, 4, 0);
        stream->Retain();
        testing::internal::CaptureStdout();
        stream->FeedData(bytes.data(), bytes.size(), true);
        stream->WaitAndUpdate();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(stream->GetError(), "");
        EXPECT_TRUE(stream->IsFinished());
        EXPECT_EQ(stream->GetLevelsAvailable(), 2);
        EXPECT_EQ(stream->GetCachePath(), kUrl);
        ASSERT_NE(stream->GetDecoder(), nullptr);
        EXPECT_EQ(stream->GetDecoder()->GetKind(), compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
        EXPECT_EQ(stream->GetDecoder()->GetFiles().size(), 3u);
        ExpectEntry(EntryPath(kUrl, 4), Files());
        stream->Release();
        fs::remove_all(EntryPath(kUrl, 4));
    }
}

// The cache cannot take a container whose names are not plain: the download is decoded into
// memory instead and still succeeds.
TEST_F(DiskCache, AFailingCacheWriteOnTheFirstChunkFallsBackToMemory)
{
    std::vector<ContainerFile> files = Files();
    files[1].name = "../x";
    files[1].bytes = {7};
    const std::vector<uint8_t> bytes = WriteContainer(files);
    WebStream* stream = new WebStream(kUrl, 0, 0);
    stream->Retain();
    stream->FeedData(bytes.data(), bytes.size(), true);
    stream->WaitAndUpdate();
    EXPECT_EQ(stream->GetError(), "");
    EXPECT_EQ(stream->GetCachePath(), "");
    ASSERT_NE(stream->GetDecoder(), nullptr);
    EXPECT_EQ(stream->GetDecoder()->GetKind(), FileStream::kCompressedMemory);
    std::vector<uint8_t> read;
    EXPECT_TRUE(stream->GetDecoder()->ReadFile("CAB-main", read));
    EXPECT_EQ(read, files[0].bytes);
    stream->Release();
    EXPECT_FALSE(fs::exists(EntryPath(kUrl, 0)));
    EXPECT_FALSE(fs::exists(Root() / "x"));
    EXPECT_EQ(TempFolderCount(), 0u);
}

TEST_F(DiskCache, AStreamReleasedMidDownloadLeavesNoEntry)
{
    const std::vector<uint8_t> bytes = WriteContainer(Files());
    WebStream* stream = new WebStream(kUrl, 0, 0);
    stream->Retain();
    stream->FeedData(bytes.data(), bytes.size() / 2, false);
    stream->Release();
    EXPECT_FALSE(fs::exists(EntryPath(kUrl, 0)));
    EXPECT_EQ(TempFolderCount(), 0u);
}

// A process killed at any step of writing an entry leaves the entry it had, or the new one
// whole; the next start removes what the dead writer left in "Temp".
TEST_F(DiskCache, AWriterKilledAtEachStepLeavesTheOldEntryOrTheNewOneWhole)
{
    struct Case
    {
        CacheWriteStep step;
        bool expectNew;
    };
    const Case cases[] = {
        {kCacheStepFileWritten, false}, {kCacheStepInfoTempWritten, false}, {kCacheStepInfoRenamed, false},
        {kCacheStepLockRemoved, false}, {kCacheStepEntryMoved, true},       {kCacheStepOldEntryDeleted, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.step));
        ASSERT_EQ(Store(Files(1), true, kUrl, 2), "");
        const fs::path entry = EntryPath(kUrl, 2);
        ResetCachingManagerForTests();
        static CacheWriteStep killAt;
        killAt = c.step;
        EXPECT_EXIT(
            {
                std::vector<uint8_t> region = BuildContainerDataRegion(Files(5));
                UncompressedFileStreamDiskCache decoder(kUrl, 2);
                decoder.SetSize(uint32_t(region.size()));
                GetCachingManager().GetCurrentCache()->WaitForScan();
                SetCacheWriteStepHookForTests([](CacheWriteStep step) {
                    if (step == killAt)
                        _exit(17); // dies here, without unwinding
                });
                for (size_t at = 0; at < region.size(); at += 50000)
                    decoder.Process(region.data() + at, std::min<size_t>(50000, region.size() - at));
                decoder.Finish();
                _exit(0);
            },
            testing::ExitedWithCode(17), "");
        ExpectEntry(entry, c.expectNew ? Files(5) : Files(1));
        ResetCachingManagerForTests();
        GetCachingManager().GetCurrentCache()->WaitForScan();
        EXPECT_EQ(TempFolderCount(), 0u);
        EXPECT_EQ(CurrentCache().GetEntries().size(), 1u);
        ResetCachingManagerForTests();
        fs::remove_all(Root());
    }
}

// The cache's own record is rewritten at every start; a crash in the middle keeps it readable.
TEST_F(DiskCache, AStartKilledWhileRewritingTheCacheRecordKeepsItReadable)
{
    ASSERT_EQ(Store(Files(1), true, kUrl, 0), "");
    ResetCachingManagerForTests();
    CurrentCache(); // the start that writes the record first
    ResetCachingManagerForTests();
    const std::string before = ReadText(Shared() / "__info");
    ASSERT_NE(before, "");
    for (CacheWriteStep step : {kCacheStepInfoTempWritten, kCacheStepInfoRenamed})
    {
        static CacheWriteStep killAt;
        killAt = step;
        g_Now += 100;
        EXPECT_EXIT(
            {
                SetCacheWriteStepHookForTests([](CacheWriteStep s) {
                    if (s == killAt)
                        _exit(17);
                });
                GetCachingManager().GetCurrentCache()->WaitForScan();
                _exit(0);
            },
            testing::ExitedWithCode(17), "");
        CacheInfo info;
        const std::string text = ReadText(Shared() / "__info");
        EXPECT_TRUE(ParseCacheInfo(text, info)) << int(step) << " [" << text << "]";
        if (step == kCacheStepInfoTempWritten)
            EXPECT_EQ(text, before);
        else
            EXPECT_EQ(info.expirationTime, g_Now + Cache::kExpirationDelay);
    }
}

TEST(DiskCacheFolders, TheLibraryFolderLiesInTheXdgCacheFolder)
{
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_CACHE_HOME", "/tmp/quarn-xdg-test", 1);
    SetCacheLibraryFolderForTests("");
    ResetCachingManagerForTests();
    EXPECT_EQ(GetCachingManager().GetRoot(), "/tmp/quarn-xdg-test/Quarn/Library/QuarnCache");
    ResetCachingManagerForTests();
    if (saved)
        setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    fs::remove_all("/tmp/quarn-xdg-test");
}

TEST_F(DiskCache, AnEntryInUseIsNotReplaced)
{
    ASSERT_EQ(Store(Files(1), false, kUrl, 0), "");
    const fs::path entry = EntryPath(kUrl, 0);
    const int held = open((entry / "CAB-main").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(Store(Files(2), false, kUrl, 0), "Couldn't remove existing cached file.");
    ExpectEntry(entry, Files(1));
    EXPECT_EQ(TempFolderCount(), 0u);
    close(held);
}

// Levels of a cached download count only once the entry is in place.
// (Fails by hanging if the first level's data is never decoded.)
TEST_F(DiskCache, ACachedStreamCountsItsLevelsOnlyWhenFinished)
{
    ContainerOptions options;
    options.compressed = false;
    options.levelFileCounts = {1, 2};
    const std::vector<uint8_t> bytes = WriteContainer({{"CAB-level0", Pattern(300000, 1)}, {"level1", Pattern(200000, 2)}}, options);
    WebStream* stream = new WebStream(kUrl, 0, 0);
    stream->Retain();
    const size_t part = 3 * WebStream::kChunkSize; // the header and the first level, in whole chunks
    stream->FeedData(bytes.data(), part, false);
    while (!stream->GetDecoder() || stream->GetDecoder()->GetProcessedSize() < stream->GetHeader().levels[0].second)
        Thread::Sleep(0.001);
    UpdateAllWebStreams();
    EXPECT_EQ(stream->GetLevelsAvailable(), 0);
    EXPECT_FALSE(stream->AreFirstLevelsLoaded());
    testing::internal::CaptureStdout();
    stream->FeedData(bytes.data() + part, bytes.size() - part, true);
    stream->WaitAndUpdate();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(stream->GetLevelsAvailable(), 2);
    EXPECT_TRUE(stream->AreFirstLevelsLoaded());
    stream->Release();
}
