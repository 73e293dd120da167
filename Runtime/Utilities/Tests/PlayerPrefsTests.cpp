#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Runtime/Utilities/PlayerPrefsFile.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{
class PlayerPrefsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quarn-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        m_Path = m_Dir + "/sub/PlayerPrefs"; // the folder is created by the first Sync
        PlayerPrefs::SetStorePath(m_Path);
    }

    void TearDown() override
    {
        PlayerPrefs::SetSyncStepHookForTests(nullptr);
        PlayerPrefs::SetStorePath(std::string());
        fs::remove_all(m_Dir);
    }

    // Drops the values in memory and loads the file again, as a new process would.
    void Reload() { PlayerPrefs::SetStorePath(m_Path); }

    std::vector<uint8_t> FileBytes() const { return BytesOf(m_Path); }

    static std::vector<uint8_t> BytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        fs::create_directories(fs::path(m_Path).parent_path());
        std::ofstream out(m_Path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string m_Dir;
    std::string m_Path;
};
} // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveSyncAndReload)
{
    const std::string withNul("a\0b", 3);
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 5};
    const std::string strings[] = {"", "plain", "ünïcødé ✓", withNul, std::string(100000, 'x')};
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_TRUE(PlayerPrefs::SetInt("int" + std::to_string(i), ints[i]));
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_TRUE(PlayerPrefs::SetString("string" + std::to_string(i), strings[i]));
    PlayerPrefs::SetInt("a@b", 5);
    PlayerPrefs::SetString("", "empty key");
    PlayerPrefs::Sync();
    PlayerPrefs::SetInt("not synced", 1); // set after the last Sync: lost, as on the device

    Reload();
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("string" + std::to_string(i), "default"), strings[i]);
    EXPECT_EQ(PlayerPrefs::GetInt("a_b", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetString("", "x"), "empty key");
    EXPECT_EQ(PlayerPrefs::GetInt("not synced", 7), 7);
}

TEST_F(PlayerPrefsTest, AtSignsAndUnderscoresNameTheSameKeyAndTypesDoNotMix)
{
    PlayerPrefs::SetInt("a@b", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("a_b", 0), 5);
    PlayerPrefs::SetString("@@", "s");
    EXPECT_EQ(PlayerPrefs::GetString("__"), "s");

    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("number", 12);
    EXPECT_EQ(PlayerPrefs::GetInt("text", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetString("number", "default"), "default");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);

    // A key changes type when set again with the other kind.
    PlayerPrefs::SetInt("text", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("text", 0), 4);
    EXPECT_EQ(PlayerPrefs::GetString("text", "d"), "d");
}

TEST_F(PlayerPrefsTest, CorruptFilesAreReportedAndReplacedByAnEmptyStore)
{
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::SetString("name", "player one");
    PlayerPrefs::Sync();
    const std::vector<uint8_t> good = FileBytes();
    ASSERT_GT(good.size(), 16u);

    std::vector<std::vector<uint8_t>> corrupt;
    for (size_t n = 0; n < good.size(); n += 3) // truncations
        corrupt.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
    for (size_t i = 0; i < good.size(); ++i) // one flipped bit anywhere
    {
        std::vector<uint8_t> flipped = good;
        flipped[i] ^= 0x10;
        corrupt.push_back(flipped);
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    corrupt.push_back(longer);
    corrupt.push_back(std::vector<uint8_t>(4096, 0xFF));

    for (size_t i = 0; i < corrupt.size(); ++i)
    {
        SCOPED_TRACE(i);
        WriteFile(corrupt[i]);
        testing::internal::CaptureStdout();
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "none");
        EXPECT_NE(testing::internal::GetCapturedStdout().find("corrupt"), std::string::npos);
    }

    // The next Sync replaces the corrupt file with a sound one, and keeps the damaged one beside
    // it under a name of its own first.
    PlayerPrefs::SetInt("level", 8);
    testing::internal::CaptureStdout();
    PlayerPrefs::Sync();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is kept as '" + m_Path + ".damaged'"), std::string::npos);
    EXPECT_EQ(BytesOf(m_Path + ".damaged"), corrupt.back());
    testing::internal::CaptureStdout();
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A second damaged file is kept beside the first, which stays as it was; a Sync that follows
    // keeps nothing more.
    WriteFile(corrupt.front());
    testing::internal::CaptureStdout();
    Reload();
    PlayerPrefs::SetInt("level", 9);
    PlayerPrefs::Sync();
    PlayerPrefs::SetInt("level", 10);
    PlayerPrefs::Sync();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(BytesOf(m_Path + ".damaged"), corrupt.back());
    EXPECT_EQ(BytesOf(m_Path + ".damaged-2"), corrupt.front());
    EXPECT_FALSE(fs::exists(m_Path + ".damaged-3"));
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 10);
}

