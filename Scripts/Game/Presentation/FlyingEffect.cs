using QuarnEngine;

// Carries an effect object (a cleared goal piece's visual, a rocket) from where it stands to a
// target point: from the launch's start time an optional lift-and-pulse intro, then a flight
// that is damped (bowing away from the straight line in proportion to its speed) or eased
// along the straight line. It keeps converging for as long as it lives: the owner removes it.
public class FlyingEffect : MonoBehaviour
{
    const float PI = (float)System.Math.PI;

    public Renderer companionRenderer;
    public Vector3 presetTarget;
    public bool playOnStart;
    public float duration = 0.25f;
    public float arcFactor = 0.05f;
    public bool intro;
    public bool easedPath;
    public bool keepX;
    public bool keepY;
    public bool keepZ;
    public bool sidewaysInLandscape = true;
    public Vector3 pathPosition;
    public Vector3 target;
    public Vector3 velocity;
    public Vector3 startPosition;
    public bool launched;
    public float startTime;
    public bool particlesStarted;
    public bool flightShown;

    public void Launch(Vector3 target, float startTime)
    {
        velocity = Vector3.zero;
        this.startTime = startTime;
        this.target = target;
        startPosition = pathPosition = transform.position;
        enabled = true;
        launched = true;
        if (intro)
            transform.localScale = new Vector3(0.75f, 0.75f, 0.75f);
    }

    void Start()
    {
        if (!launched)
        {
            target = presetTarget;
            pathPosition = startPosition = transform.position;
        }
        if (!playOnStart && !launched)
            enabled = false;
        Renderer[] renderers = gameObject.GetComponents<Renderer>();
        companionRenderer = renderers.Length > 1 ? renderers[1] : null;
    }

    void Update() { Step(Time.time, Time.deltaTime); }

    static void SwitchOn(Renderer r)
    {
        if (r != null && !r.enabled)
            r.enabled = true;
    }

    public void Step(float now, float dt)
    {
        if (now < startTime)
            return;
        SwitchOn(GetComponent<Renderer>());
        SwitchOn(companionRenderer);
        if (!particlesStarted)
        {
            particlesStarted = true;
            ParticleSystem particles = GetComponent<ParticleSystem>();
            if (particles != null)
                particles.Play();
        }
        float t = (now - startTime) / 0.2f;
        if (t < 1.0f && intro)
        {
            if (companionRenderer != null)
                companionRenderer.enabled = false;
            transform.position = startPosition + new Vector3(0.0f, Mathf.Lerp(0.0f, 0.12f, t), 0.0f);
            float s = 0.75f + 0.25f * Mathf.Clamp01(t - 0.5f) * 2.0f;
            transform.localScale = new Vector3(s, s, s);
            return;
        }
        if (t < 3.0f)
        {
            float s = 1.0f + 0.2f * Mathf.Sin((t - 1.0f) * 2.0f * PI);
            transform.localScale = new Vector3(s, s, s);
        }
        if (intro && !flightShown)
        {
            flightShown = true;
            transform.position = transform.position + new Vector3(0.0f, 0.0f, -0.1f);
            if (companionRenderer != null)
                companionRenderer.enabled = true;
        }
        if (intro && t <= 3.0f)
            return;
        if (easedPath)
        {
            float p = Mathf.Clamp01((now - startTime) / duration);
            pathPosition = Vector3.Lerp(startPosition, target, Mathf.Sin(p * PI / 2.0f));
            Vector3 current = transform.position;
            if (keepX)
                pathPosition.x = current.x;
            if (keepY)
                pathPosition.y = current.y;
            if (keepZ)
                pathPosition.z = current.z;
        }
        else
            pathPosition = Vector3.SmoothDamp(pathPosition, target, ref velocity, duration, float.PositiveInfinity, dt);
        float bow = velocity.magnitude * arcFactor;
        Vector3 offset = Screen.width > Screen.height && sidewaysInLandscape ? new Vector3(-bow, 0.0f, 0.0f) : new Vector3(0.0f, bow, 0.0f);
        transform.position = pathPosition + offset;
    }
}
