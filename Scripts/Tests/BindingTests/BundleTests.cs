using System;
using System.Collections.Generic;
using System.IO;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Bundles, data ranges and file URLs, URL requests and responses, enumerators.
    public class BundleTests
    {
        // A bundle folder: a resource at the top, a localized one in de.lproj and en.lproj.
        static string MakeBundle()
        {
            string root = Path.Combine(Path.GetTempPath(), "pexla-bundle-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(Path.Combine(root, "de.lproj"));
            Directory.CreateDirectory(Path.Combine(root, "en.lproj"));
            Directory.CreateDirectory(Path.Combine(root, "Sounds"));
            File.WriteAllText(Path.Combine(root, "top.txt"), "top");
            File.WriteAllText(Path.Combine(Path.Combine(root, "de.lproj"), "word.txt"), "Wort");
            File.WriteAllText(Path.Combine(Path.Combine(root, "en.lproj"), "word.txt"), "word");
            File.WriteAllText(Path.Combine(Path.Combine(root, "Sounds"), "pop.wav"), "x");
            return root;
        }

        [Test]
        public static void TheMainBundleIsTheApplicationsFolder()
        {
            Hooks.Start();
            NSBundle main = NSBundle.MainBundle;
            Assert.IsTrue(object.ReferenceEquals(main, NSBundle.MainBundle), "one main bundle");
            string exe = main.ExecutablePath;
            Assert.IsTrue(exe != null && File.Exists(exe) && Path.GetDirectoryName(exe) == main.BundlePath, "the executable in the bundle: " + exe);
            Assert.AreEqual(main.BundlePath, main.ResourcePath, "resources are in the bundle folder");
            Assert.AreEqual(main.BundlePath + "/Frameworks", main.PrivateFrameworksPath, "frameworks folder");
            Assert.IsTrue(main.IsLoaded && main.Load(), "the main bundle's code is loaded");
            Assert.IsTrue(main.InfoDictionary.ContainsKey("CFBundleIdentifier"), "information from the player settings");
            Assert.AreEqual(main.BundleIdentifier, main.ObjectForInfoDictionaryKey("CFBundleIdentifier"), "identifier");
            Assert.IsTrue(object.ReferenceEquals(main, NSBundle.BundleWithIdentifier(main.BundleIdentifier)), "found by its identifier");
            Assert.AreEqual(1, NSBundle.AllBundles.Length, "all bundles");
            Assert.AreEqual(Path.Combine(main.BundlePath, "Data"), main.PathForResource("Data", null), "the data folder as a resource");
        }

        [Test]
        public static void ResourcesAreFoundAtTheTopThenInTheirLocalization()
        {
            Hooks.Start();
            string root = MakeBundle();
            try
            {
                var b = new NSBundle(root);
                Assert.AreEqual(root, b.BundlePath, "path");
                Assert.AreEqual(Path.Combine(root, "top.txt"), b.PathForResource("top", "txt"), "a top resource");
                Assert.AreEqual(Path.Combine(Path.Combine(root, "de.lproj"), "word.txt"), b.PathForResource("word", "txt", null, "de"), "a German one");
                Assert.AreEqual(Path.Combine(Path.Combine(root, "Sounds"), "pop.wav"), b.PathForResource("pop", "wav", "Sounds"), "in a folder");
                Assert.IsTrue(b.PathForResource("nothing", "txt") == null, "missing");
                Assert.AreEqual("de,en", string.Join(",", Array.ConvertAll(b.Localizations, x => (string)x)), "localizations");
                Assert.AreEqual(Path.Combine(Path.Combine(root, "Sounds"), "pop.wav"), b.PathsForResourcesOfType("wav", "Sounds")[0], "sounds in their folder");
                Assert.AreEqual("file://" + root + "/top.txt", b.URLForResource("top", "txt").AbsoluteString, "as a URL");
                Assert.AreEqual("fr", NSBundle.PreferredLocalizationsFromArray(new object[] { "de", "fr" }, new object[] { "fr-CA" })[0], "by language");
                Assert.AreEqual("Hello", b.LocalizedStringForKey("greeting", "Hello", null), "no tables: the value");
                Assert.AreEqual("greeting", b.LocalizedStringForKey("greeting", null, null), "or the key");
                var error = new NSError();
                Assert.IsFalse(b.LoadAndReturnError(error), "no code to load");
                Assert.AreEqual(4, error.Code, "the error");
                var e = Assert.Throws<PexlaException>(() => b.LoadNibNamed("Main", null, null), "no nibs");
                Assert.Contains("NSInternalInconsistencyException", e.Message, "reason");
                Assert.IsTrue(new NSBundle(Path.Combine(root, "top.txt")).IsNil, "a file is no bundle");
                Assert.IsTrue(NSBundle.URLForResource("pop", "wav", "Sounds", new NSURL(root, true)) != null, "by the bundle's URL");
            }
            finally
            {
                Directory.Delete(root, true);
            }
        }

        [Test]
        public static void DataRangesAndFileURLs()
        {
            Hooks.Start();
            NSData data = NSData.FromByteArray(new byte[] { 1, 2, 3, 4, 2, 3 });
            NSData needle = NSData.FromByteArray(new byte[] { 2, 3 });
            Assert.AreEqual(new NSRange(1, 2), data.RangeOfData(needle, 0, new NSRange(0, 6)), "first");
            Assert.AreEqual(new NSRange(4, 2), data.RangeOfData(needle, NSDataSearchOptions.NSDataSearchBackwards, new NSRange(0, 6)), "last");
            Assert.AreEqual(new NSRange(0x7fffffff, 0), data.RangeOfData(needle, NSDataSearchOptions.NSDataSearchAnchored, new NSRange(0, 6)), "not at the start");
            Assert.AreEqual("3,4", string.Join(",", Array.ConvertAll(data.SubdataWithRange(new NSRange(2, 2)).ToByteArray(), x => x.ToString())), "subdata");
            var e = Assert.Throws<PexlaException>(() => data.SubdataWithRange(new NSRange(5, 2)), "past the end");
            Assert.Contains("NSRangeException", e.Message, "reason");
            string path = Path.Combine(Path.GetTempPath(), "pexla-data-" + Guid.NewGuid().ToString("N"));
            try
            {
                var url = new NSURL(path, false);
                Assert.IsTrue(data.WriteToURL(url, true), "written to a file URL");
                Assert.AreEqual(6u, new NSData(url).Length, "read back from it");
                var error = new NSError();
                Assert.IsFalse(data.WriteToURL(new NSURL("http://127.0.0.1/x"), NSDataWritingOptions.NSDataWritingAtomic, error), "no writes to http");
                Assert.AreEqual(518, error.Code, "the error");
                Assert.IsTrue(new NSData(new NSURL("ftp://127.0.0.1/x")).IsNil, "no ftp");

                Dictionary<object, object> values = url.ResourceValuesForKeys(new object[] { "NSURLFileSizeKey", "NSURLIsDirectoryKey", "NSURLNameKey" }, (NSError)null);
                Assert.AreEqual(6L, values["NSURLFileSizeKey"], "size");
                Assert.AreEqual(false, values["NSURLIsDirectoryKey"], "no folder");
                Assert.AreEqual(Path.GetFileName(path), values["NSURLNameKey"], "name");
                Assert.IsTrue(url.SetResourceValue(true, "NSURLIsExcludedFromBackupKey", null), "excluded from backup");
                Assert.AreEqual(true, url.ResourceValuesForKeys(new object[] { "NSURLIsExcludedFromBackupKey" }, (NSError)null)["NSURLIsExcludedFromBackupKey"], "reads back");
                var when = new DateTime(2010, 5, 6, 7, 8, 9, DateTimeKind.Utc);
                Assert.IsTrue(url.SetResourceValue(when, "NSURLContentModificationDateKey", null), "modification date set");
                Assert.AreEqual(when, url.ResourceValuesForKeys(new object[] { "NSURLContentModificationDateKey" }, (NSError)null)["NSURLContentModificationDateKey"], "and read");

                NSData bookmark = url.BookmarkDataWithOptions(0, new object[] { "NSURLNameKey" }, null, null);
                var bookmarkFile = new NSURL(path + ".bookmark", false);
                Assert.IsTrue(NSURL.WriteBookmarkData(bookmark, bookmarkFile, 0, null), "bookmark file written");
                NSData readBack = NSURL.BookmarkDataWithContentsOfURL(bookmarkFile, null);
                Assert.AreEqual(Path.GetFileName(path), NSURL.ResourceValuesForKeys(new object[] { "NSURLNameKey" }, readBack)["NSURLNameKey"], "values from the bookmark");
                File.Delete(path + ".bookmark");
                Assert.IsTrue(url.FileReferenceURL.IsFileReferenceURL && !url.IsFileReferenceURL, "a file reference URL");
            }
            finally
            {
                File.Delete(path);
            }
            Assert.AreEqual("/tmp/b", new NSURL("file:///tmp/a/../b").URLByStandardizingPath.Path, "standardized");
            Assert.AreEqual("p", new NSURL("http://h/a;p?q").ParameterString, "parameters");
        }

        [Test]
        public static void RequestsAndResponsesReadBackWhatTheyWereMadeWith()
        {
            Hooks.Start();
            var url = new NSURL("https://127.0.0.1/files/report.pdf");
            var request = new NSURLRequest(url);
            Assert.AreEqual("GET", request.HTTPMethod, "method");
            Assert.AreEqual(60.0, request.TimeoutInterval, "time-out");
            Assert.IsTrue(object.ReferenceEquals(url, request.URL), "URL");
            Assert.IsTrue(request.AllowsCellularAccess && request.HTTPBody == null && request.ValueForHTTPHeaderField("Accept") == null, "defaults");
            Assert.AreEqual(15.0, new NSURLRequest(url, NSURLRequestCachePolicy.NSURLRequestReloadIgnoringLocalCacheData, 15).TimeoutInterval, "a time-out");

            var headers = new Dictionary<object, object>();
            headers["Content-Type"] = "text/html; charset=UTF-8";
            headers["Content-Length"] = "12";
            var http = new NSHTTPURLResponse(url, 404, "HTTP/1.1", headers);
            Assert.AreEqual(404, http.StatusCode, "status");
            Assert.AreEqual("text/html", http.MIMEType, "MIME type");
            Assert.AreEqual("utf-8", http.TextEncodingName, "encoding");
            Assert.AreEqual(12L, http.ExpectedContentLength, "length");
            Assert.AreEqual("report.pdf", http.SuggestedFilename, "file name");
            Assert.AreEqual("12", http.AllHeaderFields["Content-Length"], "header fields");
            Assert.AreEqual("not found", NSHTTPURLResponse.LocalizedStringForStatusCode(404), "status text");
            Hooks.PX_test_clearCallLog();
            var plain = new NSHTTPURLResponse(url, "image/png", 10, null);
            Assert.Contains("PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_(NSHTTPURLResponse,", Hooks.PX_test_callLog(), "the base's entry");
            Assert.AreEqual(10L, plain.ExpectedContentLength, "length");
            Assert.AreEqual(-1L, new NSHTTPURLResponse(url, 200, "HTTP/1.1", null).ExpectedContentLength, "no length");
        }

        [Test]
        public static void EnumeratorsGiveTheRestOfTheirValues()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("NSEnumerator", "{\"items\":" + _Serializer.Serialize(new object[] { 1, "two", 3.5 }) + "}");
            var e = (NSEnumerator)_ObjectCache.GetOrCreate(typeof(NSEnumerator), id);
            Assert.AreEqual(1, e.NextObject(), "first");
            object[] rest = e.AllObjects;
            Assert.AreEqual(2, rest.Length, "the rest");
            Assert.AreEqual("two", rest[0], "second");
            Assert.IsTrue(e.NextObject() == null, "none left");
        }
    }
}
