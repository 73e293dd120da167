// Texture decoding speed: PVRTC 4 bpp at 1024x1024 with the 2x2 block-window cache against
// unpacking the four blocks for every pixel (goal: at least twice as fast); a 1024x1024 RGBA
// PNG into a Texture2D (no device, so no upload) against libpng's png_read_image of the same
// bytes (goal: at most 1.25 times its time); and ETC2 decoding throughput.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureDecompressionInternal.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <random>
#include <vector>

namespace
{
// Inputs are generated from fixed seeds before the timed loops, so the two sides of a comparison
// decode the same bytes. The PVRTC and ETC2 benchmarks decode random blocks into a buffer
// allocated once, and the two PNG benchmarks share the image that TestPng encodes in memory. Rates
// are given in bytes of decoded RGBA, not of compressed input, which keeps formats of different
// block sizes comparable.
constexpr int kSide = 1024;

// Random bits are usable input here because the blocks have no header or checksum, and they make
// the decoders go through varied block contents.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = uint8_t(random());
    return v;
}

void BM_PVRTC4WindowCache(benchmark::State& state)
{
    const std::vector<uint8_t> src = RandomBytes(size_t(CalculateImageSize(kSide, kSide, kTexFormatPVRTC_RGBA4)), 1);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
        DecompressTextureImage(kTexFormatPVRTC_RGBA4, kSide, kSide, src.data(), int(src.size()), kSide, kSide, out.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_PVRTC4WindowCache)->Unit(benchmark::kMillisecond);

void BM_PVRTC4PerPixelUnpacking(benchmark::State& state)
{
    // Size and seed must match those in BM_PVRTC4WindowCache, or the two would decode different
    // blocks.
    const std::vector<uint8_t> src = RandomBytes(size_t(CalculateImageSize(kSide, kSide, kTexFormatPVRTC_RGBA4)), 1);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
        DecompressPVRTCWithoutWindowCache(kTexFormatPVRTC_RGBA4, kSide, kSide, src.data(), int(src.size()), out.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_PVRTC4PerPixelUnpacking)->Unit(benchmark::kMillisecond);

void BM_ETC2(benchmark::State& state)
{
    // The format comes from the Arg values at the registration, one run for each.
    const int format = int(state.range(0));
    const std::vector<uint8_t> src = RandomBytes(size_t(CalculateImageSize(kSide, kSide, format)), 2);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
        DecompressTextureImage(format, kSide, kSide, src.data(), int(src.size()), kSide, kSide, out.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ETC2)->Arg(kTexFormatETC2_RGB8)->Arg(kTexFormatETC2_RGB8_A1)->Arg(kTexFormatETC2_RGBA8)->Unit(benchmark::kMillisecond);

// Called by libpng for each stretch of encoded output. The pointer handed to png_set_write_fn
// comes back here as the vector that collects the file.
void Append(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A smooth RGBA gradient with some noise, compressed at level 6.
const std::vector<uint8_t>& TestPng()
{
    static std::vector<uint8_t> bytes;
    // A filled vector marks the image as already encoded, so later calls return the same bytes
    // without encoding again.
    if (!bytes.empty())
        return bytes;
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    std::mt19937 random(3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            uint8_t* p = pixels.data() + (size_t(y) * kSide + size_t(x)) * 4;
            p[0] = uint8_t(x / 4);
            p[1] = uint8_t(y / 4);
            // The sum can pass 255 near the far corner and wraps: x = y = 1023 gives 255, and
            // noise of 7 makes 262, stored as 6.
            p[2] = uint8_t((x + y) / 8 + (random() & 7));
            p[3] = uint8_t(255 - x / 8);
        }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, &Append, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The header chunks have to come before the rows, and png_write_end closes the file after
    // them.
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y)
        png_write_row(png, pixels.data() + size_t(y) * kSide * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void BM_PNGIntoTexture2D(benchmark::State& state)
{
    const std::vector<uint8_t>& png = TestPng();
    // One texture takes every decode, so creating and destroying the object stays out of the
    // timing.
    Texture2D* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (auto _ : state)
        LoadPNGIntoTexture(*t, png.data(), png.size(), false, nullptr);
    DestroySingleObject(t);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_PNGIntoTexture2D)->Unit(benchmark::kMillisecond);

// A read position over bytes owned by someone else; the PNG must outlive it.
struct Reader
{
    const uint8_t* data;
    size_t size, pos;
};

// Hands libpng the next n bytes and moves on, so successive calls walk through the file in order.
void Read(png_structp png, png_bytep out, size_t n)
{
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void BM_PNGReadImageBaseline(benchmark::State& state)
{
    const std::vector<uint8_t>& png = TestPng();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    std::vector<png_bytep> rows(kSide);
    // Rows are laid out bottom up: the image's first row goes to row 1023 of the buffer. The
    // decoder writes them flipped directly, with no second pass.
    for (int y = 0; y < kSide; ++y)
        rows[size_t(y)] = pixels.data() + size_t(kSide - 1 - y) * kSide * 4;
    for (auto _ : state)
    {
        // A fresh reader starts at byte 0 for each iteration, and the libpng structs, which serve
        // one image, are made anew inside the timing as well.
        Reader r{png.data(), png.size(), 0};
        png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(p);
        png_set_read_fn(p, &r, &Read);
        png_read_info(p, info);
        // No transformations are requested: the file already holds 8-bit RGBA, so a decoded row is
        // 1024 * 4 bytes, just what each row pointer has room for.
        png_read_update_info(p, info);
        png_read_image(p, rows.data());
        png_read_end(p, nullptr);
        png_destroy_read_struct(&p, &info, nullptr);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_PNGReadImageBaseline)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The classes must be registered before the benchmarks run, because BM_PNGIntoTexture2D
    // creates its texture by class ID.
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Texture();
        RegisterClassCallbacks_Texture2D();
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
