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

        [DllImport("__Internal")] static extern bool PX_UIImageView_isAnimating(string id);
        public virtual bool IsAnimating()
        {
            return _RuntimeNative.Bool(PX_UIImageView_isAnimating(Id));
        }
        [DllImport("__Internal")] static extern void PX_UIImageView_startAnimating(string id);
        public virtual void StartAnimating()
        {
            PX_UIImageView_startAnimating(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIImageView_stopAnimating(string id);
        public virtual void StopAnimating()
        {
            PX_UIImageView_stopAnimating(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern double PX_UIImageView_get_animationDuration(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_animationDuration(string id, double value);
        public virtual double AnimationDuration
        {
            get { return _RuntimeNative.Double(PX_UIImageView_get_animationDuration(Id)); }
            set { PX_UIImageView_set_animationDuration(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_animationImages(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_animationImages(string id, string value);
        public virtual object[] AnimationImages
        {
            get { return _RuntimeNative.Value(PX_UIImageView_get_animationImages(Id)) as object[]; }
            set { PX_UIImageView_set_animationImages(Id, _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIImageView_get_animationRepeatCount(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_animationRepeatCount(string id, int value);
        public virtual int AnimationRepeatCount
        {
            get { return _RuntimeNative.Int(PX_UIImageView_get_animationRepeatCount(Id)); }
            set { PX_UIImageView_set_animationRepeatCount(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIImageView_get_highlighted(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_highlighted(string id, bool value);
        public virtual bool Highlighted
        {
            get { return _RuntimeNative.Bool(PX_UIImageView_get_highlighted(Id)); }
            set { PX_UIImageView_set_highlighted(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_highlightedAnimationImages(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_highlightedAnimationImages(string id, string value);
        public virtual object[] HighlightedAnimationImages
        {
            get { return _RuntimeNative.Value(PX_UIImageView_get_highlightedAnimationImages(Id)) as object[]; }
            set { PX_UIImageView_set_highlightedAnimationImages(Id, _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_highlightedImage(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_highlightedImage(string id, string value);
        public virtual UIImage HighlightedImage
        {
            get { return _RuntimeNative.Wrap<UIImage>(PX_UIImageView_get_highlightedImage(Id)); }
            set { PX_UIImageView_set_highlightedImage(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImageView_get_image(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_image(string id, string value);
        public virtual UIImage Image
        {
            get { return _RuntimeNative.Wrap<UIImage>(PX_UIImageView_get_image(Id)); }
            set { PX_UIImageView_set_image(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIImageView_get_userInteractionEnabled(string id);
        [DllImport("__Internal")] static extern void PX_UIImageView_set_userInteractionEnabled(string id, bool value);
        public virtual bool UserInteractionEnabled
        {
            get { return _RuntimeNative.Bool(PX_UIImageView_get_userInteractionEnabled(Id)); }
            set { PX_UIImageView_set_userInteractionEnabled(Id, value); _RuntimeNative.Check(); }
        }
    }
}
