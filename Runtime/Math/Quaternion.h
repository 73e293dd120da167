// Rotation quaternion (x, y, z, w) with the Hamilton product; identity is (0, 0, 0, 1).
// a * b rotates by b first, then by a; q and -q are the same rotation.
#pragma once

#include "Runtime/Math/Vector3.h"

// Plain value type whose operators do not normalise. The rotation helpers below expect unit
// length, so callers must restore it after sums, scaling or long chains of products.
struct Quaternionf
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    // Pointer and index access count from x, so the members must stay in the order x, y, z, w;
    // index 3 is w. The index is not range-checked.
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    constexpr Quaternionf operator+(const Quaternionf& q) const { return Quaternionf(x + q.x, y + q.y, z + q.z, w + q.w); }
    constexpr Quaternionf operator-(const Quaternionf& q) const { return Quaternionf(x - q.x, y - q.y, z - q.z, w - q.w); }
    constexpr Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    constexpr Quaternionf operator*(float s) const { return Quaternionf(x * s, y * s, z * s, w * s); }
    constexpr Quaternionf operator/(float s) const { return Quaternionf(x / s, y / s, z / s, w / s); }
    // Hamilton product.
    constexpr Quaternionf operator*(const Quaternionf& b) const
    {
        // Order matters: (1, 0, 0, 0) * (0, 1, 0, 0) gives (0, 0, 1, 0), and swapping the operands
        // gives (0, 0, -1, 0).
        return Quaternionf(w * b.x + x * b.w + y * b.z - z * b.y,
                           w * b.y - x * b.z + y * b.w + z * b.x,
                           w * b.z + x * b.y - y * b.x + z * b.w,
                           w * b.w - x * b.x - y * b.y - z * b.z);
    }
    // Multiplies on the right, so b becomes the rotation applied first. The product is complete
    // before the assignment, so q *= q works.
    Quaternionf& operator*=(const Quaternionf& b) { return *this = *this * b; }
    // Exact and component-wise: q and -q compare unequal here although they rotate alike.
    // CompareApproximately treats them as the same.
    constexpr bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternionf& q) const { return !(*this == q); }
};

inline constexpr Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
// For unit quaternions this is the cosine of half the angle between the two rotations, up to sign;
// Slerp and Lerp use the sign to choose the shorter arc.
inline constexpr float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline constexpr float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
// Needs a non-zero length, since it divides by it; NormalizeSafe covers inputs that may be near
// zero.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
// Reverses the rotation for a unit quaternion only; for other lengths the true inverse would also
// need dividing by the squared magnitude.
inline constexpr Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// Inverse of a unit quaternion.
inline constexpr Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q); }

// Rotation by `angle` radians about the unit vector `axis`.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    // Half the angle, because the quaternion is applied on both sides of the vector. A half turn
    // about z gives h = pi / 2 and so about (0, 0, 1, 0).
    const float h = angle * 0.5f;
    const float s = std::sin(h);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(h));
}

// q * v * conjugate(q) for a unit quaternion, expanded.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // The doubled terms are shared among the nine matrix entries, the same ones
    // QuaternionToMatrix3x3 writes. For q = (0, 0, 1, 0) and v = (1, 0, 0), zz is 2 and the result
    // is (-1, 0, 0).
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

// True when q1 and q2 describe the same rotation within epsilon (q and -q are equal).
inline bool CompareApproximately(const Quaternionf& q1, const Quaternionf& q2, float epsilon = kMathEpsilon)
{
    // The difference is small when the signs agree and the sum when they are opposite, so either
    // one passing is enough. Lengths are compared squared, which avoids a square root.
    const Quaternionf d = q1 - q2;
    const Quaternionf s = q1 + q2;
    return SqrMagnitude(d) < epsilon * epsilon || SqrMagnitude(s) < epsilon * epsilon;
}

// Falls back to the identity when the length is below kMathEpsilon, so a zero quaternion yields
// "no rotation" instead of a division by zero.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float m = Magnitude(q);
    return m < kMathEpsilon ? Quaternionf::identity() : q / m;
}

// Quaternion operations of the matrix layer (QuaternionMath.cpp).
struct Matrix3x3f;
// Forward declarations suffice for the reference parameters below, and including Matrix4x4.h here
// would be circular because it includes this header.
struct Matrix4x4f;
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out);
void EulerToQuaternion(const Vector3f& euler, Quaternionf& out);
inline Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    Quaternionf q;
    EulerToQuaternion(euler, q);
    return q;
}
bool QuaternionToEuler(const Quaternionf& q, Vector3f& out);
// Drops the success flag; use the two-argument form when failure has to be noticed.
inline Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Vector3f e;
    QuaternionToEuler(q, e);
    return e;
}
void Slerp(Quaternionf& out, const Quaternionf& q1, const Quaternionf& q2, float t);
inline Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    Quaternionf q;
    Slerp(q, q1, q2, t);
    return q;
}
// Normalised linear interpolation along the shorter arc.
Quaternionf Lerp(const Quaternionf& q1, const Quaternionf& q2, float t);
// Returns false without writing out when no rotation can be built, so the caller's previous value
// survives.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
void FromToQuaternion(Quaternionf& out, const Vector3f& from, const Vector3f& to);
