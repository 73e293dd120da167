using System;
using QuarnEngine;

// Progress through the episodes of 15 levels, the episode gate that closes the next episode
// until the menus open it, its waiting timer and come-back reminder, and the few triggers of
// the connect and rate prompts.
public static partial class GameState
{
    public static void SetLevelReached(int reached)
    {
        level = reached;
        StoreInt(Keys.level, level);
        unlockedLevel = 15 * ((reached - 1) / 15 + 1);
        if (unlockedLevel < 30)
            unlockedLevel = 30;
        ComputeCollectibleCap();
        if (reached > 0)
        {
            flagA = 1;
            StoreInt(Keys.flagA, flagA);
        }
        gateCounterB = 0;
        StoreInt(Keys.gateCounterB, 0);
        gateStage = gateStageSaved = -1;
        StoreInt(Keys.unlockedLevel, unlockedLevel);
        StoreInt(Keys.gateStage, gateStage);
        StoreInt(Keys.gateStageSaved, gateStageSaved);
    }

    public static void SetLevelReachedNext()
    {
        int next = unlockedLevel + 15;
        if (level < unlockedLevel + 1)
            level = unlockedLevel + 1;
        if (level > levelCount)
            level = levelCount;
        if (next > levelCount)
            next = levelCount;
        unlockedLevel = next;
        StoreInt(Keys.level, level);
        StoreInt(Keys.unlockedLevel, unlockedLevel);
        SetProgressMarker(-1);
        CommitProgressMarker();
        ComputeCollectibleCap();
    }

    // Records a finished level (1-based number n) and advances when the frontier level was won.
    public static void RollDailyBonus(int n, int stars, int score)
    {
        Debug.LogWarning("Level finished: frontier " + levelJustWon + ", reached " + level + ", level " + n + ", stars " + stars + ", score " + score);
        lossStreak = 0;
        lossStreakLimit = QuarnEngine.Random.Range(3, 10);
        StoreInt(Keys.lossStreak, lossStreak);
        StoreInt(Keys.lossStreakLimit, lossStreakLimit);
        if (level == 15 && levelJustWon)
            level15Won = true;
        if (level == connectPromptLevel && levelJustWon)
        {
            connectPromptDone = 1;
            StoreInt(Keys.connectPromptDone, 1);
        }
        if (levelJustWon)
        {
            levelJustWon = false;
            level += 1;
            if (level == unlockedLevel + 1)
            {
                level = unlockedLevel;
                if (gateStage < 0)
                    StartEpisodeGate();
            }
            if (level > levelCount)
                level = levelCount;
            StoreInt(Keys.level, level);
        }
        int index = n - 1;
        if (index >= 0 && index < levelStars.Length && (stars > GetLevelStars(index) || score > GetLevelScore(index)))
            SetLevelResult(index, stars, score, false);
    }

    public static void StartEpisodeGate()
    {
        gateCounterB = 0;
        gateStage = 0;
        gateStageSaved = -1;
        StoreInt(Keys.gateCounterB, gateCounterB);
        StoreInt(Keys.gateStage, gateStage);
        StoreInt(Keys.gateStageSaved, gateStageSaved);
        SaveTimerA();
        if (level >= levelCount)
            return;
        reminderTime = GameClock.Now().AddDays(2);
        StoreStamp(Keys.reminderTime, reminderTime);
        if (notificationsOn > 0 || gateMode == 1)
        {
            GameAppController.RegisterNotificationTypes();
            GameAppController.ClearNotifications();
            string body = TextTable.Get(gateMode == 1 ? TextKeys.GateNotice : TextKeys.ComeBackNotice);
            foreach (int days in new int[] { 0, 2, 5, 12 })
                GameAppController.ScheduleNotification(notificationAction, body, reminderTime.AddDays(days), 1);
        }
    }

    public static void SaveTimerA()
    {
        if (level >= levelCount || gateMode == 1)
            return;
        TimeSpan wait = gateStage == 0 ? TimeSpan.FromHours(-1) : TimeSpan.FromHours(24);
        gateTime = GameClock.Now() + wait;
        StoreStamp(Keys.gateTime, gateTime);
        if (notificationsOn > 0 && level > 0)
            GameAppController.ScheduleNotification(notificationAction, TextTable.Get(TextKeys.GateOpenNotice), gateTime, 1);
    }

    public static void SetProgressMarker(int value)
    {
        gateStage = value;
        StoreInt(Keys.unlockedLevel, unlockedLevel);
        StoreInt(Keys.gateStage, gateStage);
        StoreInt(Keys.gateStageSaved, gateStageSaved);
    }

