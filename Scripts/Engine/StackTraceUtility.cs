using System;
using System.Diagnostics;
using System.Runtime.CompilerServices;
using System.Text;

namespace QuarnEngine
{
    // Builds the texts the engine logs beside script messages and script exceptions, from the
    // runtime's stack traces. The runtime (Mono 6.8) writes a frame as
    //   "  at Ns.Class.Method (Type arg) [0x0001e] in /path/File.cs:12 "
    // or, without debug symbols, "... [0x0001e] in <32 hex digits of the module id>:0"; native
    // transitions as "  at (wrapper managed-to-native) ..."; and an exception's full text
    // separates inner traces with "   --- End of inner exception stack trace ---".
    // Cleaned frames read "Ns.Class.Method (Type arg) (at /path/File.cs:12)"; paths inside the
    // project folder are shown relative to it.
    public static class StackTraceUtility
    {
        static string projectFolder = "";

        const string EndOfInnerExceptionMarker = "--- End of inner exception stack trace ---";
        // Frames below the engine's reflection trampoline are the engine's own.
        const string EngineInternalsMarker = "at QuarnEngine.SetupCoroutine";
        const string OffsetNoteOpening = "[0x";
        const string FramePrefix = "at ";
        const string FileIntroduction = "  in ";
        const string RethrowPrefix = "Rethrow as ";
        static readonly string[] WrapperMarkers = { "(wrapper managed-to-native)", "(wrapper native-to-managed)", "(wrapper delegate-invoke)", "(wrapper runtime-invoke)" };
        static readonly string[] SystemPrefixes = { "System.", "Mono.", "Microsoft.", "QuarnEngine.", "QuarnEditor.", "(wrapper " };

        // The engine gives the folder with a "/" at its end.
        static void SetProjectFolder(string folder)
        {
            projectFolder = folder == null ? "" : folder.Replace('\\', '/');
        }

        // The caller's stack, this method's frame left out.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        // One line per frame: "Ns.Class:Method(ParamType, ParamType)", then " (at FILE:LINE)"
        // when the frame has a file, except in frames of Debug itself.
        public static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            var text = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                string method = FrameMethodText(frame.GetMethod());
                if (method == null)
                    continue;
                text.Append(method);
                string file = frame.GetFileName();
                if (file != null && !IsDebugFrame(frame.GetMethod()))
                {
                    file = file.Replace('\\', '/');
                    if (projectFolder.Length > 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    text.Append(" (at ").Append(file).Append(':').Append(frame.GetFileLineNumber()).Append(')');
                }
                text.Append('\n');
            }
            return text.ToString();
        }

        // A frame's method as its line starts: "Ns.Class:Method(ParamType, ParamType)"; null for
        // no method or one without a declaring type (such frames are left out). The engine's log
        // keeps these texts per method and builds the lines of a script message itself.
        static string FrameMethodText(System.Reflection.MethodBase method)
        {
            if (method == null)
                return null;
            Type type = method.DeclaringType;
            if (type == null)
                return null;
            var text = new StringBuilder(64);
            string ns = type.Namespace;
            if (!string.IsNullOrEmpty(ns))
                text.Append(ns).Append('.');
            text.Append(type.Name).Append(':').Append(method.Name).Append('(');
            System.Reflection.ParameterInfo[] parameters = method.GetParameters();
            for (int p = 0; p < parameters.Length; p++)
            {
                if (p != 0)
                    text.Append(", ");
                text.Append(parameters[p].ParameterType.Name);
            }
            return text.Append(')').ToString();
        }

        // Frames of Debug itself show no file, so that a message points at Debug's caller.
        static bool IsDebugFrame(System.Reflection.MethodBase method)
        {
            Type type = method.DeclaringType;
            return type.Name == "Debug" && type.Namespace == "QuarnEngine";
        }

