using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Script messages to the engine's log. Each entry carries the script's stack trace; this
    // class's own frames carry no source position, so an entry points at its caller.
    public sealed class Debug
    {
        // Level 0 a script log entry, 1 a warning, anything else an error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string msg, Object obj);

        public static void Log(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : "Null", null);
        }

        public static void LogError(object message)
        {
            Internal_Log(2, message != null ? message.ToString() : "Null", null);
        }

        // A null message raises NullReferenceException.
        public static void LogWarning(object message)
        {
            Internal_Log(1, message.ToString(), null);
        }

        public static extern bool isDebugBuild { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
