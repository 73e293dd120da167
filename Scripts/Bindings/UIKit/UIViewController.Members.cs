// Written by Tools/BindingWrappers/generate.py from UIViewController.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIViewController : UIResponder
    {
        const string N = "UIViewController";

        static UIViewController() { _RuntimeInit.EnsureStarted(); }

        public UIViewController(SentinelType key) : base(key) {}
        public UIViewController(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIViewController() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIViewController_get_view(ref byte id);
        public virtual UIView View
        {
            get { return _RuntimeNative.Wrap<UIView>(PX_UIViewController_get_view(ref IdUtf8[0])); }
        }
    }
}
