#include "Runtime/Utilities/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile
{
namespace
{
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
} // namespace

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
    if (!MakeFolders(FolderOf(folder)))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadWhole(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        missing = errno == ENOENT;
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

bool Write(const std::string& path, const void* data, size_t size, const StepHook& hook, std::string& error)
{
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder))
    {
        error = "cannot create the folder '" + folder + "'";
        return false;
    }
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        error = std::string("cannot create the temporary file: ") + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, static_cast<const uint8_t*>(data), size) && fsync(fd) == 0;
    const int savedErrno = errno;
    if (close(fd) != 0 || !written)
    {
        error = std::string("cannot write the temporary file: ") + std::strerror(written ? errno : savedErrno);
        unlink(temp.c_str());
        return false;
    }
    if (hook)
        hook(kTempWritten);
    if (rename(temp.c_str(), path.c_str()) != 0)
    {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (hook)
        hook(kRenamed);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}
} // namespace AtomicFile
