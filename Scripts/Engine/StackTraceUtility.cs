using System;
using System.Diagnostics;
using System.Text;

namespace QuarnEngine
{
    // Builds the texts the engine logs for managed exceptions and stack traces. Frames are
    // written as "Namespace.Class:Method(parameters) (at FILE:LINE)", the position only
    // when the debug symbols give one; files inside the project folder are made relative.
    public static class StackTraceUtility
    {
        static string projectFolder = "";

        static void SetProjectFolder(string folder)
        {
            projectFolder = folder == null ? "" : folder.Replace('\\', '/');
        }

        public static string ExtractStackTrace()
        {
            return FormatStackTrace(new StackTrace(1, true));
        }

        static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            Exception e = exception as Exception;
            if (e == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with a non-exception");
            message = Describe(e);
            var trace = new StringBuilder();
            trace.Append(e.StackTrace);
            for (Exception inner = e.InnerException; inner != null; inner = inner.InnerException)
            {
                if (trace.Length > 0 && trace[trace.Length - 1] != '\n')
                    trace.Append('\n');
                trace.Append("Rethrow as ").Append(Describe(inner)).Append('\n').Append(inner.StackTrace);
            }
            stackTrace = trace.ToString();
        }

        static string Describe(Exception e)
        {
            string text = e.GetType().Name;
            if (!string.IsNullOrEmpty(e.Message))
                text += ": " + e.Message;
            return text;
        }

        // Turns the runtime's "  at Ns.Class.Method (args) [0x00000] in /file.cs:12" lines
        // into the engine's form.
        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            var result = new StringBuilder(oldString.Length);
            foreach (string raw in oldString.Split('\n'))
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                if (!line.StartsWith("at "))
                {
                    result.Append(line).Append('\n');
                    continue;
                }
                line = line.Substring(3);
                if (stripEngineInternalInformation && line.StartsWith("QuarnEngine.StackTraceUtility"))
                    continue;
                string position = null;
                int inAt = line.LastIndexOf(" in ");
                if (inAt >= 0)
                {
                    position = line.Substring(inAt + 4).Trim();
                    line = line.Substring(0, inAt);
                }
                int offset = line.IndexOf(" [0x");
                if (offset < 0)
                    offset = line.IndexOf(" <0x");
                if (offset >= 0)
                    line = line.Substring(0, offset);
                int args = line.IndexOf(" (");
                string member = args >= 0 ? line.Substring(0, args) : line;
                string parameters = args >= 0 ? line.Substring(args + 1) : "()";
                int dot = member.LastIndexOf('.');
                if (dot > 0 && member[dot - 1] != '.')
                    member = member.Substring(0, dot) + ":" + member.Substring(dot + 1);
                result.Append(member).Append(parameters);
                if (position != null && position != "<filename unknown>:0")
                    result.Append(" (at ").Append(MakeRelative(position)).Append(')');
                result.Append('\n');
            }
            return result.ToString();
        }

        static string MakeRelative(string position)
        {
            position = position.Replace('\\', '/');
            if (projectFolder.Length > 0 && position.StartsWith(projectFolder))
                return position.Substring(projectFolder.Length);
            return position;
        }

        static string FormatStackTrace(StackTrace trace)
        {
            var result = new StringBuilder();
            for (int i = 0; i < trace.FrameCount; ++i)
            {
                StackFrame frame = trace.GetFrame(i);
                System.Reflection.MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                result.Append(type == null ? "" : type.FullName).Append(':').Append(method.Name).Append('(');
                System.Reflection.ParameterInfo[] ps = method.GetParameters();
                for (int p = 0; p < ps.Length; ++p)
                    result.Append(p == 0 ? "" : ", ").Append(ps[p].ParameterType.Name);
                result.Append(')');
                string file = frame.GetFileName();
                if (!string.IsNullOrEmpty(file))
                    result.Append(" (at ").Append(MakeRelative(file + ":" + frame.GetFileLineNumber())).Append(')');
                result.Append('\n');
            }
            return result.ToString();
        }
    }
}
