using QuarnEngine;

// Pops its own mesh in and out: bounces the vertices about the mesh centre and switches the
// renderer. Show bounces up to size 1 (settled after 0.9 s with the defaults); Hide replays
// the bounce under a linear shrink and switches the renderer off after 2 × `hideLength` units.
public class PopRenderer : MonoBehaviour
{
    public Vector3[] originalVertices;
    public Vector3[] workVertices;
    public float amplitude = 0.5f;
    public float frequency = 7.0f;
    public float timeUnit = 0.3f;
    public float hideLength = 1.0f;
    public float startTime;
    public bool showOnStart;
    public bool keepHiddenUntilStart;
    public float showDelay;
    public float hideDelay;
    public Vector3 meshCentre;
    public bool rendererOff;
    public bool hiding;

    Mesh mesh;

    void Start()
    {
        MeshFilter filter = GetComponent<MeshFilter>();
        if (filter != null)
        {
            mesh = filter.mesh;
            originalVertices = mesh.vertices;
            workVertices = mesh.vertices;
            mesh.MarkDynamic();
            Vector3 sum = Vector3.zero;
            for (int i = 0; i < originalVertices.Length; i++)
                sum += originalVertices[i];
            meshCentre = originalVertices.Length > 0 ? sum / originalVertices.Length : Vector3.zero;
        }
        if (showOnStart)
            Show();
        if (keepHiddenUntilStart)
        {
            SetRenderer(false);
            rendererOff = true;
        }
    }

    void SetRenderer(bool on)
    {
        Renderer r = GetComponent<Renderer>();
        if (r != null && r.enabled != on)
            r.enabled = on;
    }

    public void Show()
    {
        startTime = Time.time + showDelay;
        enabled = true;
        if (keepHiddenUntilStart)
        {
            SetRenderer(false);
            rendererOff = true;
        }
        else
        {
            SetRenderer(true);
            gameObject.SetActive(true);
        }
        hiding = false;
    }

    public void Hide()
    {
        startTime = Time.time + hideDelay;
        enabled = true;
        hiding = true;
        rendererOff = false;
        SetRenderer(true);
    }

    // Hides the element after `seconds`.
    public void ShowAfter(float seconds) { Invoke(PopObject.hideOperation, seconds); }

    // Shows the element after `seconds`.
    public void HideAfter(float seconds) { Invoke(PopObject.showOperation, seconds); }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        float t = (now - startTime) / timeUnit;
        if (t <= 0.0f)
            return;
        if (keepHiddenUntilStart && rendererOff && !hiding)
        {
            SetRenderer(true);
            rendererOff = false;
        }
        float s = PopBounce.Scale(amplitude, frequency, t);
        if (hiding && !rendererOff && t > 2.0f * hideLength)
        {
            rendererOff = true;
            SetRenderer(false);
        }
        if (hiding)
            s *= Mathf.Clamp01(1.5f - t);
        else if (t > 3.0f)
        {
            s = 1.0f;
            enabled = false;
        }
        if (mesh == null || originalVertices == null)
            return;
        for (int i = 0; i < originalVertices.Length; i++)
            workVertices[i] = (originalVertices[i] - meshCentre) * s + meshCentre;
        mesh.vertices = workVertices;
    }
}
