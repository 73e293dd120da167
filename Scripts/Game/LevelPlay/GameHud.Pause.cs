using QuarnEngine;

// The pause panel (state 2): play stops, the music is muted, the level's title shows, and four
// buttons offer resume, sound, music and quit. Quit asks first (state 6); leaving goes to the
// world map through the loading scene and costs a life only after a counted move.
public partial class GameHud
{
    public GameObject pauseRoot;
    public GameObject pauseResumeHint;
    public Renderer pauseButton;
    // Each toggle's own renderer shows the off look, its first child's renderer the on look.
    public Renderer soundToggle;
    public Renderer musicToggle;
    public Renderer quitButton;
    public Renderer resumeButton;
    public GameObject quitConfirmRoot;
    public Renderer quitYesButton;
    public Renderer quitNoButton;
    public BitmapText quitConfirmText;

    static Renderer ToggleOnLook(Renderer toggle)
    {
        return toggle != null && toggle.transform.childCount > 0 ? toggle.transform.GetChild(0).GetComponent<Renderer>() : null;
    }

    static void ShowToggle(Renderer toggle, bool on)
    {
        SetRendererOn(toggle, !on);
        SetRendererOn(ToggleOnLook(toggle), on);
    }

    static void PopRendererIn(Renderer r)
    {
        if (r == null)
            return;
        PopRenderer pop = r.GetComponent<PopRenderer>();
        r.enabled = true;
        if (pop != null)
            pop.Show();
    }

    static void PopRendererOut(Renderer r)
    {
        if (r == null)
            return;
        PopRenderer pop = r.GetComponent<PopRenderer>();
        if (pop != null)
            pop.Hide();
        else
            r.enabled = false;
    }

    // The toggle's look that is shown.
    static Renderer ShownLook(Renderer toggle, bool on) { return on ? ToggleOnLook(toggle) : toggle; }

    GameObject GoalIntroPanel()
    {
        if (playSession == null || playSession.goalIntroText == null || playSession.goalIntroText.transform.parent == null)
            return null;
        return playSession.goalIntroText.transform.parent.gameObject;
    }

    void SetMusicVolume(float volume)
    {
        if (playSession != null && playSession.music != null)
            playSession.music.volume = volume;
    }

    public const float DebugLabelScaleX = 0.4f;
    public const float DebugLabelScaleY = 0.5f;

    public void ShowPausePanel(bool show, bool restorePrevious)
    {
        if (show)
        {
            SetActive(GoalIntroPanel(), true);
            previousState = state;
            state = 2;
            SetActive(pauseResumeHint, previousState == 1);
            SetActive(pauseRoot, true);
            SetBoardMode(5);
            if (pauseButton != null)
                pauseButton.gameObject.SetActive(false);
            if (pauseLevelLabel != null)
            {
                if (GameState.debugCaption != 0)
                {
                    string name = PlaySession.levelFileName;
                    if (string.IsNullOrEmpty(name) && board != null)
                        name = board.levelAssetName;
                    pauseLevelLabel.text = name;
                    pauseLevelLabel.scaleX = DebugLabelScaleX;
                    pauseLevelLabel.scaleY = DebugLabelScaleY;
                }
                else
                {
                    pauseLevelLabel.text = TextTable.Get(TextKeys.LevelWord).ToUpperInvariant() + TitleSeparator + PlaySession.levelLabel;
                    pauseLevelLabel.scaleX = 1.0f;
                    pauseLevelLabel.scaleY = 1.0f;
                }
                pauseLevelLabel.Refresh(false);
            }
            PopRendererIn(quitButton);
            PopRendererIn(ShownLook(musicToggle, GameState.musicSetting > 0));
            PopRendererIn(ShownLook(soundToggle, GameState.soundSetting > 0));
            if (quitButton != null) quitButton.gameObject.SetActive(true);
            if (musicToggle != null) musicToggle.gameObject.SetActive(true);
            if (soundToggle != null) soundToggle.gameObject.SetActive(true);
            Fade(panelDimmer, true);
            SetMusicVolume(0.0f);
            Resources.UnloadUnusedAssets();
            nextStepTime = Time.time + 0.25f;
            return;
        }
        SetActive(GoalIntroPanel(), false);
        if (state == 6)
        {
            SetActive(pauseRoot, false);
            state = 1;
            SetBoardMode(0);
            if (pauseButton != null)
                pauseButton.gameObject.SetActive(true);
        }
        else
        {
            if (restorePrevious)
            {
                state = previousState;
                if (state == 1)
                    SetBoardMode(0);
            }
            SetActive(pauseRoot, false);
            if (pauseButton != null)
                pauseButton.gameObject.SetActive(true);
            PopRendererOut(quitButton);
            PopRendererOut(ShownLook(musicToggle, GameState.musicSetting > 0));
            PopRendererOut(ShownLook(soundToggle, GameState.soundSetting > 0));
        }
        if (restorePrevious && ((previousState == 1 && (playSession == null || playSession.IsReadyForInput()))
                                || (board != null && board.levelEndStarted)))
            Fade(panelDimmer, false);
        if (!leavingLevel)
            SetMusicVolume(1.0f);
        nextStepTime = Time.time + 0.25f;
    }

