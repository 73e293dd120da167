/*
 * Writes files so that the final name shows either its earlier state or the complete new content,
 * and reads them back whole. Both writers make the folders and put the bytes in a flushed
 * temporary file beside the target. Write then renames it over the target, while WriteNew links it
 * to the first free name. The folder is synced last, once the name is in place. The state shared
 * between calls is the atomic counter that numbers temporary files.
 */
#include "Runtime/Utilities/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile
{
namespace
{
// One write call may take fewer bytes than asked, so the loop advances by what was taken and
// retries after a signal. A size of zero succeeds without a call.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Numbers the temporary files of this process's writes.
std::atomic<unsigned> g_TempSequence{0};
const char kTempSuffix[] = ".tmp";
const int kMaxNewFileNumber = 1000;

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the bytes to a temporary file of this write's own beside `path` and flushes it.
bool WriteTemp(const std::string& path, const void* data, size_t size, std::string& temp, std::string& error)
{
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = path + "." + std::to_string(getpid()) + "-" + std::to_string(g_TempSequence++) + kTempSuffix;
        // O_EXCL makes open fail when the name exists, so two writes never share a temporary file.
        // A taken name leads to the next number; a different error ends the loop at once.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        error = std::string("cannot create the temporary file: ") + std::strerror(errno);
        return false;
    }
    // Flushed before the caller renames or links it, so that the final name does not come to stand
    // for bytes that never reached the disk.
    const bool written = WriteAll(fd, static_cast<const uint8_t*>(data), size) && fsync(fd) == 0;
    // The close below may change errno, so the reason for a failed write or flush is saved first.
    const int savedErrno = errno;
    // The close stands first in the condition so that the descriptor is released even when the
    // write failed.
    if (close(fd) != 0 || !written)
    {
        error = std::string("cannot write the temporary file: ") + std::strerror(written ? errno : savedErrno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The process that wrote a temporary file "<file>.<process>-<n>.tmp" of `base`; 0 for any other name.
pid_t TempWriter(const char* name, const std::string& base)
{
    const size_t nameLength = std::strlen(name);
    const size_t suffixLength = sizeof kTempSuffix - 1;
    if (nameLength <= base.size() + 1 + suffixLength || std::strncmp(name, base.c_str(), base.size()) != 0 ||
        name[base.size()] != '.' || std::strcmp(name + nameLength - suffixLength, kTempSuffix) != 0)
        return 0;
    // For base "a.txt" and name "a.txt.123-4.tmp" the middle is "123-4", which gives process 123.
    // At most nine digits are accepted before the dash, so the number fits a 32-bit process ID.
    const std::string middle(name + base.size() + 1, nameLength - base.size() - 1 - suffixLength);
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos || middle.find('-', dash + 1) != std::string::npos ||
        dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

// A write cut short by its process's end leaves its temporary file; the next write of the file
// removes those whose process no longer runs (a running one may still be writing its own).
void RemoveTempsOfDeadWriters(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string base = BaseName(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
    {
        const pid_t writer = TempWriter(entry->d_name, base);
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves
        // that it is gone; a refusal for lack of permission means it still runs, so its file
        // stays. This process's own files are skipped because another thread may be writing one.
        if (writer > 0 && writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Failures are not reported: by now the file already has its final name.
void SyncFolder(const std::string& folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
}
} // namespace

// Gives "a" for "a/b", "/" for "/b" and "." for a bare "b", so the result is never empty for these
// forms and can be opened as a folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty() || folder == "/" || folder == ".")
        return true;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Parents are made first; the recursion ends at an existing folder, the root or the current
    // folder.
    if (!MakeFolders(FolderOf(folder)))
        return false;
    // EEXIST counts as success because another process may make the folder between the stat and
    // this call.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// `missing` lets the caller tell an absent file from one that cannot be read. When the open fails
// `bytes` keeps its old content; after a read error it holds the part read so far.
bool ReadWhole(const std::string& path, std::string& bytes, bool& missing, std::string* error)
{
    missing = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        missing = errno == ENOENT || errno == ENOTDIR;
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            if (error)
                *error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

namespace
{
// Makes the file's folders and writes the bytes to a temporary file of this write's own there.
bool WriteTempBeside(const std::string& path, const void* data, size_t size, std::string& temp, std::string& error)
{
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder))
    {
        error = "cannot create the folder '" + folder + "'";
        return false;
    }
    return WriteTemp(path, data, size, temp, error);
}
} // namespace

bool Write(const std::string& path, const void* data, size_t size, const StepHook& hook, std::string& error)
{
    std::string temp;
    if (!WriteTempBeside(path, data, size, temp, error))
        return false;
    if (hook)
        hook(kTempWritten);
    // A rename replaces the target in one step, but only within one file system, which is why the
    // temporary file lies in the same folder.
    if (rename(temp.c_str(), path.c_str()) != 0)
    {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (hook)
        hook(kRenamed);
    // Runs after the rename, so a failed replacement leaves the leftovers of other writers alone.
    RemoveTempsOfDeadWriters(path);
    SyncFolder(FolderOf(path));
    return true;
}

bool WriteNew(const std::string& path, const void* data, size_t size, std::string& written, std::string& error)
{
    std::string temp;
    if (!WriteTempBeside(path, data, size, temp, error))
        return false;
    // A link claims a name only when nothing has it: no file is ever written over.
    bool linked = false;
    for (int n = 1; n <= kMaxNewFileNumber && !linked; ++n)
    {
        // The names tried are "a.txt", "a.txt-2", "a.txt-3" and so on up to "a.txt-1000";
        // `written` keeps the last one tried.
        written = n == 1 ? path : path + "-" + std::to_string(n);
        if (link(temp.c_str(), written.c_str()) == 0)
            linked = true;
        else if (errno != EEXIST)
        {
            error = std::string("cannot name the file: ") + std::strerror(errno);
            break;
        }
        else if (n == kMaxNewFileNumber)
            error = "every name up to '" + written + "' is taken";
    }
    // After a successful link the content has two names, and this removes only the temporary one.
    // After a failure it removes the content too.
    unlink(temp.c_str());
    if (!linked)
        return false;
    SyncFolder(FolderOf(path));
    return true;
}
} // namespace AtomicFile
