using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // The scripts' HTTP client: the request starts when the object is made (a GET of the URL, or
    // a POST of a form's body with the form's headers), runs while frames go on, and is polled
    // through isDone or yielded from a coroutine, which then resumes once it is done. The engine
    // keeps the address of its reference-counted download in the first field; disposing gives
    // the reference back and cancels the transfer.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        internal IntPtr m_Ptr;

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        // The headers are taken before the body is built.
        public WWW(string url, WebForm form)
        {
            string[] flat = FlattenHeaders(form.headers);
            InitWWW(url, form.data, flat);
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        // Header pairs whose name is not an HTTP token, or whose name or value holds CR, LF or
        // NUL, are dropped with an error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        static string[] FlattenHeaders(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            foreach (DictionaryEntry entry in headers)
            {
                flat[i++] = entry.Key.ToString();
                flat[i++] = entry.Value.ToString();
            }
            return flat;
        }

        // Header lines into a table by upper-cased name; a first line that is a status line is
        // kept under "STATUS", lines without ": " are skipped.
        internal static Dictionary<string, string> ParseResponseHeaders(string input)
        {
            if (input == null)
                throw new ArgumentException("The response headers text must not be null");
            Dictionary<string, string> table = new Dictionary<string, string>();
            StringReader reader = new StringReader(input);
            bool first = true;
            string line;
            while ((line = reader.ReadLine()) != null)
            {
                if (first)
                {
                    first = false;
                    if (line.StartsWith("HTTP"))
                    {
                        table["STATUS"] = line;
                        continue;
                    }
                }
                int separator = line.IndexOf(": ");
                if (separator == -1)
                    continue;
                table[line.Substring(0, separator).ToUpper()] = line.Substring(separator + 2);
            }
            return table;
        }

        public static string UnEscapeURL(string s)
        {
            return UnEscapeURL(s, Encoding.UTF8);
        }

        public static string UnEscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return WebTranscoder.UnescapeUrl(s, e);
        }

        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new QuarnException("WWW is not finished downloading yet");
                return ParseResponseHeaders(responseHeadersString);
            }
        }

        public string text
        {
            get
            {
                if (!isDone)
                    throw new QuarnException("WWW is not ready downloading yet");
                return GetResponseEncoding().GetString(bytes);
            }
        }

        internal static Encoding ProtocolEncoding { get { return Encoding.ASCII; } }

        // The character set the response's content type names, else UTF-8; one the runtime
        // does not know is logged and UTF-8 used.
        Encoding GetResponseEncoding()
        {
            string contentType;
            if (responseHeaders.TryGetValue("CONTENT-TYPE", out contentType))
            {
                int i = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
                if (i > -1)
                {
                    int j = contentType.IndexOf('=', i);
                    if (j > -1)
                    {
                        // Cut at the next parameter first, so that a quoted name followed
                        // by another parameter loses both its quotes.
                        string name = contentType.Substring(j + 1);
                        int semicolon = name.IndexOf(';');
                        if (semicolon > -1)
                            name = name.Substring(0, semicolon);
                        name = name.Trim().Trim(new char[] { '\'', '"' }).Trim();
                        try
                        {
                            if (name.Length > 0)
                                return Encoding.GetEncoding(name);
                        }
                        catch (Exception)
                        {
                        }
                        Debug.Log("Unsupported encoding: '" + name + "'");
                    }
                }
            }
            return Encoding.UTF8;
        }

        public Texture2D texture { get { return GetTexture(false); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int bytesDownloaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
