// Three-component float vector: points, directions, scales and Euler angles (radians).
#pragma once

#include "Runtime/Math/FloatConversion.h"

#include <algorithm>

// Holds three floats with componentwise arithmetic, and the free functions after the struct add
// products, lengths, normalisation, bounds and comparison. Most of them are composed from the
// operators and Dot, so a change to Dot reaches SqrMagnitude, Magnitude, the normalising helpers
// and CompareApproximately.
struct Vector3f
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats, so v must point to at least that many. Being explicit, it
    // keeps a bare pointer from converting silently.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 to 2 and is not checked; NormalizeRobust relies on this access to choose
    // components at run time.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    constexpr Vector3f operator+(const Vector3f& v) const { return Vector3f(x + v.x, y + v.y, z + v.z); }
    constexpr Vector3f operator-(const Vector3f& v) const { return Vector3f(x - v.x, y - v.y, z - v.z); }
    constexpr Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    constexpr Vector3f operator*(float s) const { return Vector3f(x * s, y * s, z * s); }
    constexpr Vector3f operator/(float s) const { return Vector3f(x / s, y / s, z / s); }
    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison: 0 equals -0, and a vector holding a NaN differs even from itself.
    // CompareApproximately is the form with a tolerance.
    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f infinityVec;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::infinityVec{kInfinity, kInfinity, kInfinity};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

inline constexpr Vector3f operator*(float s, const Vector3f& v) { return v * s; }
inline constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: xAxis with yAxis gives zAxis, and swapping them gives
// its negative. Parallel inputs give zero.
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
// Needs a nonzero vector, because the length is not tested: (0, 0, 0) would divide 0 by 0 and give
// NaN components. NormalizeSafe has the test.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// Normalises, or returns `fallback` when the vector is shorter than kMathEpsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    // A length equal to kMathEpsilon also takes the fallback, as does a NaN length, since the
    // comparison is then false.
    const float m = Magnitude(v);
    return m > kMathEpsilon ? v / m : fallback;
}
inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
// t is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10, a t of 1.5 gives 15.
inline constexpr Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
// Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
// 0). Together with max this yields the corners of a bounding box.
inline Vector3f min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
inline Vector3f max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}
inline bool IsFinite(const Vector3f& v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = kMathEpsilon)
{
    // Measures the distance between the two points rather than each component separately; the
    // bound is squared to match SqrMagnitude.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

// A unit vector perpendicular to v.
Vector3f OrthoNormalVector(const Vector3f& v);
// Makes a unit length and b a unit vector perpendicular to it (Gram-Schmidt), with fixed
// fallbacks for degenerate input.
void OrthoNormalize(Vector3f* a, Vector3f* b);
// Normalises with care for tiny components: components below kMathEpsilon count as 0, the
// largest one is divided out first; a zero vector gives (0, 1, 0) and invLength 0.
Vector3f NormalizeRobust(const Vector3f& v, float& invLength);
// For callers that need only the direction; the reciprocal length is discarded.
inline Vector3f NormalizeRobust(const Vector3f& v)
{
    float invLength;
    return NormalizeRobust(v, invLength);
}
