using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using Pexla.Core;

namespace Pexla.Utils
{
    // The binding layer's JSON reader and writer. The reader takes texts from the native side
    // and from callbacks, so it trusts nothing: nesting deeper than MaxDepth, malformed text
    // and numbers that fit no 64-bit form are refused with a PexlaException naming the offset.
    public static class Json
    {
        public const int MaxDepth = 64;

        // null for a null text; objects become Dictionary<string, object>, arrays List<object>,
        // integral numbers long, other numbers double, strings string, true/false bool, null null.
        public static object Deserialize(string text)
        {
            if (text == null)
                return null;
            var p = new Parser(text);
            p.SkipBlanks();
            object value = p.ReadValue(0);
            p.SkipBlanks();
            if (p.pos != text.Length)
                throw p.Error("text after the value");
            return value;
        }

        public static string Serialize(object value)
        {
            var sb = new StringBuilder();
            Write(sb, value, 0);
            return sb.ToString();
        }

        public static string Quote(string s)
        {
            var sb = new StringBuilder(s.Length + 2);
            WriteString(sb, s);
            return sb.ToString();
        }

        static void Write(StringBuilder sb, object value, int depth)
        {
            if (depth > MaxDepth)
                throw new PexlaException("JSON value nested deeper than " + MaxDepth);
            if (value == null) { sb.Append("null"); return; }
            string s = value as string;
            if (s != null) { WriteString(sb, s); return; }
            if (value is bool) { sb.Append((bool)value ? "true" : "false"); return; }
            if (value is double || value is float)
            {
                double d = Convert.ToDouble(value, CultureInfo.InvariantCulture);
                if (double.IsNaN(d) || double.IsInfinity(d))
                    throw new PexlaException("JSON has no form for the number " + d.ToString(CultureInfo.InvariantCulture));
                sb.Append(value is float ? ((float)value).ToString("R", CultureInfo.InvariantCulture) : d.ToString("R", CultureInfo.InvariantCulture));
                return;
            }
            if (value is int || value is long || value is uint || value is ulong || value is short || value is ushort || value is byte || value is sbyte || value is decimal)
            {
                sb.Append(Convert.ToString(value, CultureInfo.InvariantCulture));
                return;
            }
            IDictionary dict = value as IDictionary;
            if (dict != null)
            {
                sb.Append('{');
                bool first = true;
                foreach (DictionaryEntry e in dict)
                {
                    if (!first) sb.Append(',');
                    first = false;
                    WriteString(sb, Convert.ToString(e.Key, CultureInfo.InvariantCulture));
                    sb.Append(':');
                    Write(sb, e.Value, depth + 1);
                }
                sb.Append('}');
                return;
            }
            IEnumerable list = value as IEnumerable;
            if (list != null)
            {
                sb.Append('[');
                bool first = true;
                foreach (object e in list)
                {
                    if (!first) sb.Append(',');
                    first = false;
                    Write(sb, e, depth + 1);
                }
                sb.Append(']');
                return;
            }
            WriteString(sb, value.ToString());
        }

        static void WriteString(StringBuilder sb, string s)
        {
            sb.Append('"');
            foreach (char c in s)
            {
                switch (c)
                {
                    case '"': sb.Append("\\\""); break;
                    case '\\': sb.Append("\\\\"); break;
                    case '\b': sb.Append("\\b"); break;
                    case '\f': sb.Append("\\f"); break;
                    case '\n': sb.Append("\\n"); break;
                    case '\r': sb.Append("\\r"); break;
                    case '\t': sb.Append("\\t"); break;
                    default:
                        if (c < 0x20)
                            sb.Append("\\u").Append(((int)c).ToString("x4"));
                        else
                            sb.Append(c);
                        break;
                }
            }
            sb.Append('"');
        }

        sealed class Parser
        {
            readonly string s;
            public int pos;

            public Parser(string text) { s = text; }

            public PexlaException Error(string what)
            {
                return new PexlaException("malformed JSON at offset " + pos + ": " + what);
            }

