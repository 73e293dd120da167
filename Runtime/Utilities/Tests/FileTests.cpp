/*
 * Runs the file, folder and path functions against a real file system, inside a temporary folder
 * that each fixture test creates, makes current and deletes again. Relative names in those tests
 * therefore resolve below that folder. The tests cover contents and positions, descriptor leaks,
 * retries and logging, listings, recursive creation and deletion, locks, and the per-user folders.
 * Some change process-wide state such as the current directory, the environment or the data folder
 * override, and put it back before they end.
 */
#include "Platform/Foundation/Folders.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Counts the entries of /proc/self/fd, which Linux fills with one name per open descriptor of this
// process. Names starting with a dot are the folder's own entries and are skipped.
int CountOpenDescriptors()
{
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            ++count;
    closedir(d);
    return count - 1; // the listing's own descriptor
}

// A fresh folder that is the current directory for the test.
class FileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/quarn-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        m_SavedCurrent = GetCurrentDirectoryString();
        SetCurrentDirectoryString(m_Root);
    }
    void TearDown() override
    {
        // The current directory is put back first, so that it no longer points into the tree about
        // to be deleted.
        SetCurrentDirectoryString(m_SavedCurrent);
        DeleteFileOrDirectory(m_Root);
    }
    // A failed assertion here leaves only this helper: the calling test is marked as failed but
    // carries on.
    void Write(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), relative)) << relative;
    }

    std::string m_Root;
    std::string m_SavedCurrent;
};
} // namespace

TEST_F(FileTest, WholeFilesRoundTripThroughTheCurrentDirectory)
{
    Write("hello.txt", "hello world");
    EXPECT_TRUE(FileExists(m_Root + "/hello.txt"));
    EXPECT_EQ(GetFileLength("hello.txt"), 11);

    // The old text shows that a read replaces the string; further down it shows that a failed read
    // empties it as well.
    std::string text = "stale";
    EXPECT_TRUE(ReadStringFromFile(&text, "hello.txt"));
    EXPECT_EQ(text, "hello world");

    char five[5];
    EXPECT_TRUE(ReadFileBytes("hello.txt", five, 5));
    EXPECT_EQ(std::string(five, 5), "hello");
    char tooMany[12];
    // The file has 11 bytes, so a request for 12 is a failure and not a short read.
    EXPECT_FALSE(ReadFileBytes("hello.txt", tooMany, 12));

    text = "stale";
    EXPECT_FALSE(ReadStringFromFile(&text, "missing.txt"));
    EXPECT_EQ(text, "");
    EXPECT_EQ(GetFileLength("missing.txt"), 0);
    EXPECT_FALSE(FileExists("missing.txt"));
    // The current directory exists but is not a file, so the two existence checks must disagree
    // about it.
    EXPECT_FALSE(FileExists("."));
    EXPECT_TRUE(DirectoryExists("."));
}

// Every path through these calls, failures included, closes what it opened.
TEST_F(FileTest, EveryOpenedFileIsClosedOnEveryPath)
{
    Write("data.bin", "0123456789");
    ASSERT_TRUE(CreateDirectoryAt("folder"));
    Write("folder/inner.txt", "x");
    // The baseline is taken after the set-up writes, so each operation is compared with the same
    // settled number.
    const int before = CountOpenDescriptors();

    // Results are ignored here, as only the descriptor count matters. The entry that calls Open
    // twice on one File leaves the first descriptor for the second Open to close; the entry with a
    // missing folder covers an Open that fails.
    const std::function<void()> operations[] = {
        [] { char b[4]; ReadFileBytes("data.bin", b, 4); },
        [] { char b[64]; ReadFileBytes("data.bin", b, 64); },          // too short
        [] { std::string s; ReadStringFromFile(&s, "data.bin"); },
        [] { std::string s; ReadStringFromFile(&s, "folder"); },       // opens, then the read fails
        [] { GetFileLength("data.bin"); },
        [] { WriteBytesToFile("ab", 2, "written.bin"); },
        [] { IsFileLocked("data.bin"); },
        [] { IsFileLocked("folder"); },
        [] { std::set<std::string> e; GetDirectoryEntries("folder", e); },
        [] { File f; f.Open("data.bin", kReadPermission); },           // left open: the destructor closes
        [] { File f; f.Open("data.bin", kReadWritePermission); f.Open("data.bin", kReadPermission); },
        [] { File f; f.Open("missing/file", kReadPermission, kFileOpenSilent); },
        [] { CreateDirectoryRecursive("x/y/z"); DeleteFileOrDirectory("x"); },
    };
    for (size_t i = 0; i < std::size(operations); ++i)
    {
        operations[i]();
        EXPECT_EQ(CountOpenDescriptors(), before) << "operation " << i;
    }
}

