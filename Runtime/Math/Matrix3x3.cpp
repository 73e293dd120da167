/*
 * Implements 3x3 matrix arithmetic and the conversions between rotations and direction vectors or
 * Euler angles. Elements are mostly addressed by row and column through Get, which hides the
 * column-major storage. Inversion goes through a 4x4 matrix and back. The rotation builders treat
 * nearly parallel or zero-length input separately, because their general formulas divide by a
 * length that vanishes there.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

// For perpendicular unit axes this is the transpose, and so the inverse, of the matrix that has
// them as columns, the layout LookRotationToMatrix writes.
Matrix3x3f& Matrix3x3f::SetBasis(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int k = 0; k < 3; ++k)
    {
        Get(0, k) = a[k];
        Get(1, k) = b[k];
        Get(2, k) = c[k];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    const bool ok = InvertMatrix4x4Full(m.m_Data, m.m_Data);
    // The result is copied back even after a failure, so the previous matrix is lost either way.
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other)
{
    for (int r = 0; r < 3; ++r)
    {
        // The row is saved first because each new element needs all three old ones. `other` must
        // be a different matrix, or later rows would read rows already replaced; operator*
        // multiplies a copy, so a * a works.
        const float a0 = Get(r, 0), a1 = Get(r, 1), a2 = Get(r, 2);
        for (int c = 0; c < 3; ++c)
            Get(r, c) = a0 * other.Get(0, c) + a1 * other.Get(1, c) + a2 * other.Get(2, c);
    }
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out = a;
    out.MultiplyInPlace(b);
    return out;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // Moller-Hughes, "Efficiently building a matrix to rotate one vector to another"; the
    // rows below are written row-major and stored column-major.
    float m[3][3];
    // Cosine of the angle for unit vectors. Near 1 or -1 the cross product used below shrinks
    // towards zero and no longer gives an axis.
    const float e = Dot(from, to);
    if (static_cast<double>(e) > 0.999999)
    {
        return SetIdentity();
    }
    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to `from`.
        Vector3f a;
        // Both choices are perpendicular to `from`; the test avoids the one that would be almost
        // zero. For from = (1, 0, 0), a is (0, 0, 1), b is (0, 1, 0), and the matrix is the half
        // turn about b with diagonal -1, 1, -1.
        if (static_cast<double>(from.y * from.y + from.z * from.z) < 1e-6)
            a = Vector3f(-from.z, 0.0f, from.x);
        else
            a = Vector3f(0.0f, from.z, -from.y);
        a = Normalize(a);
        const Vector3f b = Cross(a, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = b[r] * b[c] - from[r] * from[c] - a[r] * a[c];
    }
    else
    {
        const Vector3f v = Cross(from, to);
        // Equals 1 / (1 + e) for unit vectors. Turning x onto y gives e = 0, v = (0, 0, 1) and h =
        // 1, hence m[0][1] = -1 and m[1][0] = 1.
        const float h = (1.0f - e) / Dot(v, v);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = (r == c ? e : 0.0f) + h * v[r] * v[c];
        m[0][1] -= v.z;
        m[1][0] += v.z;
        m[0][2] += v.y;
        m[2][0] -= v.y;
        m[1][2] -= v.x;
        m[2][1] += v.x;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = m[r][c];
    return *this;
}

namespace
{
// Brings an angle from asin or atan2 into roughly 0 to 2 pi; -1.5707964 becomes 4.712389.
// Negatives down to -0.0001 stay, so rounding noise around 0 doesn't turn into a full circle.
float WrapAngle(float a)
{
    if (a < -0.0001f)
        return a + 6.2831855f;
    if (a > 6.2830853f)
        return a - 6.2831855f;
    return a;
}
} // namespace

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    // This element is -sin(x). Near 1 or -1 the cosine of x vanishes, and with it the atan2
    // arguments for y and z.
    const float a = m.Get(1, 2);
    if (a < 0.999f && a > -0.999f)
    {
        out.x = WrapAngle(std::asin(-a));
        out.y = WrapAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        out.z = WrapAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (a <= -0.999f)
    {
        out.x = 1.5707964f;
        // At x = 90 degrees only the difference y - z can be recovered, so y takes all of it and z
        // is 0.
        out.y = WrapAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        out.z = 0.0f;
        return false;
    }
    // a >= 0.999, and NaN.
    out.x = 4.712389f;
    // At x = 270 degrees the matrix holds only the sum y + z, which again goes to y.
    out.y = WrapAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    out.z = 0.0f;
    return false;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float fm = Magnitude(forward);
    if (fm < kMathEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = forward / fm;
    // `up` need not be unit length or perpendicular to forward: x is normalised below, and the
    // final up axis is rebuilt from z and x.
    Vector3f x = Cross(up, z);
    const float xm = Magnitude(x);
    if (xm < kMathEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    x = x / xm;
    const Vector3f y = Cross(z, x);
    // Unlike the exits above, this one leaves `out` as the caller passed it.
    if (std::fabs(SqrMagnitude(y) - 1.0f) >= 1e-6f)
        return false;
    for (int r = 0; r < 3; ++r)
    {
        out.Get(r, 0) = x[r];
        out.Get(r, 1) = y[r];
        out.Get(r, 2) = z[r];
    }
    return true;
}
