using QuarnEngine;

// Small movers and tweens that animate the object they sit on. Those with a fixed end switch
// themselves off; the others run for as long as they are enabled.

// A random start angle about y, 1 to 361 degrees.
public class RandomRotation : MonoBehaviour
{
    void Start() { transform.localRotation = Quaternion.Euler(0.0f, 360.0f * Random.value + 1.0f, 0.0f); }
}

// Switches the object's renderer on once the frame time passes `showTime`.
public class RendererTimer : MonoBehaviour
{
    public float showTime = 1e8f;

    void Update()
    {
        if (showTime < Time.time)
        {
            Renderer r = GetComponent<Renderer>();
            if (r != null)
                r.enabled = true;
            enabled = false;
        }
    }
}

// Drifts along x at `speed` units per second; below world x −0.7 it wraps to x 1.54.
public class DriftMotion : MonoBehaviour
{
    public float speed = 1.0f;

    void Update()
    {
        transform.localPosition = transform.localPosition + new Vector3(speed * Time.deltaTime, 0.0f, 0.0f);
        Vector3 w = transform.position;
        if (w.x < -0.7f)
            transform.position = new Vector3(1.54f, w.y, w.z);
    }
}

// A decaying swing about y: 20 × sin(4πt) × e^(−t) degrees for t ≤ 3 steps of `swingStep`.
public class Swing : MonoBehaviour
{
    public float swingStart;
    public float swingStep = 0.25f;

    public void Play()
    {
        swingStart = Time.time;
        enabled = true;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        float t = (now - swingStart) / swingStep;
        if (t <= 3.0f)
            transform.localRotation = Quaternion.Euler(0.0f, (float)(20.0 * System.Math.Sin(4.0 * System.Math.PI * t) * System.Math.Exp(-t)), 0.0f);
        else
        {
            transform.localRotation = Quaternion.identity;
            enabled = false;
        }
    }
}

// One smoothed sweep about y from range.x to range.y, then back to range.x and off.
public class Spinner : MonoBehaviour
{
    public float smoothTime = 0.15f;
    public Vector2 range = new Vector2(-45.0f, 225.0f);
    public float angle;
    public float targetAngle = 180.0f;
    public float angleVelocity;

    void Start()
    {
        transform.localEulerAngles = new Vector3(0.0f, range.x, 0.0f);
        angle = range.x;
        targetAngle = range.y;
    }

    public void Play() { enabled = true; }

    void Update() { Step(Time.deltaTime); }

    public void Step(float dt)
    {
        angle = Mathf.SmoothDamp(angle, targetAngle, ref angleVelocity, smoothTime, float.PositiveInfinity, dt);
        transform.localEulerAngles = new Vector3(0.0f, angle, 0.0f);
        if (Mathf.Abs(angle - targetAngle) < 2.0f)
        {
            transform.localEulerAngles = new Vector3(0.0f, range.x, 0.0f);
            targetAngle = range.y;
            enabled = false;
        }
    }
}

// Turns the object by `rate` degrees per second (local Euler angles).
public class ConstantRotator : MonoBehaviour
{
    public Vector3 rate = new Vector3(0.0f, 10.0f, 0.0f);

    void Update() { transform.Rotate(rate * Time.deltaTime); }
}

// A straight move to a target over a duration; it stays at the target.
public class MoveToTween : MonoBehaviour
{
    public Vector3 moveTarget;
    public Vector3 moveFrom;
    public float moveStart;
    public float moveDuration;
    public bool moving;

    public void MoveTo(Vector3 target, float duration)
    {
        if (duration <= 0.0f)
            duration = 0.01f;
        moveFrom = transform.position;
        moveStart = Time.time;
        moveTarget = target;
        moveDuration = duration;
        moving = true;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        if (moving)
            transform.position = Vector3.Lerp(moveFrom, moveTarget, Mathf.Clamp01((now - moveStart) / moveDuration));
    }
}

// Breathes its mesh about the mean of its vertices: baseScale + amplitude × sin(frequency × t).
public class MeshWobble : MonoBehaviour
{
    public Vector3[] capturedVertices;
    public Vector3[] workVertices;
    public float amplitude = -0.1f;
    public float frequency = 1.5f;
    public float baseScale = 1.0f;
    public Vector3 meshCentre;
    public float wobbleStart;

    Mesh mesh;

