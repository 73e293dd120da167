using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.UIKit;
using Pexla.Utils;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // UIKit's views, controls, colours, fonts, the application and the device.
    public class UIKitTests
    {
        [DllImport("__Internal")] static extern void PX_test_setWindows(string key, string windows);

        class SomeAlertDelegate : UIAlertViewDelegate {}
        class SomeDataSource : UIPickerViewDataSource
        {
            public override int PickerViewNumberOfRowsInComponent(UIPickerView pickerView, int component) { return 0; }
            public override int NumberOfComponentsInPickerView(UIPickerView pickerView) { return 0; }
        }
        class SomePopoverDelegate : UIPopoverControllerDelegate
        {
            public override void PopoverControllerDidDismissPopover(UIPopoverController popoverController) {}
        }

        // A value of the property's type that differs from what a new object reads.
        static object ValueFor(PropertyInfo p, object current)
        {
            Type t = p.PropertyType;
            if (t == typeof(string)) return "x" + p.Name;
            if (t == typeof(bool)) return !(bool)current;
            if (t == typeof(int)) return 3;
            if (t == typeof(uint)) return 3u;
            if (t == typeof(float)) return 2.5f;
            if (t == typeof(double)) return 2.5;
            if (t == typeof(Size)) return new Size(2, 3);
            if (t == typeof(Rect)) return new Rect(1, 2, 3, 4);
            if (t.IsEnum)
            {
                Array values = Enum.GetValues(t);
                foreach (object v in values)
                    if (!v.Equals(current))
                        return v;
            }
            if (t == typeof(UIColor)) return new UIColor(0.25f, 0.5f, 0.75f, 1);
            if (t == typeof(UIFont)) return UIFont.SystemFontOfSize(11);
            if (t == typeof(UIAlertViewDelegate)) return new SomeAlertDelegate();
            if (t == typeof(UIPickerViewDataSource)) return new SomeDataSource();
            if (t == typeof(UIPickerViewDelegate)) return new UIPickerViewDelegate();
            if (t == typeof(UIImagePickerControllerDelegate)) return new UIImagePickerControllerDelegate();
            if (t == typeof(UIPopoverControllerDelegate)) return new SomePopoverDelegate();
            if (t == typeof(UIView)) return new UIView(new Rect(0, 0, 5, 5));
            if (t == typeof(UIViewController)) return new UIViewController();
            if (t == typeof(Matrix4x4))
            {
                // An affine transform crosses as its six values only.
                var m = new Matrix4x4();
                m[0, 0] = 2;
                m[1, 1] = 3;
                m[2, 0] = 5;
                return m;
            }
            if (t == typeof(object[]))
            {
                if (p.Name == "MediaTypes") return new object[] { "public.movie" };
                if (p.Name == "ViewControllers") return new object[] { new UIViewController(), new UIViewController() };
                return new object[] { new UIView(new Rect(0, 0, 1, 1)) };
            }
            throw new AssertionException("no value for " + p.Name + " of " + t.Name);
        }

        [Test]
        public static void EverySettablePropertyReadsBackWithExactlyItsTwoCallsLogged()
        {
            Hooks.Start();
            object[] objects = {
                new UIView(new Rect(0, 0, 10, 10)), new UIControl(), new UIAlertView(), new UILabel(new Rect(0, 0, 100, 20)),
                new UIActivityIndicatorView(), UIApplication.SharedApplication, UIDevice.CurrentDevice,
                new UIPickerView(new Rect(0, 0, 320, 216)), new UINavigationController(), new UIImagePickerController(),
                new UIPopoverController(new UIViewController()),
            };
            int checkedCount = 0;
            foreach (object o in objects)
            {
                var wrapper = (_IosBaseClass)o;
                foreach (PropertyInfo p in o.GetType().GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
                {
                    if (!p.CanRead || !p.CanWrite || typeof(Delegate).IsAssignableFrom(p.PropertyType))
                        continue; // function-valued handlers live on the managed side
                    if (p.Name == "ProximityMonitoringEnabled")
                        continue; // no proximity sensor: monitoring stays off whatever is set
                    object before = p.GetValue(o, null);
                    object value = ValueFor(p, before);
                    Hooks.PX_test_clearCallLog();
                    p.SetValue(o, value, null);
                    object back = p.GetValue(o, null);
                    string what = wrapper.ClassName + "." + p.Name;
                    if (value is _IosBaseClass)
                        Assert.IsTrue(object.ReferenceEquals(value, back), what + " reads back the same wrapper");
                    else if (value is object[])
                    {
                        var set = (object[])value;
                        var read = back as object[];
                        Assert.IsTrue(read != null && read.Length == set.Length, what + " reads back as many elements");
                        for (int i = 0; i < set.Length; ++i)
                            Assert.IsTrue(set[i] is string ? set[i].Equals(read[i]) : object.ReferenceEquals(set[i], read[i]), what + " element " + i);
                    }
                    else
                        Assert.AreEqual(value, back, what);
                    // A class the serializer meets for the first time is looked up once in the
                    // native class table; that lookup is the cache's, not the property's.
                    var calls = new List<string>();
                    foreach (string line in Hooks.PX_test_callLog().TrimEnd('\n').Split('\n'))
                        if (!line.StartsWith("PX_getClassHierarchy("))
                            calls.Add(line);
                    string[] lines = calls.ToArray();
                    string key = char.ToLowerInvariant(p.Name[0]) + p.Name.Substring(1);
                    Assert.AreEqual(2, lines.Length, what + " makes two calls: " + string.Join(" | ", lines));
                    Assert.IsTrue(lines[0].StartsWith("PX_" + wrapper.ClassName + "_set_" + key + "(" + wrapper.Id + ","), what + " write: " + lines[0]);
                    Assert.IsTrue(lines[1] == "PX_" + wrapper.ClassName + "_get_" + key + "(" + wrapper.Id + ")", what + " read: " + lines[1]);
                    p.SetValue(o, before, null);
                    ++checkedCount;
                }
            }
            Assert.AreEqual(57, checkedCount, "settable properties checked");
        }

        [Test]
        public static void ImagesRoundTripThroughTexturesWithTheFirstRowAtTheBottom()
        {
            Hooks.Start();
            var texture = new Texture2D(2, 3);
            var pixels = new Color32[6];
            for (int i = 0; i < 6; ++i)
                pixels[i] = new Color32((byte)(10 * i), (byte)(20 + i), 200, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            UIImage image = UIImage.FromTexture2D(texture);
            Assert.AreEqual(new Size(2, 3), image.Size, "the texture's size");
            Texture2D back = image.ToTexture2D();
            Color32[] read = back.GetPixels32();
            for (int i = 0; i < 6; ++i)
                Assert.AreEqual(pixels[i], read[i], "pixel " + i + " (the first row is the bottom one both ways)");
            var other = new Texture2D(3, 3);
            var marks = new Color32[9];
            for (int i = 0; i < 9; ++i)
                marks[i] = new Color32(1, 2, 3, 4);
            other.SetPixels32(marks);
            other.Apply();
            Assert.IsFalse(image.ToTexture2D(other), "a target of another size");
            Color32[] kept = other.GetPixels32();
            for (int i = 0; i < 9; ++i)
                Assert.AreEqual(marks[i], kept[i], "the other texture is unchanged at " + i);
            Assert.IsFalse(image.ToTexture2D((Texture2D)null), "no target");
            var same = new Texture2D(2, 3);
            Assert.IsTrue(image.ToTexture2D(same), "a target of the image's size");
            Assert.AreEqual(pixels[5], same.GetPixels32()[5], "filled");
            Assert.IsTrue(UIImage.FromTexture2D(null) == null, "no texture, no image");
            // A PNG round trip keeps the rows too: the encoded image's top row is the texture's last.
            byte[] png = image.ToByteArray();
            UIImage decoded = UIImage.FromByteArray(png);
            Color32[] again = decoded.ToTexture2D().GetPixels32();
            for (int i = 0; i < 6; ++i)
                Assert.AreEqual(pixels[i], again[i], "PNG pixel " + i);
        }

        [Test]
        public static void ADatePickersDateReadsBackWithinItsBounds()
        {
            Hooks.Start();
            var picker = new UIDatePicker(new Rect(0, 0, 320, 216));
            Assert.IsTrue(Math.Abs((picker.Date - DateTime.UtcNow).TotalMinutes) < 1, "a new picker shows now");
            var epoch = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            picker.Date = epoch;
            Assert.AreEqual(epoch.Ticks, picker.Date.ToUniversalTime().Ticks, "the reference date exactly");
            var later = epoch.AddDays(3).AddSeconds(0.5);
            picker.SetDate(later, true);
            Assert.IsTrue(Math.Abs((picker.Date - later).TotalMilliseconds) < 0.01, "a date with a fraction of a second");
            picker.MinimumDate = new DateTime(2010, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            picker.MaximumDate = new DateTime(2012, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            picker.Date = new DateTime(2005, 6, 1, 0, 0, 0, DateTimeKind.Utc);
            Assert.AreEqual(2010, picker.Date.Year, "raised to the minimum");
            picker.Date = new DateTime(2020, 6, 1, 0, 0, 0, DateTimeKind.Utc);
            Assert.AreEqual(2012, picker.Date.Year, "lowered to the maximum");
        }

        [Test]
        public static void AnImageWithoutPixelsGivesNullsNotAnError()
        {
            Hooks.Start();
            var empty = (UIImage)_ObjectCache.GetOrCreate(typeof(UIImage), Hooks.PX_test_newObject("UIImage", ""));
            Assert.IsTrue(empty.CGImage == null, "no CGImage");
            Assert.IsTrue(empty.ToByteArray() == null, "no PNG form: a null array");
            Assert.IsTrue(empty.ToTexture2D() == null, "no texture");
            Assert.IsFalse(empty.ToTexture2D(new Texture2D(2, 2)), "nothing to fill a texture with");
            UIImage junk = UIImage.FromByteArray(new byte[] { 1, 2, 3 });
            Assert.IsTrue(junk != null && junk.IsNil, "bytes that form no image: an image without a native object, not null");
            Assert.IsTrue(UIImage.FromByteArray(null) == null, "no bytes: null");
        }

        static string Window(UIViewController root)
        {
            string properties = root == null ? "" : "{\"rootViewController\":" + _Serializer.Serialize(root) + "}";
            return Hooks.PX_test_newObject("UIWindow", properties);
        }

        [Test]
        public static void FindKeyWindowTakesTheKeyWindowsRootElseTheFirstWindowWithOne()
        {
            Hooks.Start();
            var a = new UIViewController();
            var b = new UIViewController();
            string keyWithRoot = Window(a), keyWithout = Window(null), second = Window(b), bare = Window(null);
            var notAWindow = new UIView(new Rect(0, 0, 1, 1));
            string[,] cases = {
                // key window, windows, expected root
                { keyWithRoot, "[]", a.Id },
                { keyWithout, "[" + keyWithout + "," + bare + "," + second + "]", b.Id },
                { "", "[" + notAWindow.Id + "," + second + "]", b.Id },
                { keyWithout, "[" + bare + "]", null },
            };
            try
            {
                UIApplication.FindKeyWindow();
                for (int i = 0; i < cases.GetLength(0); ++i)
                {
                    var ids = new List<object>();
                    foreach (string id in cases[i, 1].Trim('[', ']').Split(','))
                        if (id.Length > 0)
                            ids.Add(_ObjectCache.GetOrCreate(id == notAWindow.Id ? typeof(UIView) : typeof(UIWindow), id));
                    PX_test_setWindows(cases[i, 0], _Serializer.Serialize(ids));
                    Hooks.PX_test_clearCallLog();
                    UIViewController found = UIApplication.FindKeyWindow();
                    string log = Hooks.PX_test_callLog();
                    Assert.AreEqual(cases[i, 2], found == null ? null : found.Id, "case " + i);
                    Assert.IsFalse(log.Contains("PX_UIApplication_sharedApplication"), "the shared application is read once");
                    if (i == 0)
                        Assert.IsFalse(log.Contains("PX_UIApplication_get_windows"), "a key window with a root needs no windows");
                }
            }
            finally
            {
                PX_test_setWindows(null, null);
            }
            UIViewController root = UIApplication.FindKeyWindow();
            Assert.IsTrue(root != null && root.View != null, "the screen's window has the engine's controller and its view");
            Assert.IsTrue(object.ReferenceEquals(root, UIApplication.SharedApplication.KeyWindow.RootViewController), "the same controller");
        }

        [Test]
        public static void ViewsFormATreeWithoutCycles()
        {
            Hooks.Start();
            var parent = new UIView(new Rect(0, 0, 100, 100));
            var child = new UIView(new Rect(10, 10, 20, 20));
            parent.AddSubview(child);
            var e = Assert.Throws<PexlaException>(() => child.AddSubview(parent), "adding an ancestor");
            Assert.Contains("NSInvalidArgumentException", e.Message, "reason");
            Assert.Throws<PexlaException>(() => child.AddSubview(child), "adding itself");
            Assert.AreEqual(new Rect(10, 10, 20, 20), child.Frame, "the frame constructor's frame");
            child.RemoveFromSuperview();
            child.AddSubview(parent);
            Assert.Throws<PexlaException>(() => parent.AddSubview(child), "the tree turned the other way");
        }

        [Test]
        public static void LabelsLayOutTheirTextInLines()
        {
            Hooks.Start();
            var label = new UILabel(new Rect(0, 0, 100, 100));
            label.Text = "Restoring purchases, please wait";
            Rect one = label.TextRectForBounds(new Rect(0, 0, 100, 100), 1);
            Rect many = label.TextRectForBounds(new Rect(0, 0, 100, 100), 0);
            UIFont font = label.Font;
            Assert.AreEqual(17f, font.PointSize, "the system font of 17 points");
            Assert.AreEqual("DejaVu Sans", font.FamilyName, "its family");
            Assert.IsTrue(one.width <= 100 && Mathf.Abs(one.height - font.LineHeight) < 0.01f, "one line: " + one);
            Assert.IsTrue(many.height >= 3 * font.LineHeight - 0.01f && many.width <= 100, "wrapped lines: " + many);
            Assert.IsTrue(font.Ascender > 0 && font.Descender < 0 && font.CapHeight > font.XHeight, "metrics");
            Assert.IsTrue(UIFont.FontWithName("NoSuchFont", 12) == null, "an unknown font");
            Assert.IsTrue(Array.IndexOf(UIFont.FontNamesForFamilyName("DejaVu Sans"), "DejaVuSans-Oblique") >= 0, "the oblique face");
            Assert.IsTrue(object.ReferenceEquals(UIColor.BlackColor, label.TextColor), "black text by default");
            // Listing the faces keeps none of their files: only the faces drawn or measured stay open.
            Assert.IsTrue(UIFont.FontNamesForFamilyName("DejaVu Serif").Length > 0, "the serif faces are listed");
            string maps = System.IO.File.ReadAllText("/proc/self/maps");
            Assert.IsTrue(maps.Contains("DejaVuSans.ttf"), "the system font's file is open");
            Assert.IsFalse(maps.Contains("DejaVuSerif"), "no serif face's file is open");
        }

        [Test]
        public static void IndicatorsTurnBetweenStartAndStop()
        {
            Hooks.Start();
            var large = new UIActivityIndicatorView(UIActivityIndicatorViewStyle.UIActivityIndicatorViewStyleWhiteLarge);
            Assert.AreEqual(new Rect(0, 0, 37, 37), large.Frame, "the large style's size");
            Assert.AreEqual(UIActivityIndicatorViewStyle.UIActivityIndicatorViewStyleWhiteLarge, large.ActivityIndicatorViewStyle, "style");
            Assert.IsFalse(large.IsAnimating(), "stopped when made");
            large.StartAnimating();
            Assert.IsTrue(large.IsAnimating(), "turning");
            large.StopAnimating();
            Assert.IsFalse(large.IsAnimating(), "stopped");
        }

        [Test]
        public static void NamedColoursAreSharedAndOthersAreNew()
        {
            Hooks.Start();
            Assert.IsTrue(object.ReferenceEquals(UIColor.ClearColor, UIColor.ClearColor), "one clear colour");
            Assert.IsFalse(object.ReferenceEquals(UIColor.WhiteColor, UIColor.BlackColor), "white is not black");
            UIColor faded = UIColor.WhiteColor.ColorWithAlphaComponent(0.5f);
            Assert.IsTrue(faded != null && !object.ReferenceEquals(faded, UIColor.WhiteColor), "a new colour");
            Assert.IsTrue(UIColor.ColorWithHue(0.5f, 1, 1, 1) != null, "from hue");
        }

        [Test]
        public static IEnumerator TheDeviceIsTheMachineAndItsOrientationIsKnownOnlyWhileNotified()
        {
            Hooks.Start();
            UIDevice device = UIDevice.CurrentDevice;
            Assert.IsTrue(object.ReferenceEquals(device, UIDevice.CurrentDevice), "one device");
            Assert.AreEqual(SystemInfo.deviceUniqueIdentifier.ToUpperInvariant(), device.IdentifierForVendor.UUIDString, "the device identifier");
            Assert.AreEqual(SystemInfo.deviceModel, device.Model, "the model");
            Assert.AreEqual(-1f, device.BatteryLevel, "no level while battery monitoring is off");
            Assert.AreEqual(UIDeviceBatteryState.UIDeviceBatteryStateUnknown, device.BatteryState, "no state while off");
            Assert.IsFalse(device.ProximityState, "no proximity sensor");
            device.ProximityMonitoringEnabled = true;
            Assert.IsFalse(device.ProximityMonitoringEnabled, "monitoring cannot be switched on");
            Assert.AreEqual(UIDeviceOrientation.UIDeviceOrientationUnknown, device.Orientation, "unknown before notifications");
            int heard = 0;
            EventHandler<NSNotificationEventArgs> handler = (sender, e) => ++heard;
            device.OrientationDidChange += handler;
            device.OrientationDidChange += handler;
            device.OrientationDidChange -= handler;
            device.BeginGeneratingDeviceOrientationNotifications();
            Assert.IsTrue(device.GeneratesDeviceOrientationNotifications, "generating");
            ScreenOrientation start = Screen.orientation;
            Assert.AreEqual((int)start, (int)device.Orientation, "the window's orientation");
            Screen.orientation = start == ScreenOrientation.Portrait ? ScreenOrientation.LandscapeLeft : ScreenOrientation.Portrait;
            for (int i = 0; i < 4 && heard == 0; ++i)
                yield return null;
            Assert.AreEqual(1, heard, "one observer left after one of two removals");
            Assert.AreEqual((int)Screen.orientation, (int)device.Orientation, "the new orientation");
            device.OrientationDidChange -= handler;
            device.EndGeneratingDeviceOrientationNotifications();
            Screen.orientation = start;
            yield return null;
            Assert.AreEqual(UIDeviceOrientation.UIDeviceOrientationUnknown, device.Orientation, "unknown again");
        }

        [Test]
        public static void OnlyHttpUrlsAreOpened()
        {
            Hooks.Start();
            UIApplication app = UIApplication.SharedApplication;
            Assert.IsFalse(app.CanOpenURL(null), "no URL");
            Assert.IsFalse(app.CanOpenURL(new NSURL("file:///etc/passwd")), "a file");
            Assert.IsFalse(app.OpenURL(new NSURL("javascript:alert(1)")), "another scheme");
            Assert.IsTrue(app.CanOpenURL(new NSURL("https://example.invalid/")), "https");
        }

        [Test]
        public static void ARoundedRectSendsItsCornerMaskUnsignedAndItsRadiiAsASize()
        {
            Hooks.Start();
            var cases = new[]
            {
                new { Corners = UIRectCorner.UIRectCornerAllCorners, Sent = "4294967295" },
                new { Corners = UIRectCorner.UIRectCornerTopLeft | UIRectCorner.UIRectCornerBottomRight, Sent = "9" },
            };
            foreach (var c in cases)
            {
                Hooks.PX_test_clearCallLog();
                UIBezierPath path = UIBezierPath.BezierPathWithRoundedRect(new Rect(0, 0, 40, 20), c.Corners, new Size(4, 2));
                Assert.IsFalse(path == null || path.IsNil, c.Corners + ": a path");
                string log = Hooks.PX_test_callLog();
                Assert.Contains("PX_UIBezierPath_bezierPathWithRoundedRect_byRoundingCorners_cornerRadii_(", log, c.Corners + ": the entry");
                Assert.Contains("," + c.Sent + ",{\"type\":\"Size\",\"value\":{\"width\":4,\"height\":2}})", log, c.Corners + ": mask and radii");
            }
        }

        [Test]
        public static void AnImageViewsImageClearsWithNullAndADatePickerTakesTheYearOneAndLocalDates()
        {
            Hooks.Start();
            var view = new UIImageView(new Rect(0, 0, 10, 10));
            Assert.IsTrue(view.Image == null, "a view without an image");
            var image = (UIImage)_ObjectCache.GetOrCreate(typeof(UIImage), Hooks.PX_test_newObject("UIImage", ""));
            view.Image = image;
            Assert.IsTrue(object.ReferenceEquals(image, view.Image), "the image set");
            Hooks.PX_test_clearCallLog();
            view.Image = null;
            Assert.Contains("PX_UIImageView_set_image(" + view.Id + ",)", Hooks.PX_test_callLog(), "null sends the empty text");
            Assert.IsTrue(view.Image == null, "and clears the image");

            var picker = new UIDatePicker(new Rect(0, 0, 320, 216));
            var yearOne = new DateTime(0L, DateTimeKind.Utc);
            Hooks.PX_test_clearCallLog();
            picker.Date = yearOne;
            Assert.Contains("PX_UIDatePicker_set_date(" + picker.Id + ",0.0)", Hooks.PX_test_callLog(), "the year one sends 0");
            DateTime back = picker.Date;
            Assert.AreEqual(yearOne, back, "and reads back");
            Assert.AreEqual(DateTimeKind.Utc, back.Kind, "marked universal");
            var instant = new DateTime(2012, 7, 1, 12, 30, 0, DateTimeKind.Utc);
            picker.Date = instant.ToLocalTime();
            Assert.AreEqual(instant, picker.Date, "a local date reads back as its universal instant");
            Assert.AreEqual(DateTimeKind.Utc, picker.Date.Kind, "marked universal too");
        }
    }
}
