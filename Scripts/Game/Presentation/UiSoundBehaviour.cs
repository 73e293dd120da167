using QuarnEngine;

// The priority a button's interface sounds are played with.
public class UiSoundBehaviour : MonoBehaviour
{
    public int priority = -1;
}
