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
    // One 16-byte load and register shuffles in place of three broadcast loads; one 16-byte
    // store in place of three words.
    static __m128 DirectionOf(const Mat& m, __m128 v)
    {
        const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, x), _mm_mul_ps(m.c1, y)), _mm_mul_ps(m.c2, z));
    }
    static void TransformPointWide(const Mat& m, const float* in, float* out)
    {
        _mm_storeu_ps(out, _mm_add_ps(DirectionOf(m, _mm_loadu_ps(in)), m.c3));
    }
    static void TransformDirectionWide(const Mat& m, const float* in, float* out)
    {
        _mm_storeu_ps(out, DirectionOf(m, _mm_loadu_ps(in)));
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
    // x, y, z (and a copy of z in the last word).
    template <bool Point>
    static void Transform4(const Broadcast& b, __m128 v[4])
    {
        // Gather: x, y and z of the four vertices (7 shuffles).
        const __m128 t0 = _mm_unpacklo_ps(v[0], v[1]); // x0 x1 y0 y1
        const __m128 t1 = _mm_unpacklo_ps(v[2], v[3]); // x2 x3 y2 y3
        const __m128 t2 = _mm_unpackhi_ps(v[0], v[1]); // z0 z1 .. ..
        const __m128 t3 = _mm_unpackhi_ps(v[2], v[3]); // z2 z3 .. ..
        const __m128 x = _mm_movelh_ps(t0, t1);
        const __m128 y = _mm_movehl_ps(t1, t0);
        const __m128 z = _mm_movelh_ps(t2, t3);

        __m128 rx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b.e[0], x), _mm_mul_ps(b.e[3], y)), _mm_mul_ps(b.e[6], z));
        __m128 ry = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b.e[1], x), _mm_mul_ps(b.e[4], y)), _mm_mul_ps(b.e[7], z));
        __m128 rz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b.e[2], x), _mm_mul_ps(b.e[5], y)), _mm_mul_ps(b.e[8], z));
        if constexpr (Point)
        {
            rx = _mm_add_ps(rx, b.e[9]);
            ry = _mm_add_ps(ry, b.e[10]);
            rz = _mm_add_ps(rz, b.e[11]);
        }

        // Scatter back to one vertex per register (8 shuffles).
        const __m128 u0 = _mm_unpacklo_ps(rx, ry); // x0 y0 x1 y1
        const __m128 u1 = _mm_unpackhi_ps(rx, ry); // x2 y2 x3 y3
        const __m128 u2 = _mm_unpacklo_ps(rz, rz); // z0 z0 z1 z1
        const __m128 u3 = _mm_unpackhi_ps(rz, rz); // z2 z2 z3 z3
        v[0] = _mm_movelh_ps(u0, u2);
        v[1] = _mm_movehl_ps(u2, u0);
        v[2] = _mm_movelh_ps(u1, u3);
        v[3] = _mm_movehl_ps(u3, u1);
    }

    // Four records of a vertex-stream transform, written field by field over the four
    // records: positions, normals, copied words, tangents. Reads 16 bytes at each position,
    // normal and tangent. A position or normal store writes 16 bytes when the word after it
    // is written later (by a later field of the same record, or as the next record's
    // position), so the caller must leave at least one record after the block.
    template <int Group, int CopyWords>
    static float* StreamBlock4(const Broadcast& b, const uint8_t* src, const uint8_t* copy, const uint8_t* tangent,
                               size_t stride, float* out)
    {
        constexpr int kRecord = TransformVertexStreamRecordSize(Group, CopyWords) / 4;
        constexpr int kCopyAt = Group >= 1 ? 6 : 3;
        constexpr int kTangentAt = kCopyAt + CopyWords;
        __m128 v[4];

        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_loadu_ps(reinterpret_cast<const float*>(src + k * stride));
        Transform4<true>(b, v);
        #pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            _mm_storeu_ps(out + k * kRecord, v[k]);

        if constexpr (Group >= 1)
        {
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_loadu_ps(reinterpret_cast<const float*>(src + k * stride + 12));
            Transform4<false>(b, v);
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                if constexpr (Group == 1 && CopyWords == 0)
                    Store3(out + k * kRecord + 3, v[k]); // the next record's position is already written
                else
                    _mm_storeu_ps(out + k * kRecord + 3, v[k]);
            }
        }

        if constexpr (CopyWords > 0)
        {
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                std::memcpy(out + k * kRecord + kCopyAt, copy + k * stride, CopyWords * 4);
        }

        if constexpr (Group == 2)
        {
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_loadu_ps(reinterpret_cast<const float*>(tangent + k * stride));
            Transform4<false>(b, v);
            #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                // x', y', z', then the source w copied over the fourth word.
                float* t = out + k * kRecord + kTangentAt;
                _mm_storeu_ps(t, v[k]);
                std::memcpy(t + 3, tangent + k * stride + 12, 4);
            }
        }
        return out + 4 * kRecord;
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
