using QuarnEngine;

// Small animators and screen toggles that animate or switch the object they sit on.

// Pulses the local scale in x and z by 1 + amplitude × sin((now − pulseStart) × speed).
public class ScalePulse : MonoBehaviour
{
    public Vector3 baseScale;
    public float amplitude = 0.03f;
    public float speed = 4.0f;
    public float pulseStart;

    void Start() { baseScale = transform.localScale; }

    public void Play()
    {
        pulseStart = Time.time;
        enabled = true;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        float k = 1.0f + amplitude * Mathf.Sin((now - pulseStart) * speed);
        transform.localScale = new Vector3(baseScale.x * k, baseScale.y, baseScale.z * k);
    }
}

// Floats the object on an ellipse (radii A and B) in a plane tilted by `tilt` about y.
public class FloatMotion : MonoBehaviour
{
    public float radiusA = 0.075f;
    public float radiusB = 0.0325f;
    public float speed = 2.5f;
    public float tilt = -0.785398f;

    void Update()
    {
        double a = -Time.time * speed;
        Vector3 u = new Vector3(Mathf.Cos(tilt), 0.0f, Mathf.Sin(tilt));
        Vector3 v = new Vector3(-Mathf.Sin(tilt), 0.0f, Mathf.Cos(tilt));
        transform.localPosition = u * (float)(radiusA * System.Math.Cos(a)) + v * (float)(radiusB * System.Math.Sin(a));
    }
}

// Rocks about y by amplitude × sin(speed × now) and breathes the mesh by 1 + 0.02 × b, b the
// rocking at twice the frequency, relative to the mesh's size at start.
public class Rotator : MonoBehaviour
{
    public float speed = 10.0f;
    public float amplitude = 15.0f;
    public float lastScale = 1.0f;

    void Update()
    {
        float now = Time.time;
        float a = amplitude * Mathf.Sin(speed * now);
        float b = amplitude * Mathf.Sin(2.0f * speed * now);
        transform.localRotation = Quaternion.Euler(0.0f, a, 0.0f);
        float k = (1.0f + 0.02f * b) / lastScale;
        ScreenUtil.ScaleMesh(transform, k, k, k);
        lastScale = 1.0f + 0.02f * b;
    }
}

// Pulses the tint colour of the renderer's material from black to `baseColour` and back,
// `speed` times per second.
public class ColorShiftEffect : MonoBehaviour
{
    public const string tintProperty = "_TintColor";

    public Color baseColour = new Color(111.0f / 255.0f, 104.0f / 255.0f, 48.0f / 255.0f, 0.375f);
    public float speed = 2.5f;
    public float startTime;

    void Start() { startTime = Time.time; }

    public static float Factor(float speed, float elapsed)
    {
        double c = System.Math.Cos(System.Math.PI * speed * elapsed);
        return (float)(1.0 - c * c);
    }

    void Update()
    {
        Renderer r = GetComponent<Renderer>();
        if (r != null)
            r.material.SetColor(tintProperty, baseColour * Factor(speed, Time.time - startTime));
    }
}

// When played: rises by `rise` over `duration`, fades its meshes out over the last third and
// destroys its object at the end.
public class PositionTween : MonoBehaviour
{
    public MeshFilter[] meshFilters;
    public float duration = 0.5f;
    public float rise = 0.075f;
    public bool started;
    public float startTime;
    public Vector3 startPosition;

    void Start()
    {
        if (started)
            return;
        startPosition = transform.position;
        startTime = Time.time;
        enabled = false;
    }

    public void Play()
    {
        gameObject.SetActive(true);
        started = true;
        startPosition = transform.position;
        startTime = Time.time;
        enabled = true;
        meshFilters = GetComponentsInChildren<MeshFilter>(true);
        for (int i = 0; i < meshFilters.Length; i++)
            meshFilters[i].mesh.MarkDynamic();
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        float p = Mathf.Clamp01((now - startTime) / duration);
        transform.position = startPosition + new Vector3(0.0f, Mathf.Lerp(0.0f, rise, p), 0.0f);
        float a = Mathf.Clamp01(3.0f - 3.0f * p);
        if (a < 1.0f && meshFilters != null)
            for (int i = 0; i < meshFilters.Length; i++)
                if (meshFilters[i] != null)
                    ScreenUtil.SetMeshAlpha(meshFilters[i].transform, a);
        if (p >= 1.0f)
        {
            enabled = false;
            Destroy(gameObject);
        }
    }
}

