using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // A rotation (x, y, z vector part, w scalar part); angles are degrees at this surface and
    // radians at the internal calls of the Euler conversions.
    [StructLayout(LayoutKind.Sequential)]
    public struct Quaternion
    {
        public float x;
        public float y;
        public float z;
        public float w;

        const float kRadToDeg = 57.29578f;
        const float kDegToRad = 0.017453292f;

        public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        public static Quaternion identity { get { return new Quaternion(0, 0, 0, 1); } }

        public static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

        public static Quaternion AngleAxis(float angle, Vector3 axis)
        {
            Quaternion value;
            INTERNAL_CALL_AngleAxis(out value, angle, ref axis);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern void INTERNAL_CALL_AngleAxis(out Quaternion value, float angle, ref Vector3 axis);

        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            Quaternion value;
            INTERNAL_CALL_FromToRotation(out value, ref fromDirection, ref toDirection);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern void INTERNAL_CALL_FromToRotation(out Quaternion value, ref Vector3 fromDirection, ref Vector3 toDirection);

        public static Quaternion LookRotation(Vector3 forward)
        {
            Vector3 up = Vector3.up;
            Quaternion value;
            INTERNAL_CALL_LookRotation(out value, ref forward, ref up);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LookRotation(out Quaternion value, ref Vector3 forward, ref Vector3 upwards);

        public static Quaternion Inverse(Quaternion rotation)
        {
            Quaternion value;
            INTERNAL_CALL_Inverse(out value, ref rotation);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern void INTERNAL_CALL_Inverse(out Quaternion value, ref Quaternion rotation);

        public static float Angle(Quaternion a, Quaternion b)
        {
            return Mathf.Acos(Mathf.Min(Mathf.Abs(Dot(a, b)), 1.0f)) * 2.0f * kRadToDeg;
        }

        public Vector3 eulerAngles { get { return Internal_ToEulerRad(this) * kRadToDeg; } }

        public static Quaternion Euler(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z) * kDegToRad); }
        public static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * kDegToRad); }

        static Vector3 Internal_ToEulerRad(Quaternion rotation)
        {
            Vector3 value;
            INTERNAL_CALL_Internal_ToEulerRad(out value, ref rotation);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern void INTERNAL_CALL_Internal_ToEulerRad(out Vector3 value, ref Quaternion rotation);

        static Quaternion Internal_FromEulerRad(Vector3 euler)
        {
            Quaternion value;
            INTERNAL_CALL_Internal_FromEulerRad(out value, ref euler);
            return value;
        }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern void INTERNAL_CALL_Internal_FromEulerRad(out Quaternion value, ref Vector3 euler);

        // Hamilton product: rotates by rhs first, then by lhs.
        public static Quaternion operator *(Quaternion lhs, Quaternion rhs)
        {
            return new Quaternion(
                lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
        }

        // Inlined into the caller (the runtime's aggressive-inlining flag, which this profile
        // has no name for), so that no quaternion or vector is copied across a call.
        [MethodImpl((MethodImplOptions)256)]
        public static Vector3 operator *(Quaternion rotation, Vector3 point)
        {
            float x2 = rotation.x * 2f;
            float y2 = rotation.y * 2f;
            float z2 = rotation.z * 2f;
            float xx = rotation.x * x2;
            float yy = rotation.y * y2;
            float zz = rotation.z * z2;
            float xy = rotation.x * y2;
            float xz = rotation.x * z2;
            float yz = rotation.y * z2;
            float wx = rotation.w * x2;
            float wy = rotation.w * y2;
            float wz = rotation.w * z2;
            Vector3 result;
            result.x = (1f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z;
            result.y = (xy + wz) * point.x + (1f - (xx + zz)) * point.y + (yz - wx) * point.z;
            result.z = (xz - wy) * point.x + (yz + wx) * point.y + (1f - (xx + yy)) * point.z;
            return result;
        }

        public override int GetHashCode() { return Vector4.Hash(x, y, z, w); }

        public override bool Equals(object other)
        {
            if (!(other is Quaternion))
                return false;
            Quaternion q = (Quaternion)other;
            return Vector4.Same(x, y, z, w, q.x, q.y, q.z, q.w);
        }

        public override string ToString() { return TextFormat.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", new object[] { x, y, z, w }); }
    }
}