// Running without the permission to override file modes (as the root user has it), so that a
// file's mode stops this thread's reads: the effective capabilities are per thread.
class WithoutFileModeOverride
{
public:
    WithoutFileModeOverride()
    {
        if (syscall(SYS_capget, &m_Header, m_Saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_Saved[0], m_Saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_Lowered = syscall(SYS_capset, &m_Header, lowered) == 0;
    }
    ~WithoutFileModeOverride()
    {
        if (m_Lowered)
            syscall(SYS_capset, &m_Header, m_Saved);
    }

private:
    __user_cap_header_struct m_Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_Saved[2] = {};
    bool m_Lowered = false;
};

// A file that is there but cannot be read may be sound: the run says so once, keeps its values
// in memory, and never writes over the file.
TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::Sync();
    const std::vector<uint8_t> sound = FileBytes();
    fs::permissions(m_Path, fs::perms::none);
    {
        WithoutFileModeOverride lowered;
        ASSERT_FALSE(std::ifstream(m_Path).is_open()) << "the file's mode must stop reads here";
        testing::internal::CaptureStdout();
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
        PlayerPrefs::SetInt("level", 1);
        PlayerPrefs::Sync();
        PlayerPrefs::SetString("name", "kept in memory");
        PlayerPrefs::Sync();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Could not read the preferences file '" + m_Path + "': Permission denied; this run keeps its preferences in memory"), std::string::npos) << out;
        EXPECT_EQ(out.find("Could not read", out.find("Could not read") + 1), std::string::npos) << "said once: " << out;
        EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 1);
        EXPECT_EQ(PlayerPrefs::GetString("name"), "kept in memory");
    }
    fs::permissions(m_Path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FileBytes(), sound);
    for (const auto& entry : fs::directory_iterator(fs::path(m_Path).parent_path()))
        EXPECT_EQ(entry.path(), m_Path) << "nothing is written beside it either";
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7);
}

// Another writer of the same file (a second player on the same data home) that saves while this
// one is between writing its temporary file and renaming it: each has a temporary file of its
// own, so both saves succeed and the file holds one whole set of values, the last renamed.
TEST_F(PlayerPrefsTest, TwoWritersOfOneFileWriteNoTemporaryFileOfTheOther)
{
    PlayerPrefsMap other;
    other["level"].intValue = 3;
    static std::vector<uint8_t> otherBytes;
    otherBytes = WritePlayerPrefsFile(other);
    static std::string path;
    path = m_Path;
    static std::string otherError;
    static bool otherSaved;
    otherSaved = false;
    PlayerPrefs::SetInt("level", 9);
    PlayerPrefs::SetSyncStepHookForTests([](PlayerPrefs::SyncStep step) {
        if (step == PlayerPrefs::kSyncTempWritten && !otherSaved)
            otherSaved = AtomicFile::Write(path, otherBytes.data(), otherBytes.size(), nullptr, otherError);
    });
    testing::internal::CaptureStdout();
    PlayerPrefs::Sync();
    const std::string out = testing::internal::GetCapturedStdout();
    PlayerPrefs::SetSyncStepHookForTests(nullptr);
    EXPECT_TRUE(otherSaved) << otherError;
    EXPECT_EQ(out, "");
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 9);
    for (const auto& entry : fs::directory_iterator(fs::path(m_Path).parent_path()))
        EXPECT_EQ(entry.path(), m_Path) << "no temporary file is left";
}

