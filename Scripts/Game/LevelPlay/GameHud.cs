using System.Globalization;
using QuarnEngine;

// The in-game HUD: everything drawn over the board (booster bar, pause and gift buttons, coins
// counter) and the family of modal panels (pre-level, pause, quit confirmation, booster and
// coin offers, coin shop, lives and continue panels, tip). One state machine: exactly one state
// is current, its input handler runs once a frame after nextStepTime, and every panel opens and
// closes through a show operation with a bool. This file holds the core (fields, start-up, the
// dispatcher, press and release feedback, the calls of the board and the level flow); each
// panel has its file (GameHud.Play, .PreLevel, .Pause, .Offers, .Lives, .Tips).
//
// States: 0 pre-level, 1 play, 2 pause, 3 booster offer, 6 quit confirmation, 7 tip, 9 coin
// shop, 10 lives and continue (coins), 11 store offer, 12 store purchase, 13 alternative
// result; 4, 5, 8 and any other value run nothing. An open panel puts the board into booster
// mode 5, in which its input does nothing.
public partial class GameHud : MonoBehaviour
{
    public Match3 board;
    public PlaySession playSession;
    public GameObject editModePanel;
    public SlidingBanner bonusCounter;
    public Renderer boosterButton1;
    public Renderer boosterHighlight1;
    public Renderer boosterBadge1;
    public AtlasSprite boosterCountLabel1;
    public Renderer boosterButton2;
    public Renderer boosterHighlight2;
    public Renderer boosterBadge2;
    public AtlasSprite boosterCountLabel2;
    public Renderer boosterButton3;
    public Renderer boosterHighlight3;
    public Renderer boosterBadge3;
    public AtlasSprite boosterCountLabel3;
    public Renderer boosterButton4;
    public Renderer boosterHighlight4;
    public Renderer boosterBadge4;
    public AtlasSprite boosterCountLabel4;
    public GameObject topBar;
    public GameObject offerIconRoot;
    public Renderer debugButtonPortrait;
    public Renderer debugButtonLandscape;
    public ScalePulse attentionPulse;
    public MonoBehaviour attentionItem1;
    public MonoBehaviour attentionItem2;
    public MonoBehaviour attentionItem3;
    public FadeGroup panelDimmer;
    public FadeGroup boosterDimmer;
    public FadeGroup tipDimmer;
    public Renderer[] progressLights = new Renderer[0];
    public Renderer giftButton;
    public GameObject preLevelExtras;
    public BitmapText pauseLevelLabel;
    // The booster hint element's anchor: the board moves it towards the camera while the
    // tutorial's booster step runs.
    public ScreenAnchor boosterHintAnchor;

    // Run-time state.
    public Transform pressedButton;
    public Transform releasingButton;
    public int[] shownBoosterCounts = { -1, -1, -1, -1 };
    public bool boosterModeActive;
    public int state = 1;
    public int previousState = 1;
    public float nextStepTime;
    public int offerKind;
    public int pressedButtonId = -1;
    public bool quitRequested;
    public int releaseMargin = 40;
    public float awakeTime = -1.0f;
    public bool boostersLocked;
    public int panelVariant;
    public int livesRefillPrice = 15;
    public bool tipClosing;
    public float tipAutoCloseTime;
    public float releaseTime;
    public bool resultFromAltPanel;
    public bool leavingLevel;
    public float debugTapTime;
    public float boosterReadyTime;

    // The pressed button's sound override (looked up on its parent, else on itself).
    UiSoundOverride pressedOverride;

    // The panels' button captions that no operation sets: each label takes its key's text from
    // the text table when the scene starts (and is fitted into its button when it has a fitter),
    // so every caption shows in the current language.
    public BitmapText[] captionLabels;
    public string[] captionKeys;

    void Awake()
    {
        awakeTime = Time.time;
        if (!GameState.loaded)
            GameState.Load();
    }

    void Start()
    {
        releaseMargin = Mathf.RoundToInt(releaseMargin * ScreenUtil.GetUiScale());
        TextMeshFitter.SetLabelTexts(captionLabels, captionKeys);
        ShowToggle(musicToggle, GameState.musicSetting > 0);
        ShowToggle(soundToggle, GameState.soundSetting > 0);
        SetRendererOn(offerCoinIconA, false);
        SetRendererOn(offerCoinIconB, false);
        SetText(coinsLabel, Number(GameState.coins));
        RefreshProgressStrip();
        int level = PlaySession.currentLevel;
        boostersLocked = BoostersLockedFor(level);
        if (boostersLocked)
            for (int k = 1; k <= 4; k++)
                if (k != 2)
                    SetBoosterSlotActive(k, false);
    }

