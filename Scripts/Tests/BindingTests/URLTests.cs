using Pexla.iOS.Native.Foundation;
using QuarnTests;

namespace BindingTests
{
    // URLs and their parts.
    public class URLTests
    {
        [Test]
        public static void AURLAnswersItsParts()
        {
            Hooks.Start();
            var url = new NSURL("https://user:pw@example.com:8443/a/b%20c.txt?q=1#frag");
            string[,] cases = {
                { url.Scheme, "https" }, { url.User, "user" }, { url.Password, "pw" }, { url.Host, "example.com" },
                { url.Path, "/a/b c.txt" }, { url.Query, "q=1" }, { url.Fragment, "frag" },
                { url.LastPathComponent, "b c.txt" }, { url.PathExtension, "txt" },
                { url.URLByDeletingPathExtension.Path, "/a/b c" }, { url.URLByDeletingLastPathComponent.Path, "/a" },
                { url.URLByDeletingLastPathComponent.URLByAppendingPathComponent("d").Path, "/a/d" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], cases[i, 0], "case " + i);
            Assert.AreEqual(8443.0, url.Port, "port");
            Assert.AreEqual(3, url.PathComponents.Length, "path components");
            Assert.IsFalse(url.IsFileURL, "not a file");
        }

        [Test]
        public static void RelativeAndFileURLsResolve()
        {
            Hooks.Start();
            var baseUrl = new NSURL("http://h/a/b/c");
            var rel = new NSURL("../d?x=1", baseUrl);
            Assert.AreEqual("http://h/a/d?x=1", rel.AbsoluteString, "resolved");
            Assert.AreEqual("../d?x=1", rel.RelativeString, "as given");
            Assert.IsTrue(object.ReferenceEquals(baseUrl, rel.BaseURL), "base");
            var file = new NSURL("/tmp/some dir", true);
            Assert.IsTrue(file.IsFileURL, "file URL");
            Assert.AreEqual("/tmp/some dir", file.Path, "file path");
            Assert.IsTrue(new NSURL("no url at all").IsNil, "a text that is no URL gives no object");
            var error = new NSError();
            Assert.IsFalse(new NSURL("/nonexistent/file", false).CheckResourceIsReachableAndReturnError(error), "unreachable");
            Assert.AreEqual(260, error.Code, "the error names what failed");
            Assert.IsTrue(new NSURL("http://h/x").IsEqual(new NSURL("http://h/x")), "equal URLs");
        }

        [Test]
        public static void WithoutAnErrorWrapperTheCallsErrorIsDropped()
        {
            Hooks.Start();
            var missing = new NSURL("/nonexistent/file", false);
            Hooks.PX_test_clearCallLog();
            Assert.IsTrue(NSURL.BookmarkDataWithContentsOfURL(missing, null) == null, "no bookmark");
            Assert.Contains("PX_NSURL_bookmarkDataWithContentsOfURL_error_(" + missing.Id + ",)", Hooks.PX_test_callLog(), "the empty text");
            var error = new NSError();
            Assert.IsTrue(NSURL.BookmarkDataWithContentsOfURL(missing, error) == null, "no bookmark either");
            Assert.IsTrue(error.Code != 0, "a wrapper passed instead names the error");
        }
    }
}
