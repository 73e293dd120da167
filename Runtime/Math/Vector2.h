// Two-component float vector.
#pragma once

#include "Runtime/Math/FloatConversion.h"

// Holds two floats with componentwise arithmetic; the free functions after the struct build
// lengths, interpolation and approximate comparison from its operators and Dot. The binary
// operators return new values, while the compound assignments change the object and return it for
// chaining.
struct Vector2f
{
    float x = 0.0f, y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // There is no range check: i must be 0 for x or 1 for y, so the declaration order of the
    // fields matters.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    constexpr Vector2f operator+(const Vector2f& v) const { return Vector2f(x + v.x, y + v.y); }
    constexpr Vector2f operator-(const Vector2f& v) const { return Vector2f(x - v.x, y - v.y); }
    constexpr Vector2f operator-() const { return Vector2f(-x, -y); }
    constexpr Vector2f operator*(float s) const { return Vector2f(x * s, y * s); }
    constexpr Vector2f operator/(float s) const { return Vector2f(x / s, y / s); }
    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }
    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }

    // Only declared here, because Vector2f is still incomplete inside its own body; the inline
    // constexpr definitions after the struct supply the values.
    static const Vector2f zero;
    static const Vector2f one;
};

inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};

inline constexpr Vector2f operator*(float s, const Vector2f& v) { return v * s; }
inline constexpr float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline constexpr float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
inline constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline constexpr Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return a + (b - a) * t; }
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = kMathEpsilon)
{
    // Comparing squares avoids the square root. The test is strict, so an epsilon of 0 rejects
    // even equal vectors.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}
