using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The device's activity indicator.
    public sealed class Handheld
    {
        Handheld() {}

        // The style StartActivityIndicator shows; below 0 shows none.
        public static void SetActivityIndicatorStyle(int style) { SetActivityIndicatorStyleImpl(style); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetActivityIndicatorStyleImpl(int style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartActivityIndicator();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopActivityIndicator();
    }

    // The device model.
    public sealed class iPhone
    {
        iPhone() {}

        // The device generation code of the hardware model (0 when unknown).
        public static extern int generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