// Shows the renderer and fades it out one frame after the screen width changed, or after
// the application lost or regained focus.
public class WideScreenToggle : MonoBehaviour
{
    public FadeGroup fadeGroup;
    public int lastWidth;
    public bool pending;

    void Start()
    {
        lastWidth = Screen.width;
        fadeGroup = GetComponent<FadeGroup>();
    }

    void OnApplicationFocus(bool focused) { pending = true; }

    void Update()
    {
        if (pending)
        {
            Renderer r = GetComponent<Renderer>();
            if (r != null)
                r.enabled = true;
            pending = false;
            if (fadeGroup != null)
                fadeGroup.FadeOutNow();
        }
        if (Screen.width != lastWidth)
        {
            lastWidth = Screen.width;
            pending = true;
        }
    }
}

// A button across the top of the screen that sets the engine's target frame rate when clicked.
public class FrameRateGui : MonoBehaviour
{
    public const string label = "Frame rate";

    public int frameRate = 60;

    void OnGUI()
    {
        if (GUI.Button(new Rect(10, 10, Screen.width - 20, 50), label))
            Application.targetFrameRate = frameRate;
    }
}

// A board effect that pulses until the board triggers it; at the next low point of the pulse
// it grows, plays its sound, refreshes the board's cells and leaves a prefab behind.
public class TimedBoardEffect : MonoBehaviour
{
    public Renderer idleRenderer;
    public Renderer growRenderer;
    public QuarnEngine.Object prefab;
    public Match3 board;
    public float baseTime;
    public float triggerTime = -1.0f;
    public float duration = 0.75f;
    public float speed = 3.5f;
    public bool triggered;
    public bool finished;
    public float pulse = 1.0f;

    void Awake() { baseTime = Time.time; }

    // The board's trigger request: fires at the next moment the pulse's phase is a multiple of
    // 1.5. (Not named Start: that name is the engine's start message here.)
    public void TriggerEffect() { TriggerAt(Time.time); }

    public void TriggerAt(float now)
    {
        double phase = (now - baseTime) * speed * System.Math.PI;
        triggerTime = (float)(System.Math.Ceiling(phase / 1.5) * 1.5 / (speed * System.Math.PI) + baseTime);
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        if (triggerTime > 0.0f && pulse < 0.905f)
        {
            float p = Mathf.Clamp01((now - triggerTime) / duration);
            if (p <= 0.0f)
                return;
            if (!triggered)
            {
                if (GameState.soundSetting > 0 && GameSoundPlayer.instance != null)
                    GameSoundPlayer.instance.PlayClip(SoundNames.BoardTrigger, 0.0f, -1);
                triggerTime = now;
                triggered = true;
                if (idleRenderer != null)
                    idleRenderer.enabled = false;
                if (growRenderer != null)
                    growRenderer.enabled = true;
            }
            p = Mathf.Clamp01((now - triggerTime) / duration);
            float s = (float)(0.375 * pulse + 0.45 * (1.0 - System.Math.Cos(System.Math.PI * p) / 2.0));
            if (growRenderer != null)
                growRenderer.transform.localScale = new Vector3(s, s, s);
            if (p >= 1.0f && !finished)
            {
                if (growRenderer != null)
                    growRenderer.enabled = false;
                finished = true;
                if (board != null)
                    board.RefreshAllCells();
                Destroy(gameObject);
                if (prefab != null)
                    Instantiate(prefab, transform.position + new Vector3(0.0f, 0.0f, -0.5f), Quaternion.Euler(90.0f, 180.0f, 0.0f));
            }
            return;
        }
        pulse = (float)(1.0 + 0.1 * System.Math.Sin((now - baseTime) * speed * System.Math.PI));
        if (idleRenderer != null)
            idleRenderer.transform.localScale = new Vector3(pulse, pulse, pulse);
    }
}
