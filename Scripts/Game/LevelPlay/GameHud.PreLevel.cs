using QuarnEngine;

// The pre-level panel (state 0): title, stars so far, target score, goal description and the
// three pre-level boosters, which the player switches on for this level. Play starts the level,
// close and escape leave it; a pre-level booster the player has none of opens its offer.
public partial class GameHud
{
    public GameObject preLevelRoot;
    public BitmapText preLevelTitle;
    public BitmapText preLevelTarget;
    public BitmapText preLevelHeading;
    // The counts of group B counters 2, 3 and 1, in the order of the buttons.
    public BitmapText[] preBoosterCountLabels = new BitmapText[3];
    public Renderer preLevelPlayButton;
    public Renderer preLevelCloseButton;
    public Renderer preBoosterButtonB2;
    public Renderer preBoosterButtonB3;
    public Renderer preBoosterButtonB1;
    public Renderer[] starRenderers = new Renderer[3];
    public GameObject[] preBoosterChecks = new GameObject[3];
    public TextMesh preLevelGoalText;
    public TextMesh preLevelCaption;

    public const string LeaveStep = "LeaveLevel";
    public const string PlayStep = "PlayLevel";
    public const string CaptionSuffix = ":";
    public const string TitleSeparator = " ";

    // Button i (B2, B3, B1): its group B counter, its selection flag, its offer kind 7 + i.
    Renderer PreBoosterButton(int i) { return i == 0 ? preBoosterButtonB2 : i == 1 ? preBoosterButtonB3 : preBoosterButtonB1; }

    static int PreBoosterCounter(int i) { return GameState.GetBoosterB(i == 0 ? 2 : i == 1 ? 3 : 1); }

    // Button B_k selects the pre-level booster of counter k (1 A, 2 B, 3 C), which the board
    // charges to that counter when it applies it.
    static bool PreBoosterSelected(int i) { return i == 0 ? GameState.preBoosterOn2 : i == 1 ? GameState.preBoosterOn3 : GameState.preBoosterOn1; }

    static void SetPreBoosterSelected(int i, bool on)
    {
        if (i == 0) GameState.preBoosterOn2 = on;
        else if (i == 1) GameState.preBoosterOn3 = on;
        else GameState.preBoosterOn1 = on;
    }

    static void ClearPreBoosterSelections()
    {
        GameState.preBoosterOn1 = GameState.preBoosterOn2 = GameState.preBoosterOn3 = false;
    }

    public void ShowPreLevelPanel(bool show)
    {
        SetPauseButtonAnchor(false);
        nextStepTime = Time.time + 0.25f;
        if (!show)
        {
            PopOut(preLevelRoot);
            return;
        }
        resultFromAltPanel = false;
        // The play step switches the panel off 0.25 s into its pop-out, so it keeps the scale it
        // had then; the goal is fitted below at the scale the panel stands at once popped in, or
        // a retry's panel would show it measured on the shrunk panel, wider than the panel it
        // pops up to.
        if (preLevelRoot != null)
            preLevelRoot.transform.localScale = Vector3.one;
        SetText(preLevelCaption, TextTable.Get(TextKeys.PreLevelCaption) + CaptionSuffix);
        SetText(preLevelHeading, TextTable.Get(TextKeys.PreLevelHeading));
        CloseAllPanels();
        state = 0;
        int stars = GameState.GetLevelStars(PlaySession.currentLevel - 1);
        for (int i = 0; i < starRenderers.Length; i++)
            SetRendererOn(starRenderers[i], stars > i);
        LevelSettings s = playSession != null ? playSession.settings : null;
        if (s != null)
        {
            SetText(preLevelTarget, Number(s.starScore3));
            // Wrapped and fitted into the panel (its fitter's box) while the panel is still hidden.
            // The box follows the panel as this screen draws it: a landscape screen's holder
            // shrinks the panel, and a box kept at the interface's scale let a long goal run
            // past both of the panel's edges there.
            TextMeshFitter fitter = preLevelGoalText != null ? preLevelGoalText.GetComponent<TextMeshFitter>() : null;
            if (fitter != null && preLevelRoot != null)
                fitter.FitBoxToPanel(preLevelRoot.transform.parent);
            TextMeshFitter.SetMeshText(preLevelGoalText, PlaySession.DescribeGoals(s));
        }
        if (preLevelCaption != null)
            preLevelCaption.gameObject.SetActive(true);
        for (int i = 0; i < 3; i++)
            if (PreBoosterButton(i) != null)
                PreBoosterButton(i).gameObject.SetActive(true);
        Fade(panelDimmer, true);
        SetTextForced(preLevelTitle, TextTable.Get(TextKeys.LevelWord).ToUpperInvariant() + TitleSeparator + Number(PlaySession.currentLevel));
        RefreshPreBoosterMarks(0.0f);
        for (int i = 0; i < 3; i++)
            SetText(preBoosterCountLabels[i], Number(PreBoosterCounter(i)));
        PopInAfter(preLevelRoot, 0.25f);
    }

