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

        [DllImport("__Internal")] static extern bool PX_UIActivityIndicatorView_isAnimating(ref byte id);
        public virtual bool IsAnimating()
        {
            return _RuntimeNative.Bool(PX_UIActivityIndicatorView_isAnimating(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_startAnimating(ref byte id);
        public virtual void StartAnimating()
        {
            PX_UIActivityIndicatorView_startAnimating(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_stopAnimating(ref byte id);
        public virtual void StopAnimating()
        {
            PX_UIActivityIndicatorView_stopAnimating(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern int PX_UIActivityIndicatorView_get_activityIndicatorViewStyle(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_set_activityIndicatorViewStyle(ref byte id, int value);
        public virtual UIActivityIndicatorViewStyle ActivityIndicatorViewStyle
        {
            get { return (UIActivityIndicatorViewStyle)_RuntimeNative.Int(PX_UIActivityIndicatorView_get_activityIndicatorViewStyle(ref IdUtf8[0])); }
            set { PX_UIActivityIndicatorView_set_activityIndicatorViewStyle(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIActivityIndicatorView_get_color(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_set_color(ref byte id, string value);
        public virtual UIColor Color
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UIActivityIndicatorView_get_color(ref IdUtf8[0])); }
            set { PX_UIActivityIndicatorView_set_color(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIActivityIndicatorView_get_hidesWhenStopped(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIActivityIndicatorView_set_hidesWhenStopped(ref byte id, bool value);
        public virtual bool HidesWhenStopped
        {
            get { return _RuntimeNative.Bool(PX_UIActivityIndicatorView_get_hidesWhenStopped(ref IdUtf8[0])); }
            set { PX_UIActivityIndicatorView_set_hidesWhenStopped(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}
