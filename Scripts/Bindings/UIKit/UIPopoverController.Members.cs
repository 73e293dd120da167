// Written by Tools/BindingWrappers/generate.py from UIPopoverController.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIPopoverController : NSObject
    {
        const string N = "UIPopoverController";

        static UIPopoverController() { _RuntimeInit.EnsureStarted(); }

        public UIPopoverController(SentinelType key) : base(key) {}
        public UIPopoverController(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIPopoverController() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern void PX_UIPopoverController_dismissPopoverAnimated_(ref byte id, bool animated);
        public virtual void DismissPopoverAnimated(bool animated)
        {
            PX_UIPopoverController_dismissPopoverAnimated_(ref IdUtf8[0], animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIPopoverController_presentPopoverFromRect_inView_permittedArrowDirections_animated_(ref byte id, string rect, string view, uint arrowDirections, bool animated);
        public virtual void PresentPopoverFromRect(Rect rect, UIView view, UIPopoverArrowDirection arrowDirections, bool animated)
        {
            PX_UIPopoverController_presentPopoverFromRect_inView_permittedArrowDirections_animated_(ref IdUtf8[0], _Serializer.Serialize(rect), _RuntimeNative.IdOf(view), (uint)arrowDirections, animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIPopoverController_setContentViewController_animated_(ref byte id, string viewController, bool animated);
        public virtual void SetContentViewController(UIViewController viewController, bool animated)
        {
            PX_UIPopoverController_setContentViewController_animated_(ref IdUtf8[0], _RuntimeNative.IdOf(viewController), animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIPopoverController_setPopoverContentSize_animated_(ref byte id, string size, bool animated);
        public virtual void SetPopoverContentSize(Size size, bool animated)
        {
            PX_UIPopoverController_setPopoverContentSize_animated_(ref IdUtf8[0], _Serializer.Serialize(size), animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIPopoverController_get_contentViewController(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPopoverController_set_contentViewController(ref byte id, string value);
        public virtual UIViewController ContentViewController
        {
            get { return _RuntimeNative.Wrap<UIViewController>(PX_UIPopoverController_get_contentViewController(ref IdUtf8[0])); }
            set { PX_UIPopoverController_set_contentViewController(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIPopoverController_get_delegate(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPopoverController_set_delegate(ref byte id, string value);
        public virtual UIPopoverControllerDelegate Delegate
        {
            get { return _RuntimeNative.Wrap<UIPopoverControllerDelegate>(PX_UIPopoverController_get_delegate(ref IdUtf8[0])); }
            set { PX_UIPopoverController_set_delegate(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIPopoverController_get_passthroughViews(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPopoverController_set_passthroughViews(ref byte id, string value);
        public virtual object[] PassthroughViews
        {
            get { return _RuntimeNative.Value(PX_UIPopoverController_get_passthroughViews(ref IdUtf8[0])) as object[]; }
            set { PX_UIPopoverController_set_passthroughViews(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIPopoverController_get_popoverArrowDirection(ref byte id);
        public virtual UIPopoverArrowDirection PopoverArrowDirection
        {
            get { return (UIPopoverArrowDirection)_RuntimeNative.UInt(PX_UIPopoverController_get_popoverArrowDirection(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIPopoverController_get_popoverContentSize(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPopoverController_set_popoverContentSize(ref byte id, string value);
        public virtual Size PopoverContentSize
        {
            get { return (Size)_RuntimeNative.Value(PX_UIPopoverController_get_popoverContentSize(ref IdUtf8[0])); }
            set { PX_UIPopoverController_set_popoverContentSize(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIPopoverController_get_popoverVisible(ref byte id);
        public virtual bool PopoverVisible
        {
            get { return _RuntimeNative.Bool(PX_UIPopoverController_get_popoverVisible(ref IdUtf8[0])); }
        }
    }
}
