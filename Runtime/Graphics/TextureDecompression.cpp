/*
 * Decodes PVRTC and ETC2 images on the CPU into tightly packed RGBA pixels, one byte per channel.
 * The format picks one of two paths, and both first pass the source through a zero-padding step,
 * so the block readers can index it without bounds checks. The PVRTC path treats the image as one
 * wrapping surface: each pixel blends the colours of four neighbouring blocks, then mixes the two
 * results by a modulation value from its own block. The ETC2 path decodes each 4x4 block alone
 * into a scratch array and copies the part that lies inside the destination. A false return means
 * that the destination was not touched.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Graphics/TextureDecompressionInternal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The v > 0 test is needed because 0 & (0 - 1) is also 0, so zero would otherwise pass.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Rounds up when v is not a power of two (5 gives 3); for powers of two it is exact, and 1 gives
// 0.
int Log2(int v)
{
    int n = 0;
    while ((1 << n) < v)
        ++n;
    return n;
}

// The source as a buffer of at least `needed` bytes: the caller's own when it is long enough,
// else a zero-padded copy.
const uint8_t* SourceWithZeros(const uint8_t* src, int srcSize, size_t needed, std::vector<uint8_t>& copy)
{
    // The sign is tested before the cast, since a negative size would turn into a huge size_t and
    // look long enough.
    if (srcSize >= 0 && size_t(srcSize) >= needed)
        return src;
    // The caller owns the copy, so the returned pointer holds only while that vector lives
    // unchanged.
    copy.assign(needed, 0);
    if (src && srcSize > 0)
        std::memcpy(copy.data(), src, std::min(needed, size_t(srcSize)));
    return copy.data();
}

// --- PVRTC ---

struct PvrtcColours
{
    // Both colours are stored at the same widths whatever their encoding, so that blocks of
    // different kinds can be blended with each other. Opaque colours get alpha 15, translucent
    // ones an even value from 0 to 14.
    int a[4]; // colour A: R, G, B (5 bits), alpha (4 bits)
    int b[4]; // colour B
};

// Assembling the word byte by byte gives the same value on any host byte order and needs no
// alignment.
inline uint32_t ReadLE32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Repeats the top bit at the bottom so that the full range is kept: 0 stays 0, 8 becomes 17 and 15
// becomes 31.
inline int Widen4To5(int v) { return (v << 1) | (v >> 3); }

// The upper half of the word is colour A, the lower half colour B. In each half bit 15 chooses
// between opaque with wide fields and translucent with a 3-bit alpha and narrower fields.
inline void UnpackPvrtcColours(uint32_t word, PvrtcColours& out)
{
    const uint32_t a = word >> 16;
    if (a & 0x8000)
    {
        out.a[0] = int((a >> 10) & 31);
        out.a[1] = int((a >> 5) & 31);
        out.a[2] = int(a & 31);
        out.a[3] = 15;
    }
    else
    {
        out.a[3] = int((a >> 12) & 7) << 1;
        out.a[0] = Widen4To5(int((a >> 8) & 15));
        out.a[1] = Widen4To5(int((a >> 4) & 15));
        out.a[2] = Widen4To5(int(a & 15));
    }
    // Bit 0 of the word is the modulation mode, not colour, which leaves B's blue one bit narrower
    // than A's in both encodings.
    const uint32_t b = word & 0xFFFE;
    if (b & 0x8000)
    {
        out.b[0] = int((b >> 10) & 31);
        out.b[1] = int((b >> 5) & 31);
        out.b[2] = Widen4To5(int((b >> 1) & 15));
        out.b[3] = 15;
    }
    else
    {
        out.b[3] = int((b >> 12) & 7) << 1;
        out.b[0] = Widen4To5(int((b >> 8) & 15));
        out.b[1] = Widen4To5(int((b >> 4) & 15));
        // Three bits widen to five by repeating the top two: 5 (101) becomes 22 (10110).
        const int v = int((b >> 1) & 7);
        out.b[2] = (v << 2) | (v >> 1);
    }
}

// A view of the source blocks; it does not own the data. blocksX and blocksY must be powers of
// two, because coordinates are wrapped by masking.
struct PvrtcImage
{
    const uint8_t* data;
    int blocksX, blocksY;
    int blockWidth; // 4 or 8
    // Log2 of the shorter side in blocks: how many bits of each coordinate are interleaved in a
    // block's number.
    int minBits;
    bool twoBpp;

    // Interleaves the low bits, y in the even places and x in the odd ones, then puts what remains
    // of the longer side's coordinate above them. In a 4x2 grid minBits is 1, so block (1, 0) is
    // number 2, and block (2, 0) has rest 1 and is number 1 << 2 = 4.
    uint32_t BlockIndex(int bx, int by) const
    {
        uint32_t index = 0;
        for (int i = 0; i < minBits; ++i)
        {
            index |= uint32_t((by >> i) & 1) << (2 * i);
            index |= uint32_t((bx >> i) & 1) << (2 * i + 1);
        }
        const int rest = (blocksX > blocksY ? bx : by) >> minBits;
        return index | (uint32_t(rest) << (2 * minBits));
    }
    const uint8_t* Block(int bx, int by) const
    {
        // Masking wraps both ways: with 4 blocks across, -1 becomes 3 and 4 becomes 0. Callers
        // rely on this at the image edges.
        bx &= blocksX - 1;
        by &= blocksY - 1;
        return data + size_t(BlockIndex(bx, by)) * 8;
    }

    // The modulation value of a pixel whose value is stored (every pixel except the odd ones
    // of a 2-bpp block in mode 1), and whether it is punched through.
    int StoredModulation(int x, int y, bool& punch) const
    {
        // The wrap size is that of the block grid, which is larger than the image when the grid
        // was raised to its minimum of two blocks a side.
        const int w = blocksX * blockWidth, h = blocksY * 4;
        // The remainder of a negative number is negative or zero in C++, so w is added before the
        // second remainder: -1 in a width of 16 becomes 15.
        x = ((x % w) + w) % w;
        y = ((y % h) + h) % h;
        const uint8_t* block = Block(x / blockWidth, y >> 2);
        uint32_t mod = ReadLE32(block);
        const bool mode = (ReadLE32(block + 4) & 1) != 0;
        const int lx = x % blockWidth, ly = y & 3;
        punch = false;
        if (!twoBpp)
        {
            // Two bits per pixel, row by row from the lowest bit: pixel (1, 2) of the block is at
            // bit 2 * (2 * 4 + 1) = 18.
            const int index = int((mod >> (2 * (ly * 4 + lx))) & 3);
            if (!mode)
            {
                // Values are the weight of colour A in eighths: 0 is all B, 8 is all A.
                static const int kValues[4] = {0, 3, 5, 8};
                return kValues[index];
            }
            punch = index == 2;
            static const int kValues[4] = {0, 4, 4, 8};
            return kValues[index];
        }
        if (!mode)
            return ((mod >> (ly * 8 + lx)) & 1) ? 8 : 0;
        // Bit 0 must be tested before it is replaced below. When it is set, bit 20 is a flag too,
        // so the low bit of that pixel's index is taken from its high bit, 21.
        if (mod & 1)
            mod = (mod & ~(1u << 20)) | ((mod >> 1) & (1u << 20));
        mod = (mod & ~1u) | ((mod >> 1) & 1u);
        static const int kValues[4] = {0, 3, 5, 8};
        // Only one pixel of each horizontal pair is stored, so halving the position gives its
        // slot: pixel (3, 1) has (8 + 3) >> 1 = 5, which is bits 10 and 11.
        return kValues[(mod >> (2 * ((ly * 8 + lx) >> 1))) & 3];
    }

    // Gives the modulation of any pixel inside the image, averaging neighbours where none is
    // stored. The neighbours of an odd pixel are even, and wrapping keeps that parity because the
    // grid's sides are even, so StoredModulation can answer for each of them, even across a block
    // border.
    int Modulation(int x, int y, bool& punch) const
    {
        if (!twoBpp || ((x + y) & 1) == 0)
            return StoredModulation(x, y, punch);
        const uint8_t* block = Block(x / blockWidth, y >> 2);
        const uint32_t mod = ReadLE32(block);
        // In mode 0 a 2-bpp block has a bit for every pixel, odd ones included.
        if ((ReadLE32(block + 4) & 1) == 0)
            return StoredModulation(x, y, punch);
        punch = false;
        bool unused;
        // Bit 0 set: bit 20 picks vertical only (set) or horizontal only (clear); else both.
        if (mod & 1)
        {
            // The added 1 rounds halves up: neighbours 5 and 8 give 14 / 2 = 7. The four-way
            // average adds 2 for the same reason.
            if (mod & (1u << 20))
                return (StoredModulation(x, y - 1, unused) + StoredModulation(x, y + 1, unused) + 1) / 2;
            return (StoredModulation(x - 1, y, unused) + StoredModulation(x + 1, y, unused) + 1) / 2;
        }
        return (StoredModulation(x, y - 1, unused) + StoredModulation(x, y + 1, unused) + StoredModulation(x - 1, y, unused) +
                StoredModulation(x + 1, y, unused) + 2) /
               4;
    }
};

// Blends the four block colours in w (top left, top right, bottom left, bottom right) and scales
// them to 0..255. u runs from 0 to blockWidth - 1 and v from 0 to 3, measured from the centre of
// the top left block.
void InterpolatePvrtc(const PvrtcImage& img, const PvrtcColours* w, int u, int v, int outA[4], int outB[4])
{
    const int bw = img.blockWidth;
    // The weights add up to blockWidth * 4, which is 16 at 4 bpp and 32 at 2 bpp; the shifts below
    // differ by one bit to make up for that.
    const int wp = (bw - u) * (4 - v), wq = u * (4 - v), wr = (bw - u) * v, ws = u * v;
    for (int c = 0; c < 4; ++c)
    {
        outA[c] = wp * w[0].a[c] + wq * w[1].a[c] + wr * w[2].a[c] + ws * w[3].a[c];
        outB[c] = wp * w[0].b[c] + wq * w[1].b[c] + wr * w[2].b[c] + ws * w[3].b[c];
    }
    const int colourShift = img.twoBpp ? 2 : 1;
    const int alphaShift = img.twoBpp ? 1 : 0;
    for (int c = 0; c < 3; ++c)
    {
        outA[c] >>= colourShift;
        outB[c] >>= colourShift;
        // Adding the top bits reaches the full range. For a field of 31 at 4 bpp: 31 * 16 >> 1 =
        // 248, and 248 + 7 = 255. Alpha 15 gives 240 + 15 = 255.
        outA[c] += outA[c] >> 5;
        outB[c] += outB[c] >> 5;
    }
    outA[3] >>= alphaShift;
    outB[3] >>= alphaShift;
    outA[3] += outA[3] >> 4;
    outB[3] += outB[3] >> 4;
}

// The modulation of a pixel from its own block's word; the odd pixels of 2-bpp blocks in
// mode 1 average their neighbours, which may lie in other blocks.
inline int ModulationInBlock(const PvrtcImage& img, uint32_t mod, bool mode, int x, int y, bool& punch)
{
    // Has to agree with PvrtcImage::Modulation for every pixel of the image, since the cached and
    // uncached decodes must match. A change to the bit layout belongs in both.
    const int lx = x % img.blockWidth, ly = y & 3;
    punch = false;
    if (!img.twoBpp)
    {
        const int index = int((mod >> (2 * (ly * 4 + lx))) & 3);
        static const int kDirect[4] = {0, 3, 5, 8};
        static const int kPunch[4] = {0, 4, 4, 8};
        if (!mode)
            return kDirect[index];
        punch = index == 2;
        return kPunch[index];
    }
    if (!mode)
        return ((mod >> (ly * 8 + lx)) & 1) ? 8 : 0;
    if (((x + y) & 1) != 0)
        return img.Modulation(x, y, punch);
    // mod is a by-value parameter, so replacing the flag bits here leaves the caller's cached word
    // intact for the block's odd pixels and later rows.
    if (mod & 1)
        mod = (mod & ~(1u << 20)) | ((mod >> 1) & (1u << 20));
    mod = (mod & ~1u) | ((mod >> 1) & 1u);
    static const int kValues[4] = {0, 3, 5, 8};
    return kValues[(mod >> (2 * ((ly * 8 + lx) >> 1))) & 3];
}

// Walks the image row by row, keeping the last four unpacked colour pairs and the last modulation
// word. With windowCache false both are worked out anew for each pixel; the result is meant to be
// identical. dest must hold width * height * 4 bytes.
void DecodePvrtc(const PvrtcImage& img, int width, int height, uint8_t* dest, bool windowCache)
{
    const int bw = img.blockWidth;
    // A block's colour applies exactly at its centre, (bw / 2, 2), so the colour window is shifted
    // by half a block from the block grid.
    const int half = bw / 2;
    PvrtcColours window[4];
    int windowX = 0, windowY = 0;
    bool windowValid = false;
    int modX = 0, modY = 0;
    uint32_t modWord = 0;
    bool modMode = false, modValid = false;
    for (int y = 0; y < height; ++y)
    {
        // The shift rounds down, so rows 0 and 1 give -1, the wrapped row of blocks above. Row 0
        // has v = 2, half way between the two rows.
        const int py = (y - 2) >> 2; // may be -1: wraps
        const int v = (y + 2) & 3;
        for (int x = 0; x < width; ++x)
        {
            // Division would round towards zero and give 0 for the first half block, hence the
            // explicit -1. At 4 bpp x = 10 gives px 2 and u 0, that block's colour alone; x = 12
            // gives px 2 and u 2, an even mix with the next block.
            const int px = (x - half) >= 0 ? (x - half) / bw : -1;
            const int u = (x + half) % bw;
            if (!windowCache || !windowValid || px != windowX || py != windowY)
            {
                // The colour word follows the 4-byte modulation word in each block.
                UnpackPvrtcColours(ReadLE32(img.Block(px, py) + 4), window[0]);
                UnpackPvrtcColours(ReadLE32(img.Block(px + 1, py) + 4), window[1]);
                UnpackPvrtcColours(ReadLE32(img.Block(px, py + 1) + 4), window[2]);
                UnpackPvrtcColours(ReadLE32(img.Block(px + 1, py + 1) + 4), window[3]);
                windowX = px;
                windowY = py;
                windowValid = true;
            }
            int a[4], b[4];
            InterpolatePvrtc(img, window, u, v, a, b);
            bool punch = false;
            int m;
            if (windowCache)
            {
                // The pixel's own block: its modulation word and mode, unpacked once per block.
                const int mbx = x / bw, mby = y >> 2;
                // Cached apart from the colour window because the two change at different pixels:
                // this one at block borders, the window at block centres.
                if (!modValid || mbx != modX || mby != modY)
                {
                    const uint8_t* block = img.Block(mbx, mby);
                    modWord = ReadLE32(block);
                    modMode = (ReadLE32(block + 4) & 1) != 0;
                    modX = mbx;
                    modY = mby;
                    modValid = true;
                }
                m = ModulationInBlock(img, modWord, modMode, x, y, punch);
            }
            else
                m = img.Modulation(x, y, punch);
            uint8_t* out = dest + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // Mixes in eighths: a = 255, b = 0, m = 3 gives 765 >> 3 = 95. The sum equals a * m +
            // b * (8 - m), so with m from 0 to 8 it stays within 0..255.
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(((a[c] - b[c]) * m + 8 * b[c]) >> 3);
            // Punch-through clears alpha only; the colour channels keep their half and half blend.
            if (punch)
                out[3] = 0;
        }
    }
}

bool DecompressPvrtc(int format, int width, int height, const uint8_t* src, int srcSize, uint8_t* dest, bool windowCache)
{
    // Needed by the masks in Block: a width of 12 at 4 bpp would be 3 blocks, and masking with 2
    // would send block 1 to block 0.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return false;
    PvrtcImage img;
    img.twoBpp = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    img.blockWidth = img.twoBpp ? 8 : 4;
    // The grid is at least 2x2 blocks, so a 4x4 image at 4 bpp still reads 32 bytes.
    img.blocksX = std::max(2, width / img.blockWidth);
    img.blocksY = std::max(2, height / 4);
    img.minBits = Log2(std::min(img.blocksX, img.blocksY));
    // Must outlive DecodePvrtc, because img.data may point into it.
    std::vector<uint8_t> copy;
    img.data = SourceWithZeros(src, srcSize, size_t(img.blocksX) * size_t(img.blocksY) * 8, copy);
    DecodePvrtc(img, width, height, dest, windowCache);
    return true;
}

// --- ETC2 ---

const int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Used by the T and H modes only, as the offset added to and taken from a base colour.
const int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row is chosen by the low four bits of an alpha block's second byte, the column by a pixel's
// 3-bit index.
const int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12}, {-2, -4, -6, -13, 1, 3, 5, 12},
    {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},  {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},
    {-2, -6, -8, -10, 1, 5, 7, 9},  {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},   {-3, -5, -7, -9, 2, 4, 6, 8}};

// Needed before narrowing to a byte: 250 + 15 * 9 = 385 would otherwise wrap to 129 instead of
// stopping at 255.
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Each Extend function fills the low bits with a copy of the high ones, so that zero stays 0 and
// the largest field becomes 255; in five bits 16 becomes 132.
inline int Extend4(int v) { return (v << 4) | v; }
inline int Extend5(int v) { return (v << 3) | (v >> 2); }
inline int Extend6(int v) { return (v << 2) | (v >> 4); }
inline int Extend7(int v) { return (v << 1) | (v >> 6); }

// Decodes one 8-byte colour block into 16 RGBA pixels (pixel i = row i / 4, column i % 4).
// `punchThrough`: the differential bit is the opaque flag (format 46).
void DecodeEtc2ColourBlock(const uint8_t* b, bool punchThrough, uint8_t out[16][4])
{
    // ETC2 words are big-endian, unlike the PVRTC ones.
    const uint32_t indices = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | uint32_t(b[7]);
    const bool diff = (b[3] & 2) != 0;
    const bool opaque = !punchThrough || diff;
    auto pixelIndex = [&](int x, int y) {
        // Indices run down the columns while the output runs along the rows. Pixel (2, 1) is
        // number 9, with its high bit at 25 and its low bit at 9.
        const int i = x * 4 + y;
        return int(((indices >> (i + 16)) & 1) << 1 | ((indices >> i) & 1));
    };
    auto put = [&](int x, int y, int r, int g, int bl, int a) {
        uint8_t* p = out[y * 4 + x];
        p[0] = uint8_t(r);
        p[1] = uint8_t(g);
        p[2] = uint8_t(bl);
        p[3] = uint8_t(a);
    };

    // One base colour per half block. The T, H and planar modes return before it is used.
    int base[2][3];
    // Punch-through blocks have no individual mode, as the bit that would select it tells whether
    // they are opaque.
    if (!punchThrough && !diff)
    {
        base[0][0] = Extend4(b[0] >> 4);
        base[1][0] = Extend4(b[0] & 15);
        base[0][1] = Extend4(b[1] >> 4);
        base[1][1] = Extend4(b[1] & 15);
        base[0][2] = Extend4(b[2] >> 4);
        base[1][2] = Extend4(b[2] & 15);
    }
    else
    {
        int c1[3], c2[3];
        bool overflow[3];
        for (int c = 0; c < 3; ++c)
        {
            c1[c] = b[c] >> 3;
            int d = b[c] & 7;
            // The low three bits are a signed step from -4 to 3: 7 means -1.
            if (d >= 4)
                d -= 8;
            c2[c] = c1[c] + d;
            // A sum outside five bits is not an error but the mode switch. Red is looked at first,
            // then green, then blue: 31 + 3 = 34 in red selects T mode whatever the others hold.
            overflow[c] = c2[c] < 0 || c2[c] > 31;
        }
        if (overflow[0] || overflow[1])
        {
            int p[4][3];
            int r1, g1, b1, r2, g2, b2, dist;
            if (overflow[0])
            {
                // The field is split around bit 2, the sign of the red step, which takes part in
                // forcing the overflow.
                r1 = ((b[0] >> 1) & 0xC) | (b[0] & 3);
                g1 = b[1] >> 4;
                b1 = b[1] & 15;
                r2 = b[2] >> 4;
                g2 = b[2] & 15;
                b2 = b[3] >> 4;
                // Joins bits 3, 2 and 0 and skips bit 1, the differential flag. A byte of 0x07
                // gives index 3, distance 16.
                dist = kEtcDistances[((b[3] >> 1) & 6) | (b[3] & 1)];
                const int e1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)}, e2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
                for (int c = 0; c < 3; ++c)
                {
                    // In T mode colour 1 is used as it is and only colour 2 is spread by the
                    // distance; H mode spreads both.
                    p[0][c] = e1[c];
                    p[1][c] = Clamp255(e2[c] + dist);
                    p[2][c] = e2[c];
                    p[3][c] = Clamp255(e2[c] - dist);
                }
            }
            else
            {
                r1 = (b[0] >> 3) & 15;
                g1 = ((b[0] & 7) << 1) | ((b[1] >> 4) & 1);
                b1 = (b[1] & 8) | ((b[1] & 3) << 1) | (b[2] >> 7);
                r2 = (b[2] >> 3) & 15;
                g2 = ((b[2] & 7) << 1) | (b[3] >> 7);
                b2 = (b[3] >> 3) & 15;
                const int v1 = (r1 << 8) | (g1 << 4) | b1, v2 = (r2 << 8) | (g2 << 4) | b2;
                // The lowest bit of the distance index is not stored: it comes from the order of
                // the two colours, compared as 12-bit numbers before widening. Equal colours give
                // 1.
                dist = kEtcDistances[(b[3] & 4) | ((b[3] & 1) << 1) | (v1 >= v2 ? 1 : 0)];
                const int e1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)}, e2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
                for (int c = 0; c < 3; ++c)
                {
                    p[0][c] = Clamp255(e1[c] + dist);
                    p[1][c] = Clamp255(e1[c] - dist);
                    p[2][c] = Clamp255(e2[c] + dist);
                    p[3][c] = Clamp255(e2[c] - dist);
                }
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const int i = pixelIndex(x, y);
                    if (!opaque && i == 2)
                        put(x, y, 0, 0, 0, 0);
                    else
                        put(x, y, p[i][0], p[i][1], p[i][2], 255);
                }
            return;
        }
        // Planar mode has no pixel indices: bytes 4 to 7 hold colour bits instead, so every pixel
        // is written opaque, also in a punch-through block.
        if (overflow[2])
        {
            const int ro = (b[0] >> 1) & 0x3F;
            const int go = ((b[0] & 1) << 6) | ((b[1] >> 1) & 0x3F);
            const int bo = ((b[1] & 1) << 5) | (b[2] & 0x18) | ((b[2] & 3) << 1) | (b[3] >> 7);
            const int rh = ((b[3] >> 1) & 0x3E) | (b[3] & 1);
            const int gh = b[4] >> 1;
            const int bh = ((b[4] & 1) << 5) | (b[5] >> 3);
            const int rv = ((b[5] & 7) << 3) | (b[6] >> 5);
            const int gv = ((b[6] & 0x1F) << 2) | (b[7] >> 6);
            const int bv = b[7] & 0x3F;
            const int o[3] = {Extend6(ro), Extend7(go), Extend6(bo)};
            const int h[3] = {Extend6(rh), Extend7(gh), Extend6(bh)};
            const int v[3] = {Extend6(rv), Extend7(gv), Extend6(bv)};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    int c[3];
                    // The colours o, h and v belong to (0, 0), (4, 0) and (0, 4), and 2 rounds the
                    // division by four. With o = 0, h = 0 and v = 28, pixel (1, 2) gets (2 * 28 +
                    // 2) >> 2 = 14.
                    for (int k = 0; k < 3; ++k)
                        c[k] = Clamp255((x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2);
                    put(x, y, c[0], c[1], c[2], 255);
                }
            return;
        }
        for (int c = 0; c < 3; ++c)
        {
            base[0][c] = Extend5(c1[c]);
            base[1][c] = Extend5(c2[c]);
        }
    }
    const int tables[2] = {b[3] >> 5, (b[3] >> 2) & 7};
    const bool flip = (b[3] & 1) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Flip splits the block into top and bottom halves, otherwise left and right; each
            // half has its own base colour and modifier table.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int i = pixelIndex(x, y);
            if (!opaque && i == 2)
            {
                put(x, y, 0, 0, 0, 0);
                continue;
            }
            const int* m = kEtcModifiers[tables[sub]];
            // Blocks that may hold transparent pixels add nothing for index 0.
            int modifier = (i & 1) ? m[1] : m[0];
            // The low index bit picks the size of the modifier and the high bit its sign, so index
            // 3 in table 7 is -183.
            if (i & 2)
                modifier = -modifier;
            if (!opaque && i == 0)
                modifier = 0;
            put(x, y, Clamp255(base[sub][0] + modifier), Clamp255(base[sub][1] + modifier), Clamp255(base[sub][2] + modifier), 255);
        }
}

// Writes only the alpha bytes, leaving the colours already in out as they are.
void DecodeEacAlphaBlock(const uint8_t* b, uint8_t out[16][4])
{
    const int base = b[0];
    const int multiplier = b[1] >> 4;
    const int* table = kEacModifiers[b[1] & 15];
    uint64_t bits = 0;
    for (int i = 2; i < 8; ++i)
        bits = (bits << 8) | b[i];
    for (int k = 0; k < 16; ++k)
    {
        // Indices are packed from the top of the 48 bits, again down the columns: k = 1 takes bits
        // 42 to 44 and belongs to column 0, row 1.
        const int index = int((bits >> (45 - 3 * k)) & 7);
        const int x = k / 4, y = k % 4;
        // Base 100, multiplier 2 and entry -15 give 70. A multiplier of 0 gives every pixel the
        // base.
        out[y * 4 + x][3] = uint8_t(Clamp255(base + multiplier * table[index]));
    }
}

bool DecompressEtc2(int format, const uint8_t* src, int srcSize, int destWidth, int destHeight, uint8_t* dest)
{
    // An empty destination counts as success with nothing written.
    if (destWidth <= 0 || destHeight <= 0)
        return true;
    const int blockBytes = format == kTexFormatETC2_RGBA8 ? 16 : 8;
    // The block grid comes from the destination size, rounded up: 6 pixels need 2 blocks.
    const int across = (destWidth + 3) / 4, down = (destHeight + 3) / 4;
    std::vector<uint8_t> copy;
    const uint8_t* data = SourceWithZeros(src, srcSize, size_t(across) * size_t(down) * size_t(blockBytes), copy);
    uint8_t pixels[16][4];
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < across; ++bx)
        {
            const uint8_t* block = data + (size_t(by) * size_t(across) + size_t(bx)) * size_t(blockBytes);
            if (format == kTexFormatETC2_RGBA8)
            {
                // Colour goes first although alpha comes first in the data, because the colour
                // decoder sets every alpha to 255 and would overwrite the real values.
                DecodeEtc2ColourBlock(block + 8, false, pixels);
                DecodeEacAlphaBlock(block, pixels);
            }
            else
                DecodeEtc2ColourBlock(block, format == kTexFormatETC2_RGB8_A1, pixels);
            for (int y = 0; y < 4 && by * 4 + y < destHeight; ++y)
            {
                // Clips the last column of blocks, as the loop condition does for the last row, so
                // a 6x6 image writes exactly 36 pixels.
                const int w = std::min(4, destWidth - bx * 4);
                std::memcpy(dest + (size_t(by * 4 + y) * size_t(destWidth) + size_t(bx) * 4) * 4, pixels[y * 4], size_t(w) * 4);
            }
        }
    return true;
}
} // namespace

// Returns false for formats not listed here. The PVRTC path sizes its output by width and height,
// the ETC2 path by destWidth and destHeight.
bool DecompressTextureImage(int format, int width, int height, const uint8_t* src, int srcSize, int destWidth, int destHeight, uint8_t* dest)
{
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return DecompressPvrtc(format, width, height, src, srcSize, dest, true);
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8_A1:
    case kTexFormatETC2_RGBA8: return DecompressEtc2(format, src, srcSize, destWidth, destHeight, dest);
    default: return false;
    }
}

// The unnamed level argument has no effect: the call decodes exactly as DecompressTextureImage
// does.
bool DecompressTextureImageLevel(int format, int width, int height, int, const uint8_t* src, int srcSize, int destWidth, int destHeight,
                                 uint8_t* dest)
{
    return DecompressTextureImage(format, width, height, src, srcSize, destWidth, destHeight, dest);
}

// Runs the same decoder with its caches off, so that its output can be compared with the cached
// one.
bool DecompressPVRTCWithoutWindowCache(int format, int width, int height, const uint8_t* src, int srcSize, uint8_t* dest)
{
    // The range test relies on the four PVRTC formats having consecutive values, from RGB2 to
    // RGBA4.
    if (format < kTexFormatPVRTC_RGB2 || format > kTexFormatPVRTC_RGBA4)
        return false;
    return DecompressPvrtc(format, width, height, src, srcSize, dest, false);
}
