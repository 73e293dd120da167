using System;
using System.IO;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Bytes through the native side: receipts, files and the concrete data class.
    public class DataTests
    {
        [Test]
        public static void BytesRoundTripAndEmptyOrNullArraysTakeTheirOwnPaths()
        {
            Hooks.Start();
            Hooks.PX_test_clearCallLog();
            Assert.IsTrue(NSData.FromByteArray(null) == null, "null");
            Assert.AreEqual("", Hooks.PX_test_callLog(), "no native call for null");
            NSData empty = NSData.FromByteArray(new byte[0]);
            Assert.Contains("PX_NSObject_alloc_init(NSData)", Hooks.PX_test_callLog(), "empty data is made plainly");
            Hooks.PX_test_clearCallLog();
            Assert.AreEqual(0, empty.ToByteArray().Length, "empty bytes");
            Assert.IsTrue(Hooks.PX_test_callLog().IndexOf("PX_NSData_toByteArray") < 0, "no copy for empty data");
            var bytes = new byte[] { 1, 0, 255 };
            NSData three = NSData.FromByteArray(bytes);
            byte[] back = three.ToByteArray();
            Assert.AreEqual(3, back.Length, "length");
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(bytes[i], back[i], "byte " + i);
            Assert.AreEqual("<0100ff>", three.Description, "description");
            Assert.IsTrue(three.IsEqualToData(new NSData(three)), "a copy is equal");
            Assert.IsFalse(three.IsEqualToData(null), "null is not");
        }

        [Test]
        public static void FilesAreReadAndWrittenWithErrorsReportedIntoTheCallersError()
        {
            Hooks.Start();
            string dir = Path.Combine(Path.GetTempPath(), "pexla-data-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(dir);
            try
            {
                string path = Path.Combine(dir, "receipt.bin");
                NSData data = NSData.FromByteArray(new byte[] { 7, 8, 9 });
                Assert.IsTrue(data.WriteToFile(path, true), "atomic write");
                var read = new NSData(path);
                Assert.AreEqual(3u, read.Length, "read length");
                var error = new NSError();
                Assert.IsFalse(data.WriteToFile(path, NSDataWritingOptions.NSDataWritingWithoutOverwriting, error), "no overwrite");
                Assert.AreEqual(516, error.Code, "error code");
                var missing = new NSData(Path.Combine(dir, "missing"), (NSDataReadingOptions)0, error);
                Assert.IsTrue(missing.IsNil, "no data for a missing file");
                Assert.AreEqual(260, error.Code, "read error code");
                Assert.IsTrue(new NSData(dir).IsNil, "a folder is no data");
            }
            finally
            {
                Directory.Delete(dir, true);
            }
        }

        [Test]
        public static void ConcreteDataComesBackAsNSData()
        {
            Hooks.Start();
            var holder = new NSObject();
            holder.SetValue(NSData.FromByteArray(new byte[] { 42 }), "receipt");
            Hooks.PX_test_clearCallLog();
            var receipt = holder.ValueForKey("receipt") as NSData;
            Assert.IsTrue(receipt != null, "an NSData wrapper");
            Assert.AreEqual(42, (int)receipt.ToByteArray()[0], "its byte");
        }
    }
}
