/*
 * Compares a rendered RGBA frame with a stored PNG and fails the running GoogleTest test when too
 * many pixels differ. The comparison loads the golden file, counts differing pixels while building
 * a diff picture, and writes the frame and that picture to disk only on failure. Rows are top-down
 * throughout, so bottom-up pixel data has to go through the flipping helper first.
 */
#include "Classes/Tests/GoldenImageCompare.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace goldentest
{
namespace fs = std::filesystem;

bool ReadPng(const std::string& path, Image& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must be set before the buffer is sized: PNG_IMAGE_SIZE depends on it, and libpng converts
    // whatever the file holds to four 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

Image FromBottomUpRows(int width, int height, const std::vector<uint8_t>& rgba)
{
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    const size_t row = size_t(width) * 4;
    // With height 3, output row 0 comes from input row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[size_t(height - 1 - y) * row], row, &out.rgba[size_t(y) * row]);
    return out;
}

void ExpectMatchesGoldenImage(const Image& frame, const std::string& goldenPath)
{
    constexpr int kTolerance = 2;
    Image golden;
    // ASSERT macros return from this function on failure, so the loop below never indexes a golden
    // image of another size.
    ASSERT_TRUE(ReadPng(goldenPath, golden)) << goldenPath;
    ASSERT_EQ(frame.width, golden.width);
    ASSERT_EQ(frame.height, golden.height);
    // Scales 48 pixels per 153600 by frame area, rounding up: 100x100 gives 3.125, so 4 are
    // allowed.
    const size_t maxPixelsOutside = (size_t(frame.width) * size_t(frame.height) * 48 + 153599) / 153600;

    size_t outside = 0;
    int worst = 0;
    std::vector<uint8_t> diff(frame.rgba.size());
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
    {
        int largest = 0;
        for (size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(int(frame.rgba[i + c]) - int(golden.rgba[i + c])));
        worst = std::max(worst, largest);
        const bool differs = largest > kTolerance;
        outside += differs;
        // Dividing the channel sum by 12 gives a quarter-brightness grey, at most 63, against
        // which the red differing pixels stand out.
        const uint8_t grey = uint8_t((frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2]) / 12);
        diff[i] = differs ? 255 : grey;
        diff[i + 1] = differs ? 0 : grey;
        diff[i + 2] = differs ? 0 : grey;
        diff[i + 3] = 255;
    }
    if (outside > maxPixelsOutside)
    {
        // Output lands in the working directory under the golden's stem, so goldens sharing a file
        // name overwrite each other's results.
        const std::string stem = fs::path(goldenPath).stem().string();
        const fs::path actualPath = fs::absolute(stem + ".actual.png"), diffPath = fs::absolute(stem + ".diff.png");
        EXPECT_TRUE(WritePng(actualPath.string(), frame.width, frame.height, frame.rgba));
        EXPECT_TRUE(WritePng(diffPath.string(), frame.width, frame.height, diff));
        ADD_FAILURE() << outside << " pixels differ from " << goldenPath << " by more than " << kTolerance << " (at most " << maxPixelsOutside
                      << " may; the largest difference is " << worst << "); the frame is " << actualPath << ", the differences "
                      << diffPath;
    }
}
} // namespace goldentest
