using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    public class LoadTests
    {
        [Test]
        public static void ALevelAboveTheCountLoadsAsTheCount()
        {
            StateFixture.Reset();
            PlayerPrefs.SetInt(GameState.Keys.level, 400);
            GameState.Load();
            Assert.AreEqual(GameState.levelCount, GameState.level, "level");
        }

        // Stored progress out of range: the level reached takes the nearest of 0..levelCount (0
        // is the reset state), the episode limit a multiple of 15 in 30..225 from the level
        // reached; each reset is said once and stored, so the next load says nothing.
        [Test]
        public static void StoredProgressOutOfRangeIsClampedSaidOnceAndStored()
        {
            // stored level, stored limit, level taken, limit taken, warnings
            int[][] cases =
            {
                new int[] { 20, 30, 20, 30, 0 }, new int[] { 0, 30, 0, 30, 0 }, new int[] { 225, 225, 225, 225, 0 },
                new int[] { 400, 225, 225, 225, 1 }, new int[] { -3, 30, 0, 30, 1 }, new int[] { 20, 37, 20, 30, 1 },
                new int[] { 50, 0, 50, 60, 1 }, new int[] { 100, 240, 100, 105, 1 }, new int[] { 1000, -15, 225, 225, 2 },
                new int[] { 46, 45, 46, 45, 0 },
            };
            foreach (int[] c in cases)
            {
                string name = "level " + c[0] + ", limit " + c[1];
                StateFixture.Reset();
                PlayerPrefs.SetInt(GameState.Keys.level, c[0]);
                PlayerPrefs.SetInt(GameState.Keys.unlockedLevel, c[1]);
                List<string> log = StateFixture.Logged(GameState.Load);
                Assert.AreEqual(c[2], GameState.level, name + ": level");
                Assert.AreEqual(c[3], GameState.unlockedLevel, name + ": limit");
                int warnings = 0;
                foreach (string l in log)
                    if (l.StartsWith("Stored level ") || l.StartsWith("Stored unlockedLevel "))
                        warnings++;
                Assert.AreEqual(c[4], warnings, name + ": " + string.Join(" | ", log.ToArray()));
                Assert.AreEqual(c[2], PlayerPrefs.GetInt(GameState.Keys.level, -99), name + ": level stored");
                Assert.AreEqual(c[3], PlayerPrefs.GetInt(GameState.Keys.unlockedLevel, -99), name + ": limit stored");
                log = StateFixture.Logged(GameState.Load);
                foreach (string l in log)
                    Assert.IsFalse(l.StartsWith("Stored level ") || l.StartsWith("Stored unlockedLevel "), name + ": said again: " + l);
            }
        }

        // Older builds kept their own copy of the frontier flag under "newestLevelFlag": a file
        // that still holds it loads as before, and nothing writes the key again.
        [Test]
        public static void TheOldFrontierFlagsKeyLoadsAndIsNotWrittenAgain()
        {
            StateFixture.Reset();
            // 5 is a value the old builds never wrote (they wrote 0 or 1).
            PlayerPrefs.SetInt("newestLevelFlag", 5);
            GameState.Load();
            Assert.AreEqual(12, GameState.level, "level");
            Assert.IsFalse(GameState.levelJustWon, "the frontier flag is set only when a level is chosen");
            GameState.SaveExtraValues();
            GameState.SaveAll();
            Assert.AreEqual(5, PlayerPrefs.GetInt("newestLevelFlag", 0), "the old key is left as it was");
        }

        // The device (platform 8) meets the friends gate; only Android (11) has the timer gate.
        [Test]
        public static void ThePlatformChoosesTheGate()
        {
            int[][] cases = { new int[] { 8, 1 }, new int[] { 11, 0 }, new int[] { 0, 1 } };
            try
            {
                foreach (int[] c in cases)
                {
                    StateFixture.Reset();
                    GameState.devicePlatform = c[0];
                    GameState.Load();
                    Assert.AreEqual(c[1], GameState.gateMode, "platform " + c[0]);
                }
                StateFixture.Reset();
                GameState.devicePlatform = -1;
                GameState.Load();
                Assert.AreEqual(1, GameState.gateMode, "this player reports the device");
            }
            finally
            {
                GameState.devicePlatform = -1;
            }
        }

        [Test]
        public static void AnUpdateForAPlayerWhoFinishedLevel75StartsTheGate()
        {
            StateFixture.Reset();
            PlayerPrefs.SetInt(GameState.Keys.level, 75);
            PlayerPrefs.SetInt(GameState.Keys.unlockedLevel, 75);
            PlayerPrefs.SetInt(GameState.Keys.storedLevelCount, 75);
            PlayerPrefs.SetString(GameState.Keys.storedVersion, "1.0.0");
            GameState.SetLevelResult(74, 2, 900, false);
            GameState.Load();
            Assert.AreEqual(0, GameState.gateStage, "gate started");
            Assert.AreEqual(StateFixture.now.AddDays(2), GameState.reminderTime, "reminder in two days");
            Assert.AreEqual(GameState.versionText, PlayerPrefs.GetString(GameState.Keys.storedVersion, ""), "version stored");
            Assert.AreEqual(76, GameState.rateLevel, "rate prompt after the level reached");
            Assert.AreEqual(GameState.levelCount, PlayerPrefs.GetInt(GameState.Keys.storedLevelCount, 0), "level count stored");
            Assert.AreEqual(75, GameState.storedLevelCount, "the field keeps the loaded count");
        }

        [Test]
        public static void BadStoredValuesCountAsMissingWithAWarning()
        {
            StateFixture.Reset();
            PlayerPrefs.SetString(GameState.Keys.language, "../../evil");
            PlayerPrefs.SetInt(GameState.Keys.rewardKind, 7);
            PlayerPrefs.SetInt("lifeTimeDay", 31);
            PlayerPrefs.SetInt("lifeTimeMonth", 2);
            PlayerPrefs.SetInt("gateTimeHour", 25);
            List<string> log = StateFixture.Logged(GameState.Load);
            Assert.AreEqual(LanguageCode.English, GameState.language, "language");
            Assert.AreEqual(LanguageCode.English, TextTable.currentLanguage, "the text table loaded");
            Assert.AreEqual(0, GameState.rewardKind, "reward kind");
            Assert.AreEqual(StateFixture.now, GameState.lifeTime, "no date: now");
            Assert.AreEqual(StateFixture.now, GameState.gateTime, "no time: now");
            int warnings = 0;
            foreach (string l in log)
                if (l.IndexOf("language code") >= 0 || l.IndexOf("reward kind") >= 0 || l.IndexOf("forms no date") >= 0)
                    warnings++;
            Assert.AreEqual(4, warnings, "one warning per bad value: " + string.Join(" | ", log.ToArray()));
        }

        [Test]
        public static void ExtraLivesAndAndroidAreAppliedAtLoad()
        {
            StateFixture.Reset();
            PlayerPrefs.SetInt(GameState.Keys.extraLivesOwned, 1);
            PlayerPrefs.SetInt(GameState.Keys.lives, 8);
            PlayerPrefs.SetInt(GameState.Keys.lossStreakLimit, 0);
            GameState.devicePlatform = GameState.androidPlatform;
            GameState.Load();
            Assert.AreEqual(8, GameState.maxLives, "max lives");
            Assert.AreEqual(8, GameState.lives, "lives");
            Assert.AreEqual(0, GameState.gateMode, "Android gate mode");
            Assert.AreEqual(5, PlayerPrefs.GetInt(GameState.Keys.lossStreakLimit, 0), "loss streak limit repaired and written");
            PlayerPrefs.SetInt(GameState.Keys.extraLivesOwned, 0);
        }

        // The continue-offer values keep the preference keys that installed games already hold.
        [Test]
        public static void TheContinueOfferValuesLoadFromTheKeysInstalledGamesHold()
        {
            StateFixture.Reset();
            PlayerPrefs.SetInt("purchaseFlagB", 1);
            PlayerPrefs.SetInt("levelsSinceAd", 2);
            PlayerPrefs.SetInt("adInterval", 7);
            GameState.Load();
            Assert.AreEqual("1 2 7", GameState.continueOfferMode + " " + GameState.lossStreak + " " + GameState.lossStreakLimit, "offer mode, streak, limit");
            PlayerPrefs.SetInt("purchaseFlagB", 0);
            PlayerPrefs.SetInt("levelsSinceAd", 0);
            StateFixture.Reset();
        }

        [Test]
        public static void ValuesWithoutAStateKeyKeepTheirOwnKeys()
        {
            StateFixture.Reset();
            GameState.tutorialPending = true;
            GameState.huntFinds = 4;
            GameState.gateEventCounter = 9;
            GameState.SaveExtraValues();
            string text = GameState.SaveAll();
            Assert.IsFalse(text.IndexOf("hunt") >= 0 || text.IndexOf("tutorial") >= 0, "not in the state text");
            GameState.tutorialPending = false;
            GameState.huntFinds = 0;
            GameState.gateEventCounter = 0;
            GameState.Load();
            Assert.IsTrue(GameState.tutorialPending, "tutorial pending");
            Assert.AreEqual(4, GameState.huntFinds, "hunt finds");
            Assert.AreEqual(9, GameState.gateEventCounter, "gate event counter");
        }
    }

    public class CounterTests
    {
        [Test]
        public static void CoinsBoostersAndCollectiblesFollowTheirRules()
        {
            StateFixture.Reset();
            GameState.coins = 30;
            GameState.AddCoins(-50);
            Assert.AreEqual(0, GameState.coins, "clamped coins");
            GameState.coins = 30;
            GameState.AddCoinsUnclamped(-50);
            Assert.AreEqual(-20, GameState.coins, "unclamped coins");
            Assert.AreEqual(-20, PlayerPrefs.GetInt(GameState.Keys.coins, 0), "coins written");

            RecordingSink sink = new RecordingSink();
            VantrelGameAnalytics.sink = sink;
            GameObject holder = new GameObject("analytics", typeof(VantrelGameAnalytics));
            try
            {
                GameState.boosterA2 = 0;
                GameState.AddBoosterA(2, -1);
                Assert.AreEqual(0, GameState.boosterA2, "not below 0");
                GameState.AddBoosterA(4, -1);
                GameState.AddBoosterA(5, 1);
                GameState.AddBoosterB(1, -1);
                GameState.AddBoosterB(3, 2);
                Assert.AreEqual("booster_used:4,booster_used:2", string.Join(",", sink.events.ToArray()), "booster codes reported");
            }
            finally
            {
                VantrelGameAnalytics.sink = null;
                UnityEngineDestroy(holder);
            }
            GameState.AddBoosterA(1, -1); // no analytics object: the error is ignored

            GameState.collectibleIndex = 31;
            GameState.AdvanceDailyCycle();
            Assert.AreEqual(1, GameState.collectibleIndex, "31 wraps to 1");
            GameState.collectibleIndex = 0;
            GameState.AdvanceDailyCycle();
            Assert.AreEqual(1, GameState.collectibleIndex, "0 gives 1");

            for (int seed = 0; seed < 40; seed++)
            {
                QuarnEngine.Random.seed = seed;
                int before = GameState.rewardKind;
                GameState.RollRandomReward();
                Assert.IsTrue(GameState.rewardKind != before && GameState.rewardKind >= 0 && GameState.rewardKind <= 2, "a new kind, seed " + seed);
            }

            object[][] caps = { new object[] { 30, 3 }, new object[] { 44, 3 }, new object[] { 45, 6 }, new object[] { 225, 42 } };
            foreach (object[] c in caps)
            {
                GameState.unlockedLevel = (int)c[0];
                GameState.ComputeCollectibleCap();
                Assert.AreEqual(c[1], GameState.collectibleCap, "cap at " + c[0]);
            }
        }

        static void UnityEngineDestroy(GameObject o)
        {
            VantrelGameAnalytics.Instance = null;
            QuarnEngine.Object.Destroy(o);
        }
    }

    public class SaveAllTests
    {
        [Test]
        public static void TheStateTextListsTheFirst46ValuesInOrder()
        {
            StateFixture.Reset();
            GameState.level = 7;
            GameState.boosterA1 = 1; GameState.boosterA2 = 2; GameState.boosterA3 = 3; GameState.boosterA4 = 4;
            GameState.boosterB1 = 5; GameState.boosterB2 = 6; GameState.boosterB3 = 7;
            GameState.lives = 3;
            GameState.lifeTime = new DateTime(2026, 1, 2, 3, 4, 5);
            GameState.coins = 99;
            GameState.language = LanguageCode.Italian;
            GameState.pointsA = 10; GameState.pointsB = 11; GameState.rewardKind = 2; GameState.rewardProgress = 1;
            GameState.collectibleIndex = 4; GameState.notificationsOn = 0; GameState.unlockedLevel = 30;
            GameState.gateStage = 1; GameState.gateStageSaved = 0;
            GameState.gateTime = new DateTime(2026, 12, 31, 23, 59, 58);
            GameState.reminderTime = new DateTime(2027, 2, 28, 0, 0, 1);
            GameState.rateShown = 1; GameState.rateAnswer = 2; GameState.rateLevel = 32; GameState.collectedCount = 6;
            GameState.flagA = 1; GameState.extraLivesOwned = 0; GameState.continueOfferMode = 1;
            GameState.launchCount = 17;
            string text = GameState.SaveAll();
            string expected = "level:7;boosterA1:1;boosterA2:2;boosterA3:3;boosterB1:5;boosterB2:6;boosterB3:7;lives:3;" +
                "lifeTimeDay:2;lifeTimeMonth:1;lifeTimeYear:2026;lifeTimeHour:3;lifeTimeMinute:4;lifeTimeSecond:5;" +
                "musicSetting:1;soundSetting:1;coins:99;language:it;pointsA:10;pointsB:11;rewardKind:2;rewardProgress:1;" +
                "collectibleIndex:4;notificationsOn:0;unlockedLevel:30;gateStage:1;gateStageSaved:0;" +
                "gateTimeDay:31;gateTimeMonth:12;gateTimeYear:2026;gateTimeHour:23;gateTimeMinute:59;gateTimeSecond:58;" +
                "reminderTimeDay:28;reminderTimeMonth:2;reminderTimeYear:2027;reminderTimeHour:0;reminderTimeMinute:0;reminderTimeSecond:1;" +
                "rateShown:1;rateAnswer:2;rateLevel:32;collectedCount:6;flagA:1;extraLivesOwned:0;purchaseFlagB:1";
            Assert.AreEqual(expected, text, "state text");
            Assert.AreEqual(46, text.Split(';').Length, "46 items");
            Assert.AreEqual(17, PlayerPrefs.GetInt(GameState.Keys.launchCount, 0), "group 11 written");
            Assert.AreEqual(-1, PlayerPrefs.GetInt("boosterA4", -1) == 4 ? 0 : -1, "boosterA4 is not written by SaveAll");
        }

        [Test]
        public static IEnumerator AStoredChangeIsSavedOnceByTheEndOfItsFrame()
        {
            StateFixture.Reset();
            yield return new WaitForEndOfFrame();
            yield return null;
            Assert.IsFalse(GameState.PreferencesPending, "nothing waits at the start");
            GameState.AddCoins(5);
            GameState.AddPointsA50();
            Assert.IsTrue(GameState.PreferencesPending, "the change waits for the frame's end");
            yield return new WaitForEndOfFrame();
            yield return null;
            Assert.IsFalse(GameState.PreferencesPending, "saved by the frame's end");
        }
    }

    public class MergeTests
    {
        [Test]
        public static void AMergeTakesTheValuesAndTheResultsAndWritesTheResultsFileOnce()
        {
            StateFixture.Reset();
            PlayerPrefs.SetInt("lifeTimeDay", 9);
            PlayerPrefs.SetInt("lifeTimeMonth", 6);
            PlayerPrefs.SetInt("lifeTimeYear", 2026);
            PlayerPrefs.SetInt("lifeTimeHour", 10);
            PlayerPrefs.SetInt("lifeTimeMinute", 0);
            PlayerPrefs.SetInt("lifeTimeSecond", 0);
            int writes = GameFiles.writeCount;
            bool ok = GameState.MergeSyncText("[{level:0,score:500,stars:2};{level:1,score:700,stars:3}]",
                "level:2;coins:77;musicSetting:0;language:fr;unknown:5;broken;gateTimeHour:6");
            Assert.IsTrue(ok, "merged");
            Assert.AreEqual(2, GameState.level, "level");
            Assert.AreEqual(77, GameState.coins, "coins");
            Assert.AreEqual(1, GameState.musicSetting, "music is not taken");
            Assert.AreEqual(LanguageCode.French, GameState.language, "language");
            Assert.AreEqual(1, GameState.flagA, "flag A");
            Assert.AreEqual(new DateTime(2026, 6, 9, 10, 0, 0), GameState.lifeTime, "lifeTime kept from the preferences");
            Assert.AreEqual(new DateTime(2026, 6, 10, 6, 0, 0), GameState.gateTime, "gate hour replaced");
            Assert.AreEqual(2, GameState.GetLevelStars(0), "stars 0");
            Assert.AreEqual(700, GameState.GetLevelScore(1), "score 1");
            Assert.AreEqual(writes + 1, GameFiles.writeCount, "results file written once");
            byte[] file = StateFixture.ResultsFile();
            Assert.AreEqual(3, (int)file[11], "stars of index 1 on disk");
        }

        [Test]
        public static void AForeignLanguageCodeInAStateTextIsRefused()
        {
            StateFixture.Reset();
            Assert.IsTrue(GameState.MergeSyncText("[]", "language:xx;coins:5"), "merged");
            Assert.AreEqual(LanguageCode.English, GameState.language, "language kept");
            Assert.AreEqual(LanguageCode.English, PlayerPrefs.GetString(GameState.Keys.language, ""), "stored language kept");
            GameState.Load();
            Assert.AreEqual(LanguageCode.English, TextTable.currentLanguage, "the next load still works");
        }

        [Test]
        public static void ABadValueReloadsTheStateButTheResultsAreStillTaken()
        {
            StateFixture.Reset();
            GameState.coins = 40;
            GameState.SaveAll();
            Assert.IsTrue(GameState.MergeSyncText("[{level:3,score:12,stars:1}]", "coins:12;level:x1"), "merged");
            Assert.AreEqual(40, GameState.coins, "coins reloaded from the preferences");
            Assert.AreEqual(12, GameState.GetLevelScore(3), "results taken");
            Assert.IsFalse(GameState.MergeSyncText("", "coins:1"), "empty results text");
            Assert.IsFalse(GameState.MergeSyncText("[{level:a,score:1,stars:1}]", "coins:1"), "bad results text");
            Assert.IsTrue(GameState.MergeSyncText("[]", "gateTimeDay:31;gateTimeMonth:2"), "no date: reload, results go on");
            Assert.AreEqual(StateFixture.now, GameState.gateTime, "gate time reloaded");
        }

        [Test]
        public static void ApplySyncTextTakesOnlyCoinsAndCount()
        {
            StateFixture.Reset();
            GameState.level = 12;
            object[][] cases =
            {
                new object[] { "coins:9;collectedCount:2;level:99", true, 9, 2 },
                new object[] { "coins:9", false, 9, 2 },
                new object[] { "coins:x;collectedCount:1", false, 9, 2 },
                new object[] { null, false, 9, 2 },
            };
            foreach (object[] c in cases)
            {
                Assert.AreEqual(c[1], GameState.ApplySyncText((string)c[0]), "result of " + c[0]);
                Assert.AreEqual(c[2], GameState.coins, "coins after " + c[0]);
                Assert.AreEqual(c[3], GameState.collectedCount, "count after " + c[0]);
            }
            Assert.AreEqual(12, GameState.level, "level untouched");
        }
    }
}
