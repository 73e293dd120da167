// Helpers shared by the math tests: seeded random records and approximate comparisons.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>
#include <random>

namespace mathtest
{
// Draws test inputs from one seeded engine, so a fixed seed repeats the same sequence on the same
// standard library. All draws share that engine: adding one shifts every value after it, and
// tolerances must therefore suit more than one lucky sequence. The comparisons below return gtest
// results that carry the offending numbers.
struct Random
{
    std::mt19937 engine;
    explicit Random(unsigned seed) : engine(seed) {}
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    // Both ends can be drawn here, while Range excludes hi.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine); }
    Vector3f Vector(float lo, float hi) { return Vector3f(Range(lo, hi), Range(lo, hi), Range(lo, hi)); }
    Vector3f UnitVector()
    {
        for (;;)
        {
            const Vector3f v = Vector(-1.0f, 1.0f);
            const float m = Magnitude(v);
            // Points outside the unit ball are thrown away, since keeping the cube's corners would
            // favour diagonal directions. The lower bound avoids dividing by a tiny length. About
            // half of the draws pass.
            if (m > 0.1f && m <= 1.0f)
                return v / m;
        }
    }
    Quaternionf Rotation()
    {
        for (;;)
        {
            const Quaternionf q(Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1));
            const float m = Magnitude(q);
            // The same rejection in four dimensions gives evenly spread rotations, with roughly
            // three draws in ten accepted.
            if (m > 0.1f && m <= 1.0f)
                return q / m;
        }
    }
    Matrix4x4f Matrix(float lo, float hi)
    {
        Matrix4x4f m;
        for (float& e : m.m_Data)
            e = Range(lo, hi);
        return m;
    }
};

inline ::testing::AssertionResult Near(const Vector3f& a, const Vector3f& b, float tolerance)
{
    // The test is written as "within tolerance" so that a NaN, for which every comparison is
    // false, counts as a failure.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ") beyond " << tolerance;
}

inline ::testing::AssertionResult Near(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i] << " beyond " << tolerance;
    return ::testing::AssertionSuccess();
}

// Same rotation (q or -q) within tolerance per component.
inline ::testing::AssertionResult SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // q and -q turn vectors alike, so b is first brought to a's side. The failure message prints b
    // as it was passed.
    const Quaternionf s = Dot(a, b) < 0.0f ? -b : b;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - s[i]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                                 << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
    return ::testing::AssertionSuccess();
}
} // namespace mathtest
