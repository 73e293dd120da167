// Row functions of the image blitter and their selection.
#include "Runtime/Graphics/ImageBlitter.h"

#include <cstring>

namespace
{
// Builds the value byte by byte, lowest address in the low bits, so pixels need no alignment and
// 3-byte pixels never touch a fourth byte. The masks and shifts below assume this order.
inline uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case 3: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default: return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
}

inline void WritePixel(uint8_t* p, int bytes, uint32_t v)
{
    p[0] = uint8_t(v);
    if (bytes > 1)
        p[1] = uint8_t(v >> 8);
    if (bytes > 2)
        p[2] = uint8_t(v >> 16);
    if (bytes > 3)
        p[3] = uint8_t(v >> 24);
}

// A shift by 32 or more is undefined in C++, so it is defined here as 0. Absent channels rely on
// this: they are set up with a right shift of 32 and so yield nothing.
inline uint32_t Shr(uint32_t v, uint32_t s) { return s >= 32 ? 0 : v >> s; }
inline uint32_t Shl(uint32_t v, uint32_t s) { return s >= 32 ? 0 : v << s; }
// Moves a channel from its source position to its destination position; the mask is in destination
// position and removes neighbouring bits that moved along.
inline uint32_t Take(uint32_t pixel, const PixelConverter::Channel& c) { return Shl(Shr(pixel, c.right), c.left) & c.mask; }

// ---- fixed formats -------------------------------------------------------------------
enum FixedFormat
{
    // These values index kLayouts and gFixedFormats and serve as template arguments, so a new
    // entry needs the same place in both tables and a case in each switch below.
    kL8 = 0,
    kRGB332,
    kRGB565,
    kRGB888,
    kARGB1555,
    kARGB4444,
    kARGB8888,
    kFixedCount
};

struct FixedLayout
{
    int bytes;
    // shift and bit count of red, green, blue, alpha (gray in blue for L8)
    int shift[4];
    int bits[4];
    bool gray;
};

// Must describe the same bits as the masks in BuildFixedFormats: RGB565 red, shift 11 and 5 bits,
// is the mask 0xF800 there. FindFixed matches by the masks, while the converters unpack by this
// table.
constexpr FixedLayout kLayouts[kFixedCount] = {
    {1, {0, 0, 0, 0}, {0, 0, 8, 0}, true},
    {1, {5, 2, 0, 0}, {3, 3, 2, 0}, false},
    {2, {11, 5, 0, 0}, {5, 6, 5, 0}, false},
    {3, {16, 8, 0, 0}, {8, 8, 8, 0}, false},
    {2, {10, 5, 0, 15}, {5, 5, 5, 1}, false},
    {2, {8, 4, 0, 12}, {4, 4, 4, 4}, false},
    {4, {16, 8, 0, 24}, {8, 8, 8, 8}, false},
};

BlitterPixelFormat gFixedFormats[kFixedCount];
bool gFixedBuilt = false;

// Has to run before FindFixed, which compares against these descriptors; SetupPixelConverter sees
// to that.
void BuildFixedFormats()
{
    const uint32_t kInt = BlitterPixelFormat::kIntegerChannels;
    InitSingleChannelPixelFormatDescriptor(gFixedFormats[kL8], 8, 0xFF, 0, kInt);
    InitPixelFormatDescriptor(gFixedFormats[kRGB332], 8, 0xE0, 0x1C, 0x03, 0, kInt);
    InitPixelFormatDescriptor(gFixedFormats[kRGB565], 16, 0xF800, 0x07E0, 0x001F, 0, kInt);
    InitPixelFormatDescriptor(gFixedFormats[kRGB888], 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kInt);
    InitPixelFormatDescriptor(gFixedFormats[kARGB1555], 16, 0x7C00, 0x03E0, 0x001F, 0x8000, kInt);
    InitPixelFormatDescriptor(gFixedFormats[kARGB4444], 16, 0x0F00, 0x00F0, 0x000F, 0xF000, kInt);
    InitPixelFormatDescriptor(gFixedFormats[kARGB8888], 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kInt);
    gFixedBuilt = true;
}

