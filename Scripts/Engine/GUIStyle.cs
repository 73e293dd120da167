using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // A GUI style held in an engine record; the object owns the record.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIStyle
    {
        internal IntPtr m_Ptr;

        public GUIStyle() { Init(); }

        ~GUIStyle() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        // Called by the engine after it stored new values into the record: the managed side
        // keeps nothing derived from the record yet, so there is nothing to refresh.
        internal void Apply() {}
    }
}
