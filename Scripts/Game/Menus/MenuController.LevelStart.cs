using System;
using QuarnEngine;

// The two level start screens (8 plain, 9 with the friends' scores) and the booster shop's
// buttons: what the chosen level shows before it is played, the three start boosters, and the
// level flow's class-wide state prepared for the level to be loaded.
public partial class MenuController
{
    public const float LevelSceneDelay = 0.25f;
    public const string StartLevelStep = "StartLevelScene";
    public const string TitleSuffix = ":";
    public const string CaptionSeparator = " ";
    public const string NameSeparator = " - ";
    public const string FrontierSuffix = " *";
    public const string BlankHint = " ";
    public const string EmptyBoosterClip = SoundNames.ButtonRelease;
    public const string AnalyticsWarning = "Level start analytics failed: ";

    // The hint keys of the tutorial levels; any other level gets a blank hint.
    public static readonly int[] HintLevels = { 1, 2, 3, 4, 5, 6, 9, 11 };
    public static readonly string[] HintKeys = {
        TextKeys.LevelHint1, TextKeys.LevelHint2, TextKeys.LevelHint3, TextKeys.LevelHint4,
        TextKeys.LevelHint5, TextKeys.LevelHint6, TextKeys.LevelHint9, TextKeys.LevelHint11 };

    // ---- screen 8
    public GameObject retryStartPanel;
    public TextMesh retryStartRef;
    public BitmapText retryStartLabel1, retryStartLabel2, retryStartLabel3;
    public BitmapText retryStartLabel4, retryStartLabel5, retryStartLabel6;
    public Renderer retryStartButton1, retryStartButton2;
    public Renderer retryStartButton3, retryStartButton4, retryStartButton5;
    public GameObject retryStartObject2, retryStartObject3, retryStartObject4;
    public Renderer retryStartRenderer1, retryStartRenderer2, retryStartRenderer3;
    public Renderer retryStartRenderer4;
    public GameObject retryStartObject1;
    public TextMesh retryStartText;

    // ---- screen 9
    public GameObject levelStartPanel;
    public TextMesh levelStartRef2;
    public BitmapText levelStartLabel1, levelStartLabel2, levelStartLabel3;
    public BitmapText levelStartLabel4, levelStartLabel5, levelStartLabel6;
    public Renderer levelStartButton1, levelStartButton2;
    public Renderer levelStartButton3, levelStartButton4, levelStartButton5;
    public GameObject levelStartObject1, levelStartObject2, levelStartObject3;
    public Renderer levelStartRenderer1, levelStartRenderer2, levelStartRenderer3;
    public Renderer levelStartRenderer4;
    public GameObject levelStartRef1;
    public TextMesh levelStartText;
    public Renderer levelStartModeButtonA, levelStartModeButtonB;
    public GameObject friendSlot1, friendSlot2, friendSlot3;
    public TextMesh friendName1, friendName2, friendName3;
    public BitmapText friendScore1, friendScore2, friendScore3;
    public GameObject friendPicture1, friendPicture2, friendPicture3;
    public GameObject friendMark1, friendMark2, friendMark3;
    public Material playerPictureMaterial;
    public int friendScoresMode = -1;
    public bool playerPictureSet;

    // The record the shown level start screen filled.
    public LevelSettings shownLevel;

    // One level start screen's objects, so that both screens share one show and one input.
    sealed class StartScreen
    {
        public GameObject panel, title, levelDecoration;
        public BitmapText caption, starScore, subtitle;
        public BitmapText[] counts;
        public Renderer play, close, hintDecoration;
        public Renderer[] boosters, stars;
        public GameObject[] marks;
        public TextMesh text;
        public bool social;
    }

