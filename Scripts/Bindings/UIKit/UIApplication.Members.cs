// Written by Tools/BindingWrappers/generate.py from UIApplication.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIApplication : UIResponder
    {
        const string N = "UIApplication";

        static UIApplication() { _RuntimeInit.EnsureStarted(); }

        public UIApplication(SentinelType key) : base(key) {}
        public UIApplication(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIApplication() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIApplication_sharedApplication();
        public static UIApplication SharedApplication
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIApplication>(PX_UIApplication_sharedApplication()); }
        }
        [DllImport("__Internal")] static extern bool PX_UIApplication_canOpenURL_(ref byte id, string url);
        public virtual bool CanOpenURL(NSURL url)
        {
            return _RuntimeNative.Bool(PX_UIApplication_canOpenURL_(ref IdUtf8[0], _RuntimeNative.IdOf(url)));
        }
        [DllImport("__Internal")] static extern bool PX_UIApplication_openURL_(ref byte id, string url);
        public virtual bool OpenURL(NSURL url)
        {
            return _RuntimeNative.Bool(PX_UIApplication_openURL_(ref IdUtf8[0], _RuntimeNative.IdOf(url)));
        }
        [DllImport("__Internal")] static extern int PX_UIApplication_get_applicationIconBadgeNumber(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIApplication_set_applicationIconBadgeNumber(ref byte id, int value);
        public virtual int ApplicationIconBadgeNumber
        {
            get { return _RuntimeNative.Int(PX_UIApplication_get_applicationIconBadgeNumber(ref IdUtf8[0])); }
            set { PX_UIApplication_set_applicationIconBadgeNumber(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIApplication_get_keyWindow(ref byte id);
        public virtual UIWindow KeyWindow
        {
            get { return _RuntimeNative.Wrap<UIWindow>(PX_UIApplication_get_keyWindow(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIApplication_get_networkActivityIndicatorVisible(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIApplication_set_networkActivityIndicatorVisible(ref byte id, bool value);
        public virtual bool NetworkActivityIndicatorVisible
        {
            get { return _RuntimeNative.Bool(PX_UIApplication_get_networkActivityIndicatorVisible(ref IdUtf8[0])); }
            set { PX_UIApplication_set_networkActivityIndicatorVisible(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIApplication_get_windows(ref byte id);
        public virtual object[] Windows
        {
            get { return _RuntimeNative.Value(PX_UIApplication_get_windows(ref IdUtf8[0])) as object[]; }
        }
    }
}
