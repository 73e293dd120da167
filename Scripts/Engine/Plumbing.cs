using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Text;

namespace QuarnEngine
{
    // The engine's own exception, raised by internal calls and managed members.
    [Serializable]
    public class QuarnException : Exception
    {
        const int Result = unchecked((int)0x80004003);
        const string DefaultMessage = "A Quarn Runtime error occurred!";

        public QuarnException() : base(DefaultMessage) { HResult = Result; }
        public QuarnException(string message) : base(message) { HResult = Result; }
        public QuarnException(string message, Exception innerException) : base(message, innerException) { HResult = Result; }
        protected QuarnException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    // Turns an unhandled managed exception on the main thread into the end of the process.
    public class UnhandledExceptionHandler
    {
        // The engine calls this by name after loading its own managed modules.
        static void RegisterUECatcher()
        {
            AppDomain.CurrentDomain.UnhandledException += new UnhandledExceptionEventHandler(HandleUnhandledException);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void HandleUnhandledException(object sender, UnhandledExceptionEventArgs args);
    }

    // Sends everything scripts write to the runtime's console to the engine's console output.
    public sealed class QuarnLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToQuarnLog(string s);

        // The module's start-up step: the engine calls it by name once the module is loaded,
        // so no start-up class of its own stands between.
        public static void InstallAsConsoleOutput()
        {
            Console.SetOut(new QuarnLogWriter());
        }

        public override Encoding Encoding { get { return Encoding.UTF8; } }
        public override void Write(char value) { WriteStringToQuarnLog(value.ToString()); }
        public override void Write(string s) { WriteStringToQuarnLog(s); }
    }
}
