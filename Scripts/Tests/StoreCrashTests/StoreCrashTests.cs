using System;
using System.Collections;
using System.Globalization;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // One run of the store's crash table (RunStoreCrashTests.sh runs the player again and again
    // on one data home, the bundle's store kit script stopping the process at a step of each
    // purchase). Each run first checks what the run before it bought: its coins added exactly
    // once, the upgrade owned. Then, by STORE_CRASH_PHASE, it buys the 2000-coin pack ("pack")
    // or the extra-lives upgrade ("upgrade"), which the kit stops; "check" only checks.
    public class StoreCrashTests
    {
        static string ExpectFile() { return Application.persistentDataPath + "/store-crash-expect.txt"; }

        static IEnumerable Frames(int n)
        {
            for (int i = 0; i < n; i++)
                yield return null;
        }

        [Test]
        public static IEnumerator WhatTheLastRunBoughtIsGrantedOnce()
        {
            GameState.Load();
            TextTable.Load(LanguageCode.English);
            GameObject storeObject = new GameObject("Store Manager");
            storeObject.AddComponent<KitStoreBackEnd>();
            storeObject.AddComponent<StoreManager>();
            GameAppController app = new GameObject("App").AddComponent<GameAppController>();
            // The start-up, then the kit's deliveries of what the last run left unfinished.
            foreach (object f in Frames(20)) yield return f;
            Assert.IsTrue(storeObject.GetComponent<KitStoreBackEnd>().kitStarted, "the kit runs");
            string[] expect = File.Exists(ExpectFile()) ? File.ReadAllText(ExpectFile()).Split(' ') : new string[] { "-1", "-1" };
            int coins = int.Parse(expect[0], CultureInfo.InvariantCulture), upgrade = int.Parse(expect[1], CultureInfo.InvariantCulture);
            if (coins >= 0)
                Assert.AreEqual(coins, GameState.coins, "the pack's coins added once");
            if (upgrade >= 0)
                Assert.AreEqual(upgrade, GameState.extraLivesOwned, "the upgrade owned");
            Assert.AreEqual(GameState.coins, PlayerPrefs.GetInt(GameState.Keys.coins, -1), "and stored");
            string phase = Environment.GetEnvironmentVariable("STORE_CRASH_PHASE");
            Console.WriteLine("checked: coins " + GameState.coins + ", upgrade " + GameState.extraLivesOwned);
            if (phase == "pack" || phase == "upgrade")
            {
                if (phase == "upgrade")
                {
                    // Owned again only through this purchase.
                    GameState.extraLivesOwned = 0;
                    GameState.StoreInt(GameState.Keys.extraLivesOwned, 0);
                }
                File.WriteAllText(ExpectFile(), (GameState.coins + (phase == "pack" ? 2000 : 0)).ToString(CultureInfo.InvariantCulture) + " " +
                                                (phase == "upgrade" ? "1" : GameState.extraLivesOwned.ToString(CultureInfo.InvariantCulture)));
                PlayerPrefs.Save();
                Console.WriteLine("buying");
                app.BuyProduct(phase == "pack" ? StoreProducts.CoinPackH : StoreProducts.LivesRefillProduct, null);
                foreach (object f in Frames(100)) yield return f;
                Assert.IsTrue(false, "the kit did not stop the player");
            }
        }
    }
}
