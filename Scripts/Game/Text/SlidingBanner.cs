using System;
using QuarnEngine;

// A two-line announcement: two halves slide in from the left and the right, settle with a
// damped wobble while the waves of their labels sweep through, then grow, rise and fade out,
// and the banner switches itself off. Callers use SetTexts, SetLayout, then Show. Each of the
// four labels must carry at least one wave record: the banner animates the first one's phase.
public class SlidingBanner : MonoBehaviour
{
    public const string BannerClip = "banner";
    public const string OverlayTintProperty = "_TintColor";

    public Transform leftHalf;
    public Transform rightHalf;
    public BitmapText line1Label;
    public BitmapText line1Back;
    public BitmapText line2Label;
    public BitmapText line2Back;
    public ParticleSystem burstA;
    public ParticleSystem burstB;
    public Material overlayMaterial;
    public float timeUnit = 0.2f;
    public float startTime;
    public bool initialised;
    public float slideDistance = 0.2f;
    public float leftHomeX;
    public float leftHomeY;
    public float rightHomeX;
    public float rightHomeY;
    public float restPhase = -100.0f;
    public Color overlayColor = new Color(0.5f, 0.5f, 0.5f, 0.0f);
    public float baseSize = 1.0f;
    public float offsetLeft;
    public float offsetRight;
    public bool settled;

    BitmapText[] Labels { get { return new BitmapText[] { line1Label, line1Back, line2Label, line2Back }; } }

    void Start()
    {
        RefreshAll(false);
        if (!initialised)
        {
            baseSize = line1Label.size;
            Initialise();
        }
    }

    void RefreshAll(bool force)
    {
        foreach (BitmapText label in Labels)
            if (label != null)
                label.Refresh(force);
    }

    static void SetPhase(BitmapText label, float phase)
    {
        if (label != null && label.effects != null && label.effects.Length > 0)
            label.effects[0].phase = phase;
    }

    public void SetTexts(string line1, string line2)
    {
        offsetLeft = offsetRight = 0.0f;
        line1Label.text = line1;
        line1Back.text = line1;
        line2Label.text = line2;
        line2Back.text = line2;
        RefreshAll(true);
    }

    public void SetLayout(float scale, float left, float right)
    {
        offsetLeft = left;
        offsetRight = right;
        if (!initialised)
        {
            baseSize = line1Label.size;
            Initialise();
        }
        foreach (BitmapText label in Labels)
            label.size = (float)((double)baseSize * scale);
        RefreshAll(false);
    }

    public void Initialise()
    {
        leftHalf.localScale = new Vector3(1, 1, 1);
        rightHalf.localScale = new Vector3(1, 1, 1);
        initialised = true;
        Vector3 l = leftHalf.localPosition, r = rightHalf.localPosition;
        leftHomeX = l.x;
        leftHomeY = l.y;
        rightHomeX = r.x;
        rightHomeY = r.y;
        leftHalf.localPosition = new Vector3(l.x - slideDistance, l.y, l.z);
        rightHalf.localPosition = new Vector3(r.x + slideDistance, r.y, r.z);
        foreach (BitmapText label in Labels)
            SetPhase(label, restPhase);
        RefreshAll(false);
    }

    public void ReapplyAnchors()
    {
        foreach (BitmapText label in Labels)
        {
            ScreenAnchor anchor = label != null ? label.GetComponent<ScreenAnchor>() : null;
            if (anchor != null)
                anchor.Apply();
        }
    }

    public void Show()
    {
        line1Label.gameObject.SetActive(true);
        line2Label.gameObject.SetActive(true);
        if (GameState.soundSetting > 0)
        {
            SoundPlayer player = FindObjectOfType<SoundPlayer>();
            if (player != null)
                player.PlayClip(BannerClip, 0.0f, 1);
        }
        settled = false;
        startTime = Time.time;
        enabled = true;
        SetOverlayAlpha(0.0f);
        Initialise();
        gameObject.SetActive(true);
        if (burstA != null)
            burstA.Play();
        if (burstB != null)
            burstB.Play();
    }

    void SetOverlayAlpha(float a)
    {
        overlayColor = new Color(overlayColor.r, overlayColor.g, overlayColor.b, a);
        if (overlayMaterial != null)
            overlayMaterial.SetColor(OverlayTintProperty, overlayColor);
    }

    static float Lerp(float from, float to, double t)
    {
        t = Math.Max(0.0, Math.Min(1.0, t));
        return (float)(from + (to - from) * t);
    }

    void Update()
    {
        Step((float)(((double)Time.time - startTime) / timeUnit));
    }

    // One frame of the animation at clock k (in time units since Show).
    public void Step(float k)
    {
        double e = 1.0 - Math.Cos(Math.Max(0.0, Math.Min(1.0, k)) * Math.PI / 2.0);
        float xL = (float)(Lerp(leftHomeX - slideDistance, leftHomeX, e) + (double)offsetLeft);
        float xR = (float)(Lerp(rightHomeX + slideDistance, rightHomeX, e) + (double)offsetRight);
        float a = 0.5f;
        if (k < 0.75f)
            a = (float)((1.0 - Math.Cos(k / 0.75 * Math.PI)) * 0.25);
        if (k > 1.0f)
        {
            double w = 0.02 * Math.Sin(2.0 * Math.PI * k) * Math.Exp(-(k - 1.0) / 0.5);
            xL = (float)(xL + w);
            xR = (float)(xR - w);
        }
        if (k > 1.5f && k <= 3.85f)
        {
            float sweep = (float)((k - 1.5) * 150.0);
            SetPhase(line1Label, restPhase - sweep);
            SetPhase(line1Back, restPhase - sweep);
            SetPhase(line2Label, restPhase + sweep);
            SetPhase(line2Back, restPhase + sweep);
            RefreshAll(false);
        }
        else if (k > 3.85f && !settled)
        {
            settled = true;
            RefreshAll(false);
        }
        float lift = 0.0f;
        if (k > 4.6f)
        {
            double u = Math.Max(0.0, Math.Min(1.0, (k - 4.6) / 1.0));
            float s = (float)(2.0 - Math.Cos(u));
            leftHalf.localScale = new Vector3(s, s, 1);
            rightHalf.localScale = new Vector3(s, s, 1);
            a = (float)((1.0 + Math.Cos(u * Math.PI)) * 0.25);
            lift = a <= 0.0f ? 0.0f : (float)(0.05 * u);
        }
        leftHalf.position = new Vector3(xL, (float)((double)leftHomeY + lift), leftHalf.position.z);
        rightHalf.position = new Vector3(xR, (float)((double)rightHomeY + lift), rightHalf.position.z);
        SetOverlayAlpha(a);
        if (k > 7.6f)
        {
            foreach (BitmapText label in Labels)
                SetPhase(label, restPhase);
            leftHalf.localScale = new Vector3(1, 1, 1);
            rightHalf.localScale = new Vector3(1, 1, 1);
            leftHalf.position = new Vector3(leftHomeX, leftHomeY, leftHalf.position.z);
            rightHalf.position = new Vector3(rightHomeX, rightHomeY, rightHalf.position.z);
            gameObject.SetActive(false);
            enabled = false;
        }
    }
}
