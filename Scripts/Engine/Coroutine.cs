using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // A running coroutine as scripts see it: yielding it waits until that coroutine has
    // finished. The engine keeps the address of its native record in the first instance field
    // and frees the record when this object is finalised.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;

        Coroutine() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
