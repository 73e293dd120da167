// Written by Tools/BindingWrappers/generate.py from UIImageView.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIImageView : UIView
    {
        const string N = "UIImageView";

        static UIImageView() { _RuntimeInit.EnsureStarted(); }

        public UIImageView(SentinelType key) : base(key) {}
        public UIImageView(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIImageView() : base(Sentinel) { CreateNative(N); }
        public UIImageView(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern bool PX_UIImageView_isAnimating(ref byte id);
        public virtual bool IsAnimating()
        {
            return _RuntimeNative.Bool(PX_UIImageView_isAnimating(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern void PX_UIImageView_startAnimating(ref byte id);
        public virtual void StartAnimating()
        {
            PX_UIImageView_startAnimating(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIImageView_stopAnimating(ref byte id);
        public virtual void StopAnimating()
        {
            PX_UIImageView_stopAnimating(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern double PX_UIImageView_get_animationDuration(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_animationDuration(ref byte id, double value);
        public virtual double AnimationDuration
        {
            get { return _RuntimeNative.Double(PX_UIImageView_get_animationDuration(ref IdUtf8[0])); }
            set { PX_UIImageView_set_animationDuration(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_animationImages(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_animationImages(ref byte id, string value);
        public virtual object[] AnimationImages
        {
            get { return _RuntimeNative.Value(PX_UIImageView_get_animationImages(ref IdUtf8[0])) as object[]; }
            set { PX_UIImageView_set_animationImages(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIImageView_get_animationRepeatCount(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_animationRepeatCount(ref byte id, int value);
        public virtual int AnimationRepeatCount
        {
            get { return _RuntimeNative.Int(PX_UIImageView_get_animationRepeatCount(ref IdUtf8[0])); }
            set { PX_UIImageView_set_animationRepeatCount(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIImageView_get_highlighted(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_highlighted(ref byte id, bool value);
        public virtual bool Highlighted
        {
            get { return _RuntimeNative.Bool(PX_UIImageView_get_highlighted(ref IdUtf8[0])); }
            set { PX_UIImageView_set_highlighted(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_highlightedAnimationImages(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_highlightedAnimationImages(ref byte id, string value);
        public virtual object[] HighlightedAnimationImages
        {
            get { return _RuntimeNative.Value(PX_UIImageView_get_highlightedAnimationImages(ref IdUtf8[0])) as object[]; }
            set { PX_UIImageView_set_highlightedAnimationImages(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_highlightedImage(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_highlightedImage(ref byte id, string value);
        public virtual UIImage HighlightedImage
        {
            get { return _RuntimeNative.Wrap<UIImage>(PX_UIImageView_get_highlightedImage(ref IdUtf8[0])); }
            set { PX_UIImageView_set_highlightedImage(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_image(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_image(ref byte id, string value);
        public virtual UIImage Image
        {
            get { return _RuntimeNative.Wrap<UIImage>(PX_UIImageView_get_image(ref IdUtf8[0])); }
            set { PX_UIImageView_set_image(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIImageView_get_userInteractionEnabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_userInteractionEnabled(ref byte id, bool value);
        public virtual bool UserInteractionEnabled
        {
            get { return _RuntimeNative.Bool(PX_UIImageView_get_userInteractionEnabled(ref IdUtf8[0])); }
            set { PX_UIImageView_set_userInteractionEnabled(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}
