using System;
using System.Collections.Generic;
using Pexla.Core;
using Pexla.iOS.Native.CoreFoundation;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.QuartzCore;
using Pexla.iOS.Native.UIKit;
using Pexla.Utils;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // The root wrappers: key-value access, CoreFoundation values, images, companions, errors.
    public class CoreTests
    {
        [Test]
        public static void ValuesSetByKeyReadBackAndObjectValuesStayAlive()
        {
            Hooks.Start();
            var o = new NSObject();
            o.SetValue(42, "answer");
            o.SetValue(new Rect(1, 2, 3, 4), "frame");
            Assert.AreEqual(42, o.ValueForKey("answer"), "int");
            Assert.AreEqual(new Rect(1, 2, 3, 4), o.ValueForKey("frame"), "rect");
            var layer = new CALayer();
            string layerId = layer.Id;
            o.SetValue(layer, "layer");
            Assert.IsTrue(object.ReferenceEquals(layer, o.ValueForKey("layer")), "object value");
            Assert.AreEqual(2, Hooks.PX_test_retainCount(layerId), "managed and owner references");
            Assert.Throws<PexlaException>(() => o.ValueForKey("missing"), "unknown key");
            string log = Hooks.PX_test_callLog();
            Assert.Contains("PX_NSObject_setValue_forKey_(" + o.Id + ",{\"type\":\"int\",\"value\":42},answer)", log, "call log");
        }

        [Test]
        public static void CoreFoundationValuesAndCasts()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("CFType", "{\"value\":{\"type\":\"double\",\"value\":2.5}}");
            var cf = (CFType)_ObjectCache.GetOrCreate(typeof(CFType), id);
            Assert.AreEqual(2.5, cf.Value, "value");
            Assert.AreEqual(2.5, cf.DoubleValue, "double");
            Assert.AreEqual(null, cf.StringValue, "no text");
            var cast = cf.Cast<CGColor>();
            Assert.AreEqual("CGColor", cast.ClassName, "class");
            Assert.AreEqual(2.5, cast.Value, "the cast reads the same object");
            Assert.Throws<NullReferenceException>(() => cf.Cast<Uncastable>(), "a class without the (key) constructor");
        }

        // A CoreFoundation class that cannot be a cast's target: it lacks the (key) constructor.
        public class Uncastable : CFType
        {
            public Uncastable(SentinelType key, string id) : base(key, id) {}
        }

        [Test]
        public static void ImagesMoveTexturePixelsWithTheBottomRowFirst()
        {
            Hooks.Start();
            Assert.IsTrue(CGImage.FromTexture2D((Texture2D)null) == null, "null texture");
            var texture = new Texture2D(2, 2);
            var pixels = new Color32[] { new Color32(1, 2, 3, 255), new Color32(4, 5, 6, 255), new Color32(7, 8, 9, 255), new Color32(10, 11, 12, 255) };
            texture.SetPixels32(pixels);
            texture.Apply();
            Hooks.PX_test_clearCallLog();
            var image = CGImage.FromTexture2D(texture);
            Assert.AreEqual(2, image.Width, "width");
            Assert.AreEqual(2, image.Height, "height");
            var wrongSize = new Texture2D(3, 2);
            Assert.IsFalse(image.ToTexture2D(wrongSize), "another size");
            Texture2D back = image.ToTexture2D();
            Color32[] read = back.GetPixels32();
            for (int i = 0; i < 4; ++i)
                Assert.AreEqual(pixels[i], read[i], "pixel " + i);
        }

        public class Note : NativeCompanion {}

        [Test]
        public static void CompanionsAreFoundAgainByTheWrappersId()
        {
            Hooks.Start();
            var o = new NSObject();
            var a = NativeCompanion.GetOrCreate(typeof(Note), o, "");
            Assert.IsTrue(a is Note, "made");
            Assert.AreEqual(o.Id, a.Key, "key");
            Assert.IsTrue(object.ReferenceEquals(a, NativeCompanion.GetOrCreate(typeof(Note), o, null)), "found again");
            Assert.IsTrue(NativeCompanion.GetOrCreate(typeof(string), o, "other") == null, "not a companion class");
            Assert.IsTrue(NativeCompanion.GetOrCreate(typeof(Note), null, "x") == null, "no wrapper");
        }

        [Test]
        public static void ErrorArgumentsCopyTheErrorsThreeValues()
        {
            Hooks.Start();
            string id = Hooks.PX_test_newObject("NSError",
                "{\"code\":{\"type\":\"int\",\"value\":-1009},\"domain\":{\"type\":\"string\",\"value\":\"NSURLErrorDomain\"}," +
                "\"localizedDescription\":{\"type\":\"string\",\"value\":\"The Internet connection appears to be offline.\"}}");
            var error = (NSError)_ObjectCache.GetOrCreate(typeof(NSError), id);
            var args = new PexlaErrorEventArgs(error);
            Assert.AreEqual(-1009, args.Code, "code");
            Assert.AreEqual("NSURLErrorDomain", args.Domain, "domain");
            Assert.AreEqual("The Internet connection appears to be offline.", args.Description, "description");
            Assert.AreEqual(null, error.HelpAnchor, "no help anchor");
        }

        [Test]
        public static void LayersRenderOnlyIntoContexts()
        {
            Hooks.Start();
            var layer = new CALayer();
            layer.RenderInContext(null);
            string context = Hooks.PX_test_newObject("CGContext", "");
            layer.RenderInContext((CGContext)_ObjectCache.GetOrCreate(typeof(CGContext), context));
            string image = Hooks.PX_test_newObject("CGImage", "");
            var notAContext = new CGContext(_IosBaseClass.Sentinel, image);
            Assert.Throws<PexlaException>(() => layer.RenderInContext(notAContext), "an image is no context");
        }

        [Test]
        public static void ALayerRendersItsBackgroundBorderAndSublayersIntoAnImageContext()
        {
            Hooks.Start();
            var layer = new CALayer();
            layer.SetValue(new Rect(1, 1, 6, 6), "bounds");
            layer.SetValue(UIColor.RedColor, "backgroundColor");
            var inner = new CALayer();
            inner.SetValue(new Rect(2, 2, 2, 2), "bounds");
            inner.SetValue(UIColor.BlueColor, "backgroundColor");
            layer.SetValue(new object[] { inner }, "sublayers");
            UIGraphics.UIGraphicsBeginImageContext(new Size(8, 8));
            layer.RenderInContext(UIGraphics.UIGraphicsGetCurrentContext());
            UIImage image = UIGraphics.UIGraphicsGetImageFromCurrentImageContext();
            UIGraphics.UIGraphicsEndImageContext();
            Color32[] px = image.ToTexture2D().GetPixels32();
            // Texture rows start at the bottom: window point (x, y) is pixel (7 - y) * 8 + x.
            Func<int, int, Color32> at = (x, y) => px[(7 - y) * 8 + x];
            Assert.AreEqual(new Color32(0, 0, 0, 0), at(0, 0), "outside the layer");
            Assert.AreEqual(new Color32(255, 0, 0, 255), at(1, 1), "the layer's background");
            Assert.AreEqual(new Color32(255, 0, 0, 255), at(6, 6), "to its far corner");
            Assert.AreEqual(new Color32(0, 0, 255, 255), at(3, 3), "the sublayer, placed in the layer's bounds");
            Assert.AreEqual(new Color32(0, 0, 0, 0), at(7, 7), "past the layer");
        }
    }
}
