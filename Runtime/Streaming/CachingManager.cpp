/*
 * Keeps the records and the size account of a disk cache whose lasting state is its folders and
 * their "__info" files. The first GetCachingManager call builds the manager, CreateCache renews
 * the expiration, and a scanning thread measures each entry folder and passes it to AddEntry.
 * Records are sorted by write time, the order in which EnsureFreeSpace deletes to make room.
 * Callers share the records with the scanning thread, so both go through the cache's mutex, while
 * a separate global mutex guards the manager itself. Text files are replaced by rename, and locks
 * on files tell folders in use from abandoned ones.
 */
#include "Runtime/Streaming/CachingManager.h"

#include "Platform/Foundation/Folders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SHA1.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Atomic because the scanning thread may read the clock while a test replaces it; null selects the
// system clock.
std::atomic<CacheTime (*)()> g_Clock{nullptr};
std::atomic<CacheWriteStepHook> g_WriteStepHook{nullptr};

// Guards the override and the manager pointer. It is not recursive, so code that runs under it,
// such as CreateCache and CleanTempFolderAt, must not call GetCachingManager.
std::mutex g_ManagerMutex;
std::string g_LibraryFolderOverride;
std::unique_ptr<CachingManager> g_Manager;

// Used both in each entry folder and in the cache folder itself, where the scan passes over it
// because it is not a directory.
const char kInfoFileName[] = "__info";
const char kLockFileName[] = "__lock";

// A whole line as a decimal number with an optional "-"; false on anything else or overflow.
bool ParseNumber(const std::string& line, long long& out)
{
    if (line.empty() || line.size() > 20)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(line.c_str(), &end, 10);
    // strtoll skips leading blanks and accepts "+", so the first character is checked as well. The
    // end pointer rejects trailing text such as "12x" and a lone "-".
    if (errno != 0 || end != line.c_str() + line.size() || !(line[0] == '-' || (line[0] >= '0' && line[0] <= '9')))
        return false;
    out = value;
    return true;
}

bool ParseUnsignedNumber(const std::string& line, unsigned long long& out)
{
    // The leading digit matters: strtoull accepts "-1" and wraps it to the largest value. Twenty
    // characters are enough for the largest 64-bit number.
    if (line.empty() || line.size() > 20 || line[0] < '0' || line[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(line.c_str(), &end, 10);
    if (errno != 0 || end != line.c_str() + line.size())
        return false;
    out = value;
    return true;
}

// The lines of a text in which every line ends with "\n"; a last line without one is kept too.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a", since the start then equals the size.
    // An empty text gives no lines.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

bool IsRealDirectory(const std::string& path)
{
    // lstat looks at the link itself, so a symbolic link to a directory is refused and the callers
    // stay inside the cache.
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The bytes of every regular file below a folder; links are not followed.
uint64_t FolderSize(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return uint64_t(info.st_size);
    if (!S_ISDIR(info.st_mode))
        return 0;
    uint64_t total = 0;
    if (DIR* directory = opendir(path.c_str()))
    {
        while (dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            // Without this test the recursion would enter the same folder again and climb to its
            // parent.
            if (name != "." && name != "..")
                total += FolderSize(AppendPathName(path, name));
        }
        closedir(directory);
    }
    return total;
}

} // namespace

bool IsCacheFolderLocked(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode))
    {
        // O_NOFOLLOW also covers a file replaced by a link since the lstat. A file that cannot be
        // opened counts as unlocked.
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            return false;
        // An flock belongs to the open file description, so a lock held by this same process
        // through another descriptor is seen too. LOCK_NB makes the probe return at once, and any
        // failure counts as locked, which keeps the folder.
        const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        if (!locked)
            flock(descriptor, LOCK_UN);
        close(descriptor);
        return locked;
    }
    if (!S_ISDIR(info.st_mode))
        return false;
    bool locked = false;
    if (DIR* directory = opendir(path.c_str()))
    {
        while (!locked)
        {
            dirent* entry = readdir(directory);
            if (!entry)
                break;
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                locked = IsCacheFolderLocked(AppendPathName(path, name));
        }
        closedir(directory);
    }
    return locked;
}

