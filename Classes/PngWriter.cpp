/*
 * Writes an RGBA8 image through libpng in two layers: the outer function owns the file and the row
 * table, the inner one owns the libpng structures and reports success as a bool.
 */
#include "Classes/PngWriter.h"

#include <png.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Quarn
{
namespace
{
// libpng reports errors by longjmp, so this part keeps no C++ objects on its stack.
bool WriteRows(FILE* f, png_bytepp rows, int width, int height)
{
    // With null handlers libpng uses its default error function, which jumps back to the setjmp
    // point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns 0 at first; a later libpng error returns here with a nonzero value, and the
    // structures are released.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WriteRGBA8Png(const std::string& path, const uint8_t* pixels, int width, int height, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Rows point into the caller's pixels without copying: at width 2, row 1 starts at byte 8.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4);
    const bool written = WriteRows(f, rows.data(), width, height);
    // Closing flushes buffered data, so a full disk may show up just here.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed)
    {
        error = "libpng could not write " + path;
        return false;
    }
    return true;
}
} // namespace Quarn