    public static void CommitProgressMarker()
    {
        gateStageSaved = gateStage;
        StoreInt(Keys.gateStageSaved, gateStageSaved);
    }

    public static bool IsGateWaitOver()
    {
        if (gateMode == 1)
            return false;
        return Math.Floor((GameClock.Now() - gateTime).TotalSeconds) >= 0;
    }

    public static bool IsTimerCExpired()
    {
        if (gateMode == 0)
            return false;
        return (reminderTime - GameClock.Now()).TotalSeconds <= 0;
    }

    public static void StartTimerB(bool on)
    {
        if (on && GameClock.Now() < reminderTime)
            GameAppController.ScheduleNotification(notificationAction, TextTable.Get(TextKeys.GateNotice), reminderTime, 1);
    }

    public static void ToggleSetting()
    {
        notificationsOn = notificationsOn == 0 ? 1 : 0;
        StartTimerB(notificationsOn > 0);
        StoreInt(Keys.notificationsOn, notificationsOn);
    }

    static readonly int[] connectPromptLevels = { 15, 30, 45, 60, 75, 90, 105 };

    public static void UpdateEpisodeGate()
    {
        connectPromptDone = 0;
        foreach (int l in connectPromptLevels)
            if (l > level)
            {
                connectPromptLevel = l;
                break;
            }
        StoreInt(Keys.connectPromptDone, connectPromptDone);
        StoreInt(Keys.connectPromptLevel, connectPromptLevel);
    }

    // The social connect offer was shown: it is no longer due, and the next one waits for the
    // end of the current episode.
    public static void AdvanceSocialOffer()
    {
        socialOfferDue = 0;
        StoreInt(Keys.socialOfferDue, 0);
        UpdateEpisodeGate();
    }

    public static void GrantConnectReward()
    {
        if (connectRewardGiven >= 1)
            return;
        connectRewardGiven = 1;
        StoreInt(Keys.connectRewardGiven, 1);
        AddBoosterB(2, 1);
        AddBoosterA(3, 1);
    }

    // Resets all progress; the results file is written once.
    public static void SaveProgress()
    {
        level = 0;
        unlockedLevel = 30;
        gateStage = gateStageSaved = -1;
        lives = maxLives;
        flagA = flagB = 0;
        rateAnswer = rateShown = 0;
        rateLevel = 13;
        connectPromptDone = 0;
        connectPromptLevel = 11;
        StoreInt(Keys.level, level);
        StoreInt(Keys.unlockedLevel, unlockedLevel);
        StoreInt(Keys.gateStage, gateStage);
        StoreInt(Keys.gateStageSaved, gateStageSaved);
        StoreInt(Keys.lives, lives);
        StoreInt(Keys.flagA, flagA);
        StoreInt(Keys.flagB, flagB);
        StoreInt(Keys.rateAnswer, rateAnswer);
        StoreInt(Keys.rateShown, rateShown);
        StoreInt(Keys.rateLevel, rateLevel);
        StoreInt(Keys.connectPromptDone, connectPromptDone);
        StoreInt(Keys.connectPromptLevel, connectPromptLevel);
        int batch = BeginResultsBatch();
        try
        {
            for (int i = 0; i < levelStars.Length; i++)
                SetLevelResult(i, 0, 0, false);
        }
        finally
        {
            EndResultsBatch(batch);
        }
        gateCounterB = 0;
        StoreInt(Keys.gateCounterB, 0);
    }

    public static void SaveLevelProgressA()
    {
        level = 1;
        unlockedLevel = 30;
        gateStage = gateStageSaved = -1;
        flagA = 1;
        StoreInt(Keys.level, level);
        StoreInt(Keys.unlockedLevel, unlockedLevel);
        StoreInt(Keys.gateStage, gateStage);
        StoreInt(Keys.gateStageSaved, gateStageSaved);
        StoreInt(Keys.flagA, flagA);
        gateCounterB = 0;
        StoreInt(Keys.gateCounterB, 0);
    }

    public static void SaveLevelProgressB()
    {
        level = unlockedLevel = levelCount;
        gateStage = gateStageSaved = -1;
        flagA = 1;
        StoreInt(Keys.level, level);
        StoreInt(Keys.unlockedLevel, unlockedLevel);
        StoreInt(Keys.gateStage, gateStage);
        StoreInt(Keys.gateStageSaved, gateStageSaved);
        StoreInt(Keys.flagA, flagA);
        gateCounterB = 0;
        StoreInt(Keys.gateCounterB, 0);
    }
}