TEST_F(PlayerPrefsTest, ACrashDuringSyncLeavesTheOldOrTheNewFileWhole)
{
    PlayerPrefs::SetInt("score", 1);
    PlayerPrefs::SetString("name", "old");
    PlayerPrefs::Sync();
    std::vector<uint8_t> damagedBytes = FileBytes();
    damagedBytes[damagedBytes.size() / 2] ^= 0x10;

    struct Case
    {
        PlayerPrefs::SyncStep crashAt;
        bool damaged; // the file the run read was damaged: its copy is kept before it is replaced
        bool expectNew;
    };
    const Case cases[] = {
        {PlayerPrefs::kSyncTempWritten, false, false},
        {PlayerPrefs::kSyncRenamed, false, true},
        {PlayerPrefs::kSyncDamagedKept, true, false},
        {PlayerPrefs::kSyncTempWritten, true, false},
        {PlayerPrefs::kSyncRenamed, true, true},
    };
    auto tempFiles = [this] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(m_Path).parent_path()))
            count += entry.path().extension() == ".tmp";
        return count;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.crashAt << (c.damaged ? " damaged" : ""));
        if (c.damaged)
            WriteFile(damagedBytes);
        testing::internal::CaptureStdout();
        Reload();
        PlayerPrefs::GetInt("score");
        testing::internal::GetCapturedStdout();
        static PlayerPrefs::SyncStep crashAt;
        crashAt = c.crashAt;
        EXPECT_EXIT(
            {
                PlayerPrefs::SetInt("score", 2);
                PlayerPrefs::SetString("name", std::string(50000, 'n'));
                PlayerPrefs::SetInt("extra", 3);
                PlayerPrefs::SetSyncStepHookForTests([](PlayerPrefs::SyncStep step) {
                    if (step == crashAt)
                        _exit(17); // the process dies here, without unwinding or flushing anything
                });
                PlayerPrefs::Sync();
                _exit(0);
            },
            testing::ExitedWithCode(17), "");

        testing::internal::CaptureStdout();
        Reload();
        const bool oldFile = !c.expectNew && !c.damaged;
        EXPECT_EQ(PlayerPrefs::GetInt("score", -1), c.expectNew ? 2 : oldFile ? 1 : -1);
        EXPECT_EQ(PlayerPrefs::GetString("name", "?"), c.expectNew ? std::string(50000, 'n') : oldFile ? "old" : "?");
        EXPECT_EQ(PlayerPrefs::GetInt("extra", -1), c.expectNew ? 3 : -1);
        const bool reportsDamage = c.damaged && !c.expectNew; // the damaged file is still there
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("is corrupt") != std::string::npos, reportsDamage);
        if (c.damaged)
            EXPECT_EQ(BytesOf(m_Path + ".damaged"), damagedBytes) << "the damaged file's copy is whole";
        // A crash after its temporary file was written leaves that file behind.
        EXPECT_EQ(tempFiles(), c.crashAt == PlayerPrefs::kSyncTempWritten ? 1 : 0);

        // A temporary file left behind by the crash does not stop the next Sync, which removes it.
        PlayerPrefs::SetInt("after", 1);
        testing::internal::CaptureStdout();
        PlayerPrefs::Sync();
        testing::internal::GetCapturedStdout();
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("after", 0), 1);
        EXPECT_EQ(tempFiles(), 0);

        // Back to the old state for the next case.
        PlayerPrefs::SetStorePath(m_Path);
        fs::remove_all(fs::path(m_Path).parent_path());
        Reload();
        PlayerPrefs::SetInt("score", 1);
        PlayerPrefs::SetString("name", "old");
        PlayerPrefs::Sync();
    }
}

namespace
{
int g_FilesWritten = 0;
void CountWrites(PlayerPrefs::SyncStep step)
{
    if (step == PlayerPrefs::kSyncTempWritten)
        ++g_FilesWritten;
}
} // namespace

