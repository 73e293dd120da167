using QuarnEngine;

// Shakes its object for `duration` seconds: each axis with a non-zero amplitude becomes
// base + amplitude × sin(frequency × elapsed + phase); an axis with amplitude 0 keeps whatever
// other code gives it. It does not move the object back at the end.
public class BounceTween : MonoBehaviour
{
    public Vector3 amplitude;
    public Vector3 frequency;
    public Vector3 phase;
    public float duration;
    public float bounceStart;
    public Vector3 basePosition;
    public bool playing;

    void Start() { bounceStart = Time.time; }

    public void Play()
    {
        bounceStart = Time.time;
        basePosition = transform.position;
        playing = true;
        enabled = true;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        if (!playing)
            basePosition = transform.position;
        float e = now - bounceStart;
        Vector3 p = transform.position;
        if (amplitude.x != 0.0f)
            p.x = basePosition.x + amplitude.x * Mathf.Sin(frequency.x * e + phase.x);
        if (amplitude.y != 0.0f)
            p.y = basePosition.y + amplitude.y * Mathf.Sin(frequency.y * e + phase.y);
        if (amplitude.z != 0.0f)
            p.z = basePosition.z + amplitude.z * Mathf.Sin(frequency.z * e + phase.z);
        transform.position = p;
        if (e >= duration)
            enabled = false;
    }
}
