/*
 * Builds unit and perpendicular vectors; OrthoNormalize falls back on OrthoNormalVector, passing
 * its already unit-length a, when b offers no direction of its own.
 */
#include "Runtime/Math/Vector3.h"

// v should have unit length, since z is compared with a fixed threshold: (0, 0, 1) gives (0, -1,
// 0).
Vector3f OrthoNormalVector(const Vector3f& v)
{
    // Leave out the dominant of z and (x, y) so that the divisor is never tiny.
    if (std::fabs(v.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        return Vector3f(0.0f, -v.z * k, v.y * k);
    }
    const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return Vector3f(-v.y * k, v.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    const float length = Magnitude(*a);
    if (length > kMathEpsilon)
        *a = *a / length;
    else
        *a = Vector3f(1.0f, 0.0f, 0.0f);

    *b = *b - *a * Dot(*a, *b);
    // Little remains of b here when it was nearly parallel to a.
    const float m = Magnitude(*b);
    if (m < kMathEpsilon)
        *b = OrthoNormalVector(*a);
    else
        *b = *b / m;
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) < kMathEpsilon ? 0.0f : v[i];

    int largest = 0;
    float m = std::fabs(c[0]);
    if (std::fabs(c[1]) > m)
    {
        largest = 1;
        m = std::fabs(c[1]);
    }
    if (std::fabs(c[2]) > m)
    {
        largest = 2;
        m = std::fabs(c[2]);
    }

    if (m == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const int o1 = (largest + 1) % 3;
    const int o2 = (largest + 2) % 3;
    // Dividing by the positive m keeps the signs and bounds the radicand to 1 to 3. For (3, 0, 4),
    // s is 0.8, the result (0.6, 0, 0.8) and invLength 0.2.
    const float a = c[o1] / m;
    const float b = c[o2] / m;
    const float s = 1.0f / std::sqrt(1.0f + a * a + b * b);

    Vector3f result;
    result[largest] = c[largest] < 0.0f ? -s : s;
    result[o1] = a * s;
    result[o2] = b * s;
    invLength = s / m;
    return result;
}
