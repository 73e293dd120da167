using System;
using System.IO;
using System.Text;

namespace QuarnEngine
{
    // Byte-level encoders and decoders behind web forms and requests: URL escaping (form fields),
    // the Q encoding of RFC 2047 header words (field and file names) and URL unescaping.
    public sealed class WebTranscoder
    {
        static byte[] upperHexDigits = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        static byte[] lowerHexDigits = Encoding.ASCII.GetBytes("0123456789abcdef");
        static byte urlEscapeChar = (byte)'%';
        static byte urlSpace = (byte)'+';
        // What separates or delimits URL components and form fields: always escaped.
        static byte[] urlForbidden = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        static byte qpEscapeChar = (byte)'=';
        static byte qpSpace = (byte)'_';
        // Every printable character RFC 2047 does not allow in an encoded word of a phrase
        // (letters, digits and ! * + - / are allowed; = ? _ are the encoding's own).
        static byte[] qpForbidden = Encoding.ASCII.GetBytes("\"#$%&'(),.:;<=>?@[\\]^_`{|}~");

        WebTranscoder() {}

        public static byte[] HexPair(byte b, byte[] hexDigits)
        {
            return new byte[] { hexDigits[b >> 4], hexDigits[b & 15] };
        }

        public static byte[] EscapeForUrl(byte[] toEncode)
        {
            return EscapeBytes(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static string EscapeForHeader(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(EscapeBytes(e.GetBytes(toEncode), qpEscapeChar, qpSpace, qpForbidden, true));
        }

        public static string UnescapeUrl(string toDecode, Encoding e)
        {
            return e.GetString(UnescapeBytes(Encoding.ASCII.GetBytes(toDecode), urlEscapeChar, urlSpace));
        }

        public static byte[] EscapeBytes(byte[] input, byte escapeChar, byte space, byte[] forbidden, bool uppercase)
        {
            using (MemoryStream buffer = new MemoryStream(input.Length * 2))
            {
                byte[] digits = uppercase ? upperHexDigits : lowerHexDigits;
                for (int i = 0; i < input.Length; ++i)
                {
                    byte b = input[i];
                    if (b == 32)
                    {
                        buffer.WriteByte(space);
                    }
                    else if (b < 32 || b > 126 || ContainsByte(forbidden, b))
                    {
                        buffer.WriteByte(escapeChar);
                        buffer.Write(HexPair(b, digits), 0, 2);
                    }
                    else
                    {
                        buffer.WriteByte(b);
                    }
                }
                return buffer.ToArray();
            }
        }

        public static byte[] UnescapeBytes(byte[] input, byte escapeChar, byte space)
        {
            using (MemoryStream buffer = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; ++i)
                {
                    if (input[i] == space)
                    {
                        buffer.WriteByte(32);
                    }
                    else if (input[i] == escapeChar && i + 2 < input.Length)
                    {
                        buffer.WriteByte(ParseHexPair(input, i + 1));
                        i += 2;
                    }
                    else
                    {
                        buffer.WriteByte(input[i]);
                    }
                }
                return buffer.ToArray();
            }
        }

        // The byte two hexadecimal digits give; a question mark when either is not one.
        public static byte ParseHexPair(byte[] b, int offset)
        {
            byte v = 0;
            for (int i = offset; i < offset + 2; ++i)
            {
                v = (byte)(v << 4);
                byte c = b[i];
                int d;
                if (c >= (byte)'0' && c <= (byte)'9')
                    d = c - (byte)'0';
                else if (c >= (byte)'A' && c <= (byte)'F')
                    d = c - (byte)'A' + 10;
                else if (c >= (byte)'a' && c <= (byte)'f')
                    d = c - (byte)'a' + 10;
                else
                    return 63;
                v = (byte)(v + d);
            }
            return v;
        }

        public static bool IsPrintableAscii(string s, Encoding e)
        {
            return IsPrintableAscii(e.GetBytes(s));
        }

        public static bool IsPrintableAscii(byte[] input)
        {
            foreach (byte b in input)
                if (b < 32 || b > 126)
                    return false;
            return true;
        }

        public static bool ContainsByte(byte[] array, byte b)
        {
            for (int i = 0; i < array.Length; ++i)
                if (array[i] == b)
                    return true;
            return false;
        }
    }
}
