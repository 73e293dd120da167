using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The menu controller's own rules: the screen switch, swipes, the large-screen choice and
    // the screen that opens the current level.
    public class ScreenSwitchTests
    {
        [Test]
        public static IEnumerator ShowingTheShownScreenAgainShowsItWithoutHidingOrLocking()
        {
            return Menu.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            yield return Menu.Show(16);
            m.ShowScreen(18);
            Assert.AreEqual(16, m.previousScreen, "a real change remembers the screen before");
            Assert.IsTrue(m.inputLockUntil >= Time.time + 0.12f, "a real change locks input for 0.125 s");
            m.inputLockUntil = 0;
            m.ShowScreen(18);
            Assert.AreEqual(16, m.previousScreen, "showing the shown screen keeps the previous one");
            Assert.AreEqual(0.0f, m.inputLockUntil, "and sets no lock");
            yield return Menu.Wait(0.35f);
            Assert.IsTrue(m.screen18Panel.activeSelf, "the screen is shown");
            m.ShowScreen(31);
            Assert.AreEqual(31, m.CurrentScreen, "an id past 30 is taken");
            yield return Menu.Wait(0.7f);
            Assert.IsFalse(m.screen18Panel.activeSelf, "and the screen before it is hidden, nothing shown");
        }

        // Coming back to the game on the map or a screen over it shows the title and then the
        // map; the title's own screens and the plain screen stay. A pause changes nothing.
        [Test]
        public static IEnumerator ResumingOverTheMapGoesBackToItThroughTheTitle()
        {
            return Menu.Guard(ResumeSteps());
        }

        static IEnumerator ResumeSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            // screen when the game comes back; the screen after.
            int[][] cases = { new[] { 0, 1 }, new[] { 11, 1 }, new[] { 15, 1 }, new[] { 12, 12 }, new[] { 14, 14 }, new[] { 16, 16 }, new[] { 27, 27 } };
            foreach (int[] c in cases)
            {
                m.ShowScreen(1);
                m.ShowScreen(c[0]);
                GameState.gateStage = -1;
                m.gameObject.SendMessage("OnApplicationPause", true);
                Assert.AreEqual(c[0], m.CurrentScreen, "a pause on " + c[0] + " changes nothing");
                m.gameObject.SendMessage("OnApplicationPause", false);
                Assert.AreEqual(c[1], m.CurrentScreen, "coming back on " + c[0]);
                if (c[1] != c[0])
                    Assert.AreEqual(MenuController.TitleScreenId, m.previousScreen, "through the title");
                yield return null;
            }
            m.ShowScreen(0);
        }

        // The rating prompt comes back at levels 9, 32 and 53 in turn; a "later" puts it 4 levels
        // further, and a level outside the cycle only grows by 4.
        [Test]
        public static void TheRatingPromptsLaterMovesItAlongItsCycleAndFourLevelsOn()
        {
            int kept = GameState.rateLevel, keptAnswer = GameState.rateAnswer;
            try
            {
                int[][] cases = { new[] { 9, 36 }, new[] { 32, 57 }, new[] { 53, 13 }, new[] { 13, 17 }, new[] { 36, 40 } };
                foreach (int[] c in cases)
                {
                    GameState.rateLevel = c[0];
                    GameState.rateAnswer = 0;
                    MenuController.OnRateLater();
                    Assert.AreEqual(c[1], GameState.rateLevel, "later at " + c[0]);
                    Assert.AreEqual(c[1], PlayerPrefs.GetInt(GameState.Keys.rateLevel, -1), "stored at " + c[0]);
                    Assert.AreEqual(1, GameState.rateAnswer, "the answer is kept");
                }
                int[][] next = { new[] { 9, 32 }, new[] { 32, 53 }, new[] { 53, 9 }, new[] { 17, 17 } };
                foreach (int[] c in next)
                    Assert.AreEqual(c[1], MenuController.NextRateLevel(c[0]), "the prompt after " + c[0]);
            }
            finally
            {
                GameState.rateLevel = kept;
                GameState.rateAnswer = keptAnswer;
                GameState.StoreInt(GameState.Keys.rateLevel, kept);
                GameState.StoreInt(GameState.Keys.rateAnswer, keptAnswer);
            }
        }

        [Test]
        public static IEnumerator AskingForAGateWithThreeKeysOpensTheOpenedGate()
        {
            return Menu.Guard(GateSteps());
        }

        static IEnumerator GateSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            int[] asked = { 2, 3, 2 };
            int[] keys = { 3, 4, 2 };
            int[] shown = { 13, 13, 2 };
            for (int i = 0; i < asked.Length; i++)
            {
                m.ShowScreen(1);
                GameState.gateStage = keys[i];
                m.ShowScreen(asked[i]);
                Assert.AreEqual(shown[i], m.CurrentScreen, "screen " + asked[i] + " with " + keys[i] + " keys");
            }
            GameState.gateStage = -1;
            m.ShowScreen(0);
        }

        [Test]
        public static void ASwipeIsALongQuickDragAlongItsLongerAxis()
        {
            GameObject o = new GameObject("Swipes");
            MenuController m = o.AddComponent<MenuController>();
            m.enabled = false;
            // (dx, dy, seconds) on a 640 x 1136 screen: a tenth of the longer side is 113.6 px.
            object[][] cases = {
                new object[] { 200f, 10f, 0.3f, "right" },
                new object[] { -200f, 10f, 0.3f, "left" },
                new object[] { 10f, 200f, 0.3f, "up" },
                new object[] { 10f, -200f, 0.3f, "down" },
                new object[] { 150f, 150f, 0.3f, "up" },       // |dx| = |dy| counts as vertical
                new object[] { 150f, -150f, 0.3f, "down" },
                new object[] { 113.6f, 0f, 0.3f, "none" },     // exactly a tenth is no swipe
                new object[] { 114f, 0f, 0.74f, "right" },
                new object[] { 900f, 0f, 0.8f, "none" },       // too slow, however long
                new object[] { 900f, 0f, 0.75f, "none" },
            };
            foreach (object[] c in cases)
            {
                m.swipeUp = m.swipeDown = m.swipeLeft = m.swipeRight = false;
                m.DetectSwipe(new Vector3((float)c[0], (float)c[1], 0), (float)c[2], 1136);
                string got = m.swipeRight ? "right" : m.swipeLeft ? "left" : m.swipeUp ? "up" : m.swipeDown ? "down" : "none";
                int set = (m.swipeRight ? 1 : 0) + (m.swipeLeft ? 1 : 0) + (m.swipeUp ? 1 : 0) + (m.swipeDown ? 1 : 0);
                Assert.AreEqual((string)c[3], got, "drag " + c[0] + "," + c[1] + " in " + c[2] + " s");
                Assert.IsTrue(set <= 1, "one flag at most");
            }
        }

        [Test]
        public static void ALargeScreenIsALongSideOf1600PixelsOrAnAndroidDeviceOverFiveInches()
        {
            object[][] cases = {
                new object[] { 8, "iPad", 1536, 2048, 264f, true },
                new object[] { 8, "iPad", 2048, 1536, 264f, true },
                new object[] { 8, "iPhone", 640, 1136, 326f, false },
                new object[] { 8, "iPhone", 1599, 900, 326f, false },
                new object[] { 8, "iPhone", 1600, 900, 326f, true },
                new object[] { 11, "Some Tablet", 800, 1280, 320f, true },       // not listed: large
                new object[] { 11, "GT-I9300", 720, 1280, 306f, false },         // listed model (any case)
                new object[] { 11, "Sony Ericsson LT26i", 720, 1280, 342f, false },
                new object[] { 11, "GT-N7000", 800, 1280, 200f, true },          // 6.4 inches: large whatever the model
            };
            foreach (object[] c in cases)
            {
                bool large = MenuController.IsLargeScreen((int)c[0], (string)c[1], (int)c[2], (int)c[3], (float)c[4]);
                Assert.AreEqual((bool)c[5], large, c[1] + " " + c[2] + "x" + c[3]);
            }
        }

        [Test]
        public static void TheLargeScreenSceneLoadsOnceAProcess()
        {
            bool before = MenuController.largeScreenSceneLoaded;
            try
            {
                MenuController.largeScreenSceneLoaded = false;
                GameObject a = new GameObject("Large A");
                ScriptedMenu first = a.AddComponent<ScriptedMenu>();
                first.enabled = false;
                first.deviceLarge = true;
                first.SetUpDisplay();
                GameObject b = new GameObject("Large B");
                ScriptedMenu second = b.AddComponent<ScriptedMenu>();
                second.enabled = false;
                second.deviceLarge = true;
                second.SetUpDisplay();
                // Each Awake ran the set-up once on a small device before it was made large.
                Assert.AreEqual(1, first.largeSceneLoads + second.largeSceneLoads, "one load of the large-screen scene");
                Assert.IsTrue(MenuController.largeScreenSceneLoaded, "remembered across scene loads");
            }
            finally
            {
                MenuController.largeScreenSceneLoaded = before;
            }
        }

        [Test]
        public static IEnumerator ThePlayButtonOpensTheLevelReachedOrTheGateAtAnEpisodeEnd()
        {
            return Menu.Guard(StartScreenSteps());
        }

        static IEnumerator StartScreenSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            // (screen, level, unlocked, gate keys, level count, social gate) -> screen, level chosen
            int[][] cases = {
                new int[] { 1, 7, 30, -1, 225, 1, 8, 7 },     // plays on: 9, shown as 8 without an account
                new int[] { 1, 30, 30, 0, 225, 1, 2, 0 },     // episode end, friends gate
                new int[] { 1, 30, 30, 1, 225, 0, 3, 0 },     // episode end, timer gate
                new int[] { 1, 30, 30, 3, 225, 1, 13, 0 },    // the gate has its keys
                new int[] { 1, 225, 225, 0, 225, 1, 6, 0 },   // the last episode's end
                new int[] { 1, 30, 30, -1, 225, 1, 8, 30 },   // no gate pending: the level
                new int[] { 14, 7, 30, -1, 225, 1, 14, 0 },   // only on the map
            };
            foreach (int[] c in cases)
            {
                m.ShowScreen(c[0]);
                m.selectedLevel = 0;
                GameState.level = c[1];
                GameState.unlockedLevel = c[2];
                GameState.gateStage = c[3];
                GameState.levelCount = c[4];
                GameState.gateMode = c[5];
                m.moreLevelsSecondPage = true;
                m.ChooseStartScreen();
                string what = "level " + c[1] + " of " + c[2] + ", keys " + c[3] + ", screen " + c[0];
                Assert.AreEqual(c[6], m.CurrentScreen, what);
                Assert.AreEqual(c[7], m.selectedLevel, what + ": level chosen");
                if (c[6] == 6)
                    Assert.IsFalse(m.moreLevelsSecondPage, "the episode-end text starts at its first page");
                yield return null;
            }
            Menu.FreshState(5, 0);
            GameState.levelCount = 225;
            m.ShowScreen(0);
        }
    }
}