// The index of the fixed format with the same layout, or -1, which sends the caller to the
// mask-driven converters.
int FindFixed(const BlitterPixelFormat& f)
{
    for (int i = 0; i < kFixedCount; ++i)
        if (gFixedFormats[i].SameLayout(f))
            return i;
    return -1;
}

inline uint32_t Field(uint32_t p, int shift, int bits) { return (p >> shift) & ((1u << bits) - 1); }

// Top-bit rule: narrowing drops low bits, widening fills zeros.
inline uint32_t Resize(uint32_t v, int from, int to) { return to <= from ? v >> (from - to) : v << (to - from); }

// Alpha widening repeats bits (1 → all ones, 4 → × 0x11); narrowing keeps the top bits.
inline uint32_t ResizeAlpha(uint32_t v, int from, int to)
{
    if (to <= from)
        return v >> (from - to);
    // A single set bit means fully opaque, so it becomes 15 in four bits and 255 in eight.
    if (from == 1)
        return v ? (1u << to) - 1 : 0;
    uint32_t r = 0;
    int filled = 0;
    // Appends copies of the value until the target width is filled, then drops any surplus low
    // bits: 4-bit 0xA becomes 0xAA in eight bits.
    while (filled < to)
    {
        r = (r << from) | v;
        filled += from;
    }
    return r >> (filled - to);
}

