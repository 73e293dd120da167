using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The episode gates (2-5, 13), the episode ends (6, 7) and the hidden-items search
    // (28-30) over frames in the menu scene: the keys shown, paying for them, leaving and
    // unlocking, friends' help, the reminder's wait, the ends' panels and taps, and the search.
    public class GateTests
    {
        static DateTime now = new DateTime(2026, 6, 1, 12, 0, 0);

        static DateTime Clock() { return now; }

        // A gate pending at the end of the episode of `unlocked`, with its keys and variant.
        static void Gate(int unlocked, int keys, int mode, int coins)
        {
            Menu.FreshState(5, coins);
            GameClock.Source = Clock;
            GameState.levelCount = 225;
            GameState.level = GameState.unlockedLevel = unlocked;
            GameState.gateStage = GameState.gateStageSaved = keys;
            GameState.gateMode = mode;
            GameState.reminderTime = now.AddDays(2);
            GameState.gateTime = now.AddHours(1);
            GameState.huntFinds = GameState.huntMisses = 0;
            Menu.menu.helpKeys = 0;
            Menu.menu.gateShowCount = 0;
            Menu.menu.gateKeyPop = false;
            // The last test's last tap may still lock the input.
            Menu.menu.inputLockUntil = 0.0f;
        }

        static void Done()
        {
            GameClock.Source = null;
            Menu.FreshState(5, 0);
            GameState.levelCount = 225;
            Menu.menu.ShowScreen(0);
        }

        static IEnumerator TapAnywhere()
        {
            Vector3 p = new Vector3(Screen.width / 2.0f, Screen.height / 2.0f, 0);
            yield return Menu.Drag(p, p);
        }

        // A screen shown as its callers show it, then made ready at once.
        static IEnumerator Open(int id)
        {
            Menu.menu.CancelInvoke();
            Menu.menu.ShowScreen(id);
            yield return Ready();
        }

        // The shown screen's panel popped in and settled and the switch's lock over, a frame
        // later: buttons far from a panel's centre move while it pops. The map is kept off.
        static IEnumerator Ready()
        {
            ScriptedMenu m = Menu.menu;
            m.mapRoot.SetActive(false);
            GameObject panel = PanelOf(m, m.CurrentScreen);
            PopObject pop = panel != null ? panel.GetComponent<PopObject>() : null;
            if (pop != null)
            {
                pop.CancelInvoke();
                pop.Show();
                pop.startTime = Time.time - 10.0f;
                pop.Step(Time.time);
            }
            m.inputLockUntil = 0.0f;
            yield return null;
        }

        static GameObject PanelOf(MenuController m, int screen)
        {
            switch (screen)
            {
                case 2: return m.gateFriendsPanel;
                case 3: return m.gateTimerPanel;
                case 4: return m.gateReminderPanel;
                case 5: return m.gateHelpPanel;
                case 13: return m.gateOpenedPanel;
                case 28: return m.gateDonePanel;
                case 29: return m.huntPanel;
                case 30: return m.huntResultPanel;
                default: return null;
            }
        }

        static bool Active(Component c) { return c != null && c.gameObject.activeSelf; }

        [Test]
        public static IEnumerator TheGateShowsItsKeysFramesCountsButtonsAndThePriceOfTheMissingKeys()
        {
            return Menu.Guard(KeyDisplaySteps());
        }

        static IEnumerator KeyDisplaySteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            // (unlocked, keys, variant) -> picture shown (gate index), price
            int[][] cases = {
                new int[] { 30, 0, 1, 0, 15 },
                new int[] { 30, 1, 0, 0, 10 },
                new int[] { 45, 2, 1, 1, 5 },
                new int[] { 210, 1, 0, 12, 10 },
                new int[] { 510, 2, 0, 12, 5 },     // beyond the prepared pictures: the last, with a warning
            };
            foreach (int[] c in cases)
            {
                    Gate(c[0], c[1], c[2], 0);
                    m.ShowScreen(1);
                    m.ShowScreen(2);
                    int screen = c[2] == 1 ? 2 : 3;
                    string what = "gate of " + c[0] + " with " + c[1] + " keys on screen " + screen;
                    Assert.AreEqual(screen, m.CurrentScreen, what + ": the variant's screen");
                    bool friends = screen == 2;
                    Transform[] slots = friends ? m.gateFriendsKeySlots : m.gateTimerKeySlots;
                    GameObject[] counts = friends ? m.gateFriendsCounts : m.gateTimerCounts;
                    Renderer[] frames = friends ? m.gateFriendsFrames : m.gateTimerFrames;
                    for (int k = 1; k <= 3; k++)
                    {
                        for (int e = 0; e < slots[k - 1].childCount; e++)
                            Assert.AreEqual(e == c[3] && c[1] >= k, slots[k - 1].GetChild(e).gameObject.activeSelf, what + ": key " + k + ", picture " + e);
                        Assert.AreEqual(c[1] == k - 1, counts[k - 1].activeSelf, what + ": count " + (k - 1));
                        Assert.AreEqual(c[1] < k, frames[k - 1].enabled, what + ": frame " + k);
                    }
                    Assert.IsTrue(Active(friends ? m.gateFriendsLaterButton : m.gateTimerSearchButton), what + ": later or search");
                    Assert.IsTrue(Active(friends ? m.gateFriendsPayButton : m.gateTimerPayButton), what + ": pay");
                    Assert.IsFalse(Active(friends ? m.gateFriendsContinueButton : m.gateTimerContinueButton), what + ": no continue");
                    Assert.AreEqual(c[4].ToString(), (friends ? m.gateFriendsPrice : m.gateTimerPrice).text, what + ": price");
                    yield return null;
                }
            Done();
        }

        // The timer gate's countdown runs for a few frames; then the friends' gate shows its own
        // countdown and bar as the scene has them, not what the timer gate left in them.
        [Test]
        public static IEnumerator TheFriendsGateDoesNotShowTheCountdownTheTimerGateLeft()
        {
            return Menu.Guard(FriendsCountdownSteps());
        }

        static IEnumerator FriendsCountdownSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Gate(30, 1, 0, 0);
            GameState.gateTime = now.AddHours(6);
            m.ShowScreen(1);
            yield return Open(3);
            yield return null;
            Assert.IsTrue(m.gateTimeTexts[0].text != "", "the timer variant's refresh writes every countdown");
            Assert.AreNear(0.75f, m.gateTimeBars[0].amount, 0.01f, "a quarter of the wait left");
            Gate(30, 1, 1, 0);
            m.ShowScreen(1);
            yield return Open(2);
            yield return null;
            Assert.AreEqual(2, m.CurrentScreen, "the friends' gate");
            Assert.AreEqual("", m.gateTimeTexts[0].text, "the friends' gate's countdown");
            Assert.AreEqual(0.0f, m.gateTimeBars[0].amount, "its bar");
            Done();
        }

        [Test]
        public static IEnumerator PayingForTheMissingKeysOpensTheGateOrTheCoinShop()
        {
            return Menu.Guard(PaySteps());
        }

        static IEnumerator PaySteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            // (keys, coins, variant) -> screen, coins, keys
            int[][] cases = {
                new int[] { 2, 100, 1, 13, 95, 3 },
                new int[] { 0, 15, 0, 13, 0, 3 },
                new int[] { 1, 10, 0, 13, 0, 3 },
                new int[] { 1, 9, 1, 15, 9, 1 },
                new int[] { 0, 14, 0, 15, 14, 0 },
            };
            foreach (int[] c in cases)
            {
                Gate(30, c[0], c[2], c[1]);
                m.ShowScreen(1);
                yield return Open(2);
                yield return Menu.Tap(c[2] == 1 ? m.gateFriendsPayButton : m.gateTimerPayButton);
                string what = c[0] + " keys and " + c[1] + " coins";
                Assert.AreEqual(c[3], m.CurrentScreen, what + ": the screen after paying");
                Assert.AreEqual(c[4], GameState.coins, what + ": coins");
                Assert.AreEqual(c[5], GameState.gateStage, what + ": keys");
                Assert.AreEqual(c[5], GameState.gateStageSaved, what + ": keys committed");
                if (c[3] == 13)
                    Assert.AreEqual(c[4], PlayerPrefs.GetInt(GameState.Keys.coins, -1), what + ": coins stored");
            }
            Done();
        }

        [Test]
        public static IEnumerator LeavingTheGateShowsTheMapTheReminderOrUnlocksTheNextEpisode()
        {
            return Menu.Guard(LeaveSteps());
        }

        static IEnumerator LeaveSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Gate(30, 1, 1, 0);
            m.ShowScreen(1);
            yield return Open(2);
            yield return Menu.Escape();
            Assert.AreEqual(1, m.CurrentScreen, "the back key on the friends' gate shows the map");
            yield return Open(2);
            yield return Menu.Tap(m.gateFriendsLaterButton);
            Assert.AreEqual(1, m.CurrentScreen, "later shows the map");

            Gate(30, 1, 0, 0);
            m.ShowScreen(1);
            m.LeaveGate();
            Assert.AreEqual(4, m.CurrentScreen, "leaving the gate on the timer variant shows the reminder");
            yield return Open(3);
            yield return Menu.Escape();
            Assert.AreEqual(1, m.CurrentScreen, "the back key on the timer gate shows the map");
            yield return Open(3);
            yield return Menu.Tap(m.gateTimerSearchButton);
            Assert.AreEqual(4, m.CurrentScreen, "the search before the wait is over shows the reminder");
            GameState.gateTime = now.AddMinutes(-1);
            yield return Open(3);
            yield return Menu.Tap(m.gateTimerSearchButton);
            Assert.AreEqual(28, m.CurrentScreen, "the search after the wait opens the search screen");

            // Three keys: leaving, the back key and the buttons of the opened gate unlock.
            foreach (int way in new int[] { 0, 1, 2, 3 })
            {
                Gate(45, 3, 1, 0);
                GameState.level = 45;
                m.ShowScreen(1);
                if (way == 0)
                    m.LeaveGate();
                else
                {
                    yield return Open(13);
                    Assert.AreEqual(13, m.CurrentScreen, "the opened gate shows");
                    if (way == 1)
                        yield return Menu.Escape();
                    else
                        yield return Menu.Tap(way == 2 ? m.gateOpenedButton : m.gateOpenedCloseButton);
                }
                string what = "unlock way " + way;
                Assert.AreEqual(1, m.CurrentScreen, what + ": the map");
                Assert.AreEqual(60, GameState.unlockedLevel, what + ": the next episode is open");
                Assert.AreEqual(46, GameState.level, what + ": the level reached moves past the gate");
                Assert.AreEqual(-1, GameState.gateStage, what + ": no gate pending");
                Assert.IsTrue(GameState.quickEntry && !MenuController.showTitleOnEntry && !m.checkGateOnMap, what + ": the map comes back at once");
                Assert.AreEqual(60, PlayerPrefs.GetInt(GameState.Keys.unlockedLevel, -1), what + ": stored");
            }
            GameState.quickEntry = false;
            MenuController.showTitleOnEntry = true;
            Done();
        }

        [Test]
        public static IEnumerator ThreeFriendsHelpingGrantAKeyEachAndTheLastOpensTheGate()
        {
            return Menu.Guard(HelpSteps());
        }

        static IEnumerator HelpSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            GameObject account = Menu.LoggedIn();
            try
            {
                Gate(30, 0, 1, 0);
                m.ShowScreen(1);
                // Shown with no key and no help: no friend, the gate's first key picture (not the
                // one before the first child).
                yield return Open(5);
                Assert.IsFalse(m.gateHelpFriend.activeSelf, "no helping friend");
                Assert.IsTrue(m.gateHelpKeys.GetChild(0).gameObject.activeSelf, "the first key picture");
                // The network has started (and read its friends): one more is known.
                account.GetComponent<LoggedInNetwork>().friends["f3"] = new SocialUserRecord(SocialType.Primary, "f3", "Abcdefghijklm");
                m.ShowScreen(1);
                // The map grants the first friend's key as it shows screen 5.
                m.helpKeys = 3;
                m.shareTexts = new string[] { "f1", "f2", "f3" };
                GameState.SetProgressMarker(1);
                yield return Open(5);
                Assert.AreEqual(5, m.CurrentScreen, "the help screen");
                Assert.IsTrue(m.gateHelpFriend.activeSelf, "a friend the network knows shows");
                Assert.AreEqual("Abcdefghijkl", m.gateHelpName.text, "a 13-character name shows its first 12");
                Assert.IsTrue(m.gateHelpKeys.GetChild(0).gameObject.activeSelf && !m.gateHelpKeys.GetChild(1).gameObject.activeSelf, "the first key's picture");
                for (int key = 2; key <= 3; key++)
                {
                    yield return Menu.Escape();
                    Assert.AreEqual(key, GameState.gateStage, "another friend's key");
                    Assert.AreEqual(0, m.CurrentScreen, "nothing shows before the help shows again");
                    yield return Menu.Wait(0.3f);
                    Assert.AreEqual(5, m.CurrentScreen, "the help shows again");
                    Assert.IsFalse(m.gateHelpFriend.activeSelf, "a friend the network does not know stays hidden");
                    Assert.IsTrue(m.gateHelpKeys.GetChild(key - 1).gameObject.activeSelf, "key " + key + "'s picture");
                    yield return Ready();
                }
                yield return Menu.Escape();
                Assert.AreEqual(13, m.CurrentScreen, "after the last help the gate shows opened");
                Assert.AreEqual(3, GameState.gateStage, "three keys");
                Assert.AreEqual(0, m.helpKeys, "every help used");
                Assert.AreEqual(TextTable.Get(MenuController.EpisodeNamePrefix + "0").ToUpperInvariant() + " " + TextTable.Get(TextKeys.GateOpenedName),
                                m.gateOpenedName.text, "the opened gate names the episode");
                MeshAnimation opening = m.gateOpenedAnimations[0].transform.GetChild(0).GetComponent<MeshAnimation>();
                Assert.IsTrue(m.gateOpenedAnimations[0].activeSelf && opening.clip != null, "the gate's opening is loaded and shown");
            }
            finally
            {
                QuarnEngine.Object.Destroy(account);
            }
            Done();
        }

        // The map's checks when it follows the title: help from friends grants a key (with its
        // analytics event) and shows screen 5; else friend requests show 22; else a gate just
        // set up shows the episode end (6), a pending one the gate (2, the timer gate as 3),
        // and the keys are committed. Entered from another screen the map runs none of them.
        [Test]
        public static IEnumerator TheMapAfterTheTitleGrantsHelpShowsRequestsOrTheGateOnce()
        {
            return Menu.Guard(MapEntrySteps());
        }

        static IEnumerator MapEntrySteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            GameObject account = Menu.LoggedIn();
            GameAppController app = GameAppController.Instance;
            Assert.IsTrue(app != null, "an application controller");
            System.Collections.Generic.Dictionary<string, string> oldHelpers = app.gateHelpers, oldRequests = app.incomingRequests;
            EventRecorder sink = EventRecorder.Install();
            try
            {
                // keys, committed keys, gate variant, helpers at the gate's level, a friend
                // request, the screen before the map; the screen shown, the keys and committed
                // keys after, the help keys, the events.
                object[][] cases =
                {
                    new object[] { 0, 0, 1, 2, false, 14, 5, 1, 0, 2, "gate_help_key:1" },
                    new object[] { 1, 1, 1, 1, true, 14, 5, 2, 1, 1, "gate_help_key:2" },
                    new object[] { -1, -1, 1, 0, true, 14, 22, -1, -1, 0, "" },
                    new object[] { 0, -1, 1, 0, false, 14, 6, 0, 0, 0, "" },
                    new object[] { 1, 1, 0, 0, false, 14, 3, 1, 1, 0, "" },
                    new object[] { 0, 0, 1, 2, true, 11, 1, 0, 0, 0, "" },
                };
                foreach (object[] c in cases)
                {
                    string label = "keys " + c[0] + "/" + c[1] + ", variant " + c[2] + ", " + c[3] + " helpers, request " + c[4] + ", from " + c[5];
                    Gate(30, (int)c[0], (int)c[2], 0);
                    GameState.gateStageSaved = (int)c[1];
                    GameState.gateEventCounter = 4;
                    app.gateHelpers = new System.Collections.Generic.Dictionary<string, string>();
                    for (int i = 0; i < (int)c[3]; i++)
                        app.gateHelpers["f" + i] = "30";
                    app.gateHelpers["elsewhere"] = "45";
                    app.incomingRequests = new System.Collections.Generic.Dictionary<string, string>();
                    if ((bool)c[4])
                        app.incomingRequests["r1"] = "12";
                    sink.events.Clear();
                    m.CancelInvoke();
                    m.ShowScreen((int)c[5]);
                    m.ShowScreen(1);
                    Assert.AreEqual((int)c[6], m.CurrentScreen, label + ": the screen");
                    Assert.AreEqual((int)c[7] + "/" + (int)c[8], GameState.gateStage + "/" + GameState.gateStageSaved, label + ": the keys");
                    Assert.AreEqual((int)c[9], m.helpKeys, label + ": the help keys");
                    Assert.AreEqual((string)c[10], sink.Events(), label + ": the events");
                    if ((int)c[9] > 0)
                        Assert.AreEqual(0, GameState.gateEventCounter, label + ": the event counter reset");
                    m.helpKeys = 0;
                    m.ShowScreen(0);
                    yield return null;
                }
            }
            finally
            {
                app.gateHelpers = oldHelpers;
                app.incomingRequests = oldRequests;
                sink.Remove();
                QuarnEngine.Object.Destroy(account);
            }
            Done();
        }

        [Test]
        public static IEnumerator TheReminderTogglesTheNoticeAndOpensTheSearchOnceTheWaitIsOver()
        {
            return Menu.Guard(ReminderSteps());
        }

        static IEnumerator ReminderSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Gate(30, 1, 0, 0);
            GameState.notificationsOn = 1;
            GameState.gateTime = now.AddMinutes(1);
            m.ShowScreen(1);
            yield return Open(4);
            Assert.IsTrue(m.gateReminderCheck.enabled, "the notices are on");
            yield return Menu.Tap(m.gateReminderToggleButton);
            Assert.AreEqual(0, GameState.notificationsOn, "the toggle turns the notices off");
            Assert.IsFalse(m.gateReminderCheck.enabled, "the check mark follows");
            yield return Ready();
            Assert.AreEqual(4, m.CurrentScreen, "the reminder stays while the wait runs");
            DateTime before = now;
            now = now.AddMinutes(2);
            try
            {
                yield return null;
                yield return null;
                Assert.AreEqual(28, m.CurrentScreen, "the search opens by itself");
            }
            finally
            {
                now = before;
            }
            Done();
        }

        [Test]
        public static void TheCaptionsScaleByLanguage()
        {
            // (caption screen, language) -> scale, spacing
            object[][] cases = {
                new object[] { 2, LanguageCode.German, 0.85f, 1.3f }, new object[] { 3, LanguageCode.German, 0.85f, 1.3f },
                new object[] { 2, LanguageCode.French, 1.0f, 1.0f }, new object[] { 4, LanguageCode.Italian, 0.8f, 1.0f },
                new object[] { 4, LanguageCode.Portuguese, 0.8f, 1.0f }, new object[] { 4, LanguageCode.German, 1.0f, 1.0f },
                new object[] { 13, LanguageCode.Italian, 0.75f, 1.5f }, new object[] { 13, LanguageCode.German, 0.75f, 1.5f },
                new object[] { 13, LanguageCode.French, 0.75f, 1.0f }, new object[] { 13, LanguageCode.English, 1.0f, 1.0f },
            };
            foreach (object[] c in cases)
            {
                float scale, spacing;
                MenuController.GateCaptionScale((int)c[0], (string)c[1], out scale, out spacing);
                Assert.AreEqual((float)c[2], scale, "screen " + c[0] + " in " + c[1]);
                Assert.AreEqual((float)c[3], spacing, "screen " + c[0] + " in " + c[1] + ": spacing");
            }
        }

        [Test]
        public static IEnumerator TheEpisodeEndLeadsThroughItsTextToTheGateOrTwiceToTheMapAfterTheLast()
        {
            return Menu.Guard(EpisodeEndSteps());
        }

        static IEnumerator EpisodeEndSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            // unlocked -> the panel used (A even ends, B odd), the text key, the screen after the text
            object[][] cases = {
                new object[] { 30, true, "episode_end_0" },
                new object[] { 45, false, "episode_end_1" },
                new object[] { 510, true, "episode_end_32" },
                new object[] { 525, false, null },   // beyond the prepared texts: no text panel, the tap moves on
            };
            bool first = true;
            foreach (object[] c in cases)
            {
                int unlocked = (int)c[0];
                bool a = (bool)c[1];
                Gate(unlocked, 0, 1, 0);
                GameState.levelCount = 600;
                m.ShowScreen(1);
                m.mapRoot.SetActive(false);
                m.ShowScreen(6);
                if (first)
                {
                    yield return TapAnywhere();
                    Assert.AreEqual(6, m.CurrentScreen, unlocked + ": a tap within half a second is ignored");
                }
                // The even end's panel pops in after half a second, the odd one's at once.
                yield return Menu.Wait(a ? 0.55f : 0.05f);
                Assert.AreEqual(a, m.episodeEndPanelA.activeSelf, unlocked + ": end panel A");
                Assert.AreEqual(!a, m.episodeEndPanelB.activeSelf, unlocked + ": end panel B");
                m.inputLockUntil = 0.0f;
                yield return TapAnywhere();
                Assert.AreEqual(7, m.CurrentScreen, unlocked + ": the tap shows the text");
                if (first)
                {
                    yield return TapAnywhere();
                    Assert.AreEqual(7, m.CurrentScreen, unlocked + ": a tap within half a second of the text is ignored");
                }
                yield return Menu.Wait(0.55f);
                if (c[2] == null)
                    Assert.IsFalse(m.episodeTextPanelA.activeSelf || m.episodeTextPanelB.activeSelf, unlocked + ": no text panel");
                else
                {
                    Assert.AreEqual(a, m.episodeTextPanelA.activeSelf, unlocked + ": text panel A");
                    Assert.AreEqual(!a, m.episodeTextPanelB.activeSelf, unlocked + ": text panel B");
                    // Its text, wrapped to the panel's width (a break follows a word's space).
                    string shown = (a ? m.episodeTextA : m.episodeTextB).text.Replace(TextTable.LineBreakText, "");
                    Assert.AreEqual(TextTable.Get((string)c[2]), shown, unlocked + ": its text");
                }
                yield return TapAnywhere();
                Assert.AreEqual(2, m.CurrentScreen, unlocked + ": the gate follows");
                first = false;
            }

            Gate(225, 0, 1, 0);
            m.ShowScreen(1);
            m.mapRoot.SetActive(false);
            m.OpenEpisodeEnd();
            m.inputLockUntil = 0.0f;
            yield return null;
            yield return TapAnywhere();
            m.inputLockUntil = 0.0f;
            yield return TapAnywhere();
            Assert.AreEqual(0, m.CurrentScreen, "after the last episode the text goes away");
            yield return Menu.Wait(0.3f);
            Assert.AreEqual(7, m.CurrentScreen, "and shows once more");
            Assert.IsTrue(m.moreLevelsSecondPage, "its second page");
            m.inputLockUntil = 0.0f;
            yield return TapAnywhere();
            Assert.AreEqual(1, m.CurrentScreen, "then the map");
            Done();
        }

        [Test]
        public static void EvenIsWhatHalvingAndDoublingKeeps()
        {
            int[] even = { 0, 2, 30, 60, 90, 510, -4 };
            int[] odd = { 1, 3, 45, 75, 105, 525, -3 };
            foreach (int n in even)
                Assert.IsTrue(MenuController.IsEven(n), n + " is even");
            foreach (int n in odd)
                Assert.IsFalse(MenuController.IsEven(n), n + " is odd");
        }

        [Test]
        public static void TheSearchFindsByLevelChanceAndSurelyAfterEnoughMisses()
        {
            // (level, expected chance) and the miss limit
            object[][] chances = {
                new object[] { 1, 0.33f }, new object[] { 44, 0.33f }, new object[] { 45, 0.30f }, new object[] { 59, 0.30f },
                new object[] { 60, 0.27f }, new object[] { 75, 0.24f }, new object[] { 90, 0.22f }, new object[] { 104, 0.22f },
                new object[] { 105, 0.20f }, new object[] { 225, 0.20f },
            };
            foreach (object[] c in chances)
                Assert.AreEqual((float)c[1], MenuController.HuntFindChance((int)c[0]), "chance at level " + c[0]);
            Assert.AreEqual(5, MenuController.HuntMissLimit(74), "miss limit below 75");
            Assert.AreEqual(6, MenuController.HuntMissLimit(75), "miss limit from 75");
            int[] layouts = { 0, 1, 2, 3, 0, 1, 2, 0, 0, 0 };
            for (int misses = 0; misses < layouts.Length; misses++)
                Assert.AreEqual(layouts[misses], MenuController.HuntLayout(misses), "layout after " + misses + " misses");

            // (unlocked, keys, finds, level, misses, draw) -> find
            object[][] cases = {
                new object[] { 30, 0, 0, 30, 0, 0.99f, true },    // the very first search
                new object[] { 30, 1, 0, 30, 0, 0.99f, false },
                new object[] { 30, 0, 1, 30, 0, 0.99f, false },
                new object[] { 45, 0, 0, 45, 0, 0.99f, false },
                new object[] { 90, 1, 0, 80, 5, 0.99f, true },    // level 80, five misses: sure
                new object[] { 90, 1, 0, 80, 4, 0.99f, false },
                new object[] { 75, 1, 0, 70, 4, 0.99f, true },    // below 75 four misses are enough
                new object[] { 45, 1, 0, 40, 0, 0.32f, true },
                new object[] { 45, 1, 0, 40, 0, 0.33f, false },
            };
            try
            {
                foreach (object[] c in cases)
                {
                    GameState.unlockedLevel = (int)c[0];
                    GameState.gateStage = (int)c[1];
                    GameState.huntFinds = (int)c[2];
                    GameState.level = (int)c[3];
                    GameState.huntMisses = (int)c[4];
                    Assert.AreEqual((bool)c[6], MenuController.HuntFinds((float)c[5]),
                                    "unlocked " + c[0] + ", keys " + c[1] + ", finds " + c[2] + ", level " + c[3] + ", misses " + c[4] + ", draw " + c[5]);
                }
            }
            finally
            {
                Menu.FreshState(5, 0);
            }
        }

        [Test]
        public static IEnumerator ASearchRoundPlacesTheItemsCountsTheFindAndTheThirdFindIsAKey()
        {
            return Menu.Guard(HuntSteps());
        }

        static IEnumerator Search(ScriptedMenu m, float draw)
        {
            yield return Menu.Tap(m.gateDoneButton);
            Assert.AreEqual(29, m.CurrentScreen, "the second button starts a search");
            yield return Ready();
            m.nextHuntDraw = draw;
            yield return Menu.Tap(m.huntItems[1]);
            Assert.AreEqual(0, m.CurrentScreen, "the pick settles first");
            yield return Menu.Wait(0.25f);
            Assert.AreEqual(30, m.CurrentScreen, "the result");
        }

        static IEnumerator HuntSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Gate(45, 1, 0, 0);
            GameState.gateTime = now.AddMinutes(-1);
            GameState.huntFinds = 2;
            GameState.huntMisses = 2;
            m.ShowScreen(1);
            yield return Open(3);
            yield return Menu.Tap(m.gateTimerSearchButton);
            Assert.AreEqual(28, m.CurrentScreen, "the search screen");
            Assert.IsTrue(m.huntMarks[0].activeSelf && m.huntMarks[1].activeSelf && !m.huntMarks[2].activeSelf, "two finds marked");
            Assert.IsTrue(m.huntOpenMark.activeSelf && !m.huntFullMark.activeSelf, "the open mark");
            yield return Ready();

            // Layout C (two misses) and a find: the result waits for its text before a tap closes it.
            yield return Search(m, 0.0f);
            ScreenAnchor anchor = m.huntItems[2].transform.parent.GetComponent<ScreenAnchor>();
            Assert.AreEqual(-156, anchor.portraitOffsetX, "item 3 of layout C");
            Assert.AreEqual(-6, anchor.landscapeOffsetY, "item 3 of layout C, both offsets");
            Assert.AreEqual(0, GameState.huntMisses, "a find clears the misses");
            Assert.AreEqual(0, PlayerPrefs.GetInt(GameState.Keys.huntMisses, -1), "stored");
            yield return Ready();
            m.huntCloseTime = Time.time + 3.0f;
            yield return TapAnywhere();
            Assert.AreEqual(30, m.CurrentScreen, "a tap before the text shows is ignored");
            m.huntCloseTime = Time.time + 2.4f;
            yield return null;
            Assert.AreEqual(TextTable.Get(TextKeys.HuntFoundText), m.huntResultText.text, "the find's text");
            yield return TapAnywhere();
            Assert.AreEqual(28, m.CurrentScreen, "the tap closes the result");
            Assert.AreEqual(3, GameState.huntFinds, "the third find");
            Assert.AreEqual(2, GameState.gateStage, "is a key");
            Assert.AreEqual(3, PlayerPrefs.GetInt(GameState.Keys.huntFinds, -1), "the finds stored");
            Assert.IsTrue(GameState.gateTime > now, "the next search waits");
            yield return Ready();
            Assert.IsTrue(m.huntFullMark.activeSelf && !m.huntOpenMark.activeSelf, "the full mark");
            yield return Menu.Tap(m.gateDoneCloseButton);
            Assert.AreEqual(3, m.CurrentScreen, "closing goes back to the gate");
            Assert.AreEqual(0, GameState.huntFinds, "and spends the finds");
            Assert.IsTrue(m.gateTimerKeySlots[1].GetChild(1).gameObject.activeSelf, "the new key shows at its gate");
            Assert.IsFalse(m.gateKeyPop, "the key popped once");

            // A miss closes by itself when its time is up.
            GameState.gateTime = now.AddMinutes(-1);
            GameState.huntMisses = 0;
            yield return Open(28);
            yield return Search(m, 0.99f);
            Assert.AreEqual(1, GameState.huntMisses, "a miss counts");
            yield return Ready();
            m.huntCloseTime = Time.time + 0.1f;
            yield return Menu.Wait(0.2f);
            Assert.AreEqual(28, m.CurrentScreen, "the result closes by itself");
            Assert.AreEqual(0, GameState.huntFinds, "no find");

            // The third find at two keys opens the gate; the back key shows the result at once.
            GameState.huntFinds = 2;
            GameState.gateStage = 2;
            yield return Open(29);
            m.nextHuntDraw = 0.0f;
            yield return Menu.Escape();
            Assert.AreEqual(30, m.CurrentScreen, "the back key shows the result");
            yield return Ready();
            m.huntCloseTime = Time.time + 0.1f;
            yield return Menu.Wait(0.2f);
            Assert.AreEqual(3, GameState.gateStage, "the third key");
            yield return Ready();
            yield return Menu.Tap(m.gateDoneCloseButton);
            Assert.AreEqual(13, m.CurrentScreen, "the gate opens");
            Done();
        }

        [Test]
        public static void EveryTableNamesEveryEpisodeAndEveryEpisodeEnd()
        {
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    for (int e = 0; e < MenuController.EpisodeNameCount; e++)
                        Assert.IsTrue(TextTable.Contains(MenuController.EpisodeNamePrefix + e), language + ": episode name " + e);
                    for (int k = 0; k < MenuController.EpisodeEndTextCount; k++)
                        Assert.IsTrue(TextTable.Contains(MenuController.EpisodeEndPrefix + k), language + ": episode end " + k);
                }
            }
            finally
            {
                TextTable.Load(before);
            }
        }

        [Test]
        public static void TheTextAfterTheLastLevelNamesNoGateWhileTheOneBeforeItDoes()
        {
            // language -> its word for the gate that the other episode ends name
            string[][] cases = {
                new string[] { LanguageCode.English, "gate" }, new string[] { LanguageCode.French, "porte" },
                new string[] { LanguageCode.German, "Tor" }, new string[] { LanguageCode.Italian, "cancello" },
                new string[] { LanguageCode.Portuguese, "portão" }, new string[] { LanguageCode.Spanish, "puerta" },
            };
            string before = TextTable.currentLanguage;
            int last = MenuController.EpisodeEndIndex(225), previous = MenuController.EpisodeEndIndex(210);
            Assert.AreEqual(13, last, "level 225 ends episode end 13");
            try
            {
                foreach (string[] c in cases)
                {
                    TextTable.Load(c[0]);
                    string lastText = TextTable.Get(MenuController.EpisodeEndPrefix + last);
                    string previousText = TextTable.Get(MenuController.EpisodeEndPrefix + previous);
                    Assert.IsTrue(previousText.Contains(c[1]), c[0] + ": level 210's end names the next gate: " + previousText);
                    Assert.IsFalse(lastText.Contains(c[1]), c[0] + ": no gate follows level 225: " + lastText);
                }
            }
            finally
            {
                TextTable.Load(before);
            }
        }

        // The gates' openings (episodes 2-14) and the search's result figures are drawn clips:
        // one of the map's figures with its sparkles, moving for a second or more, not a
        // two-frame stand-in.
        [Test]
        public static IEnumerator TheGateOpeningsAndTheSearchResultsPlayDrawnFigureClips()
        {
            return Menu.Guard(FigureClipSteps());
        }

        static IEnumerator FigureClipSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            PackedImage.SubImage[] images;
            System.Collections.Generic.Dictionary<string, int> names;
            Assert.AreEqual(null, PackedImage.Parse(((TextAsset)Resources.Load("figures")).bytes, out images, out names), "the figures atlas");
            System.Collections.Generic.List<string> what = new System.Collections.Generic.List<string>();
            System.Collections.Generic.List<MeshAnimationData> clips = new System.Collections.Generic.List<MeshAnimationData>();
            for (int n = 3; n <= 15; n++)
            {
                what.Add(MenuController.GateOpenedClipPrefix + n);
                clips.Add(MeshAnimationData.FromResource(MenuController.GateOpenedClipPrefix + n));
            }
            foreach (GameObject o in new[] { m.huntFoundAnimation, m.huntMissAnimation })
            {
                what.Add(o.name);
                clips.Add(MeshAnimationData.FromAsset(o.GetComponent<MeshAnimation>().clipAsset));
            }
            string[] figures = { "hero", "heroSleepy", "owl", "chick" };
            for (int i = 0; i < clips.Count; i++)
            {
                MeshAnimationData d = clips[i];
                Assert.IsTrue(d != null, what[i] + " parses");
                Assert.IsTrue(d.frameCount >= 30, what[i] + ": " + d.frameCount + " frames");
                bool figure = false;
                for (int p = 0; p < d.partCount; p++)
                    foreach (string f in figures)
                        figure |= names.ContainsKey(f) && names[f] == d.GetPartImage(p);
                Assert.IsTrue(figure, what[i] + " shows one of the figures");
            }
        }
    }
}
