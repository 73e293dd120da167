using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Security.Cryptography;
using System.Runtime.CompilerServices;
using System.Text;

// The engine module's tests give web forms a boundary source of their own.
[assembly: InternalsVisibleTo("QuarnEngineTests")]

namespace QuarnEngine
{
    // Named fields (text, integers, byte blocks, files) turned into the body and headers of an
    // HTTP POST for WWW: URL-encoded while it holds only text fields, multipart form data as soon
    // as one byte field was added.
    //
    // The multipart boundary is 40 letters and digits from the system's cryptographic source,
    // never from Random: the boundary must not be guessable, and drawing from Random would shift
    // the game's seeded stream. It is drawn again while "--" and the boundary occur in anything
    // the body holds, checked by `headers` and `data` alike, so both always name the same one.
    public sealed class WebForm
    {
        // Fills the buffer with random bytes (tests give their own).
        internal delegate void RandomBytes(byte[] buffer);

        List<byte[]> formData;
        List<string> fieldNames;
        List<string> fileNames;
        List<string> types;
        byte[] boundary;
        bool containsFiles;
        RandomBytes randomBytes;

        const int BoundaryLength = 40;
        static readonly byte[] PngSignature = { 137, 80, 78, 71, 13, 10, 26, 10 };
        static readonly byte[] Crlf = { 13, 10 };
        static readonly byte[] Dashes = { (byte)'-', (byte)'-' };
        static readonly byte[] Symbols = Encoding.ASCII.GetBytes("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        static RandomNumberGenerator s_Random;

        public WebForm() : this(SystemRandomBytes) {}

        internal WebForm(RandomBytes source)
        {
            formData = new List<byte[]>();
            fieldNames = new List<string>();
            fileNames = new List<string>();
            types = new List<string>();
            randomBytes = source;
            boundary = DrawBoundary();
        }

        static void SystemRandomBytes(byte[] buffer)
        {
            if (s_Random == null)
                s_Random = new RNGCryptoServiceProvider();
            lock (s_Random)
                s_Random.GetBytes(buffer);
        }

        // 40 symbols of 62; bytes from 248 up are dropped, so every symbol is equally likely.
        byte[] DrawBoundary()
        {
            byte[] result = new byte[BoundaryLength];
            byte[] draws = new byte[BoundaryLength];
            int filled = 0;
            while (filled < BoundaryLength)
            {
                randomBytes(draws);
                for (int i = 0; i < draws.Length && filled < BoundaryLength; ++i)
                    if (draws[i] < 248)
                        result[filled++] = Symbols[draws[i] % 62];
            }
            return result;
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            formData.Add(e.GetBytes(value));
            types.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString());
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryData(fieldName, contents, fileName, null);
        }

