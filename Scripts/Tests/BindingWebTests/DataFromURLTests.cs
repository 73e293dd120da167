using System;
using Pexla.iOS.Native.Foundation;
using QuarnTests;

namespace BindingWebTests
{
    // NSData read from URLs of the servers the native test runs on 127.0.0.1.
    public class DataFromURLTests
    {
        static string Server(string name)
        {
            string url = Environment.GetEnvironmentVariable(name);
            Assert.IsTrue(!string.IsNullOrEmpty(url), name + " is set");
            return url;
        }

        [Test]
        public static void HttpBodiesArriveWhole()
        {
            var data = new NSData(new NSURL(Server("QUARN_BINDING_HTTP") + "receipt"));
            Assert.IsFalse(data.IsNil, "data came");
            Assert.AreEqual("receipt-bytes", System.Text.Encoding.ASCII.GetString(data.ToByteArray()), "the body");
        }

        [Test]
        public static void AnErrorStatusGivesNoData()
        {
            var error = new NSError();
            var data = new NSData(new NSURL(Server("QUARN_BINDING_HTTP") + "missing"), 0, error);
            Assert.IsTrue(data.IsNil, "no data for a 404");
            Assert.AreEqual("NSURLErrorDomain", error.Domain, "domain");
            Assert.AreEqual(-1011, error.Code, "bad server response");
        }

        [Test]
        public static void ASelfSignedServerIsRefused()
        {
            var error = new NSError();
            var data = new NSData(new NSURL(Server("QUARN_BINDING_HTTPS_UNTRUSTED") + "receipt"), 0, error);
            Assert.IsTrue(data.IsNil, "no data from an untrusted peer");
            Assert.AreEqual(-1202, error.Code, "an untrusted certificate: " + error.LocalizedDescription);
        }

        [Test]
        public static void ATrustedCertificateIsAccepted()
        {
            var data = new NSData(new NSURL(Server("QUARN_BINDING_HTTPS_TRUSTED") + "receipt"));
            Assert.IsFalse(data.IsNil, "data from a peer whose certificate is an extra anchor");
        }
    }
}
