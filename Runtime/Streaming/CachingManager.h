// The asset-bundle disk cache: downloaded containers kept as folders of their files under
// "<Library>/QuarnCache/Shared/<entry>", where the Library folder lies in the XDG cache folder
// (Platform/Foundation/Folders.h). An entry is named after the SHA-1 of the URL's last path
// component (and "@<version>"), counts towards a size account, expires 150 days after it was
// written, and is deleted oldest first when a new one does not fit.
//
// What a crash can cost: nothing already cached. An entry is written in a temporary folder
// below "QuarnCache/Temp" that holds a locked "__lock" file, and appears in the cache only by
// the rename of that finished folder (an existing entry of the same name is exchanged with it
// in one step); every "__info" file is written to a temporary file, flushed and renamed.
// Temporary folders left by a crash are deleted at the next start unless a writer still
// locks them. Deletion never follows symbolic links.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Seconds since 1970, in 64 bits.
using CacheTime = int64_t;

// The entry "__info" file: "-1\n<write time>\n<file count>\n" and one file name a line.
struct CacheEntryInfo
{
    CacheTime writeTime = 0;
    std::vector<std::string> files;
};
std::string FormatCacheEntryInfo(const CacheEntryInfo& info);
// Accepted only when the first line is a negative number, the count is that of the names
// that follow and every name is one the cache writes (IsPlainCacheFileName).
bool ParseCacheEntryInfo(const std::string& text, CacheEntryInfo& out);

// The cache "__info" file: "<expiration time>\n1\n<write time of the oldest entry>\n".
struct CacheInfo
{
    CacheTime expirationTime = 0;
    CacheTime oldestWriteTime = 0;
};
std::string FormatCacheInfo(const CacheInfo& info);
// Line 1 is the expiration time; line 2 must be above 0; line 3 is read when present.
bool ParseCacheInfo(const std::string& text, CacheInfo& out);

// The names a cached file may have: [A-Za-z0-9._-] only, not "." or "..", not the cache's own
// "__info" and "__lock". Anything else could leave the entry folder or overwrite its records.
bool IsPlainCacheFileName(const std::string& name);

// Whether a holder keeps an exclusive lock (flock) on a regular file at or below `path`;
// symbolic links are not followed.
bool IsCacheFolderLocked(const std::string& path);

// Writes `text` to "<path>.tmp" (replacing one left by a crash), flushes it, renames it over
// `path` and flushes the folder: the file is always the old text or the new one.
bool WriteCacheFileAtomically(const std::string& path, const std::string& text);

class Cache
{
public:
    static constexpr CacheTime kExpirationDelay = 12960000; // 150 days

    struct EntryRecord
    {
        std::string path;
        uint64_t size;
        int version;
        CacheTime writeTime;
    };

    // `root` is the "QuarnCache" folder.
    Cache(const std::string& root, const std::string& name, uint64_t maximumSize, bool perProductNaming);
    // Stops and joins the scanning thread.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The expiration becomes now + delay, or the one stored in the cache "__info". With
    // `scan`, the account is cleared and the scanning thread counts the existing entries.
    void Init(bool scan);
    // Counts an entry (replacing an earlier record of the same folder), or deletes it when it
    // was written more than the expiration delay ago.
    void AddEntry(const std::string& entryPath, uint64_t size);
    // Whether `size` bytes fit, after deleting the oldest entries that are not locked.
    bool EnsureFreeSpace(uint64_t size);
    // Rewrites the cache "__info" when the cache folder exists; with `touch` the expiration
    // becomes now + delay first.
    void WriteInfo(bool touch);

    // Waits until the scanning thread has counted every entry.
    void WaitForScan();
    bool IsScanDone() const { return m_ScanDone.load(); }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetFolder() const { return m_Folder; }
    bool HasPerProductNaming() const { return m_PerProductNaming; }
    uint64_t GetMaximumSize() const { return m_MaximumSize; }
    uint64_t GetBytesUsed() const;
    uint64_t GetFreeSpace() const;
    CacheTime GetExpirationTime() const;
    std::vector<EntryRecord> GetEntries() const;

private:
    static uint32_t ScanEntry(void* self);
    void Scan();
    void WriteInfoLocked(bool touch);

    bool m_PerProductNaming;
    std::string m_Name;
    std::string m_Folder;
    CacheTime m_ExpirationTime = INT32_MAX;
    uint64_t m_BytesUsed = 0;
    uint64_t m_MaximumSize;
    CacheTime m_ExpirationDelay = kExpirationDelay;
    Thread m_ScanThread;
    mutable Mutex m_Mutex;
    std::multimap<CacheTime, EntryRecord> m_Entries; // oldest first, equal times in insertion order
    std::atomic<bool> m_ScanDone{false};
};

class CachingManager
{
public:
    // Replaces the current cache with a new one (joining the old one's scan); when its folder
    // exists, its "__info" gets a fresh expiration; then it scans itself.
    Cache& CreateCache(const std::string& name, uint64_t maximumSize, bool perProductNaming);
    Cache* GetCurrentCache() { return m_Cache.get(); }
    bool IsReady() const { return m_Ready.load(); }
    // The "QuarnCache" folder; empty when there is no Library folder.
    const std::string& GetRoot() const { return m_Root; }

private:
    friend CachingManager& GetCachingManager();
    friend void ResetCachingManagerForTests();
    explicit CachingManager(const std::string& root) : m_Root(root) {}

    std::string m_Root;
    std::unique_ptr<Cache> m_Cache;
    std::atomic<bool> m_Ready{false};
};

// Made on first use: the "Shared" cache (no size limit), then the temporary folders left by
// earlier runs are cleaned.
CachingManager& GetCachingManager();
// The entry name of a download: the SHA-1 (40 lower-case hex digits) of the URL's text after
// its last "/", cut before its first "?", then "@<version>" when the version is not 0.
std::string GetCacheEntryName(const Cache& cache, const std::string& url, int version);
// Creates and answers a new folder "<root>/Temp/<32 hex digits>"; empty on failure.
std::string GetTempFolderPath();
// Deletes every folder below "<root>/Temp" unless a writer locks a file in it.
void CleanTempFolder();

// The cache's clock: seconds since 1970.
CacheTime GetCacheTime();

// Tests: the Library folder (empty: the XDG one again) and the clock (null: the system's),
// and a fresh manager at the next GetCachingManager.
void SetCacheLibraryFolderForTests(const std::string& folder);
void SetCacheClockForTests(CacheTime (*clock)());
void ResetCachingManagerForTests();

// Tests stop at each step of moving a finished entry into place.
enum CacheWriteStep
{
    kCacheStepFileWritten,      // after each piece written to a file of the temporary folder
    kCacheStepInfoTempWritten,  // an "__info.tmp" (entry or cache) is written and flushed
    kCacheStepInfoRenamed,      // ... and renamed to "__info"
    kCacheStepLockRemoved,      // "__lock" closed and deleted
    kCacheStepEntryMoved,       // the folder renamed (or exchanged) into the cache
    kCacheStepOldEntryDeleted,  // the replaced entry deleted
};
using CacheWriteStepHook = void (*)(CacheWriteStep step);
void SetCacheWriteStepHookForTests(CacheWriteStepHook hook);
void CallCacheWriteStepHook(CacheWriteStep step);