    // The first tutorial levels show only the second booster button (the one tutorial 14 does
    // not teach): levels 1-6 and 9.
    public static bool BoostersLockedFor(int level)
    {
        return level >= 1 && level <= 6 || level == 9;
    }

    void Update()
    {
        UpdateButtonSpring();
        if (!(Time.time > nextStepTime))
            return;
        switch (state)
        {
            case 0: HandlePreLevelInput(); break;
            case 1: HandlePlayInput(); break;
            case 2: HandlePauseInput(); break;
            case 3: HandleBoosterOfferInput(); break;
            case 6: HandleQuitConfirmInput(); break;
            case 7: HandleTipInput(); break;
            case 9: HandleShopInput(); break;
            case 10: HandleLivesPanelInput(); break;
            case 11: HandleStoreOfferInput(); break;
            case 12: HandleOfferResultInput(); break;
            case 13: HandleAltResultInput(); break;
        }
    }

    static string Number(int n) { return n.ToString(CultureInfo.InvariantCulture); }

    static bool EscapePressed() { return Input.GetKeyDown(KeyCode.Escape); }

    void SetBoardMode(int mode)
    {
        if (board != null)
            board.SetBoosterMode(mode);
    }

    // Opening a panel: the state it came from is remembered (unless it re-opens itself), the
    // board's input rests, and the panel ignores input for a quarter second.
    void EnterState(int s)
    {
        if (state != s)
            previousState = state;
        state = s;
        SetBoardMode(5);
        nextStepTime = Time.time + 0.25f;
    }

    // Back to the state a panel came from; play gives the board its input back.
    void ReturnToPreviousState()
    {
        state = previousState;
        if (state == 1)
            SetBoardMode(0);
        nextStepTime = Time.time + 0.25f;
    }

    // Play, as after a bought continue.
    public void EnterPlayState()
    {
        previousState = 1;
        state = 1;
        SetBoardMode(0);
        nextStepTime = Time.time + 0.25f;
    }

    public void CloseAllPanels()
    {
        if (boosterDimmer != null)
            boosterDimmer.FadeOut();
        SetActive(livesPanelRoot, false);
        SetActive(shopRoot, false);
        SetActive(tipPanelRoot, false);
        if (coinRewardPopup != null)
            coinRewardPopup.gameObject.SetActive(false);
        SetActive(offerRoot, false);
        if (state == 2)
            ShowPausePanel(false, true);
        else
            SetActive(pauseRoot, false);
        SetActive(preLevelRoot, false);
    }

    public void SetPauseButtonVisible(bool visible)
    {
        boosterReadyTime = Time.time + (visible ? 0.5f : 70.0f);
        SetRendererOn(pauseButton, visible);
    }

    // Brings the pause button in front of the panels (wide) or back to its place over the board.
    public void SetPauseButtonAnchor(bool wide)
    {
        ScreenAnchor anchor = pauseButton != null ? pauseButton.GetComponent<ScreenAnchor>() : null;
        if (anchor == null)
            return;
        float depth = wide ? -0.25f : -0.15f;
        anchor.portraitPosition.z = depth;
        anchor.landscapePosition.z = depth;
        anchor.Apply();
    }

    // ---- Press and release feedback

    static bool IsActive(Component c) { return c != null && c.gameObject.activeInHierarchy; }

    static Renderer RendererOf(Component c) { return c != null ? c.GetComponent<Renderer>() : null; }

    // Press feedback: the button's object pressed last; with shrink the button is held at
    // (0.8, 1, 0.8) until it is let go.
    public void PressButton(Component button, bool shrink)
    {
        if (!IsActive(button))
            return;
        pressedButtonId = button.gameObject.GetInstanceID();
        pressedOverride = OverrideOf(button);
        if (shrink)
        {
            if (releasingButton == button.transform)
                releasingButton = null;
            pressedButton = button.transform;
            pressedButton.localScale = new Vector3(0.8f, 1.0f, 0.8f);
        }
        else
            pressedButton = null;
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayFirst(pressedOverride);
    }

    static UiSoundOverride OverrideOf(Component button)
    {
        Transform parent = button.transform.parent;
        UiSoundOverride o = parent != null ? parent.GetComponent<UiSoundOverride>() : null;
        return o != null ? o : button.GetComponent<UiSoundOverride>();
    }

    public bool IsTouched(Component button, int margin)
    {
        Renderer r = RendererOf(button);
        return r != null && IsActive(button) && ScreenUtil.IsTouchedAt(r, margin, 1.0f);
    }

    public void PressIfTouched(Component button, int margin)
    {
        if (IsTouched(button, margin))
            PressButton(button, true);
    }

