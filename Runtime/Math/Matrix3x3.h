// 3x3 float matrix, column-major: element (row r, column c) is at index c * 3 + r.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix4x4f;

struct Matrix3x3f
{
    float m_Data[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    constexpr Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Copies rows 0-2 of columns 0-2.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    // a, b and c become rows 0, 1 and 2.
    Matrix3x3f& SetBasis(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3f& SetScale(const Vector3f& s);
    // Rotation taking the unit vector `from` onto the unit vector `to`.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    // Inverse through the 4x4 Gauss-Jordan inverse; false and all zeros when singular.
    bool Invert();
    // Invert, then transpose (also after a failed inversion).
    bool InvertTranspose();
    Matrix3x3f& Transpose();
    // this = this * other.
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& other);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }
    Vector3f GetColumn(int c) const { return Vector3f(m_Data[c * 3], m_Data[c * 3 + 1], m_Data[c * 3 + 2]); }

    static const Matrix3x3f identity;
};

inline constexpr Matrix3x3f Matrix3x3f::identity{};

// a * b.
Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Euler angles (radians, R = Ry * Rx * Rz) of a rotation matrix; false in the gimbal-lock branches.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);
// Rotation matrix whose columns are right, up and forward; false when forward is zero or
// parallel to up (the identity is written then) or when the built up vector is not unit.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