// A Sync writes the file only when its bytes would change: values set again to what is stored
// (the game saving its whole state when one value moved) cost no write and no wait for the disk.
TEST_F(PlayerPrefsTest, ASyncThatWouldWriteTheStoredBytesAgainWritesNothing)
{
    struct Case
    {
        const char* name;
        bool reload; // the stored values read back from the file first, as by a new process
        void (*change)();
        bool written;
    };
    const Case cases[] = {
        {"the same integer", false, [] { PlayerPrefs::SetInt("level", 7); }, false},
        {"the same string", false, [] { PlayerPrefs::SetString("name", "one"); }, false},
        {"the same values after a reload", true, [] { PlayerPrefs::SetInt("level", 7); PlayerPrefs::SetString("name", "one"); }, false},
        {"a value changed and set back", false, [] { PlayerPrefs::SetInt("level", 8); PlayerPrefs::SetInt("level", 7); }, false},
        {"a changed integer", false, [] { PlayerPrefs::SetInt("level", 8); }, true},
        {"a changed integer after a reload", true, [] { PlayerPrefs::SetInt("level", 8); }, true},
        {"an integer stored as its text", false, [] { PlayerPrefs::SetString("level", "7"); }, true},
        {"a new key", false, [] { PlayerPrefs::SetInt("other", 0); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Dir + "/sub");
        Reload();
        PlayerPrefs::SetInt("level", 7);
        PlayerPrefs::SetString("name", "one");
        PlayerPrefs::Sync();
        const std::vector<uint8_t> before = FileBytes();
        ASSERT_FALSE(before.empty());
        if (c.reload)
            Reload();
        g_FilesWritten = 0;
        PlayerPrefs::SetSyncStepHookForTests(CountWrites);
        c.change();
        const int level = PlayerPrefs::GetInt("level", -1);
        const std::string text = PlayerPrefs::GetString("level", "none");
        const int other = PlayerPrefs::GetInt("other", -1);
        PlayerPrefs::Sync();
        PlayerPrefs::SetSyncStepHookForTests(nullptr);
        EXPECT_EQ(g_FilesWritten, c.written ? 1 : 0);
        EXPECT_EQ(FileBytes() != before, c.written);
        // A new process reads what was set last, written or not.
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("level", -1), level);
        EXPECT_EQ(PlayerPrefs::GetString("level", "none"), text);
        EXPECT_EQ(PlayerPrefs::GetInt("other", -1), other);
        EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "one");
    }

    // A value set back after its change was written is written again: the file holds the change.
    fs::remove_all(m_Dir + "/sub");
    Reload();
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::Sync();
    g_FilesWritten = 0;
    PlayerPrefs::SetSyncStepHookForTests(CountWrites);
    PlayerPrefs::SetInt("level", 8);
    PlayerPrefs::Sync();
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::Sync();
    PlayerPrefs::SetSyncStepHookForTests(nullptr);
    EXPECT_EQ(g_FilesWritten, 2);
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7);

    // A corrupt file is replaced even when the values set are those it held.
    fs::remove_all(m_Dir + "/sub");
    Reload();
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::Sync();
    std::vector<uint8_t> bytes = FileBytes();
    bytes[bytes.size() / 2] ^= 0x10;
    WriteFile(bytes);
    testing::internal::CaptureStdout();
    Reload();
    testing::internal::GetCapturedStdout();
    g_FilesWritten = 0;
    PlayerPrefs::SetSyncStepHookForTests(CountWrites);
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::Sync();
    PlayerPrefs::SetSyncStepHookForTests(nullptr);
    EXPECT_EQ(g_FilesWritten, 1);
    testing::internal::CaptureStdout();
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// While writes are held a Sync only marks the write: the file keeps its old bytes, reads see
// the new values, and the end of the hold writes the values of that moment, once; a hold in
// which no Sync came writes nothing at its end.
TEST_F(PlayerPrefsTest, AHeldSyncWritesWhenTheHoldEnds)
{
    struct Case
    {
        const char* name;
        bool syncDuringHold;
        bool setAfterSync; // a value set after the held Sync, before the hold ends
        int storedAfterEnd; // -1: the file keeps the old value
    } cases[] = {
        {"a held Sync", true, false, 2},
        {"a held Sync, then a later value", true, true, 3},
        {"no Sync during the hold", false, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("launches", 1);
        PlayerPrefs::Sync();
        const std::vector<uint8_t> before = FileBytes();
        ASSERT_FALSE(before.empty());

        PlayerPrefs::HoldSyncs();
        EXPECT_TRUE(PlayerPrefs::SyncsHeld());
        PlayerPrefs::SetInt("launches", 2);
        if (c.syncDuringHold)
            PlayerPrefs::Sync();
        if (c.setAfterSync)
            PlayerPrefs::SetInt("launches", 3);
        EXPECT_EQ(PlayerPrefs::GetInt("launches"), c.setAfterSync ? 3 : 2);
        EXPECT_EQ(FileBytes(), before) << "nothing is written while held";

        PlayerPrefs::EndSyncHold();
        EXPECT_FALSE(PlayerPrefs::SyncsHeld());
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("launches"), c.storedAfterEnd < 0 ? 1 : c.storedAfterEnd);
        // After the hold a Sync writes at once again.
        PlayerPrefs::SetInt("launches", 7);
        PlayerPrefs::Sync();
        Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("launches"), 7);
        // A second end writes nothing more.
        const std::vector<uint8_t> after = FileBytes();
        PlayerPrefs::EndSyncHold();
        EXPECT_EQ(FileBytes(), after);
    }
}

