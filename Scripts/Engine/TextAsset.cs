using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Text or raw bytes built into the player.
    public class TextAsset : Object
    {
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new array of the asset's bytes on every read.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString() { return text; }
    }

    // Facts about the device.
    public sealed class SystemInfo
    {
        public static extern string deviceUniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string deviceModel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
