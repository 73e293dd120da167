// Internal calls of QuarnEngine.Quaternion, Matrix4x4 and Mathf: the conversions that need the
// engine's math library.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

// Does the rotation and matrix arithmetic behind the script math types, writing struct results
// through the value pointer. AngleAxis, LookRotation and ToEulerRad divide by a length, so they
// test it first and fall back to the identity when it is near zero.
extern "C" void QuarnEngine_Quaternion_INTERNAL_CALL_AngleAxis(Quaternionf* value, float angle, Vector3f* axis)
{
    const float length = Magnitude(*axis);
    if (length > 0.000001f)
    {
        // Degrees become half the angle in radians, and dividing the sine by the length normalises
        // the axis. For 90 degrees about (0, 2, 0), half is 0.7854 and s is 0.3536, giving (0,
        // 0.7071, 0, 0.7071).
        const float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
        const float s = std::sin(half) / length;
        *value = Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
    }
    else
        *value = Quaternionf::identity();
}

extern "C" void QuarnEngine_Quaternion_INTERNAL_CALL_FromToRotation(Quaternionf* value, Vector3f* fromDirection, Vector3f* toDirection)
{
    FromToQuaternion(*value, *fromDirection, *toDirection);
}

extern "C" void QuarnEngine_Quaternion_INTERNAL_CALL_LookRotation(Quaternionf* value, Vector3f* forward, Vector3f* upwards)
{
    Quaternionf result = Quaternionf::identity();
    // When no rotation can be built from both vectors, a second attempt ignores upwards and turns
    // the z axis onto forward.
    if (!LookRotationToQuaternion(*forward, *upwards, result))
    {
        const float length = Magnitude(*forward);
        if (length > kMathEpsilon)
            FromToQuaternion(result, Vector3f::zAxis, *forward / length);
        else
        {
            result = Quaternionf::identity();
            LogString("Look rotation viewing vector is zero");
        }
    }
    *value = result;
}

// The conjugate equals the inverse for a unit quaternion; the length is not divided out.
extern "C" void QuarnEngine_Quaternion_INTERNAL_CALL_Inverse(Quaternionf* value, Quaternionf* rotation)
{
    *value = Conjugate(*rotation);
}

extern "C" void QuarnEngine_Quaternion_INTERNAL_CALL_Internal_ToEulerRad(Vector3f* value, Quaternionf* rotation)
{
    const float length = Magnitude(*rotation);
    const Quaternionf unit = length < 0.00001f ? Quaternionf::identity() : *rotation / length;
    *value = QuaternionToEuler(unit);
}

extern "C" void QuarnEngine_Quaternion_INTERNAL_CALL_Internal_FromEulerRad(Quaternionf* value, Vector3f* euler)
{
    *value = EulerToQuaternion(*euler);
}

extern "C" void QuarnEngine_Matrix4x4_INTERNAL_CALL_TRS(Matrix4x4f* value, Vector3f* pos, Quaternionf* q, Vector3f* s)
{
    value->SetTRS(*pos, *q, *s);
}

// On the value's 32 bits taken unsigned, wrapping: 0 gives 0, 2^30 + 1 and above give 2^31.
extern "C" int32_t QuarnEngine_Mathf_NextPowerOfTwo(int32_t value)
{
    // Subtracting one first keeps exact powers: 8 becomes 7 and returns to 8, while 5 becomes 4,
    // is filled to 7 and gives 8.
    uint32_t v = static_cast<uint32_t>(value) - 1u;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return static_cast<int32_t>(v + 1u);
}
