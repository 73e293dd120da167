using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // What the level start screen shows for a level and what it hands the level flow.
    public class LevelStartTests
    {
        [Test]
        public static IEnumerator EachOfTheFirstElevenLevelsShowsItsGoalsOrItsHint()
        {
            return Menu.Guard(LevelSteps());
        }

        static IEnumerator LevelSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            for (int level = 1; level <= 11; level++)
            {
                Menu.FreshState(5, 0);
                GameState.level = 7;
                m.ShowScreen(1);
                m.selectedLevel = level;
                m.ShowScreen(8);
                string what = "level " + level;
                bool goals = level > 6 && level != 9 && level != 11;
                Assert.AreEqual(level, PlaySession.currentLevel, what + ": the level flow's level");
                Assert.AreEqual(level.ToString(), PlaySession.levelLabel, what + ": its label");
                Assert.AreEqual(m.levelTableRef.GetRow(level), PlaySession.levelFileName, what + ": its data from the level table");
                Assert.AreEqual(level == 7, GameState.levelJustWon, what + ": played at the level reached");
                Assert.AreEqual(goals, m.retryStartRef.gameObject.activeSelf, what + ": the goals title");
                Assert.AreEqual(goals, m.retryStartButton3.gameObject.activeSelf, what + ": the start boosters");
                foreach (BitmapText count in new BitmapText[] { m.retryStartLabel4, m.retryStartLabel5, m.retryStartLabel6 })
                    Assert.AreEqual(goals, count.gameObject.activeSelf, what + ": the start boosters' counts");
                Assert.AreEqual(!goals && level != 11, m.retryStartRenderer4.enabled, what + ": the hint decoration");
                Assert.AreEqual(level == 11, m.retryStartObject1.activeSelf, what + ": the level 11 decoration");
                string expected = goals ? PlaySession.DescribeGoals(m.shownLevel) : MenuController.HintText(level);
                Assert.AreEqual(expected, m.retryStartText.text, what + ": the text");
                Assert.IsTrue(m.retryStartText.text.Trim().Length > 0 || level == 8 || level == 10, what + ": a text is shown");
                Assert.Contains(level.ToString(), m.retryStartLabel1.text, what + ": the caption names the level");
                Assert.AreEqual(m.shownLevel.starScore3.ToString(), m.retryStartLabel2.text, what + ": the third star's score");
                // Each caption stands over what it names: the subtitle over the third star's
                // score, the goals' title under it and over the goals.
                float subtitle = m.retryStartLabel3.transform.position.y, score = m.retryStartLabel2.transform.position.y;
                float title = m.retryStartRef.transform.position.y, text = m.retryStartText.transform.position.y;
                Assert.IsTrue(subtitle > score && score > title && title > text, what + ": subtitle " + subtitle + " over the score " + score
                              + ", the title " + title + " under it and over the goals " + text);
                yield return null;
            }
            m.ShowScreen(0);
        }

        // A level whose data is damaged still opens its start screen, says why it has no goals,
        // and hands the level flow its name (which reports it again and returns to the map).
        [Test]
        public static IEnumerator ADamagedLevelOpensItsStartScreenAndIsReported()
        {
            return Menu.Guard(DamagedSteps());
        }

        static IEnumerator DamagedSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            GameState.level = 7;
            m.ShowScreen(1);
            m.selectedLevel = 7;
            string row = m.levelTableRef.GetRow(7);
            m.levelTableRef.rowTexts[6] = "damagedlevel";
            try
            {
                using (LogCapture log = new LogCapture())
                {
                    m.ShowScreen(8);
                    Assert.IsTrue(log.Has(PlaySession.UnreadableLevelNotice + "damagedlevel"), "reported: " + log.All);
                }
                Assert.AreEqual(8, m.CurrentScreen, "the start screen is shown");
                Assert.AreEqual("damagedlevel", PlaySession.levelFileName, "the level flow gets its name");
            }
            finally
            {
                m.levelTableRef.rowTexts[6] = row;
            }
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator TheLevelInProgressShowsItsGoalsWithTheResumeText()
        {
            return Menu.Guard(ResumeSteps());
        }

        static IEnumerator ResumeSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            int[] levels = { 9, 8 };
            foreach (int level in levels)
            {
                Menu.FreshState(5, 0);
                GameState.hintState = level;
                m.ShowScreen(1);
                m.selectedLevel = level;
                m.ShowScreen(8);
                Assert.AreEqual(TextTable.Get(TextKeys.LevelStartResume), m.retryStartLabel3.text, "level " + level + ": the resume subtitle");
                Assert.AreEqual(0.5f, m.retryStartLabel3.size, "in the small size");
                Assert.AreEqual(1.8f, m.retryStartLabel3.lineSpacing, "with wide lines");
                Assert.IsFalse(m.retryStartButton3.gameObject.activeSelf, "no start boosters for a level in progress");
                Assert.AreEqual(PlaySession.DescribeGoals(m.shownLevel), m.retryStartText.text, "its goals, not its hint");
            }
            Menu.FreshState(5, 0);
            m.selectedLevel = 12;
            m.ShowScreen(1);
            m.ShowScreen(8);
            Assert.AreEqual(TextTable.Get(TextKeys.LevelStartSubtitle), m.retryStartLabel3.text, "another level: the normal subtitle");
            Assert.AreEqual(0.8f, m.retryStartLabel3.size, "in its size");
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator TheStarsEarnedShowAndWithoutAnAccountTheSocialScreenIsThePlainOne()
        {
            return Menu.Guard(StarSteps());
        }

        static IEnumerator StarSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            for (int stars = 0; stars <= 4; stars++)
            {
                Menu.FreshState(5, 0);
                GameState.levelStars[6] = stars;
                m.ShowScreen(1);
                m.selectedLevel = 7;
                m.ShowScreen(9);
                Assert.AreEqual(8, m.CurrentScreen, "no account: screen 8 in place of 9");
                Assert.IsFalse(m.levelStartSelected, "the booster shop will go back to screen 8");
                Renderer[] r = { m.retryStartRenderer1, m.retryStartRenderer2, m.retryStartRenderer3 };
                for (int i = 0; i < 3; i++)
                    Assert.AreEqual(stars > i, r[i].enabled, stars + " stars: star " + (i + 1));
            }
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator AStartBoosterTogglesWhenThePlayerHasOneAndTheShopSellsThreeOtherwise()
        {
            return Menu.Guard(BoosterSteps());
        }

        static IEnumerator BoosterSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 40);
            GameState.boosterB2 = 1;
            m.selectedLevel = 7;
            m.ShowScreen(1);
            yield return Menu.Show(8);
            Assert.AreEqual("1", m.retryStartLabel4.text, "the first button counts boosters of kind 2");
            yield return Menu.Tap(m.retryStartButton3);
            Assert.IsTrue(GameState.preBoosterOn2, "a booster the player has is selected");
            Assert.IsTrue(m.retryStartObject2.activeSelf, "and marked");
            yield return Menu.Wait(0.2f);
            yield return Menu.Tap(m.retryStartButton4);
            Assert.AreEqual(10, m.CurrentScreen, "none of the second kind: the booster shop");
            Assert.AreEqual(2, m.boosterShopKind, "for that booster");
            // The shop's buy: three boosters of kind 3, selected, paid with coins.
            typeof(MenuController).GetMethod("BuyBooster", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).Invoke(m, null);
            Assert.AreEqual(3, GameState.boosterB3, "three boosters bought");
            Assert.IsTrue(GameState.preBoosterOn3, "and selected");
            Assert.AreEqual(25, GameState.coins, "for their price");
            Assert.AreEqual(8, m.CurrentScreen, "back to the level start");
            GameState.coins = 10;
            m.ShowScreen(10);
            typeof(MenuController).GetMethod("BuyBooster", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).Invoke(m, null);
            Assert.AreEqual(15, m.CurrentScreen, "too few coins: the coin shop");
            Assert.AreEqual(3, GameState.boosterB3, "nothing bought");
            m.ShowScreen(0);
            Menu.FreshState(5, 0);
        }

        [Test]
        public static IEnumerator HidingTheSocialScreenAfterTheAccountWentAwayShowsNothingInItsPlace()
        {
            return Menu.Guard(AccountSteps());
        }

        static IEnumerator AccountSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            GameObject account = Menu.LoggedIn();
            EventRecorder sink = EventRecorder.Install();
            sink.withValues = true;
            try
            {
                m.ShowScreen(1);
                m.selectedLevel = 7;
                m.ShowScreen(9);
                Assert.AreEqual(9, m.CurrentScreen, "with an account the social level start shows");
                Assert.IsTrue(m.levelStartSelected, "and the booster shop will go back to it");
                Assert.AreEqual("level_start_screen::7,level_row:" + (m.levelTableRef != null ? m.levelTableRef.GetRow(7) : LevelTable.DefaultRow(7)) + ":0", sink.Events(), "its two events");
                sink.events.Clear();
                m.retryStartPanel.SetActive(false);
                account.GetComponent<LoggedInNetwork>().socialType = SocialType.All;
                m.ShowScreen(1);
                Assert.AreEqual(1, m.CurrentScreen, "the map shows");
                Assert.AreEqual(9, m.previousScreen, "after screen 9");
                Assert.IsFalse(m.retryStartPanel.activeSelf, "and the plain level start does not show beside it");
                Assert.AreEqual("", sink.Events(), "and no level start events without the account");
            }
            finally
            {
                sink.Remove();
                QuarnEngine.Object.Destroy(account);
            }
            yield return null;
        }

        // The social level start's friends' list for level 7 (the player at 300): a row for each
        // of the first three entries, highest first, each with its name, rank and score, a
        // friend's row with the friend's picture, the player's with its mark, the demo players'
        // with neither; rows past the entries hidden, and the first view's button hidden with
        // fewer than four entries.
        [Test]
        public static IEnumerator TheSocialLevelStartListsTheFriendsScores()
        {
            return Menu.Guard(FriendListSteps());
        }

        static string Rows(ScriptedMenu m)
        {
            GameObject[] slots = { m.friendSlot1, m.friendSlot2, m.friendSlot3 };
            GameObject[] pictures = { m.friendPicture1, m.friendPicture2, m.friendPicture3 };
            GameObject[] marks = { m.friendMark1, m.friendMark2, m.friendMark3 };
            TextMesh[] names = { m.friendName1, m.friendName2, m.friendName3 };
            BitmapText[] scores = { m.friendScore1, m.friendScore2, m.friendScore3 };
            string s = "";
            for (int i = 0; i < 3; i++)
            {
                if (i > 0)
                    s += " | ";
                if (!slots[i].activeSelf)
                {
                    s += "-";
                    continue;
                }
                s += names[i].text + " " + scores[i].text + (pictures[i].activeSelf ? " picture" : "") + (marks[i].activeSelf ? " mark" : "");
            }
            return s;
        }

        static IEnumerator FriendListSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            GameObject account = Menu.LoggedIn();
            try
            {
                GameAppController app = account.GetComponentInChildren<GameAppController>();
                string me = TextTable.Get(TextKeys.PlayerOwnName), sep = MenuController.NameSeparator;
                object[][] cases =
                {
                    // friends (name and score in turn), demo players, the rows shown, the first view's button shown
                    new object[] { new object[] { "Ann", 500 }, false, "Ann" + sep + "1 500 picture | " + me + sep + "2 300 mark | -", false },
                    new object[] { new object[] { "Ann", 500, "Bob", 400, "Cy", 200 }, false,
                                   "Ann" + sep + "1 500 picture | Bob" + sep + "2 400 picture | " + me + sep + "3 300 mark", true },
                    new object[] { new object[0], true, null, true },
                };
                foreach (object[] c in cases)
                {
                    Menu.FreshState(5, 0);
                    GameState.level = 9;
                    GameState.levelScores[6] = 300;
                    GameState.friendsFlag = (bool)c[1];
                    object[] friends = (object[])c[0];
                    System.Collections.Generic.List<SocialRecordB> list = new System.Collections.Generic.List<SocialRecordB>();
                    for (int i = 0; i < friends.Length; i += 2)
                    {
                        SocialRecordB r = new SocialRecordB();
                        r.name = (string)friends[i];
                        r.userId = "id" + i;
                        r.score = (int)friends[i + 1];
                        list.Add(r);
                    }
                    app.friendResults = new System.Collections.Generic.List<SocialRecordB>[GameState.levelCount];
                    app.friendResults[6] = list;
                    m.ShowScreen(1);
                    m.selectedLevel = 7;
                    m.ShowScreen(9);
                    Assert.AreEqual(9, m.CurrentScreen, "the social level start");
                    string rows = Rows(m);
                    if (c[2] != null)
                        Assert.AreEqual((string)c[2], rows, "the rows");
                    else
                        Assert.IsTrue(m.friendSlot3.activeSelf && !rows.Contains("mark") && !rows.Contains("picture"),
                                      "the demo players above the player fill the rows, with neither picture nor mark: " + rows);
                    Assert.AreEqual((bool)c[3], m.levelStartModeButtonA.gameObject.activeSelf, "the first view's button");
                    m.ShowScreen(1);
                    yield return null;
                }
            }
            finally
            {
                GameState.friendsFlag = false;
                QuarnEngine.Object.Destroy(account);
            }
            yield return null;
            m.ShowScreen(0);
        }
    }
}
