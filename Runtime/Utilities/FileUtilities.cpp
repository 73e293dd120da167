/*
 * Reads and writes whole files through the C library or File, and handles directories, locks and
 * links through POSIX calls. Most entry points turn their path into an absolute one first; the
 * recursive helpers for locks and deletion take absolute paths, so that this happens once per
 * tree. ScopedFile and ScopedDirectory release their handles on the early returns.
 * GetDataFolderPath and GetRawDataFolderPath only compose a path, while the persistent and cache
 * getters also create the folder.
 */
#include "Runtime/Utilities/FileUtilities.h"

#include "Platform/Foundation/Folders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes the C library file it holds on every way out of a scope.
struct ScopedFile
{
    FILE* file;
    explicit ScopedFile(FILE* f) : file(f) {}
    ~ScopedFile()
    {
        if (file)
            std::fclose(file);
    }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
};

struct ScopedDirectory
{
    DIR* directory;
    explicit ScopedDirectory(DIR* d) : directory(d) {}
    ~ScopedDirectory()
    {
        if (directory)
            closedir(directory);
    }
    ScopedDirectory(const ScopedDirectory&) = delete;
    ScopedDirectory& operator=(const ScopedDirectory&) = delete;
};

bool IsDotOrDotDot(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// Asks the open descriptor rather than the path, so the length belongs to the file being read even
// if the path is replaced meanwhile. The -1 keeps a failure apart from an empty file.
int64_t OpenFileLength(FILE* file)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}
} // namespace

bool ReadFileBytes(const std::string& path, void* buffer, size_t length)
{
    ScopedFile file(OpenFileWithMode(path, kReadPermission));
    if (!file.file)
        return false;
    const int64_t size = OpenFileLength(file.file);
    // The sign is tested before the cast, since -1 as an unsigned value would pass for a huge
    // file. A file that is too short is refused before anything reaches the buffer.
    if (size < 0 || static_cast<uint64_t>(size) < length)
        return false;
    return std::fread(buffer, 1, length, file.file) == length;
}

bool ReadStringFromFile(std::string* out, const std::string& path)
{
    out->clear();
    ScopedFile file(OpenFileWithMode(path, kReadPermission));
    if (!file.file)
        return false;
    const int64_t size = OpenFileLength(file.file);
    if (size < 0)
        return false;
    // An empty file gives size 0; the read then returns 0, which equals the size, and the result
    // is true with an empty text.
    out->resize(static_cast<size_t>(size));
    if (std::fread(out->data(), 1, out->size(), file.file) != out->size())
    {
        out->clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, size_t length, const std::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission))
        return false;
    const bool written = file.Write(data, length);
    file.Close();
    return written;
}