// Converts one pixel between two fixed layouts known at compile time. Pure red in RGB565, 0xF800,
// unpacks to 31, widens to 31 << 3 = 248 and packs into ARGB8888 as 0xFFF80000, with alpha filled
// in because the source has none.
template <int S, int D>
inline uint32_t ConvertFixedPixel(uint32_t p)
{
    constexpr FixedLayout s = kLayouts[S];
    constexpr FixedLayout d = kLayouts[D];
    uint32_t c[3];
    if (s.gray)
        c[0] = c[1] = c[2] = p & 0xFF;
    for (int i = 0; i < 3; ++i)
        if (!s.gray)
            c[i] = Field(p, s.shift[i], s.bits[i]);
    const int srcBits[3] = {s.gray ? 8 : s.bits[0], s.gray ? 8 : s.bits[1], s.gray ? 8 : s.bits[2]};
    if (d.gray)
    {
        // Colours are widened to 8 bits first because the weight table has 256 entries. Full
        // RGB565 red is 248 and gives a gray of trunc(248 × 0.299) = 74.
        const uint8_t(*w)[4] = GetLuminanceWeights();
        const uint32_t r = Resize(c[0], srcBits[0], 8), g = Resize(c[1], srcBits[1], 8), b = Resize(c[2], srcBits[2], 8);
        return uint32_t(w[r][2]) + uint32_t(w[g][1]) + uint32_t(w[b][0]);
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out |= Resize(c[i], srcBits[i], d.bits[i]) << d.shift[i];
    if (d.bits[3])
    {
        uint32_t a;
        // A source without alpha counts as opaque, so each alpha bit of the destination is set.
        if (s.gray || s.bits[3] == 0)
            a = (1u << d.bits[3]) - 1;
        else
            a = ResizeAlpha(Field(p, s.shift[3], s.bits[3]), s.bits[3], d.bits[3]);
        out |= a << d.shift[3];
    }
    return out;
}

// The row loop around ConvertFixedPixel. Both layouts are template arguments, so the converter
// goes unused and remains just to fit RowConvertFunction. The unscaled form walks the source pixel
// by pixel and ignores xStart and xStep.
template <int S, int D, bool Scaled>
void DedicatedConvert(const PixelConverter&, const BlitRow& row)
{
    constexpr int sb = kLayouts[S].bytes, db = kLayouts[D].bytes;
    uint8_t* dst = row.dst;
    uint32_t x = row.xStart;
    for (int i = 0; i < row.count; ++i, dst += db)
    {
        const uint8_t* sp = Scaled ? row.src + size_t(x >> 16) * sb : row.src + size_t(i) * sb;
        WritePixel(dst, db, ConvertFixedPixel<S, D>(ReadPixel(sp, sb)));
        if (Scaled)
            x += row.xStep;
    }
}

// Turns the run-time destination index into a template argument, as DedicatedFor does for the
// source. The default case stands for kARGB8888, so the index must already be valid.
template <int S, bool Scaled>
struct DedicatedRow
{
    static RowConvertFunction Get(int d)
    {
        switch (d)
        {
        case kL8: return &DedicatedConvert<S, kL8, Scaled>;
        case kRGB332: return &DedicatedConvert<S, kRGB332, Scaled>;
        case kRGB565: return &DedicatedConvert<S, kRGB565, Scaled>;
        case kRGB888: return &DedicatedConvert<S, kRGB888, Scaled>;
        case kARGB1555: return &DedicatedConvert<S, kARGB1555, Scaled>;
        case kARGB4444: return &DedicatedConvert<S, kARGB4444, Scaled>;
        default: return &DedicatedConvert<S, kARGB8888, Scaled>;
        }
    }
};

template <bool Scaled>
RowConvertFunction DedicatedFor(int s, int d)
{
    // Equal formats have no dedicated converter; the null result makes SetupPixelConverter go on
    // to the generic path.
    if (s == d)
        return nullptr;
    switch (s)
    {
    case kL8: return DedicatedRow<kL8, Scaled>::Get(d);
    case kRGB332: return DedicatedRow<kRGB332, Scaled>::Get(d);
    case kRGB565: return DedicatedRow<kRGB565, Scaled>::Get(d);
    case kRGB888: return DedicatedRow<kRGB888, Scaled>::Get(d);
    case kARGB1555: return DedicatedRow<kARGB1555, Scaled>::Get(d);
    case kARGB4444: return DedicatedRow<kARGB4444, Scaled>::Get(d);
    default: return DedicatedRow<kARGB8888, Scaled>::Get(d);
    }
}

// ---- generic converters --------------------------------------------------------------
template <int SB, int DB, bool Scaled>
void GenericColor(const PixelConverter& c, const BlitRow& row)
{
    uint8_t* dst = row.dst;
    uint32_t x = row.xStart;
    for (int i = 0; i < row.count; ++i, dst += DB)
    {
        const uint8_t* sp = Scaled ? row.src + size_t(x >> 16) * SB : row.src + size_t(i) * SB;
        const uint32_t p = ReadPixel(sp, SB);
        // Channels missing on either side have a zero mask and add nothing. alphaFill is non-zero
        // only when the destination has alpha and the source has none.
        WritePixel(dst, DB, Take(p, c.red) | Take(p, c.green) | Take(p, c.blue) | Take(p, c.alpha) | c.alphaFill);
        if (Scaled)
            x += row.xStep;
    }
}

// For single-channel destinations: red, green and blue are brought to 8 bits, weighted and summed
// to a gray value, which the gray channel then moves into the destination's field. Alpha bypasses
// the weights and goes straight from source to destination.
template <int SB, int DB, bool Scaled>
void GenericSingle(const PixelConverter& c, const BlitRow& row)
{
    const uint8_t(*w)[4] = GetLuminanceWeights();
    uint8_t* dst = row.dst;
    uint32_t x = row.xStart;
    for (int i = 0; i < row.count; ++i, dst += DB)
    {
        const uint8_t* sp = Scaled ? row.src + size_t(x >> 16) * SB : row.src + size_t(i) * SB;
        const uint32_t p = ReadPixel(sp, SB);
        const uint32_t r = Take(p, c.red) & 0xFF, g = Take(p, c.green) & 0xFF, b = Take(p, c.blue) & 0xFF;
        const uint32_t lum = uint32_t(w[r][2]) + uint32_t(w[g][1]) + uint32_t(w[b][0]);
        WritePixel(dst, DB, Take(lum, c.gray) | Take(p, c.alpha) | c.alphaFill);
        if (Scaled)
            x += row.xStep;
    }
}

// Picks the instance for the two pixel sizes, with the source size as table row and the
// destination size as column. Sizes outside 1 to 4 bytes give null, which BlitPixels takes as
// nothing to do.
template <template <int, int, bool> class F, bool Scaled>
RowConvertFunction GenericFor(int sb, int db)
{
    static const RowConvertFunction table[4][4] = {
        {&F<1, 1, Scaled>::Run, &F<1, 2, Scaled>::Run, &F<1, 3, Scaled>::Run, &F<1, 4, Scaled>::Run},
        {&F<2, 1, Scaled>::Run, &F<2, 2, Scaled>::Run, &F<2, 3, Scaled>::Run, &F<2, 4, Scaled>::Run},
        {&F<3, 1, Scaled>::Run, &F<3, 2, Scaled>::Run, &F<3, 3, Scaled>::Run, &F<3, 4, Scaled>::Run},
        {&F<4, 1, Scaled>::Run, &F<4, 2, Scaled>::Run, &F<4, 3, Scaled>::Run, &F<4, 4, Scaled>::Run}};
    if (sb < 1 || sb > 4 || db < 1 || db > 4)
        return nullptr;
    return table[sb - 1][db - 1];
}

// A function template cannot be passed as a template template argument, so this struct and the
// next wrap the row functions for GenericFor.
template <int SB, int DB, bool Scaled>
struct GenericColorF
{
    static void Run(const PixelConverter& c, const BlitRow& r) { GenericColor<SB, DB, Scaled>(c, r); }
};
template <int SB, int DB, bool Scaled>
struct GenericSingleF
{
    static void Run(const PixelConverter& c, const BlitRow& r) { GenericSingle<SB, DB, Scaled>(c, r); }
};

// Scaling within one layout copies whole pixels by size, so no channel is unpacked and each bit
// survives.
template <int B>
void PointCopy(const PixelConverter&, const BlitRow& row)
{
    uint8_t* dst = row.dst;
    uint32_t x = row.xStart;
    for (int i = 0; i < row.count; ++i, dst += B, x += row.xStep)
        std::memcpy(dst, row.src + size_t(x >> 16) * B, B);
}

RowConvertFunction PointCopyFor(int bytes)
{
    switch (bytes)
    {
    case 1: return &PointCopy<1>;
    case 2: return &PointCopy<2>;
    case 3: return &PointCopy<3>;
    case 4: return &PointCopy<4>;
    default: return nullptr;
    }
}

// ---- bilinear filters ------------------------------------------------------------------
template <int F>
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f)
{
    // The two weights add up to 1 << F, so the result stays between a and b, rounded down. With F
    // = 5, blending 0 and 31 at f = 16 gives 496 >> 5 = 15.
    return (a * ((1u << F) - f) + b * f) >> F;
}

