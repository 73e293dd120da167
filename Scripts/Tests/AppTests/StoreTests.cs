using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Store purchases and their rewards over frames, against a back end that the tests answer:
    // each outcome's result, reward, save and finish; one store operation at a time; a success
    // granted once per transaction; restores.
    public class StoreTests
    {
        // The controller of the test (one made when none is left from an earlier test).
        internal static GameAppController App()
        {
            GameAppController app = GameAppController.Instance;
            if (app == null)
                app = new GameObject("App").AddComponent<GameAppController>();
            TextTable.Load(LanguageCode.English);
            return app;
        }

        static void FreshState()
        {
            GameState.coins = 100;
            GameState.StoreInt(GameState.Keys.coins, 100);
            GameState.extraLivesOwned = 0;
            GameState.StoreInt(GameState.Keys.extraLivesOwned, 0);
            GameState.continueOfferMode = 0;
            GameState.StoreInt(GameState.Keys.continueOfferMode, 0);
            GameState.maxLives = 5;
            GameState.lives = 2;
            PlayerPrefs.SetString(GameAppController.GrantedTransactionsKey, "");
        }

        delegate void Answer(TestStoreBackEnd store);

        // (what, product bought, extra lives owned before, the store's answer, result,
        //  coins after, max lives and lives after, flag B after, transactions finished)
        static readonly object[][] Outcomes = {
            new object[] { "the 2000-coin pack", StoreProducts.CoinPackH, 0, (Answer)(s => s.Succeed()), 2000, 2100, 5, 2, 0, 1 },
            new object[] { "the 15-coin pack", StoreProducts.CoinPackA, 0, (Answer)(s => s.Succeed()), 15, 115, 5, 2, 0, 1 },
            new object[] { "the extra-lives upgrade", StoreProducts.LivesRefillProduct, 0, (Answer)(s => s.Succeed()), -10, 100, 8, 8, 0, 1 },
            new object[] { "the extra-lives upgrade, owned already", StoreProducts.LivesRefillProduct, 1, (Answer)(s => s.Succeed()), -10, 100, 5, 2, 0, 1 },
            new object[] { "the second upgrade", StoreProducts.ContinueProduct, 0, (Answer)(s => s.Succeed()), -10, 100, 5, 2, 1, 1 },
            new object[] { "a cancel in the store's dialog", StoreProducts.CoinPackD, 0, (Answer)(s => s.Cancel()), 0, 100, 5, 2, 0, 0 },
            new object[] { "a network failure", StoreProducts.CoinPackD, 0, (Answer)(s => s.Fail("The network is down")), -1, 100, 5, 2, 0, 0 },
            new object[] { "a failure without a text", StoreProducts.CoinPackD, 0, (Answer)(s => s.Fail(null)), -1, 100, 5, 2, 0, 0 },
            new object[] { "a success for a product the game does not sell", StoreProducts.CoinPackD, 0, (Answer)(s => s.Succeed("coins.pack.z")), -1, 100, 5, 2, 0, 0 },
        };

        [Test]
        public static IEnumerator EachOutcomeGivesItsResultRewardAndFinish()
        {
            GameAppController app = App();
            yield return null; // the controller's start-up (which loads the state) is over
            foreach (object[] c in Outcomes)
            {
                string what = (string)c[0];
                TestStoreBackEnd store = TestStore.Install();
                FreshState();
                GameState.extraLivesOwned = (int)c[2];
                List<int> results = new List<int>();
                app.BuyProduct((string)c[1], results.Add);
                Assert.IsTrue(app.storeBusy && StoreFront.overlayShown, what + ": busy under the overlay");
                Assert.AreEqual(TextTable.Get(TextKeys.StorePurchasing), StoreFront.overlayText, what + ": the overlay's text");
                yield return null;
                ((Answer)c[3])(store);
                Assert.AreEqual("" + c[4], string.Join(",", results.ConvertAll(r => r.ToString()).ToArray()), what + ": the one result");
                Assert.AreEqual(c[5], GameState.coins, what + ": coins");
                Assert.AreEqual(c[5], PlayerPrefs.GetInt(GameState.Keys.coins, -1), what + ": coins stored");
                Assert.AreEqual(c[6] + " " + c[7], GameState.maxLives + " " + GameState.lives, what + ": max lives and lives");
                Assert.AreEqual(c[8], PlayerPrefs.GetInt(GameState.Keys.continueOfferMode, -1), what + ": flag B stored");
                Assert.AreEqual(c[9], store.finished.Count, what + ": finished");
                Assert.IsFalse(app.storeBusy || StoreFront.overlayShown, what + ": idle, the overlay gone");
                Assert.AreEqual((int)c[2] == 1 || (int)c[6] == 8 ? 1 : 0, PlayerPrefs.GetInt(GameState.Keys.extraLivesOwned, -1), what + ": the upgrade's own preference");
                Assert.IsTrue(app.purchaseCallback == null, what + ": the callback forgotten");
                // A late answer of the ended purchase reaches no one.
                app.OnPurchaseFailed("late");
                Assert.AreEqual(1, results.Count, what + ": no second result");
            }
        }

        // (The shell turns to portrait and landscape right on request, see ControllerTests.)
        [Test]
        public static IEnumerator APurchaseHoldsTheOrientationUntilItsOutcome()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            Screen.orientation = ScreenOrientation.Portrait;
            yield return null;
            yield return null;
            app.BuyProduct(StoreProducts.CoinPackB, null);
            Assert.AreEqual((int)ScreenOrientation.Portrait, app.savedOrientation, "the orientation at the start");
            Screen.orientation = ScreenOrientation.LandscapeRight;
            for (int i = 0; i < 3; i++)
                yield return null;
            Assert.AreEqual(ScreenOrientation.Portrait, Screen.orientation, "held while the store's dialogs are up");
            store.Succeed();
            Assert.AreEqual(125, GameState.coins, "granted without a callback too");
            Screen.orientation = ScreenOrientation.LandscapeRight;
            for (int i = 0; i < 3; i++)
                yield return null;
            Assert.AreEqual(ScreenOrientation.LandscapeRight, Screen.orientation, "free after it");
        }

        [Test]
        public static IEnumerator OneStoreOperationRunsAtATime()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            List<int> first = new List<int>(), second = new List<int>();
            app.BuyProduct(StoreProducts.CoinPackE, first.Add);
            app.BuyProduct(StoreProducts.CoinPackF, second.Add);
            Assert.AreEqual(1, store.bought.Count, "the second purchase never reaches the store");
            int done = 0;
            string refused = null;
            app.RestorePurchases(() => done++, e => refused = e);
            Assert.AreEqual(GameAppController.StoreBusyText, refused, "a restore during the purchase is refused");
            Assert.IsFalse(app.restoring || store.restorePending, "and never starts");
            yield return null;
            store.Succeed();
            Assert.AreEqual(300, GameState.coins, "the paid pack is granted in full");
            Assert.AreEqual("200", string.Join(",", first.ConvertAll(r => r.ToString()).ToArray()), "the first purchase's result");
            Assert.AreEqual(0, second.Count + done, "the refused ones are never called");
        }

        [Test]
        public static IEnumerator ASuccessIsGrantedOncePerTransaction()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            List<int> results = new List<int>();
            app.BuyProduct(StoreProducts.CoinPackC, results.Add);
            PurchaseEvent record = store.Succeed();
            yield return null;
            store.Deliver(StoreProducts.CoinPackC, record);
            Assert.AreEqual(150, GameState.coins, "a duplicated success adds nothing");
            Assert.AreEqual(1, results.Count, "and calls no one");
            Assert.AreEqual(record.receipt + " " + record.receipt, string.Join(" ", store.finished.ToArray()), "it is only finished again");
            Assert.AreEqual(100, record.premiumBalance, "the record's balance before the grant");
            Assert.AreEqual(50, record.premiumAmount, "and its coins");
            Assert.AreEqual("", record.location, "no location");
            // The same transaction delivered again in a later run, while another purchase runs.
            app.BuyProduct(StoreProducts.CoinPackA, results.Add);
            PurchaseEvent again = new PurchaseEvent();
            again.productId = StoreProducts.CoinPackC;
            again.receipt = record.receipt;
            app.OnPurchaseSucceeded(StoreProducts.CoinPackC, again);
            Assert.IsTrue(app.storeBusy && results.Count == 1, "the purchase under way goes on");
            // A leftover success of another purchase is granted without ending the one under way.
            PurchaseEvent leftover = store.Record(StoreProducts.CoinPackB);
            app.OnPurchaseSucceeded(StoreProducts.CoinPackB, leftover);
            Assert.AreEqual(175, GameState.coins, "the leftover's coins");
            Assert.IsTrue(app.storeBusy && results.Count == 1, "the purchase under way still goes on");
            store.Succeed();
            Assert.AreEqual(190, GameState.coins, "then its own coins");
            Assert.AreEqual("50,15", string.Join(",", results.ConvertAll(r => r.ToString()).ToArray()), "each purchase's result once");
        }

        [Test]
        public static void TheListOfGrantedTransactionsKeepsTheNewest()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            List<string> ids = new List<string>();
            for (int i = 0; i < GameAppController.GrantedTransactionsKept; i++)
                ids.Add("old" + i);
            PlayerPrefs.SetString(GameAppController.GrantedTransactionsKey, string.Join(" ", ids.ToArray()));
            app.BuyProduct(StoreProducts.CoinPackA, null);
            PurchaseEvent record = store.Succeed();
            string[] kept = PlayerPrefs.GetString(GameAppController.GrantedTransactionsKey, "").Split(' ');
            Assert.AreEqual(GameAppController.GrantedTransactionsKept, kept.Length, "bounded");
            Assert.AreEqual("old1 " + record.receipt, kept[0] + " " + kept[kept.Length - 1], "the oldest dropped, the newest last");
            Assert.IsFalse(GameAppController.IsGranted("old0"), "the dropped one is no longer known");
        }

        [Test]
        public static IEnumerator ARestoreReGrantsOnlyTheOneTimeProducts()
        {
            GameAppController app = App();
            yield return null; // the controller's start-up (which saves) is over
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            GameState.coins = 77; // not stored: a SaveAll would store it
            int done = 0, failed = 0;
            List<int> results = new List<int>();
            app.purchaseCallback = results.Add;
            app.RestorePurchases(() => done++, e => failed++);
            Assert.IsTrue(app.storeBusy && app.restoring && store.restorePending, "restoring");
            Assert.AreEqual(TextTable.Get(TextKeys.StoreRestoring), StoreFront.overlayText, "under the restore's overlay");
            yield return null;
            store.CompleteRestore(StoreProducts.LivesRefillProduct, StoreProducts.ContinueProduct, StoreProducts.CoinPackD);
            Assert.AreEqual("1 1", PlayerPrefs.GetInt(GameState.Keys.extraLivesOwned, -1) + " " + PlayerPrefs.GetInt(GameState.Keys.continueOfferMode, -1),
                            "both upgrades stored");
            Assert.AreEqual(77, GameState.coins, "no coins");
            Assert.AreEqual(100, PlayerPrefs.GetInt(GameState.Keys.coins, -1), "no SaveAll");
            Assert.AreEqual("1 0 0", done + " " + failed + " " + results.Count, "only the restore's end calls back");
            Assert.AreEqual(2, store.finished.Count, "the upgrades finished; the coin pack stays for a purchase");
            Assert.IsFalse(app.storeBusy || app.restoring || StoreFront.overlayShown, "idle again");
            string error = null;
            app.RestorePurchases(() => done++, e => error = e);
            store.FailRestore("No network");
            Assert.AreEqual("No network 1", error + " " + done, "a failed restore reports its error");
            Assert.IsFalse(app.storeBusy || app.restoring, "and ends");
            app.purchaseCallback = null;
        }

        // Owned or not, the upgrade's success shows the menu's map screen, its counters refreshed.
        [Test]
        public static void TheExtraLivesUpgradeShowsTheMenusMap()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            MenuController menu = new GameObject("Menu").AddComponent<MenuController>();
            menu.enabled = false;
            foreach (int owned in new int[] { 0, 1 })
            {
                GameState.extraLivesOwned = owned;
                menu.currentScreen = 9;
                List<int> results = new List<int>();
                app.BuyProduct(StoreProducts.LivesRefillProduct, results.Add);
                store.Succeed();
                Assert.AreEqual("-10 1", results[0] + " " + menu.currentScreen, "owned before: " + owned);
            }
        }

        // Without a purchaser to tell, the map's menu shows the new balance.
        [Test]
        public static void ASuccessWithoutACallbackRefreshesTheMapsCounters()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            FreshState();
            GameObject o = new GameObject("Map");
            MenuController menu = o.AddComponent<MenuController>();
            menu.enabled = false;
            menu.coinsText = new GameObject("Coins").AddComponent<TextMesh>();
            WorldMap map = o.AddComponent<WorldMap>();
            map.enabled = false;
            map.menu = menu;
            Assert.IsTrue(WorldMap.Instance == map, "the map");
            app.BuyProduct(StoreProducts.CoinPackE, null);
            store.Succeed();
            Assert.AreEqual(TextTable.Format(300), menu.coinsText.text, "the counters show the coins granted");
        }

        [Test]
        public static void PricesAndOwnershipComeFromTheStore()
        {
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            store.prices[StoreProducts.CoinPackA] = "0,99 €";
            store.owned.Add(StoreProducts.ContinueProduct);
            Assert.AreEqual("0,99 €", app.GetProductPrice(StoreProducts.CoinPackA), "the store's price text");
            Assert.AreEqual(StoreManager.NoPriceText, app.GetProductPrice(StoreProducts.CoinPackB), "no price: the fixed text");
            Assert.IsTrue(app.IsProductOwned(StoreProducts.ContinueProduct), "owned");
            Assert.IsFalse(app.IsProductOwned(StoreProducts.LivesRefillProduct), "not owned");
            app.InitStore(true);
            Assert.AreEqual(1, store.initialisations, "the active back end initialised");
        }
    }
}
