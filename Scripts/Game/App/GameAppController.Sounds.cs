using QuarnEngine;

// The game's fixed repertoire of sounds as operations without arguments, so that scene objects
// and test panels play a sound without knowing its clip name, and a few that choose a sound by a
// kind number. Each cue plays the clip the board, the level flow or the interface plays for the
// same moment (CueClips); the two cues marked as their own are heard only through them.
public partial class GameAppController
{
    public const string NoSoundPlayerNotice = "No sound player for ";
    public const string CueOnly03 = "cue03";
    public const string CueOnly32 = "cue32";
    public const string NumberedCuePrefix = "star";

    // The clip of cue n at index n (index 0 unused).
    public static readonly string[] CueClips = {
        null,
        SoundNames.Swap, SoundNames.Run3, CueOnly03, SoundNames.Run4,
        SoundNames.Run5, SoundNames.Special, SoundNames.Panel, SoundNames.SwapBack,
        SoundNames.StageA, SoundNames.SpecialAct, SoundNames.ColourClear, SoundNames.Cast1,
        SoundNames.StageB, SoundNames.Area, SoundNames.Line, SoundNames.Cover,
        SoundNames.DelayedBlast, SoundNames.GoalMet, SlidingBanner.BannerClip, SoundNames.Star1,
        SoundNames.Star2, SoundNames.Star3, SoundNames.GoalPiece, SoundNames.Reward,
        SoundNames.CoinA, SoundNames.CoinB, SoundNames.FailA, SoundNames.CountdownTick,
        SoundNames.Bonus, SoundNames.BonusPiece, SoundNames.BoosterStep, CueOnly32,
        SoundNames.ButtonRelease, SoundNames.Combo, SoundNames.BoardTrigger, SoundNames.LinePair,
        SoundNames.FailB,
    };

    // Kinds 1-3 of the tutorial's booster actions, 0-2 of the in-game boosters, 1-6 of the
    // specials made (the board's casts: kind 2 is its fifth, kinds 3-5 its second to fourth).
    public static readonly string[] TutorialBoosterClips = { null, SoundNames.BoosterPiece, SoundNames.BoosterColumn, SoundNames.BoosterRow };
    public static readonly string[] BoosterClips = { SoundNames.BoosterBestColumn, SoundNames.BoosterBestRow, SoundNames.BoosterDrop };
    public static readonly string[] SpecialClips = { null, SoundNames.Cast1, SoundNames.Cast5, SoundNames.Cast2, SoundNames.Cast3, SoundNames.Cast4, SoundNames.Cast6 };

    public void PlaySound(string clip, float delay)
    {
        if (GameSoundPlayer.instance != null)
            GameSoundPlayer.instance.PlayClip(clip, delay, -1);
        else
            Debug.Log(NoSoundPlayerNotice + clip);
    }

    public void PlayUiSound(string clip, float delay)
    {
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayClip(clip, delay, -1);
        else
            Debug.Log(NoSoundPlayerNotice + clip);
    }

    public void PlaySoundCue01() { PlaySound(CueClips[1], 0.0f); }
    public void PlaySoundCue02() { PlaySound(CueClips[2], 0.0f); }
    public void PlaySoundCue03() { PlaySound(CueClips[3], 0.0f); }
    public void PlaySoundCue04() { PlaySound(CueClips[4], 0.0f); }
    public void PlaySoundCue05() { PlaySound(CueClips[5], 0.0f); }
    public void PlaySoundCue06() { PlaySound(CueClips[6], 0.0f); }
    public void PlaySoundCue07() { PlaySound(CueClips[7], 0.0f); }
    public void PlaySoundCue08() { PlaySound(CueClips[8], 0.0f); }
    public void PlaySoundCue09() { PlaySound(CueClips[9], 0.0f); }
    public void PlaySoundCue10() { PlaySound(CueClips[10], 0.0f); }
    public void PlaySoundCue11() { PlaySound(CueClips[11], 0.0f); }
    public void PlaySoundCue12() { PlaySound(CueClips[12], 0.0f); }
    public void PlaySoundCue13() { PlaySound(CueClips[13], 0.0f); }
    public void PlaySoundCue14() { PlaySound(CueClips[14], 0.0f); }
    public void PlaySoundCue15() { PlaySound(CueClips[15], 0.0f); }
    public void PlaySoundCue16() { PlaySound(CueClips[16], 0.0f); }
    public void PlaySoundCue17() { PlaySound(CueClips[17], 0.0f); }
    public void PlaySoundCue18() { PlaySound(CueClips[18], 0.0f); }
    public void PlaySoundCue19() { PlaySound(CueClips[19], 0.0f); }
    public void PlaySoundCue20() { PlaySound(CueClips[20], 0.0f); }
    public void PlaySoundCue21() { PlaySound(CueClips[21], 0.0f); }
    public void PlaySoundCue22() { PlaySound(CueClips[22], 0.0f); }
    public void PlaySoundCue23() { PlaySound(CueClips[23], 0.0f); }
    public void PlaySoundCue24() { PlaySound(CueClips[24], 0.0f); }
    public void PlaySoundCue25() { PlaySound(CueClips[25], 0.0f); }
    public void PlaySoundCue26() { PlaySound(CueClips[26], 0.0f); }
    public void PlaySoundCue27() { PlaySound(CueClips[27], 0.0f); }
    public void PlaySoundCue28() { PlaySound(CueClips[28], 0.0f); }
    public void PlaySoundCue29() { PlaySound(CueClips[29], 0.0f); }
    public void PlaySoundCue30() { PlaySound(CueClips[30], 0.0f); }
    public void PlaySoundCue31() { PlaySound(CueClips[31], 0.0f); }
    public void PlaySoundCue32() { PlaySound(CueClips[32], 0.0f); }
    public void PlaySoundCue33() { PlaySound(CueClips[33], 0.0f); }
    public void PlaySoundCue34() { PlaySound(CueClips[34], 0.0f); }
    public void PlaySoundCue35() { PlaySound(CueClips[35], 0.0f); }
    public void PlaySoundCue36() { PlaySound(CueClips[36], 0.0f); }
    public void PlaySoundCue37() { PlaySound(CueClips[37], 0.0f); }

    public void PlayTutorialBoosterCue(int kind)
    {
        if (kind >= 1 && kind <= 3)
            PlaySound(TutorialBoosterClips[kind], 0.0f);
    }

    public void PlayBoosterCue(int kind)
    {
        if (kind >= 0 && kind <= 2)
            PlaySound(BoosterClips[kind], 0.0f);
    }

    public void PlaySpecialCue(int kind)
    {
        if (kind >= 1 && kind <= 6)
            PlaySound(SpecialClips[kind], 0.0f);
    }

    public void PlayNumberedCue(int n, float delay)
    {
        if (n >= 1 && n <= 3)
            PlaySound(NumberedCuePrefix + n.ToString(System.Globalization.CultureInfo.InvariantCulture), delay);
    }

    public void PlayUiCue() { PlayUiSound(CueClips[7], 0.0f); }
}
