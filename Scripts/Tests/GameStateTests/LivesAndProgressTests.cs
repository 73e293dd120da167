using System;
using QuarnEngine;

namespace QuarnTests
{
    public class LivesTests
    {
        static DateTime Now { get { return StateFixture.now; } }

        // The scheduled notifications, as their log lines name them: text key and fire time.
        static System.Collections.Generic.List<string> Scheduled(Action action)
        {
            System.Collections.Generic.List<string> lines = new System.Collections.Generic.List<string>();
            foreach (string line in StateFixture.Logged(action))
                if (line.StartsWith(GameAppController.NotificationNotice))
                    lines.Add(line.Substring(line.LastIndexOf(GameAppController.NotificationTimeSeparator) + GameAppController.NotificationTimeSeparator.Length));
            return lines;
        }

        static string At(DateTime t) { return t.ToString("yyyy-MM-dd HH:mm:ss", System.Globalization.CultureInfo.InvariantCulture); }

        // Three come-back reminders, and the lives-refilled notice when no life is left and the
        // alert is on; nothing at all while an episode gate stands on the level reached.
        [Test]
        public static void NotificationsAreScheduledUnlessAnEpisodeGateStandsOnTheLevelReached()
        {
            object[][] cases =
            {
                // level, unlocked level, gate stage, lives, max lives, alert flag, refill notice minutes (-1: none), scheduled (-1: none)
                new object[] { 30, 30, 0, 3, 5, true, -1, -1 },
                new object[] { 30, 30, 2, 0, 5, true, -1, -1 },
                new object[] { 30, 30, -1, 3, 5, true, -1, 3 },
                new object[] { 29, 30, 1, 3, 5, true, -1, 3 },
                new object[] { 12, 30, -1, 0, 5, true, 150, 4 },
                new object[] { 12, 30, -1, 0, 8, true, 300, 4 },
                new object[] { 12, 30, -1, 0, 5, false, -1, 3 },
            };
            foreach (object[] c in cases)
            {
                StateFixture.Reset();
                GameState.level = (int)c[0];
                GameState.unlockedLevel = (int)c[1];
                GameState.gateStage = (int)c[2];
                GameState.lives = (int)c[3];
                GameState.maxLives = (int)c[4];
                GameState.lifeAlertFlag = (bool)c[5];
                string what = "level " + c[0] + " of " + c[1] + ", gate " + c[2] + ", lives " + c[3] + "/" + c[4] + ", alert " + c[5];
                System.Collections.Generic.List<string> at = Scheduled(GameState.ScheduleNotifications);
                int expected = (int)c[7];
                if (expected < 0)
                {
                    Assert.AreEqual(0, at.Count, what + ": the gate's notifications stay, none scheduled");
                    continue;
                }
                Assert.AreEqual(expected, at.Count, what + ": notifications");
                Assert.AreEqual(At(Now.AddDays(2)) + "," + At(Now.AddDays(5)) + "," + At(Now.AddDays(7)), string.Join(",", at.GetRange(0, 3).ToArray()), what + ": the reminders");
                if ((int)c[6] >= 0)
                    Assert.AreEqual(At(Now.AddMinutes((int)c[6])), at[3], what + ": the lives refilled");
            }
            StateFixture.Reset();
        }

        [Test]
        public static void UseLifeMovesTheNextLifeOnlyCloser()
        {
            object[][] cases =
            {
                // lives, lifeTime minutes from now, lives after, lifeTime minutes after
                new object[] { 5, -10, 4, 50 },
                // A fresh game's stamp is the moment it started: a life used then still sets
                // the next one's time.
                new object[] { 5, 0, 4, 50 },
                new object[] { 4, 30, 3, 30 },
                new object[] { 1, 45, 0, 10 },
                new object[] { 0, 5, 0, 5 },
            };
            foreach (object[] c in cases)
            {
                StateFixture.Reset();
                GameState.lives = (int)c[0];
                GameState.lifeTime = Now.AddMinutes((int)c[1]);
                GameState.UseLife();
                Assert.AreEqual(c[2], GameState.lives, "lives from " + c[0]);
                Assert.AreEqual(Now.AddMinutes((int)c[3]), GameState.lifeTime, "lifeTime from " + c[0]);
                Assert.AreEqual(c[2], PlayerPrefs.GetInt(GameState.Keys.lives, -1), "lives written from " + c[0]);
            }
        }

