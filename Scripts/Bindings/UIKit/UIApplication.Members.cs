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
        [DllImport("__Internal")] static extern bool PX_UIApplication_canOpenURL_(string id, string url);
        public virtual bool CanOpenURL(NSURL url)
        {
            return _RuntimeNative.Bool(PX_UIApplication_canOpenURL_(Id, _RuntimeNative.IdOf(url)));
        }
        [DllImport("__Internal")] static extern bool PX_UIApplication_openURL_(string id, string url);
        public virtual bool OpenURL(NSURL url)
        {
            return _RuntimeNative.Bool(PX_UIApplication_openURL_(Id, _RuntimeNative.IdOf(url)));
        }
        [DllImport("__Internal")] static extern int PX_UIApplication_get_applicationIconBadgeNumber(string id);
        [DllImport("__Internal")] static extern void PX_UIApplication_set_applicationIconBadgeNumber(string id, int value);
        public virtual int ApplicationIconBadgeNumber
        {
            get { return _RuntimeNative.Int(PX_UIApplication_get_applicationIconBadgeNumber(Id)); }
            set { PX_UIApplication_set_applicationIconBadgeNumber(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIApplication_get_keyWindow(string id);
        public virtual UIWindow KeyWindow
        {
            get { return _RuntimeNative.Wrap<UIWindow>(PX_UIApplication_get_keyWindow(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIApplication_get_networkActivityIndicatorVisible(string id);
        [DllImport("__Internal")] static extern void PX_UIApplication_set_networkActivityIndicatorVisible(string id, bool value);
        public virtual bool NetworkActivityIndicatorVisible
        {
            get { return _RuntimeNative.Bool(PX_UIApplication_get_networkActivityIndicatorVisible(Id)); }
            set { PX_UIApplication_set_networkActivityIndicatorVisible(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIApplication_get_windows(string id);
        public virtual object[] Windows
        {
            get { return _RuntimeNative.Value(PX_UIApplication_get_windows(Id)) as object[]; }
        }
    }
}