    StartScreen Screen8()
    {
        StartScreen s = new StartScreen();
        s.panel = retryStartPanel; s.title = retryStartRef != null ? retryStartRef.gameObject : null;
        s.caption = retryStartLabel1; s.starScore = retryStartLabel2; s.subtitle = retryStartLabel3;
        s.counts = new BitmapText[] { retryStartLabel4, retryStartLabel5, retryStartLabel6 };
        s.play = retryStartButton1; s.close = retryStartButton2;
        s.boosters = new Renderer[] { retryStartButton3, retryStartButton4, retryStartButton5 };
        s.marks = new GameObject[] { retryStartObject2, retryStartObject3, retryStartObject4 };
        s.stars = new Renderer[] { retryStartRenderer1, retryStartRenderer2, retryStartRenderer3 };
        s.hintDecoration = retryStartRenderer4; s.levelDecoration = retryStartObject1; s.text = retryStartText;
        return s;
    }

    StartScreen Screen9()
    {
        StartScreen s = new StartScreen();
        s.panel = levelStartPanel; s.title = levelStartRef2 != null ? levelStartRef2.gameObject : null;
        s.caption = levelStartLabel1; s.starScore = levelStartLabel2; s.subtitle = levelStartLabel3;
        s.counts = new BitmapText[] { levelStartLabel4, levelStartLabel5, levelStartLabel6 };
        s.play = levelStartButton1; s.close = levelStartButton2;
        s.boosters = new Renderer[] { levelStartButton3, levelStartButton4, levelStartButton5 };
        s.marks = new GameObject[] { levelStartObject1, levelStartObject2, levelStartObject3 };
        s.stars = new Renderer[] { levelStartRenderer1, levelStartRenderer2, levelStartRenderer3 };
        s.hintDecoration = levelStartRenderer4; s.levelDecoration = levelStartRef1; s.text = levelStartText;
        s.social = true;
        return s;
    }

    // Booster button i (0-2 for buttons 3-5): counter element 1, 2, 0 of the start boosters,
    // i.e. kinds 2, 3, 1.
    static int BoosterKind(int i) { return i == 0 ? 2 : i == 1 ? 3 : 1; }

    static bool BoosterSelected(int i) { return i == 0 ? GameState.preBoosterOn2 : i == 1 ? GameState.preBoosterOn3 : GameState.preBoosterOn1; }

    static void SetBoosterSelected(int i, bool on)
    {
        if (i == 0) GameState.preBoosterOn2 = on;
        else if (i == 1) GameState.preBoosterOn3 = on;
        else GameState.preBoosterOn1 = on;
    }

    static void ClearBoosterSelections() { GameState.preBoosterOn1 = GameState.preBoosterOn2 = GameState.preBoosterOn3 = false; }

    static bool IsSocialConnected()
    {
        GameAppController app = GameAppController.Instance;
        return app != null && app.IsSocialConnected();
    }

    void ShowRetryStart(bool show) { ShowStartScreen(Screen8(), show); }

    void ShowLevelStart(bool show)
    {
        // Without an account the plain screen stands in for this one. Only a show is turned
        // away: a hide that did the same would show screen 8 beside the screen being switched to.
        bool connected = IsSocialConnected() || Application.isEditor;
        if (show && !connected)
        {
            currentScreen = MapScreen;
            levelStartSelected = false;
            ShowScreen(8);
            return;
        }
        // The level start's events belong to the account's screen: a hide after the account
        // went away sends none.
        VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
        if (analytics != null && connected)
        {
            try
            {
                analytics.TrackEvent03(selectedLevel);
                analytics.TrackEvent02(LevelRow(selectedLevel));
            }
            catch (Exception e)
            {
                Debug.LogWarning(AnalyticsWarning + e.Message);
            }
        }
        ShowStartScreen(Screen9(), show);
    }

    string LevelRow(int level) { return levelTableRef != null ? levelTableRef.GetRow(level) : LevelTable.DefaultRow(level); }

    // The goal description shows for levels above 6 other than 9 and 11; the tutorial levels
    // and the level in progress show a hint or the goals without the boosters.
    public static bool ShowsGoals(int level) { return level > 6 && level != 9 && level != 11 && level != GameState.hintState; }

    public static string HintText(int level)
    {
        int i = Array.IndexOf(HintLevels, level);
        return i >= 0 ? TextTable.Get(HintKeys[i]) : BlankHint;
    }

