using QuarnEngine;

// A small pop-up settings panel of its own, beside the menu screens: a gear button opens the
// main panel (sound, music, exit, close); a second panel and an exit confirmation hang off
// the same component. It reads the pointer itself: a button acts on a release over the
// button pressed last, within a tolerance, and every panel change locks input for a quarter
// of a second. Leaving loads the exit scene by name.
public class SettingsPanel : MonoBehaviour
{
    public const float PanelLock = 0.25f;
    public const float ExitDelay = 0.55f;
    public const string ExitStep = "Exit";
    // The development key that switches the language to German; like the level flow's
    // development keys it acts only in the editor.
    public const string LanguageTestKey = "l";

    public Behaviour pausedBehaviour;
    public Component mainPanel;
    public Renderer openButton;
    public Renderer soundButton;
    public Renderer musicButton;
    public Renderer exitButton;
    public Renderer closeButton;
    public Component secondPanel;
    public Renderer secondAcceptButton;
    public Renderer secondCloseButtonB;
    public Renderer secondCloseButton;
    public Component secondExtraA, secondExtraB;
    public Component confirmPanel;
    public Renderer confirmYesButton;
    public Renderer confirmNoButton;
    public TextMesh confirmLabel;
    public FadeGroup backdrop;
    public Transform pressedTransform;
    public int state;
    public int previousState;
    public float inputLockUntil;
    public int pressedButtonId = -1;
    public int releaseMargin = 40;

    public void Start()
    {
        releaseMargin = Mathf.RoundToInt(releaseMargin * ScreenUtil.GetUiScale());
    }

    public void Update()
    {
        if (Application.isEditor && LanguageKeyPressed())
            GameState.SetLanguage(LanguageCode.German);
        if (!(inputLockUntil < Time.time))
            return;
        switch (state)
        {
            case 0: ClosedInput(); break;
            case 1: MainPanelInput(); break;
            case 2: SecondPanelInput(); break;
            case 3: ConfirmInput(); break;
        }
    }

    static bool Down() { return Input.GetMouseButtonDown(0); }

    static bool Up() { return Input.GetMouseButtonUp(0); }

    // The keys as the engine reports them (seams for tests).
    protected virtual bool Escape() { return Input.GetKeyDown(KeyCode.Escape); }

    protected virtual bool LanguageKeyPressed() { return Input.GetKeyDown(LanguageTestKey); }

    bool Pressed(Renderer button) { return button != null && ScreenUtil.IsTouched(button); }

    bool Released(Renderer button)
    {
        return button != null && ScreenUtil.IsTouchedAt(button, releaseMargin, 1.0f)
            && button.gameObject.GetInstanceID() == pressedButtonId;
    }

    void ClosedInput()
    {
        if (Escape())
            SetMainPanelOpen(true);
        if (Down() && Pressed(openButton))
            PressButton(openButton);
        if (Up())
        {
            if (Released(openButton))
                SetMainPanelOpen(true);
            ReleaseButton();
        }
    }

    void MainPanelInput()
    {
        if (Escape())
        {
            Exit();
            return;
        }
        Renderer[] order = { closeButton, soundButton, musicButton, exitButton };
        if (Down())
            foreach (Renderer b in order)
                if (Pressed(b))
                    PressButton(b);
        if (!Up())
            return;
        if (Released(closeButton))
            SetMainPanelOpen(false);
        else if (Released(soundButton))
            ToggleSound();
        else if (Released(musicButton))
            ToggleMusic();
        else if (Released(exitButton))
            Exit();
        ReleaseButton();
    }

    void SecondPanelInput()
    {
        if (Escape())
            SetSecondPanelOpen(false);
        Renderer[] order = { secondCloseButton, secondAcceptButton, secondCloseButtonB };
        if (Down())
            foreach (Renderer b in order)
                if (Pressed(b))
                    pressedButtonId = b.gameObject.GetInstanceID();
        if (!Up())
            return;
        if (Released(secondCloseButton))
            SetSecondPanelOpen(false);
        else if (Released(secondAcceptButton))
        {
            SetSecondPanelOpen(false);
            Invoke(ExitStep, ExitDelay);
        }
        else if (Released(secondCloseButtonB))
            SetSecondPanelOpen(false);
    }

    void ConfirmInput()
    {
        if (Escape())
        {
            Exit();
            return;
        }
        if (Down())
        {
            if (Pressed(confirmYesButton))
                PressButton(confirmYesButton);
            if (Pressed(confirmNoButton))
                PressButton(confirmNoButton);
        }
        if (!Up())
            return;
        if (Released(confirmYesButton))
        {
            SetConfirmPanelOpen(false);
            Invoke(ExitStep, ExitDelay);
        }
        else if (Released(confirmNoButton))
            SetConfirmPanelOpen(false);
        ReleaseButton();
    }

