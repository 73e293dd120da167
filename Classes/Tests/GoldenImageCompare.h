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

bool ReadPng(const std::string& path, Image& out);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Rows from the bottom (as the device reads them) turned into rows from the top.
Image FromBottomUpRows(int width, int height, const std::vector<uint8_t>& rgba);
// A gtest failure when the frame does not match the golden image at `goldenPath`.
void ExpectMatchesGoldenImage(const Image& frame, const std::string& goldenPath);
} // namespace goldentest
