using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // An operation that completes over later frames. The engine keeps the address of its native
    // operation in the first instance field; this object holds one reference to it, given back
    // when the object is finalised. A coroutine that yields the operation resumes once it is done.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;

        // Gives the reference back once; the field is cleared, so a second call raises
        // NullReferenceException instead of releasing twice.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        ~AsyncOperation()
        {
            if (m_Ptr != IntPtr.Zero)
                InternalDestroy();
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    public class AssetBundleCreateRequest : AsyncOperation {}
    public class AssetBundleRequest : AsyncOperation {}
}