        // A media type holding CR or LF would end its header line early: refused.
        public void AddBinaryData(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            if (mimeType != null && (mimeType.IndexOf('\r') >= 0 || mimeType.IndexOf('\n') >= 0))
                throw new ArgumentException("The media type of a form field must not hold a line break.", "mimeType");
            containsFiles = true;
            bool isPng = contents.Length > 8 && StartsWith(contents, PngSignature);
            if (fileName == null)
                fileName = fieldName + (isPng ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = isPng ? "image/png" : "application/octet-stream";
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            formData.Add(contents);
            types.Add(mimeType);
        }

        public Hashtable headers
        {
            get
            {
                Hashtable table = new Hashtable();
                if (containsFiles)
                {
                    EnsureBoundaryIsUnique();
                    table["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary) + "\"";
                }
                else
                {
                    table["Content-Type"] = "application/x-www-form-urlencoded";
                }
                return table;
            }
        }

        public byte[] data
        {
            get
            {
                if (containsFiles)
                {
                    EnsureBoundaryIsUnique();
                    return MultipartBody();
                }
                return UrlEncodedBody();
            }
        }

        byte[] MultipartBody()
        {
            Encoding ascii = WWW.ProtocolEncoding;
            using (MemoryStream body = new MemoryStream(1024))
            {
                for (int i = 0; i < formData.Count; ++i)
                {
                    Write(body, Crlf);
                    Write(body, Dashes);
                    Write(body, boundary);
                    Write(body, Crlf);
                    Write(body, ascii.GetBytes("Content-Type: "));
                    Write(body, Encoding.UTF8.GetBytes(types[i]));
                    Write(body, Crlf);
                    Write(body, ascii.GetBytes("Content-disposition: form-data; name=\""));
                    Write(body, Encoding.UTF8.GetBytes(HeaderForm(fieldNames[i])));
                    Write(body, ascii.GetBytes("\""));
                    if (fileNames[i] != null)
                    {
                        Write(body, ascii.GetBytes("; filename=\""));
                        Write(body, Encoding.UTF8.GetBytes(HeaderForm(fileNames[i])));
                        Write(body, ascii.GetBytes("\""));
                    }
                    Write(body, Crlf);
                    Write(body, Crlf);
                    Write(body, formData[i]);
                }
                Write(body, Crlf);
                Write(body, Dashes);
                Write(body, boundary);
                Write(body, Dashes);
                Write(body, Crlf);
                return body.ToArray();
            }
        }

        byte[] UrlEncodedBody()
        {
            using (MemoryStream body = new MemoryStream(1024))
            {
                for (int i = 0; i < formData.Count; ++i)
                {
                    if (i > 0)
                        body.WriteByte((byte)'&');
                    Write(body, WebTranscoder.EscapeForUrl(Encoding.UTF8.GetBytes(fieldNames[i])));
                    body.WriteByte((byte)'=');
                    Write(body, WebTranscoder.EscapeForUrl(formData[i]));
                }
                return body.ToArray();
            }
        }

        // A name as its header line carries it: an encoded word when it is not printable ASCII,
        // looks like an encoded word already, or holds a double quote (which would end the
        // quoted text early).
        static string HeaderForm(string name)
        {
            if (!WebTranscoder.IsPrintableAscii(name, Encoding.UTF8) || name.IndexOf("=?") >= 0 || name.IndexOf('"') >= 0)
                return "=?" + Encoding.UTF8.HeaderName + "?Q?" + WebTranscoder.EscapeForHeader(name, Encoding.UTF8) + "?=";
            return name;
        }

        void EnsureBoundaryIsUnique()
        {
            while (BoundaryOccursInBody())
                boundary = DrawBoundary();
        }

        bool BoundaryOccursInBody()
        {
            byte[] delimiter = new byte[BoundaryLength + 2];
            delimiter[0] = (byte)'-';
            delimiter[1] = (byte)'-';
            Array.Copy(boundary, 0, delimiter, 2, BoundaryLength);
            for (int i = 0; i < formData.Count; ++i)
            {
                if (Contains(formData[i], delimiter) || Contains(Encoding.UTF8.GetBytes(HeaderForm(fieldNames[i])), delimiter) ||
                    Contains(Encoding.UTF8.GetBytes(types[i]), delimiter))
                    return true;
                if (fileNames[i] != null && Contains(Encoding.UTF8.GetBytes(HeaderForm(fileNames[i])), delimiter))
                    return true;
            }
            return false;
        }

        static bool Contains(byte[] haystack, byte[] needle)
        {
            for (int start = 0; start + needle.Length <= haystack.Length; ++start)
            {
                int k = 0;
                while (k < needle.Length && haystack[start + k] == needle[k])
                    ++k;
                if (k == needle.Length)
                    return true;
            }
            return false;
        }

        static bool StartsWith(byte[] bytes, byte[] prefix)
        {
            for (int i = 0; i < prefix.Length; ++i)
                if (bytes[i] != prefix[i])
                    return false;
            return true;
        }

        static void Write(MemoryStream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }
    }
}
