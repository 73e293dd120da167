using QuarnEngine;

// Board sounds: each plays only when sound is on, most through a (next time, interval)
// throttle. They go through the game's sound player, which holds the clips; until the board
// has one, nothing is heard and the throttles still keep their times.
public partial class Match3
{
    // Plays when the throttle's next time has passed; the next time moves one interval on.
    void PlayThrottled(ref float next, float interval, string clip, float delay)
    {
        if (GameState.soundSetting <= 0 || !(next < Time.time))
            return;
        next = Time.time + interval;
        PlayClip(clip, delay);
    }

    void PlayClip(string clip, float delay) { PlayClipOnChannel(clip, delay, 1); }

    void PlayClipOnChannel(string clip, float delay, int channel)
    {
        if (GameState.soundSetting > 0 && SoundPlayer.GameSoundPlayer != null)
            SoundPlayer.GameSoundPlayer.PlayClip(clip, delay, channel);
    }
}
