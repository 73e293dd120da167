using Pexla.iOS.Native.Internals;
using QuarnEngine;

namespace Pexla.Core
{
    // The binding layer's core flags, set at its start-up: whether the native side is there
    // (any platform but the unknown one) and whether the game runs on the device (the iOS
    // player, which this player reports being).
    public static class PexlaCore
    {
        public static bool IsAvailable
        {
            get { return _RuntimeInit.EnsureStarted(); }
        }

        public static bool IsRunningOnDevice
        {
            get { return _RuntimeInit.EnsureStarted() && Application.platform == RuntimePlatform.IPhonePlayer; }
        }
    }
}
