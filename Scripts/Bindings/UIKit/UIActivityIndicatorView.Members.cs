// Written by Tools/BindingWrappers/generate.py from UIActivityIndicatorView.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIActivityIndicatorView : UIView
    {
        const string N = "UIActivityIndicatorView";

        static UIActivityIndicatorView() { _RuntimeInit.EnsureStarted(); }

        public UIActivityIndicatorView(SentinelType key) : base(key) {}
        public UIActivityIndicatorView(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIActivityIndicatorView() : base(Sentinel) { CreateNative(N); }
        public UIActivityIndicatorView(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern bool PX_UIActivityIndicatorView_isAnimating(string id);
        public virtual bool IsAnimating()
        {
            return _RuntimeNative.Bool(PX_UIActivityIndicatorView_isAnimating(Id));
        }
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_startAnimating(string id);
        public virtual void StartAnimating()
        {
            PX_UIActivityIndicatorView_startAnimating(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_stopAnimating(string id);
        public virtual void StopAnimating()
        {
            PX_UIActivityIndicatorView_stopAnimating(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern int PX_UIActivityIndicatorView_get_activityIndicatorViewStyle(string id);
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_set_activityIndicatorViewStyle(string id, int value);
        public virtual UIActivityIndicatorViewStyle ActivityIndicatorViewStyle
        {
            get { return (UIActivityIndicatorViewStyle)_RuntimeNative.Int(PX_UIActivityIndicatorView_get_activityIndicatorViewStyle(Id)); }
            set { PX_UIActivityIndicatorView_set_activityIndicatorViewStyle(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIActivityIndicatorView_get_color(string id);
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_set_color(string id, string value);
        public virtual UIColor Color
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UIActivityIndicatorView_get_color(Id)); }
            set { PX_UIActivityIndicatorView_set_color(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIActivityIndicatorView_get_hidesWhenStopped(string id);
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_set_hidesWhenStopped(string id, bool value);
        public virtual bool HidesWhenStopped
        {
            get { return _RuntimeNative.Bool(PX_UIActivityIndicatorView_get_hidesWhenStopped(Id)); }
            set { PX_UIActivityIndicatorView_set_hidesWhenStopped(Id, value); _RuntimeNative.Check(); }
        }
    }
}
