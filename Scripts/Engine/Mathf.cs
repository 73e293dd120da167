using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Scalar math on floats and ints. Float expressions are evaluated in double and each
    // stored result is rounded to float; the library functions work on the widened argument.
    public struct Mathf
    {
        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }

        public static float Abs(float f) { return f < 0 ? -f : f; }

        public static int Abs(int value)
        {
            if (value == int.MinValue)
                throw new OverflowException("Negating the minimum value of a twos complement number is invalid.");
            return value < 0 ? -value : value;
        }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        // Halfway values go to the even neighbour.
        public static float Round(float f) { return (float)Math.Round(f); }

        // Outside the int range (and for NaN) the result is int.MinValue.
        public static int FloorToInt(float f) { return ToInt(Math.Floor((double)f)); }
        public static int RoundToInt(float f) { return ToInt(Math.Round((double)f)); }

        static int ToInt(double d)
        {
            return d >= -2147483648.0 && d <= 2147483647.0 ? (int)d : int.MinValue;
        }

        public static float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float Clamp01(float value)
        {
            if (value < 0)
                return 0.0f;
            if (value > 1)
                return 1.0f;
            return value;
        }

        public static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

        // Takes the shorter way round; the result is not wrapped into 0..360.
        public static float LerpAngle(float a, float b, float t)
        {
            float delta = Repeat(b - a, 360);
            if (delta > 180)
                delta -= 360;
            return a + delta * Clamp01(t);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = -2.0f * t * t * t + 3.0f * t * t;
            return to * t + from * (1.0f - t);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        // One frame step of a critically damped spring towards the target.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2.0f / smoothTime;
            float x = omega * deltaTime;
            float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float originalTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * decay;
            float output = target + (change + temp) * decay;
            if (originalTarget - current > 0.0f == output > originalTarget)
            {
                output = originalTarget;
                currentVelocity = (output - originalTarget) / deltaTime;
            }
            return output;
        }

        public static float Repeat(float t, float length) { return t - Floor(t / length) * length; }

        // The smallest power of two not below the value, on its 32 bits taken as unsigned.
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        public static extern int NextPowerOfTwo(int value);
    }

    // The raw bits of a float, for hashes: the runtime's own float hash folds -0.0 and NaN payloads.
    static class FloatBits
    {
        [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Explicit)]
        struct Union
        {
            [System.Runtime.InteropServices.FieldOffset(0)] public float f;
            [System.Runtime.InteropServices.FieldOffset(0)] public int i;
        }

        public static int Of(float f)
        {
            Union u;
            u.i = 0;
            u.f = f;
            return u.i;
        }

        // Float equality of Equals: NaN equals NaN, 0.0 equals -0.0.
        public static bool Same(float a, float b)
        {
            return a == b || (float.IsNaN(a) && float.IsNaN(b));
        }
    }
}
