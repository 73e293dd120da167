#include "Runtime/Filters/Mesh/MeshDataKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// One record at a time through a fixed-size copy, which the compiler turns into one or two
// plain moves.
template <size_t Size>
void CopyRecords(uint8_t* dst, size_t stride, const uint8_t* src, size_t count)
{
    for (size_t i = 0; i < count; ++i, dst += stride, src += Size)
        std::memcpy(dst, src, Size);
}
} // namespace

void CopyToStrided(void* dst, int stride, const void* src, size_t size, size_t count)
{
    auto* d = static_cast<uint8_t*>(dst);
    const auto* s = static_cast<const uint8_t*>(src);
    const size_t step = size_t(stride);
    // An empty array may come with no storage on either side (memcpy takes no null pointer).
    if (count == 0)
        return;
    if (step == size)
    {
        std::memcpy(d, s, size * count);
        return;
    }
    switch (size)
    {
    case 4: CopyRecords<4>(d, step, s, count); return;
    case 8: CopyRecords<8>(d, step, s, count); return;
    case 12: CopyRecords<12>(d, step, s, count); return;
    case 16: CopyRecords<16>(d, step, s, count); return;
    default:
        for (size_t i = 0; i < count; ++i)
            std::memcpy(d + i * step, s + i * size, size);
    }
}

namespace MeshDataKernelsPortable
{
void GetIndexRange(const uint32_t* values, size_t count, uint32_t& lo, uint32_t& hi)
{
    uint32_t l = 0xFFFFFFFFu, h = 0;
    for (size_t i = 0; i < count; ++i)
    {
        l = std::min(l, values[i]);
        h = std::max(h, values[i]);
    }
    lo = l;
    hi = h;
}

void GetIndexRange(const uint16_t* indices, size_t count, uint32_t& lo, uint32_t& hi)
{
    uint32_t l = 0xFFFFFFFFu, h = 0;
    for (size_t i = 0; i < count; ++i)
    {
        l = std::min<uint32_t>(l, indices[i]);
        h = std::max<uint32_t>(h, indices[i]);
    }
    lo = l;
    hi = h;
}

void NarrowIndices(const uint32_t* src, uint16_t* dst, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] = uint16_t(src[i]);
}

// Four running boxes, box i % 4 over the i-th index, joined at the end (0 with 1, 2 with 3,
// then the two): the fast form keeps four so that each comparison need not wait for the one
// before, and both forms join them the same way, so that even the sign of a zero bound agrees.
void EncapsulateIndexedPositions(MinMaxAABB& box, const uint8_t* positions, int stride, const uint16_t* indices, size_t count)
{
    float lo[4][3], hi[4][3];
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 3; ++k)
        {
            lo[b][k] = kInfinity;
            hi[b][k] = -kInfinity;
        }
    lo[0][0] = box.m_Min.x, lo[0][1] = box.m_Min.y, lo[0][2] = box.m_Min.z;
    hi[0][0] = box.m_Max.x, hi[0][1] = box.m_Max.y, hi[0][2] = box.m_Max.z;
    for (size_t i = 0; i < count; ++i)
    {
        float p[3];
        std::memcpy(p, positions + size_t(indices[i]) * size_t(stride), sizeof(p));
        float* l = lo[i & 3];
        float* h = hi[i & 3];
        for (int k = 0; k < 3; ++k)
        {
            l[k] = p[k] < l[k] ? p[k] : l[k];
            h[k] = p[k] > h[k] ? p[k] : h[k];
        }
    }
    auto join = [&lo, &hi](int into, int from) {
        for (int k = 0; k < 3; ++k)
        {
            lo[into][k] = lo[from][k] < lo[into][k] ? lo[from][k] : lo[into][k];
            hi[into][k] = hi[from][k] > hi[into][k] ? hi[from][k] : hi[into][k];
        }
    };
    join(0, 1);
    join(2, 3);
    join(0, 2);
    box.m_Min = Vector3f(lo[0][0], lo[0][1], lo[0][2]);
    box.m_Max = Vector3f(hi[0][0], hi[0][1], hi[0][2]);
}
} // namespace MeshDataKernelsPortable

