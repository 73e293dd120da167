using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using QuarnEngine;

// The one global store of the player's progress, possessions and settings, kept in the
// engine's preferences. Load fills it at start-up; afterwards code all over the game reads its
// fields and changes them through its small operations, each of which writes the keys it
// touched at once and has the preferences saved to disk by the end of the frame (one save per
// frame whatever the number of keys). SaveAll writes every stored value and returns the state
// text the game server keeps; MergeSyncText takes such a text back. Lives, progress and the
// level results are the other files of this class.
public static partial class GameState
{
    // Preference keys; the state text's item names are the same texts.
    public static class Keys
    {
        public const string level = "level";
        public const string boosterA1 = "boosterA1";
        public const string boosterA2 = "boosterA2";
        public const string boosterA3 = "boosterA3";
        public const string boosterA4 = "boosterA4";
        public const string boosterB1 = "boosterB1";
        public const string boosterB2 = "boosterB2";
        public const string boosterB3 = "boosterB3";
        public const string lives = "lives";
        public const string lifeTime = "lifeTime";
        public const string musicSetting = "musicSetting";
        public const string soundSetting = "soundSetting";
        public const string coins = "coins";
        public const string language = "language";
        public const string pointsA = "pointsA";
        public const string pointsB = "pointsB";
        public const string rewardKind = "rewardKind";
        public const string rewardProgress = "rewardProgress";
        public const string collectibleIndex = "collectibleIndex";
        public const string notificationsOn = "notificationsOn";
        public const string unlockedLevel = "unlockedLevel";
        public const string gateStage = "gateStage";
        public const string gateStageSaved = "gateStageSaved";
        public const string gateTime = "gateTime";
        public const string reminderTime = "reminderTime";
        public const string rateShown = "rateShown";
        public const string rateAnswer = "rateAnswer";
        public const string rateLevel = "rateLevel";
        public const string collectedCount = "collectedCount";
        public const string flagA = "flagA";
        public const string flagB = "flagB";
        public const string extraLivesOwned = "extraLivesOwned";
        public const string continueOfferMode = "purchaseFlagB";
        public const string connectPromptDone = "connectPromptDone";
        public const string connectPromptLevel = "connectPromptLevel";
        public const string storedVersion = "storedVersion";
        public const string connectRewardGiven = "connectRewardGiven";
        public const string launchCount = "launchCount";
        public const string variant = "variant";
        public const string debugValue = "debugValue";
        public const string hintState = "hintState";
        public const string lossStreak = "levelsSinceAd";
        public const string lossStreakLimit = "adInterval";
        public const string gateCounterA = "gateCounterA";
        public const string gateCounterB = "gateCounterB";
        public const string gateOffer = "gateOffer";
        public const string levelPackId = "levelPackId";
        public const string storedLevelCount = "storedLevelCount";
        public const string statValue = "statValue";

        // The values of the level flow and the menus that the state text does not carry.
        public const string tutorialPending = "tutorialPending";
        public const string quickEntry = "quickEntry";
        public const string specialLevel = "specialLevel";
        public const string livesOfferCount = "livesOfferCount";
        public const string continueOfferCount = "continueOfferCount";
        public const string huntFinds = "huntFinds";
        public const string huntMisses = "huntMisses";
        public const string socialOfferDue = "socialOfferDue";
        public const string gateEventCounter = "gateEventCounter";
        public const string restoreDone = "restoreDone";
        public const string debugCaption = "debugCaption";

        // The six keys of a time stamp: its name followed by these, in this order.
        public static readonly string[] stampParts = { "Day", "Month", "Year", "Hour", "Minute", "Second" };
    }

    // The six language codes, each also the resource name of its text table.
    public const string versionText = "1.4.0";
    // The build whose players were moved on to level 91 at their next start.
    public static readonly string levelJumpVersionText = "1.2.7";
    public const int levelJumpTarget = 91;
    public const string appId = "quarn3";
    public const int androidPlatform = 11;