// --- Records ------------------------------------------------------------------------------

std::string FormatCacheEntryInfo(const CacheEntryInfo& info)
{
    // The count precedes the names so that a reader can notice a cut list. Time 100 with files a
    // and b gives "-1\n100\n2\na\nb\n".
    std::string text = "-1\n" + std::to_string(info.writeTime) + "\n" + std::to_string(info.files.size()) + "\n";
    for (const std::string& file : info.files)
        text += file + "\n";
    return text;
}

bool ParseCacheEntryInfo(const std::string& text, CacheEntryInfo& out)
{
    const std::vector<std::string> lines = SplitLines(text);
    long long marker = 0, time = 0, count = 0;
    // The size test comes first, so the subtraction at the end cannot wrap. Five lines leave two
    // names, and the stored count must then be 2.
    if (lines.size() < 3 || !ParseNumber(lines[0], marker) || marker >= 0 || !ParseNumber(lines[1], time) ||
        !ParseNumber(lines[2], count) || count < 0 || uint64_t(count) != lines.size() - 3)
        return false;
    // Filled apart from `out`, which stays untouched when a name is refused.
    CacheEntryInfo info;
    info.writeTime = time;
    info.files.assign(lines.begin() + 3, lines.end());
    for (const std::string& file : info.files)
        if (!IsPlainCacheFileName(file))
            return false;
    out = std::move(info);
    return true;
}

std::string FormatCacheInfo(const CacheInfo& info)
{
    // Two numbers of up to 20 digits, the "1", three line breaks and the terminator need 45 bytes.
    char text[80];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", (unsigned long long)info.expirationTime, 1,
                  (unsigned long long)info.oldestWriteTime);
    return text;
}

bool ParseCacheInfo(const std::string& text, CacheInfo& out)
{
    const std::vector<std::string> lines = SplitLines(text);
    unsigned long long expiration = 0, oldest = 0;
    long long count = 0;
    // The INT64_MAX limit keeps the later cast to the signed CacheTime from turning a large number
    // negative.
    if (lines.size() < 2 || !ParseUnsignedNumber(lines[0], expiration) || expiration > uint64_t(INT64_MAX) ||
        !ParseNumber(lines[1], count) || count <= 0)
        return false;
    // A text of two lines is accepted with an oldest time of 0, but a third line that is present
    // and malformed rejects the whole text.
    if (lines.size() >= 3 && (!ParseUnsignedNumber(lines[2], oldest) || oldest > uint64_t(INT64_MAX)))
        return false;
    out.expirationTime = CacheTime(expiration);
    out.oldestWriteTime = CacheTime(oldest);
    return true;
}

bool IsPlainCacheFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == kInfoFileName || name == kLockFileName)
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

bool WriteCacheFileAtomically(const std::string& path, const std::string& text)
{
    // Lies beside the target, because rename works only within one file system.
    const std::string temporary = path + ".tmp";
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0)
        return false;
    // Flushed before the rename; otherwise a power loss could leave the final name on contents
    // that never reached the disk.
    const bool written = WriteAllAt(descriptor, text.data(), text.size(), 0) && fsync(descriptor) == 0;
    // close stands first in the condition so that the descriptor is released even when writing
    // failed.
    if (close(descriptor) != 0 || !written)
    {
        unlink(temporary.c_str());
        return false;
    }
    CallCacheWriteStepHook(kCacheStepInfoTempWritten);
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    // The new name is stored in the folder, not in the file, so the folder is flushed as well.
    SyncDirectory(DeleteLastPathNameComponent(path));
    CallCacheWriteStepHook(kCacheStepInfoRenamed);
    return true;
}

// --- Clock, folders, hooks ------------------------------------------------------------------

