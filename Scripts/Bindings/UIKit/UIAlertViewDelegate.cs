using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // The managed side of an alert's delegate: a subclass overrides the methods it wants; only
    // those are announced to the native protocol object, which calls them through converters.
    public class UIAlertViewDelegate : _IosBaseDelegate
    {
        public delegate void ButtonHandler(UIAlertView alertView, int buttonIndex);
        public delegate void AlertHandler(UIAlertView alertView);
        public delegate bool AlertPredicate(UIAlertView alertView);

        const string ProtocolClassName = "PX_UIAlertViewDelegate";

        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__alertView_clickedButtonAtIndex__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__alertView_didDismissWithButtonIndex__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__alertView_willDismissWithButtonIndex__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__alertViewCancel__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__alertViewShouldEnableFirstOtherButton__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__didPresentAlertView__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIAlertViewDelegate_set__willPresentAlertView__handler(ref byte id, string callbackId);

        ButtonHandler clickedButtonAtIndexHandler;
        ButtonHandler didDismissWithButtonIndexHandler;
        ButtonHandler willDismissWithButtonIndexHandler;
        AlertHandler cancelHandler;
        AlertPredicate shouldEnableFirstOtherButtonHandler;
        AlertHandler didPresentHandler;
        AlertHandler willPresentHandler;

        public UIAlertViewDelegate() : base(Sentinel, ProtocolClassName) {}
        public UIAlertViewDelegate(SentinelType key, string protocolClassName) : base(key, protocolClassName) {}

        public override void InitOptionals()
        {
            var announced = new List<string>();
            Type self = typeof(UIAlertViewDelegate);
            Type[] button = { typeof(UIAlertView), typeof(int) };
            Type[] alert = { typeof(UIAlertView) };
            if (Overrides(self, "AlertViewClickedButtonAtIndex", button))
            {
                clickedButtonAtIndexHandler = AlertViewClickedButtonAtIndex;
                PX_UIAlertViewDelegate_set__alertView_clickedButtonAtIndex__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertButton, clickedButtonAtIndexHandler, this));
                Announce(announced, "alertView:clickedButtonAtIndex:");
            }
            if (Overrides(self, "AlertViewDidDismissWithButtonIndex", button))
            {
                didDismissWithButtonIndexHandler = AlertViewDidDismissWithButtonIndex;
                PX_UIAlertViewDelegate_set__alertView_didDismissWithButtonIndex__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertButton, didDismissWithButtonIndexHandler, this));
                Announce(announced, "alertView:didDismissWithButtonIndex:");
            }
            if (Overrides(self, "AlertViewWillDismissWithButtonIndex", button))
            {
                willDismissWithButtonIndexHandler = AlertViewWillDismissWithButtonIndex;
                PX_UIAlertViewDelegate_set__alertView_willDismissWithButtonIndex__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertButton, willDismissWithButtonIndexHandler, this));
                Announce(announced, "alertView:willDismissWithButtonIndex:");
            }
            if (Overrides(self, "AlertViewCancel", alert))
            {
                cancelHandler = AlertViewCancel;
                PX_UIAlertViewDelegate_set__alertViewCancel__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertAlert, cancelHandler, this));
                Announce(announced, "alertViewCancel:");
            }
            if (Overrides(self, "AlertViewShouldEnableFirstOtherButton", alert))
            {
                shouldEnableFirstOtherButtonHandler = AlertViewShouldEnableFirstOtherButton;
                PX_UIAlertViewDelegate_set__alertViewShouldEnableFirstOtherButton__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertPredicate, shouldEnableFirstOtherButtonHandler, this));
                Announce(announced, "alertViewShouldEnableFirstOtherButton:");
            }
            if (Overrides(self, "DidPresentAlertView", alert))
            {
                didPresentHandler = DidPresentAlertView;
                PX_UIAlertViewDelegate_set__didPresentAlertView__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertAlert, didPresentHandler, this));
                Announce(announced, "didPresentAlertView:");
            }
            if (Overrides(self, "WillPresentAlertView", alert))
            {
                willPresentHandler = WillPresentAlertView;
                PX_UIAlertViewDelegate_set__willPresentAlertView__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertAlert, willPresentHandler, this));
                Announce(announced, "willPresentAlertView:");
            }
            AnnounceOptionals(announced);
        }

        static void Announce(List<string> announced, string selector)
        {
            _RuntimeNative.Check();
            announced.Add(selector);
        }

        public virtual void AlertViewClickedButtonAtIndex(UIAlertView alertView, int buttonIndex) {}
        public virtual void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex) {}
        public virtual void AlertViewWillDismissWithButtonIndex(UIAlertView alertView, int buttonIndex) {}
        public virtual void AlertViewCancel(UIAlertView alertView) {}
        public virtual bool AlertViewShouldEnableFirstOtherButton(UIAlertView alertView) { return false; }
        public virtual void DidPresentAlertView(UIAlertView alertView) {}
        public virtual void WillPresentAlertView(UIAlertView alertView) {}

        static UIAlertView AlertOf(Dictionary<string, object> arguments)
        {
            return _ObjectCache.GetOrCreate(typeof(UIAlertView), arguments["alertView"] as string) as UIAlertView;
        }

        static object ConvertButton(Delegate handler, Dictionary<string, object> arguments)
        {
            var h = (ButtonHandler)handler;
            UIAlertView alert = AlertOf(arguments);
            h(alert, Convert.ToInt32(arguments["buttonIndex"], CultureInfo.InvariantCulture));
            return null;
        }

        static object ConvertAlert(Delegate handler, Dictionary<string, object> arguments)
        {
            ((AlertHandler)handler)(AlertOf(arguments));
            return null;
        }

        static object ConvertPredicate(Delegate handler, Dictionary<string, object> arguments)
        {
            return _Serializer.Serialize(((AlertPredicate)handler)(AlertOf(arguments)));
        }
    }
}
