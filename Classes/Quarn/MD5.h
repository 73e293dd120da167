// The MD5 digest (RFC 1321), for the platform helper that the hardware report and the device
// identifier use. Not for security.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quarn
{
// Writes the 16-byte digest of `length` bytes; always true.
bool ComputeMD5(const void* bytes, size_t length, uint8_t out[16]);
} // namespace Quarn
