// The disk cache's "__info" records from disk: the first byte picks the entry or the cache
// record; an accepted record must format back to text that reads the same.
#include "Runtime/Streaming/CachingManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
    {
        CacheEntryInfo info, again;
        if (ParseCacheEntryInfo(text, info) && (!ParseCacheEntryInfo(FormatCacheEntryInfo(info), again) ||
                                                again.writeTime != info.writeTime || again.files != info.files))
            std::abort();
    }
    else
    {
        CacheInfo info, again;
        if (ParseCacheInfo(text, info) && (!ParseCacheInfo(FormatCacheInfo(info), again) ||
                                           again.expirationTime != info.expirationTime || again.oldestWriteTime != info.oldestWriteTime))
            std::abort();
    }
    return 0;
}
