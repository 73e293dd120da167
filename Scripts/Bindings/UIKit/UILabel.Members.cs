// Written by Tools/BindingWrappers/generate.py from UILabel.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UILabel : UIView
    {
        const string N = "UILabel";

        static UILabel() { _RuntimeInit.EnsureStarted(); }

        public UILabel(SentinelType key) : base(key) {}
        public UILabel(SentinelType key, string id) : base(key) { Register(N, id); }
        public UILabel() : base(Sentinel) { CreateNative(N); }
        public UILabel(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern void PX_UILabel_drawTextInRect_(string id, string rect);
        public virtual void DrawTextInRect(Rect rect)
        {
            PX_UILabel_drawTextInRect_(Id, _Serializer.Serialize(rect));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UILabel_textRectForBounds_limitedToNumberOfLines_(string id, string bounds, int numberOfLines);
        public virtual Rect TextRectForBounds(Rect bounds, int numberOfLines)
        {
            return (Rect)_RuntimeNative.Value(PX_UILabel_textRectForBounds_limitedToNumberOfLines_(Id, _Serializer.Serialize(bounds), numberOfLines));
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_adjustsFontSizeToFitWidth(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_adjustsFontSizeToFitWidth(string id, bool value);
        public virtual bool AdjustsFontSizeToFitWidth
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_adjustsFontSizeToFitWidth(Id)); }
            set { PX_UILabel_set_adjustsFontSizeToFitWidth(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_adjustsLetterSpacingToFitWidth(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_adjustsLetterSpacingToFitWidth(string id, bool value);
        public virtual bool AdjustsLetterSpacingToFitWidth
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_adjustsLetterSpacingToFitWidth(Id)); }
            set { PX_UILabel_set_adjustsLetterSpacingToFitWidth(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UILabel_get_baselineAdjustment(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_baselineAdjustment(string id, int value);
        public virtual UIBaselineAdjustment BaselineAdjustment
        {
            get { return (UIBaselineAdjustment)_RuntimeNative.Int(PX_UILabel_get_baselineAdjustment(Id)); }
            set { PX_UILabel_set_baselineAdjustment(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_enabled(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_enabled(string id, bool value);
        public virtual bool Enabled
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_enabled(Id)); }
            set { PX_UILabel_set_enabled(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_font(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_font(string id, string value);
        public virtual UIFont Font
        {
            get { return _RuntimeNative.Wrap<UIFont>(PX_UILabel_get_font(Id)); }
            set { PX_UILabel_set_font(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_highlighted(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_highlighted(string id, bool value);
        public virtual bool Highlighted
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_highlighted(Id)); }
            set { PX_UILabel_set_highlighted(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_highlightedTextColor(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_highlightedTextColor(string id, string value);
        public virtual UIColor HighlightedTextColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UILabel_get_highlightedTextColor(Id)); }
            set { PX_UILabel_set_highlightedTextColor(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UILabel_get_lineBreakMode(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_lineBreakMode(string id, uint value);
        public virtual NSLineBreakMode LineBreakMode
        {
            get { return (NSLineBreakMode)_RuntimeNative.UInt(PX_UILabel_get_lineBreakMode(Id)); }
            set { PX_UILabel_set_lineBreakMode(Id, (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UILabel_get_minimumFontSize(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_minimumFontSize(string id, float value);
        public virtual float MinimumFontSize
        {
            get { return _RuntimeNative.Float(PX_UILabel_get_minimumFontSize(Id)); }
            set { PX_UILabel_set_minimumFontSize(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UILabel_get_minimumScaleFactor(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_minimumScaleFactor(string id, float value);
        public virtual float MinimumScaleFactor
        {
            get { return _RuntimeNative.Float(PX_UILabel_get_minimumScaleFactor(Id)); }
            set { PX_UILabel_set_minimumScaleFactor(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UILabel_get_numberOfLines(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_numberOfLines(string id, int value);
        public virtual int NumberOfLines
        {
            get { return _RuntimeNative.Int(PX_UILabel_get_numberOfLines(Id)); }
            set { PX_UILabel_set_numberOfLines(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UILabel_get_preferredMaxLayoutWidth(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_preferredMaxLayoutWidth(string id, float value);
        public virtual float PreferredMaxLayoutWidth
        {
            get { return _RuntimeNative.Float(PX_UILabel_get_preferredMaxLayoutWidth(Id)); }
            set { PX_UILabel_set_preferredMaxLayoutWidth(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_shadowColor(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_shadowColor(string id, string value);
        public virtual UIColor ShadowColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UILabel_get_shadowColor(Id)); }
            set { PX_UILabel_set_shadowColor(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_shadowOffset(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_shadowOffset(string id, string value);
        public virtual Size ShadowOffset
        {
            get { return (Size)_RuntimeNative.Value(PX_UILabel_get_shadowOffset(Id)); }
            set { PX_UILabel_set_shadowOffset(Id, _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_text(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_text(string id, string value);
        public virtual string Text
        {
            get { return _RuntimeNative.Text(PX_UILabel_get_text(Id)); }
            set { PX_UILabel_set_text(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UILabel_get_textAlignment(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_textAlignment(string id, int value);
        public virtual NSTextAlignment TextAlignment
        {
            get { return (NSTextAlignment)_RuntimeNative.Int(PX_UILabel_get_textAlignment(Id)); }
            set { PX_UILabel_set_textAlignment(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_textColor(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_textColor(string id, string value);
        public virtual UIColor TextColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UILabel_get_textColor(Id)); }
            set { PX_UILabel_set_textColor(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_userInteractionEnabled(string id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_userInteractionEnabled(string id, bool value);
        public virtual bool UserInteractionEnabled
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_userInteractionEnabled(Id)); }
            set { PX_UILabel_set_userInteractionEnabled(Id, value); _RuntimeNative.Check(); }
        }
    }
}
