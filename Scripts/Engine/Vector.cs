using System;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        public float x;
        public float y;

        public Vector2(float x, float y) { this.x = x; this.y = y; }

        public void Normalize()
        {
            float m = magnitude;
            if (m > 1E-05f)
                this = this / m;
            else
                this = zero;
        }

        public Vector2 normalized
        {
            get
            {
                Vector2 v = new Vector2(x, y);
                v.Normalize();
                return v;
            }
        }

        public float magnitude { get { return Mathf.Sqrt(x * x + y * y); } }
        public float squaredLength { get { return x * x + y * y; } }
        public static float SquaredLength(Vector2 a) { return a.x * a.x + a.y * a.y; }

        public static Vector2 zero { get { return new Vector2(0, 0); } }
        public static Vector2 one { get { return new Vector2(1, 1); } }

        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
        public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
        public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
        public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }

        // Near equality: the squared distance below the float just under the one nearest 1e-10.
        public static bool operator ==(Vector2 lhs, Vector2 rhs) { return SquaredLength(lhs - rhs) < 9.99999944E-11f; }
#pragma warning disable 660, 661
        // Scripts have no inequality operator; C# needs one beside ==, so it is hidden.
        [Obsolete("Vector2 has no inequality operator", true)]
        public static bool operator !=(Vector2 lhs, Vector2 rhs) { return !(lhs == rhs); }
#pragma warning restore 660, 661

        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0); }

        public override string ToString() { return TextFormat.Format("({0:F1}, {1:F1})", new object[] { x, y }); }

        public override int GetHashCode() { return FloatBits.Of(x) ^ FloatBits.Of(y) << 2; }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return FloatBits.Same(x, v.x) && FloatBits.Same(y, v.y);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Vector3
    {
        public float x;
        public float y;
        public float z;

        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
        public Vector3(float x, float y) { this.x = x; this.y = y; z = 0; }

        public static Vector3 zero { get { return new Vector3(0, 0, 0); } }
        public static Vector3 one { get { return new Vector3(1, 1, 1); } }
        public static Vector3 forward { get { return new Vector3(0, 0, 1); } }
        public static Vector3 up { get { return new Vector3(0, 1, 0); } }
        public static Vector3 right { get { return new Vector3(1, 0, 0); } }

        public static Vector3 operator +(Vector3 a, Vector3 b) { return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
        public static Vector3 operator -(Vector3 a, Vector3 b) { return new Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
        public static Vector3 operator *(Vector3 a, float d) { return new Vector3(a.x * d, a.y * d, a.z * d); }
        public static Vector3 operator *(float d, Vector3 a) { return new Vector3(a.x * d, a.y * d, a.z * d); }
        public static Vector3 operator /(Vector3 a, float d) { return new Vector3(a.x / d, a.y / d, a.z / d); }

        public static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }

        public static Vector3 Cross(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
        }

        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
        }

        public static float Magnitude(Vector3 a) { return Mathf.Sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
        public float magnitude { get { return Mathf.Sqrt(x * x + y * y + z * z); } }
        public float squaredLength { get { return x * x + y * y + z * z; } }

        public static Vector3 Normalize(Vector3 value)
        {
            float m = Magnitude(value);
            if (m > 1E-05f)
                return value / m;
            return zero;
        }

        public Vector3 normalized { get { return Normalize(this); } }

        public static Vector3 LimitLength(Vector3 vector, float maxLength)
        {
            if (vector.squaredLength > maxLength * maxLength)
                return vector.normalized * maxLength;
            return vector;
        }

        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        // One frame step of a critically damped spring towards the target.
        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Mathf.Max(0.0001f, smoothTime);
            float omega = 2.0f / smoothTime;
            float x = omega * deltaTime;
            float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
            Vector3 change = current - target;
            Vector3 originalTo = target;
            float maxChange = maxSpeed * smoothTime;
            change = LimitLength(change, maxChange);
            target = current - change;
            Vector3 temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * exp;
            Vector3 output = target + (change + temp) * exp;
            if (Dot(originalTo - current, output - originalTo) > 0)
            {
                output = originalTo;
                currentVelocity = (output - originalTo) / deltaTime;
            }
            return output;
        }

        public override string ToString() { return TextFormat.Format("({0:F1}, {1:F1}, {2:F1})", new object[] { x, y, z }); }

        public override int GetHashCode() { return FloatBits.Of(x) ^ FloatBits.Of(y) << 2 ^ FloatBits.Of(z) >> 2; }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return FloatBits.Same(x, v.x) && FloatBits.Same(y, v.y) && FloatBits.Same(z, v.z);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        public float x;
        public float y;
        public float z;
        public float w;

        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        public override string ToString() { return TextFormat.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", new object[] { x, y, z, w }); }

        public override int GetHashCode() { return Hash(x, y, z, w); }

        internal static int Hash(float x, float y, float z, float w)
        {
            return FloatBits.Of(x) ^ FloatBits.Of(y) << 2 ^ FloatBits.Of(z) >> 2 ^ FloatBits.Of(w) >> 1;
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return Same(x, y, z, w, v.x, v.y, v.z, v.w);
        }

        internal static bool Same(float x, float y, float z, float w, float ox, float oy, float oz, float ow)
        {
            return FloatBits.Same(x, ox) && FloatBits.Same(y, oy) && FloatBits.Same(z, oz) && FloatBits.Same(w, ow);
        }
    }

    // The text form of every value record of the module.
    public sealed class TextFormat
    {
        TextFormat() {}

        // Composite formatting in the current culture.
        public static string Format(string format, object[] args) { return string.Format(format, args); }
    }
}
