// The name hashes of the animator: states, parameters and tags are looked up by the CRC-32
// (ISO 3309, the value zlib's crc32 computes) of their UTF-8 names, read as a signed int.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of the bytes as a signed int; 0 for no bytes.
int32_t AnimatorStringToHash(const char* bytes, size_t count);
