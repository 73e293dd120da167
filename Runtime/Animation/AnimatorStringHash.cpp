/*
 * Runs a name's bytes through zlib's crc32; hashes from 0x80000000 upwards come out negative.
 */
#include "Runtime/Animation/AnimatorStringHash.h"

#include <zlib.h>

int32_t AnimatorStringToHash(const char* bytes, size_t count)
{
    if (count == 0)
        return 0;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes), uInt(count));
    return static_cast<int32_t>(uint32_t(crc));
}