    void ShowStartScreen(StartScreen s, bool show)
    {
        if (!show)
        {
            PopPanelOut(s.panel);
            return;
        }
        int level = selectedLevel;
        PlaySession.currentLevel = level;
        PlaySession.levelLabel = Number(level);
        PlaySession.levelFileName = LevelRow(level);
        GameState.levelJustWon = level == GameState.level;
        levelStartSelected = s.social;
        SetText(s.title != null ? s.title.GetComponent<TextMesh>() : null, TextTable.Get(TextKeys.LevelStartTitle) + TitleSuffix);
        bool resuming = level == GameState.hintState && GameState.hintState > -1;
        if (resuming)
            SetLabel(s.subtitle, TextTable.Get(TextKeys.LevelStartResume), 0.5f, 1.8f);
        else
            SetLabel(s.subtitle, TextTable.Get(TextKeys.LevelStartSubtitle), 0.8f, 1.0f);
        shownLevel = new LevelSettings();
        // A level whose data cannot be read shows the screen without its goals and scores; the
        // level flow reports it and goes back to the map when it is played.
        try
        {
            LevelLoader.LoadLevel(PlaySession.levelFileName, null, shownLevel);
        }
        catch (Exception e)
        {
            Debug.LogError(PlaySession.UnreadableLevelNotice + PlaySession.levelFileName + " (" + e.GetType().Name + ": " + e.Message + ")");
            shownLevel = new LevelSettings();
        }
        int stars = GameState.GetLevelStars(PlaySession.currentLevel - 1);
        for (int i = 0; i < 3; i++)
            if (s.stars[i] != null)
                s.stars[i].enabled = stars > i;
        SetLabel(s.starScore, Number(shownLevel.starScore3), 1.0f, 1.0f);
        bool goals = ShowsGoals(level);
        SetActive(s.title, goals);
        // The goal or the hint stands between the panel's icons: its box follows the panel's
        // size on this screen.
        TextMeshFitter textFitter = s.text != null ? s.text.GetComponent<TextMeshFitter>() : null;
        if (textFitter != null)
            textFitter.FitBoxToPanel(s.text.transform.parent != null ? s.text.transform.parent.parent : null);
        foreach (Renderer b in s.boosters)
            SetActive(b, goals);
        // A level without start boosters shows no booster counts either.
        foreach (BitmapText count in s.counts)
            SetActive(count, goals);
        if (goals)
        {
            SetText(s.text, PlaySession.DescribeGoals(shownLevel));
            if (s.hintDecoration != null)
                s.hintDecoration.enabled = false;
            SetActive(s.levelDecoration, false);
        }
        else
        {
            SetActive(s.levelDecoration, level == 11);
            if (s.hintDecoration != null)
                s.hintDecoration.enabled = level != 11;
            SetText(s.text, resuming ? PlaySession.DescribeGoals(shownLevel) : HintText(level));
        }
        FadeBackdrop(true);
        string word = TextTable.Get(TextKeys.LevelWord);
        SetLabel(s.caption, (s.social ? word : word.ToUpperInvariant()) + CaptionSeparator + Number(level), 1.0f, 1.0f);
        RefreshBoosterMarks(0.0f);
        // Each count keeps its scene's size, the one that fits its badge.
        for (int i = 0; i < 3; i++)
            if (s.counts[i] != null)
                SetLabel(s.counts[i], Number(GameState.GetBoosterB(BoosterKind(i))), s.counts[i].size, 1.0f);
        if (s.social)
        {
            friendScoresMode = -1;
            ShowFriendScores(0);
        }
        PopPanelIn(s.panel, previousScreen == MapScreen);
    }