CacheTime GetCacheTime()
{
    // Loaded once into a local, so a test that clears the pointer between the check and the call
    // cannot cause a call through null.
    if (CacheTime (*clock)() = g_Clock.load())
        return clock();
    return CacheTime(std::time(nullptr));
}

void SetCacheClockForTests(CacheTime (*clock)()) { g_Clock.store(clock); }

void SetCacheLibraryFolderForTests(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    g_LibraryFolderOverride = folder;
}

void SetCacheWriteStepHookForTests(CacheWriteStepHook hook) { g_WriteStepHook.store(hook); }

void CallCacheWriteStepHook(CacheWriteStep step)
{
    if (CacheWriteStepHook hook = g_WriteStepHook.load())
        hook(step);
}

// --- Cache --------------------------------------------------------------------------------

Cache::Cache(const std::string& root, const std::string& name, uint64_t maximumSize, bool perProductNaming)
    : m_PerProductNaming(perProductNaming), m_Name(name), m_Folder(root.empty() ? std::string() : AppendPathName(root, name)),
      m_MaximumSize(maximumSize)
{
    m_ScanThread.SetName("QuarnCacheScan");
}

Cache::~Cache()
{
    // The flag doubles as a stop request, which Scan checks before each entry. The join has to
    // happen here because the scan uses the mutex and the records, which are destroyed before
    // m_ScanThread.
    m_ScanDone.store(true);
    if (m_ScanThread.IsRunning())
        m_ScanThread.WaitForExit(true);
}

void Cache::Init(bool scan)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // The default for a missing or malformed "__info"; a readable one replaces it below.
        m_ExpirationTime = GetCacheTime() + m_ExpirationDelay;
        std::string text;
        CacheInfo info;
        if (!m_Folder.empty() && ReadStringFromFile(&text, AppendPathName(m_Folder, kInfoFileName)) && ParseCacheInfo(text, info))
            m_ExpirationTime = info.expirationTime;
        if (scan)
        {
            m_BytesUsed = 0;
            m_Entries.clear();
        }
    }
    if (!scan)
    {
        m_ScanDone.store(true);
        return;
    }
    // Cleared before the thread starts: Scan would stop at once on a set flag, and clearing it
    // later could erase the mark of a scan already finished.
    m_ScanDone.store(false);
    m_ScanThread.Run(&Cache::ScanEntry, this);
}

uint32_t Cache::ScanEntry(void* self)
{
    static_cast<Cache*>(self)->Scan();
    return 0;
}

void Cache::Scan()
{
    std::set<std::string> entries;
    if (!m_Folder.empty())
        GetDirectoryEntries(m_Folder, entries);
    for (const std::string& path : entries)
    {
        if (m_ScanDone.load() || m_ScanThread.IsQuitSignaled())
            break;
        // The folder is measured without the mutex, so callers can use the account during a long
        // scan.
        if (IsRealDirectory(path))
            AddEntry(path, FolderSize(path));
    }
    Mutex::AutoLock lock(m_Mutex);
    // Records the oldest entry now known and leaves the expiration alone. A scan told to quit may
    // know only part of the entries, so it writes nothing.
    if (!m_ScanThread.IsQuitSignaled())
        WriteInfoLocked(false);
    m_ScanDone.store(true);
}

void Cache::WaitForScan()
{
    if (m_ScanThread.IsRunning())
        m_ScanThread.WaitForExit(false);
}

