/*
 * Writes the files of a streamed container into a temporary folder and moves that folder into the
 * disk cache as one entry. Both decoders pass their decoded bytes to CacheEntryWriter::Write,
 * which holds back the first ones until the owner can parse the directory, then spreads the data
 * over the listed files. Finish syncs and checks the files, adds the info file and puts the folder
 * in place. Errors are recorded in the owning stream, and its error state stops further writing.
 * Until the move succeeds the folder belongs to the writer, whose destructor deletes it.
 */
#include "Runtime/Streaming/FileStreamDiskCache.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Streaming/CachingManager.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

namespace
{
const char kWriteError[] = "Couldn't write to cache file!";

// A read-only descriptor is enough, since fsync flushes the file and not just what this descriptor
// wrote. O_NOFOLLOW refuses a symbolic link as the last part of the path.
bool SyncFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// lstat looks at the path itself, so a symbolic link counts as existing even when its target is
// gone.
bool PathExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}
} // namespace

CacheEntryWriter::CacheEntryWriter(FileStream& owner, const std::string& url, int version) : m_Owner(owner), m_Url(url), m_Version(version)
{
    m_TempFolder = GetTempFolderPath();
    if (m_TempFolder.empty())
    {
        Fail(kWriteError);
        return;
    }
    // The lock is held for as long as this descriptor stays open. LOCK_NB makes a lock held
    // elsewhere an immediate failure and not a wait.
    m_LockFile = open(AppendPathName(m_TempFolder, "__lock").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_LockFile < 0 || flock(m_LockFile, LOCK_EX | LOCK_NB) != 0)
        Fail(kWriteError);
}

// Finish clears m_TempFolder after a successful move, so what is deleted here is the folder of a
// failed, aborted or unfinished write.
CacheEntryWriter::~CacheEntryWriter()
{
    CloseCurrentFile();
    if (m_LockFile >= 0)
        close(m_LockFile);
    if (!m_TempFolder.empty() && PathExists(m_TempFolder))
        DeleteFileOrDirectory(m_TempFolder);
}

// Keeps the first error, so a follow-up failure does not hide its cause.
void CacheEntryWriter::Fail(const std::string& error)
{
    if (!m_Owner.HasError())
        m_Owner.SetError(error);
}

void CacheEntryWriter::CloseCurrentFile()
{
    if (m_File >= 0)
        close(m_File);
    m_File = -1;
    m_FileName.clear();
}

// Pieces must arrive in order and without gaps, because the staged bytes are simply appended and
// later written from offset 0.
void CacheEntryWriter::Write(uint64_t offset, const uint8_t* bytes, size_t length)
{
    if (m_Owner.HasError() || length == 0)
        return;
    if (!m_DirectoryParsed)
    {
        // The directory lies within the first bytes; they are kept until it can be read.
        const uint64_t expected = m_Owner.GetExpectedSize();
        // A region shorter than the directory limit is staged in full: 30000 expected bytes give a
        // limit of 30000, not 102400.
        const uint64_t stagingLimit = std::min<uint64_t>(FileStream::kDirectoryLimit, expected);
        if (offset < stagingLimit)
        {
            const size_t staged = size_t(std::min<uint64_t>(length, stagingLimit - offset));
            m_Staging.insert(m_Staging.end(), bytes, bytes + staged);
        }
        // Once no more bytes can be staged this is the last attempt, so the parse is told to
        // report a directory that is cut off. Before that, an incomplete one just waits for the
        // next piece.
        const bool final = m_Staging.size() >= stagingLimit;
        const FileStream::DirectoryResult result = m_Owner.ParseDirectory(m_Staging.data(), m_Staging.size(), !final);
        if (result == FileStream::kDirectoryIncomplete && !final)
            return;
        if (result != FileStream::kDirectoryComplete || !PrepareFiles())
            return;
        m_DirectoryParsed = true;
        // The kept bytes first, then the rest of this piece.
        std::vector<uint8_t> staged;
        // Swapping empties m_Staging and lets its memory go when this block ends.
        staged.swap(m_Staging);
        // The directory's own bytes are passed along too; WriteToFiles drops whatever lies in no
        // file.
        WriteToFiles(0, staged.data(), staged.size());
        const uint64_t end = offset + length;
        if (end > staged.size())
        {
            // Skips the part of this piece that was staged. For a piece of 10000 bytes at 100000
            // and a limit of 102400, 2400 were staged and the other 7600 are written from 102400.
            // If the whole piece was staged, nothing is left to write.
            const uint64_t from = std::max<uint64_t>(offset, staged.size());
            WriteToFiles(from, bytes + (from - offset), size_t(end - from));
        }
        return;
    }
    WriteToFiles(offset, bytes, length);
}