    // Stored values (fresh values are set by Load; these are the values before it).
    public static int level = 1;
    public static int boosterA1, boosterA2, boosterA3, boosterA4;
    public static int boosterB1, boosterB2, boosterB3;
    public static int lives = 5;
    public static DateTime lifeTime = DateTime.MinValue;
    public static int musicSetting = 1;
    public static int soundSetting = 1;
    public static int coins;
    public static string language = LanguageCode.English;
    public static int pointsA = 200;
    public static int pointsB = 75;
    public static int rewardKind;
    public static int rewardProgress;
    public static int collectibleIndex;
    public static int notificationsOn = 1;
    public static int unlockedLevel = 30;
    public static int gateStage = -1;
    public static int gateStageSaved = -1;
    public static int collectedCount;
    public static int rateShown;
    public static int rateAnswer;
    public static int rateLevel = 9;
    public static DateTime gateTime = DateTime.MinValue;
    public static DateTime reminderTime = DateTime.MinValue;
    public static int flagA;
    public static int flagB;
    public static int connectPromptDone;
    public static int connectPromptLevel = 11;
    public static int connectRewardGiven;
    public static int extraLivesOwned;
    public static int continueOfferMode;
    public static int variant = -1;
    public static int debugValue = -1;
    public static string storedVersion = "";
    public static int hintState;
    public static int lossStreak;
    public static int lossStreakLimit = 5;
    public static int gateCounterA;
    public static int gateCounterB;
    public static int gateOffer;
    public static string levelPackId = "";
    public static int storedLevelCount = 75;
    public static int statValue;
    public static int launchCount;

    // Values of the level flow and the menus kept under their own keys (SaveExtraValues).
    public static bool tutorialPending;
    public static bool quickEntry;
    public static int specialLevel = -1;
    // The two offer counters of the HUD's lives and continue panels (1 or more: the coin
    // panel, else the store panel). Nothing sets them; fresh, the lives panel sells for coins
    // (1) and a continue goes to the store panel (0), so both panels are reached.
    public static int livesOfferCount = 1;
    public static int continueOfferCount;
    public static int huntFinds;
    public static int huntMisses;
    public static int socialOfferDue;
    public static int gateEventCounter;
    public static int restoreDone;
    public static int debugCaption;

    // Values not kept in the preferences.
    public static bool loaded;
    public static int maxLives = 5;
    public static int levelCount = 225;
    public static int minLevel;
    public static int collectibleCap = 25;
    public static int lifePeriod0 = 10, lifePeriod1 = 20, lifePeriod2 = 30, lifePeriod3 = 40, lifePeriod4 = 50;
    public static int[] levelStars = new int[225];
    public static int[] levelScores = new int[225];
    // Set when a level is chosen (its level start, a map node, a level button): true when it
    // is the level reached, so that winning it advances `level`. Not stored: older builds kept
    // a copy under "newestLevelFlag", which is no longer read or written.
    public static bool levelJustWon;
    public static bool level15Won;
    public static bool preBoosterOn1, preBoosterOn2, preBoosterOn3;
    public static bool autoLanguage = true;
    public static bool altPieceLook;
    public static bool hudFlagA, hudFlagB;
    public static bool hudFlagC = true;
    public static bool friendsFlag;
    public static bool boosterModeFlag = true;
    public static bool lifeAlertFlag;
    public static bool allowPortrait = true, allowPortraitUpsideDown = true, allowLandscapeLeft = true, allowLandscapeRight = true;
    public static float offsetX, offsetY;
    public static float worldScale = 1.0f;
    // The screen as the start-up display set-up measured it: dots per inch, the longer side in
    // inches, and the orientations the device may turn to (portrait, portrait upside down,
    // landscape left, landscape right).
    public static float screenDpi;
    public static float screenInches;
    public static bool[] autorotate = { true, true, true, true };
    public static int gateMode = 1;
    public static DateTime lifeNoticeTime;
    public static int unusedCount = 3;

    // The device's answers as Load sees them; tests set them, -1 asks the engine.
    public static int deviceLanguage = -1;
    public static int devicePlatform = -1;

    // Booster codes reported to analytics, by kind (index 0 unused; -1: no code).
    static readonly int[] boosterCodesA = { -1, 3, 4, 5, -1 };
    static readonly int[] boosterCodesB = { -1, 2, 0, 1 };

    // ---- preferences: every write marks the store, which is saved once at the frame's end.

    static bool preferencesChanged;
    static PreferenceSaver saver;

    public static void StoreInt(string key, int value)
    {
        PlayerPrefs.SetInt(key, value);
        PreferencesChanged();
    }

    public static void StoreString(string key, string value)
    {
        PlayerPrefs.SetString(key, value);
        PreferencesChanged();
    }

    public static void StoreStamp(string key, DateTime stamp)
    {
        StoreInt(key + Keys.stampParts[0], stamp.Day);
        StoreInt(key + Keys.stampParts[1], stamp.Month);
        StoreInt(key + Keys.stampParts[2], stamp.Year);
        StoreInt(key + Keys.stampParts[3], stamp.Hour);
        StoreInt(key + Keys.stampParts[4], stamp.Minute);
        StoreInt(key + Keys.stampParts[5], stamp.Second);
    }

    static void PreferencesChanged()
    {
        if (preferencesChanged)
            return;
        preferencesChanged = true;
        if (saver == null)
            saver = PreferenceSaver.Create();
        if (saver != null)
            saver.SaveAtFrameEnd();
        else
            SavePreferences();
    }