    // A release counts only on the object that was pressed, within the release margin.
    public bool ReleasedOn(Component button, int extraMargin)
    {
        if (!IsActive(button) || pressedButtonId != button.gameObject.GetInstanceID())
            return false;
        if (!IsTouched(button, releaseMargin + extraMargin))
            return false;
        nextStepTime = Time.time + 0.125f;
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayThird(OverrideOf(button));
        return true;
    }

    public void ReleaseButton(bool accepted)
    {
        if (pressedButton == null)
            return;
        if (releasingButton != null)
            releasingButton.localScale = Vector3.one;
        UiSoundOverride o = OverrideOf(pressedButton);
        if (UiSoundPlayer.instance != null)
        {
            if (accepted)
                UiSoundPlayer.instance.PlayThird(o);
            else
                UiSoundPlayer.instance.PlaySecond(o);
        }
        releaseTime = Time.time;
        releasingButton = pressedButton;
        pressedButton = null;
    }

    public void UpdateButtonSpring()
    {
        if (releasingButton == null)
            return;
        float t = Time.time - releaseTime;
        if (t > 1.25f)
        {
            releasingButton.localScale = Vector3.one;
            releasingButton = null;
            return;
        }
        float s = PlaySession.SpringScale(t);
        releasingButton.localScale = new Vector3(s, s, s);
    }

    // ---- Small helpers of every panel

    static void SetActive(GameObject o, bool on)
    {
        if (o != null)
            o.SetActive(on);
    }

    static void SetRendererOn(Renderer r, bool on)
    {
        if (r != null)
            r.enabled = on;
    }

    static void SetText(BitmapText label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.Refresh(false);
    }

    static void SetTextForced(BitmapText label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.Refresh(true);
    }

    static void SetText(TextMesh text, string value)
    {
        if (text != null)
            text.text = value;
    }

    // Breaks an active text mesh's text into lines no wider than a width in screen pixels at
    // the reference UI scale, word by word, measured by the text's drawn bounds (a word longer
    // than the width gets a line of its own). Texts with line breaks of their own stay as they
    // are. A panel in the middle of its pop bounce is measured at its full size.
    public static void WrapToWidth(TextMesh text, float widthPixels)
    {
        if (text == null || text.text == null || text.text.Contains(TextTable.LineBreakText))
            return;
        Renderer r = text.GetComponent<Renderer>();
        if (r == null)
            return;
        float limit = widthPixels * ScreenUtil.GetUiScale() * ScreenUtil.worldPerPixel;
        TextMeshFitter.AtFullSize(text.transform.parent, () => WrapWords(text, r, limit));
    }

    static void WrapWords(TextMesh text, Renderer r, float limit)
    {
        string[] words = text.text.Split(new string[] { TextTable.WordSeparator }, System.StringSplitOptions.RemoveEmptyEntries);
        string done = "", line = "";
        foreach (string word in words)
        {
            string candidate = line.Length == 0 ? word : line + TextTable.WordSeparator + word;
            text.text = candidate;
            if (line.Length > 0 && r.bounds.extents.x * 2.0f > limit && !TextMeshFitter.IsMarkOnly(word))
            {
                done += line + TextTable.LineBreakText;
                line = word;
            }
            else
                line = candidate;
        }
        text.text = done + line;
    }

    static void SetSprite(AtlasSprite label, string text)
    {
        if (label == null)
            return;
        label.SetText(text);
        label.Rebuild();
    }

    // Pops a panel in after a delay (its pop-in by name), or out at once when it is up.
    static void PopInAfter(GameObject root, float delay)
    {
        if (root == null)
            return;
        root.SetActive(true);
        PopObject pop = root.GetComponent<PopObject>();
        if (pop == null)
            return;
        if (delay > 0.0f)
            pop.Invoke("Show", delay);
        else
            pop.Show();
    }

    // A panel closed before its delayed pop-in came stays closed: the pending show goes (with
    // any other pending step of the panel's pop, which the hide replaces).
    static void PopOut(GameObject root)
    {
        if (root == null || !root.activeInHierarchy)
            return;
        PopObject pop = root.GetComponent<PopObject>();
        if (pop != null)
        {
            pop.CancelInvoke();
            pop.Hide();
        }
        else
            root.SetActive(false);
    }

    // In a container of variants only the child with the index is active.
    static void ShowVariant(Transform container, int index)
    {
        if (container == null)
            return;
        for (int i = 0; i < container.childCount; i++)
            container.GetChild(i).gameObject.SetActive(i == index);
    }

    static void Fade(FadeGroup group, bool visible)
    {
        if (group != null)
            group.SetVisible(visible);
    }
}