    public void HandlePauseInput()
    {
        if (EscapePressed())
        {
            ShowPausePanel(false, true);
            return;
        }
        if (Input.GetMouseButtonDown(0))
        {
            if (IsTouched(resumeButton, 0)) PressButton(resumeButton, true);
            else if (IsTouched(soundToggle, 0)) PressButton(soundToggle, true);
            else if (IsTouched(musicToggle, 0)) PressButton(musicToggle, true);
            else if (IsTouched(quitButton, 0)) PressButton(quitButton, true);
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        bool accepted = true;
        if (ReleasedOn(resumeButton, 0))
        {
            Debug.Log("Resume");
            ShowPausePanel(false, true);
        }
        else if (ReleasedOn(soundToggle, 0))
            ToggleSound();
        else if (ReleasedOn(musicToggle, 0))
            ToggleMusic();
        else if (ReleasedOn(quitButton, 0))
            RequestQuit();
        else
            accepted = false;
        ReleaseButton(accepted);
    }

    public void ToggleSound()
    {
        int s = GameState.soundSetting;
        SetRendererOn(soundToggle, s > 0);
        SetRendererOn(ToggleOnLook(soundToggle), s <= 0);
        GameState.SetSoundSetting(s <= 0 ? 1 : 0);
    }

    public void ToggleMusic()
    {
        int s = GameState.musicSetting;
        SetRendererOn(musicToggle, s > 0);
        SetRendererOn(ToggleOnLook(musicToggle), s <= 0);
        GameState.SetMusicSetting(s <= 0 ? 1 : 0);
        if (playSession != null)
            playSession.SetMusicEnabled(GameState.musicSetting > 0);
    }

    public void RequestQuit()
    {
        if (board != null && board.editMode)
        {
            ShowPausePanel(false, true);
            SetActive(editModePanel, true);
            return;
        }
        state = 6;
        ShowPausePanel(false, true);
        ShowQuitConfirm(true);
        quitRequested = true;
    }

    public void ShowQuitConfirm(bool show)
    {
        nextStepTime = Time.time + 0.25f;
        if (!show)
        {
            ShowPausePanel(false, true);
            PopOut(quitConfirmRoot);
            nextStepTime = Time.time + 0.25f;
            return;
        }
        CloseAllPanels();
        if (state != 6)
            previousState = state;
        state = 6;
        SetActive(quitConfirmRoot, true);
        SetBoardMode(5);
        PopInAfter(quitConfirmRoot, 0.0f);
        SetText(quitConfirmText, TextTable.Get(TextKeys.QuitQuestion));
        Fade(panelDimmer, true);
        SetMusicVolume(0.0f);
        nextStepTime = Time.time + 0.25f;
    }

    public void HandleQuitConfirmInput()
    {
        if (EscapePressed())
        {
            ShowQuitConfirm(false);
            ShowPausePanel(true, true);
            return;
        }
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(quitYesButton, 0);
            PressIfTouched(quitNoButton, 0);
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        bool accepted = false;
        if (ReleasedOn(quitNoButton, 0))
        {
            accepted = true;
            ShowQuitConfirm(false);
            ShowPausePanel(true, true);
        }
        else if (ReleasedOn(quitYesButton, 0))
        {
            accepted = true;
            QuitLevel();
        }
        ReleaseButton(accepted);
    }

    public void QuitLevel()
    {
        Invoke(LeaveStep, 0.55f);
        leavingLevel = true;
        ShowQuitConfirm(false);
    }

    // Leaving the level, run by name: a life is spent only when a move was counted and the
    // level has not ended (a loss already paid for it), no tutorial runs and the level is not
    // one of special targets that are not multiples of ten.
    public void LeaveLevel()
    {
        bool ended = playSession != null && (playSession.wonState || playSession.lostState);
        bool odd = playSession != null && playSession.oddSpecialTargets;
        bool tutorial = board != null && board.tutorialActive;
        if (PlaySession.moveCounted && !ended && !tutorial && !odd)
            GameState.UseLife();
        GameState.SavePointsA();
        DisplayBootstrap.LoadThroughLoadingScene(DisplayBootstrap.MapScene);
        int level = PlaySession.currentLevel;
        VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
        if (analytics != null)
        {
            try
            {
                analytics.TrackEvent07(level, -1);
            }
            catch (System.Exception e)
            {
                Debug.LogWarning("Analytics event failed: " + e.Message);
            }
        }
        Debug.Log("Level " + level + " left");
    }
}
