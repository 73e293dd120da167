using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A native alert with a title, a message and buttons. Its events go through an internal
    // delegate that the first subscription makes the alert's delegate (replacing a script's).
    public partial class UIAlertView
    {
        [DllImport("__Internal")] static extern string PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
            string className, string title, string message, string alertDelegate, string cancelButtonTitle, string otherButtonTitles);

        _UIAlertViewDelegate internalDelegate;

        public UIAlertView(string title, string message, UIAlertViewDelegate alertDelegate, string cancelButtonTitle, string otherButtonTitles)
            : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
                N, title, message, _RuntimeNative.IdOf(alertDelegate), cancelButtonTitle, otherButtonTitles)));
        }

        _UIAlertViewDelegate Events()
        {
            if (internalDelegate == null)
                internalDelegate = new _UIAlertViewDelegate();
            if (!object.ReferenceEquals(Delegate, internalDelegate))
                Delegate = internalDelegate;
            return internalDelegate;
        }

        public event EventHandler<ClickedButtonAtIndexEventArgs> ClickedButtonAtIndex
        {
            add { Events().clicked.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.clicked.Remove(value); }
        }

        public event EventHandler<DidDismissWithButtonIndexEventArgs> DidDismissWithButtonIndex
        {
            add { Events().didDismiss.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.didDismiss.Remove(value); }
        }

        public event EventHandler<WillDismissWithButtonIndexEventArgs> WillDismissWithButtonIndex
        {
            add { Events().willDismiss.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.willDismiss.Remove(value); }
        }

        public event EventHandler Cancel
        {
            add { Events().cancel.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.cancel.Remove(value); }
        }

        public event EventHandler DidPresent
        {
            add { Events().didPresent.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.didPresent.Remove(value); }
        }

        public event EventHandler WillPresent
        {
            add { Events().willPresent.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.willPresent.Remove(value); }
        }

        // The answer to "should the first other button be enabled": replaces, never combines.
        public UIAlertViewDelegate.AlertPredicate ShouldEnableFirstOtherButtonHandler
        {
            get { return internalDelegate == null ? null : internalDelegate.shouldEnable; }
            set { Events().shouldEnable = value; }
        }

        public class ClickedButtonAtIndexEventArgs : EventArgs
        {
            public int ButtonIndex;
            public ClickedButtonAtIndexEventArgs(int buttonIndex) { ButtonIndex = buttonIndex; }
        }

        public class DidDismissWithButtonIndexEventArgs : EventArgs
        {
            public int ButtonIndex;
            public DidDismissWithButtonIndexEventArgs(int buttonIndex) { ButtonIndex = buttonIndex; }
        }

        public class WillDismissWithButtonIndexEventArgs : EventArgs
        {
            public int ButtonIndex;
            public WillDismissWithButtonIndexEventArgs(int buttonIndex) { ButtonIndex = buttonIndex; }
        }

        // Turns the alert's delegate calls into its events.
        public class _UIAlertViewDelegate : UIAlertViewDelegate
        {
            internal readonly List<EventHandler<ClickedButtonAtIndexEventArgs>> clicked = new List<EventHandler<ClickedButtonAtIndexEventArgs>>();
            internal readonly List<EventHandler<DidDismissWithButtonIndexEventArgs>> didDismiss = new List<EventHandler<DidDismissWithButtonIndexEventArgs>>();
            internal readonly List<EventHandler<WillDismissWithButtonIndexEventArgs>> willDismiss = new List<EventHandler<WillDismissWithButtonIndexEventArgs>>();
            internal readonly List<EventHandler> cancel = new List<EventHandler>();
            internal AlertPredicate shouldEnable;
            internal readonly List<EventHandler> didPresent = new List<EventHandler>();
            internal readonly List<EventHandler> willPresent = new List<EventHandler>();

            public override void AlertViewClickedButtonAtIndex(UIAlertView alertView, int buttonIndex)
            {
                foreach (var h in clicked.ToArray())
                    h(alertView, new ClickedButtonAtIndexEventArgs(buttonIndex));
            }

            public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex)
            {
                foreach (var h in didDismiss.ToArray())
                    h(alertView, new DidDismissWithButtonIndexEventArgs(buttonIndex));
            }

            public override void AlertViewWillDismissWithButtonIndex(UIAlertView alertView, int buttonIndex)
            {
                foreach (var h in willDismiss.ToArray())
                    h(alertView, new WillDismissWithButtonIndexEventArgs(buttonIndex));
            }

            public override void AlertViewCancel(UIAlertView alertView) { Raise(cancel, alertView); }

            public override bool AlertViewShouldEnableFirstOtherButton(UIAlertView alertView)
            {
                return shouldEnable != null && shouldEnable(alertView);
            }

            public override void DidPresentAlertView(UIAlertView alertView) { Raise(didPresent, alertView); }
            public override void WillPresentAlertView(UIAlertView alertView) { Raise(willPresent, alertView); }

            static void Raise(List<EventHandler> handlers, UIAlertView alertView)
            {
                foreach (var h in handlers.ToArray())
                    h(alertView, EventArgs.Empty);
            }
        }
    }

    public enum UIAlertViewStyle
    {
        UIAlertViewStyleDefault = 0,
        UIAlertViewStyleSecureTextInput = 1,
        UIAlertViewStylePlainTextInput = 2,
        UIAlertViewStyleLoginAndPasswordInput = 3
    }
}
