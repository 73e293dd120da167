using System.Runtime.CompilerServices;

namespace QuarnTests
{
    static class PlayerHooks
    {
        // A touch of the pointer's finger (0 began, 1 moved, 2 ended) at window points: the next
        // frame's touches, mouse and GUI events.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);
    }
}