        [Test]
        public static void RefillsGrantTheLivesOfThePassedTime()
        {
            object[][] cases =
            {
                // max, lives, lifeTime minutes from now, recompute (true) or refill, lives after, lifeTime minutes after
                new object[] { 5, 3, -100, true, 5, 50 },
                new object[] { 5, 3, -30, true, 3, -30 },
                new object[] { 8, 5, -150, true, 8, 50 },
                new object[] { 5, 2, 0, false, 3, 40 },
                new object[] { 5, 2, -35, false, 4, 40 },
            };
            foreach (object[] c in cases)
            {
                StateFixture.Reset();
                GameState.maxLives = (int)c[0];
                GameState.lives = (int)c[1];
                GameState.lifeTime = Now.AddMinutes((int)c[2]);
                if ((bool)c[3])
                    GameState.RecomputeLives();
                else
                {
                    StateFixture.SetClock(Now.AddSeconds((int)c[2] == 0 ? 20 : 0));
                    GameState.lifeTime = (int)c[2] == 0 ? Now.AddSeconds(-20) : GameState.lifeTime;
                    GameState.UpdateLifeRefill();
                }
                string what = "case " + c[0] + "/" + c[1] + "/" + c[2];
                Assert.AreEqual(c[4], GameState.lives, what + ": lives");
                Assert.AreEqual(Now.AddMinutes((int)c[5]), GameState.lifeTime, what + ": lifeTime");
            }
            StateFixture.Reset();
            GameState.maxLives = 5;
        }

        [Test]
        public static void MissingTenthsRoundHalvesToEvenAndResetRefills()
        {
            StateFixture.Reset();
            GameState.maxLives = 8;
            GameState.lives = 6;
            Assert.AreEqual(2, GameState.GetLivesMissingTenths(), "2.5 rounds to 2");
            GameState.maxLives = 5;
            GameState.lives = 5;
            Assert.AreEqual(0, GameState.GetLivesMissingTenths(), "full");
            GameState.lives = 1;
            GameState.ResetLifeTimer();
            Assert.AreEqual(5, GameState.lives, "refilled");
            Assert.AreEqual(Now.AddHours(-1), GameState.lifeTime, "an hour ago");
            GameState.UseLife();
            Assert.AreEqual(Now.AddMinutes(50), GameState.lifeTime, "a fresh period");
        }
    }

    public class ProgressTests
    {
        static DateTime Now { get { return StateFixture.now; } }

        [Test]
        public static void SetLevelReachedOpensTheEpisodeOfTheLevel()
        {
            object[][] cases = { new object[] { 1, 30 }, new object[] { 31, 45 }, new object[] { 45, 45 }, new object[] { 46, 60 }, new object[] { 0, 30 } };
            foreach (object[] c in cases)
            {
                StateFixture.Reset();
                GameState.flagA = 0;
                GameState.gateStage = 2;
                GameState.SetLevelReached((int)c[0]);
                Assert.AreEqual(c[1], GameState.unlockedLevel, "unlocked for " + c[0]);
                Assert.AreEqual((int)c[0] > 0 ? 1 : 0, GameState.flagA, "flag A for " + c[0]);
                Assert.AreEqual(-1, GameState.gateStage, "gate cleared for " + c[0]);
            }
        }

        [Test]
        public static void WinningTheLastUnlockedLevelStartsTheGateOnce()
        {
            StateFixture.Reset();
            GameState.gateMode = 0;
            GameState.level = 30;
            GameState.levelJustWon = true;
            GameState.RollDailyBonus(30, 3, 1000);
            Assert.AreEqual(30, GameState.level, "level stays");
            Assert.AreEqual(0, GameState.gateStage, "gate at stage 0");
            Assert.AreEqual(Now.AddHours(-1), GameState.gateTime, "gate time an hour ago");
            Assert.AreEqual(Now.AddDays(2), GameState.reminderTime, "reminder in two days");
            Assert.IsTrue(GameState.IsGateWaitOver(), "the wait is over at once");
            Assert.AreEqual(3, GameState.GetLevelStars(29), "result recorded");
            GameState.gateStage = 2;
            GameState.levelJustWon = true;
            StateFixture.SetClock(Now.AddHours(3));
            GameState.RollDailyBonus(30, 3, 1000);
            Assert.AreEqual(2, GameState.gateStage, "an active gate is not restarted");
        }

