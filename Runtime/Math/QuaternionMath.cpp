// Conversions between quaternions, rotation matrices and Euler angles, and the quaternion
// interpolations and rotation builders.
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

// Expects a unit q; other lengths give a matrix that is not a pure rotation. Storage is
// column-major, so m[1] is row 1, column 0.
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    float* m = out.m_Data;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[3] = 2.0f * (x * y - w * z);
    m[4] = 1.0f - 2.0f * (x * x + z * z);
    m[5] = 2.0f * (y * z + w * x);
    m[6] = 2.0f * (x * z + w * y);
    m[7] = 2.0f * (y * z - w * x);
    m[8] = 1.0f - 2.0f * (x * x + y * y);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(q, r);
    out.FromMatrix3x3(r);
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    // Shoemake: take the largest of w, x, y, z from the trace or the diagonal first.
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // A positive trace makes s greater than 1, so w exceeds 0.5 and the division below is well
        // conditioned. The identity has trace 3, giving s = 2 and w = 1.
        float s = std::sqrt(trace + 1.0f);
        out.w = 0.5f * s;
        s = 0.5f / s;
        out.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        out.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        out.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Cycles the axes so one formula serves all three cases. A half turn about z has diagonal
        // (-1, -1, 1): i is 2, j is 0, k is 1, s is 2, and the result is z = 1 with the rest 0.
        static const int next[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = next[i];
        const int k = next[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* q[3] = {&out.x, &out.y, &out.z};
        *q[i] = 0.5f * s;
        s = 0.5f / s;
        out.w = (m.Get(k, j) - m.Get(j, k)) * s;
        *q[j] = (m.Get(i, j) + m.Get(j, i)) * s;
        *q[k] = (m.Get(i, k) + m.Get(k, i)) * s;
    }
    // Removes the length error left by rounding or by a matrix that is slightly off orthonormal.
    out = out / Magnitude(out);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out)
{
    MatrixToQuaternion(Matrix3x3f(m), out);
}

// Angles are in radians. The expanded product is qy * qx * qz, so the z rotation is applied first,
// then x, then y.
void EulerToQuaternion(const Vector3f& e, Quaternionf& out)
{
    const float sx = std::sin(e.x * 0.5f), cx = std::cos(e.x * 0.5f);
    const float sy = std::sin(e.y * 0.5f), cy = std::cos(e.y * 0.5f);
    const float sz = std::sin(e.z * 0.5f), cz = std::cos(e.z * 0.5f);
    out.x = cy * sx * cz + sy * cx * sz;
    out.y = sy * cx * cz - cy * sx * sz;
    out.z = cy * cx * sz - sy * sx * cz;
    out.w = cy * cx * cz + sy * sx * sz;
}

bool QuaternionToEuler(const Quaternionf& q, Vector3f& out)
{
    // Gives out a defined value before MatrixToEuler runs, whatever that call reports.
    out = Vector3f::zero;
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return MatrixToEuler(m, out);
}

// t is not clamped, and both inputs should have unit length because the spherical branch does not
// renormalise. out may be q1 or q2In, since it is assigned only once the result is computed.
void Slerp(Quaternionf& out, const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    Quaternionf q2 = q2In;
    float cosTheta = Dot(q1, q2);
    if (cosTheta < 0.0f)
    {
        // Negating q2 keeps its rotation but takes the shorter arc; the cosine changes sign with
        // it so that acos sees the matching angle.
        cosTheta = -cosTheta;
        q2 = -q2;
    }
    // Keeps sin(angle) well away from zero as a divisor: 0.95 corresponds to about 18 degrees
    // between the quaternions, or 36 degrees of rotation.
    if (cosTheta < 0.95f)
    {
        const float angle = std::acos(cosTheta);
        out = (q1 * std::sin((1.0f - t) * angle) + q2 * std::sin(t * angle)) / std::sin(angle);
        return;
    }
    // Nearly parallel: normalised linear interpolation.
    if (Dot(q1, q2) < 0.0f)
        q2 = -q2;
    const Quaternionf r = q1 + (q2 - q1) * t;
    out = r / Magnitude(r);
}

Quaternionf Lerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    const Quaternionf q2 = Dot(q1, q2In) < 0.0f ? -q2In : q2In;
    // With the signs aligned, unit inputs and t in 0..1 cannot blend to zero length, so the
    // division is defined. The angular speed is not constant, unlike in Slerp.
    const Quaternionf r = q1 + (q2 - q1) * t;
    return r / Magnitude(r);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    MatrixToQuaternion(m, out);
    return true;
}

void FromToQuaternion(Quaternionf& out, const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // A vector this short has no usable direction, so the result is the identity instead of a
    // division by a tiny length.
    if (fromLength < kMathEpsilon || toLength < kMathEpsilon)
    {
        out = Quaternionf::identity();
        return;
    }
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    MatrixToQuaternion(m, out);
}
