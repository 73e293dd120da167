using System;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // Loads on a device whose preferences and data folder are empty (the test's data home is
    // removed before the run). The tests run in this order: none of them writes the language key.
    public class FirstRunTests
    {
        static readonly DateTime now = new DateTime(2026, 3, 14, 9, 26, 53, DateTimeKind.Local);

        static void Prepare(int systemLanguage)
        {
            GameClock.Source = delegate { return now; };
            GameState.deviceLanguage = systemLanguage;
            GameState.devicePlatform = 8;
            GameState.loaded = false;
        }

        [Test]
        public static void AFreshInstallLoadsTheFreshValuesAndTheDeviceLanguage()
        {
            Assert.AreEqual(-77, PlayerPrefs.GetInt(GameState.Keys.level, -77), "the preferences start empty");
            Assert.IsFalse(File.Exists(GameState.ResultsFilePath()), "no results file yet");
            Prepare(15);
            GameState.Load();
            object[][] expected =
            {
                new object[] { "level", 1, GameState.level },
                new object[] { "unlockedLevel", 30, GameState.unlockedLevel },
                new object[] { "lives", 5, GameState.lives },
                new object[] { "maxLives", 5, GameState.maxLives },
                new object[] { "coins", 20, GameState.coins },
                new object[] { "musicSetting", 1, GameState.musicSetting },
                new object[] { "soundSetting", 1, GameState.soundSetting },
                new object[] { "notificationsOn", 1, GameState.notificationsOn },
                new object[] { "pointsA", 200, GameState.pointsA },
                new object[] { "pointsB", 75, GameState.pointsB },
                new object[] { "rateLevel", 9, GameState.rateLevel },
                new object[] { "connectPromptLevel", 11, GameState.connectPromptLevel },
                new object[] { "gateStage", -1, GameState.gateStage },
                new object[] { "variant", 2, GameState.variant },
                new object[] { "collectibleCap", 3, GameState.collectibleCap },
                new object[] { "gateMode", 1, GameState.gateMode },
                new object[] { "hintState", -1, GameState.hintState },
                new object[] { "lossStreakLimit", 5, GameState.lossStreakLimit },
                new object[] { "storedVersion", GameState.versionText, GameState.storedVersion },
                new object[] { "language", LanguageCode.German, GameState.language },
                new object[] { "table language", LanguageCode.German, TextTable.currentLanguage },
                new object[] { "lifeTime", now, GameState.lifeTime },
                new object[] { "gateTime", now, GameState.gateTime },
                new object[] { "reminderTime", now, GameState.reminderTime },
                new object[] { "loaded", true, GameState.loaded },
                new object[] { "stored level count key", GameState.levelCount, PlayerPrefs.GetInt(GameState.Keys.storedLevelCount, -1) },
            };
            foreach (object[] e in expected)
                Assert.AreEqual(e[1], e[2], (string)e[0]);
            byte[] file = File.ReadAllBytes(GameState.ResultsFilePath());
            Assert.AreEqual(1131, file.Length, "results file size");
            Assert.AreEqual(1, BitConverter.ToInt32(file, 0), "version");
            Assert.AreEqual(225, (int)BitConverter.ToUInt16(file, 4), "entries");
            for (int i = 6; i < file.Length; i++)
                Assert.AreEqual((byte)0, file[i], "entry byte " + i);
            Assert.AreEqual("Spielen", TextTable.Get(TextKeys.TitlePlay), "German texts");
        }

        [Test]
        public static void ADutchDeviceGetsEnglish()
        {
            Prepare(9);
            GameState.Load();
            Assert.AreEqual(LanguageCode.English, GameState.language, "language");
            Assert.AreEqual(LanguageCode.English, TextTable.currentLanguage, "table");
        }

        [Test]
        public static void WithoutLanguageChoiceEveryDeviceReadsEnglishEvenOverAStoredCode()
        {
            Prepare(14);
            GameState.autoLanguage = false;
            try
            {
                GameState.Load();
                Assert.AreEqual(LanguageCode.English, GameState.language, "no stored code: English");
                PlayerPrefs.SetString(GameState.Keys.language, LanguageCode.French);
                GameState.Load();
                Assert.AreEqual(LanguageCode.French, GameState.language, "the stored code stays");
                Assert.AreEqual(LanguageCode.English, TextTable.currentLanguage, "the table is English");
                Assert.AreEqual("Play", TextTable.Get(TextKeys.TitlePlay), "English texts");
            }
            finally
            {
                GameState.autoLanguage = true;
            }
        }
    }
}
