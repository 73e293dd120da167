using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The menus' screens that sell through the store, over a test back end: the coin shop (its
    // rows by variant, a purchase and each answer), the upgrade shop, and restoring purchases.
    public class StoreScreenTests
    {
        static void ShowMap(ScriptedMenu m)
        {
            m.CancelInvoke();
            m.ShowScreen(0);
            m.ShowScreen(1);
        }

        // The last alert asked for (the test closes it before its next tap).
        static string LastAlert(GameAppController app) { return app.alerts.Count > 0 ? app.alerts[app.alerts.Count - 1] : ""; }

        static string CoinsMessage(int n)
        {
            return TextTable.Get(TextKeys.CoinsAddedLead) + " " + n + " " + TextTable.Get(TextKeys.CoinsAddedTrail);
        }

        // A shop variant, the coins its six rows show, and which decorations show.
        sealed class VariantCase
        {
            public int variant;
            public int[] coins;
            public bool a, b, c;
            public VariantCase(int variant, int[] coins, bool a, bool b, bool c) { this.variant = variant; this.coins = coins; this.a = a; this.b = b; this.c = c; }
        }

        static void AllActive(GameObject[] marks, bool on, string what)
        {
            Assert.IsTrue(marks.Length > 0, what + ": the scene has some");
            foreach (GameObject o in marks)
                Assert.AreEqual(on, o.activeSelf, what);
        }

        [Test]
        public static IEnumerator TheCoinShopSellsTheVariantsPacksAndSaysWhatEachAnswerMeans()
        {
            return Menu.Guard(CoinShopSteps());
        }

        static IEnumerator CoinShopSteps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            yield return null;
            GameObject account = Menu.LoggedIn();
            try
            {
                TestStoreBackEnd store = TestStore.Install();
                GameAppController app = GameAppController.Instance;
                for (int i = 2; i < StoreProducts.Count; i++)
                    store.prices[StoreProducts.ids[i]] = "$" + i + ".99";
                VariantCase[] variants = {
                    new VariantCase(0, new int[] { 25, 50, 125, 200, 350, 2000 }, true, false, false),
                    new VariantCase(1, new int[] { 15, 25, 50, 125, 200, 350 }, false, true, false),
                    new VariantCase(7, new int[] { 25, 50, 125, 200, 350, 2000 }, true, false, false),
                    // The game state's usual variant, last: the purchases below are made in it.
                    new VariantCase(2, new int[] { 800, 25, 50, 125, 200, 350 }, false, false, true),
                };
                foreach (VariantCase v in variants)
                {
                    string what = "variant " + v.variant;
                    Menu.FreshState(5, 40);
                    GameState.variant = v.variant;
                    ShowMap(m);
                    m.ShowScreen(15);
                    for (int i = 0; i < 6; i++)
                    {
                        string product = MenuController.CoinPackProduct(i);
                        Assert.AreEqual(v.coins[i], StoreProducts.Coins(StoreProducts.IndexOf(product)), what + ": row " + (i + 1) + " sells the pack of its coins");
                        Assert.AreEqual(v.coins[i].ToString(), m.coinPackAmounts[i].text, what + ": row " + (i + 1) + " shows them");
                        Assert.AreEqual(store.prices[product], m.coinPackPrices[i].text, what + ": row " + (i + 1) + " at the store's price");
                        Assert.AreEqual(TextTable.Get(GameHud.ShopNameKey(v.variant, i)), m.coinPackTexts[i].text, what + ": row " + (i + 1) + " named");
                    }
                    AllActive(m.coinShopMarksA, v.a, what + ": the first decorations");
                    AllActive(m.coinShopMarksB, v.b, what + ": the second decorations");
                    AllActive(m.coinShopMarksC, v.c, what + ": the third decorations");
                    Assert.AreEqual("40", m.coinShopBalance.text, what + ": the balance");
                }
                Assert.AreEqual(StoreProducts.CoinPackG, MenuController.CoinPackProduct(0), "the usual variant's first row: the 800 pack");
                Assert.AreEqual(StoreProducts.CoinPackF, MenuController.CoinPackProduct(5), "its last row: the 350 pack");

                // A purchase by a tap, and each of the store's answers.
                yield return Menu.Settle(m.coinShopPanel);
                yield return Menu.Tap(m.coinPackButtons[0]);
                Assert.AreEqual(StoreProducts.CoinPackG, store.pendingProduct, "the first row's pack is bought");
                store.Succeed();
                Assert.AreEqual(840, GameState.coins, "its coins granted");
                Assert.AreEqual(TextTable.Get(TextKeys.PurchaseRewardTitle) + "\n" + CoinsMessage(800), LastAlert(app), "the coins are announced");
                Assert.AreEqual("840", m.coinShopBalance.text, "the shop's balance follows");
                Assert.AreEqual("840", m.coinsText.text, "and the map's");
                yield return Menu.CloseAlerts();
                yield return Menu.Wait(MenuController.ScreenChangeLock + 0.02f);
                yield return Menu.Tap(m.coinPackButtons[5]);
                Assert.AreEqual(StoreProducts.CoinPackF, store.pendingProduct, "the last row's pack");
                store.Cancel();
                Assert.AreEqual(TextTable.Get(TextKeys.PurchaseCancelledTitle) + "\n" + TextTable.Get(TextKeys.PurchaseCancelledMessage), LastAlert(app), "a cancel");
                yield return Menu.CloseAlerts();
                yield return Menu.Wait(MenuController.ScreenChangeLock + 0.02f);
                yield return Menu.Tap(m.coinPackButtons[1]);
                store.Fail("The network is down");
                Assert.AreEqual(TextTable.Get(TextKeys.PurchaseFailedTitle) + "\n" + TextTable.Get(TextKeys.PurchaseFailedMessage), LastAlert(app), "a failure");
                Assert.AreEqual(840, GameState.coins, "neither adds coins");
                yield return Menu.CloseAlerts();
                m.OnCoinPurchaseResult(250);
                Assert.AreEqual(TextTable.Get(TextKeys.PurchaseRewardTitle) + "\n" + CoinsMessage(250), LastAlert(app), "250 stands between the two texts");
                Assert.AreEqual(15, m.CurrentScreen, "the shop stays open");
                yield return Menu.CloseAlerts();

                // Closing goes back where the shop was opened from.
                m.boosterShopKind = 1;
                m.ShowScreen(8);
                m.ShowScreen(10);
                m.ShowScreen(15);
                yield return Menu.Settle(m.coinShopPanel);
                yield return Menu.Tap(m.coinShopCloseButton);
                Assert.AreEqual(10, m.CurrentScreen, "opened from the booster shop: back to it (" + m.previousScreen + " " + m.inputLockUntil + " " + Time.time + " " + m.pressedObjectId + " " + m.coinShopCloseButton.gameObject.GetInstanceID() + " " + PlayerHooks.PX_test_shownAlert() + ")");
                m.ShowScreen(25);
                m.ShowScreen(15);
                yield return Menu.Settle(m.coinShopPanel);
                yield return Menu.Escape();
                Assert.AreEqual(25, m.CurrentScreen, "opened from the lives screen: the back key returns to it");
                m.ShowScreen(0);
            }
            finally
            {
                QuarnEngine.Object.Destroy(account);
            }
            yield return null;
        }

        [Test]
        public static IEnumerator TheUpgradeShopSellsTheUpgradeOnceAndGoesBackWhereItWasOpened()
        {
            return Menu.Guard(UpgradeSteps());
        }

        static IEnumerator UpgradeSteps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            yield return null;
            GameObject account = Menu.LoggedIn();
            try
            {
                TestStoreBackEnd store = TestStore.Install();
                GameAppController app = GameAppController.Instance;
                store.prices[StoreProducts.LivesRefillProduct] = "$2.99";
                Menu.FreshState(3, 0);
                GameState.extraLivesOwned = 0;
                GameState.maxLives = 5;
                m.returnToMapFromShop = false;
                ShowMap(m);
                m.RefreshCounters();
                Assert.IsFalse(m.livesBadge.activeSelf, "no badge before the upgrade");
                m.ShowScreen(25);
                m.ShowScreen(26);
                Assert.AreEqual("$2.99", m.screen26Ref2.text, "the store's price");
                yield return Menu.Settle(m.screen26Panel);
                yield return Menu.Tap(m.screen26Button2);
                Assert.AreEqual(StoreProducts.LivesRefillProduct, store.pendingProduct, "the upgrade is bought");
                Assert.AreEqual(TextTable.Get(TextKeys.ProductNameExtraLives), app.purchaseName, "under its name");
                store.Succeed();
                Assert.AreEqual(1, GameState.extraLivesOwned, "owned");
                Assert.AreEqual(8, GameState.maxLives, "eight lives");
                Assert.IsTrue(m.livesBadge != null && m.livesBadge.activeSelf, "the lives button wears the upgrade's badge");
                Assert.AreEqual(TextTable.Get(TextKeys.PurchaseRewardTitle) + "\n" + TextTable.Get(TextKeys.PurchaseRewardMessage) + " "
                                + TextTable.Get(TextKeys.ProductNameExtraLives), LastAlert(app), "the upgrade is announced by its name");
                yield return Menu.CloseAlerts();

                // Owned: the buy button does nothing.
                int bought = store.bought.Count;
                m.ShowScreen(26);
                yield return Menu.Settle(m.screen26Panel);
                yield return Menu.Tap(m.screen26Button2);
                Assert.AreEqual(bought, store.bought.Count, "nothing more is bought");
                Assert.AreEqual(26, m.CurrentScreen, "and the shop stays");

                yield return Menu.Wait(MenuController.ScreenChangeLock + 0.02f);
                yield return Menu.Tap(m.screen26Button1);
                Assert.AreEqual(25, m.CurrentScreen, "not opened from the map: closing shows the lives offer");
                m.returnToMapFromShop = true;
                m.ShowScreen(26);
                yield return Menu.Settle(m.screen26Panel);
                yield return Menu.Escape();
                Assert.AreEqual(1, m.CurrentScreen, "opened from the map: back to it");
                Assert.IsFalse(m.returnToMapFromShop, "once");
                m.ShowScreen(0);
            }
            finally
            {
                QuarnEngine.Object.Destroy(account);
            }
            yield return null;
        }

        // What the player owns before a restore (the upgrades, lives), what the store has to
        // restore, how it answers, and what the game and its preferences hold afterwards.
        sealed class RestoreCase
        {
            public string what;
            public int extraLives, second, lives;
            public string[] restored;   // none: the restore fails
            public int extraLivesAfter, secondAfter, maxAfter, livesAfter;
            public string message;
        }

        static RestoreCase Case(string what, int extraLives, int second, int lives, string[] restored, int extraLivesAfter, int secondAfter, int livesAfter, string message)
        {
            RestoreCase c = new RestoreCase();
            c.what = what;
            c.extraLives = extraLives;
            c.second = second;
            c.lives = lives;
            c.restored = restored;
            c.extraLivesAfter = extraLivesAfter;
            c.secondAfter = secondAfter;
            c.maxAfter = extraLivesAfter > 0 ? 8 : 5;
            c.livesAfter = livesAfter;
            c.message = message;
            return c;
        }

        [Test]
        public static IEnumerator ARestoreWithdrawsTheUpgradesOnlyInMemoryUntilTheStoreAnswers()
        {
            return Menu.Guard(RestoreSteps());
        }

        static IEnumerator RestoreSteps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            yield return null;
            GameObject account = Menu.LoggedIn();
            try
            {
                TestStoreBackEnd store = TestStore.Install();
                GameAppController app = GameAppController.Instance;
                string done = TextTable.Get(TextKeys.RestoreDone) + " ";
                string a = StoreProducts.LivesRefillProduct, b = StoreProducts.ContinueProduct;
                RestoreCase[] cases = {
                    Case("a failure", 1, 1, 7, null, 1, 1, 7, null),
                    Case("a failure without upgrades", 0, 0, 2, null, 0, 0, 2, null),
                    Case("nothing to restore", 0, 0, 3, new string[0], 0, 0, 3, TextTable.Get(TextKeys.RestoreNothing)),
                    Case("the upgrade restored", 1, 0, 7, new string[] { a }, 1, 0, 7, done + TextTable.Get(TextKeys.ProductNameExtraLives)),
                    Case("both restored on a new device", 0, 0, 4, new string[] { a, b }, 1, 1, 8,
                         done + TextTable.Get(TextKeys.ProductNameExtraLives) + "\n" + done + TextTable.Get(TextKeys.ProductNameSecond)),
                    Case("an upgrade the store does not know", 1, 0, 7, new string[0], 0, 0, 5, TextTable.Get(TextKeys.RestoreNothing)),
                };
                foreach (RestoreCase c in cases)
                {
                    store = TestStore.Install();
                    if (c.restored != null)
                        foreach (string p in c.restored)
                            store.owned.Add(p);
                    Menu.FreshState(c.lives, 0);
                    GameState.flagA = 0;
                    GameState.extraLivesOwned = c.extraLives;
                    GameState.continueOfferMode = c.second;
                    GameState.maxLives = c.extraLives > 0 ? 8 : 5;
                    GameState.lifeTime = GameClock.Now().AddHours(1);
                    GameState.SaveAll();
                    int alerts = app.alerts.Count;
                    ShowMap(m);
                    m.ShowScreen(16);
                    m.RestorePurchases();
                    Assert.AreEqual(1, m.CurrentScreen, c.what + ": the map shows");
                    Assert.AreEqual(1, GameState.flagA, c.what + ": the player has progress");
                    Assert.IsTrue(store.restorePending, c.what + ": the store is asked");
                    Assert.AreEqual(0, GameState.extraLivesOwned, c.what + ": the upgrade is withdrawn");
                    Assert.AreEqual(5, GameState.maxLives, c.what + ": five lives at most");
                    Assert.AreEqual(Math.Min(c.lives, 5), GameState.lives, c.what + ": no more lives than that");
                    Assert.AreEqual(0, GameState.continueOfferMode, c.what + ": the second upgrade is withdrawn");
                    // A save while the store has not answered (the game paused for the store's
                    // dialog): what is stored stays as it was.
                    GameState.SaveAll();
                    Assert.AreEqual(c.extraLives, PlayerPrefs.GetInt(GameState.Keys.extraLivesOwned, -1), c.what + ": the stored upgrade waits for the answer");
                    Assert.AreEqual(c.second, PlayerPrefs.GetInt(GameState.Keys.continueOfferMode, -1), c.what + ": the stored second upgrade too");
                    if (c.restored == null)
                        store.FailRestore("The store could not be reached");
                    else
                        store.CompleteRestore(c.restored);
                    Assert.AreEqual(c.extraLivesAfter, GameState.extraLivesOwned, c.what + ": the upgrade after the answer");
                    Assert.AreEqual(c.secondAfter, GameState.continueOfferMode, c.what + ": the second upgrade after it");
                    Assert.AreEqual(c.maxAfter, GameState.maxLives, c.what + ": the most lives");
                    Assert.AreEqual(c.livesAfter, GameState.lives, c.what + ": the lives");
                    GameState.SaveAll();
                    Assert.AreEqual(c.extraLivesAfter, PlayerPrefs.GetInt(GameState.Keys.extraLivesOwned, -1), c.what + ": the upgrade as stored");
                    Assert.AreEqual(c.secondAfter, PlayerPrefs.GetInt(GameState.Keys.continueOfferMode, -1), c.what + ": the second as stored");
                    if (c.message == null)
                        Assert.AreEqual(alerts, app.alerts.Count, c.what + ": no alert");
                    else
                        Assert.AreEqual("\n" + c.message, LastAlert(app), c.what + ": the alert");
                    yield return Menu.CloseAlerts();
                }
                m.ShowScreen(0);
            }
            finally
            {
                QuarnEngine.Object.Destroy(account);
            }
            yield return null;
        }

        [Test]
        public static void TheRestoredFigureShrinksAlongItsEpisode()
        {
            int[] levels = { 1, 15, 30, 31, 45 };
            float[] scales = { 0.957f, 0.35f, 0.35f, 0.957f, 0.35f };
            for (int i = 0; i < levels.Length; i++)
                Assert.IsTrue(Math.Abs(MenuController.UpgradeFigureScale(levels[i]) - scales[i]) < 0.0005f,
                              "level " + levels[i] + ": " + MenuController.UpgradeFigureScale(levels[i]));
        }
    }
}
