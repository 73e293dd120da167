#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"

#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
struct CodeMapping
{
    unsigned long begin = 0, end = 0;
    long residentKilobytes = 0;
    // Pages of the mapping that differ from the file: such a mapping is never dropped.
    long changedKilobytes = 0;
};

// The read-only mappings (code and constants) of the driver's code generator, from
// /proc/self/smaps.
std::vector<CodeMapping> DriverCompilerMappings()
{
    std::vector<CodeMapping> found;
#if defined(__linux__)
    FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps)
        return found;
    char line[1024];
    CodeMapping* current = nullptr;
    while (std::fgets(line, sizeof line, smaps))
    {
        unsigned long begin = 0, end = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, permissions, &pathAt) == 3 && pathAt > 0)
        {
            current = nullptr;
            if ((std::strcmp(permissions, "r-xp") == 0 || std::strcmp(permissions, "r--p") == 0) && std::strstr(line + pathAt, kDriverCompilerLibrary))
            {
                found.push_back({begin, end, 0, 0});
                current = &found.back();
            }
            continue;
        }
        if (!current)
            continue;
        long kilobytes = 0;
        if (std::sscanf(line, "Rss: %ld", &kilobytes) == 1)
            current->residentKilobytes = kilobytes;
        else if (std::sscanf(line, "Private_Dirty: %ld", &kilobytes) == 1 || std::sscanf(line, "Anonymous: %ld", &kilobytes) == 1)
            current->changedKilobytes += kilobytes;
    }
    std::fclose(smaps);
#endif
    return found;
}
} // namespace

long ResidentDriverCompilerKilobytes()
{
    long total = 0;
    for (const CodeMapping& m : DriverCompilerMappings())
        if (m.changedKilobytes == 0)
            total += m.residentKilobytes;
    return total;
}

void DropDriverCompilerPages()
{
#if defined(__linux__)
    for (const CodeMapping& m : DriverCompilerMappings())
        if (m.changedKilobytes == 0 && m.residentKilobytes > 0)
            madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED);
#endif
}
