// Four-component float vector.
#pragma once

#include "Runtime/Math/Vector3.h"

// Holds four floats with componentwise arithmetic in which w is treated like the other components.
// It converts from a Vector3f plus a w and back through xyz, while Dot and Lerp run over all four
// components.
struct Vector4f
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // With matrices acting on column vectors, an inW of 1 makes v a point that translation moves,
    // and 0 makes it a direction that translation leaves alone.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    constexpr Vector3f xyz() const { return Vector3f(x, y, z); }

    constexpr Vector4f operator+(const Vector4f& v) const { return Vector4f(x + v.x, y + v.y, z + v.z, w + v.w); }
    constexpr Vector4f operator-(const Vector4f& v) const { return Vector4f(x - v.x, y - v.y, z - v.z, w - v.w); }
    constexpr Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }
    constexpr Vector4f operator*(float s) const { return Vector4f(x * s, y * s, z * s, w * s); }
    constexpr Vector4f operator/(float s) const { return Vector4f(x / s, y / s, z / s, w / s); }
    constexpr bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    constexpr bool operator!=(const Vector4f& v) const { return !(*this == v); }

    static const Vector4f zero;
};

inline constexpr Vector4f Vector4f::zero{0.0f, 0.0f, 0.0f, 0.0f};

// w counts too, so two vectors with w of 1 score 1 more than their xyz parts alone.
inline constexpr float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline constexpr Vector4f Lerp(const Vector4f& a, const Vector4f& b, float t) { return a + (b - a) * t; }
