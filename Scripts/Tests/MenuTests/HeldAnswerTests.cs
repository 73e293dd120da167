using System;
using System.Collections;
using System.Reflection;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The answers that outlive a menu's scene: a question left unanswered on screen, a purchase
    // the store has not answered yet. What they hold must not reach the menu that asked, or its
    // whole scene stays reachable (and loaded) for as long as they wait.
    public class HeldAnswerTests
    {
        const BindingFlags Fields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

        // A callback, and the closure it may carry, names no menu.
        static void ReachesNoMenu(Delegate d, string what)
        {
            if (d == null)
                return;
            foreach (Delegate one in d.GetInvocationList())
            {
                object target = one.Target;
                Assert.IsFalse(target is MenuController, what + ": " + one.Method.Name + " is bound to a menu");
                if (target != null && target.GetType().Name.IndexOf('<') >= 0)
                    foreach (FieldInfo f in target.GetType().GetFields(Fields))
                        Assert.IsFalse(f.GetValue(target) is MenuController, what + ": " + one.Method.Name + " captures a menu");
            }
        }

        static void HoldsNoMenu(object holder, string what)
        {
            Assert.IsTrue(holder != null, what + ": something holds the answer");
            int callbacks = 0;
            foreach (FieldInfo f in holder.GetType().GetFields(Fields))
            {
                Delegate d = f.GetValue(holder) as Delegate;
                if (d != null)
                    callbacks++;
                ReachesNoMenu(d, what + " (" + f.Name + ")");
            }
            Assert.IsTrue(callbacks > 0, what + ": an answer is waiting");
        }

        static object ShownAlertsAnswer()
        {
            string id = PlayerHooks.PX_test_shownAlert();
            Assert.IsTrue(id != null, "an alert is shown");
            return _RuntimeNative.Wrap<UIAlertView>(id).Delegate;
        }

        [Test]
        public static IEnumerator TheMenusQuestionsAndPurchasesWaitWithoutHoldingTheMenu()
        {
            return Menu.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            GameObject account = Menu.LoggedIn();
            bool title = MenuController.showTitleOnEntry;
            int rateShown = GameState.rateShown, rateLevel = GameState.rateLevel, rateAnswer = GameState.rateAnswer;
            try
            {
                GameAppController app = GameAppController.Instance;

                // The rating prompt on the way back to the map at its level.
                Menu.FreshState(5, 40);
                GameState.rateShown = 0;
                GameState.level = GameState.rateLevel = 9;
                MenuController.showTitleOnEntry = false;
                m.Invoke(MenuController.EntryStep, 0.0f);
                yield return null;
                yield return null;
                Assert.AreEqual(TextTable.Get(TextKeys.RateTitle) + "\n" + TextTable.Get(TextKeys.RateMessage), app.alerts[app.alerts.Count - 1], "the rating prompt");
                HoldsNoMenu(ShownAlertsAnswer(), "the rating prompt");
                yield return Menu.CloseAlerts();

                // The options screen's social question, asked with an account.
                yield return Menu.Show(16);
                yield return Menu.Settle(m.screen16Panel);
                yield return Menu.Tap(m.screen16Button3);
                yield return null;
                Assert.AreEqual(TextTable.Get(TextKeys.SocialQuestionTitle) + "\n" + TextTable.Get(TextKeys.SocialQuestionMessage), app.alerts[app.alerts.Count - 1], "the social question");
                HoldsNoMenu(ShownAlertsAnswer(), "the social question");
                yield return Menu.CloseAlerts();

                // A coin pack bought, before and after the store's answer.
                TestStoreBackEnd store = TestStore.Install();
                m.BuyCoinPack(StoreProducts.CoinPackG);
                Assert.AreEqual(StoreProducts.CoinPackG, store.pendingProduct, "a purchase waits");
                HoldsNoMenu(app, "the purchase");
                store.Succeed();
                yield return null;
                Assert.AreEqual(840, GameState.coins, "the store's answer still reaches the game");
                yield return Menu.CloseAlerts();
                m.OnCoinPurchaseResult(-10);
                yield return null;
                HoldsNoMenu(ShownAlertsAnswer(), "the upgrade's announcement");
                yield return Menu.CloseAlerts();
            }
            finally
            {
                MenuController.showTitleOnEntry = title;
                // The prompt's answer stored its cycle: put it back for the tests after this one.
                GameState.rateShown = rateShown;
                GameState.rateAnswer = rateAnswer;
                GameState.rateLevel = rateLevel;
                GameState.StoreInt(GameState.Keys.rateAnswer, rateAnswer);
                GameState.StoreInt(GameState.Keys.rateLevel, rateLevel);
                QuarnEngine.Object.Destroy(account);
            }
            m.ShowScreen(0);
            yield return null;
        }
    }
}
