using QuarnEngine;

// Flies its object from where it stands to a target over `duration` seconds. Least form: a
// straight flight that keeps the locked coordinates where they are; at the target the spent
// effect object removes itself.
public class FlyingEffect : MonoBehaviour
{
    public float duration = 1.0f;
    public bool lockX;
    public bool lockY;
    Vector3 from;
    Vector3 to;
    float startTime;
    bool flying;

    public void Launch(Vector3 target, float start)
    {
        from = transform.position;
        to = target;
        startTime = start;
        flying = true;
    }

    void Update()
    {
        if (!flying)
            return;
        float t = duration > 0.0f ? (Time.time - startTime) / duration : 1.0f;
        if (t < 0.0f)
            return;
        if (t > 1.0f)
            t = 1.0f;
        Vector3 p = from + (to - from) * t;
        Vector3 now = transform.position;
        transform.position = new Vector3(lockX ? now.x : p.x, lockY ? now.y : p.y, p.z);
        if (t >= 1.0f)
        {
            flying = false;
            Destroy(gameObject);
        }
    }
}
