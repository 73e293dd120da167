using QuarnEngine;

// A button's own interface sounds in place of the player's three. `clicked` keeps a button
// silent on release after it was activated: press clears it, activation sets it, and the
// release sound is heard only while it is clear.
public class UiSoundOverride : UiSoundBehaviour
{
    public string firstClipName = SoundNames.ButtonPress;
    public string secondClipName = SoundNames.ButtonRelease;
    public string thirdClipName = SoundNames.ButtonClick;
    public float firstDelay;
    public float secondDelay;
    public float thirdDelay;
    public bool clicked;

    public void PlayFirst()
    {
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayClip(firstClipName, firstDelay, priority);
        clicked = false;
    }

    public void PlaySecond()
    {
        if (UiSoundPlayer.instance != null && !string.IsNullOrEmpty(secondClipName) && !clicked)
            UiSoundPlayer.instance.PlayClip(secondClipName, secondDelay, priority);
    }

    public void PlayThird()
    {
        if (UiSoundPlayer.instance != null && !string.IsNullOrEmpty(thirdClipName))
        {
            UiSoundPlayer.instance.PlayClip(thirdClipName, thirdDelay, priority);
            clicked = true;
        }
    }
}
