using System;
using System.Runtime.InteropServices;
using System.Threading;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // The native side's test hooks, and helpers shared by the binding tests.
    static class Hooks
    {
        [DllImport("__Internal")] public static extern string PX_test_callLog();
        [DllImport("__Internal")] public static extern void PX_test_clearCallLog();
        [DllImport("__Internal")] public static extern void PX_test_failNext(string entry, string reason);
        [DllImport("__Internal")] public static extern int PX_test_liveObjectCount();
        [DllImport("__Internal")] public static extern int PX_test_disposeCount(string id);
        [DllImport("__Internal")] public static extern int PX_test_retainCount(string id);
        [DllImport("__Internal")] public static extern void PX_test_retain(string id);
        [DllImport("__Internal")] public static extern void PX_test_release(string id);
        [DllImport("__Internal")] public static extern string PX_test_newObject(string className, string properties);
        [DllImport("__Internal")] public static extern void PX_test_holdCallback(string id, string callbackId);
        [DllImport("__Internal")] public static extern string PX_test_invokeCallback(string callbackId, string arguments);

        // Starts the runtime on the main thread and keeps its persistent object through the run.
        public static void Start()
        {
            try
            {
                Assert.IsTrue(NSObject.ClassExists, "NSObject exists");
            }
            catch (TypeInitializationException e)
            {
                Exception inner = e;
                while (inner.InnerException != null)
                    inner = inner.InnerException;
                throw new AssertionException("the runtime did not start: " + inner);
            }
            TestRunner.Keep(GameObject.Find(_RuntimeInit.RuntimeObjectName));
            PX_test_clearCallLog(); // the native side's call log records from here on
        }

        // Makes a wrapper on a thread of its own, so that no stack slot of the main thread keeps
        // it reachable; answers its id.
        public static string MakeUnreachable(Func<_IosBaseClass> make)
        {
            string id = null;
            var t = new Thread(() => { id = make().Id; });
            t.Start();
            t.Join();
            return id;
        }

        public static void Collect()
        {
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }

        public static int Count(string text, string part)
        {
            int n = 0;
            for (int at = text.IndexOf(part); at >= 0; at = text.IndexOf(part, at + part.Length))
                ++n;
            return n;
        }
    }

    // The thread delegate type of the 2.0 profile has no result; this one does.
    delegate T Func<T>();
}
