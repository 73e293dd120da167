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

        [DllImport("__Internal")] static extern int PX_UIAlertView_addButtonWithTitle_(string id, string title);
        public virtual int AddButtonWithTitle(string title)
        {
            return _RuntimeNative.Int(PX_UIAlertView_addButtonWithTitle_(Id, title));
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_buttonTitleAtIndex_(string id, int buttonIndex);
        public virtual string ButtonTitleAtIndex(int buttonIndex)
        {
            return _RuntimeNative.Text(PX_UIAlertView_buttonTitleAtIndex_(Id, buttonIndex));
        }
        [DllImport("__Internal")] static extern void PX_UIAlertView_dismissWithClickedButtonIndex_animated_(string id, int buttonIndex, bool animated);
        public virtual void DismissWithClickedButtonIndex(int buttonIndex, bool animated)
        {
            PX_UIAlertView_dismissWithClickedButtonIndex_animated_(Id, buttonIndex, animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIAlertView_show(string id);
        public virtual void Show()
        {
            PX_UIAlertView_show(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_textFieldAtIndex_(string id, int textFieldIndex);
        public virtual UITextField TextFieldAtIndex(int textFieldIndex)
        {
            return _RuntimeNative.Wrap<UITextField>(PX_UIAlertView_textFieldAtIndex_(Id, textFieldIndex));
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_alertViewStyle(string id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_alertViewStyle(string id, int value);
        public virtual UIAlertViewStyle AlertViewStyle
        {
            get { return (UIAlertViewStyle)_RuntimeNative.Int(PX_UIAlertView_get_alertViewStyle(Id)); }
            set { PX_UIAlertView_set_alertViewStyle(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_cancelButtonIndex(string id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_cancelButtonIndex(string id, int value);
        public virtual int CancelButtonIndex
        {
            get { return _RuntimeNative.Int(PX_UIAlertView_get_cancelButtonIndex(Id)); }
            set { PX_UIAlertView_set_cancelButtonIndex(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_get_delegate(string id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_delegate(string id, string value);
        public virtual UIAlertViewDelegate Delegate
        {
            get { return _RuntimeNative.Wrap<UIAlertViewDelegate>(PX_UIAlertView_get_delegate(Id)); }
            set { PX_UIAlertView_set_delegate(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_firstOtherButtonIndex(string id);
        public virtual int FirstOtherButtonIndex
        {
            get { return _RuntimeNative.Int(PX_UIAlertView_get_firstOtherButtonIndex(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_get_message(string id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_message(string id, string value);
        public virtual string Message
        {
            get { return _RuntimeNative.Text(PX_UIAlertView_get_message(Id)); }
            set { PX_UIAlertView_set_message(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIAlertView_get_numberOfButtons(string id);
        public virtual int NumberOfButtons
        {
            get { return _RuntimeNative.Int(PX_UIAlertView_get_numberOfButtons(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIAlertView_get_title(string id);
        [DllImport("__Internal")] static extern void PX_UIAlertView_set_title(string id, string value);
        public virtual string Title
        {
            get { return _RuntimeNative.Text(PX_UIAlertView_get_title(Id)); }
            set { PX_UIAlertView_set_title(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIAlertView_get_visible(string id);
        public virtual bool Visible
        {
            get { return _RuntimeNative.Bool(PX_UIAlertView_get_visible(Id)); }
        }
    }
}
