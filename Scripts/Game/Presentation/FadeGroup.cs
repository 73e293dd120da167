using QuarnEngine;

// Fades a panel in or out by moving the two colours of the PanelMesh on its object between
// their configured values and the same colours with alpha 0. Idle (disabled) between fades; a
// fade-in activates the object, a fade-out only switches the renderer off at its end. A fade
// reversed midway runs its whole duration from the far end.
public class FadeGroup : MonoBehaviour
{
    public float duration = 0.5f;
    public Color visibleColorA;
    public Color hiddenColorA;
    public Color visibleColorB;
    public Color hiddenColorB;
    public bool visible;
    public float fadeStartTime;

    PanelMesh Panel { get { return GetComponent<PanelMesh>(); } }

    void Start()
    {
        PanelMesh panel = Panel;
        if (panel != null)
        {
            visibleColorA = panel.colorA;
            hiddenColorA = new Color(visibleColorA.r, visibleColorA.g, visibleColorA.b, 0.0f);
            visibleColorB = panel.colorB;
            hiddenColorB = new Color(visibleColorB.r, visibleColorB.g, visibleColorB.b, 0.0f);
        }
        enabled = false;
        fadeStartTime = Time.time;
    }

    public void SetVisible(bool v)
    {
        enabled = true;
        if (v != visible)
        {
            visible = v;
            fadeStartTime = Time.time;
        }
        if (v)
            gameObject.SetActive(true);
    }

    public void FadeIn() { SetVisible(true); }

    public void FadeOut() { SetVisible(false); }

    public void FadeOutNow()
    {
        fadeStartTime = Time.time;
        SetVisible(false);
    }

    void Update()
    {
        PanelMesh panel = Panel;
        Renderer r = GetComponent<Renderer>();
        float t = Mathf.Clamp01((Time.time - fadeStartTime) / duration);
        if (t >= 1.0f)
        {
            enabled = false;
            if (!visible && r != null)
                r.enabled = false;
            if (panel != null)
            {
                panel.colorA = visibleColorA;
                panel.colorB = visibleColorB;
            }
        }
        else if (visible)
        {
            if (panel != null)
            {
                panel.colorA = Color.Lerp(hiddenColorA, visibleColorA, t);
                panel.colorB = Color.Lerp(hiddenColorB, visibleColorB, t);
            }
            if (t > 0.0f && r != null && !r.enabled)
                r.enabled = true;
        }
        else if (panel != null)
        {
            panel.colorA = Color.Lerp(visibleColorA, hiddenColorA, t);
            panel.colorB = Color.Lerp(visibleColorB, hiddenColorB, t);
        }
        if (panel != null)
            panel.Build();
    }
}