    public void RefreshBoosterMarks(float t)
    {
        StartScreen s = levelStartSelected ? Screen9() : Screen8();
        for (int i = 0; i < 3; i++)
        {
            bool selected = BoosterSelected(i);
            SetActive(s.marks[i], selected);
            Renderer button = s.boosters[i];
            Transform parent = button != null ? button.transform.parent : null;
            ScaleTween pulse = parent != null ? parent.GetComponent<ScaleTween>() : null;
            if (selected)
            {
                // Only the sign of t matters: both callers pass t >= 0, which enables the
                // pulse of every selected booster.
                if (pulse != null)
                    pulse.enabled = true;
            }
            else
            {
                if (pulse != null)
                    pulse.enabled = false;
                if (button != null)
                    button.transform.localScale = Vector3.one;
            }
        }
    }

    public void ShowFriendScores(int mode)
    {
        if (mode == friendScoresMode)
            return;
        friendScoresMode = mode;
        SetActive(levelStartModeButtonA, mode == 0);
        SetActive(levelStartModeButtonB, mode != 0);
        GameAppController app = GameAppController.Instance;
        if (app == null)
            return;
        if (!playerPictureSet)
        {
            playerPictureSet = true;
            SocialHub hub = SocialHub.Instance;
            SocialUserRecord me = hub != null ? hub.ForNetwork04(SocialType.Primary) : null;
            if (playerPictureMaterial != null && me != null && me.picture != null)
                playerPictureMaterial.mainTexture = me.picture;
        }
        string[] ids = new string[3];
        int[] seconds = null, scores = null;
        string[] names = null;
        int count;
        app.BuildFriendScores(PlaySession.currentLevel - 1, mode, out ids[0], out ids[1], out ids[2], ref seconds, ref scores, ref names, out count);
        if (count < 4)
            SetActive(levelStartModeButtonA, false);
        GameObject[] slots = { friendSlot1, friendSlot2, friendSlot3 };
        TextMesh[] nameTexts = { friendName1, friendName2, friendName3 };
        BitmapText[] scoreLabels = { friendScore1, friendScore2, friendScore3 };
        GameObject[] pictures = { friendPicture1, friendPicture2, friendPicture3 };
        GameObject[] marks = { friendMark1, friendMark2, friendMark3 };
        for (int i = 0; i < 3; i++)
        {
            string id = ids[i];
            int second = seconds != null && i < seconds.Length ? seconds[i] : -1;
            int score = scores != null && i < scores.Length ? scores[i] : -1;
            bool shown = id != null && id.Trim().Length > 0 && score >= 0 && second >= 0;
            SetActive(slots[i], shown);
            if (!shown)
                continue;
            string name = (names != null && i < names.Length ? names[i] : "") + NameSeparator + Number(second);
            if (id == GameAppController.PlayerIdMarker)
            {
                if (PlaySession.currentLevel == GameState.level && GameState.gateStage < 0 && (i > 0 || second <= 0))
                    name += FrontierSuffix;
                SetActive(pictures[i], false);
                SetActive(marks[i], true);
            }
            else if (id == GameAppController.DemoId)
            {
                SetActive(pictures[i], false);
                SetActive(marks[i], false);
            }
            else
            {
                if (app.pictureLoader != null)
                    app.pictureLoader.BuildPictureQuad(pictures[i], id, false);
                SetActive(pictures[i], true);
                SetActive(marks[i], false);
            }
            SetText(nameTexts[i], name);
            SetLabel(scoreLabels[i], Number(score), 1.0f, 1.0f);
        }
    }

    // ---- inputs of screens 8, 9 and the booster shop (10)

    void RetryStartInput() { StartScreenInput(Screen8()); }

    void LevelStartInput() { StartScreenInput(Screen9()); }

