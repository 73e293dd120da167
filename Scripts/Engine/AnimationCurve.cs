using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // A keyframed curve held in an engine record; the object owns the record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve() { Init(); }

        ~AnimationCurve() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}
