using QuarnEngine;

// Board sounds: each plays only when sound is on, most through a (next time, interval)
// throttle, through the game's sound player (GameSoundPlayer.instance), which holds the clips.
// Every name is a SoundNames constant.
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

    void PlayClip(string clip, float delay) { PlayClipWithPriority(clip, delay, 1); }

    void PlayClipWithPriority(string clip, float delay, int priority)
    {
        if (GameState.soundSetting > 0 && GameSoundPlayer.instance != null)
            GameSoundPlayer.instance.PlayClip(clip, delay, priority);
    }
}
