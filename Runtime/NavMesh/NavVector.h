// Small inline operations on three-float points used inside the navigation runtime.
#pragma once

#include <cmath>

namespace navvec
{
inline void Copy(float* d, const float* a) { d[0] = a[0]; d[1] = a[1]; d[2] = a[2]; }
inline void Set(float* d, float x, float y, float z) { d[0] = x; d[1] = y; d[2] = z; }
// Each component is read before its own slot is written, so d may be the same array as a or b,
// here and in Sub, Scale, Mad and Lerp.
inline void Add(float* d, const float* a, const float* b) { d[0] = a[0] + b[0]; d[1] = a[1] + b[1]; d[2] = a[2] + b[2]; }
inline void Sub(float* d, const float* a, const float* b) { d[0] = a[0] - b[0]; d[1] = a[1] - b[1]; d[2] = a[2] - b[2]; }
inline void Scale(float* d, const float* a, float s) { d[0] = a[0] * s; d[1] = a[1] * s; d[2] = a[2] * s; }
// d = a + b * s
inline void Mad(float* d, const float* a, const float* b, float s)
{
    d[0] = a[0] + b[0] * s;
    d[1] = a[1] + b[1] * s;
    d[2] = a[2] + b[2] * s;
}
// d = a + (b - a) * t
inline void Lerp(float* d, const float* a, const float* b, float t)
{
    // t is not clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 overshoots to 8.
    d[0] = a[0] + (b[0] - a[0]) * t;
    d[1] = a[1] + (b[1] - a[1]) * t;
    d[2] = a[2] + (b[2] - a[2]) * t;
}
inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float LenSq(const float* a) { return a[0] * a[0] + a[1] * a[1] + a[2] * a[2]; }
inline float Len(const float* a) { return std::sqrt(LenSq(a)); }
// Without the root; a limit compared with it must be squared too, 0.25 for a distance of 0.5.
inline float DistSq(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float Dist(const float* a, const float* b) { return std::sqrt(DistSq(a, b)); }
// Ignores height (y): from (0, 0, 0) to (3, 9, 4) it gives 25.
inline float DistSq2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
// d is input as well as output: it must already hold a point, and Min and Max then move it
// component by component.
inline void Min(float* d, const float* a) { for (int i = 0; i < 3; ++i) d[i] = a[i] < d[i] ? a[i] : d[i]; }
inline void Max(float* d, const float* a) { for (int i = 0; i < 3; ++i) d[i] = a[i] > d[i] ? a[i] : d[i]; }
} // namespace navvec
