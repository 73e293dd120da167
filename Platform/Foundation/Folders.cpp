/*
 * Works out the application's folders from the executable's link in /proc and from environment
 * variables. The user folders go through one helper that prefers the XDG variable and falls back
 * to a path under HOME. An empty text means that no folder was found, and it is passed on from
 * helper to caller. The bundle path and the override live in function-local statics, while the
 * rest is computed anew by each call.
 */
#include "Platform/Foundation/Folders.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
const char kApplicationFolder[] = "Quarn";

std::string ReadExecutableFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    // readlink writes no terminating zero, so the text is built from the returned length.
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // For "/Quarn" the slash is at 0 and substr would give an empty text, which means failure
    // here.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// "$<variable>/Quarn" when the variable holds an absolute path, else "$HOME/<fallback>/Quarn";
// empty when neither gives an absolute folder.
std::string XdgFolder(const char* variable, const char* homeFallback)
{
    std::string base;
    const char* value = std::getenv(variable);
    if (IsAbsolute(value))
        base = value;
    else
    {
        const char* home = std::getenv("HOME");
        if (!IsAbsolute(home))
            return std::string();
        base = home;
        if (base.back() != '/')
            base += '/';
        base += homeFallback;
    }
    if (base.back() != '/')
        base += '/';
    return base + kApplicationFolder;
}

std::string& DataFolderOverride()
{
    static std::string value;
    return value;
}
} // namespace

const std::string& GetBundlePath()
{
    static const std::string path = ReadExecutableFolder();
    return path;
}

void SetDataFolderOverride(const std::string& folder) { DataFolderOverride() = folder; }
const std::string& GetDataFolderOverride() { return DataFolderOverride(); }

std::string GetDocumentsFolderPath() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string GetCachesFolderPath() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string GetLibraryFolderPath()
{
    const std::string caches = GetCachesFolderPath();
    // An empty Caches path stays empty instead of turning into "/Library".
    return caches.empty() ? caches : caches + "/Library";
}
