#include "Classes/Engine/EngineGameFiles.h"

#include "Runtime/Mono/MonoIncludes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Quarn
{
namespace
{
// Flushes the file (or, with `folder`, the folder) at the path to the disk: 0, or the
// system's error number (a null path is EINVAL).
int32_t SyncPath(MonoString* path, MonoBoolean folder)
{
    if (!path)
        return EINVAL;
    char* utf8 = mono_string_to_utf8(path);
    if (!utf8)
        return EINVAL;
    const int fd = open(utf8, O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    const int openError = errno;
    mono_free(utf8);
    if (fd < 0)
        return openError;
    int result = 0;
    while (fsync(fd) != 0)
    {
        if (errno != EINTR)
        {
            result = errno;
            break;
        }
    }
    close(fd);
    return result;
}
} // namespace

void RegisterGameFilesInternalCalls()
{
    mono_add_internal_call("GameFiles::SyncPath", reinterpret_cast<const void*>(&SyncPath));
}
} // namespace Quarn
