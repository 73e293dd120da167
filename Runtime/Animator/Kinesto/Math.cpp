/*
 * Supplies the vector, quaternion and transform arithmetic for blending poses, built on reciprocal
 * and reciprocal-root estimates that are then refined. The SSE2 and scalar paths are meant to give
 * the same bits, so the order of operations is part of the result and must not be rearranged.
 * Degenerate input such as zero lengths or opposite directions is handled apart, before it can
 * spread NaNs.
 */
#include "Runtime/Animator/Kinesto/Math.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace kinesto
{
namespace
{
constexpr float kMaxFloat = 3.4028235e38f;

// Infinities become the largest finite float; a NaN fails both comparisons and passes through.
float Clamp(float v) { return v < -kMaxFloat ? -kMaxFloat : (v > kMaxFloat ? kMaxFloat : v); }

template <typename F>
float4 PerLane(float4 a, F f)
{
    return {f(a.x), f(a.y), f(a.z), f(a.w)};
}

// A direction perpendicular to v (not normalised).
float4 Perpendicular(float4 v)
{
    // Crossing with the axis where v is smallest keeps the result well away from zero: (0, 2, 0)
    // picks x and gives (0, 0, -2).
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    const float4 other = ax <= ay && ax <= az ? float4(1, 0, 0, 0) : (ay <= az ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0));
    return Cross(v, other);
}
} // namespace

float RcpEstimate0(float x) { return detail::CutTo12Bits(1.0f / x); }

float4 Rsqrt(float4 x) { return PerLane(x, [](float v) { return Rsqrt(v); }); }

#if defined(__SSE2__)
// The lanes hold one component of each quaternion; every step is the scalar one in the same
// order (correctly rounded square root and division, no fused operations), so the bits agree.
void QuatNormalize4(float4 (&q)[4])
{
    // The aligned loads need 16-byte aligned quaternions.
    __m128 x = _mm_load_ps(&q[0].x), y = _mm_load_ps(&q[1].x), z = _mm_load_ps(&q[2].x), w = _mm_load_ps(&q[3].x);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 d = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)), _mm_mul_ps(w, w));
    // The estimate cut to 12 bits; a lane whose estimate is not finite becomes the identity below.
    __m128 r = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(d)), _mm_castsi128_ps(_mm_set1_epi32(~0x7FF)));
    const __m128 three = _mm_set1_ps(3.0f), half = _mm_set1_ps(0.5f);
    // Two Newton steps refine the estimate of 1/sqrt(d).
    for (int step = 0; step < 2; ++step)
        r = _mm_mul_ps(_mm_mul_ps(r, _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(d, r), r))), half);
    // An exponent of all ones marks infinity or NaN. Such lanes, and those with d not above zero,
    // come out as (0, 0, 0, 1).
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i infinite = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r), exponent), exponent);
    const __m128 keep = _mm_andnot_ps(_mm_castsi128_ps(infinite), _mm_cmpgt_ps(d, _mm_setzero_ps()));
    x = _mm_and_ps(keep, _mm_mul_ps(x, r));
    y = _mm_and_ps(keep, _mm_mul_ps(y, r));
    z = _mm_and_ps(keep, _mm_mul_ps(z, r));
    w = _mm_or_ps(_mm_and_ps(keep, _mm_mul_ps(w, r)), _mm_andnot_ps(keep, _mm_set1_ps(1.0f)));
    _MM_TRANSPOSE4_PS(x, y, z, w);
    _mm_store_ps(&q[0].x, x);
    _mm_store_ps(&q[1].x, y);
    _mm_store_ps(&q[2].x, z);
    _mm_store_ps(&q[3].x, w);
}
#else
void QuatNormalize4(float4 (&q)[4])
{
    for (float4& v : q)
        v = QuatNormalize(v);
}
#endif

float RcpEstimate(float x)
{
    // Without the clamp, x = 0 would multiply zero by infinity and give NaN.
    const float e0 = Clamp(RcpEstimate0(x));
    const float e1 = Clamp(e0 * (2.0f - x * e0));
    return e1 * (2.0f - x * e1);
}

float4 RcpEstimate(float4 x) { return PerLane(x, [](float v) { return RcpEstimate(v); }); }