        // Whether a frame text (with or without its "at ") belongs to the runtime or the engine.
        static bool IsSystemStacktraceType(object name)
        {
            string frame = (string)name;
            if (frame.StartsWith(FramePrefix))
                frame = frame.Substring(FramePrefix.Length);
            foreach (string prefix in SystemPrefixes)
                if (frame.StartsWith(prefix))
                    return true;
            return false;
        }

        public static string ExtractStringFromException(object exception)
        {
            string message, stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        // The message is the innermost exception's "Type: message"; the trace lists the innermost
        // exception's frames first, each outer exception introduced by "Rethrow as Type: message",
        // then the current stack.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            if (exceptiono == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");
            string own = exception.StackTrace;
            var text = new StringBuilder(own == null ? 512 : own.Length * 2);
            message = "";
            string trace = "";
            while (exception != null)
            {
                string frames = exception.StackTrace ?? "";
                trace = trace.Length == 0 ? frames : frames + "\n" + trace;
                string description = exception.GetType().Name;
                string exceptionMessage = exception.Message;
                if (exceptionMessage != null && exceptionMessage.Trim().Length != 0)
                    description += ": " + exceptionMessage;
                message = description;
                if (exception.InnerException != null)
                    trace = RethrowPrefix + description + "\n" + trace;
                exception = exception.InnerException;
            }
            text.Append(trace).Append('\n');
            text.Append(ExtractFormattedStackTrace(new StackTrace(1, true)));
            stackTrace = text.ToString();
        }

        // Cleans a runtime stack-trace text line by line (see the top of the class). With
        // stripping, runs of system frames shrink to their last frame, whose offset note goes,
        // and everything from the engine's trampoline on is left out.
        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            string[] lines = oldString.Split('\n');
            var result = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();
            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line.StartsWith(EndOfInnerExceptionMarker))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(EngineInternalsMarker))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsSystemStacktraceType(line))
                {
                    if (IsSystemStacktraceType(lines[i + 1]))
                        continue;
                    int offset = line.IndexOf(" " + OffsetNoteOpening);
                    if (offset != -1)
                        line = line.Substring(0, offset);
                }
                if (IsWrapperFrame(line))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith("[") && line.EndsWith("]"))
                    continue;
                if (line.StartsWith(FramePrefix))
                    line = line.Remove(0, FramePrefix.Length);
                int open = line.IndexOf(OffsetNoteOpening);
                int close = open != -1 ? line.IndexOf("]", open) : -1;
                if (open != -1 && close > open)
                    line = line.Remove(open, close - open + 1);
                line = RemoveMissingFileNames(line);
                if (projectFolder.Length > 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');
                int file = line.LastIndexOf(FileIntroduction);
                if (file != -1)
                {
                    line = line.Remove(file, FileIntroduction.Length).Insert(file, " (at ");
                    line = line + ")";
                }
                result.Append(line).Append('\n');
            }
            return result.ToString();
        }

        static bool IsWrapperFrame(string line)
        {
            foreach (string marker in WrapperMarkers)
                if (line.IndexOf(marker) != -1)
                    return true;
            return false;
        }

        // A frame without debug symbols names no file but the module's id: " in <32 hex digits>:0"
        // (older runtimes: " in <filename unknown>:0"). The text goes, with the spaces before it.
        static string RemoveMissingFileNames(string line)
        {
            line = line.Replace(" in <filename unknown>:0", "");
            int search = 0;
            while (true)
            {
                int open = line.IndexOf(" in <", search);
                if (open == -1)
                    break;
                int digits = open + 5;
                int close = digits + 32;
                if (close + 3 <= line.Length && line.Substring(close, 3) == ">:0" && IsHex(line, digits, 32))
                {
                    int start = open;
                    while (start > 0 && line[start - 1] == ' ')
                        --start;
                    line = line.Remove(start, close + 3 - start);
                    search = start;
                }
                else
                {
                    search = open + 1;
                }
            }
            return line.TrimEnd();
        }

        static bool IsHex(string text, int start, int count)
        {
            for (int i = start; i < start + count; i++)
            {
                char c = text[i];
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                    return false;
            }
            return true;
        }
    }
}
