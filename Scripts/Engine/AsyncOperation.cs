using System;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // An operation that completes over later frames. The engine keeps the address of its native
    // operation in the first instance field; a coroutine that yields the operation resumes once
    // it is done.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;
    }

    public class AssetBundleCreateRequest : AsyncOperation {}
    public class AssetBundleRequest : AsyncOperation {}
}