// d times 1/sqrt(d) is sqrt(d): (3, 4, 0) gives 25 * 0.2 = 5. Zero has no reciprocal root and is
// answered directly.
float Length3(float4 v)
{
    const float d = Dot3(v, v);
    return d == 0.0f ? 0.0f : d * Rsqrt(d);
}

float Length(float4 v)
{
    const float d = Dot(v, v);
    return d == 0.0f ? 0.0f : d * Rsqrt(d);
}

// A negative base with a fractional exponent would give NaN, so the sign is set aside: -4 to the
// power 0.5 gives -2.
float SignedPow(float s, float w)
{
    const float magnitude = std::pow(std::fabs(s), w);
    return std::signbit(s) ? -magnitude : magnitude;
}

float4 QuatLerp(float4 a, float4 b, float w)
{
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter way.
    const float sigma = std::signbit(Dot(a, b)) ? -1.0f : 1.0f;
    return QuatNormalize(a + (b * sigma - a) * w);
}

float4 QuatFromTo(float4 a, float4 b)
{
    a.w = b.w = 0;
    const float aa = Dot3(a, a), bb = Dot3(b, b);
    const float d = aa * bb;
    const float lengths = d == 0.0f ? 0.0f : d * Rsqrt(d);
    if (lengths == 0.0f)
        return QuatIdentity();
    // The cross product carries the sine and w one plus the cosine, both times the lengths, which
    // normalises to the half angle. From x to y this is (0, 0, 1, 1), a quarter turn.
    float4 q = Cross(a, b);
    q.w = Dot3(a, b) + lengths;
    // Opposite directions cancel: any axis perpendicular to a is a shortest arc (a half turn).
    if (Dot(q, q) <= lengths * lengths * 1e-12f)
    {
        const float4 axis = Perpendicular(a);
        return QuatNormalize(float4(axis.x, axis.y, axis.z, 0));
    }
    return QuatNormalize(q);
}

xform XformInvMul(const xform& p, const xform& g)
{
    const float4 rcp = RcpEstimate(p.s);
    const float4 inverse = QuatConj(p.q);
    xform r;
    // Undoes p in reverse order: translation, then rotation, then scale.
    r.t = QuatMulVec(inverse, g.t - p.t) * rcp;
    r.q = QuatNormalize(QuatMul(inverse, g.q));
    r.s = g.s * rcp;
    return r;
}

xform xformWeight(const xform& x, float w)
{
    xform r;
    r.t = x.t * w;
    // Only the vector part is weighted, so the rotation shrinks towards identity as w nears 0.
    r.q = QuatNormalize(float4(x.q.x * w, x.q.y * w, x.q.z * w, x.q.w));
    for (int lane = 0; lane < 4; ++lane)
        r.s[lane] = SignedPow(x.s[lane], w);
    return r;
}

xform xformBlend(const xform& a, const xform& b, float w)
{
    xform r;
    r.t = a.t + (b.t - a.t) * w;
    r.q = QuatLerp(a.q, b.q, w);
    for (int lane = 0; lane < 4; ++lane)
    {
        // Scales blend geometrically: 1 and 4 at 0.5 give 2. The sign comes from the nearer end,
        // and from a at exactly 0.5.
        const float magnitude = std::pow(std::fabs(a.s[lane]), 1.0f - w) * std::pow(std::fabs(b.s[lane]), w);
        r.s[lane] = std::signbit(w > 0.5f ? b.s[lane] : a.s[lane]) ? -magnitude : magnitude;
    }
    return r;
}

float TanHalfApprox(float a)
{
    const float sign = a == 0.0f ? 0.0f : (std::signbit(a) ? -1.0f : 1.0f);
    // Adding and taking away π/2 rounds |a|/2 to the float spacing near π/2.
    const float shifted = std::fabs(a) * 0.5f + 1.5707964f;
    float h = sign * (shifted - 1.5707964f);
    // Holds the half angle close to ±π/2, where the tangent has its poles.
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707973f ? 1.5707973f : h);
    const float h2 = h * h;
    return h * (1.0f - 0.0957823f * h2) * RcpEstimate(1.0f + h2 * (-0.4291162f + 0.0097099f * h2));
}

float4 TanHalfApprox(float4 a) { return PerLane(a, [](float v) { return TanHalfApprox(v); }); }
} // namespace kinesto
