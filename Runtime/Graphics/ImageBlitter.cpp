/*
 * Copies pixel rectangles between surfaces row by row and flips images in place. The view class
 * turns texture formats into descriptors and surfaces for BlitPixels, which chooses the work by
 * whether layouts match and sizes differ. Equal layouts without scaling move as raw bytes; other
 * integer-channel blits go through a row function that SetupPixelConverter selects once and that
 * runs for each destination row with 16.16 source positions. The luminance table is shared state,
 * filled on first use.
 */
#include "Runtime/Graphics/ImageBlitter.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
uint8_t gLuminance[256][4];
bool gLuminanceBuilt = false;

// Each product is cut to a whole number on its own, so white sums to 76 + 149 + 29 = 254 and a
// gray sum always fits a byte.
void BuildLuminanceTable()
{
    for (int i = 0; i < 256; ++i)
    {
        gLuminance[i][0] = uint8_t(float(i) * 0.114f);
        gLuminance[i][1] = uint8_t(float(i) * 0.587f);
        gLuminance[i][2] = uint8_t(float(i) * 0.299f);
        gLuminance[i][3] = 0;
    }
    gLuminanceBuilt = true;
}

// Fixed-point step and start of one axis.
void AxisSetup(int srcSize, int dstSize, bool bilinear, uint32_t& start, uint32_t& step)
{
    if (bilinear)
    {
        if (dstSize >= srcSize)
        {
            // Enlarging maps the end pixels onto each other: 2 to 4 steps by 65536 / 3 = 21845,
            // giving 0, 21845, 43690, 65535. Rounding down keeps the last position from passing
            // the last source pixel. A destination side of 1 would divide by zero, hence the
            // divisor of 1.
            const int32_t divisor = dstSize - 1 == 0 ? 1 : dstSize - 1;
            step = uint32_t((int32_t(uint32_t(srcSize) << 16) - 0x10000) / divisor);
            start = 0;
        }
        else
        {
            step = uint32_t(int32_t(uint32_t(srcSize) << 16) / dstSize);
            // Destination centres less half a source pixel: 4 to 2 gives step 2.0 and start 0.5,
            // so pixels 0 and 1 are averaged, then 2 and 3.
            start = step / 2 - 0x8000;
        }
    }
    else
    {
        step = uint32_t(int32_t(uint32_t(srcSize) << 16) / dstSize);
        // Takes the source pixel under each destination centre: 2 to 4 samples 0.25, 0.75, 1.25,
        // 1.75, hence pixels 0, 0, 1, 1.
        start = step / 2;
    }
}
} // namespace

const uint8_t (*GetLuminanceWeights())[4]
{
    if (!gLuminanceBuilt)
        BuildLuminanceTable();
    return gLuminance;
}

void BlitPixels(BlitterSurface& dst, const BlitterSurface& src, int scaleMode)
{
    if (!gLuminanceBuilt)
        BuildLuminanceTable();
    if (!dst.width || !dst.height || !dst.pixels || !src.width || !src.height || !src.pixels)
        return;
    const bool sameFormat = dst.format.SameLayout(src.format);
    const bool sizesDiffer = dst.width != src.width || dst.height != src.height;
    uint32_t kind = sameFormat ? 0u : uint32_t(kBlitKindConvert);
    if (sizesDiffer)
    {
        if (scaleMode == kBlitBilinearScale)
            kind |= kBlitKindScale | kBlitKindBilinear;
        else if (scaleMode == kBlitPointScale)
            kind |= kBlitKindScale;
    }
    // Stands before the integer check so that float images of one layout can still be copied.
    // Differing sizes without a scale mode also land here and copy just the shared corner.
    if (kind == 0)
    {
        const int rows = std::min(dst.height, src.height);
        const size_t bytes = size_t(std::min(dst.width, src.width)) * size_t(dst.format.BytesPerPixel());
        uint8_t* d = dst.pixels;
        const uint8_t* s = src.pixels;
        for (int y = 0; y < rows; ++y, d += dst.rowBytes, s += src.rowBytes)
            std::memmove(d, s, bytes);
        return;
    }
    if (!dst.format.HasIntegerChannels() || !src.format.HasIntegerChannels())
    {
        LogMessage("Float blitting is not supported in the standalone player", 0, "", 4095, kLogModeError, 0, 0);
        return;
    }
    // The bilinear filters work within a single layout, so a converting blit falls back to point
    // sampling.
    if (!sameFormat)
        kind &= ~uint32_t(kBlitKindBilinear);
    PixelConverter conv;
    SetupPixelConverter(conv, dst.format, src.format, kind);
    // Without a row function for this pair the destination stays untouched.
    if (!conv.function)
        return;
    BlitRow row{};
    if (!(kind & kBlitKindScale))
    {
        row.count = std::min(dst.width, src.width);
        row.xStart = 0;
        row.xStep = 0x10000;
        const int rows = std::min(dst.height, src.height);
        uint8_t* d = dst.pixels;
        const uint8_t* s = src.pixels;
        for (int y = 0; y < rows; ++y, d += dst.rowBytes, s += src.rowBytes)
        {
            row.dst = d;
            row.src = s;
            row.srcNext = s;
            conv.function(conv, row);
        }
        return;
    }
    const bool bilinear = (kind & kBlitKindBilinear) != 0;
    uint32_t xStart, xStep, yStart, yStep;
    AxisSetup(src.width, dst.width, bilinear, xStart, xStep);
    AxisSetup(src.height, dst.height, bilinear, yStart, yStep);
    row.count = dst.width;
    row.xStart = xStart;
    row.xStep = xStep;
    uint8_t* d = dst.pixels;
    for (int i = 0; i < dst.height; ++i, d += dst.rowBytes)
    {
        const uint32_t y = yStart + uint32_t(i) * yStep;
        const int sy = int(y >> 16);
        // The last source row serves as its own neighbour, which keeps the bilinear read inside
        // the image.
        const int nextY = sy + 1 < src.height ? sy + 1 : sy;
        row.dst = d;
        row.src = src.pixels + size_t(sy) * size_t(src.rowBytes);
        row.srcNext = src.pixels + size_t(nextY) * size_t(src.rowBytes);
        row.yFraction = y & 0xFFFF;
        conv.function(conv, row);
    }
}