int64_t GetFileLength(const std::string& path)
{
    ScopedFile file(OpenFileWithMode(path, kReadPermission));
    if (!file.file)
        return 0;
    const int64_t size = OpenFileLength(file.file);
    return size < 0 ? 0 : size;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(PathToAbsolutePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat info;
    return stat(PathToAbsolutePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace
{
// Walks a tree and stops at the first locked entry. A path that stat cannot reach, a directory
// that cannot be opened and special files such as pipes count as not locked.
bool IsLockedAbsolute(const std::string& absolute)
{
    struct stat info;
    if (stat(absolute.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
    {
        ScopedDirectory directory(opendir(absolute.c_str()));
        if (!directory.directory)
            return false;
        while (dirent* entry = readdir(directory.directory))
        {
            if (IsDotOrDotDot(entry->d_name))
                continue;
            if (IsLockedAbsolute(AppendPathName(absolute, entry->d_name)))
                return true;
        }
        return false;
    }
    if (!S_ISREG(info.st_mode))
        return false;
    File file;
    if (!file.Open(absolute, kReadPermission))
        return true;
    // flock needs a descriptor and File exposes none, so the file is opened a second time.
    const int descriptor = open(absolute.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    // LOCK_NB makes the call return at once instead of waiting for the holder. The test takes the
    // lock itself for a moment, and a shared lock held elsewhere makes it fail too.
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN);
    close(descriptor);
    return locked;
}
} // namespace

bool IsFileLocked(const std::string& path) { return IsLockedAbsolute(PathToAbsolutePath(path)); }

bool IsIgnoredFileName(const std::string& name)
{
    // The empty test must stay first, because name[0] and back() need a character to look at.
    if (name.empty() || name[0] == '.' || name.back() == '~')
        return true;
    if (CompareStringsIgnoreCase(name, "cvs") == 0)
        return true;
    // The length test keeps size() - 4 from wrapping below zero. For "a.TMP" the last four
    // characters are ".TMP", which matches.
    return name.size() >= 4 && CompareStringsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".tmp") == 0;
}

bool GetDirectoryEntries(const std::string& directory, std::set<std::string>& out)
{
    ScopedDirectory handle(opendir(PathToAbsolutePath(directory).c_str()));
    if (!handle.directory)
        return false;
    while (dirent* entry = readdir(handle.directory))
    {
        const std::string name(entry->d_name);
        if (IsDotOrDotDot(entry->d_name) || IsIgnoredFileName(name))
            continue;
        // The set is not cleared first, so entries of several directories can be gathered by
        // repeated calls; it also sorts them and drops duplicates.
        out.insert(AppendPathName(directory, name));
    }
    return true;
}

bool CreateDirectoryAt(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    struct stat info;
    if (stat(absolute.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // mkdir makes a single level, so this fails when the parent is missing. The process's umask
    // can take bits away from 0755.
    return mkdir(absolute.c_str(), 0755) == 0;
}

namespace
{
// The folder that holds `path`: "/" for a path right below the root.
std::string ParentFolder(const std::string& path)
{
    // In "/data" the only slash is at index 0, so the search from index 1 finds none and the
    // parent is the root.
    if (IsAbsoluteFilePath(path) && path.find('/', 1) == std::string::npos)
        return std::string(1, '/');
    return DeleteLastPathNameComponent(path);
}

bool CreateInExistingParent(const std::string& path)
{
    if (DirectoryExists(path))
        return true;
    if (FileExists(path))
        return false;
    return CreateDirectoryAt(path);
}
} // namespace

// Climbs until it meets an existing parent, then creates folders on the way back. With only "a"
// present, "a/b/c" first recurses for "a/b", which is made inside "a", and then "c" is made inside
// that.
bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string parent = ParentFolder(path);
    if (!parent.empty() && DirectoryExists(parent))
        return CreateInExistingParent(path);
    if (path.find('/') == std::string::npos)
        return CreateInExistingParent(path); // a folder of the current directory
    if (!CreateDirectoryRecursive(parent) || !DirectoryExists(parent))
        return false;
    return CreateInExistingParent(path);
}

namespace
{
// lstat looks at a link itself, so a link to a directory is unlinked and its target keeps its
// contents. The first failure ends the work, and whatever was deleted before it stays deleted.
bool DeleteAbsolute(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0;
    {
        // The inner scope closes the directory before rmdir removes it. While the recursion is
        // deeper, each level above keeps its directory open.
        ScopedDirectory directory(opendir(path.c_str()));
        if (!directory.directory)
            return false;
        while (dirent* entry = readdir(directory.directory))
        {
            if (IsDotOrDotDot(entry->d_name))
                continue;
            if (!DeleteAbsolute(AppendPathName(path, entry->d_name)))
                return false;
        }
    }
    return rmdir(path.c_str()) == 0;
}
} // namespace

bool DeleteFileOrDirectory(const std::string& path) { return DeleteAbsolute(PathToAbsolutePath(path)); }

// pwrite leaves the descriptor's own file offset alone. If 10 bytes at offset 100 are cut short
// after 4, the next round writes the remaining 6 at offset 104.
bool WriteAllAt(int descriptor, const void* data, size_t size, int64_t offset)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t n = pwrite(descriptor, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too; without that, a write making no progress would loop
        // forever.
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

// On POSIX systems a new name can be lost in a crash until its directory is flushed, even when the
// file's contents are on the disk. Directories can only be opened for reading, which is enough for
// fsync.
void SyncDirectory(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        fsync(descriptor);
        close(descriptor);
    }
}

std::string GetDataFolderPath()
{
    const std::string& overridden = GetDataFolderOverride();
    if (!overridden.empty())
        return overridden;
    return AppendPathName(GetBundlePath(), "Data");
}

std::string GetRawDataFolderPath() { return AppendPathName(GetDataFolderPath(), "Raw"); }

namespace
{
// Gives back the folder only when it exists or could be made, so callers have a single empty text
// to test for.
std::string EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}
} // namespace

std::string GetPersistentDataPath() { return EnsureFolder(GetDocumentsFolderPath()); }
std::string GetTemporaryCachePath() { return EnsureFolder(GetCachesFolderPath()); }
