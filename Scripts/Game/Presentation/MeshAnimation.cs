using QuarnEngine;

// The frame-animation component. Least form: Play starts playback from the beginning unless
// it is already playing; the frames come with the animation clips.
public class MeshAnimation : MonoBehaviour
{
    public bool playing;
    public int timesStarted;

    public void Play()
    {
        if (playing)
            return;
        playing = true;
        timesStarted++;
    }

    public void Stop() { playing = false; }
}
