using System;
using System.Collections;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    public class ApplicationTests
    {
        [Test]
        public static IEnumerator QuitThenCancelQuitInOneFrameKeepsPlaying()
        {
            Application.Quit();
            Application.CancelQuit();
            yield return null;
            yield return null;
        }

        [Test]
        public static void UnknownLevelsAreLoggedAndNotLoaded()
        {
            string logged = null;
            int calls = 0;
            Application.RegisterLogCallback((text, stack, type) => { logged = text; ++calls; });
            try
            {
                Assert.IsTrue(Application.LoadLevelAsync("NoSuchLevel") == null, "no operation");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            Assert.AreEqual(1, calls, "one log entry");
            Assert.Contains("Level 'NoSuchLevel' (-1) couldn't be loaded because it has not been added to the build settings.", logged, "message");
            Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(-1), "progress of -1");
            Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(Application.levelCount), "progress past the end");
            Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel((string)null), "any name");
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded("NoSuchLevel"), "unknown name");
        }

        [Test]
        public static void AThrowingLogCallbackRunsOnceAndDoesNotRecurse()
        {
            int calls = 0;
            Application.RegisterLogCallback((text, stack, type) =>
            {
                ++calls;
                throw new InvalidOperationException("callback failure");
            });
            try
            {
                Debug.Log("one entry");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            Assert.AreEqual(1, calls, "the callback's own exception entry is not forwarded again");
            Debug.Log("after removal");
            Assert.AreEqual(1, calls, "removed");
        }

        [Test]
        public static void LogLevelsReachTheCallbackAsTheirTypes()
        {
            var types = new System.Collections.Generic.List<LogType>();
            string firstStack = null;
            Application.RegisterLogCallback((text, stack, type) =>
            {
                types.Add(type);
                if (firstStack == null)
                    firstStack = stack;
            });
            try
            {
                Debug.Log("log");
                Debug.LogWarning("warning");
                Debug.LogError("error");
                Debug.Log(null);
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            Assert.AreEqual("Log Warning Error Log", string.Join(" ", types.ConvertAll(t => t.ToString()).ToArray()), "types");
            Assert.Contains("QuarnEngine.Debug:Log(Object)\n", firstStack, "Debug's own frame, without a position");
            Assert.Contains("QuarnTests.ApplicationTests:LogLevelsReachTheCallbackAsTheirTypes() (at ", firstStack, "the caller with its position");
            Assert.Throws<NullReferenceException>(() => Debug.LogWarning(null), "LogWarning of null");
        }

        // The runtime's writer splits a line into string and character writes; the engine's output
        // shows them as one line (ManagedTests.QuarnEngineTests looks for it once).
        [Test]
        public static void ConsoleWritesArriveInPieces()
        {
            Console.Write("console-pieces:");
            Console.Write('x');
            Console.WriteLine(42);
        }

        [Test]
        public static void TargetFrameRateIsStoredAsGiven()
        {
            Assert.AreEqual(-1, Application.targetFrameRate, "unset");
            foreach (int rate in new[] { 30, 45, -5, 120, 0 })
            {
                Application.targetFrameRate = rate;
                Assert.AreEqual(rate, Application.targetFrameRate, "rate " + rate);
            }
            Application.targetFrameRate = -1;
        }

        [Test]
        public static void PlayerFacts()
        {
            Assert.AreEqual(RuntimePlatform.IPhonePlayer, Application.platform, "platform");
            Assert.IsTrue(Application.isPlaying && !Application.isEditor && !Application.isWebPlayer && Application.isPlayer, "player");
            Assert.AreEqual("4.3.4r1", Application.quarnVersion, "version");
            Assert.IsTrue(Application.dataPath.Length > 0 && Application.streamingAssetsPath == Application.dataPath + "/Raw", "folders");
            SystemLanguage language = Application.systemLanguage;
            Assert.IsTrue(language >= SystemLanguage.Afrikaans && language <= SystemLanguage.Unknown, "a language of the table");
            Assert.AreEqual(language, Application.systemLanguage, "kept for the run");
            Assert.AreEqual(0, Application.streamedBytes, "streamed bytes");
            Application.DontDestroyOnLoad(null);
        }

        [Test]
        public static void ExternalCallTexts()
        {
            var texts = new System.Collections.Generic.List<string>();
            Application.RegisterLogCallback((text, stack, type) => texts.Add(text));
            try
            {
                Application.ExternalCall("f");
                Application.ExternalCall("g", 1, "a\"b", 2.5f, null, new int[] { 1, 2 });
                Application.ExternalEval("");
                Application.ExternalEval("a;");
                Application.ExternalEval("a");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            Assert.AreEqual("External Call: f();|External Call: g(1, \"a\\\"b\", 2.5, null, new Array(1, 2));|External Call: |External Call: a;|External Call: a;",
                            string.Join("|", texts.ToArray()), "call texts");
        }

        [Test]
        public static void AuthorizationIsGrantedOnlyByAReply()
        {
            Assert.IsTrue(Application.HasUserAuthorization((UserAuthorization)0), "mode 0");
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone), "camera and microphone from the start");
            Assert.IsTrue(Application.RequestUserAuthorization(UserAuthorization.WebCam).isDone, "camera: done at once");
            UserAuthorization other = (UserAuthorization)4;
            Assert.IsFalse(Application.HasUserAuthorization(other), "nothing else granted at start");
            AsyncOperation request = Application.RequestUserAuthorization(other);
            Assert.IsFalse(request.isDone, "pending until answered");
            Assert.AreEqual(4, typeof(Application).GetMethod("GetUserAuthorizationRequestMode", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null), "pending mode");
            typeof(Application).GetMethod("ReplyToUserAuthorizationRequest", BindingFlags.Static | BindingFlags.NonPublic, null, new[] { typeof(bool) }, null)
                .Invoke(null, new object[] { true });
            Assert.IsTrue(request.isDone && Application.HasUserAuthorization(other), "granted by the reply");
            Assert.IsTrue(Application.RequestUserAuthorization(other).isDone, "granted already: done at once");
        }

        [Test]
        public static IEnumerator AsyncOperationsReleaseOnceAndFromTheFinaliser()
        {
            AsyncOperation operation = Application.RequestUserAuthorization((UserAuthorization)0);
            MethodInfo destroy = typeof(AsyncOperation).GetMethod("InternalDestroy", BindingFlags.Instance | BindingFlags.NonPublic);
            destroy.Invoke(operation, null);
            var e = Assert.Throws<TargetInvocationException>(() => destroy.Invoke(operation, null), "second release");
            Assert.IsTrue(e.InnerException is NullReferenceException, "raises instead of releasing twice");
            Assert.Throws<NullReferenceException>(() => { bool done = operation.isDone; }, "isDone without an operation");
            for (int i = 0; i < 8; ++i)
                Application.RequestUserAuthorization((UserAuthorization)0);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            yield return null; // the finaliser's releases run on the main thread
        }
    }
}
