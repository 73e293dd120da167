using System;
using QuarnEngine;

// The menus' buttons and panels. A button is a renderer of the scene: a press on it squeezes
// it, a release over it (within a tolerance, and only on the button pressed last) acts and
// locks input briefly, and the released button wobbles back to its size. Panels pop in a
// moment after their screen shows and pop out at once.
public partial class MenuController
{
    public const float ReleaseWobbleTime = 1.25f;
    public const float PanelPopDelay = 0.25f;
    public const float PlainPanelShowDelay = 0.125f;
    public const float PlainPanelHideDelay = 0.25f;

    public Transform pressedButton;
    public Transform releasedButton;
    public float releaseTime;

    // The coin counter and the coin button, lowered while a shop shows.
    public Renderer coinsButton;
    public ScreenAnchor coinsCounterAnchor;

    public void TryPressButton(Renderer button, int margin)
    {
        if (button != null && ScreenUtil.IsTouchedAt(button, margin, 1.0f))
            PressButton(button);
    }

    public void PressButton(Renderer button)
    {
        if (button == null || !button.gameObject.activeInHierarchy)
            return;
        if (pressedButton != null)
            pressedButton.localScale = Vector3.one;
        pressedObjectId = button.gameObject.GetInstanceID();
        pressedButton = button.transform;
        if (pressedButton == releasedButton)
            releasedButton = null;
        pressedButton.localScale = new Vector3(0.8f, 1.0f, 0.8f);
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayFirst(ParentSounds(button.transform));
    }

    public bool TryReleaseButton(Renderer button, int extraMargin, bool playSound)
    {
        if (button == null || !ScreenUtil.IsTouchedAt(button, touchMargin + extraMargin, 1.0f)
            || button.gameObject.GetInstanceID() != pressedObjectId)
            return false;
        inputLockUntil = Math.Max(inputLockUntil, Time.time + ScreenChangeLock);
        if (playSound && UiSoundPlayer.instance != null)
        {
            UiSoundOverride sounds = ParentSounds(button.transform);
            UiSoundPlayer.instance.PlayThird(sounds != null ? sounds : button.GetComponent<UiSoundOverride>());
        }
        return true;
    }

    public void EndRelease(bool handled, bool silent)
    {
        if (pressedButton == null)
            return;
        if (releasedButton != null)
            releasedButton.localScale = Vector3.one;
        if (!silent && UiSoundPlayer.instance != null)
        {
            UiSoundOverride sounds = ParentSounds(pressedButton);
            if (handled)
                UiSoundPlayer.instance.PlayThird(sounds);
            else
                UiSoundPlayer.instance.PlaySecond(sounds);
        }
        releaseTime = Time.time;
        releasedButton = pressedButton;
        pressedButton = null;
    }

    public void UpdateReleaseWobble()
    {
        if (releasedButton == null)
            return;
        float t = Time.time - releaseTime;
        float d = ScreenUtil.bounceDecay;
        float s = (float)(1.0 - ScreenUtil.bounceAmplitude * Math.Cos(ScreenUtil.bounceFrequency * t) * Math.Exp(-(t * t) / (d * d)));
        releasedButton.localScale = new Vector3(s, s, s);
        if (t > ReleaseWobbleTime)
        {
            releasedButton.localScale = Vector3.one;
            releasedButton = null;
        }
    }

    static UiSoundOverride ParentSounds(Transform t)
    {
        Transform parent = t != null ? t.parent : null;
        return parent != null ? parent.GetComponent<UiSoundOverride>() : null;
    }

    public void PlaceCounterAnchors(bool lowered)
    {
        Transform buttonParent = coinsButton != null ? coinsButton.transform.parent : null;
        ScreenAnchor buttonAnchor = buttonParent != null ? buttonParent.GetComponent<ScreenAnchor>() : null;
        SetAnchorDepth(buttonAnchor, lowered ? -1.01f : -0.9f);
        SetAnchorDepth(coinsCounterAnchor, lowered ? -1.02f : -0.901f);
    }

    static void SetAnchorDepth(ScreenAnchor anchor, float z)
    {
        if (anchor == null)
            return;
        anchor.portraitPosition = new Vector3(anchor.portraitPosition.x, anchor.portraitPosition.y, z);
        anchor.landscapePosition = new Vector3(anchor.landscapePosition.x, anchor.landscapePosition.y, z);
        anchor.Apply();
    }

