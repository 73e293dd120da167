using System;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // A set clock and a known state for the game-state tests.
    public static class StateFixture
    {
        public static DateTime now = new DateTime(2026, 6, 10, 12, 0, 0, DateTimeKind.Local);

        public static void SetClock(DateTime at)
        {
            now = at;
            GameClock.Source = delegate { return now; };
        }

        // Every stored value written as a plain, loaded mid-game state.
        public static void Reset()
        {
            SetClock(new DateTime(2026, 6, 10, 12, 0, 0, DateTimeKind.Local));
            GameState.deviceLanguage = 10;
            GameState.devicePlatform = 8;
            GameState.autoLanguage = true;
            GameState.level = 12;
            GameState.unlockedLevel = 30;
            GameState.lives = 5;
            GameState.maxLives = 5;
            GameState.extraLivesOwned = 0;
            GameState.lifeTime = now;
            GameState.gateTime = now;
            GameState.reminderTime = now;
            GameState.gateStage = GameState.gateStageSaved = -1;
            GameState.gateMode = 1;
            GameState.notificationsOn = 1;
            GameState.levelJustWon = false;
            GameState.connectPromptLevel = 11;
            GameState.connectPromptDone = 0;
            GameState.connectRewardGiven = 0;
            GameState.language = LanguageCode.English;
            GameState.storedVersion = GameState.versionText;
            GameState.storedLevelCount = GameState.levelCount;
            GameState.rewardKind = 0;
            GameState.lifeAlertFlag = false;
            for (int i = 0; i < GameState.levelCount; i++)
                GameState.levelStars[i] = GameState.levelScores[i] = 0;
            GameState.SaveAll();
            PlayerPrefs.SetInt(GameState.Keys.storedLevelCount, GameState.levelCount);
            PlayerPrefs.SetInt(GameState.Keys.lossStreakLimit, 5);
            GameState.SaveLevelTable();
        }

        public static byte[] ResultsFile() { return File.ReadAllBytes(GameState.ResultsFilePath()); }

        public static void WriteResultsFile(byte[] bytes) { File.WriteAllBytes(GameState.ResultsFilePath(), bytes); }

        // Log lines of a kind while the action runs.
        public static List<string> Logged(Action action)
        {
            List<string> lines = new List<string>();
            Application.LogCallback handler = delegate(string condition, string stack, LogType type) { lines.Add(condition); };
            Application.RegisterLogCallback(handler);
            try
            {
                action();
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            return lines;
        }
    }

    public sealed class RecordingSink : IAnalyticsSink
    {
        public List<string> events = new List<string>();

        public void Record(string eventName, string value, int count) { events.Add(eventName + ":" + value); }
    }
}
