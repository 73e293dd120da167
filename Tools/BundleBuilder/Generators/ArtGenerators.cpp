// Art drawn as SVG sources (Data/Art), rasterised by librsvg over cairo at the size an atlas
// image asks for. A rasterised image is kept in the cache folder under a hash of the source's
// bytes, the size and the library's version, written to a temporary file and renamed (the game
// bundle's and the test bundle's builders may run at once), so a rebuild rasterises only the
// sources that changed.
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
// Process-wide state behind the functions here: SetArtFolders fills in the two paths, RasteriseArt
// reads them, and Rasterise adds to the count.
struct ArtFolders
{
    std::string sources = "Art";
    std::string cache; // empty: no cache
    // Grows only when Rasterise succeeds; a cache hit leaves it unchanged.
    int64_t rasterised = 0;
};
ArtFolders& Folders()
{
    static ArtFolders folders;
    return folders;
}

// The running hash is passed in and returned, so feeding one call's result to the next hashes
// several buffers as if they were joined.
uint64_t Fnv1a(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

std::vector<uint8_t> Rasterise(const std::string& path, const std::vector<uint8_t>& source, int64_t width, int64_t height)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(source.data(), gsize(source.size()), &error);
    if (!handle)
    {
        const std::string message = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        throw ContentError("art source \"" + path + "\" cannot be read: " + message);
    }
    // Drops the handle's reference on every way out, including the throw below; the cairo surface
    // has no such owner and is destroyed by hand on both paths.
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> owned(handle, g_object_unref);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing, so the flush must come before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    // Stays empty on success; both kinds of failure fill it, so the surface is released in one
    // place before the throw.
    std::string message;
    if (!drawn)
    {
        message = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
    }
    else if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        message = cairo_status_to_string(cairo_surface_status(surface));
    if (!message.empty())
    {
        cairo_surface_destroy(surface);
        throw ContentError("art source \"" + path + "\" cannot be rasterised: " + message);
    }
    // Cairo's pixels are premultiplied native-endian ARGB words; the atlases hold straight RGBA.
    std::vector<uint8_t> rgba(size_t(width * height * 4));
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each row is found by the stride and not by width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
        {
            uint32_t word;
            // Reading a whole native word makes the shifts below independent of byte order: 16, 8
            // and 0 pick red, green and blue.
            std::memcpy(&word, data + y * stride + x * 4, 4);
            const uint32_t a = word >> 24;
            uint8_t* out = &rgba[size_t((y * width + x) * 4)];
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t premultiplied = (word >> (16 - 8 * c)) & 0xff;
                // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 would divide by zero, so clear pixels become black.
                out[c] = a == 0 ? 0 : uint8_t(std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
            }
            out[3] = uint8_t(a);
        }
    cairo_surface_destroy(surface);
    ++Folders().rasterised;
    return rgba;
}
} // namespace

// Affects later RasteriseArt calls only, and does not reset the count.
void SetArtFolders(const std::string& sources, const std::string& cache)
{
    Folders().sources = sources;
    Folders().cache = cache;
}

int64_t RasterisedArtCount() { return Folders().rasterised; }

// Returns width * height * 4 bytes of straight RGBA, top row first; GenerateAtlasImage turns the
// rows over when it copies them.
std::vector<uint8_t> RasteriseArt(const std::string& path, int64_t width, int64_t height)
{
    if (!IsRelativePathInside(path))
        throw ContentError("art source \"" + path + "\" must be a relative path inside the art folder");
    const std::string file = Folders().sources + "/" + path;
    std::vector<uint8_t> source;
    if (!ReadWholeFile(file, source))
        throw ContentError("art source \"" + path + "\" is missing from " + Folders().sources);

    // Stays empty when caching is off, which also skips the write at the end.
    std::string cached;
    if (!Folders().cache.empty())
    {
        // The path is not hashed, so identical sources under different names share one entry per
        // size.
        uint64_t hash = Fnv1a(0xcbf29ce484222325ull, source.data(), source.size());
        const std::string key = std::to_string(width) + "x" + std::to_string(height) + " librsvg " + LIBRSVG_VERSION;
        hash = Fnv1a(hash, key.data(), key.size());
        char name[32];
        std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(hash));
        cached = Folders().cache + "/" + name;
        std::vector<uint8_t> pixels;
        // An entry of the wrong length is ignored and replaced below; a 16 x 16 image must have
        // 1024 bytes.
        if (ReadWholeFile(cached, pixels) && pixels.size() == size_t(width * height * 4))
            return pixels;
    }
    std::vector<uint8_t> pixels = Rasterise(path, source, width, height);
    if (!cached.empty())
    {
        // A cache that cannot be written only costs the next build the same work.
        std::error_code ignored;
        std::filesystem::create_directories(Folders().cache, ignored);
        // The process id keeps concurrent builders off each other's temporary file, and staying in
        // the cache folder lets the rename replace the entry in one step.
        const std::string temporary = cached + "." + std::to_string(::getpid()) + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
            // Also catches a file that failed to open; the partial file is removed and the pixels
            // are still returned.
            if (!out.flush())
            {
                out.close();
                std::filesystem::remove(temporary, ignored);
                return pixels;
            }
        }
        std::error_code renamed;
        std::filesystem::rename(temporary, cached, renamed);
        if (renamed)
            std::filesystem::remove(temporary, ignored);
    }
    return pixels;
}
