#include "Runtime/Mono/MonoAotImages.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <mono/jit/jit.h>
#include <mono/metadata/image.h>
#include <mono/utils/mono-dl-fallback.h>
#include <mono/utils/mono-publib.h>
#include <xxhash.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

namespace
{
std::vector<std::string>* s_AotFolders = nullptr;

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// The stamp's "key value" lines; empty when it cannot be read.
std::map<std::string, std::string> ReadStamp(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && entries.size() < 16)
    {
        const size_t space = line.find(' ');
        if (space != std::string::npos && space > 0)
            entries.emplace(line.substr(0, space), line.substr(space + 1));
    }
    return entries;
}

// The XXH3 (64-bit) digest of `size` bytes of the file, in lower-case hex; empty when it cannot
// be read. A damage check, not a signature: the stamp lies beside the image. This one runs at
// every start over every image, so it must cost little: XXH3 reads memory about ten times as
// fast as SHA-256, and the mapping is filled in one call instead of a fault per page.
std::string FileDigest(int fd, size_t size)
{
    void* bytes = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    if (size && bytes == MAP_FAILED)
        return {};
    const unsigned long long digest = XXH3_64bits(bytes, size);
    if (size)
        ::munmap(bytes, size);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", digest);
    return hex;
}

bool IsAotFolder(const std::string& folder)
{
    return s_AotFolders && std::find(s_AotFolders->begin(), s_AotFolders->end(), folder) != s_AotFolders->end();
}

// The runtime asks for "<assembly>.so" (after its own attempt to open that file failed): the
// checked image of an assembly of the Managed folders, or null, which sends it on to its next
// place (there is none for these assemblies) and to the JIT.
void* LoadAotImage(const char* name, int flags, char**, void*)
{
    const std::string requested = name ? name : "";
    if (!EndsWith(requested, ".dll.so"))
        return nullptr;
    const std::string assembly = requested.substr(0, requested.size() - 3);
    if (!IsAotFolder(DeleteLastPathNameComponent(assembly)))
        return nullptr;
    // Only an assembly the runtime has open asks for its image (a platform invoke of a library
    // named "X.dll" is also looked for as "X.dll.so").
    MonoImage* image = mono_image_loaded(assembly.c_str());
    const char* guid = image ? mono_image_get_guid(image) : nullptr;
    if (!guid)
        return nullptr;
    char* build = mono_get_runtime_build_info();
    std::string why = CheckAotImage(assembly, guid, build ? build : "");
    mono_free(build);
    void* handle = nullptr;
    if (why.empty())
    {
        handle = ::dlopen(AotImagePath(assembly).c_str(), flags);
        if (!handle)
        {
            const char* error = ::dlerror();
            why = std::string("it does not load: ") + (error ? error : "");
        }
    }
    if (!handle)
        PrintToConsole("The ahead-of-time image of %s is not used (%s); its code is compiled by JIT\n", assembly.c_str(), why.c_str());
    return handle;
}

void* AotImageSymbol(void* handle, const char* name, char**, void*) { return ::dlsym(handle, name); }

void* CloseAotImage(void* handle, void*)
{
    ::dlclose(handle);
    return nullptr;
}
} // namespace

std::string AotImagePath(const std::string& assemblyPath) { return assemblyPath + ".aot.so"; }
std::string AotStampPath(const std::string& assemblyPath) { return assemblyPath + ".aot.stamp"; }

std::string CheckAotImage(const std::string& assemblyPath, const std::string& mvid, const std::string& runtimeBuild)
{
    const std::string imagePath = AotImagePath(assemblyPath);
    struct stat st;
    if (::stat(imagePath.c_str(), &st) != 0)
        return "there is none";
    std::map<std::string, std::string> stamp = ReadStamp(AotStampPath(assemblyPath));
    if (stamp.empty())
        return "its stamp is missing or unreadable";
    if (mvid.empty() || strcasecmp(stamp["mvid"].c_str(), mvid.c_str()) != 0)
        return "it was made from another build of the assembly: module version id " + stamp["mvid"] + ", the assembly's " + mvid;
    if (stamp["optimize"] != kScriptOptimizeOptions)
        return "it was made with other options: -O=" + stamp["optimize"] + ", the runtime's -O=" + kScriptOptimizeOptions;
    // The runtime's version number, the build's first word (the library and the mono program
    // that made the image describe the same build with different details after it).
    if (FirstWord(stamp["runtime"]) != FirstWord(runtimeBuild))
        return "it was made by another runtime: " + FirstWord(stamp["runtime"]) + ", this runtime " + FirstWord(runtimeBuild);
    const std::string size = std::to_string(static_cast<long long>(st.st_size));
    if (stamp["size"] != size)
        return "it is damaged: " + size + " bytes, its stamp says " + stamp["size"];
    const int fd = ::open(imagePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string("it cannot be read: ") + std::strerror(errno);
    const std::string digest = FileDigest(fd, static_cast<size_t>(st.st_size));
    ::close(fd);
    if (digest.empty() || digest != stamp["xxh3"])
        return "it is damaged: its digest differs from its stamp";
    return {};
}

void InstallAotImageLoader(const std::vector<std::string>& folders)
{
    if (s_AotFolders)
    {
        *s_AotFolders = folders;
        return;
    }
    // Lives until exit: the runtime may ask for images until it ends.
    s_AotFolders = new std::vector<std::string>(folders);
    mono_dl_fallback_register(LoadAotImage, AotImageSymbol, CloseAotImage, nullptr);
}