void Cache::AddEntry(const std::string& entryPath, uint64_t size)
{
    // Stays 0 when the entry has no readable "__info". Such an entry is not expired below, but it
    // sorts before the dated ones and so is among the first deleted for space.
    CacheTime writeTime = 0;
    std::string text;
    CacheEntryInfo info;
    if (ReadStringFromFile(&text, AppendPathName(entryPath, kInfoFileName)) && ParseCacheEntryInfo(text, info))
        writeTime = info.writeTime;
    // With a clock of 20000000 and the delay of 12960000 the limit is 7040000: an entry written at
    // 7039999 is deleted, one written at 7040000 is kept.
    if (writeTime > 0 && writeTime < GetCacheTime() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(entryPath);
        return;
    }
    const std::string name = GetLastPathNameComponent(entryPath);
    const size_t at = name.rfind('@');
    // Reads back the suffix made by GetCacheEntryName: a name ending in "@7" gives 7, one without
    // "@" gives 0.
    const int version = at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 1);
    Mutex::AutoLock lock(m_Mutex);
    // An entry written again replaces its record, so its folder is counted once.
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->second.path == entryPath)
        {
            // The subtraction is capped at the current total so that the unsigned account cannot
            // wrap. The loop must end after the erase, which invalidates the iterator.
            m_BytesUsed -= std::min(m_BytesUsed, it->second.size);
            m_Entries.erase(it);
            break;
        }
    m_BytesUsed += size;
    m_Entries.emplace(writeTime, EntryRecord{entryPath, size, version, writeTime});
}

bool Cache::EnsureFreeSpace(uint64_t size)
{
    // Held through the deletions, so other users of the account wait. GetFreeSpace locks the same
    // mutex again on this thread, which requires Mutex to be recursive.
    Mutex::AutoLock lock(m_Mutex);
    // Free space is asked again after each step, so no more is deleted than needed. With a maximum
    // of 100, 90 used and 30 wanted, deleting an oldest entry of 25 leaves 35 free and ends the
    // loop.
    for (auto it = m_Entries.begin(); GetFreeSpace() < size && it != m_Entries.end();)
    {
        const std::string& path = it->second.path;
        struct stat info;
        const bool gone = lstat(path.c_str(), &info) != 0;
        // A folder that has already vanished only loses its record. One that is locked or cannot
        // be deleted stays counted, and the walk goes on to the next oldest.
        if (gone || (!IsCacheFolderLocked(path) && DeleteFileOrDirectory(path)))
        {
            m_BytesUsed -= std::min(m_BytesUsed, it->second.size);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return GetFreeSpace() >= size;
}

void Cache::WriteInfo(bool touch)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteInfoLocked(touch);
}

// The caller must hold m_Mutex, since this reads the records and may change the expiration.
void Cache::WriteInfoLocked(bool touch)
{
    // The cache folder is not created here; until it exists there is nothing to describe.
    if (!IsRealDirectory(m_Folder))
        return;
    if (touch)
        m_ExpirationTime = GetCacheTime() + m_ExpirationDelay;
    CacheInfo info;
    info.expirationTime = m_ExpirationTime;
    // The map is sorted by write time, so its first key is the oldest.
    info.oldestWriteTime = m_Entries.empty() ? 0 : m_Entries.begin()->first;
    // A failed write keeps the old file whole; it is rewritten at the next start.
    WriteCacheFileAtomically(AppendPathName(m_Folder, kInfoFileName), FormatCacheInfo(info));
}

uint64_t Cache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

uint64_t Cache::GetFreeSpace() const
{
    Mutex::AutoLock lock(m_Mutex);
    // Entries found on disk can exceed the maximum; the answer is then 0 instead of a wrapped
    // difference.
    return m_BytesUsed >= m_MaximumSize ? 0 : m_MaximumSize - m_BytesUsed;
}

CacheTime Cache::GetExpirationTime() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ExpirationTime;
}

std::vector<Cache::EntryRecord> Cache::GetEntries() const
{
    // Copies the records under the lock, so the caller can walk them while the scan adds more.
    Mutex::AutoLock lock(m_Mutex);
    std::vector<EntryRecord> records;
    for (const auto& entry : m_Entries)
        records.push_back(entry.second);
    return records;
}

// --- CachingManager -----------------------------------------------------------------------

