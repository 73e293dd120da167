using QuarnEngine;

// The sound player of the user interface: a button pressed (first), let go without acting
// (second), activated (third), each through a button's UiSoundOverride when it has one. The
// first one to wake stays for the whole run across scene loads; later copies remove
// themselves. Only this player follows the sound setting (GameState.SetSoundSetting).
public class UiSoundPlayer : SoundPlayer
{
    public new static UiSoundPlayer instance;

    public string firstClipName = SoundNames.ButtonPress;
    public string secondClipName = "";
    public string thirdClipName = SoundNames.ButtonClick;
    public float firstDelay = 0.1f;
    public float secondDelay = 0.1f;
    public float thirdDelay = 0.1f;

    public override void Register()
    {
        if (instance == null)
        {
            instance = this;
            DontDestroyOnLoad(gameObject);
        }
        else if (instance != this)
            Destroy(gameObject);
    }

    public void PlayFirst(UiSoundOverride sounds)
    {
        if (sounds != null)
            sounds.PlayFirst();
        else
            PlayClip(firstClipName, firstDelay, -1);
    }

    public void PlaySecond(UiSoundOverride sounds)
    {
        if (sounds != null)
            sounds.PlaySecond();
        else
            PlayClip(secondClipName, secondDelay, -1);
    }

    public void PlayThird(UiSoundOverride sounds)
    {
        if (sounds != null)
            sounds.PlayThird();
        else
            PlayClip(thirdClipName, thirdDelay, -1);
    }
}