TEST_F(FileTest, PositionedReadsAndWrites)
{
    File file;
    ASSERT_TRUE(file.Open("pos.bin", kWritePermission));
    EXPECT_TRUE(file.Write("abcdef", 6));
    EXPECT_EQ(file.GetPosition(), 6);
    // Overwrites c and d, giving abXYef, and leaves the position at 2 + 2 = 4 and not at the old
    // end.
    EXPECT_TRUE(file.WriteAt(2, "XY", 2));
    EXPECT_EQ(file.GetPosition(), 4);
    file.Close();

    // Opening for reading and writing must keep the contents, since the next read expects the
    // bytes written above.
    ASSERT_TRUE(file.Open("pos.bin", kReadWritePermission));
    char buffer[8] = {};
    EXPECT_EQ(file.ReadAt(1, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "bXY");
    // The read of 3 bytes from offset 1 ended at 4, exactly where this write begins. C streams
    // need a repositioning between a read and a write even when the offset does not change.
    EXPECT_TRUE(file.WriteAt(4, "Q", 1)); // a write right after a read, at the same position
    EXPECT_EQ(file.ReadAt(0, buffer, 6), 6u);
    EXPECT_EQ(std::string(buffer, 6), "abXYQf");

    // Past the end: the short count (possibly 0), and the position stays valid.
    EXPECT_EQ(file.ReadAt(4, buffer, 8), 2u);
    EXPECT_EQ(file.GetPosition(), 6);
    // Reading from offset 100 of a 6-byte file gives no bytes, yet the position moves to the
    // requested offset.
    EXPECT_EQ(file.ReadAt(100, buffer, 8), 0u);
    EXPECT_EQ(file.GetPosition(), 100);
    file.Close();

    ASSERT_TRUE(file.Open("pos.bin", kAppendPermission));
    // Appending starts at the end, so the position is the file's length before anything is
    // written.
    EXPECT_EQ(file.GetPosition(), 6);
    EXPECT_TRUE(file.Write("!", 1));
    file.Close();
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(&text, "pos.bin"));
    EXPECT_EQ(text, "abXYQf!");
}

TEST_F(FileTest, UseOfAClosedFileIsReported)
{
    File file;
    char buffer[4];
    // The first query ends the capture, so all the failing calls have to come before the checks on
    // the log.
    LogCapture log;
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 0u);
    EXPECT_FALSE(file.WriteAt(0, buffer, 4));
    EXPECT_FALSE(file.Write(buffer, 4));
    EXPECT_FALSE(file.Open("pos.bin", 7)); // not an open mode
    EXPECT_TRUE(log.Contains("Reading failed because the file was not opened"));
    EXPECT_TRUE(log.Contains("Writing failed because the file was not opened"));
}

TEST_F(FileTest, OpenRetriesOnlyWhenAskedAndIsSilentOnlyWhenAsked)
{
    {
        // Each capture lives in its own block because googletest allows only one capture of a
        // stream at a time.
        LogCapture log;
        File file;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(file.Open("missing.bin", kReadPermission, kFileOpenRetry | kFileOpenSilent));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Four waits make 0.8 seconds; the bound is slightly lower to leave room for timer
        // rounding.
        EXPECT_GE(seconds, 0.79) << "four waits of 0.2 seconds between five attempts";
        EXPECT_EQ(log.Text(), "");
    }
    {
        LogCapture log;
        File file;
        EXPECT_FALSE(file.Open("missing.bin", kReadPermission));
        EXPECT_TRUE(log.Contains("Failed to open file at path: missing.bin"));
    }
}

TEST_F(FileTest, ListingsSkipVersionControlAndTemporaryNames)
{
    ASSERT_TRUE(CreateDirectoryAt("list"));
    // The last three names must be kept: cvsfile merely begins like CVS, and tmp has no dot before
    // it. The name a.TMP shows that the temporary extension is matched without regard to case.
    for (const char* name : {".svn", "CVS", "notes~", "a.TMP", "b.txt", "cvsfile", "tmp"})
        Write(std::string("list/") + name, "x");
    std::set<std::string> entries;
    EXPECT_TRUE(GetDirectoryEntries("list", entries));
    EXPECT_EQ(entries, (std::set<std::string>{"list/b.txt", "list/cvsfile", "list/tmp"}));
    EXPECT_FALSE(GetDirectoryEntries("nowhere", entries));
}

TEST_F(FileTest, DirectoriesAreCreatedWithTheirParentsAndDeletedWhole)
{
    EXPECT_TRUE(CreateDirectoryRecursive("a/b/c"));
    EXPECT_TRUE(DirectoryExists("a/b/c"));
    EXPECT_TRUE(CreateDirectoryRecursive("a/b/c")) << "already there";
    EXPECT_TRUE(CreateDirectoryRecursive(m_Root + "/abs/d"));
    Write("a/file", "x");
    // The path exists but is a file, so it must not be mistaken for a folder that is already
    // there.
    EXPECT_FALSE(CreateDirectoryRecursive("a/file"));
    EXPECT_FALSE(CreateDirectoryRecursive("a/file/below"));
    EXPECT_FALSE(CreateDirectoryAt("a/file"));

    // A link inside the tree is removed, not followed.
    ASSERT_TRUE(CreateDirectoryAt("outside"));
    Write("outside/keep", "x");
    // Direct system calls get full paths, so they do not depend on how the engine resolves
    // relative ones.
    ASSERT_EQ(symlink((m_Root + "/outside").c_str(), (m_Root + "/a/b/link").c_str()), 0);
    EXPECT_TRUE(DeleteFileOrDirectory("a"));
    EXPECT_FALSE(DirectoryExists("a"));
    EXPECT_TRUE(FileExists("outside/keep"));
    // The tree is already gone, and deleting something that does not exist counts as a failure.
    EXPECT_FALSE(DeleteFileOrDirectory("a"));
}

