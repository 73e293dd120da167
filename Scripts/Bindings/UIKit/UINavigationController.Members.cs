// Written by Tools/BindingWrappers/generate.py from UINavigationController.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UINavigationController : UIViewController
    {
        const string N = "UINavigationController";

        static UINavigationController() { _RuntimeInit.EnsureStarted(); }

        public UINavigationController(SentinelType key) : base(key) {}
        public UINavigationController(SentinelType key, string id) : base(key) { Register(N, id); }
        public UINavigationController() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UINavigationController_popToRootViewControllerAnimated_(ref byte id, bool animated);
        public virtual object[] PopToRootViewControllerAnimated(bool animated)
        {
            return _RuntimeNative.Value(PX_UINavigationController_popToRootViewControllerAnimated_(ref IdUtf8[0], animated)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_UINavigationController_popToViewController_animated_(ref byte id, string viewController, bool animated);
        public virtual object[] PopToViewController(UIViewController viewController, bool animated)
        {
            return _RuntimeNative.Value(PX_UINavigationController_popToViewController_animated_(ref IdUtf8[0], _RuntimeNative.IdOf(viewController), animated)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_UINavigationController_popViewControllerAnimated_(ref byte id, bool animated);
        public virtual UIViewController PopViewControllerAnimated(bool animated)
        {
            return _RuntimeNative.Wrap<UIViewController>(PX_UINavigationController_popViewControllerAnimated_(ref IdUtf8[0], animated));
        }
        [DllImport("__Internal")] static extern void PX_UINavigationController_pushViewController_animated_(ref byte id, string viewController, bool animated);
        public virtual void PushViewController(UIViewController viewController, bool animated)
        {
            PX_UINavigationController_pushViewController_animated_(ref IdUtf8[0], _RuntimeNative.IdOf(viewController), animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UINavigationController_setViewControllers_animated_(ref byte id, string controllers, bool animated);
        public virtual void SetViewControllers(object[] controllers, bool animated)
        {
            PX_UINavigationController_setViewControllers_animated_(ref IdUtf8[0], _Serializer.Serialize(controllers), animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UINavigationController_get_topViewController(ref byte id);
        public virtual UIViewController TopViewController
        {
            get { return _RuntimeNative.Wrap<UIViewController>(PX_UINavigationController_get_topViewController(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UINavigationController_get_viewControllers(ref byte id);
        [DllImport("__Internal")] static extern void PX_UINavigationController_set_viewControllers(ref byte id, string value);
        public virtual object[] ViewControllers
        {
            get { return _RuntimeNative.Value(PX_UINavigationController_get_viewControllers(ref IdUtf8[0])) as object[]; }
            set { PX_UINavigationController_set_viewControllers(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UINavigationController_get_visibleViewController(ref byte id);
        public virtual UIViewController VisibleViewController
        {
            get { return _RuntimeNative.Wrap<UIViewController>(PX_UINavigationController_get_visibleViewController(ref IdUtf8[0])); }
        }
    }
}
