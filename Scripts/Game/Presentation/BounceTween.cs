using QuarnEngine;

// Wobbles its object's local position about where it stands: per axis amplitude × sin(frequency
// × t), fading out over `duration` seconds. Least form of the effect the rockets carry.
public class BounceTween : MonoBehaviour
{
    public float duration = 1.0f;
    public Vector3 amplitude;
    public Vector3 frequency = new Vector3(30.0f, 30.0f, 0.0f);
    float startTime;
    bool playing;
    Vector3 applied;

    public void Play()
    {
        startTime = Time.time;
        playing = true;
    }

    void LateUpdate()
    {
        if (!playing)
            return;
        float t = Time.time - startTime;
        Vector3 offset = Vector3.zero;
        if (t < duration && duration > 0.0f)
        {
            float fade = 1.0f - t / duration;
            offset = new Vector3(amplitude.x * Mathf.Sin(frequency.x * t), amplitude.y * Mathf.Sin(frequency.y * t),
                                 amplitude.z * Mathf.Sin(frequency.z * t)) * fade;
        }
        else
            playing = false;
        transform.localPosition = transform.localPosition - applied + offset;
        applied = offset;
    }
}
