// Written by Tools/BindingWrappers/generate.py from UIAlertView.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIAlertView : UIView
    {
        const string N = "UIAlertView";

        static UIAlertView() { _RuntimeInit.EnsureStarted(); }

        public UIAlertView(SentinelType key) : base(key) {}
        public UIAlertView(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIAlertView() : base(Sentinel) { CreateNative(N); }
        public UIAlertView(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern int PX_UIAlertView_addButtonWithTitle_(ref byte id, string title);
        public virtual int AddButtonWithTitle(string title)
        {
            return _RuntimeNative.Int(PX_UIAlertView_addButtonWithTitle_(ref IdUtf8[0], title));
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_buttonTitleAtIndex_(ref byte id, int buttonIndex);
        public virtual string ButtonTitleAtIndex(int buttonIndex)
        {
            return _RuntimeNative.Text(PX_UIAlertView_buttonTitleAtIndex_(ref IdUtf8[0], buttonIndex));
        }
        [DllImport("__Internal")] static extern void PX_UIAlertView_dismissWithClickedButtonIndex_animated_(ref byte id, int buttonIndex, bool animated);
        public virtual void DismissWithClickedButtonIndex(int buttonIndex, bool animated)
        {
            PX_UIAlertView_dismissWithClickedButtonIndex_animated_(ref IdUtf8[0], buttonIndex, animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIAlertView_show(ref byte id);
        public virtual void Show()
        {
            PX_UIAlertView_show(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_textFieldAtIndex_(ref byte id, int textFieldIndex);
        public virtual UITextField TextFieldAtIndex(int textFieldIndex)
        {
            return _RuntimeNative.Wrap<UITextField>(PX_UIAlertView_textFieldAtIndex_(ref IdUtf8[0], textFieldIndex));
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_alertViewStyle(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_alertViewStyle(ref byte id, int value);
        public virtual UIAlertViewStyle AlertViewStyle
        {
            get { return (UIAlertViewStyle)_RuntimeNative.Int(PX_UIAlertView_get_alertViewStyle(ref IdUtf8[0])); }
            set { PX_UIAlertView_set_alertViewStyle(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_cancelButtonIndex(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_cancelButtonIndex(ref byte id, int value);
        public virtual int CancelButtonIndex
        {
            get { return _RuntimeNative.Int(PX_UIAlertView_get_cancelButtonIndex(ref IdUtf8[0])); }
            set { PX_UIAlertView_set_cancelButtonIndex(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_get_delegate(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_delegate(ref byte id, string value);
        public virtual UIAlertViewDelegate Delegate
        {
            get { return _RuntimeNative.Wrap<UIAlertViewDelegate>(PX_UIAlertView_get_delegate(ref IdUtf8[0])); }
            set { PX_UIAlertView_set_delegate(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_firstOtherButtonIndex(ref byte id);
        public virtual int FirstOtherButtonIndex
        {
            get { return _RuntimeNative.Int(PX_UIAlertView_get_firstOtherButtonIndex(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_get_message(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_message(ref byte id, string value);
        public virtual string Message
        {
            get { return _RuntimeNative.Text(PX_UIAlertView_get_message(ref IdUtf8[0])); }
            set { PX_UIAlertView_set_message(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_numberOfButtons(ref byte id);
        public virtual int NumberOfButtons
        {
            get { return _RuntimeNative.Int(PX_UIAlertView_get_numberOfButtons(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_get_title(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_title(ref byte id, string value);
        public virtual string Title
        {
            get { return _RuntimeNative.Text(PX_UIAlertView_get_title(ref IdUtf8[0])); }
            set { PX_UIAlertView_set_title(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIAlertView_get_visible(ref byte id);
        public virtual bool Visible
        {
            get { return _RuntimeNative.Bool(PX_UIAlertView_get_visible(ref IdUtf8[0])); }
        }
    }
}