void FlipBitmapRows(BlitterSurface& s)
{
    if (!s.width || !s.height || !s.pixels)
        return;
    if (int64_t(s.height - 1) * s.rowBytes <= 0)
        return;
    const uint32_t w0 = s.format.words[0];
    const int bpp = s.format.BytesPerPixel();
    const size_t rowBytes = size_t(s.width) * size_t(bpp);
    if (!(w0 & (BlitterPixelFormat::kShortUnits | BlitterPixelFormat::kFloatUnits)) && !(w0 & BlitterPixelFormat::kIntegerChannels))
        return;
    if (!(w0 & (BlitterPixelFormat::kShortUnits | BlitterPixelFormat::kFloatUnits)) && (bpp < 1 || bpp > 4))
        return;
    uint8_t* top = s.pixels;
    uint8_t* bottom = s.pixels + size_t(s.height - 1) * size_t(s.rowBytes);
    uint8_t tmp[256];
    // Rows swap in chunks through the stack buffer: 400 bytes go as 256, then 144. The centre row
    // of an odd height stays where it is, as does padding after the pixels.
    while (top < bottom)
    {
        for (size_t off = 0; off < rowBytes; off += sizeof(tmp))
        {
            const size_t n = std::min(sizeof(tmp), rowBytes - off);
            std::memcpy(tmp, top + off, n);
            std::memcpy(top + off, bottom + off, n);
            std::memcpy(bottom + off, tmp, n);
        }
        top += s.rowBytes;
        bottom -= s.rowBytes;
    }
}

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* pixels)
    : m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Format(format)
{
    m_Pixels = (IsBlittableTextureFormat(format) && width > 0 && height > 0) ? static_cast<uint8_t*>(pixels) : nullptr;
}

ImageReference ImageReference::ClipImage(const ImageReference& source, int x, int y, int width, int height)
{
    x = std::min(std::max(x, 0), source.m_Width);
    y = std::min(std::max(y, 0), source.m_Height);
    // A negative origin has already moved to 0 without shortening the request: x = -2 with width 5
    // gives columns 0 to 4. The 64-bit sum keeps a huge width from overflowing.
    const int64_t right = std::min<int64_t>(int64_t(x) + width, source.m_Width);
    const int64_t top = std::min<int64_t>(int64_t(y) + height, source.m_Height);
    const int w = int(std::max<int64_t>(right - x, 0));
    const int h = int(std::max<int64_t>(top - y, 0));
    uint8_t* data = nullptr;
    if (source.m_Pixels && w > 0 && h > 0)
        data = source.m_Pixels + size_t(y) * size_t(source.m_RowBytes) + size_t(x) * size_t(GetBytesPerPixel(source.m_Format));
    // The view shares the source's pixels and row pitch, so it must not outlive them.
    ImageReference out(w, h, source.m_RowBytes, source.m_Format, data);
    out.m_Width = w;
    out.m_Height = h;
    return out;
}

void ImageReference::FlipImageY()
{
    if (!m_Pixels)
        return;
    BlitterPixelFormat f;
    GetPixelFormatDescriptor(f, m_Format);
    BlitterSurface s;
    s.Init(m_Width, m_Height, m_RowBytes, f, m_Pixels);
    FlipBitmapRows(s);
}

void ImageReference::BlitImage(ImageReference& dst, const ImageReference& src, int scaleMode)
{
    if (!dst.m_Pixels || !src.m_Pixels)
        return;
    BlitterPixelFormat df, sf;
    GetPixelFormatDescriptor(df, dst.m_Format);
    GetPixelFormatDescriptor(sf, src.m_Format);
    BlitterSurface d, s;
    d.Init(dst.m_Width, dst.m_Height, dst.m_RowBytes, df, dst.m_Pixels);
    s.Init(src.m_Width, src.m_Height, src.m_RowBytes, sf, src.m_Pixels);
    BlitPixels(d, s, scaleMode);
}
