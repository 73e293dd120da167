// The SHA-1 digest (FIPS 180-4), which names the entries of the asset-bundle disk cache.
// Used for naming only, not for security.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes the 20-byte digest of `length` bytes.
void ComputeSHA1(const void* bytes, size_t length, uint8_t out[20]);
// The digest as 40 lower-case hexadecimal digits.
std::string SHA1HexString(std::string_view text);
