// Golden images of rendered frames: reading and writing PNG files, and the comparison every
// golden image test applies (each channel may differ by 2, and at most 48 pixels in 153,600,
// in proportion to the image, may differ more). A failed comparison leaves the frame and a map
// of the differences beside the test as "<name>.actual.png" and "<name>.diff.png".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace goldentest
{
// RGBA rows from the top.
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// One pixel's colour, for tests that probe a few pixels of a frame.
struct Rgb
{
    int r, g, b;
};
// The pixel at (x, y) from the top left; the caller keeps the point inside the image.
inline Rgb At(const Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

bool ReadPng(const std::string& path, Image& out);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Rows from the bottom (as the device reads them) turned into rows from the top.
Image FromBottomUpRows(int width, int height, const std::vector<uint8_t>& rgba);
// A gtest failure when the frame does not match the golden image at `goldenPath`.
void ExpectMatchesGoldenImage(const Image& frame, const std::string& goldenPath);
} // namespace goldentest
