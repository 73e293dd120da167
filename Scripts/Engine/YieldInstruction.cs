using System;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // A value a coroutine yields to say when its next step runs. The engine classifies the
    // yielded value by its class; values of other classes resume the coroutine in the next frame.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction {}

    // Resumes the coroutine once the given game time has passed, after Update. The engine reads
    // the time from the first instance field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }

    // Resumes the coroutine after the next fixed-step update.
    public sealed class WaitForFixedUpdate : YieldInstruction {}

    // Resumes the coroutine at the end of the frame, after rendering.
    public sealed class WaitForEndOfFrame : YieldInstruction {}
}
