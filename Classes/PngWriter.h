#pragma once

#include <cstdint>
#include <string>

namespace Quarn
{
// Writes tightly packed RGBA8 rows (top row first) as a PNG file. Answers false and sets
// `error` when the file cannot be written.
bool WriteRGBA8Png(const std::string& path, const uint8_t* pixels, int width, int height, std::string& error);
} // namespace Quarn