    public void PressButton(Renderer button)
    {
        pressedButtonId = button.gameObject.GetInstanceID();
        pressedTransform = button.transform;
        pressedTransform.localScale = new Vector3(0.8f, 1.0f, 0.8f);
    }

    public void ReleaseButton()
    {
        if (pressedTransform != null)
            pressedTransform.localScale = Vector3.one;
    }

    // The look of a toggle that pops with the panel: its first child (the on look) when the
    // setting is on, else its own renderer (the off look).
    static PopRenderer ToggleLook(Renderer toggle, bool on)
    {
        if (toggle == null)
            return null;
        Transform t = on && toggle.transform.childCount > 0 ? toggle.transform.GetChild(0) : toggle.transform;
        return t.GetComponent<PopRenderer>();
    }

    void PopPanelButtons(bool show)
    {
        PopRenderer[] looks = {
            exitButton != null ? exitButton.GetComponent<PopRenderer>() : null,
            ToggleLook(musicButton, GameState.musicSetting > 0),
            ToggleLook(soundButton, GameState.soundSetting > 0) };
        foreach (PopRenderer look in looks)
            if (look != null)
            {
                if (show)
                    look.Show();
                else
                    look.Hide();
            }
    }

    static void SetActive(Component c, bool on)
    {
        if (c != null)
            c.gameObject.SetActive(on);
    }

    static PopObject Pop(Component c) { return c != null ? c.GetComponent<PopObject>() : null; }

    public void SetMainPanelOpen(bool open)
    {
        if (open)
        {
            previousState = state;
            state = 1;
            SetActive(mainPanel, true);
            SetActive(openButton, false);
            PopPanelButtons(true);
            SetActive(exitButton, true);
            SetActive(musicButton, true);
            SetActive(soundButton, true);
        }
        else
        {
            state = previousState;
            SetActive(mainPanel, false);
            SetActive(openButton, true);
            PopPanelButtons(false);
        }
        inputLockUntil = Time.time + PanelLock;
    }

    public void SetSecondPanelOpen(bool open)
    {
        PopObject pop = Pop(secondPanel);
        if (open)
        {
            previousState = state;
            state = 2;
            SetActive(secondPanel, true);
            if (pausedBehaviour != null)
                pausedBehaviour.enabled = false;
            if (pop != null)
                pop.Show();
            SetActive(secondExtraA, true);
            SetActive(secondExtraB, true);
        }
        else
        {
            state = previousState;
            SetActive(secondPanel, false);
            if (pausedBehaviour != null)
                pausedBehaviour.enabled = true;
            if (pop != null)
                pop.Hide();
        }
        if (backdrop != null)
            backdrop.SetVisible(open);
        inputLockUntil = Time.time + PanelLock;
    }

    public void SetConfirmPanelOpen(bool open)
    {
        PopObject pop = Pop(confirmPanel);
        if (open)
        {
            if (state != 2)
                previousState = state;
            state = 3;
            SetActive(confirmPanel, true);
            if (pop != null)
                pop.Show();
            if (confirmLabel != null)
                ScreenUtil.SetTextOnChildren(confirmLabel, TextTable.Get(TextKeys.QuitQuestion));
        }
        else
        {
            state = previousState;
            if (pop != null)
                pop.Hide();
        }
        inputLockUntil = Time.time + PanelLock;
    }

    public void AskExit()
    {
        SetMainPanelOpen(false);
        SetConfirmPanelOpen(true);
    }

    public void ToggleSound() { GameState.SetSoundSetting(FlipToggle(soundButton) ? 1 : 0); }

    public void ToggleMusic() { GameState.SetMusicSetting(FlipToggle(musicButton) ? 1 : 0); }

    // Flips a toggle's two looks; true when it now shows on.
    static bool FlipToggle(Renderer toggle)
    {
        if (toggle == null)
            return false;
        bool turnOn = toggle.enabled;
        toggle.enabled = !turnOn;
        if (toggle.transform.childCount > 0)
        {
            Renderer child = toggle.transform.GetChild(0).GetComponent<Renderer>();
            if (child != null)
                child.enabled = turnOn;
        }
        return turnOn;
    }

    // The panel leaves to the menu scene.
    public virtual void Exit() { Application.LoadLevel(ProgramSettings.Current.menuScene); }
}
