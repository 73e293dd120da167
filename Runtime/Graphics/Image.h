// Images in memory: `Image` owns its pixels (an ImageReference over its own buffer), and the
// plain memory operations every texture passes its pixels through: reformatting, box-filtered
// mip chains, float colour reads and writes with their range checks, and the block and edge
// helpers for compressed and padded data. Nothing here touches the graphics device.
#pragma once

#include "Runtime/Graphics/ImageBlitter.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// An image whose buffer it allocated itself: rows of width x bytes per pixel, 16 bytes of
// slack, 16-byte aligned. A non-blittable format or a non-positive side leaves it empty.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Converts the pixels to a new size and format (scale mode as for BlitImage); nothing
    // happens when all three already match.
    void ReformatImage(int width, int height, int format, int scaleMode);
    // Changes the geometry without converting. With `shrink` the buffer is made anew whenever
    // its size changes, else only when it must grow; new buffers hold undefined bytes.
    void SetImage(int width, int height, int format, bool shrink);

private:
    void Adopt(int width, int height, int format, uint8_t* buffer);
    static uint8_t* AllocateBuffer(int width, int height, int format);
    uint8_t* m_Buffer = nullptr;
};

// Fills levels 1.. of a mip chain from level 0 at `data` (levels back to back, each level's
// slices after each other). Formats the blitter cannot read are left alone.
void CreateMipMaps(uint8_t* data, int width, int height, int depth, int format);

// Writes blockWidth x blockHeight float colours (R, G, B, A; row by row, row y first) into the
// image at (x, y). False, with a message and the image unchanged, for compressed or other
// unwritable formats, an empty block, too few colours or a rectangle outside the image.
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight, int colourCount,
                    const ColorRGBAf* colours);
// Reads the rectangle into float colours. DXT data reads as the software decoder gives it
// (which declines DXT, so as zeros). False, with a message, for other formats and bad rectangles.
// `dataSize` bounds the bytes read from compressed data (the rest reads as zero). Without
// `outColours` only the rectangle is checked: true when it would be read.
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                    ColorRGBAf* outColours, int dataSize = -1);

// Copies the ceil(height/4) block rows of a 4x4-block image into a destination of wider
// and taller rows; with `clear`, the rest of each destination row and the block rows below
// (up to ceil(destHeight/4)) become zero bytes. Source bytes at or past `sourceSize` (when
// not -1) read as zero: ETC and EAC data of sides not a multiple of 4 are sized below their blocks.
void CopyCompressedBlockRows(int format, const uint8_t* source, int width, int height, uint8_t* destination, int destWidth, int destHeight,
                             bool clear, int sourceSize = -1);
// Each DXT1 block becomes a DXT5 block with an alpha part that decodes to 255 everywhere.
void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destWidth);
// Repeats the last valid column rightwards and the last valid row upwards.
void PadImageEdges(ImageReference& image, int validWidth, int validHeight);
