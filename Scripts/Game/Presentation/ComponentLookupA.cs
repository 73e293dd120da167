using QuarnEngine;

// One playback channel of a sound player, on a child of the player's object: its audio source
// and the priority of the sound it last started (-1: none).
public class ComponentLookupA : MonoBehaviour
{
    public AudioSource source;
    public int priority = -1;

    void Awake()
    {
        if (source == null)
            source = GetComponent<AudioSource>();
    }
}