#if defined(__SSE2__)
namespace
{
// SSE2 compares signed lanes only: flipping the top bit orders unsigned values as signed.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

uint32_t HorizontalMin32(__m128i v)
{
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return uint32_t(std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]))) ^ 0x80000000u;
}

uint32_t HorizontalMax32(__m128i v)
{
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return uint32_t(std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]))) ^ 0x80000000u;
}
} // namespace

namespace
{
// The exact range of any 32-bit values, four lanes at a time.
void GetIndexRangeWide(const uint32_t* values, size_t count, uint32_t& lo, uint32_t& hi)
{
    const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
    // Two lanes of running bounds, so that each selection need not wait for the one before.
    __m128i l0 = _mm_set1_epi32(0x7FFFFFFF), h0 = _mm_set1_epi32(int32_t(0x80000000u));
    __m128i l1 = l0, h1 = h0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i v0 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i)), bias);
        const __m128i v1 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i + 4)), bias);
        l0 = Select(_mm_cmplt_epi32(v0, l0), v0, l0);
        h0 = Select(_mm_cmpgt_epi32(v0, h0), v0, h0);
        l1 = Select(_mm_cmplt_epi32(v1, l1), v1, l1);
        h1 = Select(_mm_cmpgt_epi32(v1, h1), v1, h1);
    }
    l0 = Select(_mm_cmplt_epi32(l1, l0), l1, l0);
    h0 = Select(_mm_cmpgt_epi32(h1, h0), h1, h0);
    uint32_t tailLo, tailHi;
    MeshDataKernelsPortable::GetIndexRange(values + i, count - i, tailLo, tailHi);
    lo = std::min(HorizontalMin32(l0), tailLo);
    hi = std::max(HorizontalMax32(h0), tailHi);
}
} // namespace

void GetIndexRange(const uint32_t* values, size_t count, uint32_t& lo, uint32_t& hi)
{
    if (count < 8)
    {
        MeshDataKernelsPortable::GetIndexRange(values, count, lo, hi);
        return;
    }
    // Mesh indices fit 16 bits: such values, moved down by 32768, pack into signed 16-bit
    // lanes unchanged, and eight of them are compared at once. The OR of every value tells
    // whether one did not fit; then the packed bounds are wrong and the exact pass runs.
    const __m128i shift = _mm_set1_epi32(32768);
    __m128i l = _mm_set1_epi16(0x7FFF), h = _mm_set1_epi16(int16_t(0x8000)), any = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i + 4));
        any = _mm_or_si128(any, _mm_or_si128(a, b));
        const __m128i v = _mm_packs_epi32(_mm_sub_epi32(a, shift), _mm_sub_epi32(b, shift));
        l = _mm_min_epi16(l, v);
        h = _mm_max_epi16(h, v);
    }
    alignas(16) uint32_t bits[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(bits), any);
    if (((bits[0] | bits[1] | bits[2] | bits[3]) >> 16) != 0)
    {
        GetIndexRangeWide(values, count, lo, hi);
        return;
    }
    alignas(16) int16_t lanesLo[8], lanesHi[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesLo), l);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesHi), h);
    uint32_t tailLo, tailHi;
    MeshDataKernelsPortable::GetIndexRange(values + i, count - i, tailLo, tailHi);
    lo = std::min(uint32_t(*std::min_element(lanesLo, lanesLo + 8) + 32768), tailLo);
    hi = std::max(uint32_t(*std::max_element(lanesHi, lanesHi + 8) + 32768), tailHi);
}

void GetIndexRange(const uint16_t* indices, size_t count, uint32_t& lo, uint32_t& hi)
{
    if (count < 16)
    {
        MeshDataKernelsPortable::GetIndexRange(indices, count, lo, hi);
        return;
    }
    const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
    __m128i l = _mm_set1_epi16(0x7FFF), h = _mm_set1_epi16(int16_t(0x8000));
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), bias);
        l = _mm_min_epi16(l, v);
        h = _mm_max_epi16(h, v);
    }
    alignas(16) uint16_t lanesLo[8], lanesHi[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesLo), _mm_xor_si128(l, bias));
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesHi), _mm_xor_si128(h, bias));
    uint32_t tailLo, tailHi;
    MeshDataKernelsPortable::GetIndexRange(indices + i, count - i, tailLo, tailHi);
    lo = std::min<uint32_t>(*std::min_element(lanesLo, lanesLo + 8), tailLo);
    hi = std::max<uint32_t>(*std::max_element(lanesHi, lanesHi + 8), tailHi);
}