TEST_F(PlayerPrefsTest, AnUnwritableStoreIsReportedAndKeepsTheValues)
{
    PlayerPrefs::SetStorePath("/dev/null/cannot/PlayerPrefs");
    PlayerPrefs::SetInt("kept", 3);
    testing::internal::CaptureStdout();
    PlayerPrefs::Sync();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not save the preferences"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 3);
}

namespace
{
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Re-seals a patched file with a correct checksum, so that only its structure is wrong.
void Reseal(std::vector<uint8_t>& b)
{
    PutU32(b, b.size() - 4, static_cast<uint32_t>(crc32(0L, b.data(), static_cast<uInt>(b.size() - 4))));
}
} // namespace

TEST(PlayerPrefsFile, ReaderRefusesStructureTheDataCannotHold)
{
    PlayerPrefsMap one;
    one["k"].intValue = 1;
    const std::vector<uint8_t> bytes = WritePlayerPrefsFile(one);
    // "QPRF" version count | 'i' keylen "k" value | crc
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 1 + 4 + 1 + 4 + 4);

    struct Case
    {
        size_t offset;
        uint32_t value;
        const char* what;
    };
    const Case cases[] = {
        {8, 0xFFFFFFFFu, "huge entry count"},
        {8, 2, "one entry more than present"},
        {8, 0, "fewer entries than present"},
        {13, 0x7FFFFFFFu, "huge key length"},
        {13, 2, "key longer than present"},
        {4, 2, "unknown version"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> b = bytes;
        PutU32(b, c.offset, c.value);
        Reseal(b);
        PlayerPrefsMap out;
        std::string error;
        EXPECT_FALSE(ReadPlayerPrefsFile(b.data(), b.size(), out, error)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    std::vector<uint8_t> badKind = bytes;
    badKind[12] = 'f';
    Reseal(badKind);
    PlayerPrefsMap out;
    std::string error;
    EXPECT_FALSE(ReadPlayerPrefsFile(badKind.data(), badKind.size(), out, error));

    // The same key twice.
    std::vector<uint8_t> twice(bytes.begin(), bytes.end() - 4);
    twice.insert(twice.end(), bytes.begin() + 12, bytes.end() - 4);
    twice.resize(twice.size() + 4);
    PutU32(twice, 8, 2);
    Reseal(twice);
    EXPECT_FALSE(ReadPlayerPrefsFile(twice.data(), twice.size(), out, error));
    EXPECT_EQ(error, "duplicate key");

    ASSERT_TRUE(ReadPlayerPrefsFile(bytes.data(), bytes.size(), out, error)) << error;
    EXPECT_EQ(out, one);
}

TEST(PlayerPrefsPath, DefaultStoreLivesInTheXdgDataHome)
{
    struct Case
    {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/quarn-preferences/PlayerPrefs"},
        {nullptr, "/home/u", "/home/u/.local/share/quarn-preferences/PlayerPrefs"},
        {"", "/home/u", "/home/u/.local/share/quarn-preferences/PlayerPrefs"},
        {"relative/dir", "/home/u", "/home/u/.local/share/quarn-preferences/PlayerPrefs"}, // XDG paths must be absolute
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdgBefore = savedXdg ? savedXdg : "";
    const std::string homeBefore = savedHome ? savedHome : "";
    for (const Case& c : cases)
    {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(PlayerPrefs::GetDefaultStorePath(), c.expected);
    }
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    setenv("HOME", homeBefore.c_str(), 1);
}
