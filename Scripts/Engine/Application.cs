using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace QuarnEngine
{
    // The platforms the engine knows; this player is IPhonePlayer.
    public enum RuntimePlatform
    {
        OSXEditor = 0,
        OSXPlayer = 1,
        WindowsPlayer = 2,
        OSXWebPlayer = 3,
        OSXDashboardPlayer = 4,
        WindowsWebPlayer = 5,
        WiiPlayer = 6,
        WindowsEditor = 7,
        IPhonePlayer = 8,
        XBOX360 = 10,
        PS3 = 9,
        Android = 11,
        NaCl = 12,
        LinuxPlayer = 13,
        FlashPlayer = 15,
    }

    // The languages of the system language; Unknown for one outside the table.
    public enum SystemLanguage
    {
        Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
        Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
        Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
        Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
        Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
        Turkish = 37, Ukrainian = 38, Vietnamese = 39, Unknown = 40,
    }

    // The log types a log callback receives.
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4,
    }

    public enum ThreadPriority
    {
        Low = 0,
        BelowNormal = 1,
        Normal = 2,
        High = 4,
    }

    public enum NetworkReachability
    {
        NotReachable = 0,
        ReachableViaCarrierDataNetwork = 1,
        ReachableViaLocalAreaNetwork = 2,
    }

    [Flags]
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2,
    }

    // The running player as a whole: level loading, quitting, folders, platform and version
    // facts, the frame-rate target, URLs, user authorization and the log callback.
    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);

        static volatile LogCallback s_LogCallback;

        // --- Quitting ------------------------------------------------------------------------
        // The player ends after the current frame unless CancelQuit runs later in that frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        // --- Levels ----------------------------------------------------------------------------
        public static extern int loadedLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string loadedLevelName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isLoadingLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int levelCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static void LoadLevel(int index) { LoadLevelAsync(null, index, false, true); }
        public static void LoadLevel(string name) { LoadLevelAsync(name, -1, false, true); }
        public static AsyncOperation LoadLevelAsync(int index) { return LoadLevelAsync(null, index, false, false); }
        public static AsyncOperation LoadLevelAsync(string levelName) { return LoadLevelAsync(levelName, -1, false, false); }
        public static AsyncOperation LoadLevelAdditiveAsync(int index) { return LoadLevelAsync(null, index, true, false); }
        public static AsyncOperation LoadLevelAdditiveAsync(string levelName) { return LoadLevelAsync(levelName, -1, true, false); }
        public static void LoadLevelAdditive(int index) { LoadLevelAsync(null, index, true, true); }
        public static void LoadLevelAdditive(string name) { LoadLevelAsync(name, -1, true, true); }

        // Null, with the reason logged, when the level is not in the build settings.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive, bool mustCompleteNextFrame);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName) { return GetStreamProgressForLevelByName(levelName); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetStreamProgressForLevelByName(string levelName);

        public static extern int streamedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName) { return CanStreamedLevelBeLoadedByName(levelName); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CanStreamedLevelBeLoadedByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object mono);

        // --- Platform and player facts -------------------------------------------------------
        public static extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isWebPlayer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static bool isPlayer { get { return !isEditor; } }
        public static extern RuntimePlatform platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename) { CaptureScreenshot(filename, 0); }

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string dataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string streamingAssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string persistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string temporaryCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string srcValue { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string absoluteURL { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static string absoluteUrl { get { return absoluteURL; } }

        public static extern string quarnVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetBuildQuarnVersion();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetNumericQuarnVersion(string version);

        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Only http and https addresses are handed on; nothing is reported.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        // Crash-handling tests: 0 prints a line and aborts, 1 logs a fatal error, 2 aborts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void CommitSuicide(int mode);

        // -1 until set; sets the display link's interval to 60 / rate refreshes.
        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern SystemLanguage systemLanguage { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern ThreadPriority backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern NetworkReachability internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // --- Calls out to an embedding page: only logged on this player ------------------------
        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildInvocationForArguments(functionName, args));
        }

        public static void ExternalEval(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExternalCall(string script);

        static string BuildInvocationForArguments(string functionName, object[] args)
        {
            var text = new StringBuilder();
            text.Append(functionName).Append('(');
            int count = args != null ? args.Length : 0;
            for (int i = 0; i < count; i++)
            {
                if (i != 0)
                    text.Append(", ");
                text.Append(ObjectToJSString(args[i]));
            }
            text.Append(')').Append(';');
            return text.ToString();
        }

        static string ObjectToJSString(object o)
        {
            if (o == null)
                return "null";
            if (o is string)
            {
                string s = ((string)o).Replace("\\", "\\\\").Replace("\"", "\\\"").Replace("\n", "\\n").Replace("\r", "\\r");
                s = s.Replace("\0", "").Replace("\u2028", "").Replace("\u2029", "");
                return "\"" + s + "\"";
            }
            if (o is int || o is short || o is uint || o is ushort || o is byte)
                return o.ToString();
            if (o is float)
                return ((float)o).ToString(NumberFormatInfo.InvariantInfo);
            if (o is double)
                return ((double)o).ToString(NumberFormatInfo.InvariantInfo);
            if (o is char)
                return (char)o == '"' ? "\"\\\"\"" : "\"" + o + "\"";
            if (o is IList)
            {
                IList list = (IList)o;
                var text = new StringBuilder("new Array(");
                for (int i = 0; i < list.Count; i++)
                {
                    if (i != 0)
                        text.Append(", ");
                    text.Append(ObjectToJSString(list[i]));
                }
                text.Append(')');
                return text.ToString();
            }
            return ObjectToJSString(o.ToString());
        }

        // --- User authorization ---------------------------------------------------------------
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        internal static void ReplyToUserAuthorizationRequest(bool reply) { ReplyToUserAuthorizationRequest(reply, false); }

        internal static int GetUserAuthorizationRequestMode() { return GetUserAuthorizationRequestMode_Internal(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        // --- Log forwarding ---------------------------------------------------------------------
        // Every engine log entry, on the main thread; null removes the hook.
        public static void RegisterLogCallback(LogCallback handler)
        {
            s_LogCallback = handler;
            SetLogCallbackDefined(handler != null, false);
        }

        // Every engine log entry, on the thread that logged it.
        public static void RegisterLogCallbackThreaded(LogCallback handler)
        {
            s_LogCallback = handler;
            SetLogCallbackDefined(handler != null, true);
        }

        // The engine calls this by name for every log entry while the hook is installed.
        static void CallLogCallback(string logString, string stackTrace, LogType type)
        {
            LogCallback callback = s_LogCallback;
            if (callback != null)
                callback(logString, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetLogCallbackDefined(bool defined, bool threaded);
    }
}
