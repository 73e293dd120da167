// Portable scalar forms of the vector kernels (the reference the SSE2 forms must match).
#include "Runtime/Math/VectorKernels.h"

#include <cstring>

namespace VectorKernelsScalar
{
namespace
{
// Matrices are column-major here: row r of column c is m[c * 4 + r], so the translation sits in
// m[12] to m[14]. The struct has to come before the include at the end, which shares its
// namespace.
struct Ops
{
    struct Mat
    {
        float m[16];
    };

    static Mat Load(const Matrix4x4f& in)
    {
        Mat r;
        std::memcpy(r.m, in.m_Data, sizeof(r.m));
        return r;
    }
    // Scale can start a weighted sum of matrices and AddScaled extends it. The weights are used as
    // given, without normalising.
    static Mat Scale(const Mat& a, float w)
    {
        Mat r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = a.m[i] * w;
        return r;
    }
    static Mat AddScaled(const Mat& acc, const Mat& a, float w)
    {
        Mat r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = acc.m[i] + a.m[i] * w;
        return r;
    }
    // Treats the input as having w = 1 and ignores the bottom row, so there is no perspective
    // divide. With an identity matrix whose m[12] is 5, (1, 2, 3) becomes (6, 2, 3).
    static void TransformPoint(const Mat& mat, const float* in, float* out)
    {
        const float* m = mat.m;
        // The input is read in full before the first write, so in and out may be the same vector.
        const float x = in[0], y = in[1], z = in[2];
        const float r0 = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float r1 = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float r2 = m[2] * x + m[6] * y + m[10] * z + m[14];
        out[0] = r0;
        out[1] = r1;
        out[2] = r2;
    }
    // Leaves out m[12] to m[14], so moving the matrix has no effect. The result is not
    // renormalised: a uniform scale of 2 turns (1, 0, 0) into (2, 0, 0).
    static void TransformDirection(const Mat& mat, const float* in, float* out)
    {
        const float* m = mat.m;
        const float x = in[0], y = in[1], z = in[2];
        const float r0 = m[0] * x + m[4] * y + m[8] * z;
        const float r1 = m[1] * x + m[5] * y + m[9] * z;
        const float r2 = m[2] * x + m[6] * y + m[10] * z;
        out[0] = r0;
        out[1] = r1;
        out[2] = r2;
    }
    static void TransformPointWide(const Mat& m, const float* in, float* out) { TransformPoint(m, in, out); }
    static void TransformDirectionWide(const Mat& m, const float* in, float* out) { TransformDirection(m, in, out); }
    // Computes a * b, which applies b first to a column vector. The local result lets out be the
    // same array as a or b.
    static void Multiply(const float* a, const float* b, float* out)
    {
        float r[16];
        for (int j = 0; j < 4; ++j)
        {
            const float b0 = b[j * 4], b1 = b[j * 4 + 1], b2 = b[j * 4 + 2], b3 = b[j * 4 + 3];
            for (int i = 0; i < 4; ++i)
                r[j * 4 + i] = a[i] * b0 + a[4 + i] * b1 + a[8 + i] * b2 + a[12 + i] * b3;
        }
        std::memcpy(out, r, sizeof(r));
    }
    static void Transpose(const float* src, float* dst)
    {
        // Without this copy an in-place transpose would read elements it had already overwritten.
        float r[16];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r[i * 4 + j] = src[j * 4 + i];
        std::memcpy(dst, r, sizeof(r));
    }
    static void Prefetch(const void*) {}

    // One vertex at a time.
    static constexpr bool kBlockOf4 = false;
};
} // namespace

#include "Runtime/Math/VectorKernelLoops.inl"
} // namespace VectorKernelsScalar
