using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.UIKit;
using QuarnTests;

namespace BindingTests
{
    // Alert views and their delegates over frames, as the game's application controller uses
    // them: taps and the system's cancel arrive from the run loop between frames.
    public class AlertTests
    {
        [DllImport("__Internal")] static extern int PX_test_tapAlertButton(int index);
        [DllImport("__Internal")] static extern int PX_test_cancelAlert();
        [DllImport("__Internal")] static extern string PX_test_shownAlert();
        [DllImport("__Internal")] static extern bool PX_NSObject_respondsToSelector(string id, string selector);

        static readonly List<string> Heard = new List<string>();

        // Like the game's confirmation delegate: did-dismiss and cancel only.
        class GameAlertDelegate : UIAlertViewDelegate
        {
            public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex)
            {
                Heard.Add("didDismiss " + (alertView == null ? "null" : alertView.Id) + " " + buttonIndex);
            }

            public override void AlertViewCancel(UIAlertView alertView) { Heard.Add("cancel " + alertView.Id); }
        }

        // Like the game's information delegate: did-dismiss only.
        class DismissOnlyDelegate : UIAlertViewDelegate
        {
            public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex) { Heard.Add("didDismiss " + buttonIndex); }
        }

        class EveryStepDelegate : UIAlertViewDelegate
        {
            public override void WillPresentAlertView(UIAlertView alertView) { Heard.Add("willPresent"); }
            public override void DidPresentAlertView(UIAlertView alertView) { Heard.Add("didPresent"); }
            public override void AlertViewClickedButtonAtIndex(UIAlertView alertView, int buttonIndex) { Heard.Add("clicked " + buttonIndex); }
            public override void AlertViewWillDismissWithButtonIndex(UIAlertView alertView, int buttonIndex) { Heard.Add("willDismiss " + buttonIndex); }
            public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex) { Heard.Add("didDismiss " + buttonIndex); }
        }

        class OverridesNothing : UIAlertViewDelegate {}

        // The game's two-button alert: title, message, the cancel-side button, the confirm-side one.
        static UIAlertView GameAlert(UIAlertViewDelegate alertDelegate)
        {
            var alert = new UIAlertView();
            alert.Title = "Out of lives";
            alert.Message = "Ask your friends?";
            Assert.AreEqual(0, alert.AddButtonWithTitle("No"), "first button index");
            Assert.AreEqual(1, alert.AddButtonWithTitle("Yes"), "second button index");
            alert.Delegate = alertDelegate;
            alert.Show();
            return alert;
        }

        static string Announced(string log, string id)
        {
            string head = "PX_ProtocolBase_add_optionals(" + id + ",";
            int at = log.IndexOf(head);
            Assert.IsTrue(at >= 0, "announcement of " + id + " in " + log);
            int end = log.IndexOf('\n', at);
            return log.Substring(at + head.Length, end - at - head.Length - 1);
        }

        [Test]
        public static void AGameDelegateAnnouncesExactlyItsOverridesInTheirOrder()
        {
            Hooks.Start();
            Hooks.PX_test_clearCallLog();
            var game = new GameAlertDelegate();
            var none = new OverridesNothing();
            string log = Hooks.PX_test_callLog();
            Assert.AreEqual("{\"type\":\"Array\",\"value\":[{\"type\":\"string\",\"value\":\"alertView:didDismissWithButtonIndex:\"}," +
                            "{\"type\":\"string\",\"value\":\"alertViewCancel:\"}]}", Announced(log, game.Id), "the game's delegate");
            Assert.AreEqual("{\"type\":\"Array\",\"value\":[]}", Announced(log, none.Id), "a delegate that overrides nothing");
            Assert.IsTrue(PX_NSObject_respondsToSelector(game.Id, "alertViewCancel:") &&
                          !PX_NSObject_respondsToSelector(game.Id, "alertView:clickedButtonAtIndex:"),
                          "the native object answers what was announced");
            Assert.Contains("PX_UIAlertViewDelegate_set__alertView_didDismissWithButtonIndex__handler(" + game.Id + ",", log, "did-dismiss installed");
            Assert.IsFalse(log.Contains("PX_UIAlertViewDelegate_set__alertView_clickedButtonAtIndex__handler(" + game.Id), "clicked not installed");
        }

        [Test]
        public static IEnumerator TappingButtonOneReachesADroppedDelegateOnceWithOne()
        {
            Hooks.Start();
            Heard.Clear();
            string alertId = Hooks.MakeUnreachable(() => GameAlert(new GameAlertDelegate()));
            Hooks.Collect();
            yield return null;
            Assert.AreEqual(alertId, PX_test_shownAlert(), "the shown alert");
            Assert.AreEqual(1, PX_test_tapAlertButton(1), "the tap");
            yield return null;
            yield return null;
            Assert.AreEqual("didDismiss " + alertId + " 1", string.Join("|", Heard.ToArray()), "calls heard");
            Assert.IsTrue(PX_test_shownAlert() == null, "no alert after the tap");
        }

        [Test]
        public static IEnumerator ATapCallsClickedThenWillDismissThenDidDismissBetweenFrames()
        {
            Hooks.Start();
            Heard.Clear();
            var alert = GameAlert(new EveryStepDelegate());
            Assert.IsTrue(alert.Visible, "visible once shown");
            Assert.AreEqual(0, Heard.Count, "nothing is called inside Show");
            yield return null;
            Assert.AreEqual("willPresent|didPresent", string.Join("|", Heard.ToArray()), "presenting");
            Heard.Clear();
            PX_test_tapAlertButton(0);
            Assert.AreEqual(0, Heard.Count, "nothing is called inside the tap");
            yield return null;
            yield return null;
            Assert.AreEqual("clicked 0|willDismiss 0|didDismiss 0", string.Join("|", Heard.ToArray()), "dismissing");
            Assert.IsFalse(alert.Visible, "not visible after the tap");
        }

        [Test]
        public static IEnumerator TheSystemsCancelCallsCancelOrTapsTheCancelButton()
        {
            Hooks.Start();
            Heard.Clear();
            var alert = GameAlert(new GameAlertDelegate());
            yield return null;
            Assert.AreEqual(1, PX_test_cancelAlert(), "cancel of the shown alert");
            yield return null;
            yield return null;
            Assert.AreEqual("cancel " + alert.Id, string.Join("|", Heard.ToArray()), "a delegate with a cancel method");
            Assert.IsFalse(alert.Visible, "the cancelled alert is gone");

            Heard.Clear();
            var other = new UIAlertView("Title", "Message", new DismissOnlyDelegate(), "Cancel", "OK");
            other.Show();
            yield return null;
            PX_test_cancelAlert();
            yield return null;
            yield return null;
            Assert.AreEqual("didDismiss 0", string.Join("|", Heard.ToArray()), "without a cancel method the cancel button is tapped");
        }

        [Test]
        public static IEnumerator SubscribingAnEventReplacesTheScriptsDelegate()
        {
            Hooks.Start();
            Heard.Clear();
            var mine = new GameAlertDelegate();
            var alert = GameAlert(mine);
            var indexes = new List<int>();
            alert.DidDismissWithButtonIndex += (sender, e) => indexes.Add(e.ButtonIndex);
            Assert.IsFalse(object.ReferenceEquals(alert.Delegate, mine), "the internal delegate took over");
            Assert.IsTrue(alert.Delegate is UIAlertView._UIAlertViewDelegate, "it is the alert's internal delegate");
            yield return null;
            PX_test_tapAlertButton(1);
            yield return null;
            yield return null;
            Assert.AreEqual(1, indexes.Count, "one event");
            Assert.AreEqual(1, indexes[0], "its button");
            Assert.AreEqual(0, Heard.Count, "the script's delegate heard nothing");

            alert.Delegate = mine;
            alert.Show();
            yield return null;
            PX_test_tapAlertButton(0);
            yield return null;
            yield return null;
            Assert.AreEqual(1, indexes.Count, "no event once the script's delegate is set again");
            Assert.AreEqual("didDismiss " + alert.Id + " 0", string.Join("|", Heard.ToArray()), "the script's delegate hears the tap");

            Heard.Clear();
            alert.Cancel += (sender, e) => {};
            Assert.IsTrue(alert.Delegate is UIAlertView._UIAlertViewDelegate, "the next subscription puts the internal delegate back");
            alert.Show();
            yield return null;
            PX_test_tapAlertButton(1);
            yield return null;
            yield return null;
            Assert.AreEqual(2, indexes.Count, "the first handler hears again");
            Assert.AreEqual(0, Heard.Count, "and the script's delegate does not");
        }

        [Test]
        public static void AnAlertWithoutSubscriptionsMakesNoCallOnARemovalAndPassesNoDelegateAsTheEmptyText()
        {
            Hooks.Start();
            Hooks.PX_test_clearCallLog();
            var alert = new UIAlertView("Title", "Message", null, "Cancel", "OK");
            Assert.Contains("PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(UIAlertView,Title,Message,,Cancel,OK)",
                            Hooks.PX_test_callLog(), "no delegate passes the empty text");
            Hooks.PX_test_clearCallLog();
            alert.DidDismissWithButtonIndex -= (sender, e) => {};
            alert.Cancel -= (sender, e) => {};
            Assert.IsFalse(Hooks.PX_test_callLog().Contains(alert.Id), "a removal makes no native call");
            Assert.IsTrue(alert.ShouldEnableFirstOtherButtonHandler == null, "and makes no internal delegate");
        }

        [Test]
        public static void AnAlertIdThatIsNoAlertReachesTheDelegateAsNull()
        {
            Hooks.Start();
            Heard.Clear();
            Hooks.PX_test_clearCallLog();
            var game = new GameAlertDelegate();
            string log = Hooks.PX_test_callLog();
            string head = "PX_UIAlertViewDelegate_set__alertView_didDismissWithButtonIndex__handler(" + game.Id + ",";
            int at = log.IndexOf(head);
            Assert.IsTrue(at >= 0, "did-dismiss installed");
            string cb = log.Substring(at + head.Length, log.IndexOf(')', at) - at - head.Length);
            var notAnAlert = new UILabel();
            string[] ids = { "\"" + notAnAlert.Id + "\"", "\"\"", "7" };
            foreach (string id in ids)
                Assert.IsTrue(Hooks.PX_test_invokeCallback(cb, "{\"alertView\":" + id + ",\"buttonIndex\":2}") == null, "no answer for " + id);
            Assert.AreEqual("didDismiss null 2|didDismiss null 2|didDismiss null 2", string.Join("|", Heard.ToArray()), "each as null");
        }

        [Test]
        public static IEnumerator WithoutAFunctionTheFirstOtherButtonStaysDisabled()
        {
            Hooks.Start();
            var alert = new UIAlertView("Title", "Message", null, "Cancel", "Go");
            Assert.AreEqual(0, alert.CancelButtonIndex, "cancel index");
            Assert.AreEqual(1, alert.FirstOtherButtonIndex, "first other index");
            Assert.IsTrue(alert.ShouldEnableFirstOtherButtonHandler == null, "no function before a subscription");
            int dismissed = -1;
            alert.DidDismissWithButtonIndex += (sender, e) => dismissed = e.ButtonIndex;
            alert.Show();
            yield return null;
            Assert.AreEqual(0, PX_test_tapAlertButton(1), "the disabled button takes no tap");
            Assert.AreEqual(1, PX_test_tapAlertButton(0), "the cancel button does");
            yield return null;
            yield return null;
            Assert.AreEqual(0, dismissed, "dismissed by the cancel button");

            var enabled = new UIAlertView("Title", "Message", null, "Cancel", "Go");
            enabled.ShouldEnableFirstOtherButtonHandler = a => true;
            enabled.Show();
            yield return null;
            Assert.AreEqual(1, PX_test_tapAlertButton(1), "a function that answers true enables it");
            yield return null;
            yield return null;
        }

        [Test]
        public static IEnumerator AlertsAreShownOneAtATimeInOrder()
        {
            Hooks.Start();
            var first = GameAlert(null);
            var second = GameAlert(null);
            yield return null;
            Assert.AreEqual(first.Id, PX_test_shownAlert(), "the first is shown");
            Assert.IsFalse(second.Visible, "the second waits");
            PX_test_tapAlertButton(0);
            yield return null;
            yield return null;
            Assert.AreEqual(second.Id, PX_test_shownAlert(), "then the second");
            second.DismissWithClickedButtonIndex(0, false);
            Assert.IsTrue(PX_test_shownAlert() == null, "dismissed in code");
        }

        [Test]
        public static void MembersOfAnUnboundAlertRaiseTheStandInsReason()
        {
            Hooks.Start();
            var unbound = new UIAlertView(_IosBaseClass.Sentinel);
            Assert.IsTrue(unbound.IsNil, "unbound");
            var e = Assert.Throws<PexlaException>(() => unbound.Title = "x", "setting the title");
            Assert.AreEqual("Cached object  is invalid", e.Message, "the reason");
            e = Assert.Throws<PexlaException>(() => unbound.Show(), "showing");
            Assert.AreEqual("Cached object  is invalid", e.Message, "the reason");
        }

        [Test]
        public static void TextFieldStylesMakeTextFields()
        {
            Hooks.Start();
            var alert = new UIAlertView();
            var e = Assert.Throws<PexlaException>(() => alert.TextFieldAtIndex(0), "the default style has none");
            Assert.AreEqual("NSRangeException: textFieldIndex (0) is outside of the bounds of the array of text fields", e.Message, "reason");
            alert.AlertViewStyle = UIAlertViewStyle.UIAlertViewStyleLoginAndPasswordInput;
            UITextField login = alert.TextFieldAtIndex(0);
            Assert.IsTrue(login != null && login.ClassName == "UITextField", "login field");
            Assert.IsTrue(object.ReferenceEquals(login, alert.TextFieldAtIndex(0)), "the same field again");
            Assert.IsTrue(alert.TextFieldAtIndex(1) != null, "password field");
            Assert.Throws<PexlaException>(() => alert.TextFieldAtIndex(2), "no third field");
        }
    }
}
