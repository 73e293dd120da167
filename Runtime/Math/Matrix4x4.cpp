/*
 * Builds, combines, inverts and applies column-major 4x4 float matrices. The Set functions
 * overwrite the whole matrix, while Scale, Translate and MultiplyAssign multiply on the right, so
 * what they add acts on a vector before what the matrix already held. Several builders start from
 * SetIdentity or SetZero and then fill in single elements, so that reset has to come first. The
 * free functions cover affine products, two inverses with different limits, scale classification
 * and bulk transforms of vector arrays.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/VectorKernels.h"

#include <algorithm>
#include <cstring>
#include <utility>

Matrix4x4f::Matrix4x4f(const float data[16])
{
    // The size comes from the member array, 64 bytes; the parameter is really a pointer, so its
    // own sizeof would give the pointer size. The caller must supply 16 readable floats in
    // column-major order.
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        // The same index c walks the bottom row here and the translation column on the next line,
        // so both are cleared without loops of their own.
        Get(3, c) = 0.0f;
        Get(c, 3) = 0.0f;
    }
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    // Also clears element 15, so the result is not affine until a caller fills the bottom row.
    // SetPerspectiveCotan relies on that element staying 0.
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    for (int k = 0; k < 3; ++k)
    {
        // The vectors go into rows, the transpose of what SetPositionAndOrthoNormalBasis stores.
        // For orthonormal a, b, c this matrix maps a to (1, 0, 0), whereas the column form maps
        // (1, 0, 0) to a.
        Get(0, k) = a[k];
        Get(1, k) = b[k];
        Get(2, k) = c[k];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Covers the three upper rows only; the bottom row is written separately below, so every
    // element is replaced and no earlier contents survive.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = a[r];
        Get(r, 1) = b[r];
        Get(r, 2) = c[r];
        Get(r, 3) = position[r];
    }
    Get(3, 0) = Get(3, 1) = Get(3, 2) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    // Indices 0, 5 and 10 are the diagonal, since row and column k meet at k * 4 + k.
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    // Must come before SetPosition, which writes only elements 12 to 14 and would leave old
    // rotation or scale in place.
    SetIdentity();
    SetPosition(t);
    return *this;
}

// Scales whole columns, bottom row included, so it is the true product for projective matrices
// too. The translation column is untouched because the scale acts before it.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

// The offset is measured in the matrix's own axes. After SetScale with (2, 2, 2), translating by
// (1, 0, 0) moves the position to (2, 0, 0), not (1, 0, 0).
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyAssign(const Matrix4x4f& other)
{
    // The product goes into a temporary so that *this, and other when it is the same object, keep
    // their values until the multiplication is finished.
    Matrix4x4f tmp;
    MultiplyMatrices4x4(*this, other, tmp);
    *this = tmp;
    return *this;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// The quaternion conversion rewrites the whole matrix, translation included, so SetPosition has to
// follow it. q must have unit length, as the conversion does not normalise.
Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, *this);
    SetPosition(position);
    return *this;
}

// Equals T * R * S: a point is scaled, then rotated, then moved. Multiplying column c by scale[c]
// is the product R * diag(scale), and it leaves the position unscaled.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& q, const Vector3f& scale)
{
    QuaternionToMatrix4x4(q, *this);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) *= scale[c];
    SetPosition(position);
    return *this;
}

// Inverts SetTR without a general inverse: (T * R)^-1 is R^-1 * T(-position). The conjugate gives
// R^-1 only for a unit q, and Translate multiplies on the right, so the offset is removed before
// the rotation is undone.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& q)
{
    QuaternionToMatrix4x4(Conjugate(q), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    // Half the field of view, converted from degrees to radians: 90 gives pi / 4 and so a
    // cotangent of 1.
    const float angle = fovy * 0.5f / 360.0f * 2.0f * kPI;
    const float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Has to follow SetPerspectiveCotan, which sets elements 0 and 5 to the same value. With fovy
    // 90 and aspect 2, element 0 becomes 0.5 and element 5 stays 1.
    m_Data[0] = cotangent / aspect;
    return *this;
}

// Looks down negative z and maps near to -1 and far to 1 after the divide by w. With near 1 and
// far 3, elements 10 and 14 are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
// The two planes must differ, since deltaZ is a divisor.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    const float deltaZ = zNear - zFar;
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / deltaZ;
    m_Data[14] = 2.0f * zNear * zFar / deltaZ;
    // Makes w equal to -z, which is what turns the later divide into perspective foreshortening.
    m_Data[11] = -1.0f;
    return *this;
}

// Maps the box to -1..1 on each axis, with w left at 1. For left 0 and right 4, elements 0 and 12
// are 0.5 and -1, so x = 0 gives -1 and x = 4 gives 1. Each pair of bounds must differ, because
// the differences are divisors.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[12] = -(right + left) / (right - left);
    m_Data[13] = -(top + bottom) / (top - bottom);
    m_Data[14] = -(zFar + zNear) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    TransposeMatrix4x4(*this, *this);
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    // Widening first makes each product of two floats exact in double, leaving rounding to the
    // later subtractions and sums.
    auto e = [this](int r, int c) { return static_cast<double>(Get(r, c)); };
    // Expansion by 2x2 minors of the top two and bottom two rows.
    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    // Each s minor is paired with the c minor of the two columns it leaves out: s0 uses columns 0
    // and 1, c5 uses 2 and 3. The signs follow from that pairing.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    // The product is held in a local, so out may be the same vector as v.
    const Vector4f r = MultiplyVector4(Vector4f(v, 1.0f));
    if (std::fabs(r.w) > 1e-7f)
    {
        out = Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
        return true;
    }
    out = Vector3f::zero;
    return false;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float v = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
            // Only the last column picks up a's translation, because b's bottom row is taken to be
            // (0, 0, 0, 1) without being read.
            if (c == 3)
                v += a.Get(r, 3);
            out.Get(r, c) = v;
        }
    }
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

bool InvertMatrix4x4Full(const float* m, float* out)
{
    // Augmented rows [row of m | row of identity]; rows are swapped by pointer.
    float rows[4][8];
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Transposes the column-major input into rows. Everything is copied before out is
            // written, which is what permits inverting in place.
            rows[r][c] = m[c * 4 + r];
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }

    auto singular = [out]() {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    };

    // Column 0.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // Three neighbouring swaps have lifted the largest absolute value of column 0 into r0, so a
    // zero here means the entire column is zero.
    if (r0[0] == 0.0f)
        return singular();
    {
        const float m1 = r1[0] / r0[0], m2 = r2[0] / r0[0], m3 = r3[0] / r0[0];
        // Starts past the pivot column: the entries below the pivot would become zero but are
        // never read again, so their old values remain.
        for (int k = 1; k < 4; ++k)
        {
            const float s = r0[k];
            r1[k] -= m1 * s;
            r2[k] -= m2 * s;
            r3[k] -= m3 * s;
        }
        for (int k = 4; k < 8; ++k)
        {
            const float s = r0[k];
            if (s != 0.0f)
            {
                r1[k] -= m1 * s;
                r2[k] -= m2 * s;
                r3[k] -= m3 * s;
            }
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return singular();
    {
        const float m2 = r2[1] / r1[1], m3 = r3[1] / r1[1];
        for (int k = 2; k < 4; ++k)
        {
            r2[k] -= m2 * r1[k];
            r3[k] -= m3 * r1[k];
        }
        for (int k = 4; k < 8; ++k)
        {
            const float s = r1[k];
            if (s != 0.0f)
            {
                r2[k] -= m2 * s;
                r3[k] -= m3 * s;
            }
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return singular();
    {
        const float m3 = r3[2] / r2[2];
        for (int k = 3; k < 8; ++k)
            r3[k] -= m3 * r2[k];
    }
    if (r3[3] == 0.0f)
        return singular();

    // Back substitution.
    {
        // Works upward from the last row and updates only the right half. Each step needs the rows
        // below it finished, so the order of these blocks matters.
        const float s = 1.0f / r3[3];
        for (int k = 4; k < 8; ++k)
            r3[k] *= s;
    }
    {
        const float m2 = r2[3];
        const float s = 1.0f / r2[2];
        const float m1 = r1[3];
        const float m0 = r0[3];
        for (int k = 4; k < 8; ++k)
        {
            r2[k] = s * (r2[k] - r3[k] * m2);
            r1[k] -= r3[k] * m1;
            r0[k] -= r3[k] * m0;
        }
    }
    {
        const float m1 = r1[2];
        const float s = 1.0f / r1[1];
        const float m0 = r0[2];
        for (int k = 4; k < 8; ++k)
        {
            r1[k] = s * (r1[k] - r2[k] * m1);
            r0[k] -= r2[k] * m0;
        }
    }
    {
        const float m0 = r0[1];
        const float s = 1.0f / r0[0];
        for (int k = 4; k < 8; ++k)
            r0[k] = s * (r0[k] - r1[k] * m0);
    }

    // Taking the rows in pivot order is enough; the identity half was swapped along with the rest,
    // so no permutation has to be undone.
    const float* result[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = result[r][4 + c];
    return true;
}

bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out)
{
    auto m = [&in](int r, int c) { return in.Get(r, c); };

    // Positive and negative triple products summed apart, as a guard against cancellation
    // being mistaken for a usable determinant.
    const float terms[6] = {
        m(0, 0) * m(1, 1) * m(2, 2),
        m(1, 0) * m(2, 1) * m(0, 2),
        m(2, 0) * m(0, 1) * m(1, 2),
        -m(2, 0) * m(1, 1) * m(0, 2),
        -m(1, 0) * m(0, 1) * m(2, 2),
        -m(0, 0) * m(2, 1) * m(1, 2),
    };
    float positive = 0.0f, negative = 0.0f;
    for (float t : terms)
    {
        if (t >= 0.0f)
            positive += t;
        else
            negative += t;
    }
    const float det = positive + negative;
    // Squaring handles both signs and rejects |det| below about 3.2e-13. A uniform scale of 1e-4
    // has determinant 1e-12 and is inverted, while 5e-5 gives about 1.25e-13 and fails.
    if (static_cast<double>(det) * static_cast<double>(det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    // Each cofactor is divided by the determinant (not multiplied by its reciprocal, which
    // rounds twice).
    Matrix4x4f result;
    result.Get(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) / det;
    result.Get(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) / det;
    result.Get(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) / det;
    result.Get(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) / det;
    result.Get(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) / det;
    result.Get(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) / det;
    result.Get(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) / det;
    result.Get(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) / det;
    result.Get(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) / det;
    // The new translation is -(A^-1 * t), so it needs the finished 3x3 part of result. Writing to
    // result rather than out lets in and out be the same matrix.
    for (int r = 0; r < 3; ++r)
        result.Get(r, 3) = -(m(0, 3) * result.Get(r, 0) + m(1, 3) * result.Get(r, 1) + m(2, 3) * result.Get(r, 2));
    result.Get(3, 0) = result.Get(3, 1) = result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    out = result;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    // The negated test also rejects equal infinities, whose difference is NaN, and an epsilon of 0
    // rejects everything.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) < epsilon))
            return false;
    return true;
}

// Judges by axis lengths alone, so mirroring and shear go unnoticed. uniformScale stays 1 unless
// the uniform class is returned; axes of length 2, 2, 2 yield that class with 2.
int ClassifyMatrixScale(const Matrix4x4f& m, float& uniformScale, float tolerance)
{
    uniformScale = 1.0f;
    const float l0 = Magnitude(m.GetAxisX());
    const float l1 = Magnitude(m.GetAxisY());
    const float l2 = Magnitude(m.GetAxisZ());
    const float minL = std::min(l0, std::min(l1, l2));
    const float maxL = std::max(l0, std::max(l1, l2));
    const double tol = tolerance;
    if (minL >= 1.0 - tol && maxL <= 1.0 + tol)
        return kNoScaleTransform;
    // Keeps the ratio below from dividing by zero; a matrix with three zero axes therefore counts
    // as non-uniform.
    if (minL == 0.0f)
        return kNonUniformScaleTransform;
    if (static_cast<double>(maxL / minL) < 1.0 + tol)
    {
        uniformScale = minL;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    // Each result is computed before it is stored, so exact in-place use works, but an output
    // shifted forward over the input would overwrite points not yet read.
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

// Strides are in bytes and step from one element's start to the next; bytes between the vectors
// are not written. Copying through a local with memcpy means neither buffer needs float alignment.
void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        // Leaves out the translation and does not renormalise, so a scaled matrix changes the
        // length of the directions.
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}
