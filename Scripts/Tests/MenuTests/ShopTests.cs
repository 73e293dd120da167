using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The screens that sell for coins: the lives screens' price and refill, leaving them
    // without a life, and the booster shop's look by booster and language.
    public class ShopTests
    {
        // Lives and their maximum (8 with the extra-lives upgrade, which shows the plain lives
        // screen; 5 without, which shows the screen that offers it), the price of a full refill,
        // and the coins the player holds.
        sealed class LivesCase
        {
            public int lives, max, price, coins;
            public LivesCase(int lives, int max, int price, int coins) { this.lives = lives; this.max = max; this.price = price; this.coins = coins; }
        }

        static void LivesState(int lives, int max, int coins)
        {
            Menu.FreshState(lives, coins);
            GameState.extraLivesOwned = max > 5 ? 1 : 0;
            GameState.maxLives = max;
            // No life comes back on its own while a case runs.
            GameState.lifeTime = GameClock.Now().AddHours(1);
            GameState.lifeAlertFlag = false;
        }

        // The map, as after a level (not after the title, whose one-time checks may show
        // screens of their own a moment later).
        static void ShowMap(ScriptedMenu m)
        {
            m.CancelInvoke();
            m.inputLockUntil = 0;
            m.swipeUp = m.swipeDown = m.swipeLeft = m.swipeRight = false;
            m.ShowScreen(0);
            m.ShowScreen(1);
        }

        [Test]
        public static IEnumerator ARefillCostsTheMissingTenthsAndCoinsEqualToThePriceAreEnough()
        {
            return Menu.Guard(RefillSteps());
        }

        static IEnumerator RefillSteps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            LivesCase[] cases = {
                new LivesCase(0, 5, 10, 10), new LivesCase(4, 5, 2, 2), new LivesCase(5, 5, 0, 0),
                // Halves go to the even neighbour: 2.5 -> 2, 7.5 -> 8.
                new LivesCase(6, 8, 2, 2), new LivesCase(2, 8, 8, 8),
            };
            foreach (LivesCase c in cases)
            {
                string what = "lives " + c.lives + " of " + c.max;
                LivesState(c.lives, c.max, c.coins);
                ShowMap(m);
                m.ShowScreen(21);
                bool offer = c.max == 5;
                Assert.AreEqual(offer ? 25 : 21, m.CurrentScreen, what + ": the lives screen " + (offer ? "that offers the upgrade" : "of upgrade owners"));
                Assert.AreEqual(1, m.previousScreen, what + ": opened from the map");
                Assert.AreEqual(c.price, m.livesPrice, what + ": the price");
                Assert.AreEqual(c.price.ToString(), (offer ? m.screen25Label2 : m.livesLabel2).text, what + ": the price shown");
                yield return Menu.Settle(offer ? m.screen25Panel : m.livesPanel);
                yield return Menu.Tap(offer ? m.screen25Button2 : m.livesButton2);
                Assert.AreEqual(0, GameState.coins, what + ": paid with every coin held");
                Assert.AreEqual(c.max, GameState.lives, what + ": refilled");
                Assert.AreEqual(c.max, PlayerPrefs.GetInt(GameState.Keys.lives, -1), what + ": and stored");
                Assert.AreEqual(1, m.CurrentScreen, what + ": back on the map");
            }

            // One coin short: the coin shop, nothing paid.
            LivesState(0, 5, 9);
            ShowMap(m);
            m.ShowScreen(21);
            yield return Menu.Settle(m.screen25Panel);
            yield return Menu.Tap(m.screen25Button2);
            Assert.AreEqual(15, m.CurrentScreen, "too few coins: the coin shop");
            Assert.AreEqual(9, GameState.coins, "nothing paid");
            Assert.AreEqual(0, GameState.lives, "nothing refilled");

            // From a level start without lives: the refill leads back to it and the music fades.
            LivesState(0, 5, 20);
            m.selectedLevel = 7;
            GameState.level = 7;
            ShowMap(m);
            yield return Menu.Show(8);
            yield return Menu.Tap(m.retryStartButton1);
            Assert.AreEqual(25, m.CurrentScreen, "play without lives: the lives screen");
            Assert.IsTrue(m.livesFromLevelStart, "it knows where it came from");
            yield return Menu.Settle(m.screen25Panel);
            m.musicFading = false;
            yield return Menu.Tap(m.screen25Button2);
            Assert.AreEqual(8, m.CurrentScreen, "the level start again");
            Assert.IsTrue(m.musicFading, "with the music fading out");
            Assert.AreEqual(10, GameState.coins, "for ten coins");
            m.musicFading = false;
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator LeavingALivesScreenAsksForTheRefillNoticeOnlyWithNoLifeLeft()
        {
            return Menu.Guard(LeaveSteps());
        }

        static IEnumerator LeaveSteps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            foreach (int lives in new int[] { 0, 3 })
                foreach (bool upgraded in new bool[] { false, true })
                {
                    string what = lives + " lives, " + (upgraded ? "plain screen" : "offer screen");
                    LivesState(lives, upgraded ? 8 : 5, 0);
                    ShowMap(m);
                    m.ShowScreen(21);
                    yield return Menu.Settle(upgraded ? m.livesPanel : m.screen25Panel);
                    yield return Menu.Tap(upgraded ? m.livesButton1 : m.screen25Button1);
                    Assert.AreEqual(1, m.CurrentScreen, what + ": closing shows the map");
                    Assert.AreEqual(lives == 0, GameState.lifeAlertFlag, what + ": the refill notice");
                    Assert.AreEqual(lives, GameState.lives, what + ": lives untouched");
                }
            GameState.lifeAlertFlag = false;
        }

        // A booster, the language, the description's size and line spacing, and its anchor's
        // height (two lines stand higher than one). The look follows the language the texts are
        // shown in, also when the stored language names another (automatic language off).
        sealed class BoosterCase
        {
            public int kind;
            public string language;
            public float size, spacing;
            public BoosterCase(int kind, string language, float size, float spacing) { this.kind = kind; this.language = language; this.size = size; this.spacing = spacing; }
        }

        [Test]
        public static IEnumerator TheBoosterShopShowsTheBoosterAskedForInTheLookOfTheLanguage()
        {
            return Menu.Guard(BoosterSteps());
        }

        static IEnumerator BoosterSteps()
        {
            yield return Menu.Find();
            yield return Menu.CloseAlerts();
            ScriptedMenu m = Menu.menu;
            BoosterCase[] cases = {
                new BoosterCase(1, LanguageCode.German, 0.8f, 1.4f), new BoosterCase(1, LanguageCode.Spanish, 0.8f, 1.4f),
                new BoosterCase(1, LanguageCode.English, 1.0f, 1.0f), new BoosterCase(2, LanguageCode.Spanish, 0.75f, 1.5f),
                new BoosterCase(2, LanguageCode.Italian, 0.8f, 1.4f), new BoosterCase(2, LanguageCode.German, 1.0f, 1.0f),
                new BoosterCase(3, LanguageCode.French, 0.7f, 1.7f), new BoosterCase(3, LanguageCode.German, 0.8f, 1.4f),
                new BoosterCase(3, LanguageCode.Portuguese, 1.0f, 1.0f),
            };
            GameObject[] pictures = { m.boosterShopObject1, m.boosterShopObject2, m.boosterShopObject3 };
            ScreenAnchor anchor = m.boosterShopLabel1.GetComponent<ScreenAnchor>();
            string kept = GameState.language, shown = TextTable.currentLanguage;
            try
            {
                foreach (BoosterCase c in cases)
                {
                    string what = "booster " + c.kind + " in " + c.language;
                    Menu.FreshState(5, 1234);
                    TextTable.Load(c.language);
                    GameState.language = c.language == LanguageCode.French ? LanguageCode.German : LanguageCode.French;
                    m.boosterShopKind = c.kind;
                    m.ShowScreen(8);
                    m.ShowScreen(10);
                    string description = TextTable.Get(MenuController.BoosterShopTextKeys[c.kind - 1]);
                    Assert.AreEqual(description, m.boosterShopLabel1.text, what + ": its description");
                    Assert.AreEqual(TextTable.Get(MenuController.BoosterShopNameKeys[c.kind - 1]), m.boosterShopRef1.text, what + ": its name");
                    Assert.AreEqual(c.size, m.boosterShopLabel1.size, what + ": the description's size");
                    Assert.AreEqual(c.spacing, m.boosterShopLabel1.lineSpacing, what + ": its line spacing");
                    for (int k = 0; k < 3; k++)
                        Assert.AreEqual(k == c.kind - 1, pictures[k].activeSelf, what + ": picture " + (k + 1));
                    int height = description.Contains("\n") ? 348 : 331;
                    Assert.AreEqual(height, anchor.portraitOffsetY, what + ": the description's height");
                    Assert.AreEqual(height, anchor.landscapeOffsetY, what + ": also in landscape");
                    Assert.AreEqual(m.boosterPrice.ToString(), m.boosterShopLabel2.text, what + ": the price");
                    Assert.AreEqual(TextTable.Format(1234), m.boosterShopRef3.text, what + ": the balance");
                }
            }
            finally
            {
                GameState.language = kept;
                TextTable.Load(shown);
            }
            yield return null;
            m.ShowScreen(0);
        }
    }
}
