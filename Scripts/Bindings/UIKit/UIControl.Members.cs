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

        [DllImport("__Internal")] static extern int PX_UIControl_get_contentHorizontalAlignment(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_contentHorizontalAlignment(ref byte id, int value);
        public virtual UIControlContentHorizontalAlignment ContentHorizontalAlignment
        {
            get { return (UIControlContentHorizontalAlignment)_RuntimeNative.Int(PX_UIControl_get_contentHorizontalAlignment(ref IdUtf8[0])); }
            set { PX_UIControl_set_contentHorizontalAlignment(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIControl_get_contentVerticalAlignment(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_contentVerticalAlignment(ref byte id, int value);
        public virtual UIControlContentVerticalAlignment ContentVerticalAlignment
        {
            get { return (UIControlContentVerticalAlignment)_RuntimeNative.Int(PX_UIControl_get_contentVerticalAlignment(ref IdUtf8[0])); }
            set { PX_UIControl_set_contentVerticalAlignment(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_enabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_enabled(ref byte id, bool value);
        public virtual bool Enabled
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_enabled(ref IdUtf8[0])); }
            set { PX_UIControl_set_enabled(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_highlighted(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_highlighted(ref byte id, bool value);
        public virtual bool Highlighted
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_highlighted(ref IdUtf8[0])); }
            set { PX_UIControl_set_highlighted(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_selected(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIControl_set_selected(ref byte id, bool value);
        public virtual bool Selected
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_selected(ref IdUtf8[0])); }
            set { PX_UIControl_set_selected(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIControl_get_state(ref byte id);
        public virtual UIControlState State
        {
            get { return (UIControlState)_RuntimeNative.UInt(PX_UIControl_get_state(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_touchInside(ref byte id);
        public virtual bool TouchInside
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_touchInside(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIControl_get_tracking(ref byte id);
        public virtual bool Tracking
        {
            get { return _RuntimeNative.Bool(PX_UIControl_get_tracking(ref IdUtf8[0])); }
        }
    }
}