        [Test]
        public static void ReplaysRecordBetterResultsWithoutAdvancing()
        {
            StateFixture.Reset();
            GameState.level = 12;
            GameState.levelJustWon = true;
            GameState.RollDailyBonus(12, 2, 5000);
            Assert.AreEqual(13, GameState.level, "advanced");
            byte[] file = StateFixture.ResultsFile();
            Assert.AreEqual((byte)2, file[61], "stars byte at 61");
            Assert.AreEqual(5000, BitConverter.ToInt32(file, 62), "score at 62");
            GameState.RollDailyBonus(5, 3, 100);
            Assert.AreEqual(13, GameState.level, "a replay does not advance");
            Assert.AreEqual(3, GameState.GetLevelStars(4), "better stars recorded");
            Assert.IsTrue(GameState.lossStreakLimit >= 3 && GameState.lossStreakLimit <= 9, "ad interval rolled");
        }

        [Test]
        public static void TheNextEpisodeTheConnectPromptAndTheReward()
        {
            StateFixture.Reset();
            GameState.level = 30;
            GameState.unlockedLevel = 30;
            GameState.SetLevelReachedNext();
            Assert.AreEqual(31, GameState.level, "level");
            Assert.AreEqual(45, GameState.unlockedLevel, "unlocked");
            GameState.level = GameState.unlockedLevel = 225;
            GameState.SetLevelReachedNext();
            Assert.AreEqual(225, GameState.level, "last level");
            Assert.AreEqual(225, GameState.unlockedLevel, "last unlocked");

            object[][] prompts = { new object[] { 14, 15 }, new object[] { 15, 30 }, new object[] { 104, 105 }, new object[] { 110, 105 } };
            GameState.connectPromptLevel = 105;
            foreach (object[] c in prompts)
            {
                GameState.level = (int)c[0];
                GameState.UpdateEpisodeGate();
                Assert.AreEqual(c[1], GameState.connectPromptLevel, "prompt after " + c[0]);
            }

            GameState.boosterA3 = GameState.boosterB2 = 0;
            GameState.GrantConnectReward();
            GameState.GrantConnectReward();
            Assert.AreEqual(1, GameState.boosterA3, "one booster A3");
            Assert.AreEqual(1, GameState.boosterB2, "one booster B2");
        }

        [Test]
        public static void TimersByGateModeAndTheProgressReset()
        {
            StateFixture.Reset();
            GameState.gateMode = 1;
            DateTime before = GameState.gateTime;
            GameState.gateStage = 1;
            GameState.SaveTimerA();
            Assert.AreEqual(before, GameState.gateTime, "no gate timer off Android");
            Assert.IsFalse(GameState.IsGateWaitOver(), "never over off Android");
            GameState.reminderTime = Now.AddSeconds(-1);
            Assert.IsTrue(GameState.IsTimerCExpired(), "reminder passed");
            GameState.gateMode = 0;
            Assert.IsFalse(GameState.IsTimerCExpired(), "never on Android");
            GameState.SaveTimerA();
            Assert.AreEqual(Now.AddHours(24), GameState.gateTime, "a day's wait");

            GameState.SetLevelResult(3, 2, 10, false);
            int writes = GameFiles.writeCount;
            GameState.SaveProgress();
            Assert.AreEqual(writes + 1, GameFiles.writeCount, "results written once");
            Assert.AreEqual(0, GameState.level, "level 0");
            Assert.AreEqual(13, GameState.rateLevel, "rate level 13");
            Assert.AreEqual(0, GameState.GetLevelStars(3), "results cleared");
            Assert.AreEqual(0, (int)StateFixture.ResultsFile()[6 + 15], "file cleared");
        }
    }
}
