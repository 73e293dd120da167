// Written by Tools/BindingWrappers/generate.py from UIWindow.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIWindow : UIView
    {
        const string N = "UIWindow";

        static UIWindow() { _RuntimeInit.EnsureStarted(); }

        public UIWindow(SentinelType key) : base(key) {}
        public UIWindow(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIWindow() : base(Sentinel) { CreateNative(N); }
        public UIWindow(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIWindow_get_rootViewController(ref byte id);
        public virtual UIViewController RootViewController
        {
            get { return _RuntimeNative.Wrap<UIViewController>(PX_UIWindow_get_rootViewController(ref IdUtf8[0])); }
        }
    }
}
