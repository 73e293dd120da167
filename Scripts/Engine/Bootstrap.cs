using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The first managed code the player runs: it proves that the runtime is up, that
    // managed code can call the engine through an internal call, and that the engine
    // can call managed code and read its answer.
    public static class Bootstrap
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_EngineEcho(int value);

        // Asks the engine to echo `value` and answers what came back, doubled.
        public static int SelfTest(int value)
        {
            return Internal_EngineEcho(value) * 2;
        }

        public static string RuntimeVersion()
        {
            return Environment.Version.ToString();
        }
    }
}