// Bilinear filter for one fixed layout: blends two pixels across in the upper and lower source
// rows, then blends those results by the row fraction. Each channel is unpacked, filtered and put
// back at its own shift.
template <int Fixed>
void DedicatedBilinear(const PixelConverter&, const BlitRow& row)
{
    constexpr FixedLayout L = kLayouts[Fixed];
    // Fractions are cut to this many bits before blending. With 5 bits, a half, 0x8000, becomes
    // 0x8000 >> 11 = 16 out of 32.
    constexpr int weightBits = (Fixed == kRGB565 || Fixed == kARGB1555) ? 5 : (Fixed == kARGB4444 ? 4 : 8);
    const int width = row.count; // destination pixels
    (void)width;
    uint8_t* dst = row.dst;
    uint32_t x = row.xStart;
    const uint32_t fy = row.yFraction >> (16 - weightBits);
    for (int i = 0; i < row.count; ++i, dst += L.bytes, x += row.xStep)
    {
        const uint32_t x0 = x >> 16;
        const uint32_t fx = (x >> (16 - weightBits)) & ((1u << weightBits) - 1);
        const uint32_t a = ReadPixel(row.src + x0 * L.bytes, L.bytes);
        // The right neighbour is read only when it has weight. At the last column the fraction is
        // zero, and reading x0 + 1 there would run past the row.
        const uint32_t b = ReadPixel(row.src + (x0 + (fx ? 1 : 0)) * L.bytes, L.bytes);
        const uint32_t c = ReadPixel(row.srcNext + x0 * L.bytes, L.bytes);
        const uint32_t d = ReadPixel(row.srcNext + (x0 + (fx ? 1 : 0)) * L.bytes, L.bytes);
        uint32_t out = 0;
        for (int ch = 0; ch < 4; ++ch)
        {
            const int bits = L.bits[ch];
            // Skips channels the layout lacks; for L8 only the blue slot, which holds the gray, is
            // filtered.
            if (!bits)
                continue;
            const int shift = L.shift[ch];
            // One-bit alpha is not blended but taken from the upper left pixel, because a
            // rounded-down blend would clear it unless all the weighted pixels had it set.
            if (Fixed == kARGB1555 && ch == 3)
            {
                out |= a & 0x8000;
                continue;
            }
            const uint32_t top = Lerp<weightBits>(Field(a, shift, bits), Field(b, shift, bits), fx);
            const uint32_t bottom = Lerp<weightBits>(Field(c, shift, bits), Field(d, shift, bits), fx);
            out |= Lerp<weightBits>(top, bottom, fy) << shift;
        }
        WritePixel(dst, L.bytes, out);
    }
}

