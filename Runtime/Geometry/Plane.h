// Plane by its normal and distance: the signed distance of p is normal . p + d; points with a
// non-negative distance lie in front (inside).
#pragma once

#include "Runtime/Math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(float a, float b, float c, float inD) : normal(a, b, c), d(inD) {}
    constexpr Plane(const Vector3f& n, float inD) : normal(n), d(inD) {}

    const Vector3f& GetNormal() const { return normal; }
    void SetABCD(float a, float b, float c, float inD) { normal.Set(a, b, c); d = inD; }
    // The plane through p with the (unit) normal n.
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& p) { normal = n; d = -Dot(n, p); }
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + d; }
    bool GetSide(const Vector3f& p) const { return GetDistanceToPoint(p) >= 0.0f; }
    // Scales normal and distance so that the normal has unit length.
    void Normalize()
    {
        const float inv = 1.0f / Magnitude(normal);
        normal *= inv;
        d *= inv;
    }
};