            public void SkipBlanks()
            {
                while (pos < s.Length && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r'))
                    ++pos;
            }

            public object ReadValue(int depth)
            {
                if (pos >= s.Length)
                    throw Error("value expected");
                char c = s[pos];
                switch (c)
                {
                    case '{': return ReadObject(depth + 1);
                    case '[': return ReadArray(depth + 1);
                    case '"': return ReadString();
                    case 't': Expect("true"); return true;
                    case 'f': Expect("false"); return false;
                    case 'n': Expect("null"); return null;
                }
                if (c == '-' || (c >= '0' && c <= '9'))
                    return ReadNumber();
                throw Error("unexpected character");
            }

            void Expect(string word)
            {
                if (string.CompareOrdinal(s, pos, word, 0, word.Length) != 0)
                    throw Error(word + " expected");
                pos += word.Length;
            }

            Dictionary<string, object> ReadObject(int depth)
            {
                if (depth > MaxDepth)
                    throw Error("nested deeper than " + MaxDepth);
                ++pos;
                var d = new Dictionary<string, object>();
                SkipBlanks();
                if (pos < s.Length && s[pos] == '}') { ++pos; return d; }
                while (true)
                {
                    SkipBlanks();
                    if (pos >= s.Length || s[pos] != '"')
                        throw Error("member name expected");
                    string key = ReadString();
                    SkipBlanks();
                    if (pos >= s.Length || s[pos] != ':')
                        throw Error("':' expected");
                    ++pos;
                    SkipBlanks();
                    d[key] = ReadValue(depth);
                    SkipBlanks();
                    if (pos >= s.Length)
                        throw Error("'}' expected");
                    if (s[pos] == ',') { ++pos; continue; }
                    if (s[pos] == '}') { ++pos; return d; }
                    throw Error("',' or '}' expected");
                }
            }

            List<object> ReadArray(int depth)
            {
                if (depth > MaxDepth)
                    throw Error("nested deeper than " + MaxDepth);
                ++pos;
                var l = new List<object>();
                SkipBlanks();
                if (pos < s.Length && s[pos] == ']') { ++pos; return l; }
                while (true)
                {
                    SkipBlanks();
                    l.Add(ReadValue(depth));
                    SkipBlanks();
                    if (pos >= s.Length)
                        throw Error("']' expected");
                    if (s[pos] == ',') { ++pos; continue; }
                    if (s[pos] == ']') { ++pos; return l; }
                    throw Error("',' or ']' expected");
                }
            }

            string ReadString()
            {
                ++pos;
                var sb = new StringBuilder();
                while (true)
                {
                    if (pos >= s.Length)
                        throw Error("unterminated string");
                    char c = s[pos++];
                    if (c == '"')
                        return sb.ToString();
                    if (c < 0x20)
                        throw Error("control character in string");
                    if (c != '\\') { sb.Append(c); continue; }
                    if (pos >= s.Length)
                        throw Error("unterminated escape");
                    char e = s[pos++];
                    switch (e)
                    {
                        case '"': sb.Append('"'); break;
                        case '\\': sb.Append('\\'); break;
                        case '/': sb.Append('/'); break;
                        case 'b': sb.Append('\b'); break;
                        case 'f': sb.Append('\f'); break;
                        case 'n': sb.Append('\n'); break;
                        case 'r': sb.Append('\r'); break;
                        case 't': sb.Append('\t'); break;
                        case 'u':
                            int code;
                            if (pos + 4 > s.Length || !int.TryParse(s.Substring(pos, 4), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out code))
                                throw Error("bad \\u escape");
                            sb.Append((char)code);
                            pos += 4;
                            break;
                        default: throw Error("unknown escape");
                    }
                }
            }

            object ReadNumber()
            {
                int start = pos;
                bool integral = true;
                if (s[pos] == '-') ++pos;
                int digits = pos;
                while (pos < s.Length && s[pos] >= '0' && s[pos] <= '9') ++pos;
                if (pos == digits)
                    throw Error("digit expected");
                if (pos < s.Length && s[pos] == '.')
                {
                    integral = false;
                    ++pos;
                    int frac = pos;
                    while (pos < s.Length && s[pos] >= '0' && s[pos] <= '9') ++pos;
                    if (pos == frac)
                        throw Error("digit expected after '.'");
                }
                if (pos < s.Length && (s[pos] == 'e' || s[pos] == 'E'))
                {
                    integral = false;
                    ++pos;
                    if (pos < s.Length && (s[pos] == '+' || s[pos] == '-')) ++pos;
                    int exp = pos;
                    while (pos < s.Length && s[pos] >= '0' && s[pos] <= '9') ++pos;
                    if (pos == exp)
                        throw Error("digit expected in exponent");
                }
                string text = s.Substring(start, pos - start);
                if (integral)
                {
                    long l;
                    if (long.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out l))
                        return l;
                    ulong u;
                    if (ulong.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out u))
                        return u;
                }
                double d;
                if (!double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out d) || double.IsInfinity(d))
                    throw Error("number out of range");
                return d;
            }
        }
    }
}
