// Column-major 4×4 float helpers for the device's per-draw matrices (16 floats, element
// [12..14] the translation).
#pragma once

#include <cmath>
#include <cstring>

namespace gles
{
inline void SetIdentity(float* m)
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, kIdentity, sizeof(kIdentity));
}

// The comparison is exact: a matrix that is off by a rounding error does not count as identity.
inline bool IsIdentity(const float* m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m[c * 4 + r] != (c == r ? 1.0f : 0.0f))
                return false;
    return true;
}

// out = a × b
inline void Multiply(const float* a, const float* b, float* out)
{
    // The product is built in a local array, so out may be a or b itself. With column vectors, b
    // acts first.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a[0 * 4 + row] * b[c * 4 + 0] + a[1 * 4 + row] * b[c * 4 + 1] + a[2 * 4 + row] * b[c * 4 + 2] +
                             a[3 * 4 + row] * b[c * 4 + 3];
    std::memcpy(out, r, sizeof(r));
}

inline void Transpose(const float* m, float* out)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[row * 4 + c] = m[c * 4 + row];
    std::memcpy(out, r, sizeof(r));
}

// Inverse of an affine matrix (upper 3×3 and translation).
inline void InvertAffine(const float* m, float* out)
{
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    // First-row cofactors, which yield both the determinant and the first column of the inverse. A
    // diagonal of 2, 4, 5 gives A = 20, det = 40 and r[0] = 0.5.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    float r[16];
    // Only a determinant of exactly zero falls back to identity, and the caller gets no sign of
    // it.
    if (det == 0)
    {
        SetIdentity(out);
        return;
    }
    const float inv = 1.0f / det;
    // rows of the inverse 3×3
    r[0] = A * inv;
    r[4] = -(b * i - c * h) * inv;
    r[8] = (b * f - c * e) * inv;
    r[1] = B * inv;
    r[5] = (a * i - c * g) * inv;
    r[9] = -(a * f - c * d) * inv;
    r[2] = C * inv;
    r[6] = -(a * h - b * g) * inv;
    r[10] = (a * e - b * d) * inv;
    r[3] = r[7] = r[11] = 0;
    r[15] = 1;
    const float tx = m[12], ty = m[13], tz = m[14];
    // The old translation goes through the inverse 3×3 and is negated: a uniform scale of 2 with
    // tx = 6 gives -3.
    r[12] = -(r[0] * tx + r[4] * ty + r[8] * tz);
    r[13] = -(r[1] * tx + r[5] * ty + r[9] * tz);
    r[14] = -(r[2] * tx + r[6] * ty + r[10] * tz);
    std::memcpy(out, r, sizeof(r));
}

inline void ScaleUpper3x3(float* m, float s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] *= s;
}

// Assumes an affine matrix: the bottom row is ignored and nothing is divided by w. The local
// result lets out be p itself.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

// Leaves out the translation and does not normalise, so a scale in m changes the length.
inline void TransformDirection(const float* m, const float* p, float* out)
{
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

// This is the scale that m applies along axis c: a column of (3, 4, 0) gives 5.
inline float ColumnLength(const float* m, int c)
{
    return std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]);
}

// Packs the columns without their fourth elements, so m[4] lands in out9[3].
inline void Upper3x3(const float* m, float* out9)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out9[c * 3 + r] = m[c * 4 + r];
}
} // namespace gles
