using System.Collections;
using QuarnEngine;

namespace QuarnTests.Editor
{
    // The development cheat panel: what each control does to the game state at its bounds, the
    // corner square's open and close (reloading the menu only after a change), and its frame.
    public class CheatPanelTests
    {
        delegate void Act(DebugCheatPanel p);

        [Test]
        public static void EachControlChangesTheStateItNames()
        {
            GameState.Load();
            GameObject o = new GameObject("Cheats");
            DebugCheatPanel p = o.AddComponent<DebugCheatPanel>();
            p.enabled = false;
            // set-up, control, what the state is after it.
            object[][] cases =
            {
                new object[] { (Act)delegate { GameState.level = 1; }, (Act)delegate(DebugCheatPanel c) { c.StepLevel(-1); }, "level 1 dirty True page -1" },
                new object[] { (Act)delegate { GameState.level = GameState.levelCount; }, (Act)delegate(DebugCheatPanel c) { c.StepLevel(1); }, "level " + GameState.levelCount + " dirty True page -1" },
                new object[] { (Act)delegate { GameState.coins = 60; }, (Act)delegate(DebugCheatPanel c) { c.StepCoins(-1); }, "coins 0" },
                new object[] { (Act)delegate { GameState.coins = 60; }, (Act)delegate(DebugCheatPanel c) { c.StepCoins(1); }, "coins 160" },
                new object[] { (Act)delegate { GameState.hudFlagA = false; GameState.hudFlagB = true; }, (Act)delegate(DebugCheatPanel c) { c.ToggleHudFlagA(); }, "flags True False" },
                new object[] { (Act)delegate { GameState.hudFlagA = true; GameState.hudFlagB = true; }, (Act)delegate(DebugCheatPanel c) { c.ToggleHudFlagA(); }, "flags False True" },
                new object[] { (Act)delegate { GameState.hudFlagA = true; GameState.hudFlagB = false; }, (Act)delegate(DebugCheatPanel c) { c.ToggleHudFlagB(); }, "flags False True" },
                new object[] { (Act)delegate { GameState.debugValue = 0; GameState.gateMode = 1; }, (Act)delegate(DebugCheatPanel c) { c.StepDebugValue(-1); }, "debug -1 gate 1" },
                new object[] { (Act)delegate { GameState.debugValue = 0; GameState.gateMode = 1; }, (Act)delegate(DebugCheatPanel c) { c.StepDebugValue(0); }, "debug 0 gate 0" },
                new object[] { (Act)delegate { GameState.debugValue = 1; GameState.gateMode = 0; }, (Act)delegate(DebugCheatPanel c) { c.StepDebugValue(1); }, "debug 1 gate 1" },
                new object[] { (Act)delegate { GameState.variant = 3; }, (Act)delegate(DebugCheatPanel c) { c.StepVariant(1); }, "variant 3" },
                new object[] { (Act)delegate { GameState.variant = -1; }, (Act)delegate(DebugCheatPanel c) { c.StepVariant(-1); }, "variant -1" },
                new object[] { (Act)delegate { GameState.lives = 3; GameState.extraLivesOwned = 0; GameState.continueOfferMode = 0; }, (Act)delegate(DebugCheatPanel c) { c.TogglePurchases(); }, "lives 8 of 8 owned 1,1" },
                new object[] { (Act)delegate { GameState.lives = 8; GameState.extraLivesOwned = 1; GameState.continueOfferMode = 1; }, (Act)delegate(DebugCheatPanel c) { c.TogglePurchases(); }, "lives 5 of 5 owned 0,0" },
                new object[] { (Act)delegate { GameState.lives = 3; GameState.extraLivesOwned = 0; GameState.continueOfferMode = 1; }, (Act)delegate(DebugCheatPanel c) { c.TogglePurchases(); }, "lives 3 of 5 owned 0,0" },
                new object[] { (Act)delegate { GameState.collectedCount = GameState.collectibleCap; }, (Act)delegate(DebugCheatPanel c) { c.SetCollected(GameState.collectedCount + 1); }, "collected cap" },
                new object[] { (Act)delegate { GameState.collectedCount = 0; }, (Act)delegate(DebugCheatPanel c) { c.SetCollected(-1); }, "collected 0" },
                new object[] { (Act)delegate { GameState.pointsA = 200; }, (Act)delegate(DebugCheatPanel c) { c.TogglePointsA(); }, "points 0 zeroed True" },
                new object[] { (Act)delegate { }, (Act)delegate(DebugCheatPanel c) { c.TogglePointsA(); }, "points 50 zeroed False" },
            };
            string[] reads =
            {
                "level", "level", "coins", "coins", "flags", "flags", "flags", "debug", "debug", "debug", "variant", "variant", "lives", "lives", "lives",
                "collected", "collected", "points", "points",
            };
            for (int i = 0; i < cases.Length; i++)
            {
                p.dirty = false;
                MenuController.returnEpisode = 4;
                ((Act)cases[i][0])(p);
                ((Act)cases[i][1])(p);
                string state;
                switch (reads[i])
                {
                    case "level": state = "level " + GameState.level + " dirty " + p.dirty + " page " + MenuController.returnEpisode; break;
                    case "coins": state = "coins " + GameState.coins; break;
                    case "flags": state = "flags " + GameState.hudFlagA + " " + GameState.hudFlagB; break;
                    case "debug": state = "debug " + GameState.debugValue + " gate " + GameState.gateMode; break;
                    case "variant": state = "variant " + GameState.variant; break;
                    case "lives": state = "lives " + GameState.lives + " of " + GameState.maxLives + " owned " + GameState.extraLivesOwned + "," + GameState.continueOfferMode; break;
                    case "collected": state = "collected " + (GameState.collectedCount == GameState.collectibleCap ? "cap" : GameState.collectedCount.ToString()); break;
                    default: state = "points " + GameState.pointsA + " zeroed " + p.pointsAZeroed; break;
                }
                Assert.AreEqual((string)cases[i][2], state, "control " + i);
            }
            // Stored at once under the game state's own keys.
            GameState.Load();
            Assert.AreEqual(50, GameState.pointsA, "point meter A stored");
            Assert.AreEqual(0, GameState.extraLivesOwned, "the purchases stored");
            Object.Destroy(o);
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheCornerOpensThePanelAndClosingAfterAChangeReloadsTheMenu() { return EditorScene.Guard(TheCornerOpensThePanelAndClosingAfterAChangeReloadsTheMenuSteps()); }

        static IEnumerator TheCornerOpensThePanelAndClosingAfterAChangeReloadsTheMenuSteps()
        {
            GameObject o = new GameObject("Cheats");
            MenuController menu = o.AddComponent<MenuController>();
            DebugCheatPanel p = o.AddComponent<DebugCheatPanel>();
            p.menu = menu;
            p.background = QuarnEngine.Object.FindObjectOfType<LevelEditor>().panelTexture;
            int reloads = 0;
            System.Action keep = DebugCheatPanel.reloadMenu;
            DebugCheatPanel.reloadMenu = delegate { reloads++; };
            try
            {
                Assert.AreEqual(new Rect(640 - 100, 25, 75, 75), p.CornerRect(), "the corner square");
                yield return null;
                yield return new WaitForEndOfFrame();
                Color32 before = Frame.Pixel(320, 300);
                p.PressCorner();
                Assert.IsTrue(p.open && menu.currentScreen == 0, "open, the menu on screen 0");
                IEnumerator shot = Frame.Shot("cheat-panel");
                while (shot.MoveNext())
                    yield return shot.Current;
                Assert.IsFalse(Frame.Near(Frame.Pixel(320, 300), before.r, before.g, before.b), "the panel covers the screen");
                p.PressCorner();
                Assert.IsTrue(!p.open && menu.currentScreen == MenuController.TitleScreenId && reloads == 0, "closed without a change: screen 14, no reload");
                p.PressCorner();
                p.StepLevel(1);
                p.PressCorner();
                Assert.IsTrue(p.open && reloads == 1 && MenuController.showTitleOnEntry, "closed after a change: the menu reloaded");
            }
            finally
            {
                DebugCheatPanel.reloadMenu = keep;
            }
            Object.Destroy(o);
        }
    }
}
