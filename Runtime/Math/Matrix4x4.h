// 4x4 float matrix, column-major: element (row r, column c) is at index c * 4 + r; the
// translation is at indices 12, 13, 14 and the bottom row at 3, 7, 11, 15. Matrices act on
// column vectors: A * B applied to a vector applies B first.
#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"

struct Matrix4x4f
{
    float m_Data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }
    Matrix4x4f& operator=(const Matrix3x3f& m) { return FromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v) { m_Data[12] = v.x; m_Data[13] = v.y; m_Data[14] = v.z; }
    Vector4f GetRow(int r) const { return Vector4f(m_Data[r], m_Data[4 + r], m_Data[8 + r], m_Data[12 + r]); }
    Vector4f GetColumn(int c) const { return Vector4f(m_Data[c * 4], m_Data[c * 4 + 1], m_Data[c * 4 + 2], m_Data[c * 4 + 3]); }

    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // a, b, c become rows 0, 1, 2 of the upper 3x3; translation 0; bottom row (0, 0, 0, 1).
    Matrix4x4f& SetBasis(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // a, b, c become columns 0, 1, 2; column 3 is (position, 1).
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    // this = this * diag(s, 1).
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this * T(t).
    Matrix4x4f& Translate(const Vector3f& t);
    // this = this * other.
    Matrix4x4f& MultiplyAssign(const Matrix4x4f& other);
    Matrix4x4f& operator*=(const Matrix4x4f& other) { return MultiplyAssign(other); }
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& q, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& q);
    // OpenGL perspective projection; fovy in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& Transpose();
    // Full 4x4 determinant in double precision.
    double GetDeterminant() const;

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // Point through the full matrix with the perspective divide; false (and (0, 0, 0)) when
    // |w| is not above 1e-7.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;

    // Exact element-wise comparison.
    bool operator==(const Matrix4x4f& o) const
    {
        for (int i = 0; i < 16; ++i)
            if (m_Data[i] != o.m_Data[i])
                return false;
        return true;
    }
    bool operator!=(const Matrix4x4f& o) const { return !(*this == o); }

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity{};

// out = a * b treating both as affine (bottom row of out (0, 0, 0, 1)); out must not alias a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// General inverse (Gauss-Jordan with partial pivoting); in and out may be the same matrix.
// False with out all zeros when a pivot is exactly zero.
bool InvertMatrix4x4Full(const float* in, float* out);
inline bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out) { return InvertMatrix4x4Full(in.m_Data, out.m_Data); }
// Inverse of the affine part; false with out all zeros when nearly singular.
bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out);
// True when every element differs by less than epsilon (a NaN element compares unequal).
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = kMathEpsilon);

enum MatrixScaleClass
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};
// 0 no scale, 1 uniform scale (written to uniformScale), 2 non-uniform.
int ClassifyMatrixScale(const Matrix4x4f& m, float& uniformScale, float tolerance = kMathEpsilon);

// Point and direction arrays; in and out may be the same array.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);

// a * b.
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
