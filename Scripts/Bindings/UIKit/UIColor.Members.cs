// Written by Tools/BindingWrappers/generate.py from UIColor.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIColor : NSObject
    {
        const string N = "UIColor";

        static UIColor() { _RuntimeInit.EnsureStarted(); }

        public UIColor(SentinelType key) : base(key) {}
        public UIColor(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIColor() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIColor_blackColor();
        public static UIColor BlackColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_blackColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_blueColor();
        public static UIColor BlueColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_blueColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_brownColor();
        public static UIColor BrownColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_brownColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_clearColor();
        public static UIColor ClearColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_clearColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_cyanColor();
        public static UIColor CyanColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_cyanColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_darkGrayColor();
        public static UIColor DarkGrayColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_darkGrayColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_darkTextColor();
        public static UIColor DarkTextColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_darkTextColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_grayColor();
        public static UIColor GrayColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_grayColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_greenColor();
        public static UIColor GreenColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_greenColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_groupTableViewBackgroundColor();
        public static UIColor GroupTableViewBackgroundColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_groupTableViewBackgroundColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_lightGrayColor();
        public static UIColor LightGrayColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_lightGrayColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_lightTextColor();
        public static UIColor LightTextColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_lightTextColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_magentaColor();
        public static UIColor MagentaColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_magentaColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_orangeColor();
        public static UIColor OrangeColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_orangeColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_purpleColor();
        public static UIColor PurpleColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_purpleColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_redColor();
        public static UIColor RedColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_redColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_scrollViewTexturedBackgroundColor();
        public static UIColor ScrollViewTexturedBackgroundColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_scrollViewTexturedBackgroundColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_underPageBackgroundColor();
        public static UIColor UnderPageBackgroundColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_underPageBackgroundColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_viewFlipsideBackgroundColor();
        public static UIColor ViewFlipsideBackgroundColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_viewFlipsideBackgroundColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_whiteColor();
        public static UIColor WhiteColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_whiteColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_yellowColor();
        public static UIColor YellowColor
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIColor>(PX_UIColor_yellowColor()); }
        }
        [DllImport("__Internal")] static extern string PX_UIColor_colorWithHue_saturation_brightness_alpha_(float hue, float saturation, float brightness, float alpha);
        public static UIColor ColorWithHue(float hue, float saturation, float brightness, float alpha)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIColor>(PX_UIColor_colorWithHue_saturation_brightness_alpha_(hue, saturation, brightness, alpha));
        }
        [DllImport("__Internal")] static extern string PX_UIColor_colorWithAlphaComponent_(ref byte id, float alpha);
        public virtual UIColor ColorWithAlphaComponent(float alpha)
        {
            return _RuntimeNative.Wrap<UIColor>(PX_UIColor_colorWithAlphaComponent_(ref IdUtf8[0], alpha));
        }
        [DllImport("__Internal")] static extern void PX_UIColor_set(ref byte id);
        public virtual void Set()
        {
            PX_UIColor_set(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIColor_setFill(ref byte id);
        public virtual void SetFill()
        {
            PX_UIColor_setFill(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIColor_setStroke(ref byte id);
        public virtual void SetStroke()
        {
            PX_UIColor_setStroke(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
    }
}