    void StartScreenInput(StartScreen s)
    {
        if (EscapePressed())
        {
            ClearBoosterSelections();
            ShowScreen(MapScreen);
        }
        if (PointerWentDown())
        {
            TryPressButton(s.play, 0);
            TryPressButton(s.close, 25);
            foreach (Renderer b in s.boosters)
                TryPressButton(b, 0);
            if (s.social)
            {
                TryPressButton(levelStartModeButtonA, 25);
                TryPressButton(levelStartModeButtonB, 25);
            }
        }
        bool handled = false, silent = false;
        bool up = PointerWentUp();
        if (up)
        {
            bool acted = false;
            if (TryReleaseButton(s.play, 0, true))
            {
                acted = true;
                if (GameState.lives > 0)
                {
                    musicFading = true;
                    musicFadeStart = Time.time;
                    Invoke(StartLevelStep, LevelSceneDelay);
                    handled = true;
                }
                else
                {
                    livesFromLevelStart = true;
                    ShowScreen(21);
                }
            }
            else if (TryReleaseButton(s.close, 25, s.social))
            {
                acted = true;
                ClearBoosterSelections();
                ShowScreen(MapScreen);
                handled = true;
            }
            else
            {
                for (int i = 0; i < 3 && !acted; i++)
                {
                    if (!TryReleaseButton(s.boosters[i], 0, s.social))
                        continue;
                    acted = true;
                    if (GameState.GetBoosterB(BoosterKind(i)) > 0)
                    {
                        SetBoosterSelected(i, !BoosterSelected(i));
                        SetActive(s.marks[i], BoosterSelected(i));
                        RefreshBoosterMarks(0.25f);
                        handled = true;
                    }
                    else
                    {
                        if (!s.social)
                        {
                            if (UiSoundPlayer.instance != null)
                                UiSoundPlayer.instance.PlayClip(EmptyBoosterClip, 0.0f, -1);
                            silent = true;
                        }
                        boosterShopKind = i + 1;
                        ShowScreen(10);
                    }
                }
            }
            if (!acted && s.social)
                FriendViewInput(true);
        }
        else if (s.social)
            FriendViewInput(false);
        if (up)
            EndRelease(handled, silent);
    }

    // The friends' list views: a release on a view button, or a swipe along the screen's
    // longer side while the button is shown.
    void FriendViewInput(bool up)
    {
        bool portrait = Screen.height > Screen.width;
        bool viewA = up && TryReleaseButton(levelStartModeButtonA, 25, true);
        if (!viewA && levelStartModeButtonA != null && levelStartModeButtonA.gameObject.activeSelf
            && (portrait ? swipeLeft : swipeUp))
            viewA = true;
        if (viewA)
        {
            ShowFriendScores(1);
            return;
        }
        bool viewB = up && TryReleaseButton(levelStartModeButtonB, 25, true);
        if (!viewB && levelStartModeButtonB != null && levelStartModeButtonB.gameObject.activeSelf
            && (portrait ? swipeRight : swipeDown))
            viewB = true;
        if (viewB)
            ShowFriendScores(0);
    }

    public Renderer boosterShopButton1, boosterShopButton2, boosterShopButton3;

    void BackToLevelStart() { ShowScreen(levelStartSelected ? 9 : 8); }

    void BoosterShopInput()
    {
        if (EscapePressed())
            BackToLevelStart();
        if (PointerWentDown())
        {
            TryPressButton(coinsButton, 0);
            TryPressButton(boosterShopButton1, 25);
            TryPressButton(boosterShopButton2, 0);
            TryPressButton(boosterShopButton3, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(coinsButton, 0, true))
        {
            ShowScreen(15);
            handled = true;
        }
        else if (TryReleaseButton(boosterShopButton1, 25, false))
        {
            BackToLevelStart();
            handled = true;
        }
        else if (TryReleaseButton(boosterShopButton2, 0, true))
        {
            BuyBooster();
            handled = true;
        }
        else if (TryReleaseButton(boosterShopButton3, 0, true))
        {
            BackToLevelStart();
            handled = true;
        }
        EndRelease(handled, false);
    }

    void BuyBooster()
    {
        int k = boosterShopKind;
        if (k >= 1 && k <= 3)
        {
            if (GameState.coins >= boosterPrice)
            {
                GameState.AddBoosterB(k == 1 ? 2 : k == 2 ? 3 : 1, 3);
                GameState.AddCoins(-boosterPrice);
                SetBoosterSelected(k - 1, true);
                VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
                if (analytics != null)
                    analytics.TrackEvent10(k - 1, boosterPrice);
                RefreshCounters();
                BackToLevelStart();
            }
            else
                ShowScreen(15);
        }
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.PostProgress(false);
    }
}
