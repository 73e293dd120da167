// Written by Tools/BindingWrappers/generate.py from UIFont.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIFont : NSObject
    {
        const string N = "UIFont";

        static UIFont() { _RuntimeInit.EnsureStarted(); }

        public UIFont(SentinelType key) : base(key) {}
        public UIFont(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIFont() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIFont_boldSystemFontOfSize_(float fontSize);
        public static UIFont BoldSystemFontOfSize(float fontSize)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIFont>(PX_UIFont_boldSystemFontOfSize_(fontSize));
        }
        [DllImport("__Internal")] static extern string PX_UIFont_italicSystemFontOfSize_(float fontSize);
        public static UIFont ItalicSystemFontOfSize(float fontSize)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIFont>(PX_UIFont_italicSystemFontOfSize_(fontSize));
        }
        [DllImport("__Internal")] static extern string PX_UIFont_systemFontOfSize_(float fontSize);
        public static UIFont SystemFontOfSize(float fontSize)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIFont>(PX_UIFont_systemFontOfSize_(fontSize));
        }
        [DllImport("__Internal")] static extern string PX_UIFont_fontWithName_size_(string fontName, float fontSize);
        public static UIFont FontWithName(string fontName, float fontSize)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIFont>(PX_UIFont_fontWithName_size_(fontName, fontSize));
        }
        [DllImport("__Internal")] static extern string PX_UIFont_familyNames();
        public static object[] FamilyNames()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_UIFont_familyNames()) as object[];
        }
        [DllImport("__Internal")] static extern string PX_UIFont_fontNamesForFamilyName_(string familyName);
        public static object[] FontNamesForFamilyName(string familyName)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_UIFont_fontNamesForFamilyName_(familyName)) as object[];
        }
        [DllImport("__Internal")] static extern float PX_UIFont_buttonFontSize();
        public static float ButtonFontSize()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Float(PX_UIFont_buttonFontSize());
        }
        [DllImport("__Internal")] static extern float PX_UIFont_labelFontSize();
        public static float LabelFontSize()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Float(PX_UIFont_labelFontSize());
        }
        [DllImport("__Internal")] static extern float PX_UIFont_smallSystemFontSize();
        public static float SmallSystemFontSize()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Float(PX_UIFont_smallSystemFontSize());
        }
        [DllImport("__Internal")] static extern float PX_UIFont_systemFontSize();
        public static float SystemFontSize()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Float(PX_UIFont_systemFontSize());
        }
        [DllImport("__Internal")] static extern string PX_UIFont_fontWithSize_(ref byte id, float fontSize);
        public virtual UIFont FontWithSize(float fontSize)
        {
            return _RuntimeNative.Wrap<UIFont>(PX_UIFont_fontWithSize_(ref IdUtf8[0], fontSize));
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_ascender(ref byte id);
        public virtual float Ascender
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_ascender(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_capHeight(ref byte id);
        public virtual float CapHeight
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_capHeight(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_descender(ref byte id);
        public virtual float Descender
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_descender(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIFont_get_familyName(ref byte id);
        public virtual string FamilyName
        {
            get { return _RuntimeNative.Text(PX_UIFont_get_familyName(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIFont_get_fontName(ref byte id);
        public virtual string FontName
        {
            get { return _RuntimeNative.Text(PX_UIFont_get_fontName(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_leading(ref byte id);
        public virtual float Leading
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_leading(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_lineHeight(ref byte id);
        public virtual float LineHeight
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_lineHeight(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_pointSize(ref byte id);
        public virtual float PointSize
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_pointSize(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIFont_get_xHeight(ref byte id);
        public virtual float XHeight
        {
            get { return _RuntimeNative.Float(PX_UIFont_get_xHeight(ref IdUtf8[0])); }
        }
    }
}
