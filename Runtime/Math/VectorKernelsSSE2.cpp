// SSE2 forms of the vector kernels: the matrix stays in four column registers and each
// output element is computed with the same operations in the same order as the scalar
// forms, so both give the same bits.
#include "Runtime/Math/VectorKernels.h"

#if QUARN_HAS_SSE2_KERNELS

#include <cstring>
#include <emmintrin.h>

namespace VectorKernelsSSE2
{
namespace
{
struct Ops
{
    struct Mat
    {
        __m128 c0, c1, c2, c3;
    };

    static Mat Load(const Matrix4x4f& in)
    {
        const float* m = in.m_Data;
        return Mat{_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
    }
    static Mat Scale(const Mat& a, float w)
    {
        const __m128 s = _mm_set1_ps(w);
        return Mat{_mm_mul_ps(a.c0, s), _mm_mul_ps(a.c1, s), _mm_mul_ps(a.c2, s), _mm_mul_ps(a.c3, s)};
    }
    static Mat AddScaled(const Mat& acc, const Mat& a, float w)
    {
        const __m128 s = _mm_set1_ps(w);
        return Mat{_mm_add_ps(acc.c0, _mm_mul_ps(a.c0, s)), _mm_add_ps(acc.c1, _mm_mul_ps(a.c1, s)),
                   _mm_add_ps(acc.c2, _mm_mul_ps(a.c2, s)), _mm_add_ps(acc.c3, _mm_mul_ps(a.c3, s))};
    }
    static __m128 Direction(const Mat& m, const float* in)
    {
        const __m128 x = _mm_load1_ps(in);
        const __m128 y = _mm_load1_ps(in + 1);
        const __m128 z = _mm_load1_ps(in + 2);
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, x), _mm_mul_ps(m.c1, y)), _mm_mul_ps(m.c2, z));
    }
    static void Store3(float* out, __m128 v)
    {
        _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
        _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
    }
    static void TransformPoint(const Mat& m, const float* in, float* out)
    {
        Store3(out, _mm_add_ps(Direction(m, in), m.c3));
    }
    static void TransformDirection(const Mat& m, const float* in, float* out)
    {
        Store3(out, Direction(m, in));
    }
    static __m128 Column(const __m128 a[4], const float* b)
    {
        const __m128 p01 = _mm_add_ps(_mm_mul_ps(a[0], _mm_set1_ps(b[0])), _mm_mul_ps(a[1], _mm_set1_ps(b[1])));
        const __m128 p012 = _mm_add_ps(p01, _mm_mul_ps(a[2], _mm_set1_ps(b[2])));
        return _mm_add_ps(p012, _mm_mul_ps(a[3], _mm_set1_ps(b[3])));
    }
    static void Multiply(const float* a, const float* b, float* out)
    {
        const __m128 ac[4] = {_mm_loadu_ps(a), _mm_loadu_ps(a + 4), _mm_loadu_ps(a + 8), _mm_loadu_ps(a + 12)};
        const __m128 r0 = Column(ac, b);
        const __m128 r1 = Column(ac, b + 4);
        const __m128 r2 = Column(ac, b + 8);
        const __m128 r3 = Column(ac, b + 12);
        _mm_storeu_ps(out, r0);
        _mm_storeu_ps(out + 4, r1);
        _mm_storeu_ps(out + 8, r2);
        _mm_storeu_ps(out + 12, r3);
    }
    static void Transpose(const float* src, float* dst)
    {
        __m128 c0 = _mm_loadu_ps(src), c1 = _mm_loadu_ps(src + 4), c2 = _mm_loadu_ps(src + 8), c3 = _mm_loadu_ps(src + 12);
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
        _mm_storeu_ps(dst, c0);
        _mm_storeu_ps(dst + 4, c1);
        _mm_storeu_ps(dst + 8, c2);
        _mm_storeu_ps(dst + 12, c3);
    }
    static void Prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

