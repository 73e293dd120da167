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
};
} // namespace

#include "Runtime/Math/VectorKernelLoops.inl"
} // namespace VectorKernelsSSE2

#endif
