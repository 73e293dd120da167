// Kinesto's geometry: four-lane values (`float4`), transforms (`xform`: translation, rotation
// quaternion x, y, z, w, scale) and the quaternion and transform operations every pose, blend
// and IK step shares. Normalisations and reciprocals use estimates refined by Newton-Raphson
// steps instead of square roots and divisions; the first estimate is computed portably (the
// correctly rounded value cut to 12 significant bits), so results are the same bits on every
// machine. Pure functions on values: safe from any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kinesto
{
struct alignas(16) float4
{
    float x = 0, y = 0, z = 0, w = 0;

    constexpr float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr float4 Splat(float v) { return float4(v, v, v, v); }

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    friend float4 operator+(float4 a, float4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend float4 operator-(float4 a, float4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend float4 operator*(float4 a, float4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    friend float4 operator*(float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend float4 operator*(float s, float4 a) { return a * s; }
    friend float4 operator-(float4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend bool operator==(float4 a, float4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

    static const char* GetTypeString() { return "float4"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct xform
{
    float4 t{0, 0, 0, 0};
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};

    static xform Identity() { return xform(); }
    static const char* GetTypeString() { return "xform"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

inline float Dot(float4 a, float4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Dot3(float4 a, float4 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float4 Cross(float4 a, float4 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0}; }

namespace detail
{
// Keeps the top 12 of the 23 stored significand bits of a finite value.
inline float CutTo12Bits(float v)
{
    if (!std::isfinite(v))
        return v;
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    bits &= ~uint32_t(0x7FF);
    std::memcpy(&v, &bits, 4);
    return v;
}
} // namespace detail

// The first estimates: the correctly rounded 1/x and 1/√x with their significands cut to 12
// bits (what a hardware estimate gives, but the same on every processor).
float RcpEstimate0(float x);
inline float RsqrtEstimate0(float x) { return detail::CutTo12Bits(1.0f / std::sqrt(x)); }
// 1/√x refined twice: r₁ = r₀(3 − x·r₀²)/2, r₂ likewise. Not finite for 0.
inline float Rsqrt(float x)
{
    const float r0 = RsqrtEstimate0(x);
    const float r1 = r0 * (3.0f - x * r0 * r0) * 0.5f;
    return r1 * (3.0f - x * r1 * r1) * 0.5f;
}
float4 Rsqrt(float4 x);
// 1/x per lane: the estimate clamped to ±3.4028235e38, refined twice (e·(2 − x·e)), the first
// refinement clamped the same way. Not finite for 0.
float RcpEstimate(float x);
float4 RcpEstimate(float4 x);
// |v| = d·rsqrt(d) with d = v·v, 0 when d is 0.
float Length3(float4 v);
float Length(float4 v);
// sign(s)·|s|^w with the sign from the sign bit, per lane (how scales blend).
float SignedPow(float s, float w);

// Inline: the pose passes run these per bone many times a frame.
inline float4 QuatMul(float4 a, float4 b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline float4 QuatConj(float4 q) { return q * float4(-1, -1, -1, 1); }
inline float4 QuatIdentity() { return {0, 0, 0, 1}; }
// q·rsqrt(q·q); a zero quaternion (or one too short to have a direction) gives the identity.
inline float4 QuatNormalize(float4 q)
{
    const float d = Dot(q, q);
    const float r = d > 0.0f ? Rsqrt(d) : 0.0f;
    // A zero quaternion has no direction; its rsqrt would make every lane not a number.
    if (!(d > 0.0f) || !std::isfinite(r))
        return QuatIdentity();
    return q * r;
}
// Four quaternions normalised at once, each to the same bits QuatNormalize gives it (the
// blends' inner loops).
void QuatNormalize4(float4 (&q)[4]);
// v rotated by the unit quaternion q (w lane 0).
inline float4 QuatMulVec(float4 q, float4 v)
{
    const float4 u(q.x, q.y, q.z, 0);
    const float4 t = Cross(u, v) * 2.0f;
    float4 r = v + t * q.w + Cross(u, t);
    r.w = 0;
    return r;
}
// normalize(a + w(σb − a)), σ = −1 when the sign bit of a·b is set.
float4 QuatLerp(float4 a, float4 b, float w);
// Shortest arc from direction a to direction b. Opposite directions give a half turn about an
// axis perpendicular to a; a zero vector gives the identity.
float4 QuatFromTo(float4 a, float4 b);

// The child c expressed in the frame of p composed with p.
inline xform XformMul(const xform& p, const xform& c)
{
    xform r;
    r.t = p.t + QuatMulVec(p.q, p.s * c.t);
    r.q = QuatNormalize(QuatMul(p.q, c.q));
    r.s = p.s * c.s;
    return r;
}
// The c with XformMul(p, c) = g.
xform XformInvMul(const xform& p, const xform& g);

// x taken w of the way from the identity: t·w, the rotation's vector part times w (w lane
// kept) normalised, sign(s)·|s|^w per lane.
xform xformWeight(const xform& x, float w);
// a to b by w: translations linearly, rotations by QuatLerp, scales geometrically with the sign
// of b once w passes 0.5 (else of a).
xform xformBlend(const xform& a, const xform& b, float w);

// tan(a/2) per lane by the rational approximation of the runtime.
float TanHalfApprox(float a);
float4 TanHalfApprox(float4 a);
} // namespace kinesto
