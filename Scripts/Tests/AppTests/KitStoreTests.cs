using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Runtime.InteropServices;
using QuarnEngine;

namespace QuarnTests
{
    // The kit's answer of a success is delivered to every script of the receiver in order:
    // these two clock the back end's handling between them (grant, save, finish).
    public class GrantClockStart : MonoBehaviour
    {
        public static readonly Stopwatch watch = new Stopwatch();
        public void OnKitPurchased(string text) { watch.Reset(); watch.Start(); }
    }

    public class GrantClockEnd : MonoBehaviour
    {
        public static readonly List<double> times = new List<double>();
        public void OnKitPurchased(string text)
        {
            GrantClockStart.watch.Stop();
            times.Add(GrantClockStart.watch.Elapsed.TotalMilliseconds);
        }
    }

    // Purchases over the player's store kit, end to end over frames: the kit's catalogue is the
    // game's product table, and each scripted answer reaches the purchaser as the game's result,
    // a duplicated delivery granting once.
    public class KitStoreTests
    {
        [DllImport("__Internal")] static extern int QK_StoreKit_SetScript(string text);

        static GameAppController App() { return StoreTests.App(); }

        // The store singleton with the kit's back end first.
        static KitStoreBackEnd InstallKit()
        {
            TestStore.Install();
            StoreManager store = StoreManager.Instance;
            KitStoreBackEnd kit = store.GetComponent<KitStoreBackEnd>();
            if (kit == null)
                kit = store.gameObject.AddComponent<KitStoreBackEnd>();
            store.components.Remove(kit);
            store.components.Insert(0, kit);
            kit.Init();
            return kit;
        }

        static IEnumerable Until(Func<bool> done, string what)
        {
            for (int i = 0; !done(); i++)
            {
                if (i > 300)
                    throw new AssertionException("waited 300 frames for " + what);
                yield return null;
            }
        }

        [Test]
        public static void TheKitSellsTheProductTable()
        {
            GameAppController app = App();
            KitStoreBackEnd kit = InstallKit();
            Assert.IsTrue(kit.kitStarted, "the kit runs with its catalogue");
            foreach (string id in StoreProducts.ids)
                Assert.IsTrue(app.GetProductPrice(id).StartsWith("$"), id + " has its price: " + app.GetProductPrice(id));
            Assert.AreEqual(StoreManager.NoPriceText, app.GetProductPrice("coins.pack.z"), "an id the kit does not sell");
        }

        [Test]
        public static IEnumerator EachAnswerOfTheKitReachesThePurchaser()
        {
            GameAppController app = App();
            InstallKit();
            yield return null;
            Assert.AreEqual(1, QK_StoreKit_SetScript("success\ncancel\nfailure Cannot connect to the store\ndefer 3 duplicate success\n"), "scripted");
            GameState.coins = 10;
            GameState.StoreInt(GameState.Keys.coins, 10);
            string[] products = { StoreProducts.CoinPackA, StoreProducts.CoinPackB, StoreProducts.CoinPackB, StoreProducts.CoinPackC };
            int[] expected = { 15, 0, -1, 50 };
            int[] coins = { 25, 25, 25, 75 };
            for (int i = 0; i < products.Length; i++)
            {
                List<int> results = new List<int>();
                app.BuyProduct(products[i], results.Add);
                Assert.AreEqual(0, results.Count, "answered later, not at the ask");
                foreach (object f in Until(() => results.Count > 0, "the answer for " + products[i])) yield return f;
                for (int k = 0; k < 3; k++)
                    yield return null;
                Assert.AreEqual("" + expected[i], string.Join(",", results.ConvertAll(r => r.ToString()).ToArray()), products[i] + ": one result");
                Assert.AreEqual(coins[i], GameState.coins, products[i] + ": coins");
                Assert.IsFalse(app.storeBusy, products[i] + ": idle");
            }
        }

        [Test]
        public static IEnumerator ARestoreOverTheKitReGrantsTheUpgrade()
        {
            GameAppController app = App();
            InstallKit();
            yield return null;
            QK_StoreKit_SetScript("");
            List<int> results = new List<int>();
            app.BuyProduct(StoreProducts.LivesRefillProduct, results.Add);
            foreach (object f in Until(() => results.Count > 0, "the upgrade")) yield return f;
            Assert.IsTrue(app.IsProductOwned(StoreProducts.LivesRefillProduct), "the kit owns it");
            // Bought again, the kit restores it free: the purchase is answered once, as granted.
            results.Clear();
            app.BuyProduct(StoreProducts.LivesRefillProduct, results.Add);
            foreach (object f in Until(() => results.Count > 0, "the second upgrade")) yield return f;
            for (int k = 0; k < 3; k++)
                yield return null;
            Assert.AreEqual("-10", string.Join(",", results.ConvertAll(r => r.ToString()).ToArray()), "bought again: one result");
            Assert.IsFalse(app.storeBusy, "bought again: idle");
            // A restore while lives are held at 5 stores the refill with the upgrade (it saves
            // nothing else: a stop after it must not leave 5 lives).
            GameState.extraLivesOwned = 0;
            GameState.maxLives = 5;
            GameState.lives = 5;
            GameState.StoreInt(GameState.Keys.extraLivesOwned, 0);
            GameState.StoreInt(GameState.Keys.lives, 5);
            int done = 0;
            app.RestorePurchases(() => done++, null);
            foreach (object f in Until(() => done > 0, "the restore")) yield return f;
            Assert.AreEqual(1, GameState.extraLivesOwned, "granted again");
            Assert.AreEqual(1, PlayerPrefs.GetInt(GameState.Keys.extraLivesOwned, -1), "and stored");
            Assert.AreEqual(8, PlayerPrefs.GetInt(GameState.Keys.lives, -1), "the refill stored with it");
            Assert.IsFalse(app.storeBusy || app.restoring, "idle");
        }

        // Prints how long a durable grant takes (no goal: a figure for the record).
        [Test]
        public static IEnumerator ADurableGrantIsClocked()
        {
            GameAppController app = App();
            InstallKit();
            yield return null;
            QK_StoreKit_SetScript("");
            GameObject timed = new GameObject("Timed Store");
            timed.AddComponent<GrantClockStart>();
            KitStoreBackEnd kit = timed.AddComponent<KitStoreBackEnd>();
            timed.AddComponent<GrantClockEnd>();
            StoreManager.Instance.components.Insert(0, kit);
            kit.Init();
            GrantClockEnd.times.Clear();
            int coins = GameState.coins;
            for (int i = 0; i < 10; i++)
            {
                List<int> results = new List<int>();
                app.BuyProduct(StoreProducts.CoinPackA, results.Add);
                foreach (object f in Until(() => results.Count > 0, "purchase " + i)) yield return f;
            }
            Assert.AreEqual(coins + 150, GameState.coins, "ten packs granted");
            Assert.AreEqual(10, GrantClockEnd.times.Count, "each clocked");
            GrantClockEnd.times.Sort();
            Console.WriteLine("durable grant (grant, state saved, preferences written, kit finished): median " +
                              GrantClockEnd.times[5].ToString("F2") + " ms, max " + GrantClockEnd.times[9].ToString("F2") + " ms over 10");
            StoreManager.Instance.components.Remove(kit);
        }
    }
}
