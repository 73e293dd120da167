using System;
using System.Collections;
using System.Reflection;
using System.Runtime.Serialization;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    // Counts how often a coroutine that yielded a request went on after it.
    public class RequestWaiter : MonoBehaviour
    {
        public int resumed;
        public bool doneWhenResumed;

        public IEnumerator Wait(WWW www)
        {
            yield return www;
            ++resumed;
            doneWhenResumed = www.isDone;
        }
    }

    // Web requests against the loopback server the native test started (its address is in
    // QUARN_WEB_TEST_SERVER). What the server received is checked by the native test.
    public class WebRequestTests
    {
        static string Url(string path)
        {
            return Environment.GetEnvironmentVariable("QUARN_WEB_TEST_SERVER") + path;
        }

        // A request made straight through the internal call, with a header array scripts could
        // not otherwise pass (odd lengths, repeated names, broken pairs).
        static WWW WithHeaders(string path, string[] headers)
        {
            WWW www = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
            typeof(WWW).GetMethod("InitWWW", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(www, new object[] { Url(path), null, headers });
            return www;
        }

        [Test]
        public static IEnumerator AnEmptyFormIsSentAsAGet()
        {
            WWW www = new WWW(Url("/empty-form"), new WebForm());
            yield return www;
            Assert.IsTrue(www.isDone, "done");
            Assert.AreEqual(null, www.error, "error");
            Assert.AreEqual("ok", www.text, "text");
            www.Dispose();
        }

        [Test]
        public static IEnumerator AFormIsPostedWithItsContentType()
        {
            WebForm form = new WebForm();
            form.AddField("a", "b c");
            WWW www = new WWW(Url("/form"), form);
            yield return www;
            Assert.AreEqual(null, www.error, "error");
            www.Dispose();
        }

        [Test]
        public static IEnumerator HeaderPairsAreReadTwoByTwo()
        {
            WWW odd = WithHeaders("/pairs", new string[] { "A", "1", "B" });
            WWW repeated = WithHeaders("/repeated", new string[] { "A", "1", "A", "2" });
            WWW broken = WithHeaders("/broken", new string[] { "X-Ok", "1", "X-Bad", "a\r\nInjected: yes", "Bad Name", "v", "X-Nul", "a\0b", "X-Lf\n", "v" });
            while (!odd.isDone || !repeated.isDone || !broken.isDone)
                yield return null;
            Assert.AreEqual(null, odd.error, "odd");
            Assert.AreEqual(null, repeated.error, "repeated");
            Assert.AreEqual(null, broken.error, "broken");
            odd.Dispose();
            repeated.Dispose();
            broken.Dispose();
        }

        [Test]
        public static IEnumerator TextFollowsTheDeclaredCharacterSet()
        {
            WWW plain = new WWW(Url("/utf8"));
            WWW latin1 = new WWW(Url("/latin1"));
            WWW empty = new WWW(Url("/empty-charset"));
            WWW windows = new WWW(Url("/windows-1252"));
            while (!plain.isDone || !latin1.isDone || !empty.isDone || !windows.isDone)
                yield return null;
            Assert.AreEqual("h\u00e9", plain.text, "no character set: UTF-8");
            Assert.AreEqual("caf\u00e9", latin1.text, "quoted ISO-8859-1 with a parameter after it");
            Assert.AreEqual("\u00e9", empty.text, "an empty character set is logged and read as UTF-8");
            string euro = windows.text;
            Console.WriteLine("windows-1252 decodes: " + (euro == "\u20ac" ? "yes" : "no"));
            Assert.IsTrue(euro == "\u20ac" || euro == "\ufffd", "windows-1252 gave " + euro);
            plain.Dispose();
            latin1.Dispose();
            empty.Dispose();
            windows.Dispose();
        }

        [Test]
        public static IEnumerator ResponseHeadersSplitAtTheFirstSeparator()
        {
            WWW www = new WWW(Url("/x-key"));
            yield return www;
            Assert.AreEqual("a: b", www.responseHeaders["X-KEY"], "X-Key");
            Assert.Contains("X-Key: a: b\n", www.responseHeadersString, "headers text");
            www.Dispose();
        }

        [Test]
        public static IEnumerator AFailedStatusEndsWithAnErrorAndTheBody()
        {
            WWW www = new WWW(Url("/missing"));
            yield return www;
            Assert.IsTrue(www.error != null && www.error.StartsWith("404"), "error " + www.error);
            Assert.IsTrue(www.bytes != null, "bytes: what arrived before the transfer was ended");
            www.Dispose();
        }

        [Test]
        public static void BeforeItIsDoneBytesAreEmptyAndTextRaises()
        {
            WWW www = new WWW(Url("/paused"));
            Assert.IsFalse(www.isDone, "not done at once");
            Assert.AreEqual(0, www.bytes.Length, "bytes");
            Assert.Throws<QuarnException>(delegate { string t = www.text; }, "text");
            Assert.Throws<QuarnException>(delegate { object h = www.responseHeaders; }, "responseHeaders");
            www.Dispose();
        }

        [Test]
        public static IEnumerator DisposingTwiceDoesNothingTheSecondTime()
        {
            WWW www = new WWW(Url("/utf8"));
            yield return www;
            www.Dispose();
            www.Dispose();
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { bool d = www.isDone; }, "isDone after Dispose");
            Assert.AreEqual("WWW class has already been disposed.", e.Message, "message");
            Assert.Throws<NullReferenceException>(delegate { byte[] b = www.bytes; }, "bytes after Dispose");
        }

        [Test]
        public static IEnumerator ACoroutineYieldingARequestResumesOnceWhenItIsDone()
        {
            GameObject go = new GameObject("waiter");
            RequestWaiter waiter = go.AddComponent<RequestWaiter>();
            WWW www = new WWW(Url("/utf8"));
            waiter.StartCoroutine(waiter.Wait(www));
            Assert.AreEqual(0, waiter.resumed, "not before the request is done");
            while (!www.isDone)
                yield return null;
            for (int i = 0; i < 5; ++i)
                yield return null;
            Assert.AreEqual(1, waiter.resumed, "resumed once");
            Assert.IsTrue(waiter.doneWhenResumed, "the request was done when it resumed");
            www.Dispose();
            // The finished coroutine's record lives until its managed handle is finalised.
            GC.Collect();
            GC.WaitForPendingFinalizers();
            yield return null;
        }

        [Test]
        public static IEnumerator ADownloadedImageBecomesATexture()
        {
            WWW www = new WWW(Url("/image"));
            Texture2D before = www.texture;
            Assert.IsTrue(before != null, "a placeholder before it is done");
            yield return www;
            Texture2D texture = www.texture;
            Assert.IsTrue(texture != null && texture != before, "a new texture per call");
            www.Dispose();
        }
    }
}
