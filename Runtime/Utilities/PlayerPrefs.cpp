#include "Runtime/Utilities/PlayerPrefs.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PlayerPrefsFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Store
{
    Mutex mutex;
    std::string path;      // empty: not chosen yet, the default is used
    bool loaded = false;
    bool dirty = false;
    PlayerPrefsMap values;
    PlayerPrefs::SyncStepHook hook = nullptr;
};

Store& GetStore()
{
    static Store* store = new Store(); // lives until exit: preferences may be synced from static destructors
    return *store;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p for the folders of the store's path.
bool MakeFolders(const std::string& folder)
{
    if (folder.empty() || folder == "/" || folder == ".")
        return true;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!MakeFolders(Folder(folder)))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string ResolvedPath(Store& s)
{
    if (s.path.empty())
        s.path = PlayerPrefs::GetDefaultStorePath();
    return s.path;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, bool& missing)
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

void EnsureLoaded(Store& s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.dirty = false;
    s.values.clear();

    const std::string path = ResolvedPath(s);
    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(path, bytes, missing))
    {
        if (!missing)
            ErrorString("Could not read the preferences file '" + path + "': " + std::strerror(errno) + "; starting with empty preferences");
        return;
    }
    std::string error;
    if (!ReadPlayerPrefsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s.values, error))
        ErrorString("The preferences file '" + path + "' is corrupt (" + error + "); starting with empty preferences");
}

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

// Temporary file, flush, rename over the old file, flush the folder: the file on disk is always
// either the old or the new contents.
bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes, PlayerPrefs::SyncStepHook hook, std::string& error)
{
    const std::string folder = Folder(path);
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
    const bool written = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    const int savedErrno = errno;
    if (close(fd) != 0 || !written)
    {
        error = std::string("cannot write the temporary file: ") + std::strerror(written ? errno : savedErrno);
        unlink(temp.c_str());
        return false;
    }
    if (hook)
        hook(PlayerPrefs::kSyncTempWritten);
    if (rename(temp.c_str(), path.c_str()) != 0)
    {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (hook)
        hook(PlayerPrefs::kSyncRenamed);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}
} // namespace

std::string PlayerPrefs::KeyToStoredKey(const std::string& key)
{
    std::string stored = key;
    for (char& c : stored)
        if (c == '@')
            c = '_';
    return stored;
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    PlayerPrefsValue& v = s.values[KeyToStoredKey(key)];
    v.kind = PlayerPrefsValue::kInt;
    v.intValue = value;
    v.stringValue.clear();
    s.dirty = true;
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    PlayerPrefsValue& v = s.values[KeyToStoredKey(key)];
    v.kind = PlayerPrefsValue::kString;
    v.intValue = 0;
    v.stringValue = value;
    s.dirty = true;
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(KeyToStoredKey(key));
    if (it == s.values.end() || it->second.kind != PlayerPrefsValue::kInt)
        return defaultValue;
    return it->second.intValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(KeyToStoredKey(key));
    if (it == s.values.end() || it->second.kind != PlayerPrefsValue::kString)
        return defaultValue;
    return it->second.stringValue;
}

void PlayerPrefs::Sync()
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    if (!s.loaded || !s.dirty)
        return;
    std::string error;
    const std::string path = ResolvedPath(s);
    if (!WriteAtomically(path, WritePlayerPrefsFile(s.values), s.hook, error))
    {
        ErrorString("Could not save the preferences to '" + path + "': " + error);
        return;
    }
    s.dirty = false;
}

void PlayerPrefs::SetStorePath(const std::string& path)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    s.path = path;
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
}

std::string PlayerPrefs::GetStorePath()
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    return ResolvedPath(s);
}

std::string PlayerPrefs::GetDefaultStorePath()
{
    // XDG: $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else
    {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    return base + "/quarn-preferences/PlayerPrefs";
}

void PlayerPrefs::SetSyncStepHookForTests(SyncStepHook hook)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    s.hook = hook;
}
