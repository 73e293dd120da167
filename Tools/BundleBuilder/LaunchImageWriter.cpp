// Writes the sample bundle's launch images into the bundle folder: "Default.png" (320 x 480) and
// "Default@2x.png" (640 x 960), portrait, a blue sky band over a green ground band.
#include "Runtime/Export/Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
bool WriteLaunchImage(const std::string& path, int width, int height)
{
    // Rows bottom-up: the lower 40% is ground, the rest sky.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const int groundRows = height * 2 / 5;
    for (int y = 0; y < height; ++y)
    {
        const bool ground = y < groundRows;
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = ground ? 0x3C : 0x4A;
            p[1] = ground ? 0xA0 : 0x90;
            p[2] = ground ? 0x46 : 0xE2;
            p[3] = 0xFF;
        }
    }
    std::string error;
    if (!WriteScreenshotPng(path, rgba.data(), width, height, error))
    {
        std::fprintf(stderr, "LaunchImageWriter: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: LaunchImageWriter <bundle folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = WriteLaunchImage(folder + "/Default.png", 320, 480) && WriteLaunchImage(folder + "/Default@2x.png", 640, 960);
    return ok ? 0 : 1;
}
