using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // Every text of every menu screen, shown as its callers show it in every language the
    // language screen offers, lies inside its panel and inside the screen.
    public class TextBoundsTests
    {
        struct Case
        {
            public string name;
            public int screen;
            // The screen it opens from: the options' screens from the options, the rest from the map.
            public int from;
            public Func<ScriptedMenu, GameObject> panel;
            public Action<ScriptedMenu> setup;
            // Objects whose texts stand outside the panel by design (held to the screen only).
            public string[] outside;
            // What the player did before (null: nothing), played after the setup.
            public Func<ScriptedMenu, IEnumerator> before;
            // How the screen is shown (null: as its screen, from `from`).
            public Action<ScriptedMenu> open;
        }

        static Case C(string name, int screen, Func<ScriptedMenu, GameObject> panel, Action<ScriptedMenu> setup, params string[] outside)
        {
            Case c = new Case();
            c.name = name;
            c.screen = screen;
            c.from = screen == 17 || screen == 18 || screen == 19 || screen == 20 ? 16 : 1;
            c.panel = panel;
            c.setup = setup;
            c.outside = outside;
            return c;
        }

        // The gate of the first episode end with `keys` keys, on the friends' (1) or the timer
        // (0) variant.
        static void Gate(int keys, int variant, double hoursLeft)
        {
            Menu.FreshState(5, 120);
            GameState.level = GameState.unlockedLevel = 30;
            GameState.gateStage = GameState.gateStageSaved = keys;
            GameState.gateMode = variant;
            GameState.reminderTime = DateTime.Now.AddDays(2);
            GameState.gateTime = DateTime.Now.AddHours(hoursLeft);
            GameState.notificationsOn = 1;
        }

        static void Level(ScriptedMenu m, int level)
        {
            Menu.FreshState(5, 120);
            GameState.boosterB1 = 2;
            GameState.boosterB2 = 1;
            // A two-digit count, the widest a badge holds.
            GameState.boosterB3 = 12;
            GameState.level = level;
            m.selectedLevel = level;
        }

        // Opens the level start, opens the booster shop from it once its pop-in is under way, and
        // goes back to the map while its pop-out has shrunk it: the level start is left at a
        // scale below its full size, and the next show lays its texts out there.
        static IEnumerator ShopOpenedMidPop(ScriptedMenu m)
        {
            m.ShowScreen(1);
            m.ShowScreen(8);
            Transform panel = m.retryStartPanel.transform;
            float until = Time.time + 3.0f;
            for (int i = 0; i < 600 && !(panel.localScale.x > 1.15f) && Time.time < until; i++)
                yield return null;
            Assert.IsTrue(panel.localScale.x > 1.15f, "the level start's pop-in is under way (" + panel.localScale.x + ")");
            m.boosterShopKind = 1;
            m.ShowScreen(10);
            Assert.AreEqual(10, m.CurrentScreen, "the booster shop shows over the level start");
            until = Time.time + 3.0f;
            for (int i = 0; i < 600 && !(panel.localScale.x < 0.6f) && Time.time < until; i++)
                yield return null;
            Assert.IsTrue(panel.localScale.x < 0.6f && panel.gameObject.activeInHierarchy, "the level start's pop-out is under way (" + panel.localScale.x + ")");
        }

        static Case After(Case c, Func<ScriptedMenu, IEnumerator> before)
        {
            c.before = before;
            return c;
        }

        static Case Opened(Case c, Action<ScriptedMenu> open)
        {
            c.open = open;
            return c;
        }

        static readonly Case[] Cases = {
            C("options", 16, m => m.screen16Panel, m => Menu.FreshState(5, 120)),
            C("languages", 18, m => m.screen18Panel, m => Menu.FreshState(5, 120)),
            C("links", 17, m => m.screen17Object, m => Menu.FreshState(5, 120)),
            C("gift code", 20, m => m.screen20Object, m => Menu.FreshState(5, 120)),
            Opened(C("information", 19, m => m.screen19Object, m => Menu.FreshState(5, 120)), m => m.ShowInformation()),
            Opened(C("about", 19, m => m.screen19Object, m => Menu.FreshState(5, 120)), m => m.ShowAbout()),
            C("level start", 8, m => m.retryStartPanel, m => Level(m, 7)),
            C("level start with a hint", 8, m => m.retryStartPanel, m => Level(m, 2)),
            After(C("level start after its booster shop opened mid-pop", 8, m => m.retryStartPanel, m => Level(m, 7)), ShopOpenedMidPop),
            C("reload question", 23, m => m.screen23Panel, m => Menu.FreshState(5, 120)),
            C("coin shop", 15, m => m.coinShopPanel, m => Menu.FreshState(5, 120)),
            C("lives offer", 25, m => m.screen25Panel, m => { Menu.FreshState(0, 120); GameState.lifeTime = GameClock.Now().AddHours(1); }),
            C("upgrade shop", 26, m => m.screen26Panel, m => Menu.FreshState(0, 120)),
            C("booster shop, line clearers", 10, m => m.boosterShopPanel, m => { Level(m, 7); m.boosterShopKind = 1; }),
            C("booster shop, area bombs", 10, m => m.boosterShopPanel, m => { Level(m, 7); m.boosterShopKind = 2; }),
            C("booster shop, colour bomb", 10, m => m.boosterShopPanel, m => { Level(m, 7); m.boosterShopKind = 3; }),
            C("lives", 21, m => m.livesPanel, m => { Menu.FreshState(5, 120); GameState.extraLivesOwned = 1; GameState.maxLives = 8; GameState.lives = 6; GameState.lifeTime = GameClock.Now().AddHours(1); }),
            C("gate, friends", 2, m => m.gateFriendsPanel, m => Gate(1, 1, -1)),
            C("gate, timer", 3, m => m.gateTimerPanel, m => Gate(1, 0, -1)),
            C("gate, reminder", 4, m => m.gateReminderPanel, m => Gate(1, 0, 20)),
            C("gate, help", 5, m => m.gateHelpPanel, m => { Gate(1, 1, -1); m.helpKeys = 1; m.shareTexts = new string[] { "f1", "", "" }; }),
            C("episode end", 6, m => m.episodeEndPanelA, m => { Gate(0, 1, -1); GameState.gateStageSaved = -1; }),
            C("episode text", 7, m => m.episodeTextPanelA, m => { Gate(0, 1, -1); GameState.gateStageSaved = -1; }),
            C("gate opened", 13, m => m.gateOpenedPanel, m => Gate(3, 1, -1)),
            C("search", 28, m => m.gateDonePanel, m => { Gate(1, 0, -1); GameState.huntFinds = 1; }),
            C("hunt", 29, m => m.huntPanel, m => { Gate(1, 0, -1); GameState.huntMisses = 2; }),
        };

        // Some 2,200 frames: a few for each screen in each of the six languages.
        [Test(FrameLimit = 3600)]
        public static IEnumerator EveryTextOfEveryMenuScreenLiesInsideItsPanelInEveryLanguage()
        {
            return Menu.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    GameState.SetLanguage(language);
                    // The title's buttons and the map's captions and counters.
                    Menu.FreshState(5, 120);
                    GameState.SetLanguage(language);
                    m.ShowScreen(14);
                    yield return null;
                    foreach (BitmapText label in m.titleLabels)
                        CaptionChecks.EveryTextInside(label.gameObject, null, language + ", title");
                    m.ShowScreen(1);
                    yield return null;
                    foreach (BitmapText label in m.mapCaptions)
                        CaptionChecks.EveryTextInside(label.gameObject, null, language + ", map");
                    if (m.livesTimerText != null)
                        CaptionChecks.EveryTextInside(m.livesTimerText.gameObject, null, language + ", map");
                    foreach (Case c in Cases)
                    {
                        c.setup(m);
                        GameState.SetLanguage(language);
                        m.RefreshCounters();
                        m.CancelInvoke();
                        if (c.before != null)
                        {
                            yield return c.before(m);
                            m.CancelInvoke();
                        }
                        m.ShowScreen(c.from);
                        if (c.open != null)
                            c.open(m);
                        else
                            m.ShowScreen(c.screen);
                        Assert.AreEqual(c.screen, m.CurrentScreen, language + ", " + c.name + ": its screen shows");
                        GameObject panel = c.panel(m);
                        // Some panels show a moment after their screen.
                        float until = Time.time + 1.0f;
                        for (int i = 0; i < 200 && !panel.activeInHierarchy && Time.time < until; i++)
                            yield return null;
                        PopObject pop = panel.GetComponent<PopObject>();
                        if (pop != null)
                        {
                            pop.CancelInvoke();
                            pop.Show();
                            pop.Step(Time.time + 10.0f);
                        }
                        yield return null;
                        yield return null;
                        Assert.IsTrue(panel.activeInHierarchy, language + ", " + c.name + ": its panel shows");
                        Transform ground = panel.transform.Find("Ground");
                        Renderer r = ground != null ? ground.GetComponent<Renderer>() : null;
                        Assert.IsTrue(r != null, language + ", " + c.name + ": its panel's ground");
                        int texts = CaptionChecks.EveryTextInside(panel, r, language + ", " + c.name, c.outside);
                        Assert.IsTrue(texts > 0, language + ", " + c.name + ": texts shown");
                        // The page's panels drawn by the immediate-mode GUI: their texts laid
                        // out as the GUI lays them out, and their rectangles on the page.
                        if (c.screen == 19)
                            yield return InformationPanels.Check(m, r, language + ", " + c.name);
                        // The level start's three booster counts each stand on their badge; a
                        // level with a hint has no start boosters, and neither counts nor badges.
                        if (c.screen == 8)
                        {
                            int counts = CaptionChecks.EveryCountOnItsBadge(panel, language + ", " + c.name);
                            Assert.AreEqual(c.name.Contains("hint") ? 0 : 3, counts, language + ", " + c.name + ": booster counts on badges");
                            foreach (Renderer shown in panel.GetComponentsInChildren<Renderer>())
                                Assert.IsTrue(shown.gameObject.name != "Badge" || counts == 3,
                                              language + ", " + c.name + ": no badge shown without its count");
                        }
                    }
                    m.ShowScreen(0);
                }
            }
            finally
            {
                GameState.SetLanguage(before);
                Menu.FreshState(5, 120);
                m.ShowScreen(0);
            }
        }
    }
}