bool CacheEntryWriter::PrepareFiles()
{
    // A copy of the list, so the later steps can walk it without holding the owner's mutex.
    m_Directory = m_Owner.GetFiles();
    // All names are checked before the first one is joined to a path.
    for (const FileStream::Entry& entry : m_Directory)
        if (!IsPlainCacheFileName(entry.name))
        {
            Fail(kWriteError);
            return false;
        }
    Cache* cache = GetCachingManager().GetCurrentCache();
    const uint64_t size = m_Owner.GetExpectedSize();
    // Asks for the full decoded size up front, and has the cache make room just when its free
    // space falls short.
    if (!cache || (cache->GetFreeSpace() < size && !cache->EnsureFreeSpace(size)))
    {
        Fail("Not enough space in cache to write file.");
        return false;
    }
    // Every listed file exists from here on, the empty ones too.
    for (const FileStream::Entry& entry : m_Directory)
    {
        // O_EXCL fails on a name that already exists in the folder, such as the `__lock` file made
        // by the constructor.
        const int descriptor =
            open(AppendPathName(m_TempFolder, entry.name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (descriptor < 0)
        {
            Fail(kWriteError);
            return false;
        }
        // Closed again so that a long directory does not hold one descriptor per file;
        // WriteToFiles reopens them one at a time.
        close(descriptor);
    }
    return true;
}

// Gives each file the overlap between its range and this piece. For a piece from 1000 to 5000 and
// files at 200 to 3000 and 3000 to 9000, the first gets 2000 bytes at its offset 800 and the
// second 2000 bytes at its start.
void CacheEntryWriter::WriteToFiles(uint64_t offset, const uint8_t* bytes, size_t length)
{
    const uint64_t end = offset + length;
    for (const FileStream::Entry& entry : m_Directory)
    {
        const uint64_t from = std::max<uint64_t>(offset, entry.startOffset);
        const uint64_t to = std::min<uint64_t>(end, entry.endOffset);
        // No overlap. Empty files end up here as well; PrepareFiles has already created them.
        if (from >= to)
            continue;
        // A file that spans several pieces stays open between calls.
        if (m_File < 0 || m_FileName != entry.name)
        {
            CloseCurrentFile();
            m_File = open(AppendPathName(m_TempFolder, entry.name).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            if (m_File < 0)
            {
                Fail(kWriteError);
                return;
            }
            m_FileName = entry.name;
        }
        if (!WriteAllAt(m_File, bytes + (from - offset), size_t(to - from), int64_t(from - entry.startOffset)))
        {
            Fail(kWriteError);
            return;
        }
        m_TotalWritten += to - from;
        // The next file is opened once this one is complete.
        if (to == entry.endOffset)
            CloseCurrentFile();
    }
    CallCacheWriteStepHook(kCacheStepFileWritten);
}

// Reads the files back, so the check covers what the folder holds. FileStream::ComputeCRC would
// not do, as it skips entries without blocks. The order is the directory's, as there, because the
// running value depends on it.
bool CacheEntryWriter::ChecksumMatches()
{
    const uint32_t expected = m_Owner.GetExpectedCRC();
    if (expected == 0)
        return true;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<uint8_t> buffer(1 << 16);
    for (const FileStream::Entry& entry : m_Directory)
    {
        const int descriptor = open(AppendPathName(m_TempFolder, entry.name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            return false;
        uint64_t left = entry.endOffset - entry.startOffset;
        while (left > 0)
        {
            // A read may return less than asked, so it repeats until the file's length is reached.
            // An interrupted read is tried again; the end of the file or another error stops it.
            const ssize_t n = read(descriptor, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            crc = crc32(crc, buffer.data(), uInt(n));
            left -= uint64_t(n);
        }
        close(descriptor);
    }
    if (uint32_t(crc) == expected)
        return true;
    char text[128];
    std::snprintf(text, sizeof(text), "CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle", (unsigned long)expected,
                  (unsigned long)uint32_t(crc));
    Fail(text);
    return false;
}

void CacheEntryWriter::Finish(bool complete)
{
    CloseCurrentFile();
    // Data that stopped early is no error here: no entry is made, and the destructor removes the
    // folder.
    if (m_Owner.HasError() || !complete || !m_DirectoryParsed || m_TempFolder.empty())
        return;
    // Every byte is on disk before the entry can appear.
    for (const FileStream::Entry& entry : m_Directory)
        if (!SyncFile(AppendPathName(m_TempFolder, entry.name)))
        {
            Fail(kWriteError);
            return;
        }
    if (!ChecksumMatches())
        return;

    CacheEntryInfo info;
    info.writeTime = GetCacheTime();
    for (const FileStream::Entry& entry : m_Directory)
        info.files.push_back(entry.name);
    const std::string infoText = FormatCacheEntryInfo(info);
    if (!WriteCacheFileAtomically(AppendPathName(m_TempFolder, "__info"), infoText))
    {
        Fail("Couldn't write cache header file.");
        return;
    }
    // The size reported to the cache includes the info file.
    m_TotalWritten += infoText.size();

    Cache* cache = GetCachingManager().GetCurrentCache();
    if (!cache || cache->GetFolder().empty() || !CreateDirectoryRecursive(cache->GetFolder()))
    {
        Fail("Couldn't move cache data into place.");
        return;
    }
    const std::string entryPath = AppendPathName(cache->GetFolder(), GetCacheEntryName(*cache, m_Url, m_Version));
    // Remembered for the move below, which needs the exchange when an entry is already there.
    const bool replacing = PathExists(entryPath);
    if (replacing)
    {
        // An entry in use is not replaced.
        if (IsCacheFolderLocked(entryPath))
        {
            Fail("Couldn't remove existing cached file.");
            return;
        }
    }
    // The lock file goes before the move, or it would become part of the entry. Setting -1 keeps
    // the destructor from closing the descriptor twice.
    if (m_LockFile >= 0)
    {
        close(m_LockFile);
        m_LockFile = -1;
    }
    unlink(AppendPathName(m_TempFolder, "__lock").c_str());
    CallCacheWriteStepHook(kCacheStepLockRemoved);

    // The entry path always holds a whole entry: an existing one is exchanged with the new
    // folder in one step, and then deleted from where the new folder was.
    bool moved = false;
    if (replacing)
    {
        moved = renameat2(AT_FDCWD, m_TempFolder.c_str(), AT_FDCWD, entryPath.c_str(), RENAME_EXCHANGE) == 0;
        // These two codes mean that the exchange is not supported. After any other failure the old
        // entry is left where it is and the write fails.
        if (!moved && (errno == EINVAL || errno == ENOSYS))
        {
            // A file system without the exchange: the old entry goes first.
            if (!DeleteFileOrDirectory(entryPath))
            {
                Fail("Couldn't remove existing cached file.");
                return;
            }
            moved = rename(m_TempFolder.c_str(), entryPath.c_str()) == 0;
        }
    }
    else
        moved = rename(m_TempFolder.c_str(), entryPath.c_str()) == 0;
    if (!moved)
    {
        Fail("Couldn't move cache data into place.");
        return;
    }
    // The move changes the cache folder's own listing, which syncing the files did not cover.
    SyncDirectory(cache->GetFolder());
    CallCacheWriteStepHook(kCacheStepEntryMoved);
    // After a plain rename nothing is left at this path; after an exchange the old entry is.
    if (PathExists(m_TempFolder))
    {
        // What is left where the new folder was is the replaced entry.
        DeleteFileOrDirectory(m_TempFolder);
        CallCacheWriteStepHook(kCacheStepOldEntryDeleted);
    }
    // Gives up ownership: the destructor now has nothing to delete, and another Finish would
    // return at its first check.
    m_TempFolder.clear();
    m_EntryPath = entryPath;
    // The files would be kept out of device backups here; Linux has no device backup.
    PrintToConsole("%s cached to %s\n", m_Url.c_str(), entryPath.c_str());
    cache->AddEntry(entryPath, m_TotalWritten);
}

// --- The two decoders ---------------------------------------------------------------------

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset)
{
    Mutex::AutoLock lock(m_FileListMutex);
    // Lists the file however little has been decoded, since PrepareFiles needs the whole directory
    // at the start. The null blocks make ReadFile pass over it.
    m_Files.push_back(Entry{name, endOffset, nullptr, startOffset});
}

// After a failed write the owner has an error, and Write then returns at once for the remaining
// windows of the piece.
void CompressedFileStreamDiskCache::StoreDecoded(size_t length) { m_Writer.Write(GetProcessedSize(), GetWindow(), length); }

void CompressedFileStreamDiskCache::Finish()
{
    // An entry is made just when the stream was not aborted and every expected byte arrived. The
    // decoder is freed afterwards.
    m_Writer.Finish(!IsAborted() && GetProcessedSize() == GetExpectedSize());
    CompressedFileStream::Finish();
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset)
{
    Mutex::AutoLock lock(m_FileListMutex);
    m_Files.push_back(Entry{name, endOffset, nullptr, startOffset});
}

void UncompressedFileStreamDiskCache::Process(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    // 64-bit, so the sum below cannot wrap around and slip under the expected size.
    const uint64_t processed = GetProcessedSize();
    if (processed + length > m_ExpectedSize)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "Processing more than expected, %llu < %u", (unsigned long long)(processed + length), m_ExpectedSize);
        ErrorString(text);
        SetError(text);
        return;
    }
    m_Writer.Write(processed, bytes, length);
    // Write has to come first, as it is given the offset from before this piece.
    m_ProcessedCount.store(uint32_t(processed + length), std::memory_order_release);
}

void UncompressedFileStreamDiskCache::Finish() { m_Writer.Finish(!IsAborted() && GetProcessedSize() == GetExpectedSize()); }