    // True while a write waits for the end-of-frame save.
    public static bool PreferencesPending { get { return preferencesChanged; } }

    // Saves the preferences now when anything changed since the last save.
    public static void SavePreferences()
    {
        if (!preferencesChanged)
            return;
        preferencesChanged = false;
        PlayerPrefs.Save();
    }

    internal static void SaverGone(PreferenceSaver gone)
    {
        if (saver == gone)
            saver = null;
    }

    // ---- language

    public static bool IsLanguageCode(string code)
    {
        return Array.IndexOf(LanguageCode.all, code) >= 0;
    }

    public static string DefaultLanguage()
    {
        if (!autoLanguage)
            return LanguageCode.English;
        int system = deviceLanguage >= 0 ? deviceLanguage : (int)Application.systemLanguage;
        switch (system)
        {
            case 14: return LanguageCode.French;
            case 15: return LanguageCode.German;
            case 21: return LanguageCode.Italian;
            case 28: return LanguageCode.Portuguese;
            case 34: return LanguageCode.Spanish;
            default: return LanguageCode.English;
        }
    }

    public static void SetLanguage(string code)
    {
        if (!IsLanguageCode(code))
        {
            Debug.LogWarning("Unknown language code ignored: " + code);
            return;
        }
        language = code;
        StoreString(Keys.language, code);
        TextTable.Load(code);
    }

    // ---- Load

    static int ReadInt(string key, int fresh) { return PlayerPrefs.GetInt(key, fresh); }

    // A stamp whose day is missing, or whose parts form no date, is now.
    static DateTime ReadStamp(string key)
    {
        int[] parts = new int[6];
        for (int i = 0; i < 6; i++)
            parts[i] = PlayerPrefs.GetInt(key + Keys.stampParts[i], -1);
        if (parts[0] == -1)
            return GameClock.Now();
        DateTime stamp;
        if (!StampFromParts(parts, out stamp))
        {
            Debug.LogWarning("Stored time " + key + " forms no date; taking the current time");
            return GameClock.Now();
        }
        return stamp;
    }

