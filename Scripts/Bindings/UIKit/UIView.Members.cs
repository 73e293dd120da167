// Written by Tools/BindingWrappers/generate.py from UIView.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIView : UIResponder
    {
        const string N = "UIView";

        static UIView() { _RuntimeInit.EnsureStarted(); }

        public UIView(SentinelType key) : base(key) {}
        public UIView(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIView() : base(Sentinel) { CreateNative(N); }
        public UIView(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern void PX_UIView_addSubview_(ref byte id, string view);
        public virtual void AddSubview(UIView view)
        {
            PX_UIView_addSubview_(ref IdUtf8[0], _RuntimeNative.IdOf(view));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIView_removeFromSuperview(ref byte id);
        public virtual void RemoveFromSuperview()
        {
            PX_UIView_removeFromSuperview(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIView_get_backgroundColor(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIView_set_backgroundColor(ref byte id, string value);
        public virtual UIColor BackgroundColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UIView_get_backgroundColor(ref IdUtf8[0])); }
            set { PX_UIView_set_backgroundColor(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIView_get_frame(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIView_set_frame(ref byte id, string value);
        public virtual Rect Frame
        {
            get { return (Rect)_RuntimeNative.Value(PX_UIView_get_frame(ref IdUtf8[0])); }
            set { PX_UIView_set_frame(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
    }
}