void NarrowIndices(const uint32_t* src, uint16_t* dst, size_t count)
{
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        // The low 16 bits sign-extended, so that the saturating pack keeps them unchanged.
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
        b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packs_epi32(a, b));
    }
    MeshDataKernelsPortable::NarrowIndices(src + i, dst + i, count - i);
}

void EncapsulateIndexedPositions(MinMaxAABB& box, const uint8_t* positions, int stride, const uint16_t* indices, size_t count)
{
    // Lane 3 reads the bytes after each position and is never used. min(p, m) and max(p, m)
    // keep m where p is NaN, as the portable form does.
    __m128 lo[4] = {_mm_setr_ps(box.m_Min.x, box.m_Min.y, box.m_Min.z, 0.0f), _mm_set1_ps(kInfinity), _mm_set1_ps(kInfinity),
                    _mm_set1_ps(kInfinity)};
    __m128 hi[4] = {_mm_setr_ps(box.m_Max.x, box.m_Max.y, box.m_Max.z, 0.0f), _mm_set1_ps(-kInfinity), _mm_set1_ps(-kInfinity),
                    _mm_set1_ps(-kInfinity)};
    const size_t step = size_t(stride);
    auto at = [positions, step](uint16_t index) { return _mm_loadu_ps(reinterpret_cast<const float*>(positions + size_t(index) * step)); };
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 p0 = at(indices[i]), p1 = at(indices[i + 1]), p2 = at(indices[i + 2]), p3 = at(indices[i + 3]);
        lo[0] = _mm_min_ps(p0, lo[0]);
        hi[0] = _mm_max_ps(p0, hi[0]);
        lo[1] = _mm_min_ps(p1, lo[1]);
        hi[1] = _mm_max_ps(p1, hi[1]);
        lo[2] = _mm_min_ps(p2, lo[2]);
        hi[2] = _mm_max_ps(p2, hi[2]);
        lo[3] = _mm_min_ps(p3, lo[3]);
        hi[3] = _mm_max_ps(p3, hi[3]);
    }
    for (int b = 0; i < count; ++i, ++b)
    {
        const __m128 p = at(indices[i]);
        lo[b] = _mm_min_ps(p, lo[b]);
        hi[b] = _mm_max_ps(p, hi[b]);
    }
    lo[0] = _mm_min_ps(lo[1], lo[0]);
    hi[0] = _mm_max_ps(hi[1], hi[0]);
    lo[2] = _mm_min_ps(lo[3], lo[2]);
    hi[2] = _mm_max_ps(hi[3], hi[2]);
    lo[0] = _mm_min_ps(lo[2], lo[0]);
    hi[0] = _mm_max_ps(hi[2], hi[0]);
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, lo[0]);
    _mm_store_ps(h, hi[0]);
    box.m_Min = Vector3f(l[0], l[1], l[2]);
    box.m_Max = Vector3f(h[0], h[1], h[2]);
}
#else
void GetIndexRange(const uint32_t* values, size_t count, uint32_t& lo, uint32_t& hi)
{
    MeshDataKernelsPortable::GetIndexRange(values, count, lo, hi);
}
void GetIndexRange(const uint16_t* indices, size_t count, uint32_t& lo, uint32_t& hi)
{
    MeshDataKernelsPortable::GetIndexRange(indices, count, lo, hi);
}
void NarrowIndices(const uint32_t* src, uint16_t* dst, size_t count) { MeshDataKernelsPortable::NarrowIndices(src, dst, count); }
void EncapsulateIndexedPositions(MinMaxAABB& box, const uint8_t* positions, int stride, const uint16_t* indices, size_t count)
{
    MeshDataKernelsPortable::EncapsulateIndexedPositions(box, positions, stride, indices, count);
}
#endif
