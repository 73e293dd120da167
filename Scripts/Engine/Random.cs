using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The engine's one random stream, shared by every script and by the engine itself: the
    // same seed always gives the same draws.
    public sealed class Random
    {
        Random() {}

        public static extern int seed { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] set; }

        // A number in [0, 1], both ends possible.
        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] get; }

        // min * t + max * (1 - t) for the next value t: both ends possible, bounds in any order.
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        public static extern float Range(float min, float max);

        // From min included to max excluded; from max excluded to min included when min > max;
        // min when they are equal (no number is drawn then).
        public static int Range(int min, int max) { return RandomRangeInt(min, max); }

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern int RandomRangeInt(int min, int max);
    }
}
