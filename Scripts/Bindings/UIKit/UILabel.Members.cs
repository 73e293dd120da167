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

        [DllImport("__Internal")] static extern void PX_UILabel_drawTextInRect_(ref byte id, string rect);
        public virtual void DrawTextInRect(Rect rect)
        {
            PX_UILabel_drawTextInRect_(ref IdUtf8[0], _Serializer.Serialize(rect));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UILabel_textRectForBounds_limitedToNumberOfLines_(ref byte id, string bounds, int numberOfLines);
        public virtual Rect TextRectForBounds(Rect bounds, int numberOfLines)
        {
            return (Rect)_RuntimeNative.Value(PX_UILabel_textRectForBounds_limitedToNumberOfLines_(ref IdUtf8[0], _Serializer.Serialize(bounds), numberOfLines));
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_adjustsFontSizeToFitWidth(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_adjustsFontSizeToFitWidth(ref byte id, bool value);
        public virtual bool AdjustsFontSizeToFitWidth
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_adjustsFontSizeToFitWidth(ref IdUtf8[0])); }
            set { PX_UILabel_set_adjustsFontSizeToFitWidth(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_adjustsLetterSpacingToFitWidth(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_adjustsLetterSpacingToFitWidth(ref byte id, bool value);
        public virtual bool AdjustsLetterSpacingToFitWidth
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_adjustsLetterSpacingToFitWidth(ref IdUtf8[0])); }
            set { PX_UILabel_set_adjustsLetterSpacingToFitWidth(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UILabel_get_baselineAdjustment(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_baselineAdjustment(ref byte id, int value);
        public virtual UIBaselineAdjustment BaselineAdjustment
        {
            get { return (UIBaselineAdjustment)_RuntimeNative.Int(PX_UILabel_get_baselineAdjustment(ref IdUtf8[0])); }
            set { PX_UILabel_set_baselineAdjustment(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_enabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_enabled(ref byte id, bool value);
        public virtual bool Enabled
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_enabled(ref IdUtf8[0])); }
            set { PX_UILabel_set_enabled(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_font(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_font(ref byte id, string value);
        public virtual UIFont Font
        {
            get { return _RuntimeNative.Wrap<UIFont>(PX_UILabel_get_font(ref IdUtf8[0])); }
            set { PX_UILabel_set_font(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_highlighted(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_highlighted(ref byte id, bool value);
        public virtual bool Highlighted
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_highlighted(ref IdUtf8[0])); }
            set { PX_UILabel_set_highlighted(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_highlightedTextColor(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_highlightedTextColor(ref byte id, string value);
        public virtual UIColor HighlightedTextColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UILabel_get_highlightedTextColor(ref IdUtf8[0])); }
            set { PX_UILabel_set_highlightedTextColor(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UILabel_get_lineBreakMode(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_lineBreakMode(ref byte id, uint value);
        public virtual NSLineBreakMode LineBreakMode
        {
            get { return (NSLineBreakMode)_RuntimeNative.UInt(PX_UILabel_get_lineBreakMode(ref IdUtf8[0])); }
            set { PX_UILabel_set_lineBreakMode(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UILabel_get_minimumFontSize(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_minimumFontSize(ref byte id, float value);
        public virtual float MinimumFontSize
        {
            get { return _RuntimeNative.Float(PX_UILabel_get_minimumFontSize(ref IdUtf8[0])); }
            set { PX_UILabel_set_minimumFontSize(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UILabel_get_minimumScaleFactor(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_minimumScaleFactor(ref byte id, float value);
        public virtual float MinimumScaleFactor
        {
            get { return _RuntimeNative.Float(PX_UILabel_get_minimumScaleFactor(ref IdUtf8[0])); }
            set { PX_UILabel_set_minimumScaleFactor(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UILabel_get_numberOfLines(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_numberOfLines(ref byte id, int value);
        public virtual int NumberOfLines
        {
            get { return _RuntimeNative.Int(PX_UILabel_get_numberOfLines(ref IdUtf8[0])); }
            set { PX_UILabel_set_numberOfLines(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UILabel_get_preferredMaxLayoutWidth(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_preferredMaxLayoutWidth(ref byte id, float value);
        public virtual float PreferredMaxLayoutWidth
        {
            get { return _RuntimeNative.Float(PX_UILabel_get_preferredMaxLayoutWidth(ref IdUtf8[0])); }
            set { PX_UILabel_set_preferredMaxLayoutWidth(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_shadowColor(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_shadowColor(ref byte id, string value);
        public virtual UIColor ShadowColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UILabel_get_shadowColor(ref IdUtf8[0])); }
            set { PX_UILabel_set_shadowColor(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_shadowOffset(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_shadowOffset(ref byte id, string value);
        public virtual Size ShadowOffset
        {
            get { return (Size)_RuntimeNative.Value(PX_UILabel_get_shadowOffset(ref IdUtf8[0])); }
            set { PX_UILabel_set_shadowOffset(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_text(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_text(ref byte id, string value);
        public virtual string Text
        {
            get { return _RuntimeNative.Text(PX_UILabel_get_text(ref IdUtf8[0])); }
            set { PX_UILabel_set_text(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UILabel_get_textAlignment(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_textAlignment(ref byte id, int value);
        public virtual NSTextAlignment TextAlignment
        {
            get { return (NSTextAlignment)_RuntimeNative.Int(PX_UILabel_get_textAlignment(ref IdUtf8[0])); }
            set { PX_UILabel_set_textAlignment(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UILabel_get_textColor(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_textColor(ref byte id, string value);
        public virtual UIColor TextColor
        {
            get { return _RuntimeNative.Wrap<UIColor>(PX_UILabel_get_textColor(ref IdUtf8[0])); }
            set { PX_UILabel_set_textColor(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UILabel_get_userInteractionEnabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_UILabel_set_userInteractionEnabled(ref byte id, bool value);
        public virtual bool UserInteractionEnabled
        {
            get { return _RuntimeNative.Bool(PX_UILabel_get_userInteractionEnabled(ref IdUtf8[0])); }
            set { PX_UILabel_set_userInteractionEnabled(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}
