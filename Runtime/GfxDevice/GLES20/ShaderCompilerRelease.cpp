#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__linux__)
namespace
{
// The program headers of the loaded objects name each one's executable segments without a
// file read (the start-up runs this too, where a read of the process's map costs milliseconds).
int DropExecutableSegments(dl_phdr_info* info, size_t, void*)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, kDriverCompilerLibrary))
        return 0;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // Code only: the loader never writes it (it would have to for text relocations, which
        // position-independent libraries do not have), so its pages are the file's.
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X) || (segment.p_flags & PF_W))
            continue;
        const uintptr_t begin = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const uintptr_t end = (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
    return 0;
}
} // namespace
#endif

void DropDriverCompilerPages()
{
#if defined(__linux__)
    dl_iterate_phdr(DropExecutableSegments, nullptr);
#endif
}

long ResidentDriverCompilerKilobytes()
{
    long total = 0;
#if defined(__linux__)
    FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps)
        return 0;
    char line[1024];
    bool counting = false;
    while (std::fgets(line, sizeof line, smaps))
    {
        unsigned long begin = 0, end = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, permissions, &pathAt) == 3 && pathAt > 0)
        {
            counting = std::strcmp(permissions, "r-xp") == 0 && std::strstr(line + pathAt, kDriverCompilerLibrary);
            continue;
        }
        long kilobytes = 0;
        if (counting && std::sscanf(line, "Rss: %ld", &kilobytes) == 1)
            total += kilobytes;
    }
    std::fclose(smaps);
#endif
    return total;
}
