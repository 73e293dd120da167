using System;
using QuarnEngine;

namespace QuarnTests
{
    // The engine module's plumbing, run inside the real runtime of the player.
    public class EngineModuleTests
    {
        int constructed;

        public EngineModuleTests() { constructed = 42; }

        [Test]
        public void InstanceTestsRunOnAConstructedObject()
        {
            Assert.AreEqual(42, constructed, "field set by the default constructor");
        }

        [Test]
        public static void QuarnExceptionIsAnExceptionWithItsMessageAndCode()
        {
            Exception e = new QuarnException("Tag: Foo is not defined!");
            Assert.IsTrue(typeof(QuarnException).BaseType == typeof(Exception), "derives from Exception itself");
            Assert.AreEqual("Tag: Foo is not defined!", e.Message, "message");
            Assert.AreEqual("A Quarn Runtime error occurred!", new QuarnException().Message, "default message");
            Exception[] made = { e, new QuarnException(), new QuarnException("inner", new InvalidOperationException()) };
            foreach (Exception each in made)
                Assert.AreEqual(-2147467261, System.Runtime.InteropServices.Marshal.GetHRForException(each), "the exception code of every constructor");
        }

        [Test]
        public static void ExtractStackTraceNamesTheCallerWithItsSourcePosition()
        {
            string trace = StackTraceUtility.ExtractStackTrace();
            Assert.Contains("QuarnTests.EngineModuleTests:ExtractStackTraceNamesTheCallerWithItsSourcePosition()", trace, "first frame");
            Assert.Contains("EngineModuleTests.cs:", trace, "source position");
            Assert.IsTrue(trace.IndexOf("StackTraceUtility:ExtractStackTrace") < 0, "the utility's own frame is left out");
        }

        [Test]
        public static void ScriptConsoleOutputReachesTheEngineThroughAnInternalCall()
        {
            QuarnLogWriter.InstallAsConsoleOutput();
            Console.Write("console output through QuarnLogWriter\n");
            QuarnLogWriter.WriteStringToQuarnLog(null);
        }

        [Test]
        public static void TheUnhandledExceptionHookIsSubscribed()
        {
            // Registering twice (the engine did once after loading) must not throw.
            typeof(UnhandledExceptionHandler).GetMethod("RegisterUECatcher",
                System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic).Invoke(null, null);
        }
    }
}
