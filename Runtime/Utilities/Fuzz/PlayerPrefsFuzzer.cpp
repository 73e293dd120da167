// Feeds outside bytes to the preferences reader: once as they are, and once with their
// trailing checksum made valid, so that the parser behind the checksum is reached too.
#include "Runtime/Utilities/PlayerPrefsFile.h"

#include <zlib.h>

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlayerPrefsMap prefs;
    std::string error;
    ReadPlayerPrefsFile(data, size, prefs, error);

    if (size >= 4)
    {
        std::vector<uint8_t> sealed(data, data + size);
        const uLong crc = crc32(0L, sealed.data(), static_cast<uInt>(size - 4));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
        prefs.clear();
        if (ReadPlayerPrefsFile(sealed.data(), sealed.size(), prefs, error))
        {
            // What was read must write back to bytes that read to the same values.
            const std::vector<uint8_t> again = WritePlayerPrefsFile(prefs);
            PlayerPrefsMap reread;
            if (!ReadPlayerPrefsFile(again.data(), again.size(), reread, error) || !(reread == prefs))
                __builtin_trap();
        }
    }
    return 0;
}
