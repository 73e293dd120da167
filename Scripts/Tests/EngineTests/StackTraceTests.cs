using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using QuarnEngine;

namespace QuarnTests
{
    public class StackTraceTests
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Thrower(int a, string b) { throw new InvalidOperationException("inner message"); }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Wrapper()
        {
            try { Thrower(1, "x"); }
            catch (Exception e) { throw new ArgumentException("middle message", e); }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Outer()
        {
            try { Wrapper(); }
            catch (Exception e) { throw new QuarnException("outer message", e); }
        }

        static Exception Catch(Action action)
        {
            try { action(); }
            catch (Exception e) { return e; }
            throw new AssertionException("nothing thrown");
        }

        static string Clean(string trace, bool strip)
        {
            return StackTraceUtility.PostprocessStacktrace(trace, strip);
        }

        [Test]
        public static void FramesWithSymbolsGainTheirPosition()
        {
            Exception e = Catch(() => Thrower(3, "y"));
            string cleaned = Clean(e.StackTrace, false);
            Assert.Contains("QuarnTests.StackTraceTests.Thrower (System.Int32 a, System.String b) (at ", cleaned, "method and parameters");
            Assert.Contains("StackTraceTests.cs:12)\n", cleaned, "file and line");
            Assert.IsTrue(cleaned.IndexOf("[0x") < 0 && cleaned.IndexOf("  ") < 0, "no offset note: " + cleaned);
        }

        [Test]
        public static void FramesWithoutSymbolsCarryNoPosition()
        {
            Exception e = Catch(() => int.Parse("not a number"));
            Assert.Contains(">:0", e.StackTrace, "the runtime names the module id");
            string cleaned = Clean(e.StackTrace, false);
            Assert.IsTrue(cleaned.IndexOf(">:0") < 0 && cleaned.IndexOf("<filename unknown>") < 0, "module ids removed: " + cleaned);
            Assert.Contains("System.Int32.Parse (System.String s)\n", cleaned, "a file-less frame is its method");
            Assert.Contains("StackTraceTests.cs:", cleaned, "our own frame keeps its position");
        }

        [Test]
        public static void TheRuntimesExceptionTextLosesItsMarkers()
        {
            Exception e = Catch(Wrapper);
            string text = e.ToString();
            Assert.Contains("--- End of inner exception stack trace ---", text, "the runtime's separator");
            string cleaned = Clean(text, false);
            Assert.IsTrue(cleaned.IndexOf("End of inner exception") < 0, "separator removed");
            Assert.Contains("QuarnTests.StackTraceTests.Wrapper () (at ", cleaned, "outer frame");
        }

        [Test]
        public static void InnerExceptionsBecomeRethrowBlocks()
        {
            string message, trace;
            MethodInfo extract = typeof(StackTraceUtility).GetMethod("ExtractStringFromExceptionInternal", BindingFlags.Static | BindingFlags.NonPublic);
            object[] args = { Catch(Outer), null, null };
            extract.Invoke(null, args);
            message = (string)args[1];
            trace = (string)args[2];
            Assert.AreEqual("InvalidOperationException: inner message", message, "innermost description");
            int middle = trace.IndexOf("Rethrow as ArgumentException: middle message\n");
            int outer = trace.IndexOf("Rethrow as QuarnException: outer message\n");
            int thrower = trace.IndexOf("Thrower");
            Assert.IsTrue(thrower >= 0 && middle > thrower && outer > middle, "innermost frames first, then each outer block: " + trace);
            Assert.Contains("InnerExceptionsBecomeRethrowBlocks", trace, "the current stack follows");
            var refused = Assert.Throws<TargetInvocationException>(() => extract.Invoke(null, new object[] { "text", null, null }), "non-exception");
            Assert.IsTrue(refused.InnerException is ArgumentException, "argument error");
        }

        [Test]
        public static void DelegateAndWrapperFrames()
        {
            Action lambda = () => Thrower(0, "");
            Exception e = Catch(() => lambda.DynamicInvoke());
            string raw = e.InnerException.StackTrace;
            Assert.Contains("(wrapper managed-to-native)", raw, "the runtime's wrapper frame");
            string cleaned = Clean(raw, false);
            Assert.IsTrue(cleaned.IndexOf("(wrapper") < 0, "wrapper frames removed");
            Assert.Contains("QuarnTests.StackTraceTests.<DelegateAndWrapperFrames>", cleaned, "the delegate's frame");
            string stripped = Clean(raw, true);
            Assert.IsTrue(stripped.IndexOf("System.Reflection.RuntimeMethodInfo.Invoke") < 0 || stripped.IndexOf("System.Delegate.DynamicInvoke") < 0,
                          "runs of system frames shrink: " + stripped);
        }

        [Test]
        public static void StrippingCases()
        {
            string[,] cases =
            {
                // input, stripped result
                { "at System.A.B () [0x00001] in <0123456789abcdef0123456789abcdef>:0\nat System.C.D () [0x00002] in <0123456789abcdef0123456789abcdef>:0\n",
                  "System.C.D ()\n" },
                { "at Game.Piece.Hit () [0x0000a] in /src/Piece.cs:40\nat QuarnEngine.SetupCoroutine.InvokeMember (System.Object a) [0x00000] in <0123456789abcdef0123456789abcdef>:0\nat Other.X () [0x0] in /src/X.cs:1\n",
                  "Game.Piece.Hit () (at /src/Piece.cs:40)\n" },
                { "[some note]\nat Game.A () [0x00003] in C:\\src\\A.cs:7\n", "Game.A () (at C:/src/A.cs:7)\n" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], Clean(cases[i, 0], true), "case " + i);
            Assert.AreEqual("", Clean(null, true), "null");
        }

        [Test]
        public static void ProjectFolderPathsBecomeRelative()
        {
            FieldInfo folderField = typeof(StackTraceUtility).GetField("projectFolder", BindingFlags.Static | BindingFlags.NonPublic);
            MethodInfo setFolder = typeof(StackTraceUtility).GetMethod("SetProjectFolder", BindingFlags.Static | BindingFlags.NonPublic);
            object saved = folderField.GetValue(null);
            try
            {
                setFolder.Invoke(null, new object[] { "/src/game/" });
                Assert.AreEqual("Game.A () (at Assets/A.cs:7)\nGame.B () (at /elsewhere/B.cs:2)\n",
                                Clean("at Game.A () [0x1] in /src/game/Assets/A.cs:7\nat Game.B () [0x2] in /elsewhere/B.cs:2", false), "relative inside");
            }
            finally
            {
                folderField.SetValue(null, saved);
            }
        }

        [Test]
        public static void ExtractStackTraceSkipsItsOwnFrame()
        {
            string trace = StackTraceUtility.ExtractStackTrace();
            Assert.Contains("QuarnTests.StackTraceTests:ExtractStackTraceSkipsItsOwnFrame() (at ", trace, "caller first");
            Assert.IsTrue(trace.IndexOf("ExtractStackTrace()") < 0, "own frame left out");
            var e = Assert.Throws<TargetInvocationException>(() => typeof(StackTraceUtility).GetMethod("IsSystemStacktraceType", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { 5 }), "non-text frame");
            Assert.IsTrue(e.InnerException is InvalidCastException, "an invalid cast");
        }

        // A Debug message's stack is walked by the engine; it must read as StackTraceUtility
        // writes the same place. Both are taken on one line, so the probe's frame has one line
        // number in both; Debug's two frames stand above it in the message.
        static string loggedStack, expectedStack;

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Probe()
        {
            Debug.Log("probe"); expectedStack = "QuarnEngine.Debug:Internal_Log(Int32, String, Object)\nQuarnEngine.Debug:Log(Object)\n" + StackTraceUtility.ExtractStackTrace();
        }

        class Shapes<T>
        {
            public class Nested
            {
                public Nested() { Probe(); }
                [MethodImpl(MethodImplOptions.NoInlining)]
                public static void WithParameters(ref int a, out string b, T[] c, System.Collections.Generic.List<T> d) { b = ""; Probe(); }
            }
            public int Property { get { Probe(); return 0; } }
            [MethodImpl(MethodImplOptions.NoInlining)]
            public static void Generic<U>(U value) { Probe(); }
        }

        static System.Collections.IEnumerator Iterator()
        {
            Probe();
            yield break;
        }

        [Test]
        public static void DebugMessagesCarryTheUtilitysStackText()
        {
            var shapes = new System.Collections.Generic.List<Shape>
            {
                new Shape("a plain method", () => Probe()),
                new Shape("a constructor of a nested generic class", () => new Shapes<int>.Nested()),
                new Shape("reference, out, array and generic parameters", () => { int a = 1; string b; Shapes<string>.Nested.WithParameters(ref a, out b, new string[0], null); }),
                new Shape("a property", () => { int unused = new Shapes<float>().Property; }),
                new Shape("a generic method", () => Shapes<int>.Generic<string>("x")),
                new Shape("an iterator", () => Iterator().MoveNext()),
                new Shape("a delegate", () => { Action call = Probe; call(); }),
            };
            Application.RegisterLogCallback((text, stack, type) => { if (text == "probe") loggedStack = stack; });
            try
            {
                // The second round finds every return address's instruction kept from the first.
                for (int round = 0; round < 2; round++)
                    foreach (Shape shape in shapes)
                    {
                        string name = shape.name + (round == 0 ? "" : ", again");
                        loggedStack = expectedStack = null;
                        shape.action();
                        Assert.IsTrue(expectedStack != null && expectedStack.Contains("StackTraceTests:Probe() (at "), name + ": the probe's own line");
                        Assert.AreEqual(expectedStack, loggedStack, name);
                    }
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
        }

        // The same stack logged again after the project folder changed reads as the utility
        // writes it then: a kept text of a stack is one of its folder.
        [Test]
        public static void ADebugMessagesStackFollowsTheProjectFolder()
        {
            FieldInfo folderField = typeof(StackTraceUtility).GetField("projectFolder", BindingFlags.Static | BindingFlags.NonPublic);
            MethodInfo setFolder = typeof(StackTraceUtility).GetMethod("SetProjectFolder", BindingFlags.Static | BindingFlags.NonPublic);
            object saved = folderField.GetValue(null);
            Application.RegisterLogCallback((text, stack, type) => { if (text == "probe") loggedStack = stack; });
            try
            {
                string[] logged = new string[3];
                for (int round = 0; round < 3; round++)
                {
                    if (round == 1)
                    {
                        // The folder of this file: its frames' positions become bare file names.
                        int at = logged[0].IndexOf("StackTraceTests:Probe() (at ");
                        int start = logged[0].IndexOf("(at ", at) + 4;
                        int end = logged[0].IndexOf("StackTraceTests.cs:", start);
                        setFolder.Invoke(null, new object[] { logged[0].Substring(start, end - start) });
                    }
                    if (round == 2)
                        folderField.SetValue(null, saved);
                    loggedStack = expectedStack = null;
                    Probe();
                    Assert.AreEqual(expectedStack, loggedStack, "round " + round);
                    logged[round] = loggedStack;
                }
                Assert.IsTrue(logged[1].Contains("StackTraceTests:Probe() (at StackTraceTests.cs:"), "relative to the folder: " + logged[1]);
                Assert.AreEqual(logged[0], logged[2], "the first folder again");
            }
            finally
            {
                Application.RegisterLogCallback(null);
                folderField.SetValue(null, saved);
            }
        }

        struct Shape
        {
            public string name;
            public Action action;
            public Shape(string name, Action action) { this.name = name; this.action = action; }
        }
    }

    public class SmallTypeTests
    {
        sealed class Reference : NativeReference
        {
            public Reference(long pointer)
            {
                typeof(NativeReference).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(this, new IntPtr(pointer));
            }
        }

        [Test]
        public static void NativeReferencesCompareByPointer()
        {
            var a = new Reference(16);
            var b = new Reference(16);
            var zero = new Reference(0);
            Assert.IsTrue(a == b && a.Equals(b) && a.GetHashCode() == 16, "same pointer");
            Assert.IsTrue(zero == null && null == zero && !zero, "a zero pointer equals null");
            Assert.IsTrue(a != null && a && !a.Equals("text"), "a live reference");
            NativeReference none = null;
            Assert.IsTrue(none == null, "two null references");
        }

        [Test]
        public static void QuarnExceptionCarriesItsCode()
        {
            Assert.AreEqual(-2147467261, Marshal.GetHRForException(new QuarnException()), "code");
            Assert.AreEqual(-2147467261, Marshal.GetHRForException(new QuarnException("m", new Exception())), "code with an inner exception");
            Assert.AreEqual(31, new QuarnException().Message.Length, "default message of 31 characters");
        }
    }
}
