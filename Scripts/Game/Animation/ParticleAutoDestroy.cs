using QuarnEngine;

// Removes a one-shot effect object once its particle effect has had time to play, or after
// `minLifetime` seconds when that is longer.
public class ParticleAutoDestroy : MonoBehaviour
{
    public float minLifetime;

    void Start()
    {
        ParticleSystem particles = GetComponent<ParticleSystem>();
        if (particles != null && minLifetime < particles.duration)
            minLifetime = particles.duration;
        Destroy(gameObject, minLifetime);
    }
}
