// The image blitter: copies a rectangle of pixels between in-memory images, converting
// between pixel formats and rescaling with point or bilinear sampling; and flips images
// upside down in place.
#pragma once

#include "Runtime/Graphics/PixelFormat.h"

#include <cstddef>
#include <cstdint>

struct BlitterSurface
{
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    BlitterPixelFormat format{};
    uint8_t* pixels = nullptr;

    void Init(int w, int h, int rb, const BlitterPixelFormat& f, void* p)
    {
        width = w;
        height = h;
        rowBytes = rb;
        format = f;
        pixels = static_cast<uint8_t*>(p);
    }
};

enum BlitScaleMode
{
    kBlitNoScale = 0,
    kBlitPointScale = 1,
    kBlitBilinearScale = 2
};

enum BlitKind : uint32_t
{
    kBlitKindScale = 1,
    kBlitKindConvert = 2,
    kBlitKindBilinear = 4
};

struct BlitRow
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* srcNext; // bilinear only
    int count;
    uint32_t xStart; // 16.16 source pixels
    uint32_t xStep;
    uint32_t yFraction; // bilinear only: low 16 bits of the source y
};

struct PixelConverter;
typedef void (*RowConvertFunction)(const PixelConverter& conv, const BlitRow& row);

struct PixelConverter
{
    struct Channel
    {
        uint32_t left;
        uint32_t right;
        uint32_t mask;
    };
    Channel red, green, blue, alpha, gray;
    uint32_t alphaFill;
    BlitterPixelFormat dstFormat;
    BlitterPixelFormat srcFormat;
    uint32_t kind;
    RowConvertFunction function;
};

void SetupPixelConverter(PixelConverter& conv, const BlitterPixelFormat& dst, const BlitterPixelFormat& src, uint32_t kind);
void BlitPixels(BlitterSurface& dst, const BlitterSurface& src, int scaleMode);
void FlipBitmapRows(BlitterSurface& surface);

// Luminance weights: entry i holds trunc(i × 0.114), trunc(i × 0.587), trunc(i × 0.299), 0
// (blue, green, red).
const uint8_t (*GetLuminanceWeights())[4];

// A non-owning view of an image in one texture format.
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, int format, void* pixels);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    int GetFormat() const { return m_Format; }
    uint8_t* GetImageData() const { return m_Pixels; }
    uint8_t* GetRowPtr(int row) const { return m_Pixels + size_t(row) * size_t(m_RowBytes); }
    void FlipImageY();

    // Copies `src` into `dst` converting formats; scale mode as for BlitPixels.
    static void BlitImage(ImageReference& dst, const ImageReference& src, int scaleMode);
    // The part of `source` at (x, y) of the given size, clamped to the source. A null source
    // or an empty result has a null pointer (the size is still filled in).
    static ImageReference ClipImage(const ImageReference& source, int x, int y, int width, int height);

protected:
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    int m_Format = 0;
    uint8_t* m_Pixels = nullptr;
};
