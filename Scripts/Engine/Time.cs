using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The frame clock as the time manager keeps it.
    public sealed class Time
    {
        Time() {}

        // Game time of the current frame, in seconds.
        public static extern float time { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] get; }
        // Length of the current frame, in seconds.
        public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] get; }
        // Real time since the time manager's zero point, in seconds.
        public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] get; }
    }
}
