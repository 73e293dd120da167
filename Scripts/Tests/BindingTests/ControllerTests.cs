using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.UIKit;
using Pexla.Utils;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // Navigation stacks, the image picker (no source here) and popovers (state only).
    public class ControllerTests
    {
        [DllImport("__Internal")] static extern int PX_test_finishImagePick(string pickerId, string info);
        [DllImport("__Internal")] static extern int PX_test_cancelImagePick(string pickerId);
        [DllImport("__Internal")] static extern int PX_test_tapOutsidePopover(string popoverId);

        [Test]
        public static void ANavigationControllerKeepsItsStack()
        {
            Hooks.Start();
            var navigation = new UINavigationController();
            var root = new UIViewController();
            var second = new UIViewController();
            var third = new UIViewController();
            Assert.IsTrue(navigation.TopViewController == null, "an empty stack has no top");
            navigation.PushViewController(root, false);
            Assert.IsTrue(navigation.PopViewControllerAnimated(false) == null, "the root stays: popping it gives null");
            navigation.PushViewController(second, true);
            navigation.PushViewController(third, true);
            Assert.IsTrue(object.ReferenceEquals(third, navigation.TopViewController), "top");
            Assert.IsTrue(object.ReferenceEquals(third, navigation.VisibleViewController), "visible");
            Assert.Throws<PexlaException>(() => navigation.PushViewController(second, false), "a controller is pushed once");
            object[] stack = navigation.ViewControllers;
            Assert.AreEqual(3, stack.Length, "three in the stack");
            Assert.IsTrue(object.ReferenceEquals(root, stack[0]) && object.ReferenceEquals(third, stack[2]), "bottom first");
            Assert.IsTrue(object.ReferenceEquals(third, navigation.PopViewControllerAnimated(false)), "popped the top");
            navigation.PushViewController(third, false);
            object[] popped = navigation.PopToViewController(root, false);
            Assert.AreEqual(2, popped.Length, "popped to the root");
            Assert.IsTrue(object.ReferenceEquals(second, popped[0]) && object.ReferenceEquals(third, popped[1]), "in stack order");
            Assert.AreEqual(0, navigation.PopToRootViewControllerAnimated(false).Length, "nothing above the root");
            Assert.Throws<PexlaException>(() => navigation.PopToViewController(second, false), "not in the stack");
            navigation.SetViewControllers(new object[] { third, second }, false);
            Assert.IsTrue(object.ReferenceEquals(second, navigation.TopViewController), "a new stack");
            Assert.Throws<PexlaException>(() => navigation.ViewControllers = new object[] { new UIView() }, "only view controllers");
        }

        [Test]
        public static void NoImageSourceIsAvailableAndAPickArrivesThroughTheEvents()
        {
            Hooks.Start();
            foreach (UIImagePickerControllerSourceType source in new[] {
                         UIImagePickerControllerSourceType.UIImagePickerControllerSourceTypePhotoLibrary,
                         UIImagePickerControllerSourceType.UIImagePickerControllerSourceTypeCamera,
                         UIImagePickerControllerSourceType.UIImagePickerControllerSourceTypeSavedPhotosAlbum })
            {
                Assert.IsFalse(UIImagePickerController.IsSourceTypeAvailable(source), "no source " + source);
                Assert.IsTrue(UIImagePickerController.AvailableMediaTypesForSourceType(source) == null, "no media types " + source);
            }
            Assert.IsFalse(UIImagePickerController.IsCameraDeviceAvailable(UIImagePickerControllerCameraDevice.UIImagePickerControllerCameraDeviceFront),
                           "no camera");
            Assert.IsFalse(UIImagePickerController.IsFlashAvailableForCameraDevice(UIImagePickerControllerCameraDevice.UIImagePickerControllerCameraDeviceRear),
                           "no flash");
            var picker = new UIImagePickerController();
            Assert.IsFalse(picker.StartVideoCapture(), "no capture");
            var infos = new List<Dictionary<object, object>>();
            int cancels = 0;
            picker.DidFinishPickingMediaWithInfo += (sender, e) => { Assert.IsTrue(object.ReferenceEquals(sender, picker), "sender"); infos.Add(e.Info); };
            picker.DidCancel += (sender, e) => ++cancels;
            var info = new Dictionary<object, object>();
            info["UIImagePickerControllerMediaType"] = "public.image";
            Assert.AreEqual(1, PX_test_finishImagePick(picker.Id, _Serializer.Serialize(info)), "picked");
            Assert.AreEqual(1, infos.Count, "heard once");
            Assert.AreEqual("public.image", infos[0]["UIImagePickerControllerMediaType"], "the media information");
            Assert.AreEqual(1, PX_test_finishImagePick(picker.Id, _Serializer.Serialize(new object[] { "not a dictionary" })), "picked again");
            Assert.IsTrue(infos[1] == null, "information that is no dictionary arrives as null");
            Assert.AreEqual(1, PX_test_cancelImagePick(picker.Id), "cancelled");
            Assert.AreEqual(1, cancels, "cancel heard");
        }

        class OnlyRequired : UIPopoverControllerDelegate
        {
            public int Dismissed;
            public override void PopoverControllerDidDismissPopover(UIPopoverController popoverController) { ++Dismissed; }
        }

        [Test]
        public static void APopoverDelegateWithOnlyTheRequiredMethodAnnouncesNothingAndHearsTheDismissal()
        {
            Hooks.Start();
            var content = new UIViewController();
            var popover = new UIPopoverController(content);
            Assert.IsTrue(object.ReferenceEquals(content, popover.ContentViewController), "content");
            Assert.IsFalse(popover.PopoverVisible, "not shown");
            Assert.AreEqual(UIPopoverArrowDirection.UIPopoverArrowDirectionUnknown, popover.PopoverArrowDirection, "no arrow before it is shown");
            Hooks.PX_test_clearCallLog();
            var d = new OnlyRequired();
            string log = Hooks.PX_test_callLog();
            Assert.Contains("PX_UIPopoverControllerDelegate_set__popoverControllerDidDismissPopover__handler(" + d.Id + ",", log, "the required method installed");
            Assert.Contains("PX_ProtocolBase_add_optionals(" + d.Id + ",{\"type\":\"Array\",\"value\":[]})", log, "nothing announced");
            popover.Delegate = d;
            var anchor = new UIView(new Rect(0, 0, 100, 100));
            popover.PresentPopoverFromRect(new Rect(10, 10, 20, 20), anchor,
                                           UIPopoverArrowDirection.UIPopoverArrowDirectionLeft | UIPopoverArrowDirection.UIPopoverArrowDirectionRight, false);
            Assert.IsTrue(popover.PopoverVisible, "shown");
            Assert.AreEqual(UIPopoverArrowDirection.UIPopoverArrowDirectionLeft, popover.PopoverArrowDirection, "the first permitted arrow");
            Assert.AreEqual(1, PX_test_tapOutsidePopover(popover.Id), "a tap outside dismisses it: the delegate does not answer should-dismiss");
            Assert.AreEqual(1, d.Dismissed, "did dismiss heard");
            Assert.IsFalse(popover.PopoverVisible, "gone");
            popover.PresentPopoverFromRect(new Rect(10, 10, 20, 20), anchor, UIPopoverArrowDirection.UIPopoverArrowDirectionAny, false);
            popover.DismissPopoverAnimated(false);
            Assert.AreEqual(1, d.Dismissed, "a dismissal the script asks for tells no delegate");
            popover.SetPopoverContentSize(new Size(200, 300), false);
            Assert.AreEqual(new Size(200, 300), popover.PopoverContentSize, "content size");
        }

        [Test]
        public static void WithTheEventAndNoShouldDismissFunctionThePopoverStays()
        {
            Hooks.Start();
            var popover = new UIPopoverController(new UIViewController());
            int dismissed = 0;
            popover.DidDismiss += (sender, e) => ++dismissed;
            Assert.IsTrue(popover.ShouldDismissHandler == null, "no function");
            popover.PresentPopoverFromRect(new Rect(0, 0, 10, 10), new UIView(new Rect(0, 0, 50, 50)), UIPopoverArrowDirection.UIPopoverArrowDirectionAny, false);
            Assert.AreEqual(0, PX_test_tapOutsidePopover(popover.Id), "should-dismiss answers false");
            Assert.IsTrue(popover.PopoverVisible, "still shown");
            popover.ShouldDismissHandler = p => true;
            Assert.AreEqual(1, PX_test_tapOutsidePopover(popover.Id), "now it goes");
            Assert.AreEqual(1, dismissed, "the event");
        }

        // The callback id a delegate-method installation passed, read from the call log.
        static string InstalledCallback(string log, string entry)
        {
            int at = log.IndexOf(entry + "(", System.StringComparison.Ordinal);
            Assert.IsTrue(at >= 0, entry + " called");
            int end = log.IndexOf(')', at);
            string call = log.Substring(at, end - at);
            return call.Substring(call.LastIndexOf(',') + 1);
        }

        [Test]
        public static void ArgumentsWithoutTheirInfoOrViewKeyFailInTheConverterAndReachNoHandler()
        {
            Hooks.Start();
            var picker = new UIImagePickerController();
            int heard = 0;
            Hooks.PX_test_clearCallLog();
            picker.DidFinishPickingMediaWithInfo += (sender, e) => ++heard;
            string cb = InstalledCallback(Hooks.PX_test_callLog(), "PX_UIImagePickerControllerDelegate_set__imagePickerController_didFinishPickingMediaWithInfo__handler");
            Assert.IsTrue(Hooks.PX_test_invokeCallback(cb, "{\"picker\":\"" + picker.Id + "\"}") == null, "no answer");
            Assert.AreEqual(0, heard, "arguments without the info reach no handler");
            var info = new Dictionary<object, object>();
            info["UIImagePickerControllerMediaType"] = "public.image";
            Hooks.PX_test_invokeCallback(cb, "{\"picker\":\"" + picker.Id + "\",\"info\":" + _Serializer.Serialize(info) + "}");
            Assert.AreEqual(1, heard, "whole arguments reach it");

            var wheel = new UIPickerView(new Rect(0, 0, 100, 100));
            int asked = 0;
            Hooks.PX_test_clearCallLog();
            wheel.ViewForRowHandler = (p, row, component, reusing) => { ++asked; return null; };
            string viewCb = InstalledCallback(Hooks.PX_test_callLog(), "PX_UIPickerViewDelegate_set__pickerView_viewForRow_forComponent_reusingView__handler");
            Hooks.PX_test_invokeCallback(viewCb, "{\"pickerView\":\"" + wheel.Id + "\",\"row\":0,\"component\":0}");
            Assert.AreEqual(0, asked, "a view question without its reusable view reaches no function");
            Hooks.PX_test_invokeCallback(viewCb, "{\"pickerView\":\"" + wheel.Id + "\",\"row\":0,\"component\":0,\"view\":\"\"}");
            Assert.AreEqual(1, asked, "a whole question reaches it");
        }
    }
}
