using System;
using QuarnEngine;

// Lives and their refill timer: a level costs a life, lives come back one at a time on a
// timer that runs faster the fewer are left, and the time of the next life is stored so the
// lives earned while the game was closed are granted at the next start.
public static partial class GameState
{
    public const string notificationAction = "Play";

    static int LifePeriod(int n)
    {
        switch (n)
        {
            case 0: return lifePeriod0;
            case 1: return lifePeriod1;
            case 2: return lifePeriod2;
            case 3: return lifePeriod3;
            default: return lifePeriod4;
        }
    }

    // Whole minutes from lifeTime to now, rounded down (negative while lifeTime lies ahead).
    static int ElapsedLifeMinutes()
    {
        return (int)Math.Floor((GameClock.Now() - lifeTime).TotalMinutes);
    }

    public static void UseLife()
    {
        lives -= 1;
        SaveLifeTimer();
    }

    public static void SaveLifeTimer()
    {
        if (lives < 0)
            lives = 0;
        if (lives >= maxLives)
            lives = maxLives;
        DateTime now = GameClock.Now();
        DateTime candidate = now.AddMinutes(LifePeriod(lives));
        // A stamp that is now has arrived as much as one that has passed: a fresh game's stamp
        // is the moment it started, and a life used in that same moment must still set the
        // next life's time (or the countdown would stand at zero with no life to come).
        if ((candidate < lifeTime || now >= lifeTime) && candidate > now)
            lifeTime = candidate;
        StoreInt(Keys.lives, lives);
        StoreStamp(Keys.lifeTime, lifeTime);
    }

    public static void RecomputeLives()
    {
        int m = ElapsedLifeMinutes();
        if (lives >= maxLives)
            return;
        int before = lives;
        if (lives == 0 && m >= lifePeriod0) { m -= lifePeriod0; lives = 1; }
        if (lives == 1 && m >= lifePeriod1) { m -= lifePeriod1; lives = 2; }
        if (lives == 2 && m >= lifePeriod2) { m -= lifePeriod2; lives = 3; }
        if (lives == 3 && m >= lifePeriod3) { m -= lifePeriod3; lives = 4; }
        if (lives == 4 && m >= lifePeriod4) { m -= lifePeriod4; lives = 5; }
        if (lives == 5 && m >= lifePeriod4 && maxLives > 5) { m -= lifePeriod4; lives = 6; }
        if (lives == 6 && m >= lifePeriod4 && maxLives > 6) { m -= lifePeriod4; lives = 7; }
        if (lives == 7 && m >= lifePeriod4 && maxLives > 7) { m -= lifePeriod4; lives = 8; }
        if (lives != before)
            SaveLifeTimer();
    }

    public static void UpdateLifeRefill()
    {
        int m = ElapsedLifeMinutes();
        if (m >= 1)
            RecomputeLives();
        lives += 1;
        SaveLifeTimer();
    }

    public static void ResetLifeTimer()
    {
        lives = maxLives;
        lifeTime = GameClock.Now().AddHours(-1);
        StoreInt(Keys.lives, lives);
        StoreStamp(Keys.lifeTime, lifeTime);
        ScheduleNotifications();
    }

    public static int GetLivesMissingTenths()
    {
        return (int)Math.Round(10.0 * (maxLives - lives) / maxLives, MidpointRounding.ToEven);
    }

    public static void ScheduleNotifications()
    {
        if (level == unlockedLevel && gateStage > -1)
            return;
        GameAppController.ClearNotifications();
        GameAppController.RegisterNotificationTypes();
        DateTime now = GameClock.Now();
        foreach (int days in new int[] { 2, 5, 7 })
            GameAppController.ScheduleNotification(notificationAction, TextTable.Get(TextKeys.ComeBackNotice), now.AddDays(days), 1);
        if (lives == 0 && lifeAlertFlag)
        {
            int total = 0;
            for (int n = lives; n < maxLives; n++)
                total += LifePeriod(n);
            lifeNoticeTime = now.AddMinutes(total);
            GameAppController.ScheduleNotification(notificationAction, TextTable.Get(TextKeys.LivesRefilledNotice), lifeNoticeTime, 1);
        }
    }
}
