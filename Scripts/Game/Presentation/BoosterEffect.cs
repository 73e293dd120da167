using QuarnEngine;

// The effect object of a line booster, started by a delayed call of StartEffect by name: its
// particle system (and those of its children) plays from the start.
public class BoosterEffect : MonoBehaviour
{
    public const string startOperation = "StartEffect";
    public int timesStarted;

    public void StartEffect()
    {
        timesStarted++;
        ParticleSystem particles = GetComponent<ParticleSystem>();
        if (particles != null)
            particles.Play(true);
    }
}