Cache& CachingManager::CreateCache(const std::string& name, uint64_t maximumSize, bool perProductNaming)
{
    // Destroyed first, so that the old scan has ended before a new one starts, perhaps on the same
    // folder. References and pointers to the previous cache are invalid from here on.
    m_Cache.reset();
    m_Cache = std::make_unique<Cache>(m_Root, name, maximumSize, perProductNaming);
    // Comes before Init, which reads the renewed expiration back from the file. No entry is known
    // yet, so the oldest time is stored as 0 until the scan rewrites it.
    if (IsRealDirectory(m_Cache->GetFolder()))
        m_Cache->WriteInfo(true);
    m_Cache->Init(true);
    return *m_Cache;
}

namespace
{
// Takes the root as an argument because GetCachingManager calls it with g_ManagerMutex held.
void CleanTempFolderAt(const std::string& root)
{
    if (root.empty())
        return;
    std::set<std::string> folders;
    GetDirectoryEntries(AppendPathName(root, "Temp"), folders);
    for (const std::string& folder : folders)
    {
        // The system drops an flock when its holder dies, so a folder left by a crash still has
        // its "__lock" file but tests as unlocked.
        if (IsRealDirectory(folder) && FileExists(AppendPathName(folder, kLockFileName)) && IsCacheFolderLocked(folder))
            continue;
        DeleteFileOrDirectory(folder);
    }
}
} // namespace

CachingManager& GetCachingManager()
{
    // Held until the temporary folders are cleaned, so that no writer starting meanwhile
    // makes a folder that the cleaning takes for one left by a crash.
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    if (!g_Manager)
    {
        // Without a Library folder the root stays empty, which leaves the cache without a folder
        // and makes GetTempFolderPath answer an empty path.
        const std::string library = g_LibraryFolderOverride.empty() ? GetLibraryFolderPath() : g_LibraryFolderOverride;
        g_Manager.reset(new CachingManager(library.empty() ? std::string() : AppendPathName(library, "QuarnCache")));
        g_Manager->CreateCache("Shared", uint64_t(INT64_MAX), false);
        CleanTempFolderAt(g_Manager->GetRoot());
        // Set last, so IsReady turns true only after the temporary folders are cleaned.
        g_Manager->m_Ready = true;
    }
    return *g_Manager;
}

void ResetCachingManagerForTests()
{
    // Declared outside the locked block so that the manager is destroyed after the mutex is
    // released; its destruction joins the scanning thread, which can take time.
    std::unique_ptr<CachingManager> old;
    {
        std::lock_guard<std::mutex> lock(g_ManagerMutex);
        old = std::move(g_Manager);
    }
}

std::string GetCacheEntryName(const Cache&, const std::string& url, int version)
{
    // "dir/b.bundle?x=1" with version 3 is cut to "b.bundle", hashed, and followed by "@3". The
    // folders before the name play no part, so equal file names with equal versions share an
    // entry.
    std::string name = GetLastPathNameComponent(url);
    const size_t query = name.find('?');
    if (query != std::string::npos)
        name.resize(query);
    std::string entry = SHA1HexString(name);
    if (version != 0)
        entry += "@" + std::to_string(version);
    return entry;
}

std::string GetTempFolderPath()
{
    // This call completes any first-time cleaning before the new folder is made, so that cleaning
    // cannot remove it.
    const std::string& root = GetCachingManager().GetRoot();
    if (root.empty())
        return std::string();
    uint8_t guid[16];
    GenerateGUIDBytes(guid);
    // The random name keeps writers running at the same time apart. The folder starts without a
    // "__lock", and until the caller adds and locks one, CleanTempFolder would delete it.
    const std::string path = AppendPathName(AppendPathName(root, "Temp"), BytesToHexString(guid, sizeof(guid)));
    if (!CreateDirectoryRecursive(path) || !IsRealDirectory(path))
        return std::string();
    return path;
}

// The manager's mutex is already released when the cleaning starts, so here only the locks inside
// the folders protect active writers.
void CleanTempFolder() { CleanTempFolderAt(GetCachingManager().GetRoot()); }
