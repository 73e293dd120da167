using System;

// The one clock of the game's stored state: every "now" of lives, gates, reminders and
// notifications comes from here, so that tests can set the time.
public delegate DateTime ClockSource();

public static class GameClock
{
    static ClockSource source;

    // The local time of day, whole seconds and all. Tests set a source; null means the device clock.
    public static ClockSource Source
    {
        get { return source; }
        set { source = value; }
    }

    public static DateTime Now()
    {
        return source != null ? source() : DateTime.Now;
    }
}
