// Written by Tools/BindingWrappers/generate.py from UIControl.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIControl : UIView
    {
        const string N = "UIControl";

        static UIControl() { _RuntimeInit.EnsureStarted(); }

        public UIControl(SentinelType key) : base(key) {}
        public UIControl(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIControl() : base(Sentinel) { CreateNative(N); }
        public UIControl(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern int PX_UIControl_get_contentHorizontalAlignment(string id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_contentHorizontalAlignment(string id, int value);
        public virtual UIControlContentHorizontalAlignment ContentHorizontalAlignment
        {
            get { return (UIControlContentHorizontalAlignment)_RuntimeNative.Int(PX_UIControl_get_contentHorizontalAlignment(Id)); }
            set { PX_UIControl_set_contentHorizontalAlignment(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIControl_get_contentVerticalAlignment(string id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_contentVerticalAlignment(string id, int value);
        public virtual UIControlContentVerticalAlignment ContentVerticalAlignment
        {
            get { return (UIControlContentVerticalAlignment)_RuntimeNative.Int(PX_UIControl_get_contentVerticalAlignment(Id)); }
            set { PX_UIControl_set_contentVerticalAlignment(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_enabled(string id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_enabled(string id, bool value);
        public virtual bool Enabled
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_enabled(Id)); }
            set { PX_UIControl_set_enabled(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_highlighted(string id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_highlighted(string id, bool value);
        public virtual bool Highlighted
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_highlighted(Id)); }
            set { PX_UIControl_set_highlighted(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_selected(string id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_selected(string id, bool value);
        public virtual bool Selected
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_selected(Id)); }
            set { PX_UIControl_set_selected(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIControl_get_state(string id);
        public virtual UIControlState State
        {
            get { return (UIControlState)_RuntimeNative.UInt(PX_UIControl_get_state(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_touchInside(string id);
        public virtual bool TouchInside
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_touchInside(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_tracking(string id);
        public virtual bool Tracking
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_tracking(Id)); }
        }
    }
}