    public void RefreshPreBoosterMarks(float pulse)
    {
        for (int i = 0; i < 3; i++)
        {
            bool on = PreBoosterSelected(i);
            SetActive(preBoosterChecks[i], on);
            Renderer button = PreBoosterButton(i);
            if (button == null)
                continue;
            Transform parent = button.transform.parent;
            ScaleTween tween = parent != null ? parent.GetComponent<ScaleTween>() : null;
            if (on)
            {
                if (tween != null)
                {
                    tween.enabled = true;
                    tween.Play();
                }
            }
            else
            {
                if (tween != null)
                    tween.enabled = false;
                button.transform.localScale = Vector3.one;
            }
        }
    }

    public void HandlePreLevelInput()
    {
        if (EscapePressed())
        {
            ClearPreBoosterSelections();
            ShowPreLevelPanel(false);
            Invoke(LeaveStep, 0.35f);
            return;
        }
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(preLevelPlayButton, 0);
            PressIfTouched(preLevelCloseButton, 25);
            for (int i = 0; i < 3; i++)
                PressIfTouched(PreBoosterButton(i), 0);
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        bool accepted = false;
        if (ReleasedOn(preLevelPlayButton, 0))
        {
            accepted = true;
            ShowPreLevelPanel(false);
            Fade(panelDimmer, false);
            CancelInvoke();
            previousState = state = 1;
            SetBoardMode(0);
            if (playSession != null)
                playSession.Invoke(PlayStep, 0.25f);
        }
        else if (ReleasedOn(preLevelCloseButton, 25))
        {
            accepted = true;
            ClearPreBoosterSelections();
            Fade(panelDimmer, false);
            ShowPreLevelPanel(false);
            Invoke(LeaveStep, 0.35f);
        }
        else
            for (int i = 0; i < 3; i++)
            {
                if (!ReleasedOn(PreBoosterButton(i), 0))
                    continue;
                accepted = true;
                if (PreBoosterCounter(i) > 0)
                {
                    SetPreBoosterSelected(i, !PreBoosterSelected(i));
                    SetActive(preBoosterChecks[i], PreBoosterSelected(i));
                    RefreshPreBoosterMarks(0.25f);
                }
                else
                    OpenPreBoosterOffer(7 + i);
                break;
            }
        ReleaseButton(accepted);
    }

    // Title scales of the pre-level boosters' offers in the languages whose words are long.
    public static Vector2 OfferTitleScale(int kind, string language)
    {
        if (kind == 7 && (language == LanguageCode.German || language == LanguageCode.Spanish))
            return new Vector2(0.8f, 1.2f);
        if (kind == 8 && (language == LanguageCode.French || language == LanguageCode.Italian))
            return new Vector2(0.8f, 1.1f);
        if (kind == 8 && language == LanguageCode.Spanish)
            return new Vector2(0.75f, 1.2f);
        if (kind == 9 && language == LanguageCode.French)
            return new Vector2(0.7f, 1.4f);
        if (kind == 9 && language == LanguageCode.German)
            return new Vector2(0.8f, 1.1f);
        return new Vector2(1.0f, 1.0f);
    }

    static readonly string[] preBoosterTitleKeys = { TextKeys.OfferTitlePreBoosterB2, TextKeys.OfferTitlePreBoosterB3, TextKeys.OfferTitlePreBoosterB1 };
    static readonly string[] preBoosterDescriptionKeys = { TextKeys.OfferTextPreBoosterB2, TextKeys.OfferTextPreBoosterB3, TextKeys.OfferTextPreBoosterB1 };

    void OpenPreBoosterOffer(int kind)
    {
        Vector2 scale = OfferTitleScale(kind, TextTable.currentLanguage);
        if (offerTitle != null)
        {
            offerTitle.scaleX = scale.x;
            offerTitle.scaleY = scale.y;
        }
        offerKind = kind;
        SetText(offerTitle, TextTable.Get(preBoosterTitleKeys[kind - 7]));
        SetText(offerSubtitle, OfferSeparator);
        SetText(offerDescription, TextTable.Get(preBoosterDescriptionKeys[kind - 7]));
        SetText(offerPriceLabel, Number(GetOfferPrice(kind)));
        SetText(offerFooter, TextTable.Get(TextKeys.OfferFooter));
        SetActive(offerExtraA, false);
        SetActive(offerExtraB, false);
        quitRequested = false;
        ShowPreLevelPanel(false);
        ShowBoosterOffer(true);
        SetRendererOn(offerCoinIconA, true);
        SetRendererOn(offerCoinIconB, true);
        if (coinsLabel != null)
            coinsLabel.gameObject.SetActive(true);
    }
}
