#include "Runtime/Animation/AnimatorStringHash.h"

#include <array>

namespace
{
std::array<uint32_t, 256> BuildCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

const std::array<uint32_t, 256> kCrcTable = BuildCrcTable();
} // namespace

int32_t AnimatorStringToHash(const char* bytes, size_t count)
{
    if (count == 0)
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        crc = kCrcTable[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFFu] ^ (crc >> 8);
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}
