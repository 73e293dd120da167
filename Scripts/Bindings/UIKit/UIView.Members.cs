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

        [DllImport("__Internal")] static extern void PX_UIView_addSubview_(string id, string view);
        public virtual void AddSubview(UIView view)
        {
            PX_UIView_addSubview_(Id, _RuntimeNative.IdOf(view));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIView_removeFromSuperview(string id);
        public virtual void RemoveFromSuperview()
        {
            PX_UIView_removeFromSuperview(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIView_get_backgroundColor(string id);
        [DllImport("__Internal")] static extern void PX_UIView_set_backgroundColor(string id, string value);
        public virtual UIColor BackgroundColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UIView_get_backgroundColor(Id)); }
            set { PX_UIView_set_backgroundColor(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIView_get_frame(string id);
        [DllImport("__Internal")] static extern void PX_UIView_set_frame(string id, string value);
        public virtual Rect Frame
        {
            get { return (Rect)_RuntimeNative.Value(PX_UIView_get_frame(Id)); }
            set { PX_UIView_set_frame(Id, _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
    }
}