// RGB332 has no entry; SetupPixelConverter sends it to the generic filter instead.
RowConvertFunction DedicatedBilinearFor(int fixed)
{
    switch (fixed)
    {
    case kL8: return &DedicatedBilinear<kL8>;
    case kRGB565: return &DedicatedBilinear<kRGB565>;
    case kRGB888: return &DedicatedBilinear<kRGB888>;
    case kARGB1555: return &DedicatedBilinear<kARGB1555>;
    case kARGB4444: return &DedicatedBilinear<kARGB4444>;
    case kARGB8888: return &DedicatedBilinear<kARGB8888>;
    default: return nullptr;
    }
}

// Bilinear filter for layouts known only by their masks, using the full 16-bit fractions. Single
// picks the gray and alpha channels over the four colour ones; it must agree with the channels
// SetupPixelConverter filled in.
template <int B, bool Single>
void GenericBilinear(const PixelConverter& c, const BlitRow& row)
{
    const PixelConverter::Channel* channels[4];
    int n = 0;
    if (Single)
    {
        channels[n++] = &c.gray;
        channels[n++] = &c.alpha;
    }
    else
    {
        channels[n++] = &c.red;
        channels[n++] = &c.green;
        channels[n++] = &c.blue;
        channels[n++] = &c.alpha;
    }
    uint8_t* dst = row.dst;
    uint32_t x = row.xStart;
    const uint32_t fy = row.yFraction;
    for (int i = 0; i < row.count; ++i, dst += B, x += row.xStep)
    {
        const uint32_t x0 = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        const uint32_t x1 = fx ? x0 + 1 : x0;
        const uint32_t pa = ReadPixel(row.src + x0 * B, B), pb = ReadPixel(row.src + x1 * B, B);
        const uint32_t pc = ReadPixel(row.srcNext + x0 * B, B), pd = ReadPixel(row.srcNext + x1 * B, B);
        uint32_t out = 0;
        for (int k = 0; k < n; ++k)
        {
            const PixelConverter::Channel& ch = *channels[k];
            if (!ch.mask)
                continue;
            // Lifts the channel so that its top bit sits at bit 7; the 0xFF cuts off the fields
            // above it.
            auto v8 = [&ch](uint32_t p) -> uint64_t { return Shl(Shr(p, ch.right), ch.left) & 0xFF; };
            const uint64_t top = (v8(pa) * (0x10000 - fx) + v8(pb) * fx) >> 16;
            const uint64_t bottom = (v8(pc) * (0x10000 - fx) + v8(pd) * fx) >> 16;
            const uint32_t v = uint32_t((top * (0x10000 - fy) + bottom * fy) >> 16);
            // Undoes that move by swapping the shifts, so the mask here is in pixel position,
            // unlike the masks used by Take.
            out |= Shl(Shr(v, ch.left), ch.right) & ch.mask;
        }
        WritePixel(dst, B, out);
    }
}

