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

    // The creation of an asset bundle from bytes, completing over later frames.
    public class AssetBundleCreateRequest : AsyncOperation
    {
        public AssetBundleCreateRequest() {}

        // The bundle made, null until it exists.
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableCompatibilityChecks();
    }

    public class AssetBundleRequest : AsyncOperation
    {
        public AssetBundleRequest() {}
    }

    // A bundle of assets loaded at run time.
    public sealed class AssetBundle : Object
    {
        public extern Object mainAsset { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Destroys the bundle; with true also every object loaded from it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);
    }
}
