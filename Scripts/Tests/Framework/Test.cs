using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    // Marks a parameterless method as a test. The player's --run-tests option runs every
    // such method of the assembly: static ones directly, instance ones on a new object of
    // their class. A test passes when it returns and fails when it throws. A test that returns
    // an IEnumerator runs as a coroutine over real frames (what it yields decides when its
    // next step runs) and passes when it ends without throwing within TestRunner.FrameLimit
    // frames.
    // A long coroutine test names the frames it may take (`[Test(FrameLimit = 9000)]`).
    // The test suites' headless runs leave the frames no one sees undrawn (a screenshot's frame
    // is drawn); a test that reads the frame's pixels itself (ReadPixels) says so
    // (`[Test(ReadsPixels = true)]`) and has every frame of it drawn. A read of a frame that was
    // not drawn fails the test.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    public sealed class TestAttribute : Attribute
    {
        public int FrameLimit = TestRunner.FrameLimit;
        public bool ReadsPixels;
    }

    // Application.CaptureScreenshot saves the frame on a thread of its own, and the file shows
    // under its name only once whole: a busy machine may take many frames.
    public static class Screenshots
    {
        // Saves the frame as `file` in the Documents folder and waits until it is there.
        public static IEnumerator Save(string file)
        {
            string path = System.IO.Path.Combine(QuarnEngine.Application.persistentDataPath, file);
            if (System.IO.File.Exists(path))
                System.IO.File.Delete(path);
            QuarnEngine.Application.CaptureScreenshot(file);
            System.Diagnostics.Stopwatch waited = System.Diagnostics.Stopwatch.StartNew();
            while (!System.IO.File.Exists(path) && waited.Elapsed.TotalSeconds < 15)
                yield return null;
            Assert.IsTrue(System.IO.File.Exists(path), "the frame was saved to " + path);
        }
    }

    // Keeps a scene that lives through the whole run from the runner's clean-up after each test:
    // every game object alive at the end of a frame (its late update) is taken for the scene's,
    // and only what a test made and dropped within its last frame goes. An object alive at the
    // clean-up and at the end of some frame of the test was alive at the end of the test's last
    // frame too, so that frame alone decides. A harness that runs a test's steps through a guard
    // which knows that frame (Enter, then KeepAtFrameEnd before its last yield, then Leave)
    // has only that frame's objects walked; any other test has every frame's walked. Walking
    // every object of a scene at every frame was a quarter of those runs' time.
    public static class SceneKeeping
    {
        static int guards;
        static bool keepAtFrameEnd;

        static SceneKeeping()
        {
            // A guarded test that the runner stopped (one that hung) never reached its last
            // frame: what is alive at its clean-up is kept, and the next test starts unguarded.
            TestRunner.CleaningUp += () => {
                if (guards > 0)
                {
                    guards = 0;
                    keepAtFrameEnd = false;
                    KeepEveryGameObject();
                }
            };
        }

        public static void Enter() { ++guards; }

        public static void KeepAtFrameEnd() { keepAtFrameEnd = true; }

        public static void Leave()
        {
            if (guards > 0)
                --guards;
        }

        // The scene keeper's late update.
        public static void FrameEnd()
        {
            if (guards > 0 && !keepAtFrameEnd)
                return;
            keepAtFrameEnd = false;
            KeepEveryGameObject();
        }

        static void KeepEveryGameObject()
        {
            foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                TestRunner.Keep(o);
        }
    }

    public class AssertionException : Exception
    {
        public AssertionException(string message) : base(message) {}
    }

    public static class Assert
    {
        public static void IsTrue(bool condition, string what)
        {
            if (!condition)
                throw new AssertionException("expected true: " + what);
        }

        public static void IsFalse(bool condition, string what)
        {
            if (condition)
                throw new AssertionException("expected false: " + what);
        }

        public static void AreEqual(object expected, object actual, string what)
        {
            if (!object.Equals(expected, actual))
                throw new AssertionException(what + ": expected <" + expected + "> but was <" + actual + ">");
        }

        public static void AreNear(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new AssertionException(what + ": expected <" + expected.ToString("R") + "> +- " + tolerance + " but was <" + actual.ToString("R") + ">");
        }

        public static void Contains(string expectedPart, string actual, string what)
        {
            if (actual == null || actual.IndexOf(expectedPart) < 0)
                throw new AssertionException(what + ": expected to contain <" + expectedPart + "> but was <" + actual + ">");
        }

        // Runs the action and answers the exception it threw; fails when it throws none or one
        // of another type.
        public static T Throws<T>(Action action, string what) where T : Exception
        {
            try
            {
                action();
            }
            catch (T e)
            {
                return e;
            }
            catch (Exception e)
            {
                throw new AssertionException(what + ": expected " + typeof(T).Name + " but got " + e.GetType().Name + ": " + e.Message);
            }
            throw new AssertionException(what + ": expected " + typeof(T).Name + " but nothing was thrown");
        }
    }

    // The component the player adds for a managed test run. It runs the tests of its own
    // assembly one after another, over real frames, prints "[PASS] Ns.Class.Method" or
    // "[FAIL] ..." with the reason per test and "N passed, N failed" at the end, destroys after
    // each test the objects it left behind, then sets the process exit code (0 only when
    // something ran and nothing failed) and quits.
    public sealed class TestRunner : MonoBehaviour
    {
        // A coroutine test fails as hung once it has taken FrameLimit frames (40 s of game time)
        // and MinimumSeconds of real time. Headless frames run as fast as they can, so under a
        // loaded machine a test that waits on another thread or process (a loopback server)
        // may need more frames than a display would give it in 20 s; the real-time floor
        // keeps such a test from failing by the machine's load.
        // The menu's screen tour, one test over some forty screens, takes the most frames.
        public const int FrameLimit = 2400;
        public const double MinimumSeconds = 20;

        // Every frame drawn while on (the player's hooks for a test run).
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void DrawEveryFrame(bool on);

        // Reads so far of a frame's pixels that were never drawn.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern int UndrawnFrameReads();

        // The engine runs the enumerator Start returns as this component's coroutine.
        IEnumerator Start()
        {
            int passed = 0, failed = 0;
            foreach (MethodInfo test in CollectTests(GetType().Assembly))
            {
                string name = test.DeclaringType.FullName + "." + test.Name;
                Dictionary<int, bool> before = LiveObjects();
                string failure = null;
                IEnumerator steps = null;
                try
                {
                    object target = test.IsStatic ? null : Activator.CreateInstance(test.DeclaringType);
                    steps = test.Invoke(target, null) as IEnumerator;
                }
                catch (TargetInvocationException e)
                {
                    failure = Describe(e.InnerException ?? e);
                }
                catch (Exception e)
                {
                    failure = Describe(e);
                }
                TestAttribute attribute = (TestAttribute)test.GetCustomAttributes(typeof(TestAttribute), false)[0];
                int frameLimit = attribute.FrameLimit;
                DrawEveryFrame(attribute.ReadsPixels);
                int undrawnReads = UndrawnFrameReads();
                DateTime started = DateTime.UtcNow;
                for (int frames = 0; failure == null && steps != null; ++frames)
                {
                    bool more;
                    try
                    {
                        more = steps.MoveNext();
                    }
                    catch (Exception e)
                    {
                        failure = Describe(e);
                        break;
                    }
                    if (!more)
                        break;
                    if (frames >= frameLimit && (DateTime.UtcNow - started).TotalSeconds >= MinimumSeconds)
                    {
                        failure = "did not finish within " + frameLimit + " frames and " + MinimumSeconds + " s";
                        break;
                    }
                    yield return steps.Current;
                }
                if (UndrawnFrameReads() != undrawnReads)
                    failure = "read the pixels of a frame that was not drawn: a test that reads pixels is marked [Test(ReadsPixels = true)]" +
                              (failure != null ? "; it then failed: " + failure : "");
                DrawEveryFrame(false);
                if (failure == null)
                {
                    ++passed;
                    Console.WriteLine("[PASS] " + name);
                }
                else
                {
                    ++failed;
                    Console.WriteLine("[FAIL] " + name + ": " + failure);
                }
                if (CleaningUp != null)
                    CleaningUp();
                if (DestroyObjectsMadeSince(before))
                    yield return null; // the destruction runs in this frame's delayed-call pass
            }
            Console.WriteLine(passed + " passed, " + failed + " failed");
            Environment.ExitCode = failed == 0 && passed > 0 ? 0 : 1;
            Application.Quit();
        }

        static readonly Dictionary<int, bool> kept = new Dictionary<int, bool>();

        // Called after each test, before the objects it made are destroyed.
        public static event Action CleaningUp;

        // Keeps an object that a test made for the whole run (a service's persistent object)
        // from the clean-up after each test.
        public static void Keep(QuarnEngine.Object o)
        {
            if (o != null)
                kept[o.GetInstanceID()] = true;
        }

        // The [Test] methods of the assembly, class by class in declaration order. With
        // QUARN_TEST_CLASS set, only those of the class of that name (a run of one class of an
        // assembly, as the fuzz runs of the mutation tests are); a name that matches no class
        // runs nothing, which fails the run.
        static List<MethodInfo> CollectTests(Assembly assembly)
        {
            var tests = new List<MethodInfo>();
            const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
            string only = Environment.GetEnvironmentVariable("QUARN_TEST_CLASS");
            foreach (Type type in assembly.GetTypes())
            {
                if (!string.IsNullOrEmpty(only) && type.Name != only && type.FullName != only)
                    continue;
                var methods = new List<MethodInfo>(type.GetMethods(all));
                methods.Sort((x, y) => x.MetadataToken.CompareTo(y.MetadataToken));
                foreach (MethodInfo method in methods)
                    if (method.GetCustomAttributes(typeof(TestAttribute), false).Length > 0 && method.GetParameters().Length == 0)
                        tests.Add(method);
            }
            return tests;
        }

        static string Describe(Exception e)
        {
            return e.GetType().Name + ": " + e.Message + "\n" + e.StackTrace;
        }

        static Dictionary<int, bool> LiveObjects()
        {
            var ids = new Dictionary<int, bool>();
            foreach (QuarnEngine.Object o in FindObjectsOfType(typeof(QuarnEngine.Object)))
                ids[o.GetInstanceID()] = true;
            return ids;
        }

        // Game objects (with their components) and script-defined objects.
        static bool DestroyObjectsMadeSince(Dictionary<int, bool> before)
        {
            bool any = false;
            foreach (QuarnEngine.Object o in FindObjectsOfType(typeof(QuarnEngine.Object)))
            {
                if (before.ContainsKey(o.GetInstanceID()) || kept.ContainsKey(o.GetInstanceID()) || !(o is GameObject || o is ScriptableObject))
                    continue;
                Destroy(o);
                any = true;
            }
            return any;
        }
    }
}