RowConvertFunction GenericBilinearFor(int bytes, bool single)
{
    switch (bytes)
    {
    case 1: return single ? &GenericBilinear<1, true> : &GenericBilinear<1, false>;
    case 2: return single ? &GenericBilinear<2, true> : &GenericBilinear<2, false>;
    case 3: return single ? &GenericBilinear<3, true> : &GenericBilinear<3, false>;
    case 4: return single ? &GenericBilinear<4, true> : &GenericBilinear<4, false>;
    default: return nullptr;
    }
}

// A positive distance shifts left, zero or a negative one shifts right, and the other shift is 0.
// From RGB565 red, top bit 15, to ARGB8888 red, top bit 23, the distance is 8.
void ShiftsFromDelta(int d, PixelConverter::Channel& c)
{
    if (d >= 1)
    {
        c.left = uint32_t(d);
        c.right = 0;
    }
    else
    {
        c.left = 0;
        c.right = uint32_t(-d);
    }
}

// Gives 15 for 0xF800 and -1 for an empty mask; callers test for an empty mask first, since -1
// would yield a meaningless distance.
int TopBitOf(uint32_t m)
{
    for (int i = 31; i >= 0; --i)
        if (m & (1u << i))
            return i;
    return -1;
}
} // namespace

// Fills the converter for one blit; conv.function is the result, and null means that no row
// function fits. The kind must be scale, convert, both, or scale with bilinear; other combinations
// match no branch.
void SetupPixelConverter(PixelConverter& conv, const BlitterPixelFormat& dst, const BlitterPixelFormat& src, uint32_t kind)
{
    // Clears the function and all masks, so an early return reports failure and a channel left
    // alone below contributes nothing.
    std::memset(&conv, 0, sizeof(conv));
    if (!gFixedBuilt)
        BuildFixedFormats();
    // The row functions hold a pixel in one uint32_t, so larger values in these bits end the
    // setup.
    if ((dst.words[0] & 0xFFF8) > 32 || (src.words[0] & 0xFFF8) > 32)
        return;
    conv.kind = kind;
    conv.dstFormat = dst;
    conv.srcFormat = src;
    const int sf = FindFixed(src), df = FindFixed(dst);
    const int sb = src.BytesPerPixel(), db = dst.BytesPerPixel();
    if (kind == kBlitKindScale)
    {
        conv.function = PointCopyFor(sb);
        return;
    }
    if (kind == kBlitKindConvert || kind == (kBlitKindConvert | kBlitKindScale))
    {
        const bool scaled = (kind & kBlitKindScale) != 0;
        if (sf >= 0 && df >= 0)
        {
            conv.function = scaled ? DedicatedFor<true>(sf, df) : DedicatedFor<false>(sf, df);
            if (conv.function)
                return;
        }
        // A single-channel source keeps its value under the blue mask; using it for all three
        // colours spreads the gray over them.
        const uint32_t srcMasks[3] = {src.IsSingleChannel() ? src.BlueMask() : src.RedMask(), src.IsSingleChannel() ? src.BlueMask() : src.GreenMask(),
                                      src.BlueMask()};
        PixelConverter::Channel* rgb[3] = {&conv.red, &conv.green, &conv.blue};
        if (dst.IsSingleChannel())
        {
            for (int i = 0; i < 3; ++i)
            {
                const uint32_t m = srcMasks[i];
                if (!m)
                {
                    *rgb[i] = {0, 32, 0};
                    continue;
                }
                // Aligns the channel's top bit with bit 7 for the weight table. For the mask
                // 0x07E0 the top bit is 10, so it shifts right by 3 and the mask becomes 0xFC.
                ShiftsFromDelta(7 - TopBitOf(m), *rgb[i]);
                rgb[i]->mask = Shl(Shr(m, rgb[i]->right), rgb[i]->left) & 0xFF;
            }
            const uint32_t gm = dst.BlueMask();
            if (gm)
            {
                // Moves the 8-bit gray so that its top bit meets the top of the destination field:
                // a mask of 0x0F gives 3 + 1 - 8 = -4, a right shift by 4 that keeps the upper
                // four bits.
                ShiftsFromDelta(TopBitOf(gm) + 1 - 8, conv.gray);
                conv.gray.mask = gm & Shl(Shr(0xFFu, conv.gray.right), conv.gray.left);
            }
            conv.function = scaled ? GenericFor<GenericSingleF, true>(sb, db) : GenericFor<GenericSingleF, false>(sb, db);
        }
        else
        {
            const uint32_t dstMasks[3] = {dst.RedMask(), dst.GreenMask(), dst.BlueMask()};
            for (int i = 0; i < 3; ++i)
            {
                if (!srcMasks[i] || !dstMasks[i])
                    continue;
                // Lining up the top bits drops low bits when narrowing and fills zeros when
                // widening, the same rule as Resize: 0xF800 to 0xFF0000 shifts left by 8 with the
                // mask 0xF80000.
                ShiftsFromDelta(TopBitOf(dstMasks[i]) - TopBitOf(srcMasks[i]), *rgb[i]);
                rgb[i]->mask = Shl(Shr(srcMasks[i], rgb[i]->right), rgb[i]->left) & dstMasks[i];
            }
            conv.function = scaled ? GenericFor<GenericColorF, true>(sb, db) : GenericFor<GenericColorF, false>(sb, db);
        }
        if (src.AlphaMask() && dst.AlphaMask())
        {
            // Alpha follows the top-bit rule here and does not repeat bits: a 4-bit 15 becomes
            // 0xF0 in eight bits, where the dedicated converters give 0xFF.
            ShiftsFromDelta(TopBitOf(dst.AlphaMask()) - TopBitOf(src.AlphaMask()), conv.alpha);
            conv.alpha.mask = Shl(Shr(src.AlphaMask(), conv.alpha.right), conv.alpha.left) & dst.AlphaMask();
        }
        conv.alphaFill = src.AlphaMask() ? 0 : dst.AlphaMask();
        return;
    }
    if (kind == (kBlitKindScale | kBlitKindBilinear))
    {
        // Both sides share one layout in this branch, so the source alone decides the filter.
        if (sf >= 0 && sf != kRGB332)
        {
            conv.function = DedicatedBilinearFor(sf);
            return;
        }
        auto setup = [](PixelConverter::Channel& c, uint32_t mask) {
            if (!mask)
            {
                c = {0, 32, 0};
                return;
            }
            ShiftsFromDelta(7 - TopBitOf(mask), c);
            // Keeps at most the top eight bits of a field, as the filter works on 8-bit values: a
            // mask of 0x3FF shifts right by 2 and is reduced to 0x3FC.
            c.mask = mask & Shl(Shr(0xFFu, c.left), c.right);
        };
        if (src.IsSingleChannel())
        {
            setup(conv.gray, src.BlueMask());
            setup(conv.alpha, src.AlphaMask());
        }
        else
        {
            setup(conv.red, src.RedMask());
            setup(conv.green, src.GreenMask());
            setup(conv.blue, src.BlueMask());
            setup(conv.alpha, src.AlphaMask());
        }
        conv.function = GenericBilinearFor(sb, src.IsSingleChannel());
    }
}
