using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    // Web forms and URL transcoding, byte for byte, with boundaries from a source of the test's.
    public class WebFormTests
    {
        const string Ordered = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";

        // Each draw fills the buffer from the next of the given byte patterns (the last repeats).
        static WebForm.RandomBytes Source(params byte[][] draws)
        {
            int next = 0;
            return delegate(byte[] buffer)
            {
                byte[] pattern = draws[Math.Min(next++, draws.Length - 1)];
                for (int i = 0; i < buffer.Length; ++i)
                    buffer[i] = pattern[i % pattern.Length];
            };
        }

        static byte[] Counting()
        {
            byte[] b = new byte[40];
            for (int i = 0; i < 40; ++i)
                b[i] = (byte)i;
            return b;
        }

        static string Latin1(byte[] bytes)
        {
            return Encoding.GetEncoding("iso-8859-1").GetString(bytes);
        }

        static byte[] Png(int length)
        {
            byte[] b = new byte[length];
            byte[] signature = { 137, 80, 78, 71, 13, 10, 26, 10 };
            for (int i = 0; i < length; ++i)
                b[i] = i < 8 ? signature[i] : (byte)'x';
            return b;
        }

        [Test]
        public static void PlainFieldsPostUrlEncodedPairs()
        {
            WebForm form = new WebForm(Source(Counting()));
            form.AddField("user name", "a b&c=d");
            form.AddField("n", 42);
            form.AddField("e", "\u00e9", Encoding.GetEncoding("iso-8859-1"));
            form.AddField("u", "\u00e9/?");
            Assert.AreEqual("user+name=a+b%26c%3dd&n=42&e=%e9&u=%c3%a9%2f%3f", Latin1(form.data), "body");
            Hashtable headers = form.headers;
            Assert.AreEqual(1, headers.Count, "one header");
            Assert.AreEqual("application/x-www-form-urlencoded", headers["Content-Type"], "content type");
            Assert.AreEqual(0, new WebForm(Source(Counting())).data.Length, "an empty form has an empty body");
        }

        [Test]
        public static void AByteFieldSwitchesTheWholeFormToMultipart()
        {
            WebForm form = new WebForm(Source(Counting()));
            form.AddField("name", "v a");
            form.AddBinaryData("pic", Png(9), null);
            form.AddBinaryData("raw", Png(8), null);
            form.AddBinaryData("doc", new byte[] { 1, 2 }, "d.txt", "text/plain");
            string b = "--" + Ordered;
            string expected =
                "\r\n" + b + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; name=\"name\"\r\n\r\nv a" +
                "\r\n" + b + "\r\nContent-Type: image/png\r\nContent-disposition: form-data; name=\"pic\"; filename=\"pic.png\"\r\n\r\n" + Latin1(Png(9)) +
                "\r\n" + b + "\r\nContent-Type: application/octet-stream\r\nContent-disposition: form-data; name=\"raw\"; filename=\"raw.dat\"\r\n\r\n" + Latin1(Png(8)) +
                "\r\n" + b + "\r\nContent-Type: text/plain\r\nContent-disposition: form-data; name=\"doc\"; filename=\"d.txt\"\r\n\r\n\u0001\u0002" +
                "\r\n" + b + "--\r\n";
            Assert.AreEqual(expected, Latin1(form.data), "body");
            Assert.AreEqual("multipart/form-data; boundary=\"" + Ordered + "\"", form.headers["Content-Type"], "content type");
        }

        [Test]
        public static void NamesThatCannotStandQuotedBecomeEncodedWords()
        {
            string[][] cases = {
                new string[] { "na\u00efve x", "=?utf-8?Q?na=C3=AFve_x?=" },
                new string[] { "say \"hi\"", "=?utf-8?Q?say_=22hi=22?=" },
                new string[] { "=?x", "=?utf-8?Q?=3D=3Fx?=" },
                new string[] { "line\r\nX: y", "=?utf-8?Q?line=0D=0AX=3A_y?=" },
                new string[] { "plain-name_1", "plain-name_1" },
            };
            foreach (string[] c in cases)
            {
                WebForm form = new WebForm(Source(Counting()));
                form.AddBinaryData(c[0], new byte[] { 7 }, c[0]);
                string body = Encoding.UTF8.GetString(form.data);
                Assert.Contains("name=\"" + c[1] + "\"; filename=\"" + c[1] + "\"\r\n", body, "header form of " + c[0]);
            }
        }

        [Test]
        public static void AMediaTypeWithALineBreakIsRefused()
        {
            WebForm form = new WebForm(Source(Counting()));
            Assert.Throws<ArgumentException>(delegate { form.AddBinaryData("f", new byte[1], "f", "text/plain\r\nX-Evil: 1"); }, "CR LF");
            Assert.Throws<ArgumentException>(delegate { form.AddBinaryData("f", new byte[1], "f", "text/plain\nX"); }, "LF");
            Assert.AreEqual("application/x-www-form-urlencoded", form.headers["Content-Type"], "nothing was added");
        }

        [Test]
        public static void ABoundaryFoundInTheBodyIsDrawnAgainForHeadersAndDataAlike()
        {
            byte[] zeros = new byte[40];
            byte[] ones = new byte[40];
            for (int i = 0; i < 40; ++i)
                ones[i] = 1;
            string first = new string('0', 40), second = new string('1', 40);
            string[] places = { "data", "name", "file" };
            foreach (string place in places)
            {
                WebForm form = new WebForm(Source(zeros, ones));
                string clash = "x--" + first + "y";
                if (place == "data")
                    form.AddBinaryData("f", Encoding.ASCII.GetBytes(clash), "f");
                else if (place == "name")
                    form.AddBinaryData(clash, new byte[1], "f");
                else
                    form.AddBinaryData("f", new byte[1], clash);
                Assert.AreEqual("multipart/form-data; boundary=\"" + second + "\"", form.headers["Content-Type"], "headers, clash in " + place);
                string body = Encoding.ASCII.GetString(form.data);
                Assert.IsTrue(body.StartsWith("\r\n--" + second + "\r\n"), "data uses the new boundary, clash in " + place);
            }
            // Data read first redraws too, and the headers then name the same boundary.
            WebForm late = new WebForm(Source(zeros, ones));
            late.AddBinaryData("f", Encoding.ASCII.GetBytes("--" + first), "f");
            Assert.IsTrue(Encoding.ASCII.GetString(late.data).StartsWith("\r\n--" + second), "data first");
            Assert.AreEqual("multipart/form-data; boundary=\"" + second + "\"", late.headers["Content-Type"], "then headers");
        }

        [Test]
        public static void BoundariesAreLettersAndDigitsAndLeaveRandomAlone()
        {
            // Bytes from 248 up are skipped so that every symbol is equally likely.
            WebForm skipped = new WebForm(Source(new byte[] { 255, 61, 248, 62 }));
            skipped.AddBinaryData("f", new byte[1], "f");
            StringBuilder alternating = new StringBuilder();
            for (int i = 0; i < 20; ++i)
                alternating.Append("z0");
            Assert.AreEqual("multipart/form-data; boundary=\"" + alternating + "\"", skipped.headers["Content-Type"], "skipped draws");

            QuarnEngine.Random.seed = 42;
            for (int i = 0; i < 20; ++i)
            {
                WebForm form = new WebForm();
                form.AddField("a", "b");
                form.AddBinaryData("f", new byte[] { 1 }, null);
                string header = (string)form.headers["Content-Type"];
                string boundary = header.Substring(header.IndexOf('"') + 1, 40);
                foreach (char c in boundary)
                    Assert.IsTrue((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'), "boundary symbol " + c);
                Assert.AreEqual(header.Length, 31 + 40 + 1, "header length");
                byte[] unused = form.data;
                Assert.IsTrue(unused.Length > 0, "body");
            }
            Assert.AreEqual("3 2 5", QuarnEngine.Random.Range(0, 10) + " " + QuarnEngine.Random.Range(0, 10) + " " + QuarnEngine.Random.Range(0, 10), "Random after forms");
        }

        [Test]
        public static void UnescapingKeepsWhatIsNotAnEscape()
        {
            string[][] cases = {
                new string[] { "%zz", "?" },
                new string[] { "%4", "%4" },
                new string[] { "a+b", "a b" },
                new string[] { "a%20b+c", "a b c" },
                new string[] { "%C3%A9%e9", "\u00e9\ufffd" },
                new string[] { "x%", "x%" },
            };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], WWW.UnEscapeURL(c[0]), "UnEscapeURL(" + c[0] + ")");
            Assert.AreEqual("\u00e9", WWW.UnEscapeURL("%e9", Encoding.GetEncoding("iso-8859-1")), "another encoding");
            string plain = "abc";
            Assert.IsTrue(object.ReferenceEquals(plain, WWW.UnEscapeURL(plain)), "unchanged text is the same object");
            Assert.AreEqual(null, WWW.UnEscapeURL(null), "null");
        }

        [Test]
        public static void ResponseHeadersSplitAtTheFirstSeparator()
        {
            Dictionary<string, string> h = WWW.ParseResponseHeaders("X-Key: a: b\nno separator\r\nContent-Type: text/html\rEmpty: \n");
            Assert.AreEqual(3, h.Count, "entries");
            Assert.AreEqual("a: b", h["X-KEY"], "split at the first");
            Assert.AreEqual("text/html", h["CONTENT-TYPE"], "upper-cased name");
            Assert.AreEqual("", h["EMPTY"], "empty value");
            Assert.AreEqual("HTTP/1.1 200 OK", WWW.ParseResponseHeaders("HTTP/1.1 200 OK\nA: 1")["STATUS"], "status line");
            Assert.Throws<ArgumentException>(delegate { WWW.ParseResponseHeaders(null); }, "null");
        }
    }
}
