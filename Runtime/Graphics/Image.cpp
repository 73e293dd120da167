/*
 * Allocates, converts and reshapes CPU images, builds mip chains, and moves pixels between byte
 * formats and float colours. `Image` owns one buffer and is also an `ImageReference` view of it;
 * `Adopt` sets both together, so the methods that replace the buffer end there. The free functions
 * work on memory that the caller provides. `SetImagePixels` and `GetImagePixels` check the request
 * before they touch a pixel, and the latter also decodes DXT blocks. The last helpers copy
 * compressed block rows, widen DXT1 to DXT5 and fill the border beside valid pixels.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const char* const kSetUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kGetUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// Computed in 64 bits, so that `AllocateBuffer` can compare the true size with `INT32_MAX`. The
// last 16 bytes are spare room beyond the pixels.
int64_t BufferBytes(int width, int height, int format) { return int64_t(width) * GetBytesPerPixel(format) * height + 16; }

// Clamps to 0..1, scales to `top` and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128 for top =
// 255, and 16 for top = 31.
uint8_t ToByte(float c, int top)
{
    if (c < 0.0f)
        return 0;
    if (c > 1.0f)
        return uint8_t(top);
    return uint8_t(int(double(c) * top + 0.5));
}

// Bytes of one 4 x 4 block. A format that is not listed counts as 16, so callers must pass block
// formats only.
int BlockBytes(int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatEAC_R11:
    case kTexFormatEAC_R11_ALT:
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8_A1: return 8;
    default: return 16;
    }
}
} // namespace

// --- Image ---

uint8_t* Image::AllocateBuffer(int width, int height, int format)
{
    // A format that cannot be blitted, an empty size or one beyond `INT32_MAX` bytes yields null,
    // which callers store as an image without pixels.
    if (!IsBlittableTextureFormat(format) || width <= 0 || height <= 0)
        return nullptr;
    const int64_t bytes = BufferBytes(width, height, format);
    if (bytes > int64_t(INT32_MAX))
        return nullptr;
    return static_cast<uint8_t*>(QUARN_MALLOC_NULL(kMemTexture, size_t(bytes)));
}

Image::Image(int width, int height, int format) { Adopt(width, height, format, AllocateBuffer(width, height, format)); }

Image::~Image() { QUARN_FREE(kMemTexture, m_Buffer); }

// Does not free the previous buffer, so callers that replace one release it before they come here.
// The cast assigns just the base part and leaves `m_Buffer` as set.
void Image::Adopt(int width, int height, int format, uint8_t* buffer)
{
    m_Buffer = buffer;
    ImageReference view(width, height, GetRowBytesFromWidthAndFormat(width, format), format, buffer);
    static_cast<ImageReference&>(*this) = view;
}

void Image::ReformatImage(int width, int height, int format, int scaleMode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    uint8_t* buffer = AllocateBuffer(width, height, format);
    ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, format), format, buffer);
    // `*this` still views the old buffer, so that buffer must live until the blit has read it.
    ImageReference::BlitImage(target, *this, scaleMode);
    QUARN_FREE(kMemTexture, m_Buffer);
    Adopt(width, height, format, buffer);
}

// Changes the shape without converting pixels, so the contents have to be written afterwards. With
// `shrink`, any change in byte size reallocates; without it only growth does, and a smaller image
// reuses the larger buffer.
void Image::SetImage(int width, int height, int format, bool shrink)
{
    // Measured from the current view, not from what was allocated. Once a large buffer has been
    // kept for a small image, growing again allocates anew even if the old buffer had the room.
    const int64_t oldBytes = int64_t(m_Height) * m_RowBytes + GetBytesPerPixel(m_Format);
    const int64_t newBytes = int64_t(height) * GetRowBytesFromWidthAndFormat(width, format) + GetBytesPerPixel(format);
    uint8_t* buffer = m_Buffer;
    if (!buffer || (shrink ? newBytes != oldBytes : newBytes > oldBytes))
    {
        QUARN_FREE(kMemTexture, m_Buffer);
        buffer = AllocateBuffer(width, height, format);
    }
    else if (!IsBlittableTextureFormat(format) || width <= 0 || height <= 0)
    {
        // The size alone would allow reuse, but an unusable format or an empty shape must end
        // without a buffer.
        QUARN_FREE(kMemTexture, m_Buffer);
        buffer = nullptr;
    }
    Adopt(width, height, format, buffer);
}

// --- Mip maps ---

void CreateMipMaps(uint8_t* data, int width, int height, int depth, int format)
{
    // An empty image has no chain (its later levels would measure 1 pixel, outside its buffer).
    if (!data || !IsBlittableTextureFormat(format) || width <= 0 || height <= 0 || depth <= 0)
        return;
    // `data` must have room for the whole chain, with levels packed one behind the other. The
    // count includes the base level, so the loop starts at 1.
    const int levels = CalculateMipMapCount(width, height, depth);
    const int bpp = GetBytesPerPixel(format);
    std::vector<uint8_t> scratch;
    uint8_t* current = data;
    for (int level = 1; level < levels; ++level)
    {
        // Sides halve, round down and stop at 1: 5 x 2 becomes 2 x 1, then 1 x 1.
        const int nw = std::max(1, width / 2), nh = std::max(1, height / 2), nd = std::max(1, depth / 2);
        // 8 x 4 x 1 at 4 bytes per pixel puts the next level 128 bytes on.
        uint8_t* next = current + size_t(bpp) * size_t(width) * size_t(height) * size_t(depth);
        const size_t sliceBytes = size_t(width) * size_t(height) * size_t(bpp);
        const size_t nextSliceBytes = size_t(nw) * size_t(nh) * size_t(bpp);
        if (depth < 2)
        {
            ImageReference src(width, height, width * bpp, format, current);
            ImageReference dst(nw, nh, nw * bpp, format, next);
            ImageReference::BlitImage(dst, src, kBlitBilinearScale);
        }
        else
        {
            // In a volume, a new slice is the average of two neighbouring ones, scaled separately:
            // one straight into its final place, the other into `scratch`.
            scratch.resize(nextSliceBytes);
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* out = next + nextSliceBytes * size_t(j);
                ImageReference a(width, height, width * bpp, format, current + sliceBytes * size_t(2 * j));
                ImageReference b(width, height, width * bpp, format, current + sliceBytes * size_t(std::min(2 * j + 1, depth - 1)));
                ImageReference dstA(nw, nh, nw * bpp, format, out);
                ImageReference dstB(nw, nh, nw * bpp, format, scratch.data());
                ImageReference::BlitImage(dstA, a, kBlitBilinearScale);
                ImageReference::BlitImage(dstB, b, kBlitBilinearScale);
                // The shift rounds down: 10 and 13 give 11.
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    out[i] = uint8_t((unsigned(out[i]) + unsigned(scratch[i])) >> 1);
            }
        }
        current = next;
        width = nw;
        height = nh;
        depth = nd;
    }
}

// --- Float colours ---

bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight, int colourCount,
                    const ColorRGBAf* colours)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kSetUnsupported);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (int64_t(colourCount) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    // The 64-bit sums keep a large `x` or `blockWidth` from wrapping round and passing the test.
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
        format != kTexFormatRGB565)
    {
        ErrorString(kSetUnsupported);
        return false;
    }
    // A null image fails without a message, after the arguments have been checked.
    if (!data)
        return false;
    const int bpp = GetBytesPerPixel(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        // Image rows lie `width` pixels apart without padding, while rows of `colours` lie
        // `blockWidth` apart.
        uint8_t* p = data + (size_t(y + row) * size_t(width) + size_t(x)) * size_t(bpp);
        const ColorRGBAf* c = colours + size_t(row) * size_t(blockWidth);
        for (int i = 0; i < blockWidth; ++i, p += bpp, ++c)
        {
            switch (format)
            {
            case kTexFormatAlpha8: p[0] = ToByte(c->a, 255); break;
            case kTexFormatRGB24:
                p[0] = ToByte(c->r, 255);
                p[1] = ToByte(c->g, 255);
                p[2] = ToByte(c->b, 255);
                break;
            case kTexFormatRGBA32:
                p[0] = ToByte(c->r, 255);
                p[1] = ToByte(c->g, 255);
                p[2] = ToByte(c->b, 255);
                p[3] = ToByte(c->a, 255);
                break;
            case kTexFormatARGB32:
                p[0] = ToByte(c->a, 255);
                p[1] = ToByte(c->r, 255);
                p[2] = ToByte(c->g, 255);
                p[3] = ToByte(c->b, 255);
                break;
            default:
            {
                // Five, six and five bits from the top: (1, 0.5, 0) gives 31 << 11 | 32 << 5 =
                // 0xFC00. `memcpy` stores it without requiring `p` to be aligned for 16 bits.
                const uint16_t v = uint16_t((ToByte(c->r, 31) << 11) | (ToByte(c->g, 63) << 5) | ToByte(c->b, 31));
                std::memcpy(p, &v, 2);
                break;
            }
            }
        }
    }
    return true;
}

bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                    ColorRGBAf* outColours, int dataSize)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    char message[160] = "";
    // The four checks are not exclusive and overwrite one message, so the last that fails is
    // reported: with x = -1 and a block that is too tall, the text names the height.
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    if (int64_t(x) + blockWidth > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (int64_t(y) + blockHeight > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (message[0])
    {
        ErrorString(message);
        return false;
    }
    // With image data but no output array, the call succeeds after the checks and reads nothing;
    // without data it fails.
    if (!data || !outColours)
        return data != nullptr;
    // Each byte b reads as b / 255, a division: a product with a rounded 1 / 255 is one unit in
    // the last place off for about half of the bytes.
    const float k = 255.0f;
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
    {
        // The whole blocks that cover the rectangle are decoded one block row at a time; a
        // format the decoder declines reads as zeros.
        const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
        const int64_t across = (int64_t(width) + 3) / 4;
        // Blocks that cover the request, end exclusive: x = 5 with width 6 gives blocks 1 and 2,
        // an area 8 pixels wide that starts at pixel 4.
        const int firstBlock = x / 4, endBlock = int((int64_t(x) + blockWidth + 3) / 4);
        const int areaWidth = (endBlock - firstBlock) * 4;
        const size_t rowBytes = size_t(areaWidth) * 4 * 4;
        alignas(16) uint8_t stack[2000];
        std::vector<uint8_t> heap;
        uint8_t* rgba = stack;
        // `rowBytes` is a multiple of 64, so up to 1984 bytes (124 pixels across) use the stack,
        // while 128 pixels need 2048 bytes and go to the heap.
        if (rowBytes + 15 >= sizeof(stack))
        {
            heap.resize(rowBytes);
            rgba = heap.data();
        }
        // A negative `dataSize` means that the size follows from the dimensions and format.
        const int64_t size = dataSize >= 0 ? dataSize : CalculateImageSize64(width, height, format);
        const int64_t areaBytes = int64_t(endBlock - firstBlock) * blockBytes;
        const int endRow = int((int64_t(y) + blockHeight + 3) / 4);
        for (int blockRow = y / 4; blockRow < endRow; ++blockRow)
        {
            // The buffer serves each block row in turn. Without clearing, pixels that the decoder
            // leaves unwritten would show the previous row.
            std::memset(rgba, 0, rowBytes);
            const int64_t offset = (int64_t(blockRow) * across + firstBlock) * blockBytes;
            // Data that ends early gives a shorter length, down to zero. At zero, `data` itself is
            // passed on instead of a pointer beyond the end.
            const int64_t available = std::clamp<int64_t>(size - offset, 0, areaBytes);
            DecompressTextureImage(format, areaWidth, 4, available > 0 ? data + offset : data, int(available), areaWidth, 4, rgba);
            const int top = blockRow * 4;
            // Keeps the rows of this block row that fall inside the request: y = 5 with height 2
            // takes rows 5 and 6 out of 4 to 7.
            for (int row = std::max(y, top); row < std::min(y + blockHeight, top + 4); ++row)
                for (int i = 0; i < blockWidth; ++i)
                {
                    const uint8_t* p = rgba + (size_t(row - top) * size_t(areaWidth) + size_t(x + i - firstBlock * 4)) * 4;
                    outColours[size_t(row - y) * size_t(blockWidth) + size_t(i)] = ColorRGBAf(p[0] / k, p[1] / k, p[2] / k, p[3] / k);
                }
        }
        return true;
    }
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
        format != kTexFormatRGB565 && format != kTexFormatBGRA32)
    {
        ErrorString(kGetUnsupported);
        return false;
    }
    const int bpp = GetBytesPerPixel(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        const uint8_t* p = data + (size_t(y + row) * size_t(width) + size_t(x)) * size_t(bpp);
        ColorRGBAf* out = outColours + size_t(row) * size_t(blockWidth);
        for (int i = 0; i < blockWidth; ++i, p += bpp)
        {
            switch (format)
            {
            // Alpha8 stores no colour and reads as white; RGB24 and RGB565 store no alpha and read
            // as opaque.
            case kTexFormatAlpha8: out[i] = ColorRGBAf(1, 1, 1, p[0] / k); break;
            case kTexFormatRGB24: out[i] = ColorRGBAf(p[0] / k, p[1] / k, p[2] / k, 1); break;
            case kTexFormatRGBA32: out[i] = ColorRGBAf(p[0] / k, p[1] / k, p[2] / k, p[3] / k); break;
            case kTexFormatARGB32: out[i] = ColorRGBAf(p[1] / k, p[2] / k, p[3] / k, p[0] / k); break;
            case kTexFormatBGRA32: out[i] = ColorRGBAf(p[2] / k, p[1] / k, p[0] / k, p[3] / k); break;
            default:
            {
                uint16_t v;
                std::memcpy(&v, p, 2);
                const int r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
                // Repeating the top bits in the low ones reaches the full range: r5 = 31 gives 248
                // | 7 = 255, and r5 = 16 gives 128 | 4 = 132.
                out[i] = ColorRGBAf(((r5 << 3) | (r5 >> 2)) / k, ((g6 << 2) | (g6 >> 4)) / k, ((b5 << 3) | (b5 >> 2)) / k, 1);
                break;
            }
            }
        }
    }
    return true;
}

// --- Block and edge helpers ---

void CopyCompressedBlockRows(int format, const uint8_t* source, int width, int height, uint8_t* destination, int destWidth, int destHeight,
                             bool clear, int sourceSize)
{
    // Sizes count whole blocks, so a width of 5 needs two. The destination must be at least as
    // wide in blocks as the source, because `srcRow` bytes are written for each row.
    const size_t blockBytes = size_t(BlockBytes(format));
    const size_t srcRow = size_t((width + 3) / 4) * blockBytes;
    const size_t dstRow = size_t((destWidth + 3) / 4) * blockBytes;
    const int rows = (height + 3) / 4;
    const int destRows = (destHeight + 3) / 4;
    const size_t available = sourceSize >= 0 ? size_t(sourceSize) : srcRow * size_t(rows);
    for (int r = 0; r < rows; ++r)
    {
        uint8_t* dst = destination + size_t(r) * dstRow;
        const size_t start = size_t(r) * srcRow;
        // A full row while the source lasts, a part where it ends inside one, and zero after that.
        const size_t copy = std::min(srcRow, start < available ? available - start : 0);
        std::memcpy(dst, source + start, copy);
        // Bytes past a source sized below its whole blocks read as zero.
        std::memset(dst + copy, 0, srcRow - copy);
        // `clear` zeroes the blocks to the right of the copied ones and, after the loop, the rows
        // below. Without it they keep their contents.
        if (clear && dstRow > srcRow)
            std::memset(dst + srcRow, 0, dstRow - srcRow);
    }
    if (clear)
        for (int r = rows; r < destRows; ++r)
            std::memset(destination + size_t(r) * dstRow, 0, dstRow);
}

void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destWidth)
{
    const int across = (width + 3) / 4;
    const size_t dstRow = size_t((destWidth + 3) / 4) * 16;
    for (int r = 0; r < (height + 3) / 4; ++r)
        for (int b = 0; b < across; ++b)
        {
            uint8_t* dst = destination + size_t(r) * dstRow + size_t(b) * 16;
            // A DXT5 block is 8 bytes of alpha followed by 8 of colour. Filling the alpha with
            // 0xFF makes both endpoints 255 and each 3-bit code 7, which stands for 255 when the
            // first endpoint is not the larger, so the block is opaque.
            std::memset(dst, 0xFF, 8);
            std::memcpy(dst + 8, source + (size_t(r) * size_t(across) + size_t(b)) * 8, 8);
        }
}

// Repeats the last valid column to the right, then the last valid row downwards. With 6 x 5 valid
// pixels in an 8 x 8 image, columns 6 and 7 copy column 5, and rows 5 to 7 copy row 4.
void PadImageEdges(ImageReference& image, int validWidth, int validHeight)
{
    uint8_t* data = image.GetImageData();
    if (!data || validWidth <= 0 || validHeight <= 0)
        return;
    validWidth = std::min(validWidth, image.GetWidth());
    validHeight = std::min(validHeight, image.GetHeight());
    const int bpp = GetBytesPerPixel(image.GetFormat());
    for (int y = 0; y < validHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + size_t(validWidth - 1) * size_t(bpp);
        for (int x = validWidth; x < image.GetWidth(); ++x)
            std::memcpy(row + size_t(x) * size_t(bpp), last, size_t(bpp));
    }
    const size_t rowBytes = size_t(image.GetWidth()) * size_t(bpp);
    // Must follow the column pass: the copied row then already has its right border, which fills
    // the corner as well.
    for (int y = validHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRowPtr(y), image.GetRowPtr(validHeight - 1), rowBytes);
}