    static bool StampFromParts(int[] parts, out DateTime stamp)
    {
        stamp = DateTime.MinValue;
        int day = parts[0], month = parts[1], year = parts[2];
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime.DaysInMonth(year, month))
            return false;
        if (parts[3] < 0 || parts[3] > 23 || parts[4] < 0 || parts[4] > 59 || parts[5] < 0 || parts[5] > 59)
            return false;
        stamp = new DateTime(year, month, day, parts[3], parts[4], parts[5], 0, DateTimeKind.Local);
        return true;
    }

    public static void Load()
    {
        // What is read back is what the preferences hold: nothing withdrawn any more.
        upgradesWithdrawn = false;
        level = ReadInt(Keys.level, 1);
        boosterA1 = ReadInt(Keys.boosterA1, 0);
        boosterA2 = ReadInt(Keys.boosterA2, 0);
        boosterA3 = ReadInt(Keys.boosterA3, 0);
        boosterA4 = ReadInt(Keys.boosterA4, 0);
        boosterB1 = ReadInt(Keys.boosterB1, 0);
        boosterB2 = ReadInt(Keys.boosterB2, 0);
        boosterB3 = ReadInt(Keys.boosterB3, 0);
        lives = ReadInt(Keys.lives, 5);
        musicSetting = ReadInt(Keys.musicSetting, 1);
        soundSetting = ReadInt(Keys.soundSetting, 1);
        coins = ReadInt(Keys.coins, 20);
        string fallbackLanguage = DefaultLanguage();
        language = PlayerPrefs.GetString(Keys.language, fallbackLanguage);
        if (!IsLanguageCode(language))
        {
            Debug.LogWarning("Stored language code \"" + language + "\" is not one of the game's; taking " + fallbackLanguage);
            language = fallbackLanguage;
        }
        pointsA = ReadInt(Keys.pointsA, 200);
        pointsB = ReadInt(Keys.pointsB, 75);
        rewardKind = ReadInt(Keys.rewardKind, 0);
        if (rewardKind < 0 || rewardKind > 2)
        {
            Debug.LogWarning("Stored reward kind " + rewardKind + " is out of range; taking 0");
            rewardKind = 0;
        }
        rewardProgress = ReadInt(Keys.rewardProgress, 0);
        collectibleIndex = ReadInt(Keys.collectibleIndex, 0);
        notificationsOn = ReadInt(Keys.notificationsOn, 1);
        unlockedLevel = ReadInt(Keys.unlockedLevel, 30);
        gateStage = ReadInt(Keys.gateStage, -1);
        gateStageSaved = ReadInt(Keys.gateStageSaved, -1);
        collectedCount = ReadInt(Keys.collectedCount, 0);
        rateShown = ReadInt(Keys.rateShown, 0);
        rateAnswer = ReadInt(Keys.rateAnswer, 0);
        rateLevel = ReadInt(Keys.rateLevel, 9);
        flagA = ReadInt(Keys.flagA, 0);
        flagB = ReadInt(Keys.flagB, 0);
        connectPromptDone = ReadInt(Keys.connectPromptDone, 0);
        connectPromptLevel = ReadInt(Keys.connectPromptLevel, 11);
        connectRewardGiven = ReadInt(Keys.connectRewardGiven, 0);
        extraLivesOwned = ReadInt(Keys.extraLivesOwned, 0);
        continueOfferMode = ReadInt(Keys.continueOfferMode, 0);
        variant = ReadInt(Keys.variant, -1);
        debugValue = ReadInt(Keys.debugValue, -1);
        storedVersion = PlayerPrefs.GetString(Keys.storedVersion, "");
        hintState = ReadInt(Keys.hintState, -1);
        lossStreak = ReadInt(Keys.lossStreak, 0);
        gateCounterA = ReadInt(Keys.gateCounterA, 0);
        lossStreakLimit = ReadInt(Keys.lossStreakLimit, 5);
        levelPackId = PlayerPrefs.GetString(Keys.levelPackId, "");
        storedLevelCount = ReadInt(Keys.storedLevelCount, 75);
        gateCounterB = ReadInt(Keys.gateCounterB, 0);
        gateOffer = ReadInt(Keys.gateOffer, 0);
        statValue = ReadInt(Keys.statValue, 0);
        launchCount = ReadInt(Keys.launchCount, 0);
        LoadExtraValues();

        int platform = devicePlatform >= 0 ? devicePlatform : (int)Application.platform;
        gateMode = platform == androidPlatform ? 0 : 1;
        variant = 2;
        ClampStoredProgress();
        if (lossStreakLimit <= 0)
        {
            lossStreakLimit = 5;
            StoreInt(Keys.lossStreakLimit, lossStreakLimit);
        }
        if (connectRewardGiven < 1 && level > connectPromptLevel && connectPromptDone < 1)
            UpdateEpisodeGate();
        ComputeCollectibleCap();
        lifeTime = ReadStamp(Keys.lifeTime);
        gateTime = ReadStamp(Keys.gateTime);
        reminderTime = ReadStamp(Keys.reminderTime);
        if (extraLivesOwned > 0)
            maxLives = 8;
        RecomputeLives();
        TextTable.Load(autoLanguage ? language : LanguageCode.English);
        Application.targetFrameRate = 60;
        loaded = true;

        if (ResultsFileExists())
        {
            try
            {
                LoadLevelTable();
            }
            catch (Exception e)
            {
                Debug.LogWarning("Level results could not be read: " + e.Message);
            }
        }
        else
        {
            Debug.LogWarning("No level results file; writing a new one");
            SaveLevelTable();
        }

        rateLevel = RatePromptLevel(rateLevel);
        if (storedVersion != versionText)
        {
            if (unlockedLevel == level && level == storedLevelCount && GetLevelStars(unlockedLevel - 1) > 0)
                StartEpisodeGate();
            storedVersion = versionText;
            StoreString(Keys.storedVersion, storedVersion);
            rateLevel = level >= 53 ? level + 1 : RatePromptLevel(rateLevel);
            StoreInt(Keys.storedLevelCount, levelCount);
        }
        if (versionText == levelJumpVersionText && level < levelJumpTarget)
            SetLevelReached(levelJumpTarget);
        if (extraLivesOwned > 0)
            maxLives = 8;
        ScheduleNotifications();
    }

    // A stored level reached outside minLevel..levelCount (0 is the reset state) takes the
    // nearest bound, and an episode limit that is no multiple of 15 in 30..levelCount takes the
    // one of the level reached: each with one line that says what was reset, and the value
    // taken is stored, so the next start says nothing.
    static void ClampStoredProgress()
    {
        int stored = level;
        if (level < minLevel)
            level = minLevel;
        if (level > levelCount)
            level = levelCount;
        if (level != stored)
        {
            Debug.LogWarning("Stored level " + stored + " is outside " + minLevel + ".." + levelCount + "; taking " + level);
            StoreInt(Keys.level, level);
        }
        int top = levelCount - levelCount % 15;
        if (unlockedLevel < 30 || unlockedLevel > top || unlockedLevel % 15 != 0)
        {
            int limit = Mathf.Clamp(15 * ((Mathf.Max(level, 1) - 1) / 15 + 1), 30, Mathf.Max(top, 30));
            Debug.LogWarning("Stored unlockedLevel " + unlockedLevel + " is no multiple of 15 in 30.." + top + "; taking " + limit);
            unlockedLevel = limit;
            StoreInt(Keys.unlockedLevel, unlockedLevel);
        }
    }

    static int RatePromptLevel(int current)
    {
        if (level < 9)
            return 9;
        if (level < 32)
            return 32;
        if (level < 53)
            return 53;
        return current;
    }

    static void LoadExtraValues()
    {
        tutorialPending = ReadInt(Keys.tutorialPending, 0) != 0;
        quickEntry = ReadInt(Keys.quickEntry, 0) != 0;
        specialLevel = ReadInt(Keys.specialLevel, -1);
        livesOfferCount = ReadInt(Keys.livesOfferCount, 1);
        continueOfferCount = ReadInt(Keys.continueOfferCount, 0);
        huntFinds = ReadInt(Keys.huntFinds, 0);
        huntMisses = ReadInt(Keys.huntMisses, 0);
        socialOfferDue = ReadInt(Keys.socialOfferDue, 0);
        gateEventCounter = ReadInt(Keys.gateEventCounter, 0);
        restoreDone = ReadInt(Keys.restoreDone, 0);
        debugCaption = ReadInt(Keys.debugCaption, 0);
    }

    // Writes the values of the level flow and the menus that SaveAll does not carry.
    public static void SaveExtraValues()
    {
        StoreInt(Keys.tutorialPending, tutorialPending ? 1 : 0);
        StoreInt(Keys.quickEntry, quickEntry ? 1 : 0);
        StoreInt(Keys.specialLevel, specialLevel);
        StoreInt(Keys.livesOfferCount, livesOfferCount);
        StoreInt(Keys.continueOfferCount, continueOfferCount);
        StoreInt(Keys.huntFinds, huntFinds);
        StoreInt(Keys.huntMisses, huntMisses);
        StoreInt(Keys.socialOfferDue, socialOfferDue);
        StoreInt(Keys.gateEventCounter, gateEventCounter);
        StoreInt(Keys.restoreDone, restoreDone);
        StoreInt(Keys.debugCaption, debugCaption);
    }

    // ---- SaveAll and the state text

    sealed class StateTextWriter
    {
        readonly StringBuilder text = new StringBuilder();
        int items;
        public bool inText = true;

        public void Int(string key, int value)
        {
            StoreInt(key, value);
            Item(key, value.ToString(CultureInfo.InvariantCulture));
        }

        public void String(string key, string value)
        {
            StoreString(key, value);
            Item(key, value);
        }

        public void Stamp(string key, DateTime stamp)
        {
            Int(key + Keys.stampParts[0], stamp.Day);
            Int(key + Keys.stampParts[1], stamp.Month);
            Int(key + Keys.stampParts[2], stamp.Year);
            Int(key + Keys.stampParts[3], stamp.Hour);
            Int(key + Keys.stampParts[4], stamp.Minute);
            Int(key + Keys.stampParts[5], stamp.Second);
        }

        void Item(string key, string value)
        {
            if (!inText)
                return;
            if (items > 0)
                text.Append(';');
            text.Append(key).Append(':').Append(value);
            items++;
        }

        public override string ToString() { return text.ToString(); }
    }

    // A restore of purchases withdraws both upgrades until the store answers. The withdrawal is
    // in memory only: meanwhile the preferences (and the state text) keep the upgrades as they
    // were stored, so a restore that is never answered loses nothing paid for. The answer ends
    // it, and what is owned then is stored.
    public static bool upgradesWithdrawn;

    public static void WithdrawUpgrades(int plainMaxLives)
    {
        upgradesWithdrawn = true;
        extraLivesOwned = 0;
        maxLives = plainMaxLives;
        if (lives > plainMaxLives)
            lives = plainMaxLives;
        continueOfferMode = 0;
    }

    public static void EndUpgradeWithdrawal() { upgradesWithdrawn = false; }

    public static string SaveAll()
    {
        StateTextWriter w = new StateTextWriter();
        w.Int(Keys.level, level);
        w.Int(Keys.boosterA1, boosterA1);
        w.Int(Keys.boosterA2, boosterA2);
        w.Int(Keys.boosterA3, boosterA3);
        w.Int(Keys.boosterB1, boosterB1);
        w.Int(Keys.boosterB2, boosterB2);
        w.Int(Keys.boosterB3, boosterB3);
        w.Int(Keys.lives, lives);
        w.Stamp(Keys.lifeTime, lifeTime);
        w.Int(Keys.musicSetting, musicSetting);
        w.Int(Keys.soundSetting, soundSetting);
        w.Int(Keys.coins, coins);
        w.String(Keys.language, language);
        w.Int(Keys.pointsA, pointsA);
        w.Int(Keys.pointsB, pointsB);
        w.Int(Keys.rewardKind, rewardKind);
        w.Int(Keys.rewardProgress, rewardProgress);
        w.Int(Keys.collectibleIndex, collectibleIndex);
        w.Int(Keys.notificationsOn, notificationsOn);
        w.Int(Keys.unlockedLevel, unlockedLevel);
        w.Int(Keys.gateStage, gateStage);
        w.Int(Keys.gateStageSaved, gateStageSaved);
        w.Stamp(Keys.gateTime, gateTime);
        w.Stamp(Keys.reminderTime, reminderTime);
        w.Int(Keys.rateShown, rateShown);
        w.Int(Keys.rateAnswer, rateAnswer);
        w.Int(Keys.rateLevel, rateLevel);
        w.Int(Keys.collectedCount, collectedCount);
        w.Int(Keys.flagA, flagA);
        w.Int(Keys.extraLivesOwned, upgradesWithdrawn ? PlayerPrefs.GetInt(Keys.extraLivesOwned, 0) : extraLivesOwned);
        w.Int(Keys.continueOfferMode, upgradesWithdrawn ? PlayerPrefs.GetInt(Keys.continueOfferMode, 0) : continueOfferMode);
        w.inText = false;
        w.Int(Keys.connectPromptDone, connectPromptDone);
        w.Int(Keys.connectPromptLevel, connectPromptLevel);
        w.String(Keys.storedVersion, storedVersion);
        w.Int(Keys.flagB, flagB);
        w.Int(Keys.connectRewardGiven, connectRewardGiven);
        w.Int(Keys.launchCount, launchCount);
        return w.ToString();
    }

    // The names of the state text, in order.
    static Dictionary<string, bool> stateTextNames;

    static bool IsStateTextName(string name)
    {
        if (stateTextNames == null)
        {
            stateTextNames = new Dictionary<string, bool>();
            string[] plain = { Keys.level, Keys.boosterA1, Keys.boosterA2, Keys.boosterA3, Keys.boosterB1, Keys.boosterB2, Keys.boosterB3,
                Keys.lives, Keys.musicSetting, Keys.soundSetting, Keys.coins, Keys.language, Keys.pointsA, Keys.pointsB, Keys.rewardKind,
                Keys.rewardProgress, Keys.collectibleIndex, Keys.notificationsOn, Keys.unlockedLevel, Keys.gateStage, Keys.gateStageSaved,
                Keys.rateShown, Keys.rateAnswer, Keys.rateLevel, Keys.collectedCount, Keys.flagA, Keys.extraLivesOwned, Keys.continueOfferMode };
            foreach (string n in plain)
                stateTextNames[n] = true;
            foreach (string stamp in new string[] { Keys.lifeTime, Keys.gateTime, Keys.reminderTime })
                foreach (string part in Keys.stampParts)
                    stateTextNames[stamp + part] = true;
        }
        return stateTextNames.ContainsKey(name);
    }

    static int ParseDecimal(string text)
    {
        return int.Parse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture);
    }

    // Takes over the values of a state text and the results of a results text, then saves all.
    public static bool MergeSyncText(string resultsText, string stateText)
    {
        if (string.IsNullOrEmpty(resultsText) || string.IsNullOrEmpty(stateText))
            return false;
        int[][] stamps = new int[3][];
        string[] stampKeys = { Keys.lifeTime, Keys.gateTime, Keys.reminderTime };
        for (int s = 0; s < 3; s++)
        {
            stamps[s] = new int[6];
            for (int i = 0; i < 6; i++)
                stamps[s][i] = PlayerPrefs.GetInt(stampKeys[s] + Keys.stampParts[i], -1);
        }
        int resultsBatch = BeginResultsBatch();
        try
        {
            try
            {
                foreach (string item in stateText.Split(';'))
                {
                    if (item.Length == 0)
                        continue;
                    string[] parts = item.Split(':');
                    if (parts.Length != 2 || !IsStateTextName(parts[0]))
                        continue;
                    MergeItem(parts[0], parts[1], stampKeys, stamps);
                }
                flagA = 1;
                StoreInt(Keys.flagA, 1);
                DateTime[] built = new DateTime[3];
                for (int s = 0; s < 3; s++)
                {
                    if (stamps[s][0] > -1)
                    {
                        if (!StampFromParts(stamps[s], out built[s]))
                            throw new FormatException("the parts of " + stampKeys[s] + " form no date");
                    }
                    else
                        built[s] = GameClock.Now();
                }
                lifeTime = built[0];
                gateTime = built[1];
                reminderTime = built[2];
            }
            catch (Exception e)
            {
                Debug.LogWarning("The state text could not be taken over: " + e.Message);
                Load();
            }

            try
            {
                string[] items = resultsText.Split(';');
                int last = items.Length - 1;
                for (int i = 0; i < items.Length; i++)
                {
                    if (items[i].IndexOf(resultsItemMarker, StringComparison.Ordinal) < 0)
                        continue;
                    int index, score, stars;
                    ParseLevelResultItem(items[i], last, i, out index, out score, out stars);
                    SetLevelResult(index, stars, score, false);
                }
            }
            catch (Exception e)
            {
                Debug.LogWarning("The results text could not be taken over: " + e.Message);
                EndResultsBatch(resultsBatch);
                resultsBatch = -1;
                Load();
                return false;
            }
        }
        finally
        {
            if (resultsBatch >= 0)
                EndResultsBatch(resultsBatch);
        }
        SaveAll();
        return true;
    }

    static void MergeItem(string name, string value, string[] stampKeys, int[][] stamps)
    {
        if (name == Keys.musicSetting || name == Keys.soundSetting || name == Keys.flagA)
            return;
        for (int s = 0; s < 3; s++)
            if (name.StartsWith(stampKeys[s], StringComparison.Ordinal))
            {
                int part = Array.IndexOf(Keys.stampParts, name.Substring(stampKeys[s].Length));
                if (part >= 0)
                {
                    stamps[s][part] = ParseDecimal(value);
                    return;
                }
            }
        if (name == Keys.language)
        {
            // Only the game's own codes: any other would fail every later text-table load.
            if (IsLanguageCode(value))
                language = value;
            else
                Debug.LogWarning("The state text's language code \"" + value + "\" is not one of the game's; kept " + language);
            return;
        }
        int n = ParseDecimal(value);
        switch (name)
        {
            case Keys.level: level = n; break;
            case Keys.boosterA1: boosterA1 = n; break;
            case Keys.boosterA2: boosterA2 = n; break;
            case Keys.boosterA3: boosterA3 = n; break;
            case Keys.boosterB1: boosterB1 = n; break;
            case Keys.boosterB2: boosterB2 = n; break;
            case Keys.boosterB3: boosterB3 = n; break;
            case Keys.lives: lives = n; break;
            case Keys.coins: coins = n; break;
            case Keys.pointsA: pointsA = n; break;
            case Keys.pointsB: pointsB = n; break;
            case Keys.rewardKind: rewardKind = n; break;
            case Keys.rewardProgress: rewardProgress = n; break;
            case Keys.collectibleIndex: collectibleIndex = n; break;
            case Keys.notificationsOn: notificationsOn = n; break;
            case Keys.unlockedLevel: unlockedLevel = n; break;
            case Keys.gateStage: gateStage = n; break;
            case Keys.gateStageSaved: gateStageSaved = n; break;
            case Keys.rateShown: rateShown = n; break;
            case Keys.rateAnswer: rateAnswer = n; break;
            case Keys.rateLevel: rateLevel = n; break;
            case Keys.collectedCount: collectedCount = n; break;
            case Keys.extraLivesOwned: extraLivesOwned = n; break;
            case Keys.continueOfferMode: continueOfferMode = n; break;
        }
    }

    // Takes over the coins and the collected count of a state text only.
    public static bool ApplySyncText(string text)
    {
        if (string.IsNullOrEmpty(text))
            return false;
        int newCoins = -1, newCount = -1;
        try
        {
            foreach (string item in text.Split(';'))
            {
                string[] parts = item.Split(':');
                if (parts.Length != 2)
                    continue;
                if (parts[0] == Keys.coins)
                    newCoins = ParseDecimal(parts[1]);
                else if (parts[0] == Keys.collectedCount)
                    newCount = ParseDecimal(parts[1]);
            }
        }
        catch (Exception e)
        {
            Debug.LogWarning("The state text could not be read: " + e.Message);
            return false;
        }
        if (newCoins < 0 || newCount < 0)
            return false;
        coins = newCoins;
        collectedCount = newCount;
        SaveAll();
        return true;
    }

    // ---- settings and counters

    public static void SetMusicSetting(int value)
    {
        musicSetting = value;
        StoreInt(Keys.musicSetting, value);
    }

    public static void SetSoundSetting(int value)
    {
        soundSetting = value;
        StoreInt(Keys.soundSetting, value);
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.soundOn = value == 1;
    }

    public static void AddCoins(int amount)
    {
        coins += amount;
        if (coins < 0)
            coins = 0;
        StoreInt(Keys.coins, coins);
    }

    public static void AddCoinsUnclamped(int amount)
    {
        coins += amount;
        StoreInt(Keys.coins, coins);
    }

    // Kinds 1-4; one booster used (amount -1) is reported to analytics by the kind's code.
    public static void AddBoosterA(int kind, int amount)
    {
        switch (kind)
        {
            case 1: boosterA1 = Math.Max(0, boosterA1 + amount); StoreInt(Keys.boosterA1, boosterA1); break;
            case 2: boosterA2 = Math.Max(0, boosterA2 + amount); StoreInt(Keys.boosterA2, boosterA2); break;
            case 3: boosterA3 = Math.Max(0, boosterA3 + amount); StoreInt(Keys.boosterA3, boosterA3); break;
            case 4: boosterA4 = Math.Max(0, boosterA4 + amount); StoreInt(Keys.boosterA4, boosterA4); break;
            default: return;
        }
        if (amount == -1)
            ReportBooster(boosterCodesA[kind]);
    }

    // Kinds 1-3.
    public static void AddBoosterB(int kind, int amount)
    {
        switch (kind)
        {
            case 1: boosterB1 = Math.Max(0, boosterB1 + amount); StoreInt(Keys.boosterB1, boosterB1); break;
            case 2: boosterB2 = Math.Max(0, boosterB2 + amount); StoreInt(Keys.boosterB2, boosterB2); break;
            case 3: boosterB3 = Math.Max(0, boosterB3 + amount); StoreInt(Keys.boosterB3, boosterB3); break;
            default: return;
        }
        if (amount == -1)
            ReportBooster(boosterCodesB[kind]);
    }

    public static int GetBoosterA(int kind)
    {
        switch (kind)
        {
            case 1: return boosterA1;
            case 2: return boosterA2;
            case 3: return boosterA3;
            case 4: return boosterA4;
            default: return 0;
        }
    }

    public static int GetBoosterB(int kind)
    {
        switch (kind)
        {
            case 1: return boosterB1;
            case 2: return boosterB2;
            case 3: return boosterB3;
            default: return 0;
        }
    }

    static void ReportBooster(int code)
    {
        if (code < 0)
            return;
        try
        {
            VantrelGameAnalytics.Instance.TrackEvent05(code.ToString(CultureInfo.InvariantCulture), 1);
        }
        catch (Exception)
        {
            // Analytics never stops the game.
        }
    }

    public static void AddPointsA50() { pointsA += 50; StoreInt(Keys.pointsA, pointsA); }

    public static void AddPointsA200() { pointsA += 200; StoreInt(Keys.pointsA, pointsA); }

    public static void AddPointsB40() { pointsB += 40; StoreInt(Keys.pointsB, pointsB); }

    public static void AddPointsB80()
    {
        rewardProgress += 1;
        pointsB += 80;
        StoreInt(Keys.rewardProgress, rewardProgress);
        StoreInt(Keys.pointsB, pointsB);
    }

    // A collectible was collected.
    public static void AdvanceDailyCycle()
    {
        pointsA += 200;
        collectibleIndex += 1;
        if (collectibleIndex > 31)
            collectibleIndex = 1;
        collectedCount += 1;
        StoreInt(Keys.pointsA, pointsA);
        StoreInt(Keys.collectibleIndex, collectibleIndex);
        StoreInt(Keys.collectedCount, collectedCount);
    }

    public static void RollRandomReward()
    {
        rewardProgress = 0;
        int k = UnityRandomRange(0, 3);
        if (k == rewardKind)
        {
            k++;
            if (k > 2)
                k = 0;
        }
        rewardKind = k;
        StoreInt(Keys.rewardProgress, rewardProgress);
        StoreInt(Keys.rewardKind, rewardKind);
    }

    static int UnityRandomRange(int min, int max) { return QuarnEngine.Random.Range(min, max); }

    public static int GetRewardStep() { return 3 * rewardKind + rewardProgress; }

    // One move counted: both meters fall by one; nothing is written.
    public static void DecrementPoints()
    {
        pointsA--;
        pointsB--;
    }

    public static void SavePointsA() { StoreInt(Keys.pointsA, pointsA); }

    public static void ComputeCollectibleCap()
    {
        collectibleCap = unlockedLevel <= 30 ? 3 : 3 + 3 * ((unlockedLevel - 30) / 15);
    }

    public static void SetFlagA(bool value) { flagA = value ? 1 : 0; StoreInt(Keys.flagA, flagA); }

    public static void SetFlagB(bool value) { flagB = value ? 1 : 0; StoreInt(Keys.flagB, flagB); }

    public static void EmptyHookA() {}

    public static void EmptyHookB() {}

    public static void IgnoreCallback(object a, object b, object c) {}

    public static bool AlwaysTrue() { return true; }
}
