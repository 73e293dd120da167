using QuarnEngine;

// Plays named clips. Least form: the board's player instance is found by the board; clips
// come with the game's audio content, so a player without clips plays nothing.
public class SoundPlayer : MonoBehaviour
{
    public static SoundPlayer GameSoundPlayer;

    public void PlayClip(string clip, float delay, int channel) {}
}