TEST_F(FileTest, LockedFilesAreFound)
{
    ASSERT_TRUE(CreateDirectoryRecursive("tree/sub"));
    Write("tree/sub/held", "x");
    Write("tree/free", "x");
    EXPECT_FALSE(IsFileLocked("tree"));

    const int holder = open((m_Root + "/tree/sub/held").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file description, so another open of the same file
    // conflicts with it even within this process.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(IsFileLocked("tree/sub/held"));
    // Asking about a folder covers everything below it: the locked file sits two levels down, in
    // tree/sub.
    EXPECT_TRUE(IsFileLocked("tree"));
    EXPECT_FALSE(IsFileLocked("tree/free"));
    // Closing the only descriptor of this description releases the lock, so no explicit unlock is
    // needed.
    close(holder);
    EXPECT_FALSE(IsFileLocked("tree/sub/held"));
    EXPECT_FALSE(IsFileLocked("missing"));
}

TEST_F(FileTest, UserFoldersFollowTheXdgVariablesAndAreCreated)
{
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. The
    // pointers are kept only to tell an unset variable from an empty one and are not read through
    // later.
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string data = savedData ? savedData : "";
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string cache = savedCache ? savedCache : "";

    struct Case
    {
        const char* home;      // null: unset
        const char* dataHome;  // null: unset
        const char* cacheHome; // null: unset
        std::string documents; // relative to the test folder; "-" for empty
        std::string caches;
    };
    // In the first case both XDG variables are absolute, so HOME plays no part; in the next two
    // the folders fall back to paths below HOME; in the last there is nothing to build them from.
    const Case cases[] = {
        {"/h", "@/xdg-data", "@/xdg-cache", "xdg-data/Quarn", "xdg-cache/Quarn"},
        {"@/home", nullptr, nullptr, "home/.local/share/Quarn", "home/.cache/Quarn"},
        {"@/home", "relative/data", "", "home/.local/share/Quarn", "home/.cache/Quarn"}, // ignored
        {nullptr, nullptr, nullptr, "-", "-"},
    };
    // A leading @ stands for the test folder, which is known only at run time: @/home becomes the
    // root followed by /home. Null unsets the variable, while an empty text sets it to empty.
    auto set = [this](const char* name, const char* value) {
        if (!value)
            unsetenv(name);
        else if (value[0] == '@')
            setenv(name, (m_Root + (value + 1)).c_str(), 1);
        else
            setenv(name, value, 1);
    };
    for (const Case& c : cases)
    {
        set("HOME", c.home);
        set("XDG_DATA_HOME", c.dataHome);
        set("XDG_CACHE_HOME", c.cacheHome);
        const std::string documents = GetPersistentDataPath();
        const std::string caches = GetTemporaryCachePath();
        if (c.documents == "-")
        {
            EXPECT_EQ(documents, "");
            EXPECT_EQ(caches, "");
            continue;
        }
        EXPECT_EQ(documents, m_Root + "/" + c.documents);
        EXPECT_EQ(caches, m_Root + "/" + c.caches);
        EXPECT_TRUE(DirectoryExists(documents));
        EXPECT_TRUE(DirectoryExists(caches));
    }

    // A folder that cannot be created gives an empty text.
    Write("blocker", "x");
    set("XDG_DATA_HOME", "@/blocker");
    // The variable names a regular file, so no Quarn folder can be made below it.
    EXPECT_EQ(GetPersistentDataPath(), "");

    auto restore = [](const char* name, const char* saved, const std::string& value) {
        if (saved)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    };
    restore("HOME", savedHome, home);
    restore("XDG_DATA_HOME", savedData, data);
    restore("XDG_CACHE_HOME", savedCache, cache);
}

TEST(DataFolders, DataFolderIsBesideTheExecutableUnlessOverridden)
{
    EXPECT_EQ(GetDataFolderPath(), GetBundlePath() + "/Data");
    EXPECT_EQ(GetRawDataFolderPath(), GetBundlePath() + "/Data/Raw");
    ASSERT_TRUE(IsAbsoluteFilePath(GetBundlePath()));
    // The override replaces the whole data folder path: no /Data is added to it, while the raw
    // folder still gets its /Raw.
    SetDataFolderOverride("/srv/bundle");
    EXPECT_EQ(GetDataFolderPath(), "/srv/bundle");
    EXPECT_EQ(GetRawDataFolderPath(), "/srv/bundle/Raw");
    SetDataFolderOverride("");
}
