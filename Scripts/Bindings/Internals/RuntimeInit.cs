using QuarnEngine;

namespace Pexla.iOS.Native.Internals
{
    // The runtime's one-time start-up, run by the first use of any wrapper class: hands the
    // caches to the native side and creates the persistent object whose component releases
    // collected wrappers' native objects once per frame.
    public static class _RuntimeInit
    {
        public static bool Initialized;
        internal static bool Available;
        internal static GameObject RuntimeObject;

        public const string RuntimeObjectName = "PexlaRuntime";

        static _RuntimeInit()
        {
            Initialized = false;
            Start();
            Initialized = true;
        }

        static void Start()
        {
            if (RuntimeObject != null)
                return;
            Available = Application.platform != (RuntimePlatform)0;
            if (!Available)
                return;
            _ObjectCache.Init();
            _CallbackCache.Init();
            RuntimeObject = new GameObject(RuntimeObjectName);
            Object.DontDestroyOnLoad(RuntimeObject);
            RuntimeObject.AddComponent(typeof(_RuntimeFrameStep));
        }

        // Makes sure the start-up ran; answers whether the native side is there.
        public static bool EnsureStarted()
        {
            return Initialized && Available;
        }
    }

    // One step per frame on the main thread: the release of collected wrappers' native objects.
    public sealed class _RuntimeFrameStep : MonoBehaviour
    {
        void Update()
        {
            if (_RuntimeInit.Available && gameObject == _RuntimeInit.RuntimeObject)
                _ObjectCache.ReleasePending();
        }
    }
}