    // Four vertices at a time for the stream transforms (the small loops are unrolled so that
    // the blocks stay in registers): the vertices are transposed so that
    // each register holds one coordinate of four vertices, and every matrix element is
    // broadcast, so each lane still computes ((m0 * x + m4 * y) + m8 * z) + m12.
    static constexpr bool kBlockOf4 = true;

    struct Broadcast
    {
        __m128 e[12]; // rows 0-2 of column c at e[c * 3 + r]
    };
    static Broadcast MakeBroadcast(const Matrix4x4f& m)
    {
        Broadcast b;
        #pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            #pragma GCC unroll 4
            for (int r = 0; r < 3; ++r)
                b.e[c * 3 + r] = _mm_set1_ps(m.m_Data[c * 4 + r]);
        return b;
    }
    // v[k] holds x, y, z (and one word of no interest) of vertex k; on return the transformed
    // x, y, z (and 0).
    template <bool Point>
    static void Transform4(const Broadcast& b, __m128 v[4])
    {
        _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
        const __m128 x = v[0], y = v[1], z = v[2];
        __m128 r[4];
        #pragma GCC unroll 3
        for (int row = 0; row < 3; ++row)
        {
            r[row] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b.e[row], x), _mm_mul_ps(b.e[3 + row], y)), _mm_mul_ps(b.e[6 + row], z));
            if constexpr (Point)
                r[row] = _mm_add_ps(r[row], b.e[9 + row]);
        }
        r[3] = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            v[k] = r[k];
    }

    // Four records of a vertex-stream transform. Reads 16 bytes at each position, normal and
    // tangent; writes each field with a 16-byte store whose last word the next field (or the
    // next record) overwrites, so the caller must leave at least one record after the block.
    template <int Group, int CopyWords>
    static float* StreamBlock4(const Broadcast& b, const uint8_t* src, const uint8_t* copy, const uint8_t* tangent,
                               size_t stride, float* out)
    {
        __m128 pos[4], nrm[4], tan[4], tanIn[4];
        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            pos[k] = _mm_loadu_ps(reinterpret_cast<const float*>(src + k * stride));
        Transform4<true>(b, pos);
        if constexpr (Group >= 1)
        {
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                nrm[k] = _mm_loadu_ps(reinterpret_cast<const float*>(src + k * stride + 12));
            Transform4<false>(b, nrm);
        }
        if constexpr (Group == 2)
        {
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                tan[k] = tanIn[k] = _mm_loadu_ps(reinterpret_cast<const float*>(tangent + k * stride));
            Transform4<false>(b, tan);
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                // (x', y', z') with the source w.
                const __m128 hi = _mm_unpackhi_ps(tan[k], tanIn[k]); // z', z, 0, w
                tan[k] = _mm_shuffle_ps(tan[k], hi, _MM_SHUFFLE(3, 0, 1, 0));
            }
        }
        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            _mm_storeu_ps(out, pos[k]);
            out += 3;
            if constexpr (Group >= 1)
            {
                _mm_storeu_ps(out, nrm[k]);
                out += 3;
            }
            if constexpr (CopyWords > 0)
            {
                std::memcpy(out, copy + k * stride, CopyWords * 4);
                out += CopyWords;
            }
            if constexpr (Group == 2)
            {
                _mm_storeu_ps(out, tan[k]);
                out += 4;
            }
        }
        return out;
    }

    // Four dynamic-quad vertices (24-byte records), with the same rule for the caller.
    static uint8_t* QuadBlock4(const Broadcast& b, const uint8_t* src, const uint8_t* uv, size_t stride, uint32_t color,
                               uint8_t* out)
    {
        __m128 pos[4];
        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            pos[k] = _mm_loadu_ps(reinterpret_cast<const float*>(src + k * stride));
        Transform4<true>(b, pos);
        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k, out += 24)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(out), pos[k]);
            std::memcpy(out + 12, &color, 4);
            std::memcpy(out + 16, uv + k * stride, 8);
        }
        return out;
    }
};
} // namespace

#include "Runtime/Math/VectorKernelLoops.inl"
} // namespace VectorKernelsSSE2

#endif