    void Start()
    {
        MeshFilter filter = GetComponent<MeshFilter>();
        if (filter == null)
            return;
        mesh = filter.mesh;
        capturedVertices = mesh.vertices;
        workVertices = mesh.vertices;
        Vector3 sum = Vector3.zero;
        for (int i = 0; i < capturedVertices.Length; i++)
            sum += capturedVertices[i];
        meshCentre = capturedVertices.Length > 0 ? sum / capturedVertices.Length : Vector3.zero;
        wobbleStart = 0.0f;
        mesh.MarkDynamic();
    }

    void Update()
    {
        if (mesh == null)
            return;
        float s = baseScale + amplitude * Mathf.Sin(frequency * (Time.time - wobbleStart));
        for (int i = 0; i < capturedVertices.Length; i++)
            workVertices[i] = (capturedVertices[i] - meshCentre) * s + meshCentre;
        mesh.vertices = workVertices;
    }
}

// Breathes its local scale: baseScale + amplitude × sin(frequency × elapsed).
public class ScaleTween : MonoBehaviour
{
    public float amplitude = -0.1f;
    public float frequency = 1.5f;
    public float baseScale = 1.0f;
    public float tweenStart;

    void Start() { tweenStart = 0.0f; }

    public void Play()
    {
        tweenStart = Time.time;
        enabled = true;
    }

    void Update()
    {
        float s = baseScale + amplitude * Mathf.Sin(frequency * (Time.time - tweenStart));
        transform.localScale = new Vector3(s, s, s);
    }
}

// Turns `turns` whole turns about y, smoothed, then puts its angle one turn back and stops;
// switched on again it turns once more.
public class RotatingBlinker : MonoBehaviour
{
    public Renderer otherRenderer;
    public float smoothTime = 0.15f;
    public float turns = 1.0f;
    public float angleVelocity;
    public float angle;
    public float targetAngle;
    public float degreesPerTurn = 360.0f;

    void Start()
    {
        angle = transform.localEulerAngles.y;
        targetAngle = angle + degreesPerTurn * turns;
    }

    public void ShowOwn()
    {
        if (otherRenderer != null)
            otherRenderer.enabled = false;
        Renderer own = GetComponent<Renderer>();
        if (own != null)
            own.enabled = true;
    }

    public void ShowOther()
    {
        if (otherRenderer != null)
            otherRenderer.enabled = true;
        Renderer own = GetComponent<Renderer>();
        if (own != null)
            own.enabled = false;
    }

    void Update() { Step(Time.deltaTime); }

    public void Step(float dt)
    {
        angle = Mathf.SmoothDamp(angle, targetAngle, ref angleVelocity, smoothTime, float.PositiveInfinity, dt);
        transform.localEulerAngles = new Vector3(0.0f, angle, 0.0f);
        if (Mathf.Abs(angle - targetAngle) < 2.0f)
        {
            angle = targetAngle - degreesPerTurn * turns;
            enabled = false;
        }
    }
}

// Switches on the object's frame animation when it starts.
public class ComponentEnabler : MonoBehaviour
{
    void Start()
    {
        MeshAnimation animation = GetComponent<MeshAnimation>();
        if (animation != null)
            animation.enabled = true;
    }
}

// A one-shot slide-in from the left, a fading shiver and a slide-out, over 5 steps of
// `pulseStep` (1.25 s with the default).
public class PulseOnce : MonoBehaviour
{
    public float pulseStart;
    public float pulseStep = 0.25f;

    public void Play()
    {
        pulseStart = Time.time;
        enabled = true;
    }

    void Update() { Step(Time.time); }

    // The local position at step t, for t up to 5.
    public static Vector3 PositionAt(float t)
    {
        const double pi = System.Math.PI;
        if (t <= 1.0f)
            return new Vector3(-0.22f + 0.22f * t, 0.0f, (float)(-0.1 * System.Math.Sin(pi * t)));
        if (t < 4.0f)
            return new Vector3(0.0f, 0.0f, (float)(-0.02 * System.Math.Sin(5.0 * pi * t) * System.Math.Exp(-2.0 * (t - 1.0))));
        float w = t - 4.0f;
        return new Vector3(-0.22f * w, 0.0f, (float)(-0.1 * System.Math.Sin(pi * w)));
    }

    public void Step(float now)
    {
        float t = (now - pulseStart) / pulseStep;
        if (t > 5.0f)
        {
            enabled = false;
            return;
        }
        transform.localPosition = PositionAt(t);
    }
}