    // ---- the shapes every screen shares

    // The back key as the engine reports it (a seam for tests).
    protected virtual bool EscapePressed() { return Input.GetKeyDown(KeyCode.Escape); }

    static bool PointerWentDown() { return Input.GetMouseButtonDown(0); }

    static bool PointerWentUp() { return Input.GetMouseButtonUp(0); }

    // A panel with a pop-object pops in a quarter of a second after its screen shows (or at
    // once) and pops out at once when it is active.
    static void PopPanelIn(GameObject panel, bool atOnce) { PopPanelIn(panel, atOnce ? 0.0f : PanelPopDelay); }

    // The same after a delay of the screen's own (0: at once).
    static void PopPanelIn(GameObject panel, float delay)
    {
        if (panel == null)
            return;
        PopObject pop = panel.GetComponent<PopObject>();
        if (pop == null)
        {
            panel.SetActive(true);
            return;
        }
        pop.CancelInvoke();
        // The pop-in activates the panel: nothing of it shows before then.
        if (delay <= 0.0f)
            pop.Show();
        else
            pop.Invoke(PopObject.showOperation, delay);
    }

    static void PopPanelOut(GameObject panel)
    {
        if (panel == null || !panel.activeInHierarchy)
            return;
        PopObject pop = panel.GetComponent<PopObject>();
        if (pop == null)
        {
            panel.SetActive(false);
            return;
        }
        pop.CancelInvoke();
        pop.Hide();
    }

    void FadeBackdrop(bool visible)
    {
        if (backdropFade != null)
            backdropFade.SetVisible(visible);
    }

    // A toggle's own renderer is its off look, its first child's renderer the on look.
    static void ShowToggle(Renderer toggle, bool on)
    {
        if (toggle == null)
            return;
        toggle.enabled = !on;
        if (toggle.transform.childCount > 0)
        {
            Renderer child = toggle.transform.GetChild(0).GetComponent<Renderer>();
            if (child != null)
                child.enabled = on;
        }
    }

    static void SetActive(GameObject o, bool on)
    {
        if (o != null)
            o.SetActive(on);
    }

    static void SetActive(Component c, bool on)
    {
        if (c != null)
            c.gameObject.SetActive(on);
    }

    // Fitted into its box when a fitter sits beside it.
    static void SetText(TextMesh mesh, string text) { TextMeshFitter.SetMeshText(mesh, text); }

    static void SetLabel(BitmapText label, string text, float size, float lineSpacing)
    {
        if (label == null)
            return;
        label.text = text;
        label.size = size;
        label.lineSpacing = lineSpacing;
        label.Refresh(true);
    }

    // A button shown usable (alpha 1) or not (UnusableAlpha), with its caption, a text mesh or
    // a bitmap label.
    static void ShowUsable(Renderer button, Component caption, bool usable)
    {
        float alpha = usable ? 1.0f : UnusableAlpha;
        if (button != null)
            ScreenUtil.SetMeshAlphaRecursive(button.transform, alpha);
        TextMesh mesh = caption as TextMesh;
        if (mesh != null)
            mesh.color = new Color(mesh.color.r, mesh.color.g, mesh.color.b, alpha);
        BitmapText label = caption as BitmapText;
        if (label != null && label.color.a != alpha)
        {
            label.color = new Color(label.color.r, label.color.g, label.color.b, alpha);
            label.Refresh(true);
        }
    }

    static string Number(int n) { return n.ToString(System.Globalization.CultureInfo.InvariantCulture); }

    // The three plain panels: activated a moment after their screen shows, deactivated a
    // moment after it hides.
    public GameObject linksPanelObject;
    public GameObject codePanelObject;

    public void ShowLinksPanel() { SetActive(linksPanelObject, true); }

    public void HideLinksPanel() { SetActive(linksPanelObject, false); }

    public void ShowCodePanel() { SetActive(codePanelObject, true); }

    public void HideCodePanel() { SetActive(codePanelObject, false); }

    public void ShowInfoPanel() { SetActive(screen19Object, true); }

    public void HideInfoPanel() { SetActive(screen19Object, false); }
}
